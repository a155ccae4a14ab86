/*
 * Builds and paints the card for one ValidationResult: a symbol, the message, an optional reason
 * and fix, an urgency badge and an action button. The constructor reads the result once and fixes
 * the child widgets and colours from it, so a different result needs a new card. Two kinds of
 * click stay apart: the button runs performAction() on the result's own guidance, while a click or
 * key on the card itself runs the callback given to setOnActivate(). Without that callback the
 * card is passive, and hover and focus leave its look as it is. Opening web pages goes through one
 * function shared by all cards in the process.
 */
#include "business_validation_issue_card.h"

#include "kit_style.h"
#include "readiness_style.h"
#include "submission_readiness_report.h"
#include "symbol_view.h"
#include "symbols.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

using vantro::ActionGuidance;
using vantro::DisplayBehavior;
using vantro::ValidationResult;

namespace {

// Returned by reference, so setUrlOpener() can replace the stored function itself. Being a
// function-local static, it is created on first use, with the desktop's own opener as the default.
std::function<bool(const QUrl &)> &urlOpener()
{
    static std::function<bool(const QUrl &)> opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// The rule's own display behaviour wins over the severity, and the two do not agree on colours:
// info is a green bulb as a style but a blue one as a severity. A display behaviour with no style
// gives the blue info circle, whatever the severity.
QPair<QString, ColorRole> symbolOf(const ValidationResult &r)
{
    if (const auto &display = r.displayBehavior()) {
        if (!display->style)
            return {QStringLiteral("info.circle"), ColorRole::Blue};
        switch (*display->style) {
        case DisplayBehavior::DisplayStyle::critical:
            return {QStringLiteral("exclamationmark.octagon.fill"), ColorRole::Red};
        case DisplayBehavior::DisplayStyle::error: return {QStringLiteral("xmark.circle.fill"), ColorRole::Red};
        case DisplayBehavior::DisplayStyle::warning:
            return {QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Orange};
        case DisplayBehavior::DisplayStyle::suggestion: return {QStringLiteral("wand.and.stars"), ColorRole::Blue};
        case DisplayBehavior::DisplayStyle::info: return {QStringLiteral("lightbulb.fill"), ColorRole::Green};
        }
    }
    switch (r.severity()) {
    case vantro::ValidationSeverity::none: return {QStringLiteral("checkmark.circle.fill"), ColorRole::Green};
    case vantro::ValidationSeverity::info: return {QStringLiteral("lightbulb.fill"), ColorRole::Blue};
    case vantro::ValidationSeverity::warning:
        return {QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Orange};
    case vantro::ValidationSeverity::error: return {QStringLiteral("xmark.circle.fill"), ColorRole::Red};
    case vantro::ValidationSeverity::critical: return {QStringLiteral("exclamationmark.octagon.fill"), ColorRole::Red};
    }
    // Reached only by a severity value outside the enumerators above.
    return {QStringLiteral("info.circle"), ColorRole::Blue};
}

QString actionSymbol(ActionGuidance::Action::ActionType::Kind kind)
{
    switch (kind) {
    case ActionGuidance::Action::ActionType::Kind::autoFix: return QStringLiteral("wand.and.stars");
    case ActionGuidance::Action::ActionType::Kind::quickFix: return QStringLiteral("bolt.fill");
    case ActionGuidance::Action::ActionType::Kind::manual: return QStringLiteral("arrow.right");
    case ActionGuidance::Action::ActionType::Kind::external: return QStringLiteral("arrow.up.right");
    }
    return QStringLiteral("arrow.right");
}

} // namespace

// Applies to every card, those already built included, since the opener is looked up at the time
// of the click. It must hold a callable: calling an empty std::function throws.
void BusinessValidationIssueCard::setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    urlOpener() = std::move(opener);
}

BusinessValidationIssueCard::BusinessValidationIssueCard(ValidationResult validation, bool showBusinessReason,
                                                         bool showFixActions, QWidget *parent)
    : QWidget(parent)
    , m_validation(std::move(validation))
{
    setObjectName(QStringLiteral("businessValidationIssueCard"));
    // Read from the member, not the parameter: `validation` has already been moved from.
    const ValidationResult &r = m_validation;
    const auto [symbol, symbolRole] = symbolOf(r);
    m_symbol = symbol;
    // Kept beyond the symbol itself, as paintEvent() lights the border and background in this same
    // colour.
    m_symbolColor = theme::color(symbolRole);
    // A business impact, where there is one, decides alone. Only without one does a valid result
    // of info severity count as an opportunity, so a valid info result whose impact is not an
    // opportunity gets the gray border.
    const bool opportunity = (r.businessImpact() && r.businessImpact()->isOpportunity()) ||
                             (!r.businessImpact() && r.isValid() && r.severity() == vantro::ValidationSeverity::info);
    // Urgency is asked first, so a result that is both urgent and an opportunity turns red, not
    // green.
    if (isUrgent()) {
        m_tint = theme::withOpacity(theme::color(ColorRole::Red), 0.02);
        m_border = theme::withOpacity(theme::color(ColorRole::Red), 0.2);
    } else if (opportunity) {
        m_tint = theme::withOpacity(theme::color(ColorRole::Green), 0.02);
        m_border = theme::withOpacity(theme::color(ColorRole::Green), 0.2);
    } else {
        m_tint = Qt::transparent;
        m_border = theme::withOpacity(theme::color(ColorRole::Gray), 0.2);
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new kit::SymbolView(m_symbol, m_symbolColor, 16, 20), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *message = kit::makeLabel(r.message(), TextStyle::Subheadline, theme::color(ColorRole::PrimaryText), nullptr,
                                   QFont::DemiBold);
    message->setObjectName(QStringLiteral("cardMessage"));
    texts->addWidget(message);
    if (showBusinessReason && r.businessReason()) {
        auto *reason = kit::makeLabel(*r.businessReason(), TextStyle::Footnote, theme::color(ColorRole::SecondaryText));
        reason->setObjectName(QStringLiteral("cardReason"));
        texts->addWidget(reason);
    }
    // What to change is the most useful line of an issue; show it whenever
    // the result carries one.
    if (r.suggestedFix() && !r.suggestedFix()->isEmpty()) {
        auto *fix = new QHBoxLayout;
        fix->setSpacing(6);
        fix->addWidget(new kit::SymbolView(QStringLiteral("lightbulb.fill"), theme::color(ColorRole::Blue), 10, 12), 0,
                       Qt::AlignTop);
        auto *fixText = kit::makeLabel(*r.suggestedFix(), TextStyle::Footnote, theme::color(ColorRole::Blue));
        fixText->setObjectName(QStringLiteral("cardSuggestedFix"));
        fix->addWidget(fixText, 1);
        texts->addLayout(fix);
    }
    // The stretch gives the texts all the spare width, which keeps the badge at the trailing edge.
    header->addLayout(texts, 1);
    if (isUrgent()) {
        auto *badge =
            readiness::makeCapsule(tr("Urgent"), theme::color(ColorRole::Red),
                                   theme::withOpacity(theme::color(ColorRole::Red), 0.1), TextStyle::Caption2);
        badge->setObjectName(QStringLiteral("urgentBadge"));
        header->addWidget(badge, 0, Qt::AlignTop);
    }
    // The header's widgets were made without a parent; joining the card's layout here makes them
    // children of the card, which then deletes them.
    column->addLayout(header);

    if (showFixActions && r.actionGuidance()) {
        const ActionGuidance &guidance = *r.actionGuidance();
        auto *divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::color(ColorRole::Separator).name()));
        column->addWidget(divider);
        auto *row = new QHBoxLayout;
        auto *recommended =
            kit::makeLabel(tr("Recommended Action:"), TextStyle::Caption, theme::color(ColorRole::SecondaryText));
        recommended->setWordWrap(false);
        row->addWidget(recommended);
        row->addStretch(1);
        if (guidance.estimatedTime) {
            auto *time = readiness::makeCapsule(*guidance.estimatedTime, theme::color(ColorRole::SecondaryText),
                                                kit::quaternaryFill(1.0), TextStyle::Caption2);
            time->setObjectName(QStringLiteral("estimatedTime"));
            row->addWidget(time);
        }
        column->addLayout(row);
        const QColor actionColor = theme::color(isUrgent() ? ColorRole::Red : ColorRole::Blue);
        m_action = new QPushButton(guidance.primaryAction.title);
        m_action->setObjectName(QStringLiteral("primaryAction"));
        m_action->setCursor(Qt::PointingHandCursor);
        m_action->setIcon(Symbols::icon(actionSymbol(guidance.primaryAction.type.kind()), actionColor));
        // Turning the button's direction puts the icon after the title instead of before it.
        m_action->setLayoutDirection(Qt::RightToLeft);
        // The background needs the HexArgb form: plain name() drops the alpha, and the 10% fill
        // would come out solid, in the same colour as the text.
        m_action->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 4px;"
                           " padding: 6px 12px; text-align: left; font-weight: 500; }")
                .arg(actionColor.name(), theme::withOpacity(actionColor, 0.1).name(QColor::HexArgb)));
        column->addWidget(m_action);
        const QStringList items = guidance.primaryAction.type.items();
        // Without items no details label is made, which is why performAction() tests m_details
        // before toggling it. Items "A" and "B" become two bulleted lines in one label.
        if (!items.isEmpty()) {
            QStringList lines;
            for (const QString &item : items)
                lines.append(QStringLiteral("\u2022 ") + item);
            m_details = kit::makeLabel(lines.join(QLatin1Char('\n')), TextStyle::Caption,
                                       theme::color(ColorRole::SecondaryText));
            m_details->setObjectName(QStringLiteral("actionDetails"));
            // Starts folded; a click on a quickFix or manual action unfolds it.
            m_details->hide();
            column->addWidget(m_details);
        }
        connect(m_action, &QPushButton::clicked, this, &BusinessValidationIssueCard::performAction);
    }
}

// Worked out from m_validation on each call, so the tint, the badge and the button colour cannot
// disagree.
bool BusinessValidationIssueCard::isUrgent() const
{
    return readinessRequiresImmediateAttention(m_validation);
}

// What the button does depends on the kind of the primary action: run the fix, open a page, or
// fold and unfold the details.
void BusinessValidationIssueCard::performAction()
{
    const auto &guidance = m_validation.actionGuidance();
    if (!guidance)
        return;
    const auto &type = guidance->primaryAction.type;
    switch (type.kind()) {
    case ActionGuidance::Action::ActionType::Kind::autoFix: type.runAutoFix(); break;
    case ActionGuidance::Action::ActionType::Kind::external:
        // Only web pages: an address from a rule must not start a program.
        if (readiness::isWebAddress(type.url()))
            urlOpener()(type.url());
        break;
    // isVisible() is also false while a parent is hidden, so this toggle relies on the card being
    // on screen, as it is when its button is clicked.
    case ActionGuidance::Action::ActionType::Kind::quickFix:
    case ActionGuidance::Action::ActionType::Kind::manual:
        // The options or steps are the help: show or hide them.
        if (m_details)
            m_details->setVisible(!m_details->isVisible());
        break;
    }
}

// An empty function makes the card passive again: cursor, focus, hover and tooltip are all set
// back, so the call can be repeated either way.
void BusinessValidationIssueCard::setOnActivate(std::function<void()> onActivate)
{
    m_onActivate = std::move(onActivate);
    const bool active = bool(m_onActivate);
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // keyPressEvent() depends on this: without a focus policy the card could not be reached by Tab
    // or click, and would get no keys of its own.
    setFocusPolicy(active ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_Hover, active);
    setToolTip(active ? tr("Show this field") : QString());
    // paintEvent() reads m_onActivate, so a hovered or focused card may look different from now
    // on.
    update();
}

// Acts on release and only inside the card, so a user who pressed by mistake can drag off it to
// cancel. Other buttons, and cards without a callback, get the default handling.
void BusinessValidationIssueCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_onActivate && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // Copied: the action may close the sheet this card sits in.
        const std::function<void()> activate = m_onActivate;
        activate();
        // Leaves at once: after the callback the card may be on its way out, so no member is
        // touched.
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void BusinessValidationIssueCard::keyPressEvent(QKeyEvent *event)
{
    if (m_onActivate && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         event->key() == Qt::Key_Space)) {
        event->accept();
        // Copied for the same reason as in mouseReleaseEvent(): the callback may replace or
        // destroy m_onActivate while it runs.
        const std::function<void()> activate = m_onActivate;
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BusinessValidationIssueCard::enterEvent(QEnterEvent *event)
{
    if (m_onActivate && !m_hovered) {
        m_hovered = true;
        update();
    }
    QWidget::enterEvent(event);
}

void BusinessValidationIssueCard::leaveEvent(QEvent *event)
{
    // Does not ask for m_onActivate, unlike enterEvent(): if the callback is removed while the
    // pointer is inside, the flag must still be cleared.
    if (m_hovered) {
        m_hovered = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void BusinessValidationIssueCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only a card that leads somewhere answers the pointer and the focus.
    const bool lit = m_onActivate && (m_hovered || hasFocus());
    // Lit, the card takes its symbol's colour in place of the resting one: a warning with an
    // orange symbol and a gray border gets an orange border at 0.6 and an orange tint at 0.06.
    const QColor border = lit ? theme::withOpacity(m_symbolColor, 0.6) : m_border;
    const QColor tint = lit ? theme::withOpacity(m_symbolColor, 0.06) : m_tint;
    kit::paintPanel(p, QRectF(rect()), 8, tint, border, lit ? 1.5 : 1.0);
}

} // namespace tessaro
