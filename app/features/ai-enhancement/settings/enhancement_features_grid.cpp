/*
 * Lists features with a badge that says whether each can be used. One status word is worked out
 * from the feature's own availability, the presence of an API key and the outcome of the last
 * test, and the badge turns that word into text and colour. The grid holds the failed-test flag
 * and hands it to its rows together with the key state, at construction and after each change of
 * the key, the base URL or the flag. The entity is held as a plain pointer and read at each
 * refresh, so it has to be alive whenever one can run.
 */
#include "enhancement_features_grid.h"

#include "ai_enhancement_entity.h"
#include "kit_style.h"
#include "panel_widget.h"
#include "stacking_row_layout.h"
#include "symbol_view.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessaro {

// The order of the checks decides which obstacle is named when several apply. An available feature
// with no key and a failed test gives "requires_config", since the key has to come first; an
// unavailable one gives "coming_soon" whatever the other two say.
QString featureStatus(const FeatureInfo &feature, bool isConfigured, bool lastTestFailed)
{
    if (!feature.isAvailable)
        return QStringLiteral("coming_soon");
    if (!isConfigured)
        return QStringLiteral("requires_config");
    return lastTestFailed ? QStringLiteral("unavailable") : QStringLiteral("available");
}

FeatureStatusBadge::FeatureStatusBadge(QWidget *parent)
    : QWidget(parent)
{
    setFont(kit::font(TextStyle::Caption2, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FeatureStatusBadge::setStatus(const QString &status)
{
    m_status = status;
    setAccessibleName(label());
    // The size hint is measured from the label, so a new word can need another width and the
    // layout has to ask again.
    updateGeometry();
    update();
}

// Matching ignores case. A word outside the four is shown just as it was set, and an empty status
// gives an empty label.
QString FeatureStatusBadge::label() const
{
    const QString status = m_status.toLower();
    if (status == u"available")
        return tr("Available");
    if (status == u"requires_config")
        return tr("Setup Required");
    if (status == u"coming_soon")
        return tr("Coming Soon");
    if (status == u"unavailable")
        return tr("Unavailable");
    return m_status;
}

QColor FeatureStatusBadge::color() const
{
    const QString status = m_status.toLower();
    // Gray serves both "coming_soon" and words that are not known here.
    const ColorRole role = status == u"available"         ? ColorRole::Green
                           : status == u"requires_config" ? ColorRole::Orange
                           : status == u"unavailable"     ? ColorRole::Red
                                                          : ColorRole::Gray;
    return theme::withOpacity(theme::color(role), 0.9);
}

QSize FeatureStatusBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The extra 20 and 12 leave 10 pixels at each side and 6 above and below the centred text: a
    // label 60 wide and 14 high asks for 80 by 26.
    return {metrics.horizontalAdvance(label()) + 20, metrics.height() + 12};
}

void FeatureStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = color();
    QPainterPath path;
    // The outline is centred on the path, so the half-pixel inset keeps its full width inside the
    // widget: at a width of 80 the path runs from 0.5 to 79.5 and the line covers 0 to 80.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, theme::withOpacity(tint, 0.1));
    painter.setPen(QPen(theme::withOpacity(tint, 0.2), 1));
    painter.drawPath(path);
    painter.setPen(tint);
    painter.drawText(rect(), Qt::AlignCenter, label());
}

// The badge is made without a parent because the panel it belongs to does not exist yet; it is
// handed over once the panel is laid out. The argument is moved into m_feature, so the body must
// read the member and not the parameter.
EnhancementFeatureRow::EnhancementFeatureRow(FeatureInfo feature, bool isConfigured, QWidget *parent)
    : QWidget(parent)
    , m_feature(std::move(feature))
    , m_badge(new FeatureStatusBadge)
{
    auto *panel = new kit::PanelWidget(this);
    panel->setPanel(12, kit::quaternaryFill(0.3));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto *layout = new kit::StackingRowLayout(panel);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(new kit::SymbolView(m_feature.icon, m_feature.iconColor, 16, 24, true, panel));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(kit::makeLabel(m_feature.title, TextStyle::Callout, theme::color(ColorRole::PrimaryText), panel,
                                    QFont::DemiBold));
    texts->addWidget(
        kit::makeLabel(m_feature.description, TextStyle::Caption, theme::color(ColorRole::SecondaryText), panel));
    layout->addLayout(texts, 1);
    m_badge->setParent(panel);
    layout->addWidget(m_badge);
    setConfigured(isConfigured);
}

// Leaving out the second argument counts as no failed test, which is what the row's constructor
// relies on.
void EnhancementFeatureRow::setConfigured(bool isConfigured, bool lastTestFailed)
{
    m_badge->setStatus(featureStatus(m_feature, isConfigured, lastTestFailed));
}

EnhancementFeaturesGrid::EnhancementFeaturesGrid(AIEnhancementEntity *entity, QList<FeatureInfo> availableFeatures,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Rows start as not configured; the refresh at the end of the constructor gives them their
    // real status.
    for (const FeatureInfo &feature : availableFeatures) {
        auto *row = new EnhancementFeatureRow(feature, false, this);
        m_rows.append(row);
        layout->addWidget(row);
    }
    // The statuses follow the key as typed; a failed test speaks only for
    // the values it tested, so any edit (or a save) ends it.
    for (vantro::TrackedBase *field : {static_cast<vantro::TrackedBase *>(&entity->_openaiAPIKey),
                                       static_cast<vantro::TrackedBase *>(&entity->_openaiBaseURL)}) {
        // Two fields with two signals each make four connections. A failure reported before the
        // tested values are saved would be wiped by the save's own change, so it has to be
        // reported afterwards.
        for (auto change : {&vantro::TrackedBase::valueChanged, &vantro::TrackedBase::originalValueChanged})
            connect(field, change, this, [this] {
                m_lastTestFailed = false;
                refresh();
            });
    }
    refresh();
}

void EnhancementFeaturesGrid::setLastTestFailed(bool failed)
{
    // The flag has to be set before the refresh, which reads it. It shows only on rows that are
    // available and have a key.
    m_lastTestFailed = failed;
    refresh();
}

QList<FeatureInfo> EnhancementFeaturesGrid::defaultFeatures()
{
    // Texts and colours are fixed when the list is built, so a later change of language or theme
    // does not reach it.
    return {{tr("Improve Writing"), tr("Enhance clarity, readability, and overall quality"),
             QStringLiteral("pencil.and.outline"), theme::color(ColorRole::Blue), true},
            {tr("Make Concise"), tr("Remove redundancy while preserving meaning"), QStringLiteral("text.viewfinder"),
             theme::color(ColorRole::Orange), true},
            {tr("Translation"), tr("Translate content between languages"), QStringLiteral("globe"),
             theme::color(ColorRole::Green), true},
            {tr("Grammar Check"), tr("Advanced grammar and style checking"), QStringLiteral("checkmark.seal"),
             theme::color(ColorRole::Purple), false}};
}

void EnhancementFeaturesGrid::refresh()
{
    const bool configured = m_entity->hasAPIKey();
    for (EnhancementFeatureRow *row : m_rows)
        row->setConfigured(configured, m_lastTestFailed);
}

} // namespace tessaro
