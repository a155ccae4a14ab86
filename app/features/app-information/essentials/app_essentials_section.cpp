/*
 * Builds the app essentials screen: read-only identifiers, name and subtitle, and the two
 * categories, stacked in one form over a single shared entity. makeView creates the view, and the
 * view creates the sections and hands them to the form container. When editing, rows and selectors
 * are bound straight to the entity's tracked fields, so typing reaches the entity without a
 * rebuild. When read-only, the sections show copies of the values and are rebuilt on the fields'
 * signals. A rebuild empties a body widget's layout and fills it again, leaving the section itself
 * in place.
 */
#include "app_essentials_section.h"

#include "ai_enhance_presets.h"
#include "app_store_content_section.h"
#include "category_selector.h"
#include "copied_texts.h"
#include "info_display_row.h"
#include "kit_style.h"
#include "pending_changes_indicator.h"
#include "section_header.h"
#include "stacking_row_layout.h"
#include "theme.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The line is made without a parent; the layout it is added to gives it one and with that its
// owner.
QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // HexArgb writes the alpha into the colour name. The default name format drops it, and the
    // line would be drawn at full strength instead of 0.6.
    line->setStyleSheet(QStringLiteral("QFrame { border: none; background: %1; }")
                            .arg(theme::withOpacity(theme::color(ColorRole::Separator), 0.6).name(QColor::HexArgb)));
    return line;
}

// Empties a layout but keeps the layout itself, so a rebuild can fill the same one again. Nested
// layouts are emptied first, depth first.
void clear(QLayout *layout)
{
    // Taking an item moves the later ones down, so index 0 is the next item until takeAt answers
    // null.
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A rebuild runs from signals, so a widget going away may still have a call on the stack;
        // deleteLater waits for the event loop. Deleting the item alone would leave the widget
        // behind, as a layout item does not own its widget.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        // Widgets in a nested layout are children of the surrounding widget, not of that layout.
        // Without this step they would stay on screen after their layout is gone.
        if (QLayout *child = item->layout())
            clear(child);
        // takeAt hands over ownership. For a nested layout the item is the layout itself, so this
        // must come after it has been emptied.
        delete item;
    }
}

} // namespace

AppEssentialsSection::AppEssentialsSection(QString id, int displayOrder, QString title,
                                           std::shared_ptr<AppEssentials> appEssentials)
    : m_id(std::move(id))
    , m_displayOrder(displayOrder)
    , m_title(std::move(title))
    , m_appEssentials(std::move(appEssentials))
{
}

// Each call makes a new view. The view gets a plain pointer and does not keep the entity alive;
// the shared pointer held by this section does.
QWidget *AppEssentialsSection::makeView(bool canEdit) const
{
    return new kit::AppStoreContentSection(QObject::tr("App Essentials ✨"), QObject::tr("The basics to get started"),
                                           QStringLiteral("star.fill"), theme::color(ColorRole::Yellow),
                                           new AppEssentialsView(m_appEssentials.get(), canEdit));
}

// Bundle ID, SKU and app ID are read once, here; the primary language is the one row that follows
// later changes.
AppIdentifiersSectionV0::AppIdentifiersSectionV0(AppEssentials *entity, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        new kit::SectionHeader(tr("App Identifiers"), QStringLiteral("qrcode"), theme::color(ColorRole::Purple)));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(8);
    const AppStore::AppPtr app = entity->app();
    rows->addWidget(new kit::InfoDisplayRow(tr("Bundle ID"), app->bundleId(), QStringLiteral("app.badge.checkmark"),
                                            theme::color(ColorRole::Purple)));
    rows->addWidget(
        new kit::InfoDisplayRow(tr("SKU"), app->sku(), QStringLiteral("barcode"), theme::color(ColorRole::Mint)));
    rows->addWidget(new kit::InfoDisplayRow(tr("App ID"), app->id(), QStringLiteral("number.square"),
                                            theme::color(ColorRole::Green)));
    auto *primary = new kit::InfoDisplayRow(tr("Primary Language"), localeDisplayName(app->primaryLanguage()),
                                            QStringLiteral("globe"), theme::color(ColorRole::Indigo));
    primary->setObjectName(QStringLiteral("primaryLanguageRow"));
    rows->addWidget(primary);
    // A primary language changed and saved names the new one here too.
    const std::weak_ptr<AppStore::App> weak = app;
    // The row is the connection's context, so the connection ends with the row. The app is
    // captured weakly because a shared pointer stored in a connection on the app itself would keep
    // the app alive through its own signal.
    connect(app.get(), &AppStore::App::primaryLanguageChanged, primary, [primary, weak] {
        if (const AppStore::AppPtr shown = weak.lock())
            primary->setValue(localeDisplayName(shown->primaryLanguage()));
    });
    column->addLayout(rows);
}

AppNameSection::AppNameSection(AppEssentials *entity, bool isEditMode, QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
    , m_editMode(isEditMode)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // What rebuild replaces lives in a widget of its own, so the section's outer layout is never
    // emptied.
    m_body = new QWidget;
    column->addWidget(m_body);
    // Constructing the layout on the widget installs it there. This has to precede the first
    // rebuild, which fetches it through m_body->layout().
    new QVBoxLayout(m_body);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // The title names the store language; the rows show what the entity
    // reloads for it. A switch keeps the rows: the field being typed in keeps
    // the keys, now in the language switched to.
    const AppStore::AppPtr app = entity->app();
    // A language switch only runs retitle, while the second callback replaces header and rows
    // together. The locale connection is returned to the helper instead of being kept here.
    followShownAppInfo(
        app, this,
        [this](AppStore::AppInfo &info) -> QList<QMetaObject::Connection> {
            return {connect(&info, &AppStore::AppInfo::currentLocaleChanged, this, &AppNameSection::retitle)};
        },
        [this] { rebuild(); });
    // Read-only rows hold copies and go stale without a rebuild. In edit mode the rows are bound
    // to the fields, and rebuilding on each change would delete the row being typed in.
    if (!m_editMode) {
        connect(&entity->appName, &vantro::TrackedBase::stateChanged, this, &AppNameSection::rebuild);
        connect(&entity->subtitle, &vantro::TrackedBase::stateChanged, this, &AppNameSection::rebuild);
    }
}

QString AppNameSection::headerTitle() const
{
    return m_headerTitle;
}

// Sets the stored title and the header's text together, so headerTitle() matches what is shown.
// Without an entity or a header both keep their last value.
void AppNameSection::retitle()
{
    if (!m_entity || !m_header)
        return;
    m_headerTitle = tr("App Name: %1").arg(localeDisplayName(currentStoreLanguage(*m_entity->app())));
    m_header->setTitle(m_headerTitle);
}

// Replaces everything in the body: a new header, then either editable rows or display rows,
// depending on the mode fixed at construction.
void AppNameSection::rebuild()
{
    if (!m_entity)
        return;
    clear(m_body->layout());
    // The old rows are now waiting for deletion, so the pointers are dropped at once. In read-only
    // mode they stay null.
    m_nameRow = nullptr;
    m_subtitleRow = nullptr;
    // The cast holds because the constructor installs a QVBoxLayout on the body.
    auto *column = static_cast<QVBoxLayout *>(m_body->layout());
    column->setSpacing(12);
    // Made with an empty title, since retitle writes the text and needs m_header to point at the
    // new header first.
    m_header = new kit::SectionHeader(QString(), QStringLiteral("textformat"), theme::color(ColorRole::Blue));
    retitle();
    column->addWidget(m_header);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(8);
    if (m_editMode) {
        kit::TrackedEditableFieldRow::Options name;
        name.label = tr("App Name");
        name.icon = QStringLiteral("app.badge");
        name.iconColor = theme::color(ColorRole::Blue);
        name.placeholder = tr("What's your app called?");
        name.isRequired = true;
        name.subtitle = tr("An app name can be up to 30 characters long");
        // The same number as in the caption above, so the two change together; the subtitle row
        // repeats the pair.
        name.characterLimit = 30;
        name.note = copiedTextNote(m_entity->app(), CopiedText::appName);
        m_nameRow = new kit::TrackedEditableFieldRow(m_entity->appName, name);
        m_nameRow->setObjectName(QStringLiteral("appNameRow"));
        rows->addWidget(m_nameRow);
        kit::TrackedEditableFieldRow::Options subtitle;
        subtitle.label = tr("Subtitle");
        subtitle.icon = QStringLiteral("text.quote");
        subtitle.iconColor = theme::color(ColorRole::Purple);
        subtitle.placeholder = tr("Short description (optional)");
        subtitle.subtitle = tr("A subtitle can be up to 30 characters long and appears below your app's name "
                               "throughout the App Store.");
        subtitle.characterLimit = 30;
        subtitle.note = copiedTextNote(m_entity->app(), CopiedText::subtitle);
        m_subtitleRow = new kit::TrackedEditableFieldRow(m_entity->subtitle, subtitle);
        m_subtitleRow->setObjectName(QStringLiteral("subtitleRow"));
        rows->addWidget(m_subtitleRow);
        followCopiedText(m_nameRow, m_entity->app());
        followCopiedText(m_subtitleRow, m_entity->app());
        // The AI enhance menus, with what the app's store texts tell about it,
        // read when a menu is used; each is offered while its field has text.
        const QPointer<AppEssentials> guard(m_entity);
        // The menus may call this long after the rebuild, so it captures the guarded pointer and
        // not the section, and answers an empty context once the entity is gone.
        const auto context = [guard] {
            if (!guard)
                return AppContext{};
            const std::optional<AppStore::AppStoreVersionLocalization> texts =
                guard->app()->currentVersionLocalization();
            const QString category = guard->primaryCategory.wrappedValue().displayName;
            // The values are matched by position, and several are optional texts, so a swapped
            // pair would still compile. Missing store texts and an empty category name are passed
            // as none, not as an empty string; the fifth value is always none.
            return AppContext{guard->appName.wrappedValue(),
                              texts ? texts->description : std::nullopt,
                              texts ? texts->keywords : std::nullopt,
                              category.isEmpty() ? std::nullopt : std::optional(category),
                              std::nullopt,
                              texts ? texts->whatsNew : std::nullopt};
        };
        const auto language = [guard] { return guard ? currentStoreLanguage(*guard->app()) : QString(); };
        const auto languages = [guard] { return guard ? appStoreLanguages(*guard->app()) : QStringList(); };
        // Takes the field as a pointer to member, so one helper serves both rows, and returns a
        // check that reads the field when called. The text is not trimmed: a single space counts
        // as filled.
        const auto filled = [guard](vantro::Tracked<QString> AppEssentials::*field) {
            return [guard, field] { return guard && !((*guard).*field).wrappedValue().isEmpty(); };
        };
        presets::aiEnhanceAppName(m_nameRow, m_entity->appName,
                                  presets::Live{language, filled(&AppEssentials::appName), languages}, context);
        presets::aiEnhanceSubtitle(m_subtitleRow, m_entity->subtitle,
                                   presets::Live{language, filled(&AppEssentials::subtitle), languages}, context);
    } else {
        const QString name = m_entity->appName.wrappedValue();
        // An empty name still gets a row, reading "Not set", whereas an empty subtitle gets none:
        // name "Notes" with subtitle "" shows one row.
        rows->addWidget(new kit::InfoDisplayRow(tr("App Name"), name.isEmpty() ? tr("Not set") : name,
                                                QStringLiteral("app.badge"), theme::color(ColorRole::Blue)));
        const QString subtitle = m_entity->subtitle.wrappedValue();
        if (!subtitle.isEmpty())
            rows->addWidget(new kit::InfoDisplayRow(tr("Subtitle"), subtitle, QStringLiteral("text.quote"),
                                                    theme::color(ColorRole::Purple)));
    }
    column->addLayout(rows);
}

CategoriesSection::CategoriesSection(AppEssentials *entity, bool isEditMode, QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
    , m_editMode(isEditMode)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(new kit::SectionHeader(tr("Category Selection"), QStringLiteral("square.grid.2x2"),
                                             theme::color(ColorRole::Blue)));
    // Side by side while both fit, one above the other when they do not: a
    // narrow window shows both whole instead of cutting the second off.
    m_body = new QWidget;
    auto *row = new kit::StackingRowLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(40);
    row->setStackedSpacing(20);
    column->addWidget(m_body);
    rebuild();
    // As with the names, only the read-only views hold copies that need replacing; the selectors
    // work on the tracked fields directly.
    if (!m_editMode) {
        connect(&entity->primaryCategory, &vantro::TrackedBase::valueChanged, this, &CategoriesSection::rebuild);
        connect(&entity->secondaryCategory, &vantro::TrackedBase::valueChanged, this, &CategoriesSection::rebuild);
    }
}

void CategoriesSection::rebuild()
{
    if (!m_entity)
        return;
    // Relies on the stacking layout being a QBoxLayout, whose addWidget with stretch and
    // addStretch are used below.
    auto *row = static_cast<QBoxLayout *>(m_body->layout());
    // This also removes the stretch added at the end of the previous rebuild; otherwise one more
    // would pile up each time.
    clear(row);
    const QList<AppCategory> all = AppCategoryRegistry::allCategories();
    if (m_editMode) {
        auto *primary = new TrackedCategorySelector(tr("PRIMARY CATEGORY"), m_entity->primaryCategory, all, true);
        primary->setObjectName(QStringLiteral("primaryCategorySelector"));
        // Aligned to the top so that the two start at the same height side by side, even when one
        // is taller.
        row->addWidget(primary, 0, Qt::AlignTop);
        auto *secondary =
            new TrackedCategorySelector(tr("SECONDARY CATEGORY"), m_entity->secondaryCategory, all, false);
        secondary->setObjectName(QStringLiteral("secondaryCategorySelector"));
        row->addWidget(secondary, 0, Qt::AlignTop);
    } else {
        row->addWidget(new CategoryDisplayView(tr("Primary Category"), m_entity->primaryCategory.wrappedValue(), true), 0,
                       Qt::AlignTop);
        const AppCategory secondary = m_entity->secondaryCategory.wrappedValue();
        // An empty display name stands for no secondary category, and the view is then left out.
        // The primary one is shown in either case.
        if (!secondary.displayName.isEmpty())
            row->addWidget(new CategoryDisplayView(tr("Secondary Category"), secondary, false), 0, Qt::AlignTop);
    }
    // The widgets have stretch 0, so this takes the space left over and keeps them together at the
    // start of the row.
    row->addStretch(1);
}

AppEssentialsView::AppEssentialsView(AppEssentials *entity, bool isEditMode, QWidget *parent)
    : QWidget(parent)
{
    // Filled before the form exists, because the form container takes its content when it is
    // constructed.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(new AppIdentifiersSectionV0(entity));
    column->addWidget(divider());
    m_names = new AppNameSection(entity, isEditMode);
    column->addWidget(m_names);
    column->addWidget(divider());
    column->addWidget(new CategoriesSection(entity, isEditMode));
    m_form = new kit::TrackedFormContainer(
        entity, isEditMode ? kit::TrackedFormContainer::Mode::edit : kit::TrackedFormContainer::Mode::readonly,
        content);
    // The form may have no pending-changes bar, so the saving detail is set only where there is
    // one.
    if (kit::PendingChangesIndicator *bar = m_form->pendingChanges())
        bar->setSavingDetail(kit::PendingChangesIndicator::savingToAppStore());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
}

} // namespace tessaro
