/*
 * Builds two gallery pages. settingsFormPage() shows a sample form that can be narrowed or rebuilt
 * with other indentation, carrying the user's input from the old form to the new one by the
 * position of each control. lightModelPage() creates sample entities under the given owner and
 * shows them twice over: property editors in one column, entity editors in the other. Edits reach
 * the entities through signals, and an entity's changed signal brings the plain fields and the
 * required-field counter up to date again.
 */
#include "light_model_pages.h"

#include "base_change_tracking_entity.h"
#include "custom_form_style.h"
#include "demo_entity.h"
#include "entity_editor_view.h"
#include "example_app_store_info.h"
#include "interactive_form_data.h"
#include "kit_style.h"
#include "labeled_content_styles.h"
#include "numeric_property_editor_view.h"
#include "property_editor_view.h"
#include "string_property_editor_view.h"
#include "user_profile_entity.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>

using namespace tessaro;
using namespace tessaro::kit;
using namespace tessaro::kit::light;

namespace tessaro::gallery {

namespace {

// The label is stored as a property on the field, not as a widget of its own, so the row is added
// without a label argument. Moving the cursor to 0 makes a narrow field show the start of its
// text, as a new line edit puts it at the end.
QLineEdit *labeledField(const QString &label, const QString &text, const QString &placeholder = {})
{
    auto *field = new QLineEdit(text);
    field->setPlaceholderText(placeholder);
    field->setProperty(ExtractLabelTextFieldStyle::kLabelProperty, label);
    field->setCursorPosition(0);
    return field;
}

SwitchToggle *toggle(bool on)
{
    auto *s = new SwitchToggle;
    s->setChecked(on);
    return s;
}

// Makes the same controls in the same order for either value of `indentAll`. readValues() and
// writeValues() depend on that, because they match the controls of two forms by position alone.
CustomFormStyle *settingsForm(bool indentAll)
{
    auto *form = new CustomFormStyle(indentAll);
    form->setObjectName(QStringLiteral("settingsForm"));
    FormSection *account = form->addSection(QStringLiteral("Account"));
    account->addRow(labeledField(QStringLiteral("Display Name"), QStringLiteral("Ann Lee")));
    account->addRow(labeledField(QStringLiteral("Email"), QStringLiteral("ann.lee@example.org")));
    account->addRow(labeledField(QStringLiteral("Team"), QString(), QStringLiteral("Optional")));

    FormSection *prefs =
        form->addSection(QStringLiteral("Preferences"), QStringLiteral("Changes apply the next time a window opens."));
    prefs->addRow(QStringLiteral("Check for updates"), toggle(true));
    prefs->addRow(QStringLiteral("Show character counts while typing"), toggle(false));
    auto *appearance = new QComboBox;
    appearance->addItems({QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")});
    prefs->addRow(QStringLiteral("Appearance"), appearance);

    FormSection *other = form->addSection();
    auto *search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("A field without a label"));
    other->addRow(search);
    auto *reset = new QPushButton(QStringLiteral("Reset to Defaults"));
    reset->setObjectName(QStringLiteral("resetToDefaults"));
    other->addRow(reset);
    return form;
}

// What the user has set in a settings form, in the order of its controls.
struct FormValues {
    QStringList texts;
    QList<bool> toggles;
    QList<int> choices;
};

// Collects the controls by type from the whole tree under the form, however deeply the sections
// nest them. A new control of another type is not carried over until it gets a list of its own
// here and in writeValues().
FormValues readValues(const QWidget *form)
{
    FormValues values;
    for (const QLineEdit *field : form->findChildren<QLineEdit *>())
        values.texts.append(field->text());
    for (const SwitchToggle *toggle : form->findChildren<SwitchToggle *>())
        values.toggles.append(toggle->isChecked());
    for (const QComboBox *box : form->findChildren<QComboBox *>())
        values.choices.append(box->currentIndex());
    return values;
}

// Puts values back by position, the first text into the first line edit and so on. Each loop stops
// at the shorter of its two lists, so a form with a different number of controls is filled as far
// as the values reach.
void writeValues(QWidget *form, const FormValues &values)
{
    const QList<QLineEdit *> fields = form->findChildren<QLineEdit *>();
    for (qsizetype i = 0; i < fields.size() && i < values.texts.size(); ++i)
        fields.at(i)->setText(values.texts.at(i));
    const QList<SwitchToggle *> toggles = form->findChildren<SwitchToggle *>();
    for (qsizetype i = 0; i < toggles.size() && i < values.toggles.size(); ++i)
        toggles.at(i)->setChecked(values.toggles.at(i));
    const QList<QComboBox *> boxes = form->findChildren<QComboBox *>();
    for (qsizetype i = 0; i < boxes.size() && i < values.choices.size(); ++i)
        boxes.at(i)->setCurrentIndex(values.choices.at(i));
}

} // namespace

// Lays out a bar of controls above a holder whose first item is the form. The form is replaced
// whenever the indent switch changes, so handlers look it up in the holder instead of keeping a
// pointer to it.
QWidget *settingsFormPage(int formWidth)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 16, 24, 16);
    auto *bar = new QHBoxLayout;
    bar->addWidget(makeLabel(QStringLiteral("Form width"), TextStyle::Headline, theme::color(ColorRole::PrimaryText),
                             nullptr, QFont::DemiBold));
    auto *group = new QButtonGroup(page);
    const int widths[] = {300, 400, 1000};
    for (int w : widths) {
        auto *button = new QPushButton(QString::number(w));
        button->setCheckable(true);
        button->setChecked(w == formWidth);
        // The width doubles as the button's id, which lets applyWidth() use checkedId() directly
        // as a size in pixels. The group keeps at most one width checked.
        group->addButton(button, w);
        bar->addWidget(button);
    }
    auto *indent = new SwitchToggle;
    bar->addSpacing(24);
    bar->addWidget(makeLabel(QStringLiteral("Indent all rows"), TextStyle::Body, theme::color(ColorRole::PrimaryText)));
    bar->addWidget(indent);
    bar->addStretch(1);
    layout->addLayout(bar);

    auto *holder = new QHBoxLayout;
    layout->addLayout(holder, 1);
    // The width buttons set the widest the form grows: a window narrower than
    // that gets a narrower form rather than a page cut off at its edge.
    const auto applyWidth = [holder, group] {
        // The holder is empty before the first build, so the item is tested before use. With the
        // 400 button checked, the form may grow to 400 pixels and no further.
        if (QLayoutItem *item = holder->itemAt(0); item && item->widget())
            item->widget()->setMaximumWidth(group->checkedId());
    };
    // Indenting builds the form anew, with what was typed into it.
    auto rebuild = [holder, indent, applyWidth] {
        // Stays empty on the first run, when there is no earlier form, and the new form then keeps
        // its sample values.
        std::optional<FormValues> typed;
        // takeAt() hands over the layout item but does not delete the widget in it, so both are
        // deleted here, after the values have been read. The form can go at once because the
        // switch that starts the rebuild lies outside it.
        if (QLayoutItem *item = holder->takeAt(0)) {
            if (item->widget()) {
                typed = readValues(item->widget());
                delete item->widget();
            }
            delete item;
        }
        // With the form's item gone, the old stretch has moved to position 0. Without this the
        // holder would gain another stretch on each rebuild. On the first run takeAt() returns
        // null, and deleting null does nothing.
        delete holder->takeAt(0);
        auto *form = settingsForm(indent->isChecked());
        // Must be read before the typed values are written. Otherwise Reset to Defaults would
        // bring back whatever the user had typed before the last rebuild.
        const FormValues defaults = readValues(form);
        if (typed)
            writeValues(form, *typed);
        // The handler keeps its own copy of the defaults, and having the form as context it
        // disappears with that form. Each rebuild therefore connects the new form's button afresh.
        if (auto *reset = form->findChild<QPushButton *>(QStringLiteral("resetToDefaults")))
            QObject::connect(reset, &QPushButton::clicked, form, [form, defaults] { writeValues(form, defaults); });
        // The form takes the width first, up to its maximum; the stretch then takes what is left
        // and keeps the form at the left edge.
        holder->addWidget(form, 1);
        holder->addStretch(0);
        // A new form starts without a maximum width, so the checked one is applied again after
        // each rebuild.
        applyWidth();
    };
    // idClicked comes from user clicks and not from setChecked(), so the first width is applied by
    // the direct rebuild() call below.
    QObject::connect(group, &QButtonGroup::idClicked, page, applyWidth);
    QObject::connect(indent, &SwitchToggle::toggled, page, rebuild);
    rebuild();
    return page;
}

namespace {

// Stacks the widgets and takes them over as children. The stretch at the end keeps them together
// at the top when the column is taller than they need.
QWidget *editorColumn(std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget *child : widgets)
        layout->addWidget(child);
    layout->addStretch(1);
    return w;
}

// A plain field writing one text of a sample entity.
template<typename E>
QLineEdit *sampleField(E *entity, QString (E::*get)() const, void (E::*set)(const QString &),
                       const QString &placeholder)
{
    auto *field = new QLineEdit((entity->*get)());
    field->setPlaceholderText(placeholder);
    // textEdited reports typing only, so the setText() in the handler below does not come back
    // here and start a loop.
    QObject::connect(field, &QLineEdit::textEdited, entity, [entity, set](const QString &t) { (entity->*set)(t); });
    // Follows changes made elsewhere, such as when the entity's values are put back. The
    // comparison matters while typing: setText() moves the cursor to the end, so rewriting an
    // equal text would throw the user out of the middle of a word.
    QObject::connect(entity, &ChangeTrackingEntity::changed, field, [field, entity, get] {
        if (field->text() != (entity->*get)())
            field->setText((entity->*get)());
    });
    return field;
}

// The frame over a sample entity with the sample's fields as its form, the
// way a view made for one kind of entity fills it.
class SampleEntityEditor final : public EntityEditorView {
public:
    // The fields are created by the caller, already tied to the same entity, and become children
    // of the form through the layout. This class only arranges them and passes the form to the
    // base class.
    SampleEntityEditor(ChangeTrackingEntity *entity, std::initializer_list<QWidget *> fields)
        : EntityEditorView(entity)
    {
        auto *form = new QWidget;
        auto *column = new QVBoxLayout(form);
        column->setContentsMargins(0, 0, 0, 0);
        for (QWidget *field : fields)
            column->addWidget(field);
        setContent(form);
    }
};

QWidget *card(ChangeTrackingEntity *entity, std::initializer_list<QWidget *> fields)
{
    auto *w = new PanelWidget;
    w->setCardLook();
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(12, 8, 12, 16);
    layout->addWidget(new SampleEntityEditor(entity, fields));
    return w;
}

} // namespace

// The entities belong to `owner`, not to the returned page, so they can outlive it. The
// connections made here use a widget or an entity as context and end when that object or the
// sender is destroyed.
QWidget *lightModelPage(QObject *owner)
{
    using namespace std::chrono_literals;
    auto *profile = new UserProfileEntity(QStringLiteral("user-42"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                                          QStringLiteral("ann.lee@example.org"), 34, QString(), 1s, owner);
    // Changed after construction instead of being passed in, so both values differ from the ones
    // the entity was made with.
    profile->lastName->setValue(QStringLiteral("Lee-Ray"));
    profile->email->setValue(QStringLiteral("ann.lee@example"));
    // This property belongs to no entity. Two editors below are given the same one, a number
    // editor and the generic editor, so both work on a single value that starts at 4.5.
    auto rating = std::make_shared<DoubleProperty>(4.5, true, 0.0, 5.0);

    auto *properties = editorColumn({
        new StringPropertyEditorView(profile->firstName, QStringLiteral("First Name"), QStringLiteral("First name")),
        new StringPropertyEditorView(profile->lastName, QStringLiteral("Last Name"), QStringLiteral("Last name")),
        new EmailPropertyEditorView(profile->email, QStringLiteral("Email"), QStringLiteral("name@example.org")),
        new IntPropertyEditorView(profile->age, QStringLiteral("Age"), QStringLiteral("Age")),
        new URLPropertyEditorView(profile->website, QStringLiteral("Website"), QStringLiteral("https://")),
        new DoublePropertyEditorView(rating, QStringLiteral("Rating"), QStringLiteral("0 to 5")),
        new PropertyEditorView(rating, QStringLiteral("Rating (generic editor)"), QStringLiteral("0 to 5")),
    });

    auto *demo = new DemoEntity(QStringLiteral("demo-1"), QStringLiteral("Demo Entity"), 1s, owner);
    demo->setText(QStringLiteral("Hello"));
    // The order sets the starting state: "Hello" is in place before the original values are stored
    // and the flag is cleared, while the email is set afterwards and so counts as an edit on top
    // of them.
    demo->storeOriginalValues();
    demo->setHasUnsavedChanges(false);
    demo->setEmail(QStringLiteral("not an address"));

    auto *info = new ExampleAppStoreInfo(QStringLiteral("app-7"), QStringLiteral("App Store Information"), 1s, owner);
    info->setName(QStringLiteral("Tide Tables"));
    info->setShortDescription(QStringLiteral("Tides for every coast"));
    info->setCategory(QStringLiteral("Weather"));
    // Here all the sample values come before this call, so unlike the entity above this one gets
    // no further edit while the page is built.
    info->storeOriginalValues();
    info->setHasUnsavedChanges(false);

    auto *project = new InteractiveFormData(QStringLiteral("project-3"), QStringLiteral("Project"), 1500ms, owner);
    auto *count = makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::SecondaryText));
    auto updateCount = [count, project] {
        // The total of 3 is fixed text and has to follow the entity if its number of required
        // fields changes. A count of 2 reads "2 of 3 required fields".
        count->setText(QStringLiteral("%1 of 3 required fields").arg(project->completedRequiredFieldCount()));
    };
    QObject::connect(project, &ChangeTrackingEntity::changed, count, updateCount);
    // Fills the label once by hand, since it is created empty and the handler waits for the next
    // change.
    updateCount();

    // An entity of the base class alone: it has no store, so its save fails
    // and the editor shows why.
    auto *draft = new BaseChangeTrackingEntity(QStringLiteral("draft-1"), QStringLiteral("Draft Note"), owner);
    auto note = std::make_shared<StringProperty>(QStringLiteral("First draft"), true, 1, 80);
    // The property joins the entity while it still holds "First draft"; the second text is set
    // afterwards, as an edit to a property the entity already has.
    draft->addProperty(note, QStringLiteral("note"));
    note->setValue(QStringLiteral("Second draft"));

    auto *entities = editorColumn({
        // Its fields are the property editors beside it.
        card(profile, {makeLabel(QStringLiteral("Edited with the property editors beside it."), TextStyle::Body,
                                 theme::color(ColorRole::SecondaryText))}),
        card(demo, {sampleField(demo, &DemoEntity::text, &DemoEntity::setText, "Text"),
                    sampleField(demo, &DemoEntity::email, &DemoEntity::setEmail, "Email")}),
        card(info, {sampleField(info, &ExampleAppStoreInfo::name, &ExampleAppStoreInfo::setName, "App name"),
                    sampleField(info, &ExampleAppStoreInfo::keywords, &ExampleAppStoreInfo::setKeywords, "Keywords")}),
        card(project, {sampleField(project, &InteractiveFormData::projectName, &InteractiveFormData::setProjectName,
                                   "Project name"),
                       sampleField(project, &InteractiveFormData::description, &InteractiveFormData::setDescription,
                                   "Description"),
                       sampleField(project, &InteractiveFormData::contactEmail, &InteractiveFormData::setContactEmail,
                                   "Contact email"),
                       count}),
        card(draft, {new StringPropertyEditorView(note, QStringLiteral("Note"), QStringLiteral("Note"))}),
    });
    // Takes the last editor in child order, so the card for `draft` must stay last in the list
    // above. The gallery's main() looks for this name to start the save that fails.
    entities->findChildren<EntityEditorView *>().last()->setObjectName(QStringLiteral("failingEditor"));

    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(32);
    grid->addWidget(makeLabel(QStringLiteral("Property editors"), TextStyle::Title3,
                              theme::color(ColorRole::PrimaryText), nullptr, QFont::DemiBold),
                    0, 0);
    grid->addWidget(makeLabel(QStringLiteral("Entity editors"), TextStyle::Title3, theme::color(ColorRole::PrimaryText),
                              nullptr, QFont::DemiBold),
                    0, 1);
    grid->addWidget(properties, 1, 0);
    grid->addWidget(entities, 1, 1);
    // Equal stretch factors share any spare width evenly between the two columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    auto *scroll = new QScrollArea;
    // Lets the page follow the width of the scroll area; otherwise it would stay at its own
    // preferred size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    return scroll;
}

} // namespace tessaro::gallery
