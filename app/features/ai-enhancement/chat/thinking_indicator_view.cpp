#include "thinking_indicator_view.h"

#include "auto_smooth_scroll_text_view.h"
#include "kit_style.h"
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

#include <cmath>
#include <limits>

namespace tessaro {

namespace {

// Three dots whose sizes pulse half a radian apart.
class PulsingDots final : public QWidget {
public:
    explicit PulsingDots(QWidget *parent)
        : QWidget(parent)
        , m_animation(new QVariantAnimation(this))
    {
        setFixedSize(20, 10);
        m_animation->setStartValue(0.0);
        m_animation->setKeyValueAt(0.5, 2 * M_PI);
        m_animation->setEndValue(0.0);
        m_animation->setDuration(3000);
        m_animation->setEasingCurve(QEasingCurve::InOutSine);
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
    // Shown only while the assistant works: it is thinking, not done thinking.
    if (whole < 1)
        return tr("Thinking…");
    if (whole == 1)
        return tr("Thinking for 1 second");
    return tr("Thinking for %1 seconds").arg(whole);
}

ThinkingIndicatorView::ThinkingIndicatorView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ThinkingIndicatorView"));
    const QColor blue = theme::color(ColorRole::Blue);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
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
    refreshPanel();
}

void ThinkingIndicatorView::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    refreshPanel();
    emit expandedChanged(expanded);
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
    m_panel->setVisible(m_expanded);
    m_placeholder->setVisible(m_streamingText.isEmpty());
    m_text->setVisible(!m_streamingText.isEmpty());
}

void ThinkingIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue = theme::color(ColorRole::Blue);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -3), 16, 16);
    painter.fillPath(path.translated(0, 2), theme::withOpacity(blue, 0.06));
    painter.fillPath(path, theme::color(ColorRole::CardBackground));
    painter.setPen(QPen(theme::withOpacity(blue, 0.3), 1.5));
    painter.drawPath(path);
}

} // namespace tessaro
