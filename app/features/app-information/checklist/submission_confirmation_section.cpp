/*
 * Builds the checklist section: a card with an information panel, a clickable row per requirement
 * and a "Ready" badge. A click on a row writes to the entity's tracked field and nothing else; the
 * field's stateChanged signal then brings the row up to date, so a change made elsewhere shows in
 * the same way. The badge follows the entity's changed signal instead. Within a row, the value of
 * m_tick drives both the status symbol and the panel colours, which keeps the two in step. The
 * widgets borrow the entity and its fields, so they hold QPointers and check them before use.
 */
#include "submission_confirmation_section.h"

#include "app_store_content_section.h"
#include "field_place.h"
#include "kit_style.h"
#include "motion.h"
#include "panel_widget.h"
#include "pending_changes_indicator.h"
#include "section_header.h"
#include "stacking_row_layout.h"
#include "symbol_view.h"
#include "theme.h"
#include "tracked_form_container.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessaro {

QWidget *SubmissionConfirmationSection::makeView(bool canEdit) const
{
    // The section keeps its hold on the entity and passes on a bare pointer. The view wraps that
    // in a QPointer, so a refresh() that comes after the entity is gone does nothing.
    return new kit::AppStoreContentSection(QObject::tr("Submission Confirmation ✅"),
                                           QObject::tr("Final checklist before submitting your app"),
                                           QStringLiteral("checkmark.seal.fill"), theme::color(ColorRole::Green),
                                           new SubmissionConfirmationView(m_entity.get(), canEdit));
}

// Keeps the field twice: m_field to read and write the value, and m_guard, which turns null when
// the field is destroyed. Uses of m_field after construction must test m_guard first. The status
// symbol and the tween must exist before the closing refresh(), which uses both.
TrackedRequirementRow::TrackedRequirementRow(SubmissionRequirementType requirementType,
                                             vantro::Tracked<bool> &isConfirmed, bool isEnabled, QWidget *parent)
    : QAbstractButton(parent)
    , m_type(requirementType)
    , m_field(&isConfirmed)
    , m_guard(&isConfirmed)
{
    setObjectName(QStringLiteral("requirement-") + SubmissionRequirement::rawValue(requirementType));
    // The row narrows with the page; its texts wrap or stack.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Goes with the hasHeightForWidth() override: the narrower the row, the more lines its texts
    // take and the taller it must be.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setEnabled(isEnabled);
    setCursor(isEnabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // paintEvent() does not draw this text, as a label shows the title. It gives the button a name
    // for accessibility tools.
    setText(SubmissionRequirement::title(requirementType));
    // Under the pointer the row grows a touch about its centre.
    m_hover = motion::hoverScale(this, 1.006, std::chrono::milliseconds(200));
    m_hover->setEnabled(isEnabled);
    auto *row = new kit::StackingRowLayout(this);
    // The painted shape is inset by kGrowMargin, so adding it here leaves 12 pixels between
    // outline and content (12 + 3 = 15 from the widget's edge). At a scale of 1.006 a shape 1000
    // pixels wide grows by 3 pixels on either side, which just fills that margin.
    row->setContentsMargins(12 + kGrowMargin, 10, 12 + kGrowMargin, 10);
    row->setSpacing(12);
    // The symbol and colour are a starting point; the refresh() at the end of the constructor sets
    // them from the field.
    m_status = new kit::SymbolView(QStringLiteral("circle"), theme::color(ColorRole::SecondaryText), 20, 24);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    auto *icon = new kit::SymbolView(SubmissionRequirement::icon(requirementType),
                                     SubmissionRequirement::color(requirementType), 17, 24);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(kit::makeLabel(SubmissionRequirement::title(requirementType), TextStyle::Subheadline,
                                    theme::color(ColorRole::PrimaryText), nullptr, QFont::Medium));
    texts->addWidget(kit::makeLabel(SubmissionRequirement::instructions(requirementType), TextStyle::Caption,
                                    theme::color(ColorRole::SecondaryText)));
    row->addLayout(texts, 1);
    // The symbols and labels cover most of the button and would otherwise take the pointer's
    // events from it. This has to follow addLayout(): until then the labels in texts have no
    // parent and findChildren() would miss them.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button is not checkable, so the field is the one place that holds the state. Flipping it
    // is enough, as stateChanged leads to refresh().
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (this->isEnabled() && m_guard)
            m_field->setWrappedValue(!m_field->wrappedValue());
    });
    kit::markFieldPlace(this, isConfirmed, SubmissionRequirement::title(requirementType));
    // Starts at the field's present value, so a row that is already confirmed does not open by
    // easing from unticked.
    m_tick = new motion::Tween(this, isConfirmed.wrappedValue() ? 1 : 0, std::chrono::milliseconds(200));
    connect(m_tick, &motion::Tween::valueChanged, this, &TrackedRequirementRow::showTick);
    connect(&isConfirmed, &vantro::TrackedBase::stateChanged, this, &TrackedRequirementRow::refresh);
    refresh();
}

// Gives false once the field is destroyed. m_guard is tested first because m_field does not turn
// null by itself.
bool TrackedRequirementRow::isConfirmed() const
{
    return m_guard && m_field->wrappedValue();
}

// Tells what is drawn, not what is stored: after a click the name changes when m_tick reaches 0.5,
// so for a moment it can differ from isConfirmed().
QString TrackedRequirementRow::statusSymbol() const
{
    return m_status->symbolName();
}

QSize TrackedRequirementRow::sizeHint() const
{
    return layout()->sizeHint();
}

int TrackedRequirementRow::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

// A visible row eases to the new state; a hidden one jumps there, so opening the page later does
// not replay old changes. showTick() is called directly as well, because in the constructor the
// tween already stands at its target and the symbol must still be set.
void TrackedRequirementRow::refresh()
{
    const qreal target = isConfirmed() ? 1 : 0;
    if (isVisible())
        m_tick->setTarget(target);
    else
        m_tick->setValue(target);
    showTick();
    update();
}

void TrackedRequirementRow::showTick()
{
    // The symbol is replaced halfway: the old one shrinks and fades out,
    // the new one grows and fades in, while the colour eases across.
    const qreal t = m_tick->value();
    // Distance from the halfway point, from 0 to 1. At t = 0.25 it is 0.5, so the old symbol is
    // half faded; at t = 0.5 it is 0, so the swap happens while nothing can be seen. The minimum
    // caps it should t leave the range 0 to 1.
    const qreal settled = std::min<qreal>(1, std::abs(t - 0.5) * 2);
    const QColor color =
        motion::mix(theme::color(ColorRole::SecondaryText), theme::color(ColorRole::Green), std::clamp<qreal>(t, 0, 1));
    m_status->setSymbol(t >= 0.5 ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), color);
    m_status->setScale(motion::mix(0.6, 1.0, settled));
    m_status->setOpacity(settled);
}

bool TrackedRequirementRow::isHovered() const
{
    return m_hover->isHovered();
}

void TrackedRequirementRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = std::clamp<qreal>(m_tick->value(), 0, 1);
    const QColor base = motion::mix(theme::color(ColorRole::SecondaryText), theme::color(ColorRole::Green), t);
    const QColor fill =
        motion::mix(kit::quaternaryFill(0.5), theme::withOpacity(theme::color(ColorRole::Green), 0.05), t);
    const QRectF shape = QRectF(rect()).adjusted(kGrowMargin, 1, -kGrowMargin, -1);
    // The scale applies to this painter alone; the child symbols and labels paint themselves with
    // painters of their own.
    motion::scaleAbout(painter, shape.center(), m_hover->scale());
    // Hovering an enabled row deepens its outline a little.
    kit::paintPanel(painter, shape, 8, fill, theme::withOpacity(base, motion::mix(0.2, 0.4, m_hover->progress())));
}

// Needs a live entity, since the rows are bound to its fields by reference here; only later calls
// allow for its loss. m_ready must be built before the closing refresh().
SubmissionConfirmationView::SubmissionConfirmationView(SubmissionConfirmation *entity, bool isEditMode, QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(new kit::SectionHeader(tr("App Store Connect Checklist"), QStringLiteral("checklist"),
                                             theme::color(ColorRole::Green)));

    auto *info = new kit::PanelWidget;
    info->setPanel(8, theme::withOpacity(theme::color(ColorRole::Blue), 0.05),
                   theme::withOpacity(theme::color(ColorRole::Blue), 0.2));
    auto *infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(12, 12, 12, 12);
    infoColumn->setSpacing(8);
    auto *infoTitle = new QHBoxLayout;
    infoTitle->setSpacing(6);
    infoTitle->addWidget(
        new kit::SymbolView(QStringLiteral("info.circle.fill"), theme::color(ColorRole::Blue), 13, 16));
    infoTitle->addWidget(kit::makeLabel(tr("Complete these tasks in App Store Connect first"), TextStyle::Subheadline,
                                        theme::color(ColorRole::Blue), nullptr, QFont::Medium),
                         1);
    infoColumn->addLayout(infoTitle);
    infoColumn->addWidget(kit::makeLabel(tr("These requirements must be configured in App Store Connect before "
                                            "submission. Check each item below after completing it."),
                                         TextStyle::Caption, theme::color(ColorRole::SecondaryText)));
    column->addWidget(info);

    auto *checklist = new QVBoxLayout;
    checklist->setSpacing(12);
    auto *header = new kit::StackingRowLayout;
    QLabel *heading = kit::makeLabel(tr("Requirements Checklist"), TextStyle::Headline,
                                     theme::color(ColorRole::PrimaryText), nullptr, QFont::DemiBold);
    // One line where the card has room; on a narrow page it wraps.
    header->addWidget(heading, 1);
    header->addStretch(1);
    m_ready = new QWidget;
    m_ready->setObjectName(QStringLiteral("checklistReady"));
    auto *ready = new QHBoxLayout(m_ready);
    ready->setContentsMargins(0, 0, 0, 0);
    ready->setSpacing(4);
    ready->addWidget(
        new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), theme::color(ColorRole::Green), 11, 13));
    ready->addWidget(
        kit::makeLabel(tr("Ready"), TextStyle::Caption, theme::color(ColorRole::Green), nullptr, QFont::Medium));
    header->addWidget(m_ready);
    checklist->addLayout(header);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(8);
    // The rows stand in the order of allCases(). m_rows merely lists them for rows(); their Qt
    // parent owns them.
    for (SubmissionRequirementType type : SubmissionRequirement::allCases()) {
        auto *row = new TrackedRequirementRow(type, entity->field(type), isEditMode);
        m_rows.append(row);
        rows->addWidget(row);
    }
    checklist->addLayout(rows);
    column->addLayout(checklist);

    // The mode comes from the same flag that enables the rows, so a read-only form has rows that
    // cannot be clicked.
    m_form = new kit::TrackedFormContainer(
        entity, isEditMode ? kit::TrackedFormContainer::Mode::edit : kit::TrackedFormContainer::Mode::readonly,
        content);
    // The checklist is kept on this computer, not sent.
    if (kit::PendingChangesIndicator *bar = m_form->pendingChanges())
        bar->setSavingDetail(tr("Saving to the settings file..."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    connect(entity, &vantro::TrackableEntity::changed, this, &SubmissionConfirmationView::refresh);
    // The changed signal reports later changes, so the badge needs this call for the state the
    // entity already has.
    refresh();
}

// Asks isHidden() rather than isVisible(), which would be false as long as the surrounding window
// is not shown, even with everything confirmed.
bool SubmissionConfirmationView::showsReady() const
{
    return !m_ready->isHidden();
}

void SubmissionConfirmationView::refresh()
{
    if (m_entity)
        m_ready->setVisible(m_entity->allConfirmed());
}

} // namespace tessaro
