#include "status_badge.h"

#include "kit_style.h"

#include <QPainter>

namespace tessaro::kit {

StatusBadge::Presentation StatusBadge::presentation(const QString &status)
{
    const QString s = status.toLower();
    const auto c = [](ColorRole role) { return theme::color(role); };
    struct Known {
        const char *state;
        const char *label;
        ColorRole role;
    };
    static const Known known[] = {
        {"ready_for_distribution", "Ready", ColorRole::Green},
        {"ready_for_sale", "Ready for Sale", ColorRole::Green},
        {"in_review", "In Review", ColorRole::Orange},
        {"waiting_for_review", "Waiting for Review", ColorRole::Orange},
        {"ready_for_review", "Ready for Review", ColorRole::Blue},
        {"prepare_for_submission", "Prepare for Submission", ColorRole::Blue},
        {"processing", "Processing", ColorRole::Blue},
        {"pending_developer_release", "Pending Release", ColorRole::Purple},
        {"rejected", "Rejected", ColorRole::Red},
        {"developer_rejected", "Developer Rejected", ColorRole::Red},
        {"metadata_rejected", "Metadata Rejected", ColorRole::Red},
        {"invalid_binary", "Invalid Binary", ColorRole::Red},
        {"requires_config", "Setup Required", ColorRole::Orange},
        {"valid", "Valid", ColorRole::Green},
        {"expired", "Expired", ColorRole::Gray},
    };
    for (const Known &k : known) {
        if (s == QLatin1String(k.state))
            return {StatusBadge::tr(k.label), c(k.role)};
    }
    QStringList words = s.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString &w : words)
        w[0] = w[0].toUpper();
    return {words.join(QLatin1Char(' ')), c(ColorRole::Gray)};
}

StatusBadge::StatusBadge(const QString &status, QWidget *parent)
    : QWidget(parent)
    , m_presentation(presentation(status))
{
    setObjectName(QStringLiteral("statusBadge"));
    setFont(kit::font(TextStyle::Caption, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StatusBadge::sizeHint() const
{
    const QFontMetrics fm(font());
    return {10 + 6 + 6 + fm.horizontalAdvance(m_presentation.label) + 10, fm.height() + 8};
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = QRectF(rect());
    const qreal radius = r.height() / 2;
    paintPanel(p, r, radius, faded(m_presentation.color, 0.12), faded(m_presentation.color, 0.3));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_presentation.color);
    p.drawEllipse(QPointF(10 + 3, r.center().y()), 3, 3);
    p.setPen(m_presentation.color);
    p.drawText(r.adjusted(10 + 6 + 6, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, m_presentation.label);
}

} // namespace tessaro::kit
