#include "thinking_indicator_view.h"

#include "auto_smooth_scroll_text_view.h"
#include "kit_style.h"
#include "motion.h"
#include "symbol_view.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaro {

namespace {

constexpr qreal kShadowBlur = 8;
constexpr QPointF kShadowOffset(0, 4);

// Room around the card for its shadow, which falls a little downward.
QMarginsF shadowRoom()
{
    const qreal reach = motion::shadowReach(kShadowBlur, kShadowOffset);
    return QMarginsF(reach - kShadowOffset.x(), reach - kShadowOffset.y(), reach, reach);
}

// One cycle of the pulse, out and back: each way eases in and out on its
// own, so the dots slow down at either end of the swing.
qreal outAndBack(qreal progress)
{
    static const QEasingCurve leg = motion::easeInOut();
    return progress < 0.5 ? leg.valueForProgress(2 * progress) : leg.valueForProgress(2 - 2 * progress);
}

// Three dots whose sizes pulse half a radian apart.
class PulsingDots final : public QWidget {
public:
    explicit PulsingDots(QWidget *parent)
        : QWidget(parent)
        , m_animation(new QVariantAnimation(this))
    {
        setFixedSize(20, 10);
        // The phase swings from 0 to 2π over 1.5 s and back again.
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(2 * M_PI);
        m_animation->setDuration(3000);
        QEasingCurve swing;
        swing.setCustomType(outAndBack);
        m_animation->setEasingCurve(swing);
        m_animation->setLoopCount(-1);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_phase = value.toReal();
            update();
        });
    }

protected:
    void showEvent(QShowEvent *) override { m_animation->start(); }
    void hideEvent(QHideEvent *) override { m_animation->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::withOpacity(theme::color(ColorRole::Blue), 0.6));
        for (int i = 0; i < 3; ++i) {
            const qreal scale = 1 + 0.5 * std::sin(0.5 * i + m_phase);
            const qreal radius = 2 * scale;
            painter.drawEllipse(QPointF(3 + i * 6, height() / 2.0), radius, radius);
        }
    }

private:
    QVariantAnimation *m_animation;
    qreal m_phase = 0;
};

} // namespace

QString ThinkingIndicatorView::durationText(double seconds)
{
    qint64 whole = 0;
    if (std::isfinite(seconds) && std::abs(seconds) < double(std::numeric_limits<qint64>::max()))
        whole = qint64(std::trunc(seconds));
    const int shown = int(std::clamp<qint64>(whole, 0, std::numeric_limits<int>::max()));
    return tr("Thought for %n second(s)", nullptr, shown);
}

ThinkingIndicatorView::ThinkingIndicatorView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ThinkingIndicatorView"));
    const QColor blue = theme::color(ColorRole::Blue);
    auto *layout = new QVBoxLayout(this);
    const QMargins room = shadowRoom().toMargins();
    layout->setContentsMargins(16 + room.left(), 12 + room.top(), 16 + room.right(), 12 + room.bottom());
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *avatar = new QLabel(this);
    avatar->setFixedSize(32, 32);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setPixmap(Symbols::pixmap(QStringLiteral("brain.head.profile"), QSize(16, 16), Qt::white));
    avatar->setStyleSheet(QStringLiteral("QLabel { border-radius: 16px; background: qlineargradient(x1:0, y1:0, x2:1, "
                                         "y2:1, stop:0 %1, stop:1 %2); }")
                              .arg(blue.name(), theme::color(ColorRole::Purple).name()));
    header->addWidget(avatar);
    auto *status = new QVBoxLayout;
    status->setSpacing(2);
    auto *durationRow = new QHBoxLayout;
    m_duration = kit::makeLabel(durationText(0), TextStyle::Callout, blue, this, QFont::Medium);
    m_duration->setWordWrap(false);
    durationRow->addWidget(m_duration);
    durationRow->addWidget(new PulsingDots(this));
    durationRow->addStretch(1);
    status->addLayout(durationRow);
    m_disclosure = new QPushButton(this);
    m_disclosure->setFlat(true);
    m_disclosure->setCursor(Qt::PointingHandCursor);
    m_disclosure->setAccessibleName(tr("Tap to read my mind"));
    m_disclosure->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    auto *disclosureRow = new QHBoxLayout(m_disclosure);
    disclosureRow->setContentsMargins(0, 0, 0, 0);
    disclosureRow->setSpacing(4);
    auto *disclosureText = kit::makeLabel(tr("Tap to read my mind"), TextStyle::Caption,
                                          theme::color(ColorRole::SecondaryText), m_disclosure);
    disclosureText->setWordWrap(false);
    disclosureText->setAttribute(Qt::WA_TransparentForMouseEvents);
    disclosureRow->addWidget(disclosureText);
    m_chevron = new kit::SymbolView(QStringLiteral("chevron.down"), theme::color(ColorRole::SecondaryText), 9, 12,
                                    false, m_disclosure);
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    disclosureRow->addWidget(m_chevron);
    m_disclosure->setFixedSize(disclosureRow->sizeHint());
    connect(m_disclosure, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    status->addWidget(m_disclosure, 0, Qt::AlignLeft);
    header->addLayout(status, 1);
    layout->addLayout(header);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("reasoningPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#reasoningPanel { background: rgba(%1,%2,%3,0.05); border: 1px solid "
                                          "rgba(%1,%2,%3,0.2); border-radius: 12px; }")
                               .arg(blue.red())
                               .arg(blue.green())
                               .arg(blue.blue()));
    auto *panelLayout = new QHBoxLayout(m_panel);
    panelLayout->setContentsMargins(16, 12, 16, 12);
    auto *bar = new QWidget(m_panel);
    bar->setFixedWidth(3);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("background: rgba(%1,%2,%3,0.3);").arg(blue.red()).arg(blue.green()).arg(blue.blue()));
    panelLayout->addWidget(bar);
    auto *panelColumn = new QVBoxLayout;
    panelColumn->setSpacing(8);
    panelColumn->addWidget(kit::makeLabel(tr("Thinking Process"), TextStyle::Caption,
                                          theme::color(ColorRole::SecondaryText), m_panel, QFont::DemiBold));
    m_placeholder = kit::makeLabel(tr("Analyzing your request and formulating a response..."), TextStyle::Caption,
                                   theme::color(ColorRole::SecondaryText), m_panel);
    QFont italic = m_placeholder->font();
    italic.setItalic(true);
    m_placeholder->setFont(italic);
    panelColumn->addWidget(m_placeholder);
    m_text = new AutoSmoothScrollTextView(QString(), 3, theme::color(ColorRole::ControlBackground), m_panel);
    m_text->setFixedHeight(30);
    panelColumn->addWidget(m_text);
    panelLayout->addLayout(panelColumn, 1);
    layout->addWidget(m_panel);
    m_reveal = new QVariantAnimation(this);
    m_reveal->setDuration(500);
    m_reveal->setEasingCurve(motion::spring());
    connect(m_reveal, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { movePanel(value.toReal()); });
    connect(m_reveal, &QVariantAnimation::finished, this, &ThinkingIndicatorView::settlePanel);
    refreshPanel();
    settlePanel();
}

void ThinkingIndicatorView::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    refreshPanel();
    // The panel grows in from slightly smaller while it fades in, and shrinks
    // away the same way; unseen, it simply takes its new state.
    m_reveal->stop();
    if (isVisible()) {
        m_panel->show();
        movePanel(m_revealed);
        m_reveal->setStartValue(m_revealed);
        m_reveal->setEndValue(expanded ? 1.0 : 0.0);
        m_reveal->start();
    } else {
        settlePanel();
    }
    emit expandedChanged(expanded);
}

bool ThinkingIndicatorView::isPanelMoving() const
{
    return m_reveal->state() == QAbstractAnimation::Running;
}

void ThinkingIndicatorView::movePanel(qreal progress)
{
    m_revealed = progress;
    auto *effect = qobject_cast<motion::ScaleEffect *>(m_panel->graphicsEffect());
    if (!effect) {
        effect = new motion::ScaleEffect(m_panel);
        m_panel->setGraphicsEffect(effect);
    }
    const qreal t = std::clamp<qreal>(progress, 0, 1);
    effect->setScale(motion::mix(0.95, 1.0, progress));
    effect->setOpacity(t);
    const int full = m_panel->sizeHint().height();
    m_panel->setMaximumHeight(int(std::lround(full * t)));
}

void ThinkingIndicatorView::settlePanel()
{
    m_revealed = m_expanded ? 1 : 0;
    m_panel->setGraphicsEffect(nullptr);
    m_panel->setMaximumHeight(QWIDGETSIZE_MAX);
    m_panel->setVisible(m_expanded);
}

void ThinkingIndicatorView::setStreamingText(const QString &text)
{
    if (text.isEmpty() && !m_text->streamingText().isEmpty()) {
        // A new answer starts from a fresh view: the old one's scroll state
        // (offset, highest line count) belongs to the text it showed.
        auto *fresh = new AutoSmoothScrollTextView(QString(), 3, theme::color(ColorRole::ControlBackground), m_panel);
        fresh->setFixedHeight(30);
        delete m_panel->layout()->replaceWidget(m_text, fresh);
        delete m_text;
        m_text = fresh;
    }
    m_streamingText = text;
    m_text->setStreamingText(text);
    refreshPanel();
}

void ThinkingIndicatorView::setThinkingDuration(double seconds)
{
    m_duration->setText(durationText(seconds));
}

void ThinkingIndicatorView::refreshPanel()
{
    m_chevron->setSymbol(m_expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                         theme::color(ColorRole::SecondaryText));
    m_placeholder->setVisible(m_streamingText.isEmpty());
    m_text->setVisible(!m_streamingText.isEmpty());
}

void ThinkingIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue = theme::color(ColorRole::Blue);
    const QRectF card = QRectF(rect()).marginsRemoved(shadowRoom());
    motion::paintSoftShadow(painter, card, 16, theme::withOpacity(blue, 0.1), kShadowBlur, kShadowOffset);
    QPainterPath path;
    path.addRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), 16, 16);
    painter.fillPath(path, theme::color(ColorRole::CardBackground));
    painter.setPen(QPen(theme::withOpacity(blue, 0.3), 1.5));
    painter.drawPath(path);
}

} // namespace tessaro
