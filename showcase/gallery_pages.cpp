// The pages of the form kit gallery: every piece of the kit with valid,
// invalid, critical and opportunity results, the settings screen, the form
// styles, the lightweight model, the readiness presentations and the
// language manager.

#include "gallery_pages.h"

#include "ai_enhancement_settings.h"
#include "app_icon_view.h"
#include "app_information_samples_page.h"
#include "app_languages.h"
#include "app_store_content_section.h"
#include "app_text_field.h"
#include "base_card.h"
#include "business_editing_indicator.h"
#include "change_indicator.h"
#include "change_tracking_modifier.h"
#include "character_count_view.h"
#include "date_control_appearance.h"
#include "entity_editor_view.h"
#include "field_change_indicator.h"
#include "field_validation_indicator.h"
#include "focus_ring.h"
#include "form_layout.h"
#include "gallery_entity.h"
#include "gallery_settings_page.h"
#include "info_display_row.h"
#include "kit_style.h"
#include "language_manager.h"
#include "language_switcher.h"
#include "light_model_pages.h"
#include "mock_application_service.h"
#include "modern_card.h"
#include "modern_info_section.h"
#include "modern_loading_view.h"
#include "modern_section.h"
#include "modern_status_row.h"
#include "motion_sample.h"
#include "pending_changes_indicator.h"
#include "readiness_page.h"
#include "save_discard_flow.h"
#include "scroll_bar_look.h"
#include "section_header.h"
#include "theme.h"
#include "tracked_date_picker.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"
#include "url_display_row.h"
#include "user.h"
#include "user_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace tessaro::kit;
using namespace std::chrono_literals;

namespace tessaro::gallery {

namespace {

QColor c(ColorRole role)
{
    return theme::color(role);
}

QWidget *column(std::initializer_list<QWidget *> widgets, int spacing = 16)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *child : widgets)
        layout->addWidget(child);
    return w;
}

QWidget *scrolling(QWidget *page)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    return scroll;
}

TrackedEditableFieldRow *row(vantro::Tracked<QString> &field, const QString &label, const QString &icon,
                             ColorRole color, const QString &placeholder, bool required, TrackedFieldType type,
                             std::optional<int> limit = std::nullopt, std::optional<QString> subtitle = std::nullopt)
{
    TrackedEditableFieldRow::Options o;
    o.label = label;
    o.icon = icon;
    o.iconColor = c(color);
    o.placeholder = placeholder;
    o.isRequired = required;
    o.fieldType = type;
    o.characterLimit = limit;
    o.subtitle = subtitle;
    return new TrackedEditableFieldRow(field, o);
}

QWidget *fieldsPage(QObject *owner)
{
    // One entity per state, so each row shows its own result.
    auto *valid = new GalleryEntity(QStringLiteral("valid"), QStringLiteral("App Essentials"), 1s, owner);
    auto *invalid = new GalleryEntity(QStringLiteral("invalid"), QStringLiteral("App Essentials"), 1s, owner);
    invalid->appName.setWrappedValue(QString());
    auto *critical = new GalleryEntity(QStringLiteral("critical"), QStringLiteral("Store Text"), 1s, owner);
    critical->description.setWrappedValue(
        QStringLiteral("Tessaro Notes keeps every note you write in sync across your Mac, iPhone and iPad, with "
                       "markdown, tags, folders, attachments, reminders, sharing and an offline mode."));
    critical->keywords.setWrappedValue(QStringLiteral("notes"));
    critical->releaseDate.setWrappedValue(QDateTime(QDate(2027, 1, 9), QTime(10, 0)));

    auto *left = column({
        row(valid->appName, QStringLiteral("App Name"), QStringLiteral("textformat"), ColorRole::Blue,
            QStringLiteral("Enter app name"), true, TrackedFieldType::singleLine(), 30,
            QStringLiteral("Shown under your icon on the store")),
        row(invalid->appName, QStringLiteral("App Name"), QStringLiteral("textformat"), ColorRole::Blue,
            QStringLiteral("Enter app name"), true, TrackedFieldType::singleLine(), 30),
        row(valid->subtitle, QStringLiteral("Subtitle"), QStringLiteral("text.quote"), ColorRole::Purple,
            QStringLiteral("A short summary"), false, TrackedFieldType::singleLine(), 30),
        row(critical->description, QStringLiteral("Description"), QStringLiteral("doc.text"), ColorRole::Green,
            QStringLiteral("Describe your app"), true, TrackedFieldType::textEditor(60, 140), 80),
        row(critical->keywords, QStringLiteral("Keywords"), QStringLiteral("tag"), ColorRole::Orange,
            QStringLiteral("Comma-separated"), false, TrackedFieldType::multiLine(1, 3), 100),
    });

    TrackedDatePicker::Options dateOptions;
    dateOptions.label = QStringLiteral("Earliest Release Date");
    dateOptions.icon = QStringLiteral("calendar");
    dateOptions.iconColor = c(ColorRole::Orange);
    dateOptions.isRequired = true;
    dateOptions.subtitle = QStringLiteral("App will be released on or after this date once approved");
    dateOptions.displayedComponents = TrackedDatePicker::Component::date | TrackedDatePicker::Component::hourAndMinute;
    auto *dateValid = new TrackedDatePicker(valid->releaseDate, dateOptions);
    auto *dateCritical = new TrackedDatePicker(critical->releaseDate, dateOptions);

    AppTextField::Options plain;
    plain.label = QStringLiteral("Bucket");
    plain.placeholder = QStringLiteral("my-bucket");
    plain.hint = QStringLiteral("The bucket that holds your screenshots");
    plain.characterLimit = 63;
    auto *bucket = new AppTextField(plain);
    bucket->setText(QStringLiteral("tessaro-screens"));
    bucket->setValidation(new FieldValidationIndicator(true, QStringLiteral("Looks good"), true));
    AppTextField::Options secret;
    secret.placeholder = QStringLiteral("Secret access key");
    secret.hint = QStringLiteral("Stored in the keychain, never shown in logs");
    secret.characterLimit = 40;
    auto *secretField = new AppSecureField(secret);
    secretField->setText(QStringLiteral("wJalrXUtnFEMI/K7MDENG"));
    secretField->setValidation(new FieldValidationIndicator(false, QStringLiteral("Key is too short")));

    auto *counters = new QWidget;
    auto *countersLayout = new QHBoxLayout(counters);
    countersLayout->setContentsMargins(0, 0, 0, 0);
    countersLayout->addWidget(new CharacterCountView(50, 100, QStringLiteral("textformat.abc")));
    countersLayout->addWidget(new CharacterCountView(90, 100, QStringLiteral("textformat.abc")));
    countersLayout->addWidget(new CharacterCountView(120, 100, QStringLiteral("textformat.abc")));
    countersLayout->addStretch(1);

    auto *right = column({
        row(valid->apiKey, QStringLiteral("API Key"), QStringLiteral("key.fill"), ColorRole::Teal,
            QStringLiteral("sk-..."), true, TrackedFieldType::secure()),
        row(valid->privateKey, QStringLiteral("Private Key"), QStringLiteral("lock.fill"), ColorRole::Red,
            QStringLiteral("Paste the .p8 key"), true, TrackedFieldType::secureTextEditor(70, 140)),
        dateValid,
        dateCritical,
        bucket,
        secretField,
        counters,
    });

    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->addWidget(left, 0, 0, Qt::AlignTop);
    grid->addWidget(right, 0, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return scrolling(page);
}

QWidget *formsPage(QObject *owner)
{
    auto *pending = new GalleryEntity(QStringLiteral("pending"), QStringLiteral("App Essentials"), 2s, owner);
    pending->subtitle.setWrappedValue(QStringLiteral("Notes, everywhere"));
    auto *editForm = new TrackedFormContainer(
        pending, TrackedFormContainer::Mode::edit,
        column({row(pending->appName, QStringLiteral("App Name"), QStringLiteral("textformat"), ColorRole::Blue,
                    QStringLiteral("Enter app name"), true, TrackedFieldType::singleLine(), 30),
                row(pending->subtitle, QStringLiteral("Subtitle"), QStringLiteral("text.quote"), ColorRole::Purple,
                    QStringLiteral("A short summary"), false, TrackedFieldType::singleLine(), 30)}));

    auto *broken = new GalleryEntity(QStringLiteral("broken"), QStringLiteral("Store Text"), 0s, owner);
    broken->appName.setWrappedValue(QString());
    auto *invalidForm = new TrackedFormContainer(
        broken, TrackedFormContainer::Mode::edit,
        row(broken->appName, QStringLiteral("App Name"), QStringLiteral("textformat"), ColorRole::Blue,
            QStringLiteral("Enter app name"), true, TrackedFieldType::singleLine(), 30));

    auto *readonly = new GalleryEntity(QStringLiteral("readonly"), QStringLiteral("Release"), 0s, owner);
    readonly->keywords.setWrappedValue(QStringLiteral("notes, sync, markdown, tags"));
    auto *readonlyForm =
        new TrackedFormContainer(readonly, TrackedFormContainer::Mode::readonly,
                                 column({new InfoDisplayRow(QStringLiteral("Version"), QStringLiteral("2.4.0"),
                                                            QStringLiteral("number"), c(ColorRole::Blue)),
                                         new InfoDisplayRow(QStringLiteral("Copyright"), QStringLiteral("Not provided"),
                                                            QStringLiteral("c.circle"), c(ColorRole::Gray))},
                                        8));

    auto *warn = new GalleryEntity(QStringLiteral("warn"), QStringLiteral("Keywords"), 1s, owner);
    warn->keywords.setWrappedValue(QStringLiteral("notes"));
    ChangeTrackingModifier::Options modifierOptions;
    auto *modifier = new ChangeTrackingModifier(row(warn->keywords, QStringLiteral("Keywords"), QStringLiteral("tag"),
                                                    ColorRole::Orange, QStringLiteral("Comma-separated"), false,
                                                    TrackedFieldType::singleLine(), 100),
                                                warn, modifierOptions);

    auto *crit = new GalleryEntity(QStringLiteral("crit"), QStringLiteral("Description"), 1s, owner);
    crit->description.setWrappedValue(QString(170, QLatin1Char('x')));
    modifierOptions.useCardStyling = true;
    auto *criticalModifier = new ChangeTrackingModifier(
        new QLabel(QStringLiteral("Description content, wrapped by the change-tracking modifier in a card")), crit,
        modifierOptions);

    auto *saving = new PendingChangesIndicator(QStringLiteral("Changed: subtitle"), true, true, true);
    auto *markers = new QWidget;
    auto *markerRow = new QHBoxLayout(markers);
    markerRow->setContentsMargins(0, 0, 0, 0);
    markerRow->setSpacing(16);
    markerRow->addWidget(new ChangeIndicator);
    markerRow->addWidget(new FieldChangeIndicator(true));
    // A marker to switch on and off, to see it grow in and shrink away.
    auto *toggled = new FieldChangeIndicator(false);
    auto *toggle = new QPushButton(QStringLiteral("Toggle \u201cModified\u201d"));
    toggle->setObjectName(QStringLiteral("toggleFieldChange"));
    QObject::connect(toggle, &QPushButton::clicked, toggled, [toggled] { toggled->setChanged(!toggled->isChanged()); });
    markerRow->addWidget(toggle);
    markerRow->addWidget(toggled);
    markerRow->addStretch(1);

    auto *failing = new GalleryEntity(QStringLiteral("failing"), QStringLiteral("Support"), 300ms, owner);
    failing->keywords.setWrappedValue(QStringLiteral("notes, sync, markdown, offline"));
    failing->failNextSave();
    TrackedFormContainer::Options flat;
    flat.useCardStyling = false;
    auto *failingForm = new TrackedFormContainer(
        failing, TrackedFormContainer::Mode::edit,
        row(failing->keywords, QStringLiteral("Keywords"), QStringLiteral("tag"), ColorRole::Orange,
            QStringLiteral("Comma-separated"), false, TrackedFieldType::singleLine(), 100),
        flat);
    failingForm->setObjectName(QStringLiteral("failingForm"));

    auto *left = column({editForm, invalidForm, readonlyForm, failingForm});
    auto *right = column({modifier, criticalModifier, new MotionSample(saving), markers,
                          new BusinessEditingIndicator(QStringLiteral("App Store Information"),
                                                       QStringLiteral("Editing available for this app version"))});
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->addWidget(left, 0, 0, Qt::AlignTop);
    grid->addWidget(right, 0, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return scrolling(page);
}

// The user models carry no screen of their own: one configuration shared by a
// user and a user view, so a change made through one is read through the other.
QWidget *userModelsSample()
{
    auto *sample = new QWidget;
    auto *row = new QHBoxLayout(sample);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *configuration = new UserConfiguration(false, sample);
    auto *user = new User(configuration, sample);
    auto view = std::make_shared<UserView>(configuration);

    auto *toggle = new QCheckBox(QStringLiteral("Dark mode, set through the user"));
    toggle->setObjectName(QStringLiteral("userDarkModeToggle"));
    auto *reading = makeLabel(QString(), TextStyle::Caption, c(ColorRole::SecondaryText));
    reading->setObjectName(QStringLiteral("userViewReading"));
    const auto show = [reading, view] {
        const UserConfiguration *read = view->userConfiguration();
        reading->setText(read && read->isDarkModeEnabled() ? QStringLiteral("The user view reads: dark mode on")
                                                          : QStringLiteral("The user view reads: dark mode off"));
    };
    show();
    QObject::connect(toggle, &QCheckBox::toggled, user, [user](bool on) {
        if (UserConfiguration *configuration = user->configuration())
            configuration->setDarkModeEnabled(on);
    });
    QObject::connect(configuration, &UserConfiguration::isDarkModeEnabledChanged, reading, show);
    row->addWidget(toggle);
    row->addWidget(reading);
    row->addStretch(1);
    return sample;
}

QWidget *layoutPage()
{
    auto *essentials = column(
        {new SectionHeader(QStringLiteral("App Details"), QStringLiteral("info.circle"), c(ColorRole::Blue)),
         new InfoDisplayRow(QStringLiteral("Bundle ID"), QStringLiteral("dev.tessaro.notes"),
                            QStringLiteral("shippingbox"), c(ColorRole::Blue), true),
         new InfoDisplayRow(QStringLiteral("SKU"), QStringLiteral("Not provided"), QStringLiteral("barcode"),
                            c(ColorRole::Gray)),
         new URLDisplayRow(QStringLiteral("Support URL"), QStringLiteral("https://www.tessaro.dev/support"),
                           QStringLiteral("link"), c(ColorRole::Green)),
         new URLDisplayRow(QStringLiteral("Marketing URL"), QString(), QStringLiteral("globe"), c(ColorRole::Teal)),
         new URLDisplayRow(QStringLiteral("Privacy URL"), QStringLiteral("javascript:alert(1)"),
                           QStringLiteral("lock.shield"), c(ColorRole::Red))},
        8);

    auto *statusCard = new ModernCard(
        QStringLiteral("Review Status"), QStringLiteral("Where version 2.4.0 stands with App Review"),
        column({new ModernStatusRow(QStringLiteral("Version 2.4.0"),
                                    QStringLiteral("Submitted two days ago; reviews usually finish within 48 hours."),
                                    QStringLiteral("checkmark.seal.fill"), c(ColorRole::Orange),
                                    QStringLiteral("IN_REVIEW")),
                new ModernStatusRow(QStringLiteral("Build 311"), QStringLiteral("Unknown state"),
                                    QStringLiteral("hammer"), c(ColorRole::Gray), QStringLiteral("some_new_state")),
                new ModernInfoSection(QStringLiteral("Review Information"), QStringLiteral("person.circle.fill"),
                                      c(ColorRole::Purple),
                                      {{QStringLiteral("Contact"), QStringLiteral("Ada Lovelace"),
                                        QStringLiteral("person"), c(ColorRole::Purple)},
                                       {QStringLiteral("Phone"), QStringLiteral("Not provided"),
                                        QStringLiteral("phone.fill"), c(ColorRole::Green)}})}));

    auto *icons = new QWidget;
    auto *iconRow = new QHBoxLayout(icons);
    iconRow->setContentsMargins(0, 0, 0, 0);
    iconRow->setSpacing(12);
    iconRow->addWidget(new AppIconView(std::nullopt));
    iconRow->addWidget(new AppIconView(QStringLiteral("not a url")));
    iconRow->addWidget(makeLabel(QStringLiteral("App icons: no address, an address that cannot be fetched"),
                                 TextStyle::Caption, c(ColorRole::SecondaryText)));
    iconRow->addStretch(1);

    auto *card = new BaseCard({makeLabel(QStringLiteral("A BaseCard with two children, 20 apart."), TextStyle::Body,
                                         c(ColorRole::PrimaryText)),
                               icons, userModelsSample()});

    auto *content = column(
        {new AppStoreContentSection(QStringLiteral("App Essentials"), QStringLiteral("Name, identifiers and links"),
                                    QStringLiteral("app.badge"), c(ColorRole::Blue), essentials),
         new ModernSection(QStringLiteral("Review"), QStringLiteral("Status of your submission"),
                           QStringLiteral("checkmark.shield"), c(ColorRole::Green), column({statusCard, card})),
         new ModernSection(QStringLiteral("Loading"), QStringLiteral("While data is not ready"),
                           QStringLiteral("clock"), c(ColorRole::Orange), new MotionSample(new ModernLoadingView))},
        40);
    return new FormLayout(QStringLiteral("App Information"),
                          QStringLiteral("Everything the store shows about your app, in one place."),
                          QStringLiteral("info.circle.fill"), content);
}

// No screen of the app presents the language manager; this page does, over
// sample languages whose saves go to the mock service.
QWidget *languagesPage(QWidget *window)
{
    AppStore::AppLanguagesSeed seed;
    seed.appStoreVersionId = QStringLiteral("v-1");
    seed.appInfoId = QStringLiteral("info-1");
    seed.appId = QStringLiteral("app-1");
    seed.languageService = std::make_shared<MockApplicationService>();
    for (const QString &locale :
         {QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR"), QStringLiteral("ja")}) {
        seed.availableLanguages.append(
            AppLanguage{QStringLiteral("vl-") + locale, locale, locale == QStringLiteral("en-US")});
        ApiResource localization;
        localization.type = QStringLiteral("appStoreVersionLocalizations");
        localization.id = QStringLiteral("vl-") + locale;
        localization.attributes = QJsonObject{{QStringLiteral("locale"), locale}};
        seed.appStoreLocalizations.append(localization);
    }
    seed.primaryLanguage = AppLanguage{QStringLiteral("vl-en-US"), QStringLiteral("en-US"), true};
    seed.currentLanguage = seed.primaryLanguage;
    auto languages = std::make_shared<AppLanguages>(seed);

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *open = new QPushButton(QStringLiteral("Language Manager…"));
    open->setObjectName(QStringLiteral("openLanguageManager"));
    QObject::connect(open, &QPushButton::clicked, page, [window, languages] {
        auto *sheet = new LanguageManagerSheet(languages, window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    });
    column->addWidget(open, 0, Qt::AlignLeft);
    // The accessory as the editor shows it, over the shared sample languages.
    auto *sample = new LanguageSwitcherButton(AppLanguages::sample());
    sample->setObjectName(QStringLiteral("sampleLanguageSwitcher"));
    column->addWidget(sample, 0, Qt::AlignLeft);
    column->addStretch(1);
    return page;
}

} // namespace

QTabWidget *galleryTabs(QWidget *window, AIEnhancementSettings &aiSettings, int formWidth)
{
    auto *tabs = new QTabWidget;
    tabs->addTab(fieldsPage(window), QStringLiteral("Fields"));
    tabs->addTab(formsPage(window), QStringLiteral("Forms"));
    tabs->addTab(layoutPage(), QStringLiteral("Layout"));
    tabs->addTab(settingsPage(aiSettings), QStringLiteral("Settings"));
    tabs->addTab(gallery::settingsFormPage(formWidth), QStringLiteral("Form Styles"));
    tabs->addTab(gallery::lightModelPage(window), QStringLiteral("Lightweight Model"));
    tabs->addTab(scrolling(readiness_gallery::readinessPage(window)), QStringLiteral("Readiness"));
    tabs->addTab(languagesPage(window), QStringLiteral("Languages"));
    tabs->addTab(scrolling(appInformationSamplesPage()), QStringLiteral("App Information"));
    return tabs;
}

void setUpGalleryApplication(QApplication &app)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ScrollBarLook::install(&app);
    QApplication::setPalette(theme::applicationPalette(Appearance::Light));
    DateControlAppearance::install(&app);
    FocusRings::install();
}

} // namespace tessaro::gallery
