#include "sidebar_view.h"

#include "application_state.h"
#include "still_pointer_guard.h"
#include "symbols.h"
#include "theme.h"
#include "upload_attention.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

QVariantAnimation *makeFade(QObject *parent, int milliseconds, qreal *target, QWidget *view)
{
    auto *fade = new QVariantAnimation(parent);
    fade->setDuration(milliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(fade, &QVariantAnimation::valueChanged, view, [target, view](const QVariant &value) {
        *target = value.toReal();
        view->update();
    });
    return fade;
}

void fadeTo(QVariantAnimation *fade, qreal from, qreal to)
{
    fade->stop();
    fade->setStartValue(from);
    fade->setEndValue(to);
    fade->start();
}

QColor mix(const QColor &a, const QColor &b, qreal amount)
{
    const auto blend = [amount](float x, float y) { return x + (y - x) * float(amount); };
    return QColor::fromRgbF(blend(a.redF(), b.redF()), blend(a.greenF(), b.greenF()), blend(a.blueF(), b.blueF()),
                            blend(a.alphaF(), b.alphaF()));
}

} // namespace

SidebarRow::SidebarRow(SidebarItem item, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_hoverFade(makeFade(this, 150, &m_hoverAmount, this))
    , m_selectFade(makeFade(this, 200, &m_selectAmount, this))
{
    setObjectName(QStringLiteral("sidebarRow:") + sidebarItemTitle(item));
    setText(sidebarItemTitle(item));
    setAccessibleName(sidebarItemTitle(item));
    setCursor(Qt::PointingHandCursor);
    setCheckable(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    fadeTo(m_selectFade, m_selectAmount, selected ? 1.0 : 0.0);
}

void SidebarRow::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    fadeTo(m_hoverFade, m_hoverAmount, hovered ? 1.0 : 0.0);
}

void SidebarRow::setBadgeCount(int count)
{
    if (m_badgeCount == count)
        return;
    m_badgeCount = count;
    setAccessibleName(count > 0 ? tr("%1, %n file(s) not uploaded", "", count).arg(sidebarItemTitle(m_item))
                                : sidebarItemTitle(m_item));
    update();
}

QSize SidebarRow::sizeHint() const
{
    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    const QFontMetrics metrics(font);
    return {12 + 20 + 12 + metrics.horizontalAdvance(text()) + 12, std::max(20, metrics.height()) + 20};
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hovering lifts the row a little, about its centre. At rest it is drawn
    // that much smaller than the widget, so the lifted row still fits and
    // its rounded ends are not cut off.
    const qreal scale = 1.0 + (kHoverScale - 1.0) * m_hoverAmount;
    const QRectF full = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QPointF centre = full.center();
    painter.translate(centre);
    painter.scale(scale / kHoverScale, scale / kHoverScale);
    painter.translate(-centre);

    const QColor accent = theme::color(ColorRole::Accent);
    const QColor clear = theme::withOpacity(accent, 0);
    QPainterPath box;
    box.addRoundedRect(full, 8, 8);
    // Selected: full accent gradient; hovered: a faint one; the fades blend them.
    const QColor hoverStart = mix(clear, theme::withOpacity(accent, 0.15), m_hoverAmount);
    const QColor hoverEnd = mix(clear, theme::withOpacity(accent, 0.1), m_hoverAmount);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, mix(hoverStart, accent, m_selectAmount));
    gradient.setColorAt(1, mix(hoverEnd, theme::withOpacity(accent, 0.8), m_selectAmount));
    painter.fillPath(box, gradient);
    // No focus look of its own: a focused row looked selected. The
    // application's focus ring shows it once the keyboard is in use.
    const QColor symbolColor = mix(theme::color(ColorRole::SecondaryText), Qt::white, m_selectAmount);
    const QColor titleColor = mix(theme::color(ColorRole::PrimaryText), Qt::white, m_selectAmount);
    const QRect symbolBox(12, 0, 20, height());
    const QPixmap symbol =
        Symbols::pixmap(sidebarItemSymbolName(m_item), QSize(16, 16), symbolColor, devicePixelRatioF());
    painter.drawPixmap(symbolBox.center().x() - 7, (height() - 16) / 2, symbol);
    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(titleColor);
    painter.drawText(QRect(12 + 20 + 12, 0, width() - 56, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_badgeCount > 0) {
        QFont badgeFont = font;
        badgeFont.setPixelSize(11);
        badgeFont.setWeight(QFont::DemiBold);
        const QString count = m_badgeCount > 99 ? QStringLiteral("99+") : QString::number(m_badgeCount);
        const int badgeWidth = std::max(20, QFontMetrics(badgeFont).horizontalAdvance(count) + 10);
        const QRectF badge(width() - 12 - badgeWidth, (height() - 18) / 2.0, badgeWidth, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(ColorRole::Red));
        painter.drawRoundedRect(badge, 9, 9);
        painter.setFont(badgeFont);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, count);
    }
}

SidebarView::SidebarView(ApplicationState &appState, QWidget *header, QWidget *parent)
    : QWidget(parent)
    , m_appState(appState)
{
    setObjectName(QStringLiteral("sidebar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (header) {
        auto *headerBox = new QVBoxLayout;
        headerBox->setContentsMargins(20, 16, 20, 12);
        headerBox->addWidget(header);
        column->addLayout(headerBox);
    }
    auto *separator = new QWidget(this);
    separator->setFixedHeight(1);
    separator->setAutoFillBackground(true);
    QPalette separatorPalette = separator->palette();
    separatorPalette.setColor(QPalette::Window, theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.1));
    separator->setPalette(separatorPalette);
    auto *separatorBox = new QHBoxLayout;
    separatorBox->setContentsMargins(20, 0, 20, 0);
    separatorBox->addWidget(separator);
    column->addLayout(separatorBox);

    auto *caption = new QLabel(tr("NAVIGATION"), this);
    QFont captionFont = theme::font(TextStyle::Caption);
    captionFont.setWeight(QFont::DemiBold);
    caption->setFont(captionFont);
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, theme::color(ColorRole::SecondaryText));
    caption->setPalette(captionPalette);
    caption->setContentsMargins(20, 20, 20, 8);
    column->addWidget(caption);

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(12, 0, 12, 0);
    rows->setSpacing(2);
    for (SidebarItem item : allSidebarItems()) {
        auto *row = new SidebarRow(item, this);
        connect(row, &SidebarRow::clicked, this, [this, item] {
            m_appState.chooseSidebarItem(item);
            // Staying (or a question still open) keeps the old row marked.
            refreshSelection();
        });
        row->installEventFilter(this);
        // A move within a row tells which row the pointer is on when the
        // window saw no crossing (the rows moved under it since).
        row->setMouseTracking(true);
        rows->addWidget(row);
        m_rows.append(row);
    }
    column->addLayout(rows);
    column->addStretch();

    connect(&m_appState, &ApplicationState::selectedSidebarItemChanged, this, &SidebarView::refreshSelection);
    refreshSelection();
    // Uploads go on while another section is shown: what they could not
    // store is counted on the File Storage row until the user has seen it.
    if (SidebarRow *storage = row(SidebarItem::fileStorage)) {
        const auto showUnseen = [storage] { storage->setBadgeCount(UploadAttention::instance().unseen()); };
        connect(&UploadAttention::instance(), &UploadAttention::changed, storage, showUnseen);
        showUnseen();
    }
}

SidebarRow *SidebarView::row(SidebarItem item) const
{
    for (SidebarRow *row : m_rows) {
        if (row->item() == item)
            return row;
    }
    return nullptr;
}

void SidebarView::refreshSelection()
{
    // Nothing chosen yet shows the start screen, the screenshots.
    const SidebarItem shown = m_appState.selectedSidebarItem().value_or(SidebarItem::screenshots);
    for (SidebarRow *row : m_rows)
        row->setSelected(shown == row->item());
}

void SidebarView::light(SidebarRow *lit)
{
    for (SidebarRow *row : std::as_const(m_rows))
        row->setHovered(row == lit);
}

bool SidebarView::eventFilter(QObject *watched, QEvent *event)
{
    // One row at most is lit: the one the pointer entered last, or the one a
    // wheel scroll brought under it. The window never saw the pointer enter
    // a row lit for a scroll, so it tells the row it saw entered before when
    // the pointer moves on: any row's leave puts the light out, and the
    // entering that follows, if any, lights the row under the pointer.
    // Every event of every row passes here: only an entering or a leaving
    // is worth the look-up.
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseMove && type != QEvent::Move)
        return QWidget::eventFilter(watched, event);
    auto *row = qobject_cast<SidebarRow *>(watched);
    if (!row || !m_rows.contains(row))
        return QWidget::eventFilter(watched, event);
    switch (type) {
    case QEvent::Enter:
    case QEvent::Leave: light(type == QEvent::Enter ? row : nullptr); break;
    case QEvent::MouseMove:
        // The pointer moved back onto the row the window last saw it enter,
        // and another was lit for the rows moving meanwhile.
        if (!row->isHovered())
            light(row);
        break;
    default:
        // A lit row moved (the part above it grew, a section loaded): off
        // the pointer it goes out at once, and once the rows have all
        // moved, the one under the pointer now is lit.
        if (row->isHovered() && !kit::StillPointerGuard::isOver(row)) {
            light(nullptr);
            if (!std::exchange(m_relightQueued, true))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_relightQueued = false;
                        lightUnderPointer();
                    },
                    Qt::QueuedConnection);
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SidebarView::lightUnderPointer()
{
    const auto under = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                    [](const SidebarRow *row) { return kit::StillPointerGuard::isOver(row); });
    light(under == m_rows.cend() ? nullptr : *under);
}

void SidebarView::wheelEvent(QWheelEvent *event)
{
    // The enclosing scroll area scrolls; the rows then move under a pointer
    // at rest, and the window tells no row that it left or came under the
    // pointer before the pointer moves again.
    m_wheelAt = event->globalPosition().toPoint();
    // The scroll moves the rows while this wheel event is still handed up;
    // a turn that scrolled nothing leaves no point for a later move to use.
    QTimer::singleShot(0, this, [this] { m_wheelAt.reset(); });
    event->ignore();
}

void SidebarView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_wheelAt) {
        // Scrolled otherwise (to a row given the focus): a lit row may have
        // gone from under the pointer.
        if (std::any_of(m_rows.cbegin(), m_rows.cend(), [](const SidebarRow *row) { return row->isHovered(); }))
            lightUnderPointer();
        return;
    }
    const QPoint at = *std::exchange(m_wheelAt, std::nullopt);
    const auto under = std::find_if(m_rows.cbegin(), m_rows.cend(), [at](const SidebarRow *row) {
        return row->isVisible() && row->rect().contains(row->mapFromGlobal(at));
    });
    light(under == m_rows.cend() ? nullptr : *under);
}

void SidebarView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    light(nullptr);
}

void SidebarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::withOpacity(theme::color(ColorRole::ControlBackground), 0.5));
}

} // namespace tessaro
