#include "add_screenshot_card.h"

#include "motion.h"

#include "app_screenshots.h"

#include "kit_style.h"
#include "symbols.h"
#include "theme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessaro {

namespace {

QColor blue(qreal opacity)
{
    return theme::withOpacity(theme::color(ColorRole::Blue), opacity);
}

// The normal, hovered and drag-over looks, blended as the pointer and a drag come and go;
// a drag over the card wins over hovering.
qreal look(qreal hovered, qreal drag, qreal normal, qreal hover, qreal dragOver)
{
    return motion::mix(motion::mix(normal, hover, hovered), dragOver, drag);
}

// The plus disc and the lines under it, for a card `h` high with the disc grown by `scale`.
struct CardBlock {
    qreal spacing, diameter, titleSize, labelSize, sizeSize, moreSize;
    qreal height() const { return diameter + spacing + titleSize * 1.4 + labelSize * 1.4 + sizeSize * 1.4; }
};
CardBlock cardBlock(qreal h, qreal scale)
{
    return {std::max(0.08 * h, 14.0), std::min(0.3 * h, 64.0) * scale, std::min(0.12 * h, 20.0),
            std::min(0.09 * h, 16.0), std::min(0.08 * h, 14.0),        std::min(0.07 * h, 13.0)};
}
QCoro::Task<void> uploadReported(std::shared_ptr<AppScreenshots> entity, QUrl url, ScreenshotDisplayType type)
{
    try {
        co_await entity->uploadScreenshot(url, type);
    } catch (const std::exception &) {
        // Shown on the file's card and in its set's report, which the entity keeps.
    }
}

// Drops and files chosen in the dialog take this one path: every file is checked, the good
// ones start one upload each in the order given, and the refused ones are named in the
// report the screen shows with the set the files were given for. The files go to the
// display type shown when they were given, even if another is shown by the time they have
// been checked.
QCoro::Task<void> acceptFiles(std::shared_ptr<AppScreenshots> entity, QList<QUrl> urls)
{
    if (!entity || urls.isEmpty())
        co_return;
    const AppScreenshots::FileScreening screening = co_await entity->screenFiles(urls);
    entity->reportBatch(screening);
    for (const QUrl &url : screening.accepted)
        uploadReported(entity, url, screening.displayType);
}
} // namespace

AddScreenshotCard::AddScreenshotCard(std::shared_ptr<AppScreenshots> entity, const CardLayout &cardLayout,
                                     QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
    , m_layout(cardLayout)
{
    setObjectName(QStringLiteral("add-screenshot-card"));
    m_hover = motion::hoverMotion(this, std::chrono::milliseconds(400), motion::spring());
    m_drag = new motion::Tween(this, 0, std::chrono::milliseconds(400), motion::spring());
    connect(m_hover->hoverTween(), &motion::Tween::valueChanged, this, &AddScreenshotCard::updateShadow);
    connect(m_drag, &motion::Tween::valueChanged, this, &AddScreenshotCard::updateShadow);
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(tr("Add Screenshots"));
    // Reached by Tab like any button; Return, Enter or Space opens the file chooser, and the
    // application's focus ring follows the card's rounded shape.
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", cardLayout.cornerRadius);
    setFixedSize(sizeHint());
    updateShadow();
    connect(&entity->displayType, &vantro::TrackedBase::valueChanged, this, qOverload<>(&QWidget::update));
    connect(entity.get(), &AppScreenshots::loadingChanged, this, &AddScreenshotCard::followHeld);
    followHeld();
}

QString AddScreenshotCard::heldReason() const
{
    const auto entity = m_entity.lock();
    // Files added without the list known would go to a set that may not be the one the
    // server holds, past a count that is not known.
    if (entity && entity->lacksStoreTexts())
        return AppScreenshots::noStoreTextsMessage(entity->locale());
    if (!entity || !entity->hasLoadFailed())
        return {};
    return tr("Screenshots can be added once they have loaded");
}

void AddScreenshotCard::followHeld()
{
    const QString reason = heldReason();
    setEnabled(reason.isEmpty());
    // Nothing about a held card suggests it can be used: no hand, no growing (the hover
    // motion leaves a disabled widget at rest).
    if (reason.isEmpty())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    setToolTip(reason.isEmpty() ? tr("Drop PNG or JPEG files here, or click to choose them") : reason);
    setAccessibleDescription(reason);
    update();
}

QSize AddScreenshotCard::sizeHint() const
{
    return QSize(qRound(m_layout.width), qRound(m_layout.height));
}

void AddScreenshotCard::setCardLayout(const CardLayout &layout)
{
    m_layout = layout;
    setProperty("focusRingRadius", layout.cornerRadius);
    setFixedSize(sizeHint());
    updateShadow();
    update();
}

qreal AddScreenshotCard::cardScale() const
{
    return look(m_hover->progress(), m_drag->value(), 1.0, 1.01, 1.02);
}

void AddScreenshotCard::updateShadow()
{
    // The shadow lies under the card as it is drawn, grown or not; the grid draws it past
    // the card's bounds, so the drag-over shadow is drawn whole.
    const qreal hovered = m_hover->progress();
    const qreal drag = m_drag->value();
    const qreal scale = cardScale();
    const QRectF card(QPointF(0, 0), QSizeF(width(), height()));
    const QSizeF size = card.size() * scale;
    const qreal r = m_layout.shadowRadius;
    const CardShadow shadow{
        QRectF(card.center() - QPointF(size.width() / 2, size.height() / 2), size), m_layout.cornerRadius * scale,
        QColor::fromRgbF(0, 0, 0, float(std::clamp<qreal>(look(hovered, drag, 0.06, 0.12, 0.18), 0, 1))),
        std::max<qreal>(0, look(hovered, drag, r, 2 * r, 2.5 * r)), QPointF(0, look(hovered, drag, 2, 3, 6))};
    // The whole card grows a little under the pointer and a little more under a drag, past
    // its own bounds as a scaled view does; at rest it carries no effect.
    auto *effect = qobject_cast<motion::ScaleEffect *>(graphicsEffect());
    if (!qFuzzyCompare(scale, 1.0)) {
        if (!effect) {
            effect = new motion::ScaleEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setScale(scale);
    } else if (effect) {
        setGraphicsEffect(nullptr);
    }
    if (shadow == m_shadow)
        return;
    m_shadow = shadow;
    emit shadowChanged();
}

QString AddScreenshotCard::platformLabel() const
{
    const auto entity = m_entity.lock();
    return entity ? platforms::rawValue(displaytypes::platform(entity->displayType.wrappedValue())) : QString();
}

QString AddScreenshotCard::sizeLine() const
{
    const auto entity = m_entity.lock();
    if (!entity)
        return {};
    const QList<PixelSize> sizes = displaytypes::acceptedSizes(entity->displayType.wrappedValue());
    return sizes.isEmpty() ? QString()
                           : QStringLiteral("%1 \u00d7 %2").arg(sizes.first().width).arg(sizes.first().height);
}

QString AddScreenshotCard::moreSizesLine() const
{
    const auto entity = m_entity.lock();
    if (!entity)
        return {};
    // Says what the other sizes are rather than only that there are some:
    // mostly it is the same screen turned on its side.
    const QList<PixelSize> sizes = displaytypes::acceptedSizes(entity->displayType.wrappedValue());
    if (sizes.size() == 2)
        return tr("or %1 \u00d7 %2").arg(sizes.at(1).width).arg(sizes.at(1).height);
    return sizes.size() > 2 ? tr("or %n other size(s)", nullptr, int(sizes.size() - 1)) : QString();
}

bool AddScreenshotCard::handleDroppedURLs(const QList<QUrl> &urls)
{
    const auto entity = m_entity.lock();
    if (!entity || urls.isEmpty())
        return false;
    acceptFiles(entity, urls);
    return true;
}

void AddScreenshotCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateShadow();
}

void AddScreenshotCard::openFileDialog()
{
    auto *dialog = new QFileDialog(window(), tr("Add Screenshots"), QString(), tr("Screenshots (*.png *.jpg *.jpeg)"));
    dialog->setObjectName(QStringLiteral("add-screenshots-dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setWindowModality(Qt::WindowModal);
    // It opens where the user last chose screenshots from, as the entity keeps it.
    const std::shared_ptr<AppScreenshots> shown = m_entity.lock();
    if (const QString folder = shown ? shown->chooserFolder() : QString(); !folder.isEmpty())
        dialog->setDirectory(folder);
    // filesSelected, not urlsSelected: Qt's own dialog emits only the former. The entity,
    // not this card, receives them: the grid may have replaced the card meanwhile.
    std::weak_ptr<AppScreenshots> entity = m_entity;
    connect(dialog, &QFileDialog::filesSelected, dialog, [entity](const QStringList &files) {
        if (const std::shared_ptr<AppScreenshots> chosenFor = entity.lock(); chosenFor && !files.isEmpty())
            chosenFor->rememberChooserFolder(QFileInfo(files.first()).absolutePath());
        QList<QUrl> urls;
        for (const QString &file : files)
            urls.append(QUrl::fromLocalFile(file));
        acceptFiles(entity.lock(), urls);
    });
    dialog->open();
}

bool AddScreenshotCard::isHovered() const
{
    return m_hover->isHovered();
}

void AddScreenshotCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openFileDialog();
}

void AddScreenshotCard::keyPressEvent(QKeyEvent *event)
{
    const bool activates =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (activates && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        event->accept();
        openFileDialog();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AddScreenshotCard::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    m_dragOver = true;
    m_drag->setTarget(1);
}

void AddScreenshotCard::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dragOver = false;
    m_drag->setTarget(0);
}

void AddScreenshotCard::dropEvent(QDropEvent *event)
{
    m_dragOver = false;
    m_drag->setTarget(0);
    if (!event->mimeData()->hasUrls())
        return;
    if (handleDroppedURLs(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void AddScreenshotCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // At rest the card is drawn once and then copied: its rounded, dashed shape made every
    // relayout of the grid cost more than all the screenshot cards together.
    if (m_hover->isRunning() || m_drag->isRunning()) {
        paintCard(painter);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6/%7/%8/%9")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(m_hover->progress())
                            .arg(m_drag->value())
                            .arg(platformLabel(), sizeLine(), moreSizesLine())
                            .arg(theme::color(ColorRole::CardBackground).rgba())
                        + heldReason();
    if (key != m_restingKey) {
        QPixmap resting((QSizeF(size()) * ratio).toSize());
        resting.setDevicePixelRatio(ratio);
        resting.fill(Qt::transparent);
        QPainter composer(&resting);
        paintCard(composer);
        composer.end();
        m_resting = resting;
        m_restingKey = key;
    }
    painter.drawPixmap(0, 0, m_resting);
}

void AddScreenshotCard::paintCard(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.55);
    const qreal w = m_layout.width;
    const qreal h = m_layout.height;
    const qreal hovered = m_hover->progress();
    const qreal drag = m_drag->value();
    const qreal fill = look(hovered, drag, 0.04, 0.08, 0.15);
    const qreal border = look(hovered, drag, 0.4, 0.6, 0.9);
    const qreal circle = look(hovered, drag, 0.15, 0.2, 0.25);
    const qreal plus = std::min<qreal>(look(hovered, drag, 0.8, 0.9, 1.0), 1.0);
    const qreal scale = look(hovered, drag, 1.0, 1.05, 1.1);

    // The card grows by its scale effect, and the grid draws its shadow.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(card, m_layout.cornerRadius, m_layout.cornerRadius);
    painter.fillPath(path, theme::color(ColorRole::CardBackground));
    painter.fillPath(path, blue(fill));
    // A touch brighter under the pointer.
    if (hovered > 0)
        painter.fillPath(path, QColor::fromRgbF(1, 1, 1, float(0.03 * std::clamp<qreal>(hovered, 0, 1))));
    QPen dashed(blue(border), 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({4, 2});
    painter.setPen(dashed);
    painter.drawPath(path);

    const CardBlock block = cardBlock(h, scale);
    const qreal spacing = block.spacing;
    const qreal diameter = block.diameter;
    const qreal titleSize = block.titleSize;
    const qreal labelSize = block.labelSize;
    const qreal sizeSize = block.sizeSize;
    const qreal moreSize = block.moreSize;

    qreal y = (h - block.height()) / 2;
    const QPointF centre(w / 2, y + diameter / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue(circle));
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
    const qreal symbol = std::min(0.18 * h, 32.0) * scale;
    const QSize symbolSize{int(symbol), int(symbol)};
    const QString plusKey =
        QStringLiteral("%1/%2/%3").arg(symbolSize.width()).arg(blue(plus).rgba()).arg(devicePixelRatioF());
    if (plusKey != m_plusKey) {
        m_plus = Symbols::pixmap(QStringLiteral("plus"), symbolSize, blue(plus), devicePixelRatioF());
        m_plusKey = plusKey;
    }
    painter.drawPixmap(QRectF(centre.x() - symbol / 2, centre.y() - symbol / 2, symbol, symbol).toRect(), m_plus);
    y += diameter + spacing;

    const auto text = [&](const QString &line, qreal size, QFont::Weight weight, const QColor &color) {
        QFont font = kit::font(TextStyle::Body, weight);
        font.setPixelSize(std::max(1, int(size)));
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(8, y, w - 16, size * 1.4), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += size * 1.4;
    };
    text(tr("Add Screenshots"), titleSize, QFont::DemiBold, theme::color(ColorRole::Blue));
    text(platformLabel(), labelSize, QFont::Medium, theme::color(ColorRole::SecondaryText));
    if (const QString reason = heldReason(); !reason.isEmpty()) {
        QFont font = kit::font(TextStyle::Body, QFont::Medium);
        font.setPixelSize(std::max(1, int(sizeSize)));
        painter.setFont(font);
        painter.setPen(theme::color(ColorRole::SecondaryText));
        painter.drawText(QRectF(12, y, w - 24, h - y - 8), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         reason);
        return;
    }
    if (!sizeLine().isEmpty())
        text(sizeLine(), sizeSize, QFont::Normal, theme::color(ColorRole::SecondaryText));
    if (!moreSizesLine().isEmpty()) {
        y = h - std::max(0.08 * h, 16.0) - moreSize * 1.4;
        text(moreSizesLine(), moreSize, QFont::Medium, theme::color(ColorRole::TertiaryText));
    }
}

} // namespace tessaro
