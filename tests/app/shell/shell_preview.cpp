// Runs the real application window against the loopback fake service, seeded
// with one account of three apps, for looking at it by eye. `shell_preview --help`
// lists every option. Besides the App Information options (pick a version, type
// an app name, save it with the save prompt, grab the window into a PNG) and the
// language options, each of these brings a state a user can meet:
//   --slow-save            saves answer only after the client gave up (a timed-out save)
//   --late-writes          a save is answered at once but lands in the store seconds later
//   --fail-save            every save fails (each PATCH, POST and DELETE is answered 500)
//   --unreadable-keychain  the stored keys cannot be read at start
//   --fail-refresh         Refresh is pressed and its requests fail
//   --accept-key-checks    every key check passes (a second key can be added; its files are printed)
//   --stored-second-key    the second key is stored too, not active (with --accept-key-checks it can take over)
//   --rename-during-check  the key page renames the active key while its check runs
//   --key-checks-unavailable  every key check is turned away by a busy service (HTTP 503);
//                          without it or --accept-key-checks the service refuses every key (HTTP 401)
//   --no-content-rights    Alpine Weather has no content-rights answer
//   --slow-read-back       once the apps are shown, reads answer late, so a timed-out
//                          save is still being read back when Save, Discard or Submit is pressed
//   --language-without-app-info  Alpine Weather has German store texts but no German app information
#include "ai_enhancement_entity.h"
#include "analytics_client.h"
#include "api_key_checker.h"
#include "asc_key_checker.h"
#include "app_essentials_section.h"
#include "app_info_header.h"
#include "app_selection_card.h"
#include "app_selector_sheet.h"
#include "app_store_connect_settings_view_multi_key.h"
#include "app_store_information_view.h"
#include "application_setup.h"
#include "application_state.h"
#include "asc_request_provider.h"
#include "category_selector.h"
#include "default_app_release_service.h"
#include "default_application_service.h"
#include "fake_asc_server.h"
#include "fake_chat_server.h"
#include "fake_upload_host.h"
#include "form_layout.h"
#include "generic_module_view.h"
#include "memory_secret_store.h"
#include "network_request_executor.h"
#include "release_seed.h"
#include "root_window.h"
#include "screen_factory.h"
#include "sidebar_item.h"
#include "tessaro_app.h"
#include "tessaro_view.h"
#include "test_keys.h"
#include "tracked_editable_field_row.h"
#include "user_settings.h"
#include "vantro_save_prompt.h"
#include "version_selector.h"
#include "wait_for.h"
#include "welcome_view.h"

#include "api_key_profile_form_entity.h"
#include "key_form_section.h"
#include "language_manager.h"
#include "language_switch_guard.h"
#include "language_switcher.h"
#include "local_ai_enhancement_repository.h"
#include "multi_key_app_store_connect_settings_entity.h"
#include "pending_changes_indicator.h"
#include "secret_store.h"
#include "settings_store.h"
#include "tinted_button.h"
#include "tracked_form_container.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>
#include <QToolButton>
#include <QUuid>

#include <QCoroTimer>

#include <httplib.h>

#include <memory>
#include <thread>

using namespace tessaro;

namespace {

// Checks each key with the real request against a fake service of its own,
// which knows the same key and refuses each check of it (401) as the service
// does; any other key it refuses as unknown. Its own server, so no request
// the application makes meanwhile can take the answer.
class RefusingChecker final : public APIKeyChecker {
public:
    explicit RefusingChecker(const fakes::FakeAscServer::Credentials &credentials)
        : m_server(credentials)
        , m_started(m_server.start())
        , m_checker(m_server.baseUrl())
    {
    }
    QCoro::Task<void> check(KeyCredentials credentials) override
    {
        if (!m_started)
            throw KeyCheckUnreachable("the preview's key check service did not start");
        m_server.failNext(QStringLiteral("GET"), QStringLiteral("/v1/appCategories"), 401);
        co_await m_checker.check(std::move(credentials));
    }

private:
    fakes::FakeAscServer m_server;
    bool m_started;
    AscKeyChecker m_checker;
};

// Checks each key with the real request against a busy service, which turns
// every request away (503) before it looks at the key: every check of every
// key, stored or typed, the one a removal makes of the next key included.
class UnavailableChecker final : public APIKeyChecker {
public:
    UnavailableChecker()
    {
        m_server.Get(".*", [](const httplib::Request &, httplib::Response &response) {
            response.status = 503;
            response.set_content(R"({"errors":[{"status":"503","code":"SERVICE_UNAVAILABLE",)"
                                 R"("title":"The service is unavailable.","detail":"Try again later."}]})",
                                 "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port > 0)
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
        m_checker = std::make_unique<AscKeyChecker>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)));
    }
    ~UnavailableChecker() override
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    QCoro::Task<void> check(KeyCredentials credentials) override
    {
        if (m_port <= 0)
            throw KeyCheckUnreachable("the preview's key check service did not start");
        co_await m_checker->check(std::move(credentials));
    }

private:
    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
    std::unique_ptr<AscKeyChecker> m_checker;
};

// Passes every key, after `delay`: with a long delay there is time to act
// while a check runs.
class AcceptingChecker final : public APIKeyChecker {
public:
    std::chrono::milliseconds delay{300};
    QCoro::Task<void> check(KeyCredentials) override { co_await QCoro::sleepFor(delay); }
};

// The stored key list cannot be read; everything else behaves.
class UnreadableKeysStore final : public SecretStore {
public:
    QCoro::Task<std::optional<QByteArray>> read(QString account) override
    {
        if (account == QLatin1String("APIKeyProfiles"))
            throw SecretStoreError(SecretStoreError::Operation::Read, account,
                                   QStringLiteral("preview: the keychain refused to hand out the keys"));
        co_return co_await m_items.read(std::move(account));
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override
    {
        co_await m_items.write(std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString account) override { co_await m_items.remove(std::move(account)); }

private:
    MemorySecretStore m_items;
};

QByteArray iconPng(const QColor &color, const QString &letter)
{
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(64);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, letter);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    LoggingAnalyticsClient analytics;
    setUpApplication(application, analytics);
    QCommandLineParser parser;
    const QCommandLineOption section(QStringLiteral("section"), QStringLiteral("Sidebar section to open."),
                                     QStringLiteral("title"));
    const QCommandLineOption picker(QStringLiteral("picker"), QStringLiteral("Open the app picker."));
    const QCommandLineOption versions(QStringLiteral("versions"), QStringLiteral("Open the version menu."));
    const QCommandLineOption failLoad(QStringLiteral("fail-load"), QStringLiteral("Make the app list load fail."));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"), QStringLiteral("Quit after this many ms."),
                                       QStringLiteral("ms"));
    const QCommandLineOption moreApps(QStringLiteral("more-apps"), QStringLiteral("Two more apps (picker search)."));
    const QCommandLineOption search(QStringLiteral("search"), QStringLiteral("Text typed into the picker's search."),
                                    QStringLiteral("text"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Select this version of the app."),
                                     QStringLiteral("version string"));
    const QCommandLineOption editName(QStringLiteral("edit-name"), QStringLiteral("Type this app name."),
                                      QStringLiteral("text"));
    const QCommandLineOption save(QStringLiteral("save"), QStringLiteral("Press Save Changes."));
    const QCommandLineOption slowSave(
        QStringLiteral("slow-save"),
        QStringLiteral("App Information saves answer 30 s after the client gave up: the save times out."));
    const QCommandLineOption failSave(
        QStringLiteral("fail-save"),
        QStringLiteral("Every save fails: each write (PATCH, POST, DELETE) is answered 500."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Grab the window into a PNG."),
                                        QStringLiteral("file"));
    const QCommandLineOption screenshotAfter(QStringLiteral("screenshot-after"),
                                             QStringLiteral("Grab this many ms after the apps loaded."),
                                             QStringLiteral("ms"), QStringLiteral("2500"));
    const QCommandLineOption scroll(QStringLiteral("scroll"), QStringLiteral("Scroll the App Information page."),
                                    QStringLiteral("px"));
    const QCommandLineOption pickCategory(QStringLiteral("pick-category"),
                                          QStringLiteral("Open the primary category's picker."));
    const QCommandLineOption languages(QStringLiteral("languages"),
                                       QStringLiteral("Open the language sheet, adding these comma-separated codes."),
                                       QStringLiteral("codes"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("The window's size."),
                                  QStringLiteral("width x height"));
    parser.addOption(languages);
    const QCommandLineOption languageManager(QStringLiteral("language-manager"),
                                             QStringLiteral("Add the --languages in the language manager."));
    const QCommandLineOption saveLanguages(
        QStringLiteral("save-languages"),
        QStringLiteral("Save the --languages, close the sheet and edit the first language added."));
    parser.addOptions({languageManager, saveLanguages});
    parser.addOption(size);
    const QCommandLineOption noKey(QStringLiteral("no-key"), QStringLiteral("Start without a key (the welcome flow)."));
    parser.addOption(noKey);
    const QCommandLineOption hoverCard(QStringLiteral("hover-card"),
                                       QStringLiteral("Put the pointer on this card of the app picker."),
                                       QStringLiteral("index"));
    const QCommandLineOption focusSearch(QStringLiteral("focus-search"),
                                         QStringLiteral("Give the app picker's search field the focus."));
    parser.addOptions({hoverCard, focusSearch});
    parser.addOptions({section, picker, versions, failLoad, quitAfter, moreApps, search, version, editName, save,
                       slowSave, failSave, scroll, pickCategory, screenshot, screenshotAfter});
    const QCommandLineOption clientTimeout(
        QStringLiteral("client-timeout"),
        QStringLiteral("How long the client waits for an answer before it gives up (default 60)."),
        QStringLiteral("seconds"), QStringLiteral("60"));
    const QCommandLineOption lateWrites(
        QStringLiteral("late-writes"),
        QStringLiteral("Saves are answered at once, but what they change reaches the store 8 s later."));
    const QCommandLineOption unreadableKeychain(QStringLiteral("unreadable-keychain"),
                                                QStringLiteral("The stored API keys cannot be read at start."));
    const QCommandLineOption failRefresh(QStringLiteral("fail-refresh"),
                                         QStringLiteral("Press Refresh once the apps are shown; its requests fail."));
    const QCommandLineOption acceptKeyChecks(
        QStringLiteral("accept-key-checks"),
        QStringLiteral("Every key check passes; a second key's IDs and private key file are printed for adding it."));
    const QCommandLineOption renameDuringCheck(
        QStringLiteral("rename-during-check"),
        QStringLiteral("Open the key page, check the active key (the check takes 8 s) and rename the key meanwhile."));
    const QCommandLineOption keyChecksUnavailable(
        QStringLiteral("key-checks-unavailable"),
        QStringLiteral("Every key check is answered 503: the service could not judge the key. Without this or "
                       "--accept-key-checks, every key is refused (401)."));
    const QCommandLineOption noContentRights(QStringLiteral("no-content-rights"),
                                             QStringLiteral("Alpine Weather has no content-rights answer."));
    const QCommandLineOption slowReadBack(
        QStringLiteral("slow-read-back"),
        QStringLiteral("Once the apps are shown, reads of the app's information, versions and texts answer 10 s late: "
                       "with --slow-save, Save, Discard and Submit can be pressed while the timed-out save is read "
                       "back."));
    const QCommandLineOption languageWithoutAppInfo(
        QStringLiteral("language-without-app-info"),
        QStringLiteral("Alpine Weather has German store texts but no German app information (name, subtitle, "
                       "privacy URLs)."));
    const QCommandLineOption storedSecondKey(
        QStringLiteral("stored-second-key"),
        QStringLiteral("The second key is stored beside the active one, not active: removing the active key hands "
                       "over to it (its check passes with --accept-key-checks)."));
    parser.addOptions({clientTimeout, lateWrites, unreadableKeychain, failRefresh, acceptKeyChecks, renameDuringCheck,
                       keyChecksUnavailable, noContentRights, slowReadBack, languageWithoutAppInfo, storedSecondKey});
    parser.addHelpOption();
    parser.process(application);
    const std::chrono::milliseconds transferTimeout(std::max(1, parser.value(clientTimeout).toInt()) * 1000);

    // Icons: one that loads, one that fails.
    httplib::Server icons;
    const std::string alpine = iconPng(QColor(0x2b, 0x7c, 0xe0), QStringLiteral("A")).toStdString();
    const std::string cedar = iconPng(QColor(0x2e, 0xa0, 0x5a), QStringLiteral("C")).toStdString();
    icons.Get("/alpine/120x120.png", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(alpine, "image/png");
    });
    icons.Get("/cedar/120x120.png",
              [&](const httplib::Request &, httplib::Response &response) { response.set_content(cedar, "image/png"); });
    const int iconPort = icons.bind_to_any_port("127.0.0.1");
    std::thread iconThread([&] { icons.listen_after_bind(); });

    const fakes::TestKeyPair key = fakes::generateEcKey();
    const QString issuer = QStringLiteral("57246542-96fe-1a63-e053-0824d011072a");
    const fakes::FakeAscServer::Credentials credentials{issuer, QStringLiteral("KEY1234567"), key.publicKeyPem};
    fakes::FakeAscServer server(credentials);
    // A second key to add by hand: the checks pass for it, and the service
    // knows it, so what a check accepts loads the apps too.
    const fakes::TestKeyPair second = fakes::generateEcKey();
    const QString secondKeyID = QStringLiteral("SECOND1234");
    if (parser.isSet(acceptKeyChecks) || parser.isSet(storedSecondKey))
        server.acceptKey({issuer, secondKeyID, second.publicKeyPem});
    if (!server.start())
        return 1;
    // Reservations answer with upload operations on this host, so screenshots really upload.
    fakes::FakeUploadHost uploads;
    if (!uploads.start())
        return 1;
    server.setUploadHost(&uploads);
    struct Seed {
        QString id, name, bundleId, icon;
        QList<QPair<QString, QString>> versions;
    };
    QList<Seed> seeds = {
        {"a1",
         "Alpine Weather",
         "com.example.alpine",
         "alpine",
         {{"2.0", "PREPARE_FOR_SUBMISSION"}, {"1.9", "READY_FOR_SALE"}, {"1.8", "REJECTED"}}},
        {"a2", "Brook Notes", "com.example.brook", "brook", {{"3.1", "WAITING_FOR_REVIEW"}}},
        {"a3", "Cedar Budget", "com.example.cedar", "cedar", {{"1.0", "READY_FOR_SALE"}}},
    };
    if (parser.isSet(moreApps)) {
        seeds.append({"a4", "Dune Radio", "com.example.dune", "none", {{"4.2", "IN_REVIEW"}}});
        seeds.append({"a5", "Ember Photos", "com.example.ember", "none", {{"0.9", "DEVELOPER_REJECTED"}}});
    }
    for (const Seed &seed : seeds) {
        QJsonObject appAttributes{{"name", seed.name},
                                  {"bundleId", seed.bundleId},
                                  {"sku", "SKU-" + seed.id},
                                  {"primaryLocale", "en-US"},
                                  {"contentRightsDeclaration", "DOES_NOT_USE_THIRD_PARTY_CONTENT"}};
        if (parser.isSet(noContentRights) && seed.id == QLatin1String("a1"))
            appAttributes.remove(QStringLiteral("contentRightsDeclaration"));
        server.put(QStringLiteral("apps"), seed.id, appAttributes);
        const QString buildId = seed.id + QStringLiteral("-build");
        server.put(QStringLiteral("builds"), buildId,
                   QJsonObject{
                       {"version", "42"},
                       {"iconAssetToken",
                        QJsonObject{{"templateUrl",
                                     QStringLiteral("http://127.0.0.1:%1/%2/{w}x{h}.{f}").arg(iconPort).arg(seed.icon)},
                                    {"width", 120},
                                    {"height", 120}}}});
        int n = 0;
        for (const auto &[number, state] : seed.versions) {
            ++n;
            const QString versionId = QStringLiteral("%1-v%2").arg(seed.id).arg(n);
            server.put(QStringLiteral("appStoreVersions"), versionId,
                       QJsonObject{{"platform", "IOS"}, {"versionString", number}, {"appVersionState", state}},
                       QJsonObject{{"app", fakes::FakeAscServer::toOne("apps", seed.id)},
                                   {"build", fakes::FakeAscServer::toOne("builds", buildId)}});
            server.put(QStringLiteral("appStoreVersionLocalizations"), versionId + QStringLiteral("-en"),
                       QJsonObject{{"locale", "en-US"},
                                   {"description", seed.name + QStringLiteral(" keeps what matters in view: clear, "
                                                                              "quick and calm to use every day.")},
                                   {"keywords", "notes,calm,focus,daily"},
                                   {"promotionalText", "Now with widgets for your desktop."},
                                   {"whatsNew", QStringLiteral("Version %1 brings faster sync and fixes.").arg(number)},
                                   {"supportUrl", "https://example.com/support"},
                                   {"marketingUrl", "https://example.com"}},
                       QJsonObject{{"appStoreVersion", fakes::FakeAscServer::toOne("appStoreVersions", versionId)}});
            if (parser.isSet(languageWithoutAppInfo) && seed.id == QLatin1String("a1"))
                server.put(
                    QStringLiteral("appStoreVersionLocalizations"), versionId + QStringLiteral("-de"),
                    QJsonObject{{"locale", "de-DE"},
                                {"description", QStringLiteral("Bergwetter auf einen Blick: klar, schnell und "
                                                               "ruhig, jeden Tag.")},
                                {"keywords", "wetter,berge,wandern"},
                                {"supportUrl", "https://example.com/support"}},
                    QJsonObject{{"appStoreVersion", fakes::FakeAscServer::toOne("appStoreVersions", versionId)}});
        }
        // The app information: categories, the age rating declaration and the
        // English name, subtitle and privacy policy URL.
        const QString infoId = seed.id + QStringLiteral("-info");
        server.put(QStringLiteral("ageRatingDeclarations"), infoId + QStringLiteral("-age"),
                   QJsonObject{{"violenceCartoonOrFantasy", "NONE"}, {"gambling", false}, {"lootBox", false}});
        QJsonObject infoRelations{
            {"app", fakes::FakeAscServer::toOne("apps", seed.id)},
            {"primaryCategory", fakes::FakeAscServer::toOne("appCategories", "WEATHER")},
            {"ageRatingDeclaration",
             fakes::FakeAscServer::toOne("ageRatingDeclarations", infoId + QStringLiteral("-age"))},
            {"appInfoLocalizations",
             QJsonObject{{"data", QJsonArray{QJsonObject{{"type", "appInfoLocalizations"}, {"id", infoId + "-en"}}}}}}};
        if (seed.id == QLatin1String("a1"))
            infoRelations.insert("secondaryCategory", fakes::FakeAscServer::toOne("appCategories", "TRAVEL"));
        server.put(QStringLiteral("appInfos"), infoId, QJsonObject{{"state", "PREPARE_FOR_SUBMISSION"}}, infoRelations);
        server.put(QStringLiteral("appInfoLocalizations"), infoId + QStringLiteral("-en"),
                   QJsonObject{{"locale", "en-US"},
                               {"name", seed.name},
                               {"subtitle", "Forecasts for the mountains"},
                               {"privacyPolicyUrl", "https://example.com/privacy"}},
                   QJsonObject{{"appInfo", fakes::FakeAscServer::toOne("appInfos", infoId)}});
    }
    for (const char *category : {"WEATHER", "TRAVEL", "PRODUCTIVITY", "LIFESTYLE"})
        server.put(QStringLiteral("appCategories"), QString::fromLatin1(category),
                   QJsonObject{{"platforms", QJsonArray{"IOS"}}});
    seedReleaseData(server);
    if (parser.isSet(failLoad))
        server.failNext(QStringLiteral("GET"), QStringLiteral("/v1/apps"), 503);
    if (parser.isSet(slowSave)) {
        for (const char *path : {"/v1/appInfoLocalizations", "/v1/appStoreVersionLocalizations"})
            server.setLatency(transferTimeout + std::chrono::seconds(30), QString::fromLatin1(path));
    }
    if (parser.isSet(lateWrites)) {
        for (const char *method : {"PATCH", "POST", "DELETE"})
            server.setLateWrites(QString::fromLatin1(method), QStringLiteral("/v1/"), std::chrono::seconds(8), 1000);
    }
    if (parser.isSet(failSave))
        server.failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations/a1-info-en"), 500,
                        QJsonArray{QJsonObject{{"status", "500"},
                                               {"code", "UNEXPECTED_ERROR"},
                                               {"title", "An unexpected error occurred."},
                                               {"detail", "The server could not store the change."}}});
    // Every other save too (Age Rating, versions, new languages...), for as
    // long as the preview runs: the first failure above keeps its detail.
    if (parser.isSet(failSave)) {
        for (const char *method : {"PATCH", "POST", "DELETE"})
            server.failNextUnder(QString::fromLatin1(method), QStringLiteral("/v1/"), 500, 100000);
    }

    MemorySecretStore memorySecrets;
    UnreadableKeysStore unreadableSecrets;
    SecretStore &secrets = parser.isSet(unreadableKeychain) ? static_cast<SecretStore &>(unreadableSecrets)
                                                            : static_cast<SecretStore &>(memorySecrets);
    UserSettings settings(secrets);
    testing::waitFor(settings.load());
    if (!parser.isSet(noKey) && !parser.isSet(unreadableKeychain)) {
        APIKeyProfileList stored{APIKeyProfile::create(QStringLiteral("Preview"), QStringLiteral("KEY1234567"), issuer,
                                                       QString::fromLatin1(key.privateKeyPem), true)};
        if (parser.isSet(storedSecondKey))
            stored.append(APIKeyProfile::create(QStringLiteral("Second"), secondKeyID, issuer,
                                                QString::fromLatin1(second.privateKeyPem), false));
        testing::waitFor(settings.saveAPIKeyProfiles(stored));
    }

    // The AI features talk to a chat service on loopback: looking at the
    // screens sends no text the user typed to a public service, and reads or
    // writes none of their own AI settings.
    const QString chatKey = QStringLiteral("sk-preview-") + QUuid::createUuid().toString(QUuid::Id128);
    fakes::FakeChatServer chat(chatKey);
    if (!chat.start())
        return 1;
    QTemporaryDir aiDir;
    if (!aiDir.isValid())
        return 1;
    const auto aiDefaults = std::make_shared<SettingsStore>(aiDir.filePath(QStringLiteral("ai-settings.ini")));
    {
        const auto aiSettings = std::make_shared<LocalAIEnhancementRepository>(aiDefaults, secrets);
        AIEnhancementEntity entity(aiSettings);
        testing::waitFor(aiSettings->load(entity));
        entity.setOpenaiBaseURL(chat.baseUrl().toString());
        entity.setOpenaiAPIKey(chatKey);
        testing::waitFor(entity.saveChanges());
    }

    ConnectionFactories factories = ConnectionFactories::live();
    factories.baseUrl = server.baseUrl();
    factories.makeExecutor = [transferTimeout] { return std::make_shared<NetworkRequestExecutor>(transferTimeout); };
    TessaroApp tessaroApp(settings, factories);
    RefusingChecker refusingChecker(credentials);
    UnavailableChecker unavailableChecker;
    AcceptingChecker acceptingChecker;
    if (parser.isSet(renameDuringCheck))
        acceptingChecker.delay = std::chrono::seconds(8);
    APIKeyChecker &checker = parser.isSet(acceptKeyChecks) || parser.isSet(renameDuringCheck)
                                 ? static_cast<APIKeyChecker &>(acceptingChecker)
                             : parser.isSet(keyChecksUnavailable) ? static_cast<APIKeyChecker &>(unavailableChecker)
                                                                  : static_cast<APIKeyChecker &>(refusingChecker);
    if (parser.isSet(acceptKeyChecks)) {
        QFile file(QDir::temp().filePath(QStringLiteral("shell-preview-second-key.p8")));
        if (file.open(QIODevice::WriteOnly))
            file.write(second.privateKeyPem);
        qInfo("second key: key ID %s, issuer ID %s, private key in %s", qPrintable(secondKeyID), qPrintable(issuer),
              qPrintable(file.fileName()));
    }
    RootWindow window(
        tessaroApp, [&](QWidget *parent, std::function<void()>) { return new WelcomeView(settings, checker, parent); },
        nullptr, ScreenFactory({&settings, &checker, &secrets, nullptr, aiDefaults}));
    QObject::connect(&window, &QWidget::windowTitleChanged, &window,
                     [](const QString &title) { qInfo("window title: %s", qPrintable(title)); });
    tessaroApp.handleAppear();
    if (parser.isSet(size)) {
        const QStringList parts = parser.value(size).split(QLatin1Char('x'));
        if (parts.size() == 2)
            window.resize(std::max(window.minimumWidth(), parts[0].toInt()),
                          std::max(window.minimumHeight(), parts[1].toInt()));
    }
    window.show();

    const auto grab = [&] {
        // An open sheet is a window of its own: grab it over the main window.
        QPixmap shot = window.grab();
        if (auto *sheet = window.findChild<QDialog *>(QStringLiteral("categorySelectorSheet"))) {
            QPainter painter(&shot);
            painter.drawPixmap(sheet->mapTo(&window, QPoint(0, 0)), sheet->grab());
        }
        if (auto *sheet = window.findChild<QDialog *>(QStringLiteral("appSelectorSheet"))) {
            QPainter painter(&shot);
            painter.fillRect(shot.rect(), QColor(0, 0, 0, 60));
            const QPoint at((shot.width() - sheet->width()) / 2, (shot.height() - sheet->height()) / 2);
            painter.drawPixmap(at, sheet->grab());
        }
        if (auto *sheet = window.findChild<QDialog *>(QStringLiteral("languageManagerSheet"));
            sheet && sheet->isVisible()) {
            QPainter painter(&shot);
            painter.fillRect(shot.rect(), QColor(0, 0, 0, 60));
            const QPoint at((shot.width() - sheet->width()) / 2, (shot.height() - sheet->height()) / 2);
            painter.drawPixmap(at, sheet->grab());
        }
        if (auto *sheet = window.findChild<QDialog *>(QStringLiteral("languageSwitcherSheet"));
            sheet && sheet->isVisible()) {
            QPainter painter(&shot);
            painter.fillRect(shot.rect(), QColor(0, 0, 0, 60));
            const QPoint at((shot.width() - sheet->width()) / 2, (shot.height() - sheet->height()) / 2);
            painter.drawPixmap(at, sheet->grab());
        }
        shot.save(parser.value(screenshot));
        QCoreApplication::quit();
    };
    // Without a key no apps load: the welcome flow is grabbed on its own clock.
    if (parser.isSet(noKey) && parser.isSet(screenshot))
        QTimer::singleShot(parser.value(screenshotAfter).toInt(), &window, grab);
    bool sectionOpened = false;
    QObject::connect(&tessaroApp, &TessaroApp::appsLoadFinished, &window, [&] {
        TessaroView *view = window.mainView();
        if (!view)
            return;
        // The section asked for opens with the first list; a list loaded
        // again (a change of the active key) leaves the row the user chose.
        if (parser.isSet(section) && !std::exchange(sectionOpened, true)) {
            if (const auto item = sidebarItemFromTitle(parser.value(section)))
                tessaroApp.appState()->setSelectedSidebarItem(*item);
        }
        QTimer::singleShot(800, view, [&, view] {
            if (parser.isSet(picker) || parser.isSet(search))
                view->header()->openAppSelector();
            if (parser.isSet(search) && view->header()->appSelectorSheet())
                view->header()->appSelectorSheet()->setSearchText(parser.value(search));
            if (AppSelectorSheet *sheet = view->header()->appSelectorSheet()) {
                if (parser.isSet(focusSearch) && sheet->searchBar())
                    sheet->searchBar()->field()->setFocus(Qt::MouseFocusReason);
                const int index = parser.value(hoverCard).toInt();
                if (parser.isSet(hoverCard) && index >= 0 && index < sheet->cards().size()) {
                    // Where the pointer would be; the crossing event makes it so on any display.
                    QWidget *card = sheet->cards().at(index);
                    const QPoint centre = card->rect().center();
                    QCursor::setPos(card->mapToGlobal(centre));
                    QEnterEvent enter(QPointF(centre), QPointF(card->mapToGlobal(centre)),
                                      QPointF(card->mapToGlobal(centre)));
                    QApplication::sendEvent(card, &enter);
                }
            }
            if (parser.isSet(versions))
                view->header()->versionSelector()->showMenu();
            if (parser.isSet(version))
                tessaroApp.appState()->selectedApp()->switchVersionToVersionString(parser.value(version));
        });
        // App Information: type a name and save once the sections are on screen.
        QTimer::singleShot(1600, view, [&, view] {
            auto *screen = qobject_cast<AppStoreInformationView *>(view->detail()->screen());
            if (!screen || !screen->sectionContainer())
                return;
            if (parser.isSet(editName)) {
                if (auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"))) {
                    if (auto *line = qobject_cast<QLineEdit *>(row->inputWidget())) {
                        line->setFocus();
                        line->selectAll();
                        line->insert(parser.value(editName));
                    }
                }
            }
            if (parser.isSet(scroll) && screen->moduleFrame())
                screen->moduleFrame()->page()->verticalScrollBar()->setValue(parser.value(scroll).toInt());
            if (parser.isSet(pickCategory)) {
                if (auto *selector =
                        screen->findChild<TrackedCategorySelector *>(QStringLiteral("primaryCategorySelector")))
                    selector->openSelector();
            }
            if (parser.isSet(languages)) {
                if (auto *button = screen->findChild<LanguageSwitcherButton *>()) {
                    const std::shared_ptr<AppLanguages> appLanguages = button->appLanguages();
                    LanguageListSheet *sheet = nullptr;
                    if (parser.isSet(languageManager)) {
                        sheet = new LanguageManagerSheet(appLanguages, screen);
                        sheet->setAttribute(Qt::WA_DeleteOnClose);
                        sheet->open();
                    } else {
                        button->click();
                        sheet = button->sheet();
                    }
                    const QStringList codes = parser.value(languages).split(QLatin1Char(','), Qt::SkipEmptyParts);
                    for (const QString &code : codes)
                        appLanguages->addLanguage(code);
                    if (parser.isSet(saveLanguages) && sheet && !codes.isEmpty()) {
                        const QPointer<LanguageListSheet> shown(sheet);
                        const QString first = codes.first();
                        QTimer::singleShot(300, screen, [shown, screen, appLanguages, first] {
                            if (!shown)
                                return;
                            QObject::connect(appLanguages.get(), &vantro::TrackableEntity::changed, shown,
                                             [shown, screen, appLanguages, first] {
                                                 if (appLanguages->hasUnsavedChanges() || !shown->isVisible())
                                                     return;
                                                 shown->reject();
                                                 switchStoreLanguage(screen, appLanguages, first);
                                             });
                            shown->formContainer()->pendingChanges()->saveButton()->click();
                        });
                    }
                }
            }
            if (parser.isSet(save) && screen->moduleFrame() && screen->moduleFrame()->savePrompt())
                QTimer::singleShot(300, screen, [screen] { screen->moduleFrame()->savePrompt()->save(); });
        });
        if (parser.isSet(slowReadBack)) {
            QTimer::singleShot(1600, view, [&] {
                for (const char *path : {"/v1/apps/", "/v1/appInfos/", "/v1/appStoreVersions/"})
                    server.setLatency(std::chrono::seconds(10), QString::fromLatin1(path));
            });
        }
        if (parser.isSet(failRefresh)) {
            QTimer::singleShot(1600, view, [&, view] {
                // Everything the refresh asks about the shown app fails.
                server.failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/apps/a1"), 503, 20);
                if (auto *refresh = view->findChild<QToolButton *>(QStringLiteral("refreshButton")))
                    refresh->click();
            });
        }
        if (parser.isSet(renameDuringCheck)) {
            tessaroApp.appState()->setSelectedSidebarItem(SidebarItem::appStoreConnect);
            QTimer::singleShot(1200, view, [&, view] {
                auto *keys = view->findChild<AppStoreConnectSettingsView_MultiKey_Redesigned *>();
                const auto active = keys ? keys->entity().activeProfile() : std::nullopt;
                if (!active)
                    return;
                keys->verify(*active);
                keys->startEditing(active->id);
                KeyFormSection *form = keys->formSection();
                if (!form)
                    return;
                form->entity().name.setWrappedValue(QStringLiteral("Preview (renamed during its check)"));
                QTimer::singleShot(300, form, [form] {
                    if (auto *bar = form->container()->pendingChanges())
                        bar->saveButton()->click();
                });
            });
        }
        if (parser.isSet(screenshot))
            QTimer::singleShot(parser.value(screenshotAfter).toInt(), &window, grab);
    });
    if (parser.isSet(quitAfter))
        QTimer::singleShot(parser.value(quitAfter).toInt(), &application, &QCoreApplication::quit);
    const int result = application.exec();
    icons.stop();
    iconThread.join();
    return result;
}
