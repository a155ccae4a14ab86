/*
 * Builds a scrolling form over one sample entity and repaints it from that entity. A row writes
 * the user's typing straight to the tracked field behind it and never updates its own status; the
 * status labels are filled only by refresh(), which the view runs once at the end of construction
 * and again at each changed signal of the entity. Every refresh visits all rows and then the
 * combined status, so the screen holds no validation state of its own. The rows keep plain
 * references into the entity, which the view holds through a shared pointer.
 */
#include "tracked_validation_dsl_demo_view.h"

#include "app_essentials_with_dsl.h"
#include "demo_widgets.h"
#include "theme.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantro {

using tessaro::ColorRole;
using tessaro::TextStyle;
using namespace vantro::demo;
namespace theme = tessaro::theme;

namespace {

// Looks only at pass or fail, not at severity: a passing result that still carries a message is
// shown in green.
QColor validityColor(bool valid)
{
    return theme::color(valid ? ColorRole::Green : ColorRole::Red);
}

} // namespace

// One field of the demonstration: title and validity dot, the text box, the
// declaration that produced its rules, and its message and business impact.
class ValidationDemoField : public QWidget {
public:
    // Leaves the input, message and impact empty. The row shows nothing of its field until
    // refresh() is called, which the view does once all rows exist.
    ValidationDemoField(const QString &title, Tracked<QString> &field, const QString &syntax, QWidget *parent)
        : QWidget(parent)
        , m_field(field)
    {
        // The title names the row itself, while its inner widgets use the same names in each row.
        // To find one widget by name, look up the row first and search inside it.
        setObjectName(title);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(8);

        auto *header = new QWidget(this);
        auto *headerLayout = new QHBoxLayout(header);
        headerLayout->setContentsMargins(0, 0, 0, 0);
        auto *titleLabel = new QLabel(title, header);
        titleLabel->setFont(styledFont(TextStyle::Subheadline, QFont::Medium));
        m_dot = dot(8, header);
        m_dot->setObjectName(QStringLiteral("validityDot"));
        headerLayout->addWidget(titleLabel);
        headerLayout->addStretch(1);
        headerLayout->addWidget(m_dot);
        layout->addWidget(header);

        m_input = new QLineEdit(this);
        m_input->setObjectName(QStringLiteral("input"));
        m_input->setPlaceholderText(title);
        // textEdited fires for the user's typing but not for setText(), so the text that refresh()
        // puts into the box is not written back to the field.
        connect(m_input, &QLineEdit::textEdited, this, [this](const QString &text) { m_field.setWrappedValue(text); });
        layout->addWidget(m_input);

        // This text is for display only and is not parsed. The rules that really run are set in
        // the entity's constructor, so a change to a limit there needs the same change in the
        // string passed in here.
        auto *declaration = new QLabel(syntax, this);
        declaration->setObjectName(QStringLiteral("declaration"));
        declaration->setFont(theme::font(TextStyle::Caption));
        declaration->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The background needs the #AARRGGBB form, because the plain name() drops the alpha value
        // and the tint would become solid. Both colours are read once, when the row is built.
        declaration->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px;"
                           " padding: 4px 8px; }")
                .arg(theme::withOpacity(theme::color(ColorRole::Gray), 0.1).name(QColor::HexArgb),
                     theme::color(ColorRole::SecondaryText).name()));
        // Maximum makes the size hint the upper bound for the width, so the tinted box hugs its
        // text instead of filling the row.
        declaration->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        layout->addWidget(declaration);

        m_message = textLabel(QString(), TextStyle::Caption, this);
        m_message->setObjectName(QStringLiteral("message"));
        m_message->setContentsMargins(8, 0, 8, 0);
        layout->addWidget(m_message);
        m_impact = textLabel(QString(), TextStyle::Caption, this);
        m_impact->setObjectName(QStringLiteral("impact"));
        m_impact->setContentsMargins(8, 0, 8, 0);
        setTextColor(m_impact, ColorRole::SecondaryText);
        layout->addWidget(m_impact);
    }

    // Pulls everything from the field. It also runs for the row being typed in, so it must not
    // disturb the cursor there.
    void refresh()
    {
        // setText() moves the cursor to the end, so the box is left alone when it already matches,
        // as it does after the user's own typing. The texts differ when the field was changed from
        // elsewhere, for instance by an auto-trim action.
        if (m_input->text() != m_field.wrappedValue()) {
            const QSignalBlocker blocker(m_input);
            m_input->setText(m_field.wrappedValue());
        }
        const ValidationResult result = m_field.validationResult();
        setDotColor(m_dot, validityColor(result.isValid()));
        // A hidden label takes no room in the layout, so a field without a message leaves no gap.
        m_message->setVisible(!result.message().isEmpty());
        m_message->setText(result.message());
        setTextColor(m_message, validityColor(result.isValid()));
        m_impact->setVisible(result.businessImpact().has_value());
        if (result.businessImpact())
            m_impact->setText(tr("Business Impact: ") + businessImpactText(*result.businessImpact()));
    }

private:
    // Not owned. The view's members are destroyed before its child widgets, so the field may
    // already be gone when a row is destroyed; the row's destructor must not use it.
    Tracked<QString> &m_field;
    QLabel *m_dot = nullptr;
    QLineEdit *m_input = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_impact = nullptr;
};

TrackedValidationDSLDemoView::TrackedValidationDSLDemoView(QWidget *parent)
    : QWidget(parent)
    , m_entity(std::make_shared<AppEssentialsWithDSL>())
{
    setWindowTitle(tr("Ultra-Clean @Tracked DSL"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The content follows the width of the viewport, which is why the horizontal scroll bar can be
    // off; only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(20);
    auto *heading = textLabel(tr("🎉 Ultra-Clean @Tracked DSL Demo"), TextStyle::Title, content);
    heading->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(heading);

    // Adds one titled block and records its rows in m_rows, which is the list refresh() walks. A
    // row built without being appended there would stay blank. The lambda captures local variables
    // by reference and must not outlive the constructor.
    const auto section = [&](const QString &title, ColorRole titleColor,
                             const QList<std::tuple<QString, Tracked<QString> *, QString>> &rows) {
        auto *widget = new QWidget(content);
        auto *column = new QVBoxLayout(widget);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto *sectionTitle = textLabel(title, TextStyle::Headline, widget);
        setTextColor(sectionTitle, titleColor);
        column->addWidget(sectionTitle);
        for (const auto &[rowTitle, field, syntax] : rows) {
            auto *row = new ValidationDemoField(rowTitle, *field, syntax, widget);
            m_rows.append(row);
            column->addWidget(row);
        }
        layout->addWidget(widget);
    };
    AppEssentialsWithDSL &entity = *m_entity;
    section(tr("Required Fields (businessImpact: .blocker)"), ColorRole::PrimaryText,
            {{QStringLiteral("App Name"), &entity.appName(),
              QStringLiteral("@Tracked(.required, [.tooLong(30)], .missingOptional(...))")},
             {QStringLiteral("Subtitle"), &entity.subtitle(), QStringLiteral("@Tracked(.required, [.tooLong(30)])")},
             {QStringLiteral("Keywords"), &entity.keywords(),
              QStringLiteral("@Tracked(.required, [.tooLong(100), .tooShort(10)])")}});
    section(tr("Optional Fields (businessImpact: .opportunity)"), ColorRole::SecondaryText,
            {{QStringLiteral("Description"), &entity.description(),
              QStringLiteral("@Tracked(.optional, [.tooLong(4000)], .missingOptional(...))")},
             {QStringLiteral("Support Email"), &entity.supportEmail(),
              QStringLiteral("@Tracked(.optional, [.custom(...)], .missingOptional(...))")}});

    auto *overall = new QWidget(content);
    auto *overallLayout = new QVBoxLayout(overall);
    overallLayout->setContentsMargins(0, 0, 0, 0);
    overallLayout->addWidget(textLabel(tr("Overall Validation Status"), TextStyle::Headline, overall));
    auto *statusRow = new QWidget(overall);
    auto *statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    m_overallDot = dot(12, statusRow);
    m_overallDot->setObjectName(QStringLiteral("overallDot"));
    m_overallMessage = new QLabel(statusRow);
    m_overallMessage->setObjectName(QStringLiteral("overallMessage"));
    m_overallImpact = new QLabel(statusRow);
    m_overallImpact->setObjectName(QStringLiteral("overallImpact"));
    m_overallImpact->setFont(theme::font(TextStyle::Caption));
    setTextColor(m_overallImpact, ColorRole::SecondaryText);
    statusLayout->addWidget(m_overallDot, 0, Qt::AlignVCenter);
    statusLayout->addWidget(m_overallMessage, 0, Qt::AlignVCenter);
    statusLayout->addWidget(m_overallImpact, 0, Qt::AlignVCenter);
    statusLayout->addStretch(1);
    overallLayout->addWidget(statusRow);
    layout->addWidget(overall);
    layout->addStretch(1);

    // Connected only after the status labels exist, because refresh() uses them without a null
    // check.
    connect(m_entity.get(), &TrackableEntity::changed, this, &TrackedValidationDSLDemoView::refresh);
    // The signal reports changes only, so the starting state has to be fetched once by hand.
    refresh();
}

TrackedValidationDSLDemoView::~TrackedValidationDSLDemoView() = default;

// Redraws everything whichever field changed, since one edit can alter the combined result as well
// as its own row.
void TrackedValidationDSLDemoView::refresh()
{
    for (ValidationDemoField *row : m_rows)
        row->refresh();
    const ValidationResult result = m_entity->validationResult();
    setDotColor(m_overallDot, validityColor(result.isValid()));
    m_overallMessage->setText(result.message());
    demo::setTextColor(m_overallMessage, validityColor(result.isValid()));
    // The text is rewritten only when there is an impact; an older one may remain in the label
    // while it is hidden.
    m_overallImpact->setVisible(result.businessImpact().has_value());
    if (result.businessImpact())
        m_overallImpact->setText(tr("(%1)").arg(businessImpactText(*result.businessImpact())));
}

} // namespace vantro
