#include "screenshot_card.h"

#include "motion.h"
#include "pop_motion.h"
#include "scrolled_hover.h"

#include "app_icon_loader.h"
#include "kit_style.h"
#include "local_image_loader.h"
#include "symbols.h"
#include "theme.h"

#include <QApplication>
#include <QKeySequence>
#include <QPainter>
#include <utility>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>
#include <QTimerEvent>
#include <QToolButton>

#include <numbers>

namespace tessaro {

namespace {

QColor c(ColorRole role, qreal opacity = 1.0)
{
    return theme::withOpacity(theme::color(role), opacity);
}

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Overlays that come and go by fading; a failed upload's simply appears.
bool fades(ScreenshotCard::Overlay overlay)
{
    using O = ScreenshotCard::Overlay;
    return overlay == O::uploadProgress || overlay == O::deliveryError || overlay == O::processing;
}

// `text` in lines no wider than `width`, broken between words (or inside a word too long
// for a line), at most `maxLines` of them; what does not fit ends the last line in an
// ellipsis rather than being cut off unseen.
QStringList wrappedLines(QString text, const QFont &font, qreal width, int maxLines)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFontMetricsF metrics(font);
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.append(metrics.elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

constexpr int kMessageLines = 3;

// Whether `dirty` (empty: the whole face) lies where the face's rounded corners cut nothing.
bool clearOfCorners(const QRectF &rect, qreal radius, const QRect &dirty)
{
    if (dirty.isEmpty())
        return false;
    const QRectF d(dirty);
    const qreal r = radius + 1;
    return rect.adjusted(r, 0, -r, 0).contains(d) || rect.adjusted(0, r, 0, -r).contains(d);
}

// Whether `dirty` (empty: the whole face) reaches the rings drawn along the face's edge.
bool reachesEdge(const QRectF &rect, const QRect &dirty)
{
    return dirty.isEmpty() || !rect.adjusted(5, 5, -5, -5).contains(QRectF(dirty));
}

// Whether `dirty` (empty: the whole face) meets `area`.
bool meets(const QRect &dirty, const QRectF &area)
{
    return dirty.isEmpty() || QRectF(dirty).intersects(area);
}

} // namespace

// The turning symbol's square, a child widget over the card: opaque while the card's face
// under it is, so that a frame draws these few pixels and nothing of the card, the grid or
// the page around them. It draws what the card draws there, symbol included,
// and lets the pointer through to the card.
class ScreenshotCard::Gear final : public QWidget {
public:
    explicit Gear(ScreenshotCard *card)
        : QWidget(card)
        , m_card(card)
    {
        setObjectName(QStringLiteral("screenshotGear"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.translate(-pos());
        // Only this square: the card's whole face, rounded clip and all, was rasterised
        // for each frame and then cut down to these few pixels.
        m_card->paintFace(painter, geometry());
    }

private:
    ScreenshotCard *m_card;
};

namespace {

QRectF scaledAbout(const QRectF &rect, qreal scale)
{
    const QSizeF size = rect.size() * scale;
    return QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

ScreenshotCard::ScreenshotCard(AppScreenshotPtr screenshot, const CardLayout &cardLayout, bool isEditMode,
                               std::function<void()> onDelete, std::function<void()> onRetry, AppIconLoader *thumbnails,
                               LocalImageLoader *localImages, QWidget *parent)
    : QWidget(parent)
    , m_screenshot(std::move(screenshot))
    , m_layout(cardLayout)
    , m_editMode(isEditMode)
    , m_thumbnails(thumbnails)
    , m_localImages(localImages)
{
    setObjectName(QStringLiteral("screenshotCard"));
    m_hover = motion::hoverMotion(this, std::chrono::milliseconds(400), motion::spring());
    connect(m_hover, &motion::HoverMotion::hoveredChanged, this, &ScreenshotCard::setHovered);
    m_gear = new Gear(this);
    m_spin = motion::spin(m_gear, std::chrono::milliseconds(2000));
    // An upload turns its symbol for the seconds it takes: it alone is drawn again, at a
    // rate the eye takes as turning, and only while it is in sight.
    m_spin->setFrames({}, std::chrono::milliseconds(40));
    m_shimmer = motion::shimmer(this, std::chrono::milliseconds(1500));
    m_drag = new motion::Tween(this, 0, std::chrono::milliseconds(200));
    m_target = new motion::Tween(this, 0, std::chrono::milliseconds(150));
    m_info = new motion::Tween(this, 0, std::chrono::milliseconds(400), motion::spring());
    m_overlayIn = new motion::Tween(this, 1, std::chrono::milliseconds(250));
    m_overlayOut = new motion::Tween(this, 0, std::chrono::milliseconds(250));
    m_shownOverlay = overlay();
    connect(m_hover->hoverTween(), &motion::Tween::valueChanged, this, &ScreenshotCard::updateShadow);
    connect(m_drag, &motion::Tween::valueChanged, this, &ScreenshotCard::updateShadow);
    connect(m_drag, &motion::Tween::valueChanged, this, &ScreenshotCard::followGear);
    setMouseTracking(true);
    setAccessibleName(tr("Screenshot: %1").arg(m_screenshot->fileName()));
    setAccessibleDescription(isEditMode ? tr("Double tap to delete") : tr("Screenshot preview"));
    if (isEditMode) {
        // Reached by Tab so that deleting and moving need no pointer; the application's focus
        // ring follows the card's rounded shape.
        setFocusPolicy(Qt::StrongFocus);
        setProperty("focusRingRadius", cardLayout.cornerRadius);
    }

    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("deleteScreenshot"));
    m_delete->setAccessibleName(tr("Delete screenshot"));
    m_delete->setToolTip(tr("Delete screenshot"));
    // It shows only under the pointer; from the keyboard the card itself takes Delete.
    m_delete->setFocusPolicy(Qt::NoFocus);
    m_delete->setAutoRaise(true);
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), Qt::white));
    m_delete->setIconSize(QSize(20, 20));
    m_delete->setFixedSize(28, 28);
    m_delete->hide();
    m_delete->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,102); border-radius: 14px; }"
                                           "QToolButton:hover { background: rgba(220,40,40,200); }"));
    connect(m_delete, &QToolButton::clicked, this, [onDelete] {
        if (onDelete)
            onDelete();
    });

    m_retry = new QPushButton(tr("Retry"), this);
    m_retry->setObjectName(QStringLiteral("retryUpload"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setFont(kit::font(TextStyle::Footnote, QFont::Medium));
    m_retry->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px;"
                                          " padding: 4px 12px; }")
                               .arg(c(ColorRole::Blue).name(), c(ColorRole::Blue, 0.1).name(QColor::HexArgb)));
    connect(m_retry, &QPushButton::clicked, this, [onRetry] {
        if (onRetry)
            onRetry();
    });

    connect(m_screenshot.get(), &AppScreenshot::changed, this, &ScreenshotCard::refresh);
    setFixedSize(sizeHint());
    updateShadow();
    refresh();
}

ScreenshotCard::~ScreenshotCard()
{
    // What goes on after this point is only a widget: the hide it does as it goes puts
    // the hover look back at rest, and those signals must not reach this card's slots.
    for (QObject *child : children())
        child->disconnect(this);
    if (m_hover)
        m_hover->hoverTween()->disconnect(this);
    m_screenshot->disconnect(this);
    // The spinner asks this card for its area from its watch on every ancestor, which
    // would outlive this part of the card.
    delete std::exchange(m_spin, nullptr);
}

QRect ScreenshotCard::spinnerArea() const
{
    const QRectF card = QRectF(rect());
    // The symbol's square turned by any angle stays inside the circle around it, and the
    // pixels it touches one point further.
    const auto around = [](QPointF centre, qreal side) {
        const qreal half = side * std::numbers::sqrt2 / 2 + 1;
        return QRectF(centre - QPointF(half, half), centre + QPointF(half, half)).toAlignedRect();
    };
    switch (m_shownOverlay) {
    case Overlay::uploadProgress: return around(card.center() - QPointF(0, 18), 36);
    default: return {};
    }
}

QSize ScreenshotCard::sizeHint() const
{
    return QSize(qRound(m_layout.width), qRound(m_layout.height));
}

void ScreenshotCard::setCardLayout(const CardLayout &layout)
{
    // The image stays: it is drawn scaled until a larger one, if needed, has been decoded.
    m_layout = layout;
    if (m_editMode)
        setProperty("focusRingRadius", layout.cornerRadius);
    setFixedSize(sizeHint());
    updateShadow();
    refresh();
}

void ScreenshotCard::setDropTarget(bool active)
{
    if (m_dropTarget == active)
        return;
    m_dropTarget = active;
    m_target->setTarget(active ? 1 : 0);
    update();
}

void ScreenshotCard::setDragging(bool dragging)
{
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    m_drag->setTarget(dragging ? 1 : 0);
    update();
}

qreal ScreenshotCard::dragProgress() const
{
    return m_drag->value();
}

qreal ScreenshotCard::dropTargetProgress() const
{
    return m_target->value();
}

qreal ScreenshotCard::overlayProgress() const
{
    return m_overlayIn->value();
}

qreal ScreenshotCard::infoPanelProgress() const
{
    return m_info->value();
}

bool ScreenshotCard::isEasing() const
{
    return m_hover->isRunning() || m_drag->isRunning() || m_target->isRunning() || m_info->isRunning() ||
           m_overlayIn->isRunning() || m_overlayOut->isRunning();
}

void ScreenshotCard::updateShadow()
{
    // Deeper and wider under the pointer, growing from the layout's own radius; the dragged
    // card's shadow shrinks and fades with it.
    const qreal t = m_hover->progress();
    const qreal d = std::clamp<qreal>(m_drag->value(), 0, 1);
    const qreal scale = motion::mix(1.0, 0.95, d);
    const qreal radius = m_layout.shadowRadius;
    const qreal strength = std::clamp<qreal>(motion::mix(0.06, 0.15, t), 0, 1) * motion::mix(1.0, 0.6, d);
    const CardShadow shadow{scaledAbout(QRectF(QPointF(0, 0), QSizeF(size())), scale), m_layout.cornerRadius * scale,
                            QColor::fromRgbF(0, 0, 0, float(strength)),
                            std::max<qreal>(0, motion::mix(radius, 1.8 * radius, t)),
                            QPointF(0, motion::mix(2.0, 4.0, t))};
    if (shadow == m_shadow)
        return;
    m_shadow = shadow;
    emit shadowChanged();
}

void ScreenshotCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    refresh();
}

void ScreenshotCard::takeRestingPointer()
{
    // Through the hover's own motion, so the hover's look and the card's own state go together.
    if (!m_hovered)
        m_hover->followPointer();
}

void ScreenshotCard::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Slid from under a pointer at rest (the cards making way for a drop, or closing up after
    // a delete), the card would keep its hover and delete button until the pointer next
    // moves, while the card now under the pointer is the one a click or Delete acts on.
    // Only a hover ends here: a card slid under a pointer at rest shows nothing of it.
    if (m_hovered)
        m_hover->followPointer();
}

ScreenshotCard::Overlay ScreenshotCard::overlay() const
{
    const ScreenshotUploadState state = m_screenshot->uploadState();
    if (state == ScreenshotUploadState::pending || state == ScreenshotUploadState::uploading)
        return Overlay::uploadProgress;
    if (m_screenshot->hasDeliveryError())
        return Overlay::deliveryError;
    if (state == ScreenshotUploadState::failed)
        return Overlay::failedUpload;
    if (m_screenshot->isProcessing())
        return Overlay::processing;
    // A reservation whose bytes never arrived: it holds a place in the set all the same.
    if (!m_screenshot->fileURL() && m_screenshot->assetDeliveryState() &&
        m_screenshot->assetDeliveryState()->state == DeliveryState::awaiting)
        return Overlay::incompleteUpload;
    return Overlay::none;
}

QString ScreenshotCard::overlayTitle() const
{
    return overlayTitle(overlay());
}

QString ScreenshotCard::overlayTitle(Overlay shown) const
{
    switch (shown) {
    case Overlay::uploadProgress: return m_screenshot->isUploading() ? tr("Uploading") : tr("Preparing");
    case Overlay::deliveryError: return tr("Validation Failed");
    case Overlay::failedUpload: return tr("Upload Failed");
    case Overlay::processing: return tr("Processing");
    case Overlay::incompleteUpload: return tr("Upload Incomplete");
    case Overlay::none: break;
    }
    return {};
}

QString ScreenshotCard::overlayMessage() const
{
    return overlayMessage(overlay());
}

QString ScreenshotCard::overlayMessage(Overlay shown) const
{
    switch (shown) {
    case Overlay::deliveryError:
        if (const auto error = m_screenshot->firstDeliveryError())
            return error->displayMessage();
        return {};
    case Overlay::failedUpload:
        if (const auto error = m_screenshot->firstDeliveryError())
            return error->displayMessage();
        return m_screenshot->uploadError().value_or(tr("Upload failed"));
    case Overlay::processing: return tr("App Store Connect is validating your screenshot");
    case Overlay::incompleteUpload:
        return tr("This upload never finished. It still takes one of the 10 places; delete it to free it.");
    case Overlay::uploadProgress:
    case Overlay::none: break;
    }
    return {};
}

bool ScreenshotCard::showsInfoPanel() const
{
    return m_editMode && m_hovered;
}

QString ScreenshotCard::infoLine() const
{
    const auto &asset = m_screenshot->imageAsset();
    if (!asset)
        return {};
    return QStringLiteral("%1 \u00d7 %2 px \u2022 %3")
        .arg(asset->width)
        .arg(asset->height)
        .arg(displayName(m_screenshot->orientation()));
}

void ScreenshotCard::refresh()
{
    loadImage();
    const Overlay shown = overlay();
    followOverlay(shown);
    // App Store Connect can take minutes, or hours, to process a screenshot, with the screen
    // left open and idle: its gear stands still, and the card's ring, title and message say
    // what goes on at no cost while nothing changes.
    if (m_spin)
        m_spin->setActive(shown == Overlay::uploadProgress);
    // The highlight travels over a pending upload as over one under way, and stops with it.
    m_shimmer->setActive(shown == Overlay::uploadProgress);
    const bool deletable = m_editMode && m_hovered && m_screenshot->canDelete();
    if (deletable != m_deleteWanted) {
        m_deleteWanted = deletable;
        if (deletable)
            motion::popIn(m_delete, 0.8);
        else
            motion::popOut(m_delete, 0.8);
    }
    m_info->setTarget(showsInfoPanel() ? 1 : 0);
    const bool retryShown = shown == Overlay::failedUpload && m_screenshot->canRetry();
    // Hidden with the focus, Retry would pass it on down the chain, to the Add card below,
    // and the page would scroll to that: the card Retry was pressed on keeps the focus and
    // the page stays under the pointer.
    if (!retryShown && m_retry->hasFocus()) {
        if (focusPolicy() != Qt::NoFocus)
            setFocus(Qt::OtherFocusReason);
        else
            m_retry->clearFocus();
    }
    m_retry->setVisible(retryShown);
    // The card shows as much of the message as fits; the whole of it is a hover away, above
    // the keys that act on the card.
    QStringList tip;
    if (const QString message = overlayMessage(shown); !message.isEmpty())
        tip.append(message);
    if (m_editMode && m_screenshot->canDelete())
        tip.append(
            tr("%1: delete this screenshot").arg(QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText)));
    if (m_editMode && m_screenshot->isCompleted())
        tip.append(tr("%1 or %2: move it earlier or later")
                       .arg(QKeySequence(Qt::ALT | Qt::Key_Left).toString(QKeySequence::NativeText),
                            QKeySequence(Qt::ALT | Qt::Key_Right).toString(QKeySequence::NativeText)));
    if (const QString joined = tip.join(u'\n'); toolTip() != joined)
        setToolTip(joined);
    placeButtons();
    followGear();
    update();
}

void ScreenshotCard::followGear()
{
    const QRect area = spinnerArea();
    if (area.isEmpty()) {
        m_gear->hide();
        return;
    }
    // Faded while dragged, the card lets what lies under it show through the symbol's
    // square too: only then is that drawn with it.
    const bool opaque = m_drag->value() <= 0 && theme::color(ColorRole::ControlBackground).alpha() == 255;
    if (m_gear->testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
        m_gear->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    m_gear->setGeometry(area);
    m_gear->show();
}

void ScreenshotCard::followOverlay(Overlay shown)
{
    if (shown == m_shownOverlay) {
        if (shown == Overlay::uploadProgress)
            m_leavingTitle = overlayTitle(shown);
        return;
    }
    if (fades(m_shownOverlay)) {
        m_leavingOverlay = m_shownOverlay;
        if (m_shownOverlay != Overlay::uploadProgress)
            m_leavingTitle = overlayTitle(m_shownOverlay);
        m_overlayOut->setValue(m_overlayIn->value());
        m_overlayOut->setTarget(0);
    } else {
        m_leavingOverlay = Overlay::none;
        m_overlayOut->setValue(0);
    }
    m_shownOverlay = shown;
    if (fades(shown)) {
        m_overlayIn->setValue(0);
        m_overlayIn->setTarget(1);
    } else {
        m_overlayIn->setValue(1);
    }
    if (shown == Overlay::uploadProgress)
        m_leavingTitle = overlayTitle(shown);
}

void ScreenshotCard::loadImage()
{
    if (m_screenshot->fileURL()) {
        // Decoded off the UI thread, at twice the card's size for sharp high-density screens.
        const QString path = m_screenshot->fileURL()->toLocalFile();
        m_imageSource = path;
        if (!m_localImages) {
            m_imageFailed = true;
            return;
        }
        connect(m_localImages, &LocalImageLoader::finished, this, &ScreenshotCard::localImageFinished,
                Qt::UniqueConnection);
        m_localImages->request(path, QSize(qRound(m_layout.width * 2), qRound(m_layout.height * 2)));
        m_image = m_localImages->image(path);
        m_imageFailed = m_localImages->hasFailed(path);
        return;
    }
    QString source;
    if (const auto thumbnail = m_screenshot->thumbnailURL())
        source = *thumbnail;
    if (source == m_imageSource && (!m_image.isNull() || m_imageFailed))
        return;
    m_imageSource = source;
    m_image = QPixmap();
    m_imageFailed = false;
    if (source.isEmpty()) {
        m_imageFailed = true;
        return;
    }
    if (!m_thumbnails) {
        m_imageFailed = true;
        return;
    }
    const QUrl url(source);
    if (const auto image = m_thumbnails->image(url)) {
        m_image = *image;
        return;
    }
    if (m_thumbnails->state(url) == AppIconLoader::State::failed) {
        m_imageFailed = true;
        return;
    }
    connect(m_thumbnails, &AppIconLoader::finished, this, &ScreenshotCard::thumbnailFinished, Qt::UniqueConnection);
    m_thumbnails->request(url);
    m_imageSource.clear(); // still loading: look again when it ends
}

void ScreenshotCard::localImageFinished(const QString &path)
{
    if (path != m_imageSource || !m_screenshot->fileURL())
        return;
    m_image = m_localImages->image(path);
    m_imageFailed = m_localImages->hasFailed(path);
    update();
}

void ScreenshotCard::thumbnailFinished(const QUrl &url)
{
    if (url.toString() != m_screenshot->thumbnailURL().value_or(QString()))
        return;
    m_imageSource.clear();
    refresh();
}

void ScreenshotCard::placeButtons()
{
    m_delete->move(width() - m_delete->width() - 8, 8);
    m_retry->adjustSize();
    const QRectF panel = overlayPanel(QRectF(rect()), overlay());
    m_retry->move(int(panel.center().x() - m_retry->width() / 2.0), int(panel.bottom() - m_retry->height() - 10));
    m_delete->raise();
    m_retry->raise();
}

void ScreenshotCard::resizeEvent(QResizeEvent *)
{
    placeButtons();
    updateShadow();
    followGear();
}

bool ScreenshotCard::isAnimating() const
{
    return (m_spin && m_spin->isRunning()) || m_shimmer->isRunning();
}

bool ScreenshotCard::isShimmering() const
{
    return m_shimmer->isRunning();
}

void ScreenshotCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFace(painter);
}

void ScreenshotCard::paintFace(QPainter &painter, const QRect &dirty)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(this->rect());
    if (!dirty.isEmpty())
        painter.setClipRect(dirty, Qt::IntersectClip);
    // The cell being dragged sits back a little and turns faint; its shadow, drawn by the
    // grid, follows.
    const qreal dragged = std::clamp<qreal>(m_drag->value(), 0, 1);
    if (dragged > 0) {
        // Only a scaled face needs smoothing; unscaled, it is copied by the quick path.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(motion::mix(1.0, 0.6, dragged));
        motion::scaleAbout(painter, rect.center(), motion::mix(1.0, 0.95, dragged));
    }
    const qreal radius = m_layout.cornerRadius;
    const qreal t = m_hover->progress();
    const qreal opacity = painter.opacity();
    // Scaled while dragged, the face no longer lies where `dirty` says: all of it is drawn.
    const QRect part = dragged > 0 ? QRect() : dirty;
    // Away from the corners the rounded clip cuts nothing, yet rasterising it costs a mask
    // of the whole face.
    const auto clipToCorners = [&] {
        if (!clearOfCorners(rect, radius, part))
            painter.setClipPath(rounded(rect, radius), Qt::IntersectClip);
    };

    painter.save();
    // The face carries its own rounded corners; what is drawn over it is clipped to them.
    if (!m_image.isNull())
        paintImage(painter, rect);
    const bool leaving = m_leavingOverlay != Overlay::none && m_overlayOut->value() > 0;
    if (m_image.isNull() || leaving || m_shownOverlay != Overlay::none || m_info->value() > 0)
        clipToCorners();
    if (m_image.isNull())
        paintPlaceholder(painter, rect, m_imageFailed);
    if (leaving) {
        painter.setOpacity(opacity * std::clamp<qreal>(m_overlayOut->value(), 0, 1));
        paintOverlay(painter, rect, m_leavingOverlay, m_leavingTitle, part);
    }
    if (m_shownOverlay != Overlay::none) {
        painter.setOpacity(opacity * std::clamp<qreal>(m_overlayIn->value(), 0, 1));
        paintOverlay(painter, rect, m_shownOverlay, overlayTitle(m_shownOverlay), part);
    }
    // The details rise from the card's foot as they fade in, and sink back as they go.
    const qreal info = std::clamp<qreal>(m_info->value(), 0, 1);
    if (info > 0) {
        painter.setOpacity(opacity * info);
        painter.translate(0, (1 - m_info->value()) * (infoLine().isEmpty() ? 42 : 58));
        paintInfoPanel(painter, rect);
    }
    painter.restore();

    // A touch brighter under the pointer.
    if (t > 0) {
        painter.save();
        clipToCorners();
        painter.fillRect(rect, QColor::fromRgbF(1, 1, 1, float(0.03 * std::clamp<qreal>(t, 0, 1.2))));
        painter.restore();
    }
    painter.setBrush(Qt::NoBrush);
    if (t > 0 && reachesEdge(rect, part)) {
        painter.setPen(QPen(c(ColorRole::Blue, 0.3 * std::min<qreal>(t, 1)), 2));
        painter.drawPath(rounded(rect.adjusted(1, 1, -1, -1), radius));
    }
    const qreal target = std::clamp<qreal>(m_target->value(), 0, 1);
    if (target > 0) {
        painter.setBrush(c(ColorRole::Blue, 0.08 * target));
        painter.setPen(QPen(c(ColorRole::Blue, target), 3));
        painter.drawPath(rounded(rect.adjusted(1.5, 1.5, -1.5, -1.5), radius));
    }
}

void ScreenshotCard::paintImage(QPainter &painter, const QRectF &rect)
{
    // Smooth scaling of the decoded image, and clipping it to the rounded card, in every
    // paint made each relayout (and each frame of a card's move) cost milliseconds per card.
    // The face is composed once per size and look, and then only copied to the screen.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize device = (rect.size() * ratio).toSize();
    if (device.isEmpty())
        return;
    const QColor background = c(ColorRole::ControlBackground);
    const ScreenshotPlatform platform = displaytypes::platform(m_screenshot->displayType());
    const bool fit = platform == ScreenshotPlatform::iPhone || platform == ScreenshotPlatform::iPad;
    const QString key = QStringLiteral("%1/%2x%3/%4/%5/%6/%7")
                            .arg(m_image.cacheKey())
                            .arg(device.width())
                            .arg(device.height())
                            .arg(ratio)
                            .arg(m_layout.cornerRadius)
                            .arg(background.rgba())
                            .arg(fit);
    if (m_displayCopyKey != key) {
        const QRectF local(QPointF(0, 0), rect.size());
        QPixmap face(device);
        face.setDevicePixelRatio(ratio);
        face.fill(Qt::transparent);
        QPainter composer(&face);
        composer.setRenderHint(QPainter::Antialiasing);
        composer.setRenderHint(QPainter::SmoothPixmapTransform);
        composer.setClipPath(rounded(local, m_layout.cornerRadius));
        composer.fillRect(local, background);
        const QSizeF size =
            QSizeF(m_image.size()).scaled(local.size(), fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        const QRectF target(local.center() - QPointF(size.width() / 2, size.height() / 2), size);
        const QSize scaledSize = (size * ratio).toSize();
        if (!scaledSize.isEmpty()) {
            QPixmap scaled = m_image.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(ratio);
            composer.drawPixmap(target.topLeft().toPoint(), scaled);
        }
        composer.end();
        m_displayCopy = face;
        m_displayCopyKey = key;
    }
    painter.drawPixmap(rect.topLeft(), m_displayCopy);
}

void ScreenshotCard::paintPlaceholder(QPainter &painter, const QRectF &rect, bool withGradient)
{
    if (withGradient) {
        // On the card's own ground, so that the face is opaque however it is drawn.
        painter.fillRect(rect, c(ColorRole::ControlBackground));
        QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
        gradient.setColorAt(0, c(ColorRole::Purple, 0.8));
        gradient.setColorAt(1, c(ColorRole::Pink, 0.8));
        painter.fillRect(rect, gradient);
    } else {
        painter.fillRect(rect, c(ColorRole::ControlBackground));
    }
    // Under an overlay the placeholder's symbol and caption would only show through it.
    if (m_shownOverlay != Overlay::none || (m_leavingOverlay != Overlay::none && m_overlayOut->value() > 0))
        return;
    const qreal symbol = std::max(rect.height() * 0.15, 28.0);
    const qreal caption = std::max(rect.height() * 0.08, 14.0);
    const QColor ink = withGradient ? QColor(255, 255, 255, 230) : c(ColorRole::SecondaryText);
    const QRectF icon(rect.center().x() - symbol / 2, rect.center().y() - symbol / 2 - caption / 2 - 5, symbol, symbol);
    painter.drawPixmap(icon.toRect(), Symbols::pixmap(displaytypes::symbolName(m_screenshot->displayType()),
                                                      icon.size().toSize(), ink, devicePixelRatioF()));
    QFont font = kit::font(TextStyle::Body, QFont::Medium);
    font.setPixelSize(int(caption));
    // The caption fits inside the card, smaller if need be, and ends in an ellipsis at worst.
    const QString text = m_screenshot->fileURL() ? tr("Loading...") : tr("Screenshot");
    const qreal room = std::max<qreal>(1, rect.width() - 16);
    const qreal wide = QFontMetricsF(font).horizontalAdvance(text);
    if (wide > room)
        font.setPixelSize(std::max(10, int(caption * room / wide)));
    painter.setFont(font);
    painter.setPen(withGradient ? QColor(255, 255, 255, 204) : c(ColorRole::SecondaryText));
    painter.drawText(QRectF(rect.left() + 8, icon.bottom() + 10, room, caption * 1.5), Qt::AlignHCenter,
                     QFontMetricsF(font).elidedText(text, Qt::ElideRight, room));
}

QRectF ScreenshotCard::overlayPanel(const QRectF &rect, Overlay shown) const
{
    // A column of symbol, title, message and (for a failed upload) the retry button, on a
    // panel of its own so it reads over any picture.
    const qreal width = std::min(rect.width() - 16, 210.0);
    qreal height = 12 + 28 + 8 + 20 + 12;
    // Lines of the reason's room that a shorter reason leaves blank: the panel gives them up
    // at its top, so the reason stands right above Retry and Retry where it always stands.
    qreal unused = 0;
    const QString message = overlayMessage(shown);
    if (!message.isEmpty()) {
        const QFont font = kit::font(TextStyle::Caption);
        // Asked for at each frame of a turning symbol: the message is laid out again only
        // when it or its width changes.
        if (m_panelLines.message != message || m_panelLines.width != width || m_panelLines.font != font)
            m_panelLines = {message, width, font, int(wrappedLines(message, font, width - 20, kMessageLines).size())};
        // Above Retry the reason keeps the room of its longest: a retry that fails again
        // for a longer reason must not move Retry from under the pointer that pressed it.
        // What does not fit is cut, whole in the card's tooltip.
        const bool retry = shown == Overlay::failedUpload && m_screenshot->canRetry();
        const qreal lineSpacing = QFontMetricsF(font).lineSpacing();
        height += (retry ? kMessageLines : m_panelLines.count) * lineSpacing + 4;
        if (retry)
            unused = std::max(0, kMessageLines - m_panelLines.count) * lineSpacing;
    }
    if (shown == Overlay::failedUpload && m_screenshot->canRetry())
        height += m_retry->sizeHint().height() + 8;
    return QRectF(rect.center().x() - width / 2, rect.center().y() - height / 2 + unused, width, height - unused);
}

void ScreenshotCard::paintOverlay(QPainter &painter, const QRectF &rect, Overlay shown, const QString &title,
                                  const QRect &dirty)
{
    if (shown == Overlay::none)
        return;
    if (shown == Overlay::uploadProgress) {
        painter.fillRect(rect, QColor(0, 0, 0, 77));
        const QPointF centre = rect.center();
        // The disc is blurred (radius 10): its edge fades out over 10 points either side as
        // a Gaussian of that size would leave it, so it reads as a soft shade, not a coin.
        constexpr qreal disc = 58;
        constexpr qreal blur = 10;
        QRadialGradient shade(centre, disc + blur);
        const auto at = [&](qreal distance) { return std::clamp<qreal>(distance / (disc + blur), 0, 1); };
        shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.5f));
        shade.setColorAt(at(disc - blur), QColor::fromRgbF(0, 0, 0, 0.49f));
        shade.setColorAt(at(disc - blur / 2), QColor::fromRgbF(0, 0, 0, 0.42f));
        shade.setColorAt(at(disc), QColor::fromRgbF(0, 0, 0, 0.25f));
        shade.setColorAt(at(disc + blur / 2), QColor::fromRgbF(0, 0, 0, 0.08f));
        shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawEllipse(centre, disc + blur, disc + blur);
        const bool uploading = title == tr("Uploading");
        const QString symbol =
            uploading ? QStringLiteral("arrow.up.circle.fill") : QStringLiteral("clock.arrow.circlepath");
        const QPointF iconCentre = centre - QPointF(0, 18);
        painter.save();
        painter.translate(iconCentre);
        painter.rotate(m_spin->angle());
        painter.drawPixmap(QRect(-18, -18, 36, 36),
                           Symbols::pixmap(symbol, QSize(36, 36), Qt::white, devicePixelRatioF()));
        painter.restore();
        painter.setFont(kit::font(TextStyle::Callout, QFont::Medium));
        const QRectF label(rect.left(), iconCentre.y() + 24, rect.width(), 20);
        painter.setPen(QColor(0, 0, 0, 102));
        painter.drawText(label.translated(0, 1), Qt::AlignCenter, title);
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, title);
        // How far this file has got: a slim bar under the label.
        const QRectF track(centre.x() - 36, label.bottom() + 6, 72, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 70));
        painter.drawRoundedRect(track, 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * m_screenshot->uploadProgress(), 4)), 2,
                                2);
        if (m_shimmer->isRunning()) {
            const QRectF stack(centre.x() - 58, centre.y() - 58, 116, 116);
            motion::paintShimmer(painter, stack, 58, m_shimmer->phase(), QColor(255, 255, 255, 60));
        }
        return;
    }

    QString symbol;
    QColor ink;
    switch (shown) {
    case Overlay::deliveryError:
        painter.fillRect(rect, c(ColorRole::Red, 0.1));
        symbol = QStringLiteral("exclamationmark.triangle.fill");
        ink = c(ColorRole::Red);
        break;
    case Overlay::failedUpload:
        painter.fillRect(rect, QColor(0, 0, 0, 77));
        symbol = QStringLiteral("exclamationmark.triangle");
        ink = c(ColorRole::Red);
        break;
    case Overlay::processing:
        painter.fillRect(rect, c(ColorRole::Blue, 0.1));
        symbol = QStringLiteral("gearshape.2.fill");
        ink = c(ColorRole::Blue);
        break;
    case Overlay::incompleteUpload:
        painter.fillRect(rect, c(ColorRole::Orange, 0.1));
        symbol = QStringLiteral("exclamationmark.triangle");
        ink = c(ColorRole::Orange);
        break;
    case Overlay::uploadProgress:
    case Overlay::none: return;
    }
    // A validation failure and App Store Connect's processing ring the whole card in their
    // colour, so the state shows at a glance across the grid.
    if ((shown == Overlay::deliveryError || shown == Overlay::processing) && reachesEdge(rect, dirty)) {
        painter.setPen(QPen(theme::withOpacity(ink, 0.3), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded(rect.adjusted(1, 1, -1, -1), std::max<qreal>(0, m_layout.cornerRadius - 1)));
    }
    const QRectF panel = overlayPanel(rect, shown);
    kit::paintPanel(painter, panel, 10, theme::withOpacity(theme::color(ColorRole::CardBackground), 0.95),
                    theme::withOpacity(ink, 0.3), 1, dirty);
    qreal y = panel.top() + 12;
    painter.save();
    painter.translate(QPointF(panel.center().x(), y + 14));
    painter.drawPixmap(QRect(-14, -14, 28, 28), Symbols::pixmap(symbol, QSize(28, 28), ink, devicePixelRatioF()));
    painter.restore();
    y += 28 + 8;
    // Below the symbol: what a frame of the turning symbol alone need not lay out again.
    if (!meets(dirty, QRectF(panel.left(), y, panel.width(), panel.bottom() - y)))
        return;
    painter.setFont(kit::font(TextStyle::Callout, QFont::DemiBold));
    painter.setPen(ink);
    const QRectF titleRect(panel.left() + 10, y, panel.width() - 20, 20);
    painter.drawText(titleRect, Qt::AlignCenter,
                     QFontMetricsF(painter.font()).elidedText(title, Qt::ElideRight, titleRect.width()));
    y += 20 + 4;
    painter.setFont(kit::font(TextStyle::Caption));
    painter.setPen(shown == Overlay::failedUpload ? ink : c(ColorRole::SecondaryText));
    const qreal lineSpacing = QFontMetricsF(painter.font()).lineSpacing();
    for (const QString &line : overlayMessageLines(shown, panel.width() - 20)) {
        painter.drawText(QRectF(panel.left() + 10, y, panel.width() - 20, lineSpacing), Qt::AlignHCenter | Qt::AlignTop,
                         line);
        y += lineSpacing;
    }
}

QStringList ScreenshotCard::overlayMessageLines() const
{
    const Overlay shown = overlay();
    return overlayMessageLines(shown, overlayPanel(QRectF(rect()), shown).width() - 20);
}

QStringList ScreenshotCard::overlayMessageLines(Overlay shown, qreal width) const
{
    const QString message = overlayMessage(shown);
    return message.isEmpty() ? QStringList()
                             : wrappedLines(message, kit::font(TextStyle::Caption), width, kMessageLines);
}

void ScreenshotCard::paintInfoPanel(QPainter &painter, const QRectF &rect)
{
    const QString line = infoLine();
    const qreal height = line.isEmpty() ? 30 : 46;
    const QRectF panel(rect.left() + 8, rect.bottom() - height - 12, rect.width() - 16, height);
    kit::paintPanel(painter, panel, 8, theme::withOpacity(theme::color(ColorRole::CardBackground), 0.94),
                    c(ColorRole::SecondaryText, 0.3), 0.5);
    painter.setFont(kit::font(TextStyle::Caption, QFont::Medium));
    painter.setPen(c(ColorRole::PrimaryText));
    const QRectF nameRect(panel.left() + 12, panel.top() + 6, panel.width() - 24, 16);
    painter.drawText(
        nameRect, Qt::AlignCenter,
        painter.fontMetrics().elidedText(m_screenshot->fileName(), Qt::ElideMiddle, int(nameRect.width())));
    if (line.isEmpty())
        return;
    painter.setFont(kit::font(TextStyle::Caption2));
    painter.setPen(c(ColorRole::SecondaryText));
    painter.drawText(QRectF(panel.left() + 8, nameRect.bottom() + 2, panel.width() - 16, 16), Qt::AlignCenter, line);
}

} // namespace tessaro
