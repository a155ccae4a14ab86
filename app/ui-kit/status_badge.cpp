/*
 * Turns a state name into a label and a colour once, in the constructor, and paints them as a
 * capsule. sizeHint() and paintEvent() use the same horizontal measures, so a change to the
 * padding, dot or gap in one must be made in the other.
 */
#include "status_badge.h"

#include "app_store_version.h"
#include "kit_style.h"

#include <QPainter>

namespace tessaro::kit {

StatusBadge::Presentation StatusBadge::presentation(const QString &status)
{
    const QString s = status.toLower();
    const auto c = [](ColorRole role) { return theme::color(role); };
    // Colours only: the label of an App Store Connect state is the one name
    // the app gives it everywhere.
    struct Known {
        const char *state;
        ColorRole role;
    };
    // The table holds roles, not colours, because it is built once and kept: the theme is asked
    // for the colour at the time of the call. States are written in lower case to match the
    // lowered input.
    static const Known known[] = {
        {"ready_for_distribution", ColorRole::Green},
        {"ready_for_sale", ColorRole::Green},
        {"in_review", ColorRole::Orange},
        {"waiting_for_review", ColorRole::Orange},
        {"ready_for_review", ColorRole::Blue},
        {"prepare_for_submission", ColorRole::Blue},
        {"processing", ColorRole::Blue},
        {"pending_developer_release", ColorRole::Purple},
        {"rejected", ColorRole::Red},
        {"developer_rejected", ColorRole::Red},
        {"metadata_rejected", ColorRole::Red},
        {"invalid_binary", ColorRole::Red},
        {"requires_config", ColorRole::Orange},
        {"valid", ColorRole::Green},
        {"expired", ColorRole::Gray},
    };
    const QString label =
        s == u"requires_config" ? StatusBadge::tr("Setup Required") : AppStore::stateDisplayName(status);
    for (const Known &k : known) {
        if (s == QLatin1String(k.state))
            return {label, c(k.role)};
    }
    // Reached when no entry matches; the label still comes from the lookup above.
    return {label, c(ColorRole::Gray)};
}

StatusBadge::StatusBadge(const QString &status, QWidget *parent)
    : QWidget(parent)
    , m_presentation(presentation(status))
{
    setObjectName(QStringLiteral("statusBadge"));
    // sizeHint() measures the label with this font and the painter draws with it.
    setFont(kit::font(TextStyle::Caption, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StatusBadge::sizeHint() const
{
    const QFontMetrics fm(font());
    // Padding 10, dot 6, gap 6, text, padding 10: a label 50 wide makes a badge 82 wide.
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
    // Centre 13 and radius 3 put the dot from 10 to 16, and the text starts at 22, after the gap.
    p.drawEllipse(QPointF(10 + 3, r.center().y()), 3, 3);
    p.setPen(m_presentation.color);
    p.drawText(r.adjusted(10 + 6 + 6, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, m_presentation.label);
}

} // namespace tessaro::kit
