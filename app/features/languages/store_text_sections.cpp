/*
 * Builds the editing panels for an app's store texts and for its support and marketing links. Each
 * section wraps a new view in a titled content section, and the view lays out one row per field
 * over the entity's tracked values. The rows are bound to those values directly, so an edit lands
 * in the entity, and the form container around them is given the same entity and the edit mode.
 * The field rules are asked about an empty text to word each caption. The store text view also
 * hangs AI menus on its rows, through callbacks that read the entity when they are called.
 */
#include "store_text_sections.h"

#include "ai_enhance_presets.h"
#include "app_store_content_section.h"
#include "copied_texts.h"
#include "kit_style.h"
#include "pending_changes_indicator.h"
#include "section_header.h"
#include "symbol_view.h"
#include "theme.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// A field's caption says what its rule says of it left empty: required when
// an empty value blocks the submission, else optional.
void describeNeed(kit::TrackedEditableFieldRow::Options &options, const vantro::ValidationResult &whenEmpty,
                  const QString &purpose)
{
    // Both tests are needed: an invalid result of a lower severity than critical still leaves the
    // field optional.
    options.isRequired = !whenEmpty.isValid() && whenEmpty.severity() == vantro::ValidationSeverity::critical;
    // The purpose is put in after the translated prefix, so a required field with "Tell users what
    // your app does" reads "Required • Tell users what your app does".
    options.subtitle = (options.isRequired ? QObject::tr("Required • %1") : QObject::tr("Optional • %1")).arg(purpose);
}

// Returns the block without a parent, so whoever receives it has to place it in a widget that will
// own it. Here it becomes the additional content of the keywords row.
QWidget *keywordTips()
{
    auto *tips = new QWidget;
    auto *column = new QVBoxLayout(tips);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(
        new kit::SymbolView(QStringLiteral("lightbulb"), theme::color(ColorRole::SecondaryText), 11, 13));
    heading->addWidget(
        kit::makeLabel(QObject::tr("Keyword Tips"), TextStyle::Caption, theme::color(ColorRole::SecondaryText)));
    heading->addStretch(1);
    // Until this call the heading's icon and label have no parent. Adding the layout to `column`
    // gives them to `tips`, which then deletes them. The same holds for `lines` below.
    column->addLayout(heading);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    for (const QString &line :
         {QObject::tr("• Separate keywords with commas"), QObject::tr("• Use relevant terms users might search"),
          QObject::tr("• Avoid competitor names or trademarks"), QObject::tr("• Consider common misspellings")})
        lines->addWidget(kit::makeLabel(line, TextStyle::Caption2, theme::color(ColorRole::TertiaryText)));
    column->addLayout(lines);
    return tips;
}

// Turns the views' flag into the mode the form container expects, so both views map it alike.
kit::TrackedFormContainer::Mode modeOf(bool editing)
{
    return editing ? kit::TrackedFormContainer::Mode::edit : kit::TrackedFormContainer::Mode::readonly;
}

} // namespace

// Every call makes a fresh view. It gets a plain pointer, so the entity stays owned by the
// section's smart pointer and not by the widget.
QWidget *AppStoryDescriptionSection::makeView(bool canEdit) const
{
    return new kit::AppStoreContentSection(QObject::tr("App Story & Description 📝"),
                                           QObject::tr("Content that sells your app"),
                                           QStringLiteral("text.book.closed"), theme::color(ColorRole::Blue),
                                           new AppStoryDescriptionView(m_entity.get(), canEdit));
}

// Builds the rows first, then attaches the AI menus to them, then wraps everything in the form.
// The order matters because the menus find their rows in m_rows, and `entity` must not be null
// since it is read throughout.
AppStoryDescriptionView::AppStoryDescriptionView(AppStoryDescription *entity, bool isEditMode, QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // headerTitle() runs here before the header exists, which works because m_entity is already
    // set by the initializer list and the title then comes from the app model.
    m_header = new kit::SectionHeader(headerTitle(), QStringLiteral("text.book.closed"), theme::color(ColorRole::Blue));
    column->addWidget(m_header);
    // The entity reloads its texts whenever the store language changes; the
    // header names the language they are in.
    connect(entity, &vantro::TrackableEntity::changed, m_header, [this] { m_header->setTitle(headerTitle()); });
    // The rows get a widget of their own so that they can be disabled together while the header
    // above them stays enabled.
    auto *rows = new QWidget;
    auto *rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);

    kit::TrackedEditableFieldRow::Options description;
    description.label = tr("App Description");
    description.icon = QStringLiteral("doc.text");
    description.iconColor = theme::color(ColorRole::Blue);
    description.placeholder = tr("Describe your app's features and functionality...");
    // Passing an empty QString asks the rule what it says of a blank field, so the caption follows
    // the rule and no second "required" flag has to be kept here.
    describeNeed(description, descriptionResult(QString()), tr("Tell users what your app does"));
    description.fieldType = kit::TrackedFieldType::textEditor(120, 240);
    // This limit is the row's own number, while descriptionResult judges length too, so look at
    // both when changing either.
    description.characterLimit = 4000;
    description.note = copiedTextNote(entity->app(), CopiedText::description);
    // This row must stay the first one appended, because the AI menu for the description is
    // attached to m_rows.first().
    m_rows.append(new kit::TrackedEditableFieldRow(entity->description, description));
    m_rows.last()->setObjectName(QStringLiteral("descriptionRow"));

    // A first version has nothing that is new.
    if (entity->app()->versions().size() != 1) {
        // Only a count of exactly one leaves this row out; an app with no versions still gets it.
        // The choice is made once, when the view is built.
        kit::TrackedEditableFieldRow::Options whatsNew;
        whatsNew.label = tr("What's New");
        whatsNew.icon = QStringLiteral("sparkles");
        whatsNew.iconColor = theme::color(ColorRole::Yellow);
        whatsNew.placeholder = tr("Describe what's new in this version...");
        describeNeed(whatsNew, whatsNewResult(QString()), tr("Highlight new features and improvements"));
        whatsNew.fieldType = kit::TrackedFieldType::textEditor(80, 160);
        whatsNew.characterLimit = 4000;
    whatsNew.note = copiedTextNote(entity->app(), CopiedText::whatsNew);
        m_rows.append(new kit::TrackedEditableFieldRow(entity->whatsNew, whatsNew));
        // The object names are more than labels: the AI menu loop below picks each row's preset by
        // them, so renaming one here alone would silently leave that row without its menu.
        m_rows.last()->setObjectName(QStringLiteral("whatsNewRow"));
    }

    kit::TrackedEditableFieldRow::Options keywords;
    keywords.label = tr("Keywords");
    keywords.icon = QStringLiteral("magnifyingglass");
    keywords.iconColor = theme::color(ColorRole::Purple);
    keywords.placeholder = tr("productivity,tools,utility");
    describeNeed(keywords, keywordsResult(QString()), tr("Help users discover your app"));
    keywords.characterLimit = 100;
    keywords.note = copiedTextNote(entity->app(), CopiedText::keywords);
    // The row options carry the tips widget made for this one row, so it can't be shared with
    // another.
    keywords.additionalContent = keywordTips();
    m_rows.append(new kit::TrackedEditableFieldRow(entity->keywords, keywords));
    m_rows.last()->setObjectName(QStringLiteral("keywordsRow"));

    kit::TrackedEditableFieldRow::Options promotional;
    promotional.label = tr("Promotional Text");
    promotional.icon = QStringLiteral("megaphone");
    promotional.iconColor = theme::color(ColorRole::Orange);
    promotional.placeholder = tr("Limited time offer! New features available...");
    describeNeed(promotional, promotionalTextResult(QString()), tr("Appears above description, can be updated anytime"));
    promotional.characterLimit = 170;
    promotional.note = copiedTextNote(entity->app(), CopiedText::promotionalText);
    m_rows.append(new kit::TrackedEditableFieldRow(entity->promotionalText, promotional));
    m_rows.last()->setObjectName(QStringLiteral("promotionalTextRow"));

    // One pass over the finished list places the rows in the order they were appended, whether or
    // not the What's New row is among them.
    for (kit::TrackedEditableFieldRow *row : std::as_const(m_rows)) {
        rowLayout->addWidget(row);
        followCopiedText(row, entity->app());
    }
    // The AI enhance menus, each with its field's choice of kinds and what the
    // other texts tell about the app. Language, contexts and availability are
    // read whenever a menu is used: the store language can change under the
    // view, and the other fields change as the user types.
    {
        // The callbacks below outlive this constructor and may be called after the entity is gone.
        // The QPointer turns null then, and each callback that reads the entity tests it first and
        // falls back to an empty answer.
        const QPointer<AppStoryDescription> guard(entity);
        const auto language = [guard] { return guard ? currentStoreLanguage(*guard->app()) : QString(); };
        const auto languages = [guard] { return guard ? appStoreLanguages(*guard->app()) : QStringList(); };
        // Takes a pointer to one of the entity's fields and returns a check for it. In edit mode
        // "Plan your day" gives true and a cleared field gives false; outside edit mode the answer
        // is false whatever the text. The text is not trimmed, so a single space counts as filled.
        const auto filled = [guard, isEditMode](vantro::Tracked<QString> AppStoryDescription::*field) {
            return [guard, isEditMode, field] {
                return isEditMode && guard && !((*guard).*field).wrappedValue().isEmpty();
            };
        };
        // Turns an empty text into "no value", so a context can tell a field that has nothing to
        // say from one with content.
        const auto given = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
        const auto seo = [guard, given] {
            if (!guard)
                return SEOContext{};
            return SEOContext{given(guard->app()->name()), given(guard->description.wrappedValue()),
                              given(guard->keywords.wrappedValue()), std::nullopt, std::nullopt};
        };
        // Differs from the keywords context by also passing What's New, which is read from the
        // entity and so does not depend on that row being shown.
        const auto promotional = [guard, given] {
            if (!guard)
                return PromotionalContext{};
            return PromotionalContext{given(guard->app()->name()),
                                      given(guard->description.wrappedValue()),
                                      given(guard->keywords.wrappedValue()),
                                      std::nullopt,
                                      std::nullopt,
                                      given(guard->whatsNew.wrappedValue())};
        };
        // Keywords and promotional text use this in place of `filled`, so their menus don't depend
        // on the field already holding text: their presets also receive a context built from the
        // other fields.
        const auto inEditMode = [isEditMode] { return isEditMode; };
        presets::aiEnhance(m_rows.first(), entity->description,
                           presets::Live{language, filled(&AppStoryDescription::description), languages},
                           presets::Categories{AIEnhancementCategory::translation, AIEnhancementCategory::writing});
        // Rows are matched by name because positions shift: keywords is at index 2 with the What's
        // New row and at index 1 without it. The description row matches no branch, as it got its
        // menu above.
        for (kit::TrackedEditableFieldRow *row : std::as_const(m_rows)) {
            if (row->objectName() == u"whatsNewRow")
                presets::aiTranslate(row, entity->whatsNew,
                                     presets::Live{language, filled(&AppStoryDescription::whatsNew), languages});
            else if (row->objectName() == u"keywordsRow")
                presets::aiEnhanceKeywords(row, entity->keywords, presets::Live{language, inEditMode, languages}, seo);
            else if (row->objectName() == u"promotionalTextRow")
                presets::aiEnhancePromotionalText(row, entity->promotionalText, presets::Live{language, inEditMode, languages},
                                                  promotional);
        }
    }
    // Disabling the parent widget disables every row inside it, so the rows need no read-only
    // handling one by one.
    rows->setEnabled(isEditMode);
    column->addWidget(rows);
    // The container takes over `content`, which was created without a parent. Its pending changes
    // bar can be null, hence the test before the detail text is set.
    m_form = new kit::TrackedFormContainer(entity, modeOf(isEditMode), content);
    if (kit::PendingChangesIndicator *bar = m_form->pendingChanges())
        bar->setSavingDetail(kit::PendingChangesIndicator::savingToAppStore());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
}

// Names the language the texts are in, read from the app model on each call. Once the entity is
// gone the title already shown is kept, and with no header either the result is empty.
QString AppStoryDescriptionView::headerTitle() const
{
    if (!m_entity)
        return m_header ? m_header->title() : QString();
    return tr("App Story Content: %1").arg(localeDisplayName(currentStoreLanguage(*m_entity->app())));
}

SupportContactSection::SupportContactSection(std::shared_ptr<SupportContact> supportContact, SubmissionManager &manager)
    : EntitySection(QStringLiteral("support-contact"), 700, QStringLiteral("Support & Contact"),
                    std::move(supportContact))
{
    // Registers m_entity and not the parameter, which was moved into the base class above and is
    // null by now.
    manager.registerEntity(m_entity);
}

// As with the store texts, each call builds a new view around a plain pointer, and the section
// keeps its hold on the entity.
QWidget *SupportContactSection::makeView(bool canEdit) const
{
    return new kit::AppStoreContentSection(
        QObject::tr("Support Contact 📞"), QObject::tr("Support URL and contact information for your app"),
        QStringLiteral("phone.fill"), theme::color(ColorRole::Blue), new SupportContactView(m_entity.get(), canEdit));
}

// Only lays out the two link rows and the form; the entity is not stored here, so it must be valid
// during construction for the rows to bind to its values.
SupportContactView::SupportContactView(SupportContact *entity, bool isEditMode, QWidget *parent)
    : QWidget(parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new kit::SectionHeader(tr("Support & Contact"), QStringLiteral("questionmark.circle"),
                                             theme::color(ColorRole::Blue)));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(8);
    kit::TrackedEditableFieldRow::Options support;
    support.label = tr("Support URL");
    support.icon = QStringLiteral("questionmark.circle");
    support.iconColor = theme::color(ColorRole::Blue);
    support.placeholder = QStringLiteral("https://www.example.com/support");
    // The caption comes from the link's own rule for an empty value, so Support URL and Marketing
    // URL can differ in being required without any flag in this view.
    describeNeed(support, supportURLResult(QString()), tr("Where users can get help with your app"));
    support.characterLimit = 1000;
    auto *supportRow = new kit::TrackedEditableFieldRow(entity->supportURL, support);
    supportRow->setObjectName(QStringLiteral("supportURLRow"));
    rows->addWidget(supportRow);
    kit::TrackedEditableFieldRow::Options marketing;
    marketing.label = tr("Marketing URL");
    marketing.icon = QStringLiteral("megaphone");
    marketing.iconColor = theme::color(ColorRole::Green);
    marketing.placeholder = QStringLiteral("https://www.example.com");
    describeNeed(marketing, marketingURLResult(QString()), tr("Your app's landing page or website"));
    marketing.characterLimit = 1000;
    auto *marketingRow = new kit::TrackedEditableFieldRow(entity->marketingURL, marketing);
    marketingRow->setObjectName(QStringLiteral("marketingURLRow"));
    rows->addWidget(marketingRow);
    column->addLayout(rows);
    // The edit mode is passed on here through modeOf, and the pending changes bar is again tested
    // because it may not exist.
    m_form = new kit::TrackedFormContainer(entity, modeOf(isEditMode), content);
    if (kit::PendingChangesIndicator *bar = m_form->pendingChanges())
        bar->setSavingDetail(kit::PendingChangesIndicator::savingToAppStore());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
}

} // namespace tessaro
