#include "age_rating_selector_sheet.h"
#include "app_essentials.h"
#include "app_information_fixture.h"
#include "app_information_repository.h"
#include "app_languages.h"
#include "app_store_error_view.h"
#include "app_store_information_view.h"
#include "app_store_section_container.h"
#include "app_story_description.h"
#include "business_editing_indicator.h"
#include "business_validation_issue_card.h"
#include "cancel_review_floating_button.h"
#include "category_selector.h"
#include "console.h"
#include "content_description_row.h"
#include "content_rights_option_row.h"
#include "default_app_release_service.h"
#include "event_turns.h"
#include "focus_ring.h"
#include "form_layout.h"
#include "frozen_hand_over_clock.h"
#include "card_shadow.h"
#include "kit_style.h"
#include "generic_module_view.h"
#include "idle_work.h"
#include "issue_section.h"
#include "language_manager.h"
#include "language_switch_guard.h"
#include "language_switcher.h"
#include "log_capture.h"
#include "modern_loading_view.h"
#include "pending_changes_indicator.h"
#include "place_log.h"
#include "pointer_events.h"
#include "typing.h"
#include "privacy_compliance.h"
#include "readiness_slot.h"
#include "release_type_option_row.h"
#include "save_discard_flow.h"
#include "section_header.h"
#include "settings_store.h"
#include "store_text_sections.h"
#include "sidebar_beside_screen.h"
#include "submission_confirmation.h"
#include "submission_confirmation_section.h"
#include "submission_issue_detail_sheet.h"
#include "submission_manager.h"
#include "submission_readiness_floating_button.h"
#include "submission_readiness_view.h"
#include "support_contact.h"
#include "symbol_view.h"
#include "tinted_button.h"
#include "tracked_age_rating_field.h"
#include "tracked_content_rights_selector.h"
#include "tracked_date_picker.h"
#include "tracked_editable_field_row.h"
#include "tracked_entity_frame.h"
#include "tracked_form_container.h"
#include "unsaved_changes_guard.h"
#include "vantro_save_prompt.h"
#include "version_release.h"
#include "version_release_view.h"

#include <QDialog>
#include <QApplication>
#include <QGraphicsEffect>
#include <QPainter>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QDateTimeEdit>
#include <QDir>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>

using namespace tessaro;
using View = AppStoreInformationView;

namespace {

// What the card or a section's bar says that asks for a save, where any
// of it does; nothing while none does. With Save off, nothing may.
QString saveAskedFor(const QWidget &screen, const tessaro::VantroSavePrompt &prompt)
{
    QStringList said{prompt.errorText()};
    for (const auto *label : prompt.findChildren<QLabel *>())
        if (label->isVisible())
            said << label->text() << label->toolTip();
    for (const auto *bar : screen.findChildren<tessaro::kit::PendingChangesIndicator *>())
        if (bar->isVisible())
            for (const auto *label : bar->findChildren<QLabel *>())
                said << label->text() << label->toolTip();
    for (const QString &words : std::as_const(said))
        if (words.contains(QStringLiteral("save again"), Qt::CaseInsensitive) ||
            words.contains(QStringLiteral("saving again"), Qt::CaseInsensitive))
            return words;
    return {};
}

// Each line a label paints, with whether a save ran as it did.
struct Painted {
    QString text;
    bool duringSave;
};
class Lines final : public QObject {
public:
    Lines(QLabel *line, std::function<bool()> saving)
        : m_line(line)
        , m_saving(std::move(saving))
    {
        line->installEventFilter(this);
    }
    QList<Painted> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_line && event->type() == QEvent::Paint)
            painted.append({m_line->text(), m_saving()});
        return false;
    }

private:
    QLabel *m_line;
    std::function<bool()> m_saving;
};

// Hands each event `watched` receives to `seen`, as it comes.
class EventWatch final : public QObject {
public:
    EventWatch(QObject *watched, std::function<void(QObject *, QEvent *)> seen)
        : m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_seen;
};

} // namespace

class TstAppInformationScreen : public QObject {
    Q_OBJECT

    fixtures::AppInformationFixture m_asc;

    std::unique_ptr<View> makeScreen()
    {
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 900);
        screen->show();
        return screen;
    }

    template<typename Entity> static std::shared_ptr<Entity> entity(const View &screen)
    {
        for (const auto &registered : screen.submissionManager()->registeredEntities()) {
            if (auto typed = std::dynamic_pointer_cast<Entity>(registered))
                return typed;
        }
        return nullptr;
    }

    // Types `text` over all that a row's field holds, as the user does.
    static void type(View &screen, const QString &rowName, const QString &text)
    {
        typeInRow(screen, rowName, text, testing::Typed::overAll);
    }

    // Types `text` at the end of what a row's field holds, as the user does.
    static void append(View &screen, const QString &rowName, const QString &text)
    {
        typeInRow(screen, rowName, text, testing::Typed::atEnd);
    }

    static void typeInRow(View &screen, const QString &rowName, const QString &text, testing::Typed where)
    {
        auto *row = screen.findChild<kit::TrackedEditableFieldRow *>(rowName);
        QVERIFY2(row, qPrintable(rowName));
        QWidget *input = row->inputWidget();
        screen.moduleFrame()->page()->ensureWidgetVisible(input);
        // The user's click into the window brings it forward; offscreen no
        // window manager does.
        input->window()->activateWindow();
        QTRY_VERIFY(input->window()->isActiveWindow());
        QVERIFY2(testing::type(input, text, where), qPrintable(rowName));
    }

    // Picks `name` in the primary or secondary category sheet as the user does.
    static void pickCategory(View &screen, bool primary, const QString &name)
    {
        TrackedCategorySelector *selector = nullptr;
        for (auto *candidate : screen.findChildren<TrackedCategorySelector *>())
            if (candidate->isPrimary() == primary)
                selector = candidate;
        QVERIFY(selector);
        screen.moduleFrame()->page()->ensureWidgetVisible(selector);
        QTest::mouseClick(selector->card(), Qt::LeftButton);
        QTRY_VERIFY(selector->sheet() && selector->sheet()->isVisible());
        GenericCategoryOptionCard *card = nullptr;
        for (GenericCategoryOptionCard *candidate : selector->sheet()->cards())
            if (candidate->text() == name)
                card = candidate;
        QVERIFY2(card, qPrintable(name));
        selector->sheet()->findChild<QScrollArea *>()->ensureWidgetVisible(card);
        QTest::mouseClick(card, Qt::LeftButton);
        QTRY_VERIFY(!selector->sheet());
    }

    QList<fakes::RecordedRequest> writes() const
    {
        QList<fakes::RecordedRequest> result;
        for (const auto &request : m_asc.server->requests()) {
            if (request.method != QLatin1String("GET"))
                result.append(request);
        }
        return result;
    }

    // Someone else stores `value` in one attribute of a resource, as another
    // App Store Connect user would.
    void storeElsewhere(const QString &type, const QString &id, const QString &attribute, const QString &value)
    {
        QJsonObject stored = *m_asc.server->resource(type, id);
        QJsonObject attributes = stored.value(QStringLiteral("attributes")).toObject();
        attributes.insert(attribute, value);
        stored.insert(QStringLiteral("attributes"), attributes);
        m_asc.server->put(stored);
    }

    // Why the page does not go on beneath the floating bars, or an empty
    // string: its view starts at the frame's top and ends above the cards,
    // and scrolled to its end the content stops above the bars.
    static QString overlayProblem(GenericModuleView *frame)
    {
        kit::ModernDetailView *page = frame->page();
        const QRect bar = frame->floatingBar()->geometry();
        const QRect view(page->viewport()->mapTo(frame, QPoint(0, 0)), page->viewport()->size());
        // The cards stand in a band beneath the page's view, never over it.
        const QRegion cards = frame->floatingBar()->mask().translated(frame->floatingBar()->pos());
        if (view.top() != 0 || (!cards.isEmpty() && view.bottom() >= cards.boundingRect().top()))
            return QStringLiteral("the page's view reaches %1, the cards start at %2")
                .arg(view.bottom())
                .arg(cards.boundingRect().top());
        const int before = page->verticalScrollBar()->value();
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        const int end = page->content()->mapTo(frame, QPoint(0, page->content()->height())).y();
        page->verticalScrollBar()->setValue(before);
        if (end > bar.top())
            return QStringLiteral("scrolled to its end the content reaches %1, the bars start at %2")
                .arg(end)
                .arg(bar.top());
        return {};
    }

    // French store texts for "v-next", with no French app information.
    void seedStoreTextsWithoutAppInformation()
    {
        m_asc.server->put(
            QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-fr"),
            QJsonObject{{"locale", "fr-FR"},
                        {"description", "Des notes au calme."},
                        {"keywords", "notes,calme"},
                        {"supportUrl", "https://example.com/fr/support"}},
            QJsonObject{{"appStoreVersion",
                         fakes::FakeAscServer::toOne(QStringLiteral("appStoreVersions"), QStringLiteral("v-next"))}});
    }

    static QStringList sectionIds(const View &screen)
    {
        QStringList ids;
        for (const auto &section : screen.sections())
            ids.append(section->id());
        return ids;
    }

private slots:
    void init() { QVERIFY(m_asc.start()); }
    void cleanup() { m_asc.stop(); }

    void showsTheSixSectionsInDisplayOrder()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);

        QCOMPARE(sectionIds(*screen),
                 (QStringList{"app-essentials", "app-story-description", "version-release-section",
                              "privacy-compliance", "support-contact", "submission-confirmation"}));
        QList<int> orders;
        for (const auto &section : screen->sections())
            orders.append(section->displayOrder());
        QCOMPARE(orders, (QList<int>{100, 200, 300, 500, 700, 1000}));
        QVERIFY(screen->sectionContainer()->overrideCanEdit());
        QVERIFY(screen->moduleFrame()->savePrompt());
        // The release and the privacy sections register their entities.
        for (const auto &section : screen->sections()) {
            if (section->id() == u"version-release-section")
                QVERIFY(section->entity() && section->entity()->entityName() == u"Version & Release");
            if (section->id() == u"privacy-compliance")
                QVERIFY(section->entity() && section->entity()->entityName() == u"Privacy & Compliance");
        }
    }

    // A section is titled as its entity is named, whatever the language, so
    // a message about its changes names it as the screen does.
    void aSectionIsTitledAsItsEntityIsNamed()
    {
        struct Marking final : QTranslator {
            QString translate(const char *context, const char *text, const char *, int) const override
            {
                return QStringLiteral("«%1|%2»").arg(QLatin1String(context), QString::fromUtf8(text));
            }
        } translator;
        QCoreApplication::installTranslator(&translator);
        const auto removeTranslator = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QCOMPARE(screen->sections().size(), 6);
        for (const auto &section : screen->sections()) {
            QVERIFY2(section->entity(), qPrintable(section->id()));
            QCOMPARE(section->title(), section->entity()->entityName());
            QVERIFY2(section->title().startsWith(u'«'), qPrintable(section->title()));
        }
    }

    void aReleasedVersionIsShownReadOnlyWithoutSavePrompt()
    {
        m_asc.select(QStringLiteral("app-2"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);

        QVERIFY(!screen->isEditable());
        QVERIFY(!screen->sectionContainer()->overrideCanEdit());
        QVERIFY(!screen->moduleFrame()->savePrompt());
        // The readiness element stays for the language switcher beside it.
        QVERIFY(screen->moduleFrame()->readinessElement());
        QVERIFY(
            screen->moduleFrame()->readinessElement()->findChild<QWidget *>(QStringLiteral("languageSwitcherButton")));
        QVERIFY(!screen->sectionContainer()->isEnabledTo(screen.get()));
    }

    void withNoAppSelectedNothingLoads()
    {
        auto screen = makeScreen();
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(screen->viewState(), View::ViewState::idle);
        QVERIFY(screen->loadingView()->isVisible());
        QVERIFY(m_asc.server->requests().isEmpty());
    }

    void loadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("offersRetry");
        QTest::newRow("unauthorized") << 401 << true;
        QTest::newRow("server error") << 500 << false;
    }

    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(bool, offersRetry);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        m_asc.server->failNext(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersions/v-next"), status);
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::error);
        QVERIFY(screen->errorView()->isVisible());
        QCOMPARE(screen->errorView()->retryButton() != nullptr, offersRetry);
        QCOMPARE(screen->submissionManager()->registeredEntities().size(), 0);
        if (!offersRetry)
            return;
        QVERIFY(testing::clickWhenReachable(screen->errorView()->retryButton()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
    }

    void aNetworkFailureOffersRetry()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        m_asc.server->stop();
        auto screen = makeScreen();
        QTRY_COMPARE_WITH_TIMEOUT(screen->viewState(), View::ViewState::error, 10000);
        QCOMPARE(screen->error()->errorCase(), AppStoreError::Case::NetworkError);
        QVERIFY(screen->errorView()->retryButton());
        QSignalSpy states(screen.get(), &View::viewStateChanged);
        QVERIFY(testing::clickWhenReachable(screen->errorView()->retryButton()));
        QTRY_VERIFY(!states.isEmpty());
        QCOMPARE(states.first().first().value<View::ViewState>(), View::ViewState::loading);
    }

    void editingShowsThePromptAndSaveSendsEverySection()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QCOMPARE(screen->submissionManager()->registeredEntities().size(), 6);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QVERIFY(!prompt->isVisible());

        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes Pro"));
        QTRY_VERIFY(prompt->isVisible());
        QCOMPARE(prompt->messageText(), QStringLiteral("You have unsaved changes to App Essentials."));
        QVERIFY(prompt->saveButton()->isEnabled());
        const auto story = entity<AppStoryDescription>(*screen);
        story->description.setWrappedValue(QStringLiteral("Notes that stay calm, now with folders."));
        story->whatsNew.setWrappedValue(QStringLiteral("Folders"));
        type(*screen, QStringLiteral("marketingURLRow"), QStringLiteral("https://calm.example.com"));
        QCOMPARE(screen->submissionManager()->changeDescription(), QStringLiteral("3 entities have changes"));
        // The prompt names what changed in a sentence, not the tracker's summary.
        QCOMPARE(prompt->messageText(), QStringLiteral("You have unsaved changes to App Essentials, App Story & "
                                                       "Description and Support & Contact."));

        m_asc.server->clearRequests();
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!screen->submissionManager()->hasUnsavedChanges());
        QTRY_VERIFY(!prompt->isVisible());

        QMap<QString, QJsonObject> bodies;
        for (const auto &request : writes()) {
            QCOMPARE(request.method, QStringLiteral("PATCH"));
            const QJsonObject data = request.body.toObject().value("data").toObject();
            bodies.insert(request.path + "#" + QString::number(data.value("attributes").toObject().size()),
                          data.value("attributes").toObject());
        }
        // Each write carries only what changed.
        QCOMPARE(bodies.size(), 3);
        QCOMPARE(bodies.value("/v1/appInfoLocalizations/il-en#1"), (QJsonObject{{"name", "Calm Notes Pro"}}));
        QCOMPARE(bodies.value("/v1/appStoreVersionLocalizations/vl-en#2"),
                 (QJsonObject{{"description", "Notes that stay calm, now with folders."}, {"whatsNew", "Folders"}}));
        QCOMPARE(bodies.value("/v1/appStoreVersionLocalizations/vl-en#1"),
                 (QJsonObject{{"marketingUrl", "https://calm.example.com"}}));

        // The model holds what was saved.
        const AppStore::AppPtr app = screen->loadedApp();
        QCOMPARE(app->displayName(), QStringLiteral("Calm Notes Pro"));
        const auto localization = app->currentVersionLocalization();
        QCOMPARE(localization->whatsNew, std::optional(QStringLiteral("Folders")));
        QCOMPARE(localization->marketingURL, std::optional(QStringLiteral("https://calm.example.com")));
    }

    // Clicking Save puts the focus on it; Save turns off while the save runs
    // and the prompt hides after it. The focus goes back to the field, so keys
    // typed meanwhile land there (and stay a change), never on the language
    // button beside the prompt.
    // A reload of the app's details, a saved primary language or a click on
    // the language already shown keep the language the user chose and the
    // edits typed in it; the switcher, the app info and the editors name the
    // same language, and a save goes to that language's localization.
    void reloadsKeepTheChosenLanguageAndItsEdits_data()
    {
        QTest::addColumn<QString>("reload");
        QTest::newRow("read-back after a submission") << "read-back";
        QTest::newRow("primary language saved") << "primary";
        QTest::newRow("current language clicked") << "same language";
    }

    void reloadsKeepTheChosenLanguageAndItsEdits()
    {
        QFETCH(QString, reload);
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("de-DE"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->keywords.wrappedValue(), QStringLiteral("notizen,ruhe"));
        type(*screen, QStringLiteral("keywordsRow"), QStringLiteral("notizen,ruhe,stille"));
        QVERIFY(screen->submissionManager()->hasUnsavedChanges());

        if (reload == QLatin1String("read-back"))
            testing::waitFor(m_asc.service->refreshReviewStates(QStringLiteral("app-1")));
        else if (reload == QLatin1String("primary"))
            app->syncPrimaryLanguage(QStringLiteral("en-US"));
        else
            switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("de-DE"));
        QVERIFY(testing::runQueuedWork()); // and whatever the reload left queued

        const auto texts = entity<AppStoryDescription>(*screen);
        QCOMPARE(texts->keywords.wrappedValue(), QStringLiteral("notizen,ruhe,stille"));
        QVERIFY(texts->hasUnsavedChanges());
        QCOMPARE(app->appInfo()->currentLocale(), std::optional(QStringLiteral("de-DE")));
        QCOMPARE(screen->appLanguages()->currentLanguage().locale, QStringLiteral("de-DE"));

        m_asc.server->clearRequests();
        QTest::mouseClick(screen->moduleFrame()->savePrompt()->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        const QList<fakes::RecordedRequest> sent = writes();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().path, QStringLiteral("/v1/appStoreVersionLocalizations/vl-de"));
    }

    // With the service applying writes after it answered, a keywords edit
    // saved right after a description edit sends the keywords alone: the
    // description sent again would be the one from before the first save
    // was applied, and would overwrite it.
    void aSaveSendsOnlyWhatChanged()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        // Both writes are answered at once and land only when the test says,
        // so the second save is made before the first is applied.
        m_asc.server->holdLateWrites(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations/"), 2);
        m_asc.server->clearRequests();

        append(*screen, QStringLiteral("descriptionRow"), QStringLiteral(" Widgets."));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!screen->submissionManager()->hasUnsavedChanges());
        append(*screen, QStringLiteral("keywordsRow"), QStringLiteral(",widgets"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!screen->submissionManager()->hasUnsavedChanges());

        const QList<fakes::RecordedRequest> sent = writes();
        QCOMPARE(sent.size(), 2);
        const auto attributes = [](const fakes::RecordedRequest &request) {
            return request.body.toObject().value("data").toObject().value("attributes").toObject();
        };
        QCOMPARE(attributes(sent[0]), (QJsonObject{{"description", "Notes that stay calm. Widgets."}}));
        QCOMPARE(attributes(sent[1]), (QJsonObject{{"keywords", "notes,calm,writing,widgets"}}));
        const auto texts = entity<AppStoryDescription>(*screen);
        QCOMPARE(texts->description.wrappedValue(), QStringLiteral("Notes that stay calm. Widgets."));
        QCOMPARE(m_asc.server->heldLateWrites(), 2);
        m_asc.server->landLateWrites();
        const std::optional<QJsonObject> localization =
            m_asc.server->resource(QStringLiteral("appStoreVersionLocalizations"), sent[0].segments.last());
        QVERIFY(localization);
        const QJsonObject stored = localization->value("attributes").toObject();
        QCOMPARE(stored.value("description").toString(), QStringLiteral("Notes that stay calm. Widgets."));
        QCOMPARE(stored.value("keywords").toString(), QStringLiteral("notes,calm,writing,widgets"));
    }

    // A language switch while Privacy & Compliance saves only an answer of
    // no language (the content rights) waits for the save: switched at once,
    // the answer would mark the English privacy URL saved over the German
    // one the section shows by then.
    void aLanguageSwitchWaitsForARunningSave()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto compliance = entity<compliance::PrivacyCompliance>(*screen);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        compliance->contentRightsDeclaration.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->setLatency(std::chrono::milliseconds(1500), QStringLiteral("/v1/apps/app-1"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!writes().isEmpty());

        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("de-DE"));
        QPointer<QMessageBox> notice;
        QTRY_VERIFY((notice = screen->findChild<QMessageBox *>(QStringLiteral("languageSwitchWaitsForSave"))));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(screen->appLanguages()->currentLanguage().locale, QStringLiteral("en-US"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(finished.first().first().toBool());
        // The notice goes with the save it told of.
        QTRY_VERIFY(!notice || !notice->isVisible());

        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("de-DE"));
        QTRY_COMPARE(compliance->privacyPolicyURL.wrappedValue(), QStringLiteral("https://example.com/de/datenschutz"));
        QVERIFY(!compliance->hasUnsavedChanges());
    }

    // A refresh that lands while Version & Release saves the copyright
    // brings a version number saved elsewhere: the answer settles only the
    // copyright, so the version number shows the service's value unchanged.
    void aRefreshDuringAReleaseSaveKeepsWhatItBrought()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto release = entity<VersionRelease>(*screen);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        auto *view = screen->findChild<VersionReleaseView *>();
        QVERIFY(view);
        view->copyrightRow()->setObjectName(QStringLiteral("copyrightRow"));
        append(*screen, QStringLiteral("copyrightRow"), QStringLiteral("© 2026 Calm Co."));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        const QString versionPath = QStringLiteral("/v1/appStoreVersions/v-next");
        m_asc.server->setLatency(std::chrono::milliseconds(2000), versionPath);
        m_asc.server->clearRequests();
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!writes().isEmpty());
        m_asc.server->setLatency(std::chrono::milliseconds(0), versionPath);
        storeElsewhere(QStringLiteral("appStoreVersions"), QStringLiteral("v-next"), QStringLiteral("versionString"),
                       QStringLiteral("2.1"));
        testing::waitFor(m_asc.service->populateAppDetails(QStringLiteral("app-1")));
        QTRY_COMPARE(release->versionNumber.wrappedValue(), QStringLiteral("2.1"));
        QVERIFY(finished.isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(finished.first().first().toBool());
        QCOMPARE(writes().first().body.toObject().value("data").toObject().value("attributes").toObject(),
                 (QJsonObject{{"copyright", "© 2026 Calm Co."}}));
        QCOMPARE(release->versionNumber.wrappedValue(), QStringLiteral("2.1"));
        QVERIFY(!release->versionNumber.hasChanged());
        QVERIFY(!release->hasUnsavedChanges());
    }

    // Switched to a language added but not saved yet, every field of a
    // language shows the copied texts its save makes rather than the
    // language shown before, and the same once the languages are saved;
    // a save of one field sends nothing of another language.
    void aPendingLanguageShowsOnlyItsOwnTexts_data()
    {
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("typed");
        QTest::newRow("keywords") << "keywordsRow" << "notes,calme";
        QTest::newRow("marketing URL") << "marketingURLRow" << "https://example.com/fr";
    }

    void aPendingLanguageShowsOnlyItsOwnTexts()
    {
        QFETCH(QString, rowName);
        QFETCH(QString, typed);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("de-DE"));
        const auto shown = [&screen](const QString &name) {
            auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(name);
            return row ? row->inputWidget()->property(row->inputWidget()->inherits("QLineEdit") ? "text"
                                                                                                 : "plainText")
                             .toString()
                       : QStringLiteral("(no %1)").arg(name);
        };
        QTRY_COMPARE(shown(QStringLiteral("descriptionRow")), QStringLiteral("Notizen mit Ruhe."));

        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(switcher);
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = switcher->sheet();
        AvailableLanguageCard *french = nullptr;
        for (AvailableLanguageCard *card : sheet->availableCards())
            french = card->locale() == QLatin1String("fr-FR") ? card : french;
        QVERIFY(french);
        QTest::mouseClick(french, Qt::LeftButton);
        ActiveLanguageCard *pending = nullptr;
        QTRY_VERIFY([&] {
            for (ActiveLanguageCard *card : sheet->activeCards())
                pending = card->locale() == QLatin1String("fr-FR") ? card : pending;
            return pending != nullptr;
        }());
        QTest::mouseClick(pending, Qt::LeftButton);
        QTRY_COMPARE(screen->appLanguages()->currentLanguage().locale, QStringLiteral("fr-FR"));
        const QStringList bound{"appNameRow",      "subtitleRow",      "descriptionRow", "keywordsRow",
                                "promotionalTextRow", "supportURLRow", "marketingURLRow"};
        // What the French save will make: the primary language's copy, never
        // the German texts shown before; the same once it is saved.
        QTRY_COMPARE(shown(QStringLiteral("descriptionRow")), QStringLiteral("Notes that stay calm."));
        QStringList copies;
        for (const QString &name : bound)
            copies.append(shown(name));
        QVERIFY(!screen->submissionManager()->hasUnsavedChanges());

        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->appLanguages()->hasUnsavedChanges(), 10000);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_COMPARE(shown(QStringLiteral("descriptionRow")), QStringLiteral("Notes that stay calm."));
        QCOMPARE(shown(QStringLiteral("promotionalTextRow")), QStringLiteral("Now with folders"));
        QCOMPARE(shown(QStringLiteral("supportURLRow")), QStringLiteral("https://example.com/support"));
        QVERIFY(!screen->submissionManager()->hasUnsavedChanges());
        for (qsizetype i = 0; i < bound.size(); ++i)
            QCOMPARE(shown(bound.at(i)), copies.at(i));

        type(*screen, rowName, typed);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QVERIFY2(!prompt->isErrorRowShown(), qPrintable(prompt->errorText()));
        const std::optional<QString> id = screen->appLanguages()->appStoreVersionLocalizationId(QStringLiteral("fr-FR"));
        QVERIFY(id);
        const QJsonObject held =
            m_asc.server->resource(QStringLiteral("appStoreVersionLocalizations"), *id)->value("attributes").toObject();
        QCOMPARE(held.value("description").toString(), QStringLiteral("Notes that stay calm."));
        QCOMPARE(held.value("supportUrl").toString(), QStringLiteral("https://example.com/support"));
        QCOMPARE(held.value("promotionalText").toString(), QStringLiteral("Now with folders"));
        QCOMPARE(held.value(rowName == u"keywordsRow" ? "keywords" : "marketingUrl").toString(), typed);
    }

    // A store language with store texts but no app information yet: the
    // name typed there makes its app information localization, which the
    // app info then holds, so the privacy URLs open up and the next save
    // updates it.
    void aNameInALanguageWithoutAppInformationMakesIt()
    {
        seedStoreTextsWithoutAppInformation();
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("fr-FR"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->description.wrappedValue(),
                     QStringLiteral("Des notes au calme."));
        auto *policy = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("privacyPolicyURLRow"));
        QVERIFY(policy);
        QTRY_VERIFY(!policy->isEnabled());

        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Notes Calmes"));
        QTRY_VERIFY(prompt->isVisible());
        m_asc.server->clearRequests();
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        // Opened up, the privacy policy URL is asked for; the save itself failed nothing.
        QVERIFY2(!prompt->errorText().contains(QStringLiteral("App Essentials")), qPrintable(prompt->errorText()));
        QList<fakes::RecordedRequest> sent = writes();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("POST"));
        QCOMPARE(sent.first().path, QStringLiteral("/v1/appInfoLocalizations"));
        const QJsonObject attributes =
            sent.first().body.toObject().value("data").toObject().value("attributes").toObject();
        QCOMPARE(attributes.value("locale").toString(), QStringLiteral("fr-FR"));
        QCOMPARE(attributes.value("name").toString(), QStringLiteral("Notes Calmes"));
        QTRY_VERIFY(policy->isEnabled());
        const std::optional<QString> made = app->appInfo()->currentLocalizationId();
        QVERIFY(made);

        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Notes au Calme"));
        type(*screen, QStringLiteral("privacyPolicyURLRow"), QStringLiteral("https://example.com/fr/confidentialite"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->clearRequests();
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QVERIFY2(!prompt->isErrorRowShown(), qPrintable(prompt->errorText()));
        sent = writes();
        QCOMPARE(sent.size(), 2);
        for (const fakes::RecordedRequest &request : sent) {
            QCOMPARE(request.method, QStringLiteral("PATCH"));
            QCOMPARE(request.path, QStringLiteral("/v1/appInfoLocalizations/") + *made);
        }
    }

    // The app information a name save makes belongs to the language like
    // the store texts do: removing the language removes both, so it does not
    // come back. A language only added, not saved, gets none made.
    void appInformationMadeByANameFollowsItsLanguage()
    {
        seedStoreTextsWithoutAppInformation();
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        switchStoreLanguage(screen.get(), languages, QStringLiteral("fr-FR"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->description.wrappedValue(),
                     QStringLiteral("Des notes au calme."));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Notes Calmes"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        const std::optional<QString> made = languages->appInfoLocalizationId(QStringLiteral("fr-FR"));
        QVERIFY(made);
        QVERIFY(m_asc.server->resource(QStringLiteral("appInfoLocalizations"), *made));

        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = switcher->sheet();
        const auto card = [sheet](const QString &locale) -> ActiveLanguageCard * {
            for (ActiveLanguageCard *candidate : sheet->activeCards())
                if (candidate->locale() == locale)
                    return candidate;
            return nullptr;
        };
        const auto confirm = [](const QString &text) {
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
            for (QAbstractButton *button : box->buttons())
                if (button->text() == text)
                    QTest::mouseClick(button, Qt::LeftButton);
        };
        QTRY_VERIFY(card(QStringLiteral("fr-FR")) && card(QStringLiteral("fr-FR"))->removeButton());
        card(QStringLiteral("fr-FR"))->setHovered(true);
        QTest::mouseClick(card(QStringLiteral("fr-FR"))->removeButton(), Qt::LeftButton);
        confirm(QStringLiteral("Remove"));
        QTRY_VERIFY(languages->isMarkedForRemoval(QStringLiteral("fr-FR")));
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges(), 10000);
        QVERIFY(!m_asc.server->resource(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-fr")));
        QVERIFY(!m_asc.server->resource(QStringLiteral("appInfoLocalizations"), *made));

        // Italian, added and shown but not saved: its name stays typed and
        // nothing is made for it. Languages are added once the save has ended.
        QTRY_VERIFY(!languages->isSaveRunning());
        AvailableLanguageCard *italian = nullptr;
        QTRY_VERIFY([&] {
            for (AvailableLanguageCard *candidate : sheet->availableCards())
                italian = candidate->locale() == QLatin1String("it") ? candidate : italian;
            return italian && italian->isEnabled();
        }());
        QTest::mouseClick(italian, Qt::LeftButton);
        QTRY_VERIFY(card(QStringLiteral("it")));
        QTest::mouseClick(card(QStringLiteral("it")), Qt::LeftButton);
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("it"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Note Calme"));
        // Its store texts typed too, over the copies it shows until it is
        // added: only the language not saved stands in the way.
        for (const auto &[rowName, text] :
             {std::pair{QStringLiteral("descriptionRow"), QStringLiteral("Note con calma.")},
              std::pair{QStringLiteral("keywordsRow"), QStringLiteral("note,calma")},
              std::pair{QStringLiteral("supportURLRow"), QStringLiteral("https://example.com/it/supporto")}}) {
            auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(rowName);
            QVERIFY2(row, qPrintable(rowName));
            QTest::keyClicks(row->inputWidget(), text);
        }
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->clearRequests();
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(prompt->isErrorRowShown(), 10000);
        QVERIFY2(prompt->errorText().contains(QStringLiteral("save the languages first")),
                 qPrintable(prompt->errorText()));
        QCOMPARE(writes().size(), 0);
        QCOMPARE(entity<AppEssentials>(*screen)->appName.wrappedValue(), QStringLiteral("Note Calme"));
        QVERIFY(entity<AppEssentials>(*screen)->appName.hasChanged());
    }

    // A language added in the switcher and shown before it is saved shows
    // the copy its save makes, as stored: nothing required is missing, a
    // category change saves alone, a name typed over the copy stays typed, and
    // saving the languages sends the copy, which the fields still show after.
    void aPendingLanguageShowsTheCopyItsSaveMakes()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        const auto essentials = entity<AppEssentials>(*screen);
        const auto story = entity<AppStoryDescription>(*screen);
        const auto support = entity<SupportContact>(*screen);
        QTRY_VERIFY(!essentials->appName.wrappedValue().isEmpty());
        const QString name = essentials->appName.wrappedValue();
        const QString keywords = story->keywords.wrappedValue();
        const QString description = story->description.wrappedValue();
        const QString supportURL = support->supportURL.wrappedValue();
        QVERIFY(!keywords.isEmpty() && !description.isEmpty() && !supportURL.isEmpty());

        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = switcher->sheet();
        const auto card = [sheet](const QString &locale) -> ActiveLanguageCard * {
            for (ActiveLanguageCard *candidate : sheet->activeCards())
                if (candidate->locale() == locale)
                    return candidate;
            return nullptr;
        };
        AvailableLanguageCard *italian = nullptr;
        QTRY_VERIFY([&] {
            for (AvailableLanguageCard *candidate : sheet->availableCards())
                italian = candidate->locale() == QLatin1String("it") ? candidate : italian;
            return italian && italian->isEnabled();
        }());
        QTest::mouseClick(italian, Qt::LeftButton);
        QTRY_VERIFY(card(QStringLiteral("it")));
        QTest::mouseClick(card(QStringLiteral("it")), Qt::LeftButton);
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("it"));
        QTest::keyClick(sheet, Qt::Key_Escape);

        const auto shown = [&screen](const QString &rowName) {
            auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(rowName);
            return row ? row->inputWidget()->property(row->inputWidget()->inherits("QLineEdit") ? "text"
                                                                                               : "plainText")
                             .toString()
                       : QStringLiteral("<no %1>").arg(rowName);
        };
        QTRY_COMPARE(shown(QStringLiteral("appNameRow")), name);
        QCOMPARE(shown(QStringLiteral("keywordsRow")), keywords);
        QCOMPARE(shown(QStringLiteral("supportURLRow")), supportURL);
        QCOMPARE(story->description.wrappedValue(), description);
        QVERIFY(!screen->submissionManager()->hasUnsavedChanges());
        QVERIFY(essentials->validationResult().isValid());
        QVERIFY(story->validationResult().isValid());
        QVERIFY(support->validationResult().isValid());

        // A category belongs to no language: it saves alone, and the copy
        // is not sent with it.
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        pickCategory(*screen, false, QStringLiteral("Food & Drink"));
        QTRY_VERIFY2(prompt->isVisible() && prompt->saveButton()->isEnabled(),
                     qPrintable(screen->submissionManager()->validationErrors().join(u'|')));
        m_asc.server->clearRequests();
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QCOMPARE(writes().size(), 1);
        QVERIFY2(writes().constFirst().path.startsWith(QStringLiteral("/v1/appInfos/")),
                 qPrintable(writes().constFirst().path));
        QVERIFY(languages->isPendingAddition(QStringLiteral("it")));

        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Note Calme"));
        QTRY_COMPARE(essentials->appName.wrappedValue(), QStringLiteral("Note Calme"));
        QVERIFY(essentials->appName.hasChanged());
        QVERIFY(essentials->validationResult().isValid());

        // The languages saved, answered late: the copy is what is sent.
        m_asc.server->clearRequests();
        m_asc.server->setLatency(std::chrono::milliseconds(300));
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        kit::PendingChangesIndicator *bar = switcher->sheet()->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges() && !languages->isSaveRunning(), 15000);
        m_asc.server->setLatency(std::chrono::milliseconds(0));
        bool sentKeywords = false;
        for (const auto &request : writes()) {
            const QJsonObject attributes =
                request.body.toObject().value("data").toObject().value("attributes").toObject();
            if (request.path.startsWith(QStringLiteral("/v1/appStoreVersionLocalizations")) &&
                attributes.value("locale").toString() == QLatin1String("it")) {
                QCOMPARE(attributes.value("keywords").toString(), keywords);
                sentKeywords = true;
            }
        }
        QVERIFY(sentKeywords);
        QTRY_VERIFY(languages->appStoreVersionLocalizationId(QStringLiteral("it")));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(shown(QStringLiteral("keywordsRow")), keywords);
        QCOMPARE(shown(QStringLiteral("supportURLRow")), supportURL);
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Note Calme"));
        QVERIFY(!story->hasUnsavedChanges());
        QVERIFY(!support->hasUnsavedChanges());
    }

    // Italian added in the switcher and shown, not saved.
    void addItalianAndShowIt(View &screen, const std::shared_ptr<AppLanguages> &languages)
    {
        auto *switcher = screen.findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = switcher->sheet();
        AvailableLanguageCard *italian = nullptr;
        QTRY_VERIFY([&] {
            for (AvailableLanguageCard *candidate : sheet->availableCards())
                italian = candidate->locale() == QLatin1String("it") ? candidate : italian;
            return italian && italian->isEnabled();
        }());
        QTest::mouseClick(italian, Qt::LeftButton);
        ActiveLanguageCard *added = nullptr;
        QTRY_VERIFY([&] {
            for (ActiveLanguageCard *candidate : sheet->activeCards())
                added = candidate->locale() == QLatin1String("it") ? candidate : added;
            return added != nullptr;
        }());
        QTest::mouseClick(added, Qt::LeftButton);
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("it"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!switcher->sheet() || !switcher->sheet()->isVisible());
    }

    // A category saved with a name typed for a language not saved yet: the
    // category is saved, the name stays typed and the prompt says why. Once
    // the languages are saved that reason is gone from the prompt, and the
    // name saves.
    void aCategorySavesWhileTheNameWaitsForItsLanguage()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_VERIFY(!essentials->appName.wrappedValue().isEmpty());
        addItalianAndShowIt(*screen, languages);

        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Note Calme"));
        pickCategory(*screen, false, QStringLiteral("Food & Drink"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->clearRequests();
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(prompt->isErrorRowShown(), 10000);
        QVERIFY2(prompt->errorText().contains(QStringLiteral("save the languages first")),
                 qPrintable(prompt->errorText()));
        QCOMPARE(writes().size(), 1);
        QVERIFY2(writes().constFirst().path.startsWith(QStringLiteral("/v1/appInfos/")),
                 qPrintable(writes().constFirst().path));
        QVERIFY(!essentials->secondaryCategory.hasChanged());
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Note Calme"));
        QVERIFY(essentials->appName.hasChanged());

        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        kit::PendingChangesIndicator *bar = switcher->sheet()->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges() && !languages->isSaveRunning(), 15000);
        QTRY_VERIFY(!prompt->isErrorRowShown());
        QVERIFY(essentials->appName.hasChanged());
        QTest::keyClick(switcher->sheet(), Qt::Key_Escape);

        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        const std::optional<QString> made = languages->appInfoLocalizationId(QStringLiteral("it"));
        QVERIFY(made);
        QCOMPARE(m_asc.server->resource(QStringLiteral("appInfoLocalizations"), *made)
                     ->value(QStringLiteral("attributes"))[QStringLiteral("name")]
                     .toString(),
                 QStringLiteral("Note Calme"));
    }

    // The name was stored before App Store Connect refused the categories:
    // the card says what was saved and what was not; the next Save sends
    // only the categories, and a Discard shows the name the store holds.
    void aNameSavedBeforeRefusedCategoriesStaysSaved_data()
    {
        QTest::addColumn<bool>("discard");
        QTest::newRow("saved again") << false;
        QTest::newRow("discarded") << true;
    }
    void aNameSavedBeforeRefusedCategoriesStaysSaved()
    {
        QFETCH(bool, discard);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_VERIFY(!essentials->appName.wrappedValue().isEmpty());
        const QString name = QStringLiteral("Calm Notes 3");
        type(*screen, QStringLiteral("appNameRow"), name);
        pickCategory(*screen, false, QStringLiteral("Food & Drink"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfos/info-next"), 409);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(prompt->isErrorRowShown(), 10000);
        const QString error = prompt->errorText();
        QVERIFY2(error.contains(QStringLiteral("Saved before this failure: App Name and Subtitle. Not saved: "
                                               "Categories. Your other changes are kept.")),
                 qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("Your changes are kept")), qPrintable(error));
        QVERIFY(!essentials->appName.hasChanged());
        QVERIFY(essentials->secondaryCategory.hasChanged());

        m_asc.server->clearRequests();
        if (discard) {
            QTRY_VERIFY(prompt->isVisible() && prompt->discardButton()->isEnabled());
            QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
            QTRY_VERIFY(prompt->discardConfirmation());
            QVERIFY(testing::clickWhenReachable(
                prompt->discardConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
            QTRY_VERIFY(!prompt->isVisible());
            auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
            QVERIFY(row);
            QTRY_COMPARE(qobject_cast<QLineEdit *>(row->inputWidget())->text(), name);
            QCOMPARE(essentials->secondaryCategory.wrappedValue().apiID, QStringLiteral("PRODUCTIVITY"));
            QVERIFY(writes().isEmpty());
            return;
        }
        QTRY_VERIFY(prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        const QList<fakes::RecordedRequest> sent = writes();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method + u' ' + sent.first().path, QStringLiteral("PATCH /v1/appInfos/info-next"));
        QCOMPARE(m_asc.server->resource(QStringLiteral("appInfoLocalizations"), QStringLiteral("il-en"))
                     ->value(QStringLiteral("attributes"))[QStringLiteral("name")]
                     .toString(),
                 name);
    }

    // A languages save from the sheet ends only the failure it can have
    // ended: a name waiting for its language goes once the language is
    // saved; a subtitle the service refused stays, as it is still refused.
    void aLanguagesSaveEndsOnlyTheFailureItCleared_data()
    {
        QTest::addColumn<bool>("waitsForLanguage");
        QTest::newRow("name waiting for its language") << true;
        QTest::newRow("subtitle refused") << false;
    }
    void aLanguagesSaveEndsOnlyTheFailureItCleared()
    {
        QFETCH(bool, waitsForLanguage);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_VERIFY(!essentials->appName.wrappedValue().isEmpty());
        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        if (waitsForLanguage) {
            addItalianAndShowIt(*screen, languages);
            type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Note Calme"));
        } else {
            m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations/il-en"), 409);
            type(*screen, QStringLiteral("subtitleRow"), QStringLiteral("Quiet writing"));
        }
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(prompt->isErrorRowShown(), 10000);
        const QString failure = prompt->errorText();

        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = switcher->sheet();
        if (!waitsForLanguage) {
            AvailableLanguageCard *italian = nullptr;
            QTRY_VERIFY([&] {
                for (AvailableLanguageCard *candidate : sheet->availableCards())
                    italian = candidate->locale() == QLatin1String("it") ? candidate : italian;
                return italian && italian->isEnabled();
            }());
            QTest::mouseClick(italian, Qt::LeftButton);
        }
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges() && !languages->isSaveRunning(), 15000);
        QVERIFY(languages->appInfoLocalizationId(QStringLiteral("it")));
        QVERIFY(testing::runQueuedWork());
        if (waitsForLanguage) {
            QTRY_VERIFY(!prompt->isErrorRowShown());
        } else {
            QVERIFY(prompt->isErrorRowShown());
            QCOMPARE(prompt->errorText(), failure);
        }
        QVERIFY(essentials->hasUnsavedChanges());
    }

    // The categories saved while the name waits for its language, but their
    // answer never came: once the read-back finds them saved, the prompt still
    // names the language the name waits for.
    void aNameWaitingForItsLanguageIsToldAfterAnUnansweredSave()
    {
        const std::chrono::milliseconds timeout(1000);
        m_asc.stop();
        QVERIFY(m_asc.start(timeout));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_VERIFY(!essentials->appName.wrappedValue().isEmpty());
        addItalianAndShowIt(*screen, languages);
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Note Calme"));
        pickCategory(*screen, false, QStringLiteral("Food & Drink"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->clearRequests();
        m_asc.server->setLatency(timeout * 3, QStringLiteral("/v1/appInfos/"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        // The write is in; what reads it back is answered at once.
        QTRY_COMPARE_WITH_TIMEOUT(writes().size(), 1, 10000);
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!essentials->secondaryCategory.hasChanged());
        QVERIFY(essentials->appName.hasChanged());
        const QString told = prompt->errorText();
        QVERIFY2(told.contains(QStringLiteral("save the languages first")) &&
                     told.contains(localeDisplayName(QStringLiteral("it"))),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("after pressing Save")), qPrintable(told));
    }

    // Texts typed for a language added and not saved yet: a press of Save,
    // the prompt's or the section's own, sends nothing and says where the
    // user looks why, and what will let them go (saving the language, which
    // pressing Save again is not); they stay typed. Once the language is
    // saved the reason is gone, and the next Save sends them.
    void aSaveOfAPendingLanguagesTextsSaysWhatLetsThemGo_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("attribute");
        QTest::newRow("keywords, prompt") << "prompt" << "keywordsRow" << "keywords";
        QTest::newRow("keywords, section") << "section" << "keywordsRow" << "keywords";
        QTest::newRow("support URL, section") << "section" << "supportURLRow" << "supportUrl";
        QTest::newRow("name held back, prompt") << "prompt" << "appNameRow" << "name";
    }
    void aSaveOfAPendingLanguagesTextsSaysWhatLetsThemGo()
    {
        QFETCH(QString, way);
        QFETCH(QString, rowName);
        QFETCH(QString, attribute);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        QTRY_VERIFY(!entity<AppStoryDescription>(*screen)->keywords.wrappedValue().isEmpty());
        addItalianAndShowIt(*screen, languages);
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(rowName);
        QVERIFY(row);
        const auto shown = [row] {
            QWidget *input = row->inputWidget();
            return input->property(input->inherits("QLineEdit") ? "text" : "plainText").toString();
        };
        QTRY_VERIFY(!shown().isEmpty());
        const QString typed = shown() + QStringLiteral("tempo");
        append(*screen, rowName, QStringLiteral("tempo"));
        QTRY_COMPARE(shown(), typed);
        kit::TrackedEntityFrame *frame = nullptr;
        for (QWidget *up = row; up && !frame; up = up->parentWidget())
            frame = qobject_cast<kit::TrackedEntityFrame *>(up);
        QVERIFY(frame && frame->pendingChanges());
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->clearRequests();
        QSignalSpy promptEnded(prompt, &VantroSavePrompt::saveFinished);
        QString told;
        if (way == QLatin1String("prompt")) {
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            QTRY_COMPARE_WITH_TIMEOUT(promptEnded.size(), 1, 10000);
            QVERIFY(prompt->isErrorRowShown());
            told = prompt->errorText();
        } else {
            QTRY_VERIFY(frame->pendingChanges()->saveButton()->isEnabled());
            screen->moduleFrame()->page()->ensureWidgetVisible(frame->pendingChanges()->saveButton(), 50, 300);
            QVERIFY(testing::clickWhenReachable(frame->pendingChanges()->saveButton()));
            QTRY_VERIFY_WITH_TIMEOUT(frame->saveErrorAlert() && frame->saveErrorAlert()->isVisible(), 10000);
            told = frame->saveErrorAlert()->informativeText();
        }
        QCOMPARE(writes().size(), 0);
        QVERIFY2(told.contains(QStringLiteral("%1 is not added to the app yet: save the languages first in the "
                                              "Language Manager")
                                   .arg(localeDisplayName(QStringLiteral("it")))),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("try again")), qPrintable(told));
        QCOMPARE(shown(), typed);
        QVERIFY(frame->flow()->entity()->hasUnsavedChanges());
        if (frame->saveErrorAlert())
            QTest::mouseClick(frame->saveErrorAlert()->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!QApplication::activeModalWidget());

        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        kit::PendingChangesIndicator *bar = switcher->sheet()->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        // Answered late: the Save pressed as soon as the sheet is closed
        // meets the end of the languages' save.
        m_asc.server->setLatency(std::chrono::milliseconds(400), QStringLiteral("/v1/app"));
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(languages->isSaveRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges() && !languages->isSaveRunning(), 15000);
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/app"));
        QTest::keyClick(switcher->sheet(), Qt::Key_Escape);
        QTRY_VERIFY(!switcher->sheet() || !switcher->sheet()->isVisible());
        QTRY_VERIFY(!prompt->isErrorRowShown());
        QCOMPARE(shown(), typed);

        m_asc.server->clearRequests();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QVERIFY2(!prompt->isErrorRowShown(), qPrintable(prompt->errorText()));
        bool sent = false;
        for (const fakes::RecordedRequest &request : writes())
            sent = sent || request.body.toObject()
                                   .value(QStringLiteral("data"))
                                   .toObject()
                                   .value(QStringLiteral("attributes"))
                                   .toObject()
                                   .value(attribute)
                                   .toString() == typed;
        QVERIFY(sent);
    }

    // Discarding everything returns the fields of a language added and not
    // saved to the copy they showed: nothing required is missing.
    void aDiscardReturnsAPendingLanguageToItsCopy()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        const auto essentials = entity<AppEssentials>(*screen);
        const auto story = entity<AppStoryDescription>(*screen);
        QTRY_VERIFY(!essentials->appName.wrappedValue().isEmpty());
        const QString name = essentials->appName.wrappedValue();
        const QString keywords = story->keywords.wrappedValue();
        addItalianAndShowIt(*screen, languages);
        QTRY_COMPARE(essentials->appName.wrappedValue(), name);

        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Note Calme"));
        auto *keywordsRow = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("keywordsRow"));
        QVERIFY(keywordsRow);
        QTest::keyClicks(keywordsRow->inputWidget(), QStringLiteral(",calma"));
        QTRY_VERIFY(essentials->appName.hasChanged() && story->keywords.hasChanged());
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible());
        QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
        QTRY_VERIFY(prompt->discardConfirmation());
        QVERIFY(testing::clickWhenReachable(
            prompt->discardConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
        QTRY_VERIFY(!prompt->isVisible());
        QCOMPARE(essentials->appName.wrappedValue(), name);
        QCOMPARE(story->keywords.wrappedValue(), keywords);
        QVERIFY(!screen->submissionManager()->hasUnsavedChanges());
        QVERIFY2(screen->submissionManager()->validationErrors().isEmpty(),
                 qPrintable(screen->submissionManager()->validationErrors().join(u'|')));
        QVERIFY(languages->isPendingAddition(QStringLiteral("it")));
    }

    // A save that starts while a Discard's question is open (the prompt's,
    // or the one a way out asks) holds the answer: nothing is discarded,
    // the user is told to wait, and the way out waits for the save.
    void aDiscardAnsweredWhileASaveRunsWaitsForIt_data()
    {
        QTest::addColumn<bool>("leaving");
        QTest::newRow("prompt") << false;
        QTest::newRow("leave question") << true;
    }
    void aDiscardAnsweredWhileASaveRunsWaitsForIt()
    {
        QFETCH(bool, leaving);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_VERIFY(!essentials->appName.wrappedValue().isEmpty());
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Note Calme"));
        QTRY_VERIFY(essentials->appName.hasChanged());
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->discardButton()->isEnabled());

        std::optional<fixtures::SidebarBesideScreen> sidebar;
        QPointer<QMessageBox> question;
        QString discardName;
        if (leaving) {
            kit::UnsavedChangesGuard *guard = screen->leaveGuard();
            sidebar.emplace(*m_asc.state, SidebarItem::appInformation, screen.get(), guard);
            QVERIFY(QTest::qWaitForWindowExposed(&sidebar->sidebar));
            QVERIFY(testing::clickWhenReachable(sidebar->sidebar.row(SidebarItem::screenshots)));
            QTRY_VERIFY((question = guard->openQuestion()) && question->isVisible());
            discardName = QStringLiteral("unsavedChangesDiscard");
        } else {
            QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
            QTRY_VERIFY((question = prompt->discardConfirmation()) && question->isVisible());
            discardName = QStringLiteral("confirmDiscardAll");
        }
        // Started elsewhere (readiness, a language switch) while the question is up.
        m_asc.server->setLatency(std::chrono::milliseconds(700), QStringLiteral("/v1/appInfoLocalizations"));
        screen->saver()->save(kit::TrackerSaver::Scope::everything);
        QTRY_VERIFY(screen->submissionManager()->changeTracker()->isSubmitting());
        QTest::mouseClick(question->findChild<QPushButton *>(discardName), Qt::LeftButton);

        const QString notice = leaving ? QStringLiteral("runningSaveNotice") : QStringLiteral("discardWaitsForSave");
        const auto noticeShown = [&] {
            for (QMessageBox *box : screen->findChildren<QMessageBox *>())
                if (box->isVisible() && box->objectName() == notice)
                    return true;
            return false;
        };
        QTRY_VERIFY(noticeShown());
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Note Calme"));
        if (leaving)
            QCOMPARE(m_asc.state->selectedSidebarItem(), std::optional(SidebarItem::appInformation));

        QTRY_VERIFY_WITH_TIMEOUT(!screen->saver()->isSaving(), 15000);
        m_asc.server->setLatency(std::chrono::milliseconds(0));
        // What was typed was saved, not thrown away; the way out went on once it was.
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Note Calme"));
        QVERIFY(!essentials->appName.hasChanged());
        if (leaving)
            QTRY_COMPARE(m_asc.state->selectedSidebarItem(), std::optional(SidebarItem::screenshots));
        for (QMessageBox *box : screen->findChildren<QMessageBox *>())
            box->close();
    }

    // Every way of saving says so alike where the user looks: the prompt
    // leaves with "Your changes are saved." once what was typed arrived, in
    // the primary language as in one just added and saved.
    void everySaveSaysItSavedAlike_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("newLanguage");
        for (const char *way : {"prompt", "save key", "section"}) {
            QTest::addRow("%s, primary language", way) << QString::fromLatin1(way) << false;
            QTest::addRow("%s, language just saved", way) << QString::fromLatin1(way) << true;
        }
    }
    void everySaveSaysItSavedAlike()
    {
        QFETCH(QString, way);
        QFETCH(bool, newLanguage);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        if (newLanguage) {
            auto *manager = new LanguageManagerSheet(languages, screen.get());
            manager->setAttribute(Qt::WA_DeleteOnClose);
            manager->open();
            QTRY_VERIFY(manager->isVisible() && manager->addLanguageButton());
            QTest::mouseClick(manager->addLanguageButton(), Qt::LeftButton);
            QTRY_VERIFY(manager->addLanguageSelector() && manager->addLanguageSelector()->isVisible());
            AddLanguageRow *french = nullptr;
            for (AddLanguageRow *row : manager->addLanguageSelector()->rows())
                french = row->locale() == QLatin1String("fr-FR") ? row : french;
            QVERIFY(french);
            QTest::mouseClick(french, Qt::LeftButton);
            kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
            QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
            QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges(), 10000);
            const auto frenchCheck = [manager]() -> QWidget * {
                for (LanguageRow *row : manager->rows())
                    if (row->locale() == QLatin1String("fr-FR"))
                        return row->selectionButton();
                return nullptr;
            };
            QTRY_VERIFY(frenchCheck() &&
                        (testing::scrollIntoView(frenchCheck()), testing::reachable(frenchCheck())));
            QVERIFY(testing::clickWhenReachable(frenchCheck()));
            QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("fr-FR"));
            QPointer<LanguageManagerSheet> closing(manager);
            QTest::keyClick(manager, Qt::Key_Escape);
            QTRY_VERIFY(!closing || !closing->isVisible());
        }
        const QString localization =
            languages->appStoreVersionLocalizationId(languages->currentLanguage().locale).value_or(QString());
        QVERIFY(!localization.isEmpty());
        m_asc.server->clearRequests();
        append(*screen, QStringLiteral("keywordsRow"), QStringLiteral(",quiet"));
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("keywordsRow"));
        const auto shown = [row] {
            return row->inputWidget()->property(row->inputWidget()->inherits("QLineEdit") ? "text" : "plainText")
                .toString();
        };
        const QString typed = shown();
        QVERIFY2(typed.endsWith(u",quiet"), qPrintable(typed));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());

        auto *line = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(line);
        const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = screen->submissionManager()->changeTracker();
        Lines lines(line, [&] { return tracker->isSubmitting() || screen->saver()->isSaving(); });
        if (way == QLatin1String("prompt")) {
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        } else if (way == QLatin1String("save key")) {
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keySequence(QApplication::focusWidget(), QKeySequence::Save);
        } else {
            kit::TrackedEntityFrame *frame = nullptr;
            for (QWidget *up = row; up && !frame; up = up->parentWidget())
                frame = qobject_cast<kit::TrackedEntityFrame *>(up);
            QVERIFY(frame && frame->pendingChanges());
            QTRY_VERIFY(frame->pendingChanges()->isVisible() && frame->pendingChanges()->saveButton()->isEnabled());
            screen->moduleFrame()->page()->ensureWidgetVisible(frame->pendingChanges()->saveButton(), 50, 300);
            QVERIFY(testing::clickWhenReachable(frame->pendingChanges()->saveButton()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isVisible(), 15000);
        QList<fakes::RecordedRequest> sent;
        for (const fakes::RecordedRequest &request : writes())
            if (request.path == QStringLiteral("/v1/appStoreVersionLocalizations/") + localization)
                sent.append(request);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("PATCH"));
        QCOMPARE(shown(), typed);
        QVERIFY(!tracker->hasUnsavedChanges());
        QStringList said;
        for (const Painted &paint : std::as_const(lines.painted))
            if (!paint.duringSave && (said.isEmpty() || said.last() != paint.text))
                said.append(paint.text);
        QVERIFY2(!said.isEmpty() && said.last() == QStringLiteral("Your changes are saved."),
                 qPrintable(said.join(u'|')));
    }

    // A save that ended well is told where the user looks long enough to
    // read: the prompt stays at rest with the saved line, doing no work, then
    // leaves. An edit meanwhile takes the prompt over at once, and a pointer
    // resting on it keeps it there until it leaves.
    void theSavedLineRestsBeforeThePromptLeaves_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("then");
        for (const bool byKey : {false, true})
            for (const char *then : {"nothing", "edit", "hover"})
                QTest::addRow("%s, then %s", byKey ? "save key" : "prompt", then)
                    << byKey << QString::fromLatin1(then);
    }
    void theSavedLineRestsBeforeThePromptLeaves()
    {
        QFETCH(bool, byKey);
        QFETCH(QString, then);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QApplication::setCursorFlashTime(0);
        append(*screen, QStringLiteral("keywordsRow"), QStringLiteral(",quiet"));
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("keywordsRow"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled() && !prompt->graphicsEffect());
        QWidget *away = screen->moduleFrame()->page();
        const QPoint awayAt(away->width() / 2, 10);
        const QPoint onPrompt = prompt->rect().center();
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        const auto atRest = [&] {
            return prompt->isVisible() && !prompt->graphicsEffect() &&
                   prompt->messageText() == QStringLiteral("Your changes are saved.") &&
                   prompt->statusSymbol()->isVisible();
        };
        auto *rest = prompt->findChild<QTimer *>(QStringLiteral("savedLineRest"));
        auto *line = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(rest && line);
        // What the prompt showed, in the order it did, watched from before
        // the save: on a busy machine the rest may be over before the test
        // could look.
        QStringList seen;
        bool restOver = false;
        bool typed = false;
        // While the line rests the screen does no work: only the rest's own
        // single timer fires. Counted once what the answer queued is done.
        testing::IdleWorkCounter work(screen.get());
        int workAtRest = -1;
        connect(rest, &QTimer::timeout, &work, [&] {
            restOver = true;
            workAtRest = work.total();
            seen.append(QStringLiteral("rest over"));
        });
        EventWatch watchPrompt(prompt, [&](QObject *, QEvent *event) {
            if (event->type() == QEvent::Hide)
                seen.append(QStringLiteral("hidden"));
        });
        EventWatch watchLine(line, [&](QObject *, QEvent *event) {
            if (event->type() != QEvent::Paint || restOver || finished.isEmpty() || !atRest() ||
                seen.contains(QStringLiteral("at rest")))
                return;
            seen.append(QStringLiteral("at rest"));
            if (then == QLatin1String("edit"))
                // Typed while the line rests, as soon as the user could.
                QTimer::singleShot(0, row, [&] {
                    QTest::keyClicks(row->inputWidget(), QStringLiteral(" calm"));
                    typed = true;
                });
        });
        if (byKey) {
            QTest::mouseMove(away, awayAt);
            QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
            QTest::keySequence(QApplication::focusWidget(), QKeySequence::Save);
        } else {
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            // Off the prompt, unless it is to keep it.
            QTest::mouseMove(then == QLatin1String("hover") ? prompt : away,
                             then == QLatin1String("hover") ? onPrompt : awayAt);
        }
        if (byKey && then == QLatin1String("hover"))
            QTest::mouseMove(prompt, onPrompt);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(finished.first().first().toBool());
        // The prompt stood still, saying the save went well, before its rest
        // was over.
        QTRY_VERIFY2_WITH_TIMEOUT(!seen.isEmpty(), qPrintable(prompt->messageText()), 10000);
        QCOMPARE(seen.first(), QStringLiteral("at rest"));

        if (then == QLatin1String("edit")) {
            QTRY_VERIFY(typed);
            // At once, where it stands: no slide away and back.
            QVERIFY(prompt->isVisible() && !prompt->graphicsEffect());
            QCOMPARE(prompt->messageText(), QStringLiteral("You have unsaved changes to %1.")
                                                .arg(kit::changedEntityNames(*screen->submissionManager()->changeTracker())));
            QVERIFY(prompt->saveButton()->isEnabled());
            // Nothing left to take the pending prompt away.
            QVERIFY(!rest->isActive());
            QVERIFY(testing::runQueuedWork());
            QVERIFY(prompt->isVisible() && !prompt->graphicsEffect());
            QCOMPARE(seen, QStringList{QStringLiteral("at rest")});
            return;
        }
        QVERIFY(testing::runQueuedWork());
        // Where the machine let the rest pass meanwhile, there was no rest
        // left to count in.
        const bool countedAtRest = !restOver;
        if (countedAtRest) {
            // Counted from a settled screen: on a busy machine what the answer
            // set going (the layout and repaints of the line's change) may
            // still be under way once the queue first runs dry. A screen
            // that never settles while the line rests is busy all through it.
            bool settled = false;
            while (!restOver && !settled) {
                work.reset();
                QTest::qWait(50);
                settled = !restOver && work.total() == 0;
            }
            QVERIFY2(settled, qPrintable(QStringLiteral("busy all through the rest: ") + work.summary()));
            work.reset();
        }
        QTRY_VERIFY_WITH_TIMEOUT(workAtRest >= 0, 10000);
        if (countedAtRest)
            QVERIFY2(workAtRest <= 2, qPrintable(work.summary()));
        if (then == QLatin1String("hover")) {
            // Its time is up, but the pointer is on it.
            QVERIFY(testing::runQueuedWork());
            QVERIFY2(atRest(), qPrintable(prompt->messageText()));
            QTest::mouseMove(away, awayAt);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isVisible(), 10000);
        QCOMPARE(seen, (QStringList{QStringLiteral("at rest"), QStringLiteral("rest over"), QStringLiteral("hidden")}));
        QVERIFY(!screen->submissionManager()->hasUnsavedChanges());
    }

    // With everything saved there is nothing to discard or save: the
    // resting prompt offers neither, and it leaves after a while even with
    // the pointer still on it where it pressed Save.
    void theSavedPromptOffersNothingAndLeavesUnderAStillPointer()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        append(*screen, QStringLiteral("keywordsRow"), QStringLiteral(",quiet"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled() && !prompt->graphicsEffect());
        QVERIFY(prompt->discardButton()->isEnabled());
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTest::mouseMove(prompt, prompt->rect().center());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(!screen->submissionManager()->hasUnsavedChanges());
        // The pointer holds the saved line a while: long enough to look.
        QTRY_VERIFY(prompt->isVisible() && prompt->messageText() == QStringLiteral("Your changes are saved."));
        QVERIFY(!prompt->discardButton()->isEnabled());
        QVERIFY(!prompt->saveButton()->isEnabled());
        QTest::mouseClick(prompt->discardButton(), Qt::LeftButton);
        QVERIFY(testing::runQueuedWork());
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top))
                QVERIFY2(!box->isVisible(), qPrintable(box->text()));
        for (QMessageBox *box : screen->findChildren<QMessageBox *>())
            QVERIFY2(!box->isVisible(), qPrintable(box->text()));
        QVERIFY(prompt->underMouse());
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isVisible(), 15000);
    }

    // A Discard question kept the edits: the focus is back on the Discard
    // that asked, whichever way the question was closed, never on the page;
    // closed from the keyboard, the Discard shows its focus ring.
    void aDiscardQuestionCancelledGivesTheFocusBackToItsButton_data()
    {
        QTest::addColumn<bool>("fromPrompt");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("prompt, Cancel") << true << false;
        QTest::newRow("prompt, Escape") << true << true;
        QTest::newRow("section, Cancel") << false << false;
        QTest::newRow("section, Escape") << false << true;
    }
    void aDiscardQuestionCancelledGivesTheFocusBackToItsButton()
    {
        QFETCH(bool, fromPrompt);
        QFETCH(bool, byEscape);
        FocusRings::install(); // as the application does
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->discardButton()->isEnabled());
        QAbstractButton *discard = prompt->discardButton();
        kit::TrackedEntityFrame *frame = nullptr;
        if (!fromPrompt) {
            for (QWidget *up = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
                 up && !frame; up = up->parentWidget())
                frame = qobject_cast<kit::TrackedEntityFrame *>(up);
            QVERIFY(frame && frame->pendingChanges());
            QTRY_VERIFY(frame->pendingChanges()->isVisible());
            discard = frame->pendingChanges()->discardButton();
            screen->moduleFrame()->page()->ensureWidgetVisible(discard, 50, 300);
        }
        QVERIFY(testing::clickWhenReachable(discard));
        const auto question = [&]() -> QMessageBox * {
            return fromPrompt ? prompt->discardConfirmation() : frame->discardQuestion();
        };
        QTRY_VERIFY(question() && question()->isVisible());
        QPointer<QMessageBox> asked = question();
        if (byEscape) {
            QTest::keyClick(asked, Qt::Key_Escape);
        } else {
            QPushButton *cancel = nullptr;
            for (QAbstractButton *button : asked->buttons())
                if (asked->buttonRole(button) == QMessageBox::RejectRole)
                    cancel = qobject_cast<QPushButton *>(button);
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        QTRY_VERIFY(!asked);
        // The window that asked is active again by itself, and a key typed
        // now goes to the Discard.
        QTRY_COMPARE(QApplication::activeWindow(), screen->window());
        QTRY_COMPARE(QApplication::focusWidget(), discard);
        QVERIFY(discard->hasFocus());
        QVERIFY(screen->submissionManager()->hasUnsavedChanges());
        if (byEscape)
            QTRY_COMPARE(FocusRings::ringedWidget(), discard);
        else
            QCOMPARE(FocusRings::ringedWidget(), nullptr);
        if (!fromPrompt)
            return;
        // The ring is the one sign of the focus, the keyboard's moves of it
        // too: the prompt's Discard itself, its ring aside, paints as it
        // does once the focus has moved on.
        const auto painted = [discard] {
            const qreal ratio = discard->devicePixelRatioF();
            QImage image((QSizeF(discard->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            discard->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            return image;
        };
        QWindow *keys = screen->window()->windowHandle();
        QTest::keyClick(keys, Qt::Key_Tab);
        QTest::keyClick(keys, Qt::Key_Backtab);
        QTRY_COMPARE(FocusRings::ringedWidget(), discard);
        const QImage focused = painted();
        QTest::keyClick(keys, Qt::Key_Tab);
        QTRY_VERIFY(!discard->hasFocus());
        QVERIFY(painted() == focused);
    }

    // Edits discarded through the prompt and its question: the focus is
    // back in the field they were typed in, its caret after the saved text
    // and nothing selected, so the next key typed adds to the name instead
    // of replacing it whole.
    void aDiscardedFieldTakesTheNextKeyAfterItsText()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_VERIFY(!essentials->appName.wrappedValue().isEmpty());
        const QString saved = essentials->appName.wrappedValue();
        append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
        QTRY_VERIFY(essentials->appName.hasChanged());
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->discardButton()->isEnabled());
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(row);
        QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
        QTRY_VERIFY(prompt->discardConfirmation() && prompt->discardConfirmation()->isVisible());
        QPointer<QMessageBox> asked = prompt->discardConfirmation();
        QVERIFY(testing::clickWhenReachable(asked->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
        QTRY_VERIFY(!asked);
        QTRY_COMPARE(essentials->appName.wrappedValue(), saved);
        QTRY_COMPARE(QApplication::activeWindow(), screen->window());
        QTRY_COMPARE(QApplication::focusWidget(), row->inputWidget());
        QVERIFY(testing::runQueuedWork());
        QTest::keyClick(screen->window()->windowHandle(), Qt::Key_X);
        QTRY_COMPARE(essentials->appName.wrappedValue(), saved + QStringLiteral("x"));
    }

    // A scheduled release discarded takes its date row with it: the keyboard
    // stays in Version & Release, on the release type, nothing selected and
    // the page where it was, so the next key typed changes nothing in the
    // section below (its privacy policy URL was given the focus, all of it
    // selected, and a key replaced it).
    void aDiscardedScheduledReleaseKeepsTheFocusInItsSection_data()
    {
        QTest::addColumn<bool>("fromPrompt"); // else the section's own Discard
        QTest::addColumn<bool>("datePicked"); // a date changed in the date row after choosing
        QTest::newRow("prompt, type chosen") << true << false;
        QTest::newRow("prompt, date picked") << true << true;
        QTest::newRow("section, type chosen") << false << false;
        QTest::newRow("section, date picked") << false << true;
    }
    void aDiscardedScheduledReleaseKeepsTheFocusInItsSection()
    {
        QFETCH(bool, fromPrompt);
        QFETCH(bool, datePicked);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto release = entity<VersionRelease>(*screen);
        const auto compliance = entity<compliance::PrivacyCompliance>(*screen);
        auto *releaseView = screen->findChild<VersionReleaseView *>();
        QVERIFY(releaseView);
        const std::optional<ReleaseType> savedType = release->releaseType.wrappedValue();
        QVERIFY(savedType != ReleaseType::Scheduled);
        QTRY_VERIFY(!compliance->privacyPolicyURL.wrappedValue().isEmpty());
        const QString savedURL = compliance->privacyPolicyURL.wrappedValue();
        ReleaseTypeOptionRow *scheduled = nullptr;
        for (ReleaseTypeOptionRow *option : releaseView->releaseTypeRows())
            if (option->releaseType() == ReleaseType::Scheduled)
                scheduled = option;
        QVERIFY(scheduled);
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        page->ensureWidgetVisible(scheduled, 50, 200);
        QVERIFY(testing::clickWhenReachable(scheduled));
        QTRY_COMPARE(release->releaseType.wrappedValue(), ReleaseType::Scheduled);
        QTRY_VERIFY(releaseView->datePicker()->isVisible());
        if (datePicked) {
            auto *date = releaseView->datePicker()->findChild<QDateTimeEdit *>();
            QVERIFY(date);
            page->ensureWidgetVisible(date, 50, 200);
            QVERIFY(testing::clickWhenReachable(date));
            QTRY_VERIFY(date->hasFocus());
            const auto before = release->earliestReleaseDate.wrappedValue();
            QTest::keyClick(date, Qt::Key_Up);
            QTRY_VERIFY(release->earliestReleaseDate.wrappedValue() != before);
        }
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->discardButton()->isEnabled());
        QAbstractButton *discard = prompt->discardButton();
        auto *frame = releaseView->findChild<kit::TrackedFormContainer *>();
        if (!fromPrompt) {
            QVERIFY(frame && frame->pendingChanges());
            QTRY_VERIFY(frame->pendingChanges()->isVisible());
            discard = frame->pendingChanges()->discardButton();
            page->ensureWidgetVisible(discard, 50, 300);
        }
        QVERIFY(testing::clickWhenReachable(discard));
        const auto question = [&]() -> QMessageBox * {
            return fromPrompt ? prompt->discardConfirmation() : frame->discardQuestion();
        };
        QTRY_VERIFY(question() && question()->isVisible());
        QPointer<QMessageBox> asked = question();
        const int scrolledTo = page->verticalScrollBar()->value();
        const auto inSight = [page](const QWidget *widget) {
            return page->viewport()->rect().intersects(
                QRect(widget->mapTo(page->viewport(), QPoint()), widget->size()));
        };
        QVERIFY(testing::clickWhenReachable(asked->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
        QTRY_VERIFY(!asked);
        QTRY_COMPARE(release->releaseType.wrappedValue(), savedType);
        QTRY_VERIFY(releaseView->datePicker()->isHidden());
        QTRY_COMPARE(QApplication::activeWindow(), screen->window());
        QVERIFY(testing::runQueuedWork());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY2(releaseView->isAncestorOf(focused), qPrintable(focused->objectName() + u' ' +
                                                                QString::fromLatin1(focused->metaObject()->className())));
        for (QLineEdit *line : screen->findChildren<QLineEdit *>())
            QVERIFY2(!line->hasSelectedText(), qPrintable(line->objectName() + u' ' + line->selectedText()));
        // The page was not taken away to the section below: Version &
        // Release is still in sight.
        QVERIFY2(inSight(releaseView), qPrintable(QStringLiteral("%1 -> %2").arg(scrolledTo).arg(
                                                      page->verticalScrollBar()->value())));
        QTest::keyClick(screen->window()->windowHandle(), Qt::Key_X);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(compliance->privacyPolicyURL.wrappedValue(), savedURL);
        QVERIFY(!compliance->privacyPolicyURL.hasChanged());
        QCOMPARE(release->releaseType.wrappedValue(), savedType);
    }

    // A name typed right after switching to a language stays typed once
    // everything the switch set going has ended, whether App Store Connect
    // holds app information for the language or not.
    void aNameTypedAfterASwitchOutlastsTheSwitch_data()
    {
        QTest::addColumn<bool>("saveLanguage");
        QTest::newRow("language added, not saved") << false;
        QTest::newRow("language added and saved") << true;
    }
    void aNameTypedAfterASwitchOutlastsTheSwitch()
    {
        QFETCH(bool, saveLanguage);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = switcher->sheet();
        AvailableLanguageCard *italian = nullptr;
        QTRY_VERIFY([&] {
            for (AvailableLanguageCard *candidate : sheet->availableCards())
                italian = candidate->locale() == QLatin1String("it") ? candidate : italian;
            return italian && italian->isEnabled();
        }());
        QTest::mouseClick(italian, Qt::LeftButton);
        const auto card = [sheet]() -> ActiveLanguageCard * {
            for (ActiveLanguageCard *candidate : sheet->activeCards())
                if (candidate->locale() == QLatin1String("it"))
                    return candidate;
            return nullptr;
        };
        QTRY_VERIFY(card());
        if (saveLanguage) {
            kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
            QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
            QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges() && !languages->isSaveRunning(), 10000);
            QTRY_VERIFY(languages->appInfoLocalizationId(QStringLiteral("it")));
        }
        QTRY_VERIFY(card() && card()->isEnabled());
        QTest::mouseClick(card(), Qt::LeftButton);
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("it"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Note Calme"));

        QApplication::setCursorFlashTime(0); // the caret in the field would blink
        const auto restoreFlash = qScopeGuard([] { QApplication::setCursorFlashTime(1000); });
        const auto outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("it"));
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QCOMPARE(qobject_cast<QLineEdit *>(row->inputWidget())->text(), QStringLiteral("Note Calme"));
        const std::shared_ptr<AppEssentials> essentials = entity<AppEssentials>(*screen);
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Note Calme"));
        QVERIFY(essentials->appName.hasChanged());
        QVERIFY(screen->moduleFrame()->savePrompt()->isVisible());
    }

    // A key pressed in the turn a language switch lands edits the name the
    // field shows by then, the German one: the English name with that key is
    // never saved as the German name.
    void aKeyInTheTurnOfASwitchEditsTheNameOfTheNewLanguage()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        screen->moduleFrame()->page()->ensureWidgetVisible(line);
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(line->hasFocus());
        QCOMPARE(line->text(), QStringLiteral("Calm Notes"));

        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("de-DE"));
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("!"));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(screen->appLanguages()->currentLanguage().locale, QStringLiteral("de-DE"));
        // The field typed in stays, with the keys that follow.
        QCOMPARE(row, screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow")));
        QVERIFY(line->hasFocus());
        QCOMPARE(line->text(), QStringLiteral("Ruhige Notizen!"));
        QCOMPARE(entity<AppEssentials>(*screen)->appName.originalValue(), QStringLiteral("Ruhige Notizen"));

        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        const auto nameIn = [this](const QString &id) {
            const auto stored = m_asc.server->resource(QStringLiteral("appInfoLocalizations"), id);
            return stored ? stored->value("attributes").toObject().value("name").toString() : QString();
        };
        QCOMPARE(nameIn(QStringLiteral("il-de")), QStringLiteral("Ruhige Notizen!"));
        QCOMPARE(nameIn(QStringLiteral("il-en")), QStringLiteral("Calm Notes"));
    }

    // App Identifiers names the primary language the app has, also after it
    // was changed and saved.
    void theIdentifiersNameTheSavedPrimaryLanguage()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto shownPrimary = [&screen] {
            auto *row = screen->findChild<QWidget *>(QStringLiteral("primaryLanguageRow"));
            auto *value = row ? row->findChild<QLabel *>(QStringLiteral("value")) : nullptr;
            return value ? value->text() : QStringLiteral("(no row)");
        };
        QCOMPARE(shownPrimary(), localeDisplayName(QStringLiteral("en-US")));
        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = switcher->sheet();
        ActiveLanguageCard *german = nullptr;
        for (ActiveLanguageCard *card : sheet->activeCards())
            german = card->locale() == QLatin1String("de-DE") ? card : german;
        QVERIFY(german && german->setPrimaryButton());
        QVERIFY(testing::enter(german));
        QVERIFY(testing::clickWhenReachable(german->setPrimaryButton()));
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QLatin1String("Set as Primary"))
                QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(screen->appLanguages()->primaryLanguage.wrappedValue().locale, QStringLiteral("de-DE"));
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->appLanguages()->hasUnsavedChanges(), 10000);
        QCOMPARE(m_asc.server->resource(QStringLiteral("apps"), QStringLiteral("app-1"))
                     ->value("attributes").toObject().value("primaryLocale").toString(),
                 QStringLiteral("de-DE"));
        QTRY_COMPARE(shownPrimary(), localeDisplayName(QStringLiteral("de-DE")));
    }

    // A version lists the languages it holds store texts for: German made
    // for 2.0 is no language of 1.8, though the app information the
    // versions share has it. Each store text says it is required exactly
    // when its rule does.
    void aVersionListsItsOwnLanguages()
    {
        m_asc.server->put(QStringLiteral("appStoreVersions"), QStringLiteral("v-18"),
                          QJsonObject{{"platform", "IOS"}, {"versionString", "1.8"},
                                      {"appVersionState", "DEVELOPER_REJECTED"}},
                          fixtures::AppInformationFixture::to(QStringLiteral("app"), QStringLiteral("apps"),
                                                    QStringLiteral("app-1")));
        m_asc.server->put(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-18-en"),
                          QJsonObject{{"locale", "en-US"}, {"description", "Notes, calmly."},
                                      {"keywords", "notes"}, {"supportUrl", "https://example.com/support"}},
                          fixtures::AppInformationFixture::to(QStringLiteral("appStoreVersion"),
                                                    QStringLiteral("appStoreVersions"), QStringLiteral("v-18")));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-18"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(switcher);
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        QStringList listed;
        for (ActiveLanguageCard *card : switcher->sheet()->activeCards())
            listed.append(card->locale());
        QCOMPARE(listed, QStringList{QStringLiteral("en-US")});
        QTest::keyClick(switcher->sheet(), Qt::Key_Escape);

        const auto caption = [&screen](const QString &rowName) {
            auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(rowName);
            if (!row)
                return QStringLiteral("(no %1)").arg(rowName);
            for (QLabel *label : row->findChildren<QLabel *>())
                if (label->text().startsWith(QStringLiteral("Required")) ||
                    label->text().startsWith(QStringLiteral("Optional")))
                    return label->text().section(QLatin1Char(' '), 0, 0);
            return QStringLiteral("(no caption)");
        };
        QCOMPARE(caption(QStringLiteral("descriptionRow")), QStringLiteral("Required"));
        QCOMPARE(caption(QStringLiteral("keywordsRow")), QStringLiteral("Required"));
        QCOMPARE(caption(QStringLiteral("promotionalTextRow")), QStringLiteral("Optional"));
        QCOMPARE(caption(QStringLiteral("supportURLRow")), QStringLiteral("Required"));
        QCOMPARE(caption(QStringLiteral("marketingURLRow")), QStringLiteral("Optional"));
    }

    // A language with store texts but no app information is told alike in
    // the switcher, the manager and the privacy section, and shows no other
    // language's name. The name saved for it makes its app information with
    // the links a language added in the manager copies.
    void aLanguageWithoutAppInformationIsToldAlikeEverywhere()
    {
        seedStoreTextsWithoutAppInformation();
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        switchStoreLanguage(screen.get(), languages, QStringLiteral("fr-FR"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->description.wrappedValue(),
                     QStringLiteral("Des notes au calme."));
        QCOMPARE(entity<AppEssentials>(*screen)->appName.wrappedValue(), QString());
        QCOMPARE(entity<AppEssentials>(*screen)->subtitle.wrappedValue(), QString());
        const QString sentence = noAppInformationText(QStringLiteral("fr-FR"));
        const auto told = [&screen, &sentence] {
            for (QLabel *label : screen->findChildren<QLabel *>())
                if (label->text() == sentence && label->isVisible())
                    return true;
            return false;
        };
        QTRY_VERIFY(told());

        const auto statusIn = [](QWidget *card) {
            auto *status = card ? card->findChild<QLabel *>(QStringLiteral("languageStatus")) : nullptr;
            return status ? status->text() : QString();
        };
        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        const auto frenchCard = [&switcher]() -> QWidget * {
            for (ActiveLanguageCard *card : switcher->sheet()->activeCards())
                if (card->locale() == QLatin1String("fr-FR"))
                    return card;
            return nullptr;
        };
        QCOMPARE(statusIn(frenchCard()), noAppInformationStatus());
        QTest::keyClick(switcher->sheet(), Qt::Key_Escape);
        auto *manager = new LanguageManagerSheet(languages, screen.get());
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QTRY_VERIFY(manager->isVisible());
        const auto frenchRow = [&manager]() -> QWidget * {
            for (LanguageRow *row : manager->rows())
                if (row->locale() == QLatin1String("fr-FR"))
                    return row;
            return nullptr;
        };
        QTRY_COMPARE(statusIn(frenchRow()), noAppInformationStatus());
        QTest::keyClick(manager, Qt::Key_Escape);

        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Notes Calmes"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->clearRequests();
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        const QList<fakes::RecordedRequest> sent = writes();
        QCOMPARE(sent.size(), 1);
        const QJsonObject attributes =
            sent.first().body.toObject().value("data").toObject().value("attributes").toObject();
        QCOMPARE(attributes.value("privacyPolicyUrl").toString(), QStringLiteral("https://example.com/privacy"));
        QTRY_VERIFY(!told());
        QCOMPARE(entity<compliance::PrivacyCompliance>(*screen)->privacyPolicyURL.wrappedValue(),
                 QStringLiteral("https://example.com/privacy"));
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        QCOMPARE(statusIn(frenchCard()), QStringLiteral("Active"));
        QTest::keyClick(switcher->sheet(), Qt::Key_Escape);
    }

    // The empty name of a language without app information, left untouched,
    // keeps no other change from saving: an age rating picked there saves,
    // and only the age rating is sent. The language is still not ready for
    // review.
    void anUntouchedLanguageWithoutAppInformationSavesTheAgeRating()
    {
        seedStoreTextsWithoutAppInformation();
        // Everything else App Review needs is there, so that only the
        // language stands between the version and a submission. The checklist
        // is kept in settings of its own, as later cases expect it unticked.
        m_asc.attachBuildToNext();
        QTemporaryDir ownSettings;
        const std::shared_ptr<SettingsStore> sharedSettings = m_asc.settings;
        const auto restoreSettings = qScopeGuard([&] { m_asc.settings = sharedSettings; });
        m_asc.settings = std::make_shared<SettingsStore>(ownSettings.filePath(QStringLiteral("defaults.ini")));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        entity<SubmissionConfirmation>(*screen)->confirmAll();
        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("fr-FR"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->description.wrappedValue(),
                     QStringLiteral("Des notes au calme."));
        QCOMPARE(entity<AppEssentials>(*screen)->appName.wrappedValue(), QString());

        const auto compliance = entity<compliance::PrivacyCompliance>(*screen);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        auto *field = screen->findChild<compliance::TrackedAgeRatingField *>();
        QVERIFY(field);
        QVERIFY(testing::wheelIntoView(field->card()));
        QVERIFY(testing::clickWhenReachable(field->card()));
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        compliance::AgeRatingSelectorSheet *sheet = field->sheet();
        QWidget *intense = sheet->contentRow(QStringLiteral("Realistic Violence"))
                               ->column(compliance::ContentFrequency::frequentIntense);
        QVERIFY(testing::wheelIntoView(intense));
        QVERIFY(testing::clickWhenReachable(intense));
        QCOMPARE(field->shortLabel(), QStringLiteral("17+"));
        QVERIFY(testing::wheelIntoView(sheet->saveButton()));
        QVERIFY(testing::clickWhenReachable(sheet->saveButton()));
        QTRY_VERIFY(!field->sheet());
        QTRY_VERIFY(prompt->isVisible());
        QVERIFY2(screen->submissionManager()->validationErrors().isEmpty(),
                 qPrintable(screen->submissionManager()->validationErrors().join(u'\n')));
        QTRY_VERIFY(prompt->saveButton()->isEnabled());

        const QString declarationPath =
            QStringLiteral("/v1/ageRatingDeclarations/") + compliance->ageRatingDeclaration.wrappedValue().id;
        const qsizetype appInformations = m_asc.server->resources(QStringLiteral("appInfoLocalizations")).size();
        m_asc.server->clearRequests();
        m_asc.server->holdReplies(QStringLiteral("PATCH"), declarationPath);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!writes().isEmpty());
        m_asc.server->releaseReplies();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first().first().toBool(), true);
        QStringList sent;
        for (const fakes::RecordedRequest &request : writes())
            sent.append(request.method + u' ' + request.path);
        QCOMPARE(sent, QStringList{QStringLiteral("PATCH ") + declarationPath});
        QVERIFY(!compliance->hasUnsavedChanges());
        QCOMPARE(m_asc.server->resources(QStringLiteral("appInfoLocalizations")).size(), appInformations);
        // The readiness card says so before the user tries: it asks for the
        // missing name, as a link to its field, and pressing it submits
        // nothing.
        auto *bar = qobject_cast<SubmissionReadinessView *>(screen->moduleFrame()->readinessElement());
        QVERIFY(bar);
        m_asc.server->clearRequests();
        QTRY_COMPARE(bar->floatingButton()->titleText(), QStringLiteral("Fix Issues"));
        QVERIFY(!bar->floatingButton()->canSubmit());
        QVERIFY(testing::clickWhenReachable(bar->floatingButton()));
        QTRY_VERIFY(bar->issueSheet() && bar->issueSheet()->isVisible());
        QVERIFY(!bar->confirmation());
        BusinessValidationIssueCard *nameCard = nullptr;
        for (IssueSection *section : bar->issueSheet()->sections()) {
            for (BusinessValidationIssueCard *card : section->cards()) {
                if (card->validation().message() == QLatin1String("App name is required"))
                    nameCard = card;
            }
        }
        QVERIFY(nameCard);
        QVERIFY(nameCard->isActivatable());
        QTest::keyClick(bar->issueSheet(), Qt::Key_Escape);
        QTRY_VERIFY(!bar->issueSheet());
        QCOMPARE(m_asc.server->requests().size(), 0);
        QCOMPARE(m_asc.server->resources(QStringLiteral("reviewSubmissions")).size(), 0);
    }

    // A subtitle typed in a language without app information would make one
    // without a name, which App Store Connect requires: the name is judged
    // again, Save stays off and nothing is sent; emptied, the subtitle asks
    // for nothing.
    void aSubtitleTypedInALanguageWithoutAppInformationAsksForItsName()
    {
        seedStoreTextsWithoutAppInformation();
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("fr-FR"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->description.wrappedValue(),
                     QStringLiteral("Des notes au calme."));
        const auto essentials = entity<AppEssentials>(*screen);
        QCOMPARE(essentials->appName.wrappedValue(), QString());
        QVERIFY(essentials->appName.validationResult().isValid());
        m_asc.server->clearRequests();

        type(*screen, QStringLiteral("subtitleRow"), QStringLiteral("Calme"));
        QTRY_VERIFY(!essentials->appName.validationResult().isValid());
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible());
        QVERIFY(!prompt->saveButton()->isEnabled());
        const QString errors = screen->submissionManager()->validationErrors().join(u'\n');
        QVERIFY2(errors.contains(QStringLiteral("App name")), qPrintable(errors));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(writes().isEmpty());

        for (int i = 0; i < 5; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTRY_VERIFY(!essentials->subtitle.hasChanged());
        QTRY_VERIFY(essentials->appName.validationResult().isValid());
        QVERIFY(writes().isEmpty());
    }

    // A name's app information made without an answer and not seen by the
    // read-back may land later: the next save looks first and, finding it,
    // updates it instead of making a second one.
    void aTimedOutCreationOfAppInformationIsLookedForFirst()
    {
        const std::chrono::milliseconds timeout(1000);
        m_asc.stop();
        QVERIFY(m_asc.start(timeout));
        seedStoreTextsWithoutAppInformation();
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("fr-FR"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->description.wrappedValue(),
                     QStringLiteral("Des notes au calme."));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Notes Calmes"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        // Answered only after the client gave up, and applied only after it read back.
        m_asc.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->holdLateWrites(QStringLiteral("POST"), QStringLiteral("/v1/appInfoLocalizations"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(m_asc.server->heldReplies(), 1);
        m_asc.server->stopHolding();
        const auto french = [this] {
            QStringList ids;
            for (const QJsonObject &resource : m_asc.server->resources(QStringLiteral("appInfoLocalizations")))
                if (resource.value("attributes").toObject().value("locale").toString() == QLatin1String("fr-FR"))
                    ids.append(resource.value("id").toString());
            return ids;
        };
        QVERIFY(french().isEmpty());
        QCOMPARE(m_asc.server->heldLateWrites(), 1);
        m_asc.server->landLateWrites();
        QCOMPARE(french().size(), 1);

        m_asc.server->clearRequests();
        QTRY_VERIFY(prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QVERIFY2(!prompt->isErrorRowShown(), qPrintable(prompt->errorText()));
        QStringList sent;
        for (const fakes::RecordedRequest &request : m_asc.server->requests())
            sent.append(request.method + QLatin1Char(' ') + request.path);
        QCOMPARE(sent, (QStringList{QStringLiteral("GET /v1/appInfos/info-next/appInfoLocalizations"),
                                    QStringLiteral("PATCH /v1/appInfoLocalizations/") + french().first()}));
        QCOMPARE(french().size(), 1);
        QCOMPARE(screen->appLanguages()->appInfoLocalizationId(QStringLiteral("fr-FR")), french().first());
    }

    // The language manager can be closed while its save waits for a slow
    // service: the save goes on without it, the page's save card says how it
    // ended and the page's languages follow; the manager opened again
    // meanwhile shows the save still running and starts none of its own.
    void theManagerClosesWhileItsSaveRuns_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("saved") << QStringLiteral("saved");
        QTest::newRow("refused") << QStringLiteral("refused");
        QTest::newRow("no answer") << QStringLiteral("none");
    }
    void theManagerClosesWhileItsSaveRuns()
    {
        QFETCH(QString, answer);
        const std::chrono::milliseconds timeout(1500);
        m_asc.stop();
        QVERIFY(m_asc.start(timeout));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        const auto openManager = [&] {
            auto *manager = new LanguageManagerSheet(languages, screen.get());
            manager->setAttribute(Qt::WA_DeleteOnClose);
            manager->open();
            return QPointer<LanguageManagerSheet>(manager);
        };
        QPointer<LanguageManagerSheet> manager = openManager();
        QTRY_VERIFY(manager->isVisible() && manager->addLanguageButton());
        QTest::mouseClick(manager->addLanguageButton(), Qt::LeftButton);
        QTRY_VERIFY(manager->addLanguageSelector() && manager->addLanguageSelector()->isVisible());
        AddLanguageRow *french = nullptr;
        for (AddLanguageRow *row : manager->addLanguageSelector()->rows())
            french = row->locale() == QLatin1String("fr-FR") ? row : french;
        QVERIFY(french);
        QTest::mouseClick(french, Qt::LeftButton);
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        const QString path = QStringLiteral("/v1/appStoreVersionLocalizations");
        if (answer == QLatin1String("refused"))
            m_asc.server->failNext(QStringLiteral("POST"), path, 409);
        m_asc.server->setLatency(answer == QLatin1String("none") ? timeout * 2 : timeout / 2, path);
        m_asc.server->clearRequests();
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(languages->isSendingLanguages());

        QTest::keyClick(manager, Qt::Key_Escape);
        QTRY_VERIFY(!manager);
        QVERIFY(languages->isSaveRunning());
        manager = openManager();
        QTRY_VERIFY(manager->isVisible());
        QTRY_VERIFY(manager->saveStatus()->isVisible());
        QVERIFY(manager->formContainer()->flow()->isSaving());
        QVERIFY(!manager->formContainer()->pendingChanges()->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(manager->findChild<QToolButton *>(QStringLiteral("closeButton"))));
        QTRY_VERIFY(!manager);

        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 15000);
        m_asc.server->setLatency(std::chrono::milliseconds(0), path);
        int posts = 0;
        for (const fakes::RecordedRequest &request : m_asc.server->requests())
            posts += request.method == QLatin1String("POST") && request.path == path;
        QCOMPARE(posts, 1);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        const auto listed = [&languages] {
            for (const AppLanguage &language : languages->availableLanguages.wrappedValue())
                if (language.locale == QLatin1String("fr-FR"))
                    return true;
            return false;
        };
        if (answer == QLatin1String("refused")) {
            // The card counts no change of the languages: the failure is
            // told over the window, and French stays pending on the page.
            const auto failureBox = []() -> QMessageBox * {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->objectName() == QLatin1String("orphanedSaveFailure") && top->isVisible())
                        return qobject_cast<QMessageBox *>(top);
                return nullptr;
            };
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = failureBox()));
            QVERIFY2(box->informativeText().contains(localeDisplayName(QStringLiteral("fr-FR"))),
                     qPrintable(box->informativeText()));
            QVERIFY(listed());
            QVERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")));
            QVERIFY(testing::clickWhenReachable(box->button(QMessageBox::Ok)));
            QTRY_VERIFY(!failureBox());
        } else {
            QTRY_VERIFY(!languages->hasUnsavedChanges());
            QVERIFY(listed());
            QVERIFY(!languages->isPendingAddition(QStringLiteral("fr-FR")));
            QVERIFY2(!prompt->isErrorRowShown(), qPrintable(prompt->errorText()));
            QTRY_COMPARE(prompt->messageText(), QStringLiteral("Your changes are saved."));
            QVERIFY(prompt->isVisible());
        }
    }

    // Adds French in a language manager opened over the screen and leaves it
    // ready to be saved.
    static QPointer<LanguageManagerSheet> managerAddingFrench(View &screen)
    {
        auto *manager = new LanguageManagerSheet(screen.appLanguages(), &screen);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        const QPointer<LanguageManagerSheet> open(manager);
        if (!QTest::qWaitFor([&] { return open && open->isVisible() && open->addLanguageButton(); }))
            return nullptr;
        QTest::mouseClick(manager->addLanguageButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return open && open->addLanguageSelector() && open->addLanguageSelector()->isVisible(); }))
            return nullptr;
        for (AddLanguageRow *row : manager->addLanguageSelector()->rows())
            if (row->locale() == QLatin1String("fr-FR"))
                QTest::mouseClick(row, Qt::LeftButton);
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        if (!QTest::qWaitFor([&] { return open && bar->isVisible() && bar->saveButton()->isEnabled(); }))
            return nullptr;
        return open;
    }

    // The manager's save refused after the manager was closed is told in a
    // box that opens by itself while the user types in a field of the page:
    // what is typed in its first moment stays in the field, and the box is
    // seen, not closed unread by a Space.
    void aRefusedSaveOfTheClosedManagerTakesNoKeyTypedForAField()
    {
        const std::chrono::milliseconds timeout(4000);
        m_asc.stop();
        QVERIFY(m_asc.start(timeout));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        QPointer<LanguageManagerSheet> manager = managerAddingFrench(*screen);
        QVERIFY(manager);
        const QString path = QStringLiteral("/v1/appStoreVersionLocalizations");
        m_asc.server->failNext(QStringLiteral("POST"), path, 409);
        m_asc.server->setLatency(timeout / 2, path);
        QTest::mouseClick(manager->formContainer()->pendingChanges()->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(languages->isSendingLanguages());
        QTest::keyClick(manager, Qt::Key_Escape);
        QTRY_VERIFY(!manager);

        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(line));
        QTest::keyClick(line, Qt::Key_End);
        const QString before = line->text();
        // The box's first moment is counted on a clock that stands still, so
        // the keys below fall within it however busy the machine is.
        const testing::FrozenHandOverClock clock;
        QTest::keyClicks(line, QStringLiteral("ab"));
        const auto failureBox = []() -> QMessageBox * {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("orphanedSaveFailure") && top->isVisible())
                    return qobject_cast<QMessageBox *>(top);
            return nullptr;
        };
        QPointer<QMessageBox> box;
        QTRY_VERIFY_WITH_TIMEOUT((box = failureBox()), 10000);
        QVERIFY(QTest::qWaitForWindowActive(box));
        QWidget *typedAt = box->focusWidget() ? box->focusWidget() : box.data();
        QTest::keyClicks(typedAt, QStringLiteral(" x"));
        QTest::keyClick(typedAt, Qt::Key_Space);
        QVERIFY(box && box->isVisible());
        QCOMPARE(line->text(), before + QStringLiteral("ab x "));
        QVERIFY2(box->informativeText().contains(localeDisplayName(QStringLiteral("fr-FR"))),
                 qPrintable(box->informativeText()));
        m_asc.server->setLatency(std::chrono::milliseconds(0), path);
        QVERIFY(testing::clickWhenReachable(box->button(QMessageBox::Ok)));
        QTRY_VERIFY(!failureBox());
        QVERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")));
    }

    // App information the languages' save made without an answer and that
    // its read-back did not see may land later: the name's save of that
    // language looks first and, finding it, updates it instead of making a
    // second one, which App Store Connect would refuse.
    void aLanguagesCreationLeftUnansweredIsLookedForByTheNamesSave()
    {
        const std::chrono::milliseconds timeout(1000);
        m_asc.stop();
        QVERIFY(m_asc.start(timeout));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        QPointer<LanguageManagerSheet> manager = managerAddingFrench(*screen);
        QVERIFY(manager);
        // Answered only after the client gave up, and applied only after it read back.
        const QString path = QStringLiteral("/v1/appInfoLocalizations");
        m_asc.server->holdReplies(QStringLiteral("POST"), path);
        m_asc.server->holdLateWrites(QStringLiteral("POST"), path);
        QTest::mouseClick(manager->formContainer()->pendingChanges()->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(languages->isSendingLanguages());
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 15000);
        QVERIFY(languages->isHalfAdded(QStringLiteral("fr-FR")));
        QCOMPARE(m_asc.server->heldReplies(), 1);
        m_asc.server->stopHolding();
        const auto french = [this] {
            QStringList ids;
            for (const QJsonObject &resource : m_asc.server->resources(QStringLiteral("appInfoLocalizations")))
                if (resource.value("attributes").toObject().value("locale").toString() == QLatin1String("fr-FR"))
                    ids.append(resource.value("id").toString());
            return ids;
        };
        QVERIFY(french().isEmpty());
        QCOMPARE(m_asc.server->heldLateWrites(), 1);
        m_asc.server->landLateWrites();
        QCOMPARE(french().size(), 1);
        QTest::keyClick(manager, Qt::Key_Escape);
        QTRY_VERIFY(!manager);

        switchStoreLanguage(screen.get(), languages, QStringLiteral("fr-FR"));
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("fr-FR"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Notes Calmes"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->clearRequests();
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QVERIFY2(!prompt->isErrorRowShown(), qPrintable(prompt->errorText()));
        QStringList sent;
        for (const fakes::RecordedRequest &request : m_asc.server->requests())
            if (request.path.startsWith(QLatin1String("/v1/appInfo")))
                sent.append(request.method + QLatin1Char(' ') + request.path);
        QCOMPARE(sent, (QStringList{QStringLiteral("GET /v1/appInfos/info-next/appInfoLocalizations"),
                                    QStringLiteral("PATCH /v1/appInfoLocalizations/") + french().first()}));
        QCOMPARE(french().size(), 1);
    }

    // A language added in the language manager starts with the primary
    // language's texts. The manager says so before the save, and afterwards
    // the new language's editors mark every field still holding such a copy,
    // until the user types something else in it.
    void anAddedLanguageMarksTheTextsItCopied()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        auto *manager = new LanguageManagerSheet(languages, screen.get());
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QTRY_VERIFY(manager->isVisible() && manager->addLanguageButton());
        QTest::mouseClick(manager->addLanguageButton(), Qt::LeftButton);
        QTRY_VERIFY(manager->addLanguageSelector() && manager->addLanguageSelector()->isVisible());
        AddLanguageRow *french = nullptr;
        for (AddLanguageRow *row : manager->addLanguageSelector()->rows())
            french = row->locale() == QLatin1String("fr-FR") ? row : french;
        QVERIFY(french);
        QTest::mouseClick(french, Qt::LeftButton);

        const QString english = localeDisplayName(QStringLiteral("en-US"));
        QLabel *said = nullptr;
        QTRY_VERIFY((said = manager->findChild<QLabel *>(QStringLiteral("copiedTextsNote"))) && said->isVisible());
        QVERIFY2(said->text().contains(localeDisplayName(QStringLiteral("fr-FR"))) && said->text().contains(english),
                 qPrintable(said->text()));
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges(), 10000);
        QTRY_VERIFY(!manager->findChild<QLabel *>(QStringLiteral("copiedTextsNote")));

        const auto rowNamed = [&screen](const QString &name) {
            return screen->findChild<kit::TrackedEditableFieldRow *>(name);
        };
        const QStringList copied{"appNameRow",  "subtitleRow", "descriptionRow",
                                 "whatsNewRow", "keywordsRow", "promotionalTextRow"};
        // Copied too, but meant to read the same in every language.
        const QStringList links{"supportURLRow", "marketingURLRow", "privacyPolicyURLRow", "privacyChoicesURLRow"};
        const auto notes = [&] {
            QStringList shown;
            for (const QString &name : copied + links) {
                kit::TrackedEditableFieldRow *row = rowNamed(name);
                if (!row)
                    return QStringList{name + QStringLiteral(" missing")};
                if (!row->noteText().isEmpty())
                    shown.append(name);
            }
            return shown;
        };

        // Picked in the manager, French marks the copies a translator
        // changes; the links it copied carry no mark.
        // The rows are built anew as the list settles: the check clicked is
        // the one shown, scrolled to as the user does.
        const auto frenchCheck = [manager]() -> QWidget * {
            for (LanguageRow *row : manager->rows())
                if (row->locale() == QLatin1String("fr-FR"))
                    return row->selectionButton();
            return nullptr;
        };
        QTRY_VERIFY(frenchCheck() &&
                    (testing::scrollIntoView(frenchCheck()), testing::reachable(frenchCheck())));
        QVERIFY(testing::clickWhenReachable(frenchCheck()));
        QTRY_COMPARE(notes(), copied);
        QTest::keyClick(manager, Qt::Key_Escape);
        // As narrow as the page of a 900-px window, every caption is read whole.
        screen->resize(680, screen->height());
        for (const QString &name : copied) {
            auto *caption = rowNamed(name)->noteLine()->findChild<QLabel *>(QStringLiteral("note"));
            QVERIFY2(caption, qPrintable(name));
            QTRY_VERIFY2(caption->width() > 0 && caption->height() >= caption->heightForWidth(caption->width()),
                         qPrintable(name));
        }
        screen->resize(1200, 900);
        // Typing a translation takes the note away without moving the row;
        // typing the copy back brings it back.
        kit::TrackedEditableFieldRow *subtitle = rowNamed(QStringLiteral("subtitleRow"));
        const QString note = QStringLiteral("Copied from %1 — still to translate").arg(english);
        QCOMPARE(subtitle->noteText(), note);
        QVERIFY(subtitle->noteLine()->isVisible());
        QApplication::setCursorFlashTime(0);
        auto outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const int height = subtitle->sizeHint().height();
        type(*screen, QStringLiteral("subtitleRow"), QStringLiteral("Ecrire sans bruit"));
        QVERIFY(subtitle->noteText().isEmpty());
        QTRY_VERIFY(!subtitle->noteLine()->isVisible());
        QTRY_COMPARE(subtitle->sizeHint().height(), height);
        type(*screen, QStringLiteral("subtitleRow"), QStringLiteral("Write without noise"));
        QCOMPARE(subtitle->noteText(), note);
        QVERIFY(subtitle->noteLine()->isVisible());
        QTRY_COMPARE(subtitle->sizeHint().height(), height);
        QCOMPARE(notes(), copied);
        type(*screen, QStringLiteral("subtitleRow"), QStringLiteral("Ecrire sans bruit"));
        QVERIFY(subtitle->noteText().isEmpty());

        // German holds texts of its own, and the primary language copies
        // nothing: no notes, and no room kept for any.
        QTest::mouseClick(screen->moduleFrame()->savePrompt()->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        // Saved, the translation no longer keeps the note's room.
        QVERIFY(!rowNamed(QStringLiteral("subtitleRow"))->noteLine()->sizePolicy().retainSizeWhenHidden());
        QCOMPARE(notes().size(), copied.size() - 1);
        for (const QString &locale : {QStringLiteral("de-DE"), QStringLiteral("en-US")}) {
            switchStoreLanguage(screen.get(), languages, locale);
            QTRY_COMPARE(rowNamed(QStringLiteral("subtitleRow"))->inputWidget()->property("text").toString(),
                         locale == QLatin1String("de-DE") ? QStringLiteral("Schreiben ohne Lärm")
                                                          : QStringLiteral("Write without noise"));
            QTRY_COMPARE(notes(), QStringList{});
            for (const QString &name : copied)
                QVERIFY2(!rowNamed(name)->noteLine()->sizePolicy().retainSizeWhenHidden(), qPrintable(name));
        }
    }

    // A language added in the manager starts as a copy of the primary
    // language saved before, also when it is made the primary language
    // itself before the save: the foot names the language the texts come
    // from, the save sends those texts, and nothing sent afterwards blanks a
    // field the user never typed in.
    // Saved, its editors mark what is still the copy, and the language it
    // was copied from is never marked, even when the copy is now primary.
    void anAddedLanguageCopiesTheSavedPrimary_data()
    {
        QTest::addColumn<bool>("madePrimary");
        QTest::newRow("made primary") << true;
        QTest::newRow("not made primary") << false;
    }
    void anAddedLanguageCopiesTheSavedPrimary()
    {
        QFETCH(bool, madePrimary);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        auto *manager = new LanguageManagerSheet(languages, screen.get());
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QTRY_VERIFY(manager->isVisible() && manager->addLanguageButton());
        testing::scrollIntoView(manager->addLanguageButton());
        QVERIFY(testing::clickWhenReachable(manager->addLanguageButton()));
        QTRY_VERIFY(manager->addLanguageSelector() && manager->addLanguageSelector()->isVisible());
        AddLanguageRow *added = nullptr;
        for (AddLanguageRow *row : manager->addLanguageSelector()->rows())
            added = row->locale() == QLatin1String("fr-FR") ? row : added;
        QVERIFY(added);
        testing::scrollIntoView(added);
        QVERIFY(testing::clickWhenReachable(added));
        const auto frenchRow = [manager]() -> LanguageRow * {
            for (LanguageRow *row : manager->rows())
                if (row->locale() == QLatin1String("fr-FR"))
                    return row;
            return nullptr;
        };
        QTRY_VERIFY(frenchRow());
        // The added row is the last one, below the rows in sight: brought
        // into view, as the user does, before its check is clicked.
        // The added row is the last one, below the rows in sight: scrolled
        // to, as the user does once the rebuilt list shows, before its check
        // is clicked.
        QTRY_VERIFY(frenchRow() && (testing::scrollIntoView(frenchRow()->selectionButton()),
                                    testing::reachable(frenchRow()->selectionButton())));
        QVERIFY(testing::clickWhenReachable(frenchRow()->selectionButton()));
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("fr-FR"));
        if (madePrimary) {
            QTRY_VERIFY(frenchRow() && frenchRow()->setPrimaryButton());
            testing::scrollIntoView(frenchRow());
            QVERIFY(testing::runQueuedWork());
            testing::enter(frenchRow());
            QTRY_VERIFY(frenchRow()->setPrimaryButton()->isVisible());
            QVERIFY(testing::clickWhenReachable(frenchRow()->setPrimaryButton()));
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
            QAbstractButton *confirm = nullptr;
            for (QAbstractButton *button : box->buttons())
                confirm = button->text() == QLatin1String("Set as Primary") ? button : confirm;
            QVERIFY(confirm);
            QVERIFY(testing::clickWhenReachable(confirm));
            QTRY_COMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("fr-FR"));
        }
        QLabel *said = nullptr;
        QTRY_VERIFY((said = manager->findChild<QLabel *>(QStringLiteral("copiedTextsNote"))) && said->isVisible());
        QVERIFY(testing::runQueuedWork());
        QVERIFY2(said->text().contains(QStringLiteral("copy of the %1 texts")
                                           .arg(localeDisplayName(QStringLiteral("en-US")))),
                 qPrintable(said->text()));

        m_asc.server->clearRequests();
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges() && !languages->isSaveRunning(), 15000);
        QStringList sent;
        for (const fakes::RecordedRequest &request : writes()) {
            sent.append(request.method + u' ' + request.path);
            // Nothing the user did not type goes out blank.
            const QJsonObject attributes =
                request.body.toObject().value("data").toObject().value("attributes").toObject();
            for (auto it = attributes.begin(); it != attributes.end(); ++it)
                QVERIFY2(it.value().toString() != QString() || it.value().isBool(),
                         qPrintable(request.path + u' ' + it.key()));
        }
        QStringList expected{QStringLiteral("POST /v1/appStoreVersionLocalizations"),
                             QStringLiteral("POST /v1/appInfoLocalizations")};
        if (madePrimary)
            expected.append(QStringLiteral("PATCH /v1/apps/app-1"));
        QCOMPARE(sent, expected);
        const auto attributesOf = [this](const QString &type, const QString &locale) {
            for (const QJsonObject &resource : m_asc.server->resources(type)) {
                const QJsonObject attributes = resource.value("attributes").toObject();
                if (attributes.value("locale").toString() == locale)
                    return attributes;
            }
            return QJsonObject();
        };
        for (const QString &type :
             {QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("appInfoLocalizations")}) {
            QJsonObject french = attributesOf(type, QStringLiteral("fr-FR"));
            QJsonObject english = attributesOf(type, QStringLiteral("en-US"));
            QVERIFY2(!french.isEmpty(), qPrintable(type));
            french.remove(QStringLiteral("locale"));
            english.remove(QStringLiteral("locale"));
            for (auto it = english.begin(); it != english.end(); ++it)
                QVERIFY2(french.value(it.key()) == it.value(),
                         qPrintable(type + u' ' + it.key() + u' ' + french.value(it.key()).toString()));
        }
        // The editors show what was made, with nothing left to save.
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->description.wrappedValue(),
                     QStringLiteral("Notes that stay calm."));
        QVERIFY(testing::runQueuedWork());
        QVERIFY2(!screen->submissionManager()->hasUnsavedChanges(),
                 qPrintable(screen->submissionManager()->changeDescription()));
        QTest::keyClick(manager, Qt::Key_Escape);

        // Keywords typed and saved in French are its own; the rest still
        // reads as the English copy and says so. English, which the copy was
        // made from, holds its own texts and says nothing, primary or not.
        const QStringList copied{"appNameRow",  "subtitleRow", "descriptionRow",
                                 "whatsNewRow", "keywordsRow", "promotionalTextRow"};
        const auto notes = [&screen, &copied] {
            QStringList shown;
            for (const QString &name : copied) {
                auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(name);
                if (!row)
                    return QStringList{name + QStringLiteral(" missing")};
                if (!row->noteText().isEmpty())
                    shown.append(name + u' ' + row->noteText());
            }
            return shown;
        };
        type(*screen, QStringLiteral("keywordsRow"), QStringLiteral("notes,calme"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QVERIFY2(!prompt->isErrorRowShown(), qPrintable(prompt->errorText()));
        const QString note = QStringLiteral("Copied from %1 — still to translate")
                                 .arg(localeDisplayName(QStringLiteral("en-US")));
        QStringList stillCopied;
        for (const QString &name : copied)
            if (name != QLatin1String("keywordsRow"))
                stillCopied.append(name + u' ' + note);
        const QString englishKeywords =
            attributesOf(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("en-US"))
                .value("keywords")
                .toString();
        QVERIFY(!englishKeywords.isEmpty() && englishKeywords != QLatin1String("notes,calme"));
        switchStoreLanguage(screen.get(), languages, QStringLiteral("en-US"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->keywords.wrappedValue(), englishKeywords);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(notes(), QStringList{});
        switchStoreLanguage(screen.get(), languages, QStringLiteral("fr-FR"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->keywords.wrappedValue(), QStringLiteral("notes,calme"));
        QTRY_COMPARE(notes(), stillCopied);
    }

    // Which texts of a saved addition are still the copy outlives the editor
    // and the model: the app read anew, in an editor made anew over the same
    // settings, marks the copies left and not what was typed. Removed, the
    // language leaves nothing behind that marks texts it gets later from
    // elsewhere, though they read the same.
    void theCopiedTextsNoteOutlivesTheEditor()
    {
        const AppStore::AppPtr first = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const QString settingsFile = m_asc.settings->fileName();
        const auto openSheet = [](View &screen) -> LanguageSwitcherSheet * {
            auto *switcher = screen.findChild<LanguageSwitcherButton *>();
            if (!switcher || !testing::clickWhenReachable(switcher))
                return nullptr;
            const bool shown =
                QTest::qWaitFor([switcher] { return switcher->sheet() && switcher->sheet()->isVisible(); });
            return shown ? switcher->sheet() : nullptr;
        };
        const auto activeCard = [](LanguageSwitcherSheet *sheet, const QString &locale) -> ActiveLanguageCard * {
            for (ActiveLanguageCard *candidate : sheet->activeCards())
                if (candidate->locale() == locale)
                    return candidate;
            return nullptr;
        };
        const QStringList copied{"appNameRow",  "subtitleRow", "descriptionRow",
                                 "whatsNewRow", "keywordsRow", "promotionalTextRow"};
        const auto notes = [&copied](View &screen) {
            QStringList shown;
            for (const QString &name : copied) {
                auto *row = screen.findChild<kit::TrackedEditableFieldRow *>(name);
                if (!row)
                    return QStringList{name + QStringLiteral(" missing")};
                if (!row->noteText().isEmpty())
                    shown.append(name);
            }
            return shown;
        };
        // The app as a later run reads it: a model of its own, an editor of
        // its own over the settings file, showing French.
        const auto reopen = [this, &first, &settingsFile]() -> std::unique_ptr<View> {
            testing::waitFor(m_asc.service->loadApps());
            AppStore::AppPtr fresh;
            for (const AppStore::AppPtr &app : m_asc.service->apps())
                fresh = app->id() == QLatin1String("app-1") ? app : fresh;
            if (!fresh || fresh == first)
                return nullptr;
            fresh->switchVersion(QStringLiteral("v-next"));
            m_asc.state->setSelectedApp(fresh);
            auto screen =
                std::make_unique<View>(m_asc.environment(), std::make_shared<SettingsStore>(settingsFile));
            screen->resize(1200, 900);
            screen->show();
            return screen;
        };

        {
            auto screen = makeScreen();
            QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
            const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
            LanguageSwitcherSheet *sheet = openSheet(*screen);
            QVERIFY(sheet);
            AvailableLanguageCard *french = nullptr;
            QTRY_VERIFY([&] {
                for (AvailableLanguageCard *candidate : sheet->availableCards())
                    french = candidate->locale() == QLatin1String("fr-FR") ? candidate : french;
                return french && french->isEnabled();
            }());
            testing::scrollIntoView(french);
            QVERIFY(testing::clickWhenReachable(french));
            QTRY_VERIFY(activeCard(sheet, QStringLiteral("fr-FR")));
            kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
            QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
            QVERIFY(testing::clickWhenReachable(bar->saveButton()));
            QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges() && !languages->isSaveRunning(), 15000);
            QTest::keyClick(sheet, Qt::Key_Escape);
            switchStoreLanguage(screen.get(), languages, QStringLiteral("fr-FR"));
            QTRY_COMPARE(notes(*screen), copied);
            type(*screen, QStringLiteral("keywordsRow"), QStringLiteral("notes,calme"));
            VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
            QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
            QVERIFY2(!prompt->isErrorRowShown(), qPrintable(prompt->errorText()));
        }

        QStringList stillCopied = copied;
        stillCopied.removeAll(QStringLiteral("keywordsRow"));
        {
            auto screen = reopen();
            QVERIFY(screen);
            QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
            const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
            switchStoreLanguage(screen.get(), languages, QStringLiteral("fr-FR"));
            QTRY_COMPARE(entity<AppStoryDescription>(*screen)->keywords.wrappedValue(), QStringLiteral("notes,calme"));
            QTRY_COMPARE(notes(*screen), stillCopied);

            LanguageSwitcherSheet *sheet = openSheet(*screen);
            QVERIFY(sheet);
            QTRY_VERIFY(activeCard(sheet, QStringLiteral("fr-FR")) &&
                        activeCard(sheet, QStringLiteral("fr-FR"))->removeButton());
            activeCard(sheet, QStringLiteral("fr-FR"))->setHovered(true);
            QVERIFY(testing::clickWhenReachable(activeCard(sheet, QStringLiteral("fr-FR"))->removeButton()));
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
            QAbstractButton *remove = nullptr;
            for (QAbstractButton *button : box->buttons())
                remove = button->text() == QLatin1String("Remove") ? button : remove;
            QVERIFY(remove);
            QVERIFY(testing::clickWhenReachable(remove));
            QTRY_VERIFY(languages->isMarkedForRemoval(QStringLiteral("fr-FR")));
            kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
            QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
            QVERIFY(testing::clickWhenReachable(bar->saveButton()));
            QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges() && !languages->isSaveRunning(), 15000);
        }

        // French comes back from elsewhere, reading as English does.
        m_asc.server->put(
            QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-fr-again"),
            QJsonObject{{"locale", "fr-FR"}, {"description", "Notes that stay calm."}, {"whatsNew", "Fixes"}},
            QJsonObject{{"appStoreVersion",
                         fakes::FakeAscServer::toOne(QStringLiteral("appStoreVersions"), QStringLiteral("v-next"))}});
        m_asc.server->put(QStringLiteral("appInfoLocalizations"), QStringLiteral("il-fr-again"),
                          QJsonObject{{"locale", "fr-FR"}, {"name", "Calm Notes"}, {"subtitle", "Write without noise"}},
                          fixtures::AppInformationFixture::to(QStringLiteral("appInfo"), QStringLiteral("appInfos"),
                                                              QStringLiteral("info-next")));
        QJsonObject info = *m_asc.server->resource(QStringLiteral("appInfos"), QStringLiteral("info-next"));
        QJsonObject relations = info.value(QStringLiteral("relationships")).toObject();
        QJsonObject listed = relations.value(QStringLiteral("appInfoLocalizations")).toObject();
        QJsonArray ids = listed.value(QStringLiteral("data")).toArray();
        ids.append(QJsonObject{{"type", "appInfoLocalizations"}, {"id", "il-fr-again"}});
        listed.insert(QStringLiteral("data"), ids);
        relations.insert(QStringLiteral("appInfoLocalizations"), listed);
        m_asc.server->put(QStringLiteral("appInfos"), QStringLiteral("info-next"),
                          info.value(QStringLiteral("attributes")).toObject(), relations);
        auto screen = reopen();
        QVERIFY(screen);
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("fr-FR"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->description.wrappedValue(),
                     QStringLiteral("Notes that stay calm."));
        QTRY_COMPARE(entity<AppEssentials>(*screen)->subtitle.wrappedValue(), QStringLiteral("Write without noise"));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(notes(*screen), QStringList{});
    }

    // "Discard and Switch" drops only what the switch would lose: answers
    // that belong to no language (content rights, age rating) stay.
    void discardAndSwitchKeepsAnswersOfNoLanguage()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto compliance = entity<compliance::PrivacyCompliance>(*screen);
        QVERIFY(compliance);
        compliance->contentRightsDeclaration.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);
        compliance->privacyPolicyURL.setWrappedValue(QStringLiteral("https://example.com/new-privacy"));

        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("de-DE"));
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QLatin1String("Discard and Switch"))
                QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(screen->appLanguages()->currentLanguage().locale, QStringLiteral("de-DE"));
        QTRY_COMPARE(compliance->privacyPolicyURL.wrappedValue(), QStringLiteral("https://example.com/de/datenschutz"));
        QVERIFY(!compliance->privacyPolicyURL.hasChanged());
        QCOMPARE(compliance->contentRightsDeclaration.wrappedValue(), ContentRightsDeclaration::UsesThirdPartyContent);
        QVERIFY(compliance->hasUnsavedChanges());
    }

    // The save prompt goes while a save runs (a review submission arrived
    // and went again): the one that comes back shows the save still running
    // and then its failure.
    void aSaveOutlivesThePromptThatStartedIt()
    {
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes Pro"));
        const QString path = QStringLiteral("/v1/appInfoLocalizations/il-en");
        m_asc.server->setLatency(std::chrono::milliseconds(600), path);
        m_asc.server->failNext(QStringLiteral("PATCH"), path, 500);
        const QPointer<VantroSavePrompt> first = screen->moduleFrame()->savePrompt();
        QTest::mouseClick(first->saveButton(), Qt::LeftButton);
        QVERIFY(first->isSubmitting());

        app->selectedVersion()->setReviewSubmission(AppStore::ReviewSubmissionInfo{
            QStringLiteral("rs-1"), QStringLiteral("WAITING_FOR_REVIEW"), QStringLiteral("IOS"), std::nullopt});
        QTRY_VERIFY(!first);
        app->selectedVersion()->setReviewSubmission(std::nullopt);
        VantroSavePrompt *prompt = nullptr;
        QTRY_VERIFY((prompt = screen->moduleFrame()->savePrompt()));
        QVERIFY(prompt->isSubmitting());
        QVERIFY(prompt->messageText().startsWith(QStringLiteral("Saving changes")));
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isSubmitting(), 10000);
        QVERIFY(prompt->isErrorRowShown());
        QVERIFY2(prompt->errorText().contains(QStringLiteral("Your changes are kept")),
                 qPrintable(prompt->errorText()));
        QVERIFY(screen->submissionManager()->hasUnsavedChanges());
    }

    void keysTypedDuringASaveStayInTheField()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        auto *line = qobject_cast<QLineEdit *>(
            screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"))->inputWidget());
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), line);
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral(" Pro"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());

        m_asc.server->setLatency(std::chrono::milliseconds(600));
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QVERIFY(prompt->isSubmitting());
        QCOMPARE(QApplication::focusWidget(), line);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isSubmitting(), 10000);
        QCOMPARE(QApplication::focusWidget(), line);
        QCOMPARE(line->text(), QStringLiteral("Calm Notes Pro X"));
        QCOMPARE(entity<AppEssentials>(*screen)->appName.wrappedValue(), QStringLiteral("Calm Notes Pro X"));
        QVERIFY(screen->submissionManager()->hasUnsavedChanges());
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible() || !window->objectName().startsWith(u"language"),
                     qPrintable(window->objectName()));
    }

    // The platform's Save key saves the editor through its one save: once
    // while that save runs, never while Save Changes is off, and nothing when
    // nothing changed.
    void theSaveKeySavesTheEditorShown()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        auto *line = qobject_cast<QLineEdit *>(
            screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"))->inputWidget());
        auto *support = qobject_cast<QLineEdit *>(
            screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("supportURLRow"))->inputWidget());
        const auto saveKey = [] { QTest::keySequence(QApplication::focusWidget(), QKeySequence::Save); };
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), line);
        m_asc.server->clearRequests();
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        saveKey();
        // A save starts at once when the key takes: none has once the key's work is done.
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!prompt->isSubmitting());
        QVERIFY(writes().isEmpty());

        // Off while a field is not valid, as Save Changes is.
        support->setFocus();
        support->selectAll();
        QTest::keyClicks(support, QStringLiteral("not a link"));
        QTRY_VERIFY(prompt->isVisible() && !prompt->saveButton()->isEnabled());
        saveKey();
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!prompt->isSubmitting());
        QVERIFY(writes().isEmpty());
        support->selectAll();
        QTest::keyClicks(support, QStringLiteral("https://example.com/support"));

        line->setFocus();
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral(" Pro"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->setLatency(std::chrono::milliseconds(300));
        saveKey();
        QVERIFY(prompt->isSubmitting());
        saveKey();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QCOMPARE(writes().size(), 1);
        QCOMPARE(writes().first().path, QStringLiteral("/v1/appInfoLocalizations/il-en"));
        QCOMPARE(line->text(), QStringLiteral("Calm Notes Pro"));
        QCOMPARE(QApplication::focusWidget(), line);
    }

    // While any save of the screen runs, from any way in and through its
    // read-back, the prompt's line says what is being saved; once it has
    // ended, no saving line and no change named "this screen" is left on it,
    // and a way out the save was for is taken only after the line is gone.
    // Every line the prompt paints is looked at, the slide away included.
    // A save of the languages from their sheet holds the editors: the prompt
    // names the languages while they are sent, never the edits that wait,
    // and after a failure never says the changes were saved.
    void thePromptTellsALanguageSaveFromTheSheetAsItEnds_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("edited");
        QTest::newRow("fails, editors edited") << true << true;
        QTest::newRow("fails, nothing edited") << true << false;
        QTest::newRow("succeeds, editors edited") << false << true;
    }
    void thePromptTellsALanguageSaveFromTheSheetAsItEnds()
    {
        QFETCH(bool, fails);
        QFETCH(bool, edited);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        if (edited) {
            append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
            QTRY_VERIFY(prompt->isVisible());
        }
        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = switcher->sheet();
        AvailableLanguageCard *french = nullptr;
        for (AvailableLanguageCard *card : sheet->availableCards())
            french = card->locale() == QLatin1String("fr-FR") ? card : french;
        QVERIFY(french);
        QTest::mouseClick(french, Qt::LeftButton);
        QTRY_VERIFY(screen->appLanguages()->isPendingAddition(QStringLiteral("fr-FR")));

        const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = screen->submissionManager()->changeTracker();
        auto *line = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(line);
        Lines lines(line, [&] { return tracker->isSubmitting(); });
        m_asc.server->setLatency(std::chrono::milliseconds(500), QStringLiteral("/v1/appStoreVersionLocalizations"));
        if (fails)
            m_asc.server->failNext(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"), 500);
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(tracker->isSubmitting());
        QTRY_VERIFY(prompt->isVisible());
        QCOMPARE(prompt->messageText(), QStringLiteral("Saving changes to App Languages\u2026"));
        QTRY_VERIFY_WITH_TIMEOUT(!tracker->isSubmitting(), 10000);
        QCOMPARE(screen->appLanguages()->hasUnsavedChanges(), fails);
        if (edited)
            QTRY_COMPARE(prompt->messageText(), QStringLiteral("You have unsaved changes to App Essentials."));
        else
            QTRY_VERIFY(!prompt->isVisible());
        // The languages' failure is told on the card beside the other
        // sections', from the outcome their save has.
        if (fails && edited) {
            QTRY_VERIFY(prompt->isErrorRowShown());
            QVERIFY2(prompt->errorText().startsWith(QStringLiteral("Save failed: ")), qPrintable(prompt->errorText()));
        } else if (edited) {
            QVERIFY(!prompt->isErrorRowShown());
        }
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appStoreVersionLocalizations"));

        QVERIFY(!lines.painted.isEmpty());
        for (const Painted &painted : std::as_const(lines.painted)) {
            if (painted.duringSave)
                QCOMPARE(painted.text, QStringLiteral("Saving changes to App Languages\u2026"));
            else if (fails || edited)
                QVERIFY2(painted.text != QStringLiteral("Your changes are saved."), qPrintable(painted.text));
        }
    }

    // A language saved from its sheet while the settings file cannot keep
    // where its texts were copied from: the prompt, which tells that save as
    // it ends, says so too, with edits waiting or none, not only the sheet.
    void thePromptTellsACopyTheSettingsCannotKeep_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("nothing else edited") << false;
        QTest::newRow("editors edited") << true;
    }
    void thePromptTellsACopyTheSettingsCannotKeep()
    {
        QFETCH(bool, edited);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const auto unwritable =
            std::make_shared<SettingsStore>(QStringLiteral("/proc/tessaro-cannot-write/defaults.ini"));
        auto screen = std::make_unique<View>(m_asc.environment(), unwritable);
        screen->resize(1200, 900);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        if (edited) {
            append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
            QTRY_VERIFY(prompt->isVisible());
        }
        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = switcher->sheet();
        AvailableLanguageCard *french = nullptr;
        for (AvailableLanguageCard *card : sheet->availableCards())
            french = card->locale() == QLatin1String("fr-FR") ? card : french;
        QVERIFY(french);
        QTest::mouseClick(french, Qt::LeftButton);
        QTRY_VERIFY(screen->appLanguages()->isPendingAddition(QStringLiteral("fr-FR")));
        const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = screen->submissionManager()->changeTracker();
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(tracker->isSubmitting());
        QTRY_VERIFY_WITH_TIMEOUT(!tracker->isSubmitting(), 10000);
        QVERIFY(!screen->appLanguages()->hasUnsavedChanges());
        QVERIFY(testing::runQueuedWork());
        QVERIFY(prompt->isVisible());
        QVERIFY2(prompt->messageText().contains(QStringLiteral("could not be written")) &&
                     prompt->messageText().contains(localeDisplayName(QStringLiteral("fr-FR"))),
                 qPrintable(prompt->messageText()));
        // The note never takes the place of what is still unsaved, nor of a
        // section edited after the save.
        if (edited)
            QVERIFY2(prompt->messageText().endsWith(QStringLiteral("You have unsaved changes to App Essentials.")),
                     qPrintable(prompt->messageText()));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!switcher->sheet() || !switcher->sheet()->isVisible());
        append(*screen, QStringLiteral("keywordsRow"), QStringLiteral(",quiet"));
        QTRY_VERIFY2(prompt->isVisible() && prompt->messageText().contains(QStringLiteral("App Story & Description")),
                     qPrintable(prompt->messageText()));
        QVERIFY2(prompt->messageText().contains(QStringLiteral("could not be written")),
                 qPrintable(prompt->messageText()));
        if (edited)
            QVERIFY2(prompt->messageText().contains(QStringLiteral("App Essentials")), qPrintable(prompt->messageText()));
    }

    void thePromptSaysSavingExactlyWhileASaveRuns_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("timesOut");
        for (const char *edit : {"name", "age rating"})
            for (const char *way : {"prompt", "save key", "section", "leave question"})
                QTest::addRow("%s, %s, late", edit, way) << QString::fromLatin1(edit) << QString::fromLatin1(way)
                                                         << false;
        QTest::newRow("name, prompt, timed out and read back") << u"name"_qs << u"prompt"_qs << true;
        QTest::newRow("name, leave question, timed out and read back") << u"name"_qs << u"leave question"_qs << true;
    }
    void thePromptSaysSavingExactlyWhileASaveRuns()
    {
        QFETCH(QString, edit);
        QFETCH(QString, way);
        QFETCH(bool, timesOut);
        if (timesOut) {
            m_asc.stop();
            QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        }
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QWidget *edited = nullptr;
        QString section;
        if (edit == QLatin1String("name")) {
            section = QStringLiteral("App Essentials");
            append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
            edited = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        } else {
            section = QStringLiteral("Privacy & Compliance");
            auto *field = screen->findChild<compliance::TrackedAgeRatingField *>();
            QVERIFY(field);
            screen->moduleFrame()->page()->ensureWidgetVisible(field->card());
            QTest::mouseClick(field->card(), Qt::LeftButton);
            QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
            compliance::AgeRatingSelectorSheet *sheet = field->sheet();
            QWidget *mild = sheet->contentRow(QStringLiteral("Cartoon or Fantasy Violence"))
                                ->column(compliance::ContentFrequency::infrequentMild);
            sheet->scrollArea()->ensureWidgetVisible(mild);
            QTest::mouseClick(mild, Qt::LeftButton);
            QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
            QTRY_VERIFY(!field->sheet());
            edited = field;
        }
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        QCOMPARE(prompt->messageText(), QStringLiteral("You have unsaved changes to %1.").arg(section));

        const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = screen->submissionManager()->changeTracker();
        const auto saving = [&] { return tracker->isSubmitting() || screen->saver()->isSaving(); };
        auto *line = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(line);
        Lines lines(line, saving);

        m_asc.server->setLatency(timesOut ? std::chrono::milliseconds(2000) : std::chrono::milliseconds(700),
                                 edit == QLatin1String("name") ? QStringLiteral("/v1/appInfoLocalizations")
                                                               : QString());
        QSignalSpy ended(tracker.get(), &vantro::UnifiedChangeTracker::submittingChanged);
        // What the prompt said when the way out was taken.
        std::optional<QString> atLeaving;
        std::optional<fixtures::SidebarBesideScreen> sidebar;
        if (way == QLatin1String("prompt")) {
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        } else if (way == QLatin1String("save key")) {
            // The age rating sheet just closed: the editor's window has the keys again.
            screen->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(screen.get()));
            QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : screen.get(),
                               QKeySequence::Save);
        } else if (way == QLatin1String("section")) {
            kit::TrackedEntityFrame *frame = nullptr;
            for (QWidget *up = edited; up && !frame; up = up->parentWidget())
                frame = qobject_cast<kit::TrackedEntityFrame *>(up);
            QVERIFY(frame && frame->pendingChanges());
            QTRY_VERIFY(frame->pendingChanges()->saveButton()->isEnabled());
            // Clear of the floating bars at the foot of the page.
            screen->moduleFrame()->page()->ensureWidgetVisible(frame->pendingChanges()->saveButton(), 50, 300);
            QVERIFY(testing::clickWhenReachable(frame->pendingChanges()->saveButton()));
        } else {
            // Off to another section with a click on the sidebar: the
            // screen's own guard asks, the one every way out of it asks.
            auto *guard = screen->findChild<kit::UnsavedChangesGuard *>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY(guard);
            sidebar.emplace(*m_asc.state, SidebarItem::appInformation, screen.get(), guard);
            QObject::connect(m_asc.state.get(), &ApplicationState::selectedSidebarItemChanged, &sidebar->sidebar, [&] {
                atLeaving = prompt->messageText() + (prompt->isSubmitting() ? u" (saving)"_qs : QString());
            });
            QVERIFY(QTest::qWaitForWindowExposed(&sidebar->sidebar));
            QVERIFY(testing::clickWhenReachable(sidebar->sidebar.row(SidebarItem::screenshots)));
            QMessageBox *question = nullptr;
            QTRY_VERIFY((question = guard->openQuestion()) && question->isVisible());
            QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave")),
                              Qt::LeftButton);
        }
        QTRY_VERIFY(saving());
        QTRY_VERIFY_WITH_TIMEOUT(!saving(), 15000);
        QTRY_VERIFY(!prompt->isVisible());
        m_asc.server->setLatency(std::chrono::milliseconds(0));
        QVERIFY(!tracker->hasUnsavedChanges());

        if (way == QLatin1String("leave question")) {
            QTRY_COMPARE(m_asc.state->selectedSidebarItem(), std::optional(SidebarItem::screenshots));
            QVERIFY(atLeaving);
            QVERIFY2(!atLeaving->startsWith(u"Saving") && !atLeaving->endsWith(u"(saving)") &&
                         !atLeaving->contains(u"this screen"),
                     qPrintable(*atLeaving));
        }
        const QString savingLine = QStringLiteral("Saving changes to %1\u2026").arg(section);
        bool sawSaving = false;
        for (const Painted &paint : std::as_const(lines.painted)) {
            if (paint.duringSave) {
                QCOMPARE(paint.text, savingLine);
                sawSaving = true;
            } else {
                QVERIFY2(!paint.text.startsWith(u"Saving") && !paint.text.contains(u"this screen"),
                         qPrintable(paint.text));
            }
        }
        QVERIFY(sawSaving);
    }

    // An issue about a field the editor shows is a link: clicking it closes
    // the sheet, scrolls the field into view and puts the focus in it. An
    // issue about anything else is a plain card.
    void anIssueTakesTheUserToItsField()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        auto *line = qobject_cast<QLineEdit *>(
            screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"))->inputWidget());
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        auto *page = screen->moduleFrame()->page();
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        QTRY_VERIFY(line->visibleRegion().isEmpty());

        auto *bar = qobject_cast<SubmissionReadinessView *>(screen->moduleFrame()->readinessElement());
        QTRY_COMPARE(bar->floatingButton()->titleText(), QStringLiteral("Fix Issues"));
        QTest::mouseClick(bar->floatingButton(), Qt::LeftButton);
        QTRY_VERIFY(bar->issueSheet() && bar->issueSheet()->isVisible());
        BusinessValidationIssueCard *nameCard = nullptr;
        for (IssueSection *section : bar->issueSheet()->sections()) {
            for (BusinessValidationIssueCard *card : section->cards()) {
                if (card->validation().message().startsWith(u"App name"))
                    nameCard = card;
            }
        }
        QVERIFY(nameCard);
        QVERIFY(nameCard->isActivatable());
        QCOMPARE(nameCard->cursor().shape(), Qt::PointingHandCursor);

        bar->issueSheet()->findChild<QScrollArea *>()->ensureWidgetVisible(nameCard);
        QTest::mouseClick(nameCard, Qt::LeftButton);
        QTRY_VERIFY(!bar->issueSheet());
        QTRY_COMPARE(screen->focusWidget(), line);
        screen->activateWindow(); // what the window manager does once the sheet is gone
        QTRY_COMPARE(QApplication::focusWidget(), line);
        QVERIFY(!line->visibleRegion().isEmpty());
        QVERIFY(!bar->controller()->showingIssuesSheet());
    }

    // Issues about fields without a text box of their own (a checklist item,
    // a category) take the user to the control that fixes them too, and the
    // sheet's overview calls every field by the title the page shows.
    void everyIssueLeadsToWhatItNames()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);

        // The same category in both places, picked as the user does.
        TrackedCategorySelector *secondary = nullptr;
        for (auto *selector : screen->findChildren<TrackedCategorySelector *>())
            if (!selector->isPrimary())
                secondary = selector;
        QVERIFY(secondary);
        screen->moduleFrame()->page()->ensureWidgetVisible(secondary);
        QTest::mouseClick(secondary->card(), Qt::LeftButton);
        QTRY_VERIFY(secondary->sheet() && secondary->sheet()->isVisible());
        GenericCategoryOptionCard *business = nullptr;
        for (GenericCategoryOptionCard *card : secondary->sheet()->cards())
            if (card->text() == QLatin1String("Business"))
                business = card;
        QVERIFY(business);
        secondary->sheet()->findChild<QScrollArea *>()->ensureWidgetVisible(business);
        QTest::mouseClick(business, Qt::LeftButton);
        QTRY_VERIFY(!secondary->sheet());
        QCOMPARE(secondary->validationText(),
                 QStringLiteral("Secondary category must differ from the primary category"));
        // Every line of the error and of what to do shows inside the card.
        for (const char *name : {"categoryValidation", "categoryValidationFix"}) {
            auto *text = secondary->findChild<QLabel *>(QString::fromLatin1(name));
            QVERIFY(text);
            QTRY_VERIFY2(text->height() >= text->heightForWidth(text->width()) &&
                             secondary->card()->rect().contains(text->geometry().translated(
                                 text->parentWidget()->mapTo(secondary->card(), QPoint(0, 0)))),
                         name);
        }
        screen->activateWindow(); // what the window manager does once the picker is gone
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));

        // The save prompt's Details name the field once, by the rule's own
        // first words where they name it, as a link to it.
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->detailsButton()->isVisible());
        QTest::mouseClick(prompt->detailsButton(), Qt::LeftButton);
        QTRY_VERIFY(prompt->isBlockerListShown());
        QLabel *detail = nullptr;
        for (QLabel *line : prompt->blockerLines())
            if (line->property("fieldName").toString() == QLatin1String("secondaryCategory"))
                detail = line;
        QVERIFY(detail);
        QVERIFY2(detail->text().contains(QStringLiteral("Secondary category</a> must differ")), qPrintable(detail->text()));
        QVERIFY2(!detail->text().contains(QStringLiteral("Secondary Category")), qPrintable(detail->text()));
        // The user wheels down to the page's end, the card out of sight.
        kit::ModernDetailView *pageView = screen->moduleFrame()->page();
        QVERIFY(testing::wheelBy(pageView, pageView->verticalScrollBar()->maximum() -
                                               pageView->verticalScrollBar()->value()));
        QTRY_VERIFY(secondary->card()->visibleRegion().isEmpty());
        // The bar the wheel moved takes clicks again once it has stood a moment.
        QTRY_VERIFY(testing::reachable(detail));
        // Aimed at the link's words, which the line may wrap away from its middle.
        const std::optional<QPoint> onTheLink = testing::linkSpot(detail);
        QVERIFY2(onTheLink, qPrintable(detail->text()));
        QTest::mouseClick(detail, Qt::LeftButton, {}, *onTheLink);
        QTRY_COMPARE(QApplication::focusWidget(), secondary->card());
        QVERIFY(!secondary->card()->visibleRegion().isEmpty());

        auto *bar = qobject_cast<SubmissionReadinessView *>(screen->moduleFrame()->readinessElement());
        const auto openSheet = [&]() -> AlternativeSubmissionIssueDetailViewV2 * {
            QTest::mouseClick(bar->floatingButton(), Qt::LeftButton);
            return QTest::qWaitFor([&] { return bar->issueSheet() && bar->issueSheet()->isVisible(); })
                       ? bar->issueSheet()
                       : nullptr;
        };

        // The overview's names are the page's titles, not the code's.
        AlternativeSubmissionIssueDetailViewV2 *sheet = openSheet();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("allValidationHeader")), Qt::LeftButton);
        QTRY_VERIFY(sheet->allValidationExpanded());
        QStringList valid;
        for (QLabel *name : sheet->content()->findChildren<QLabel *>(QStringLiteral("validFieldName")))
            valid << name->text();
        QVERIFY2(valid.contains(QStringLiteral("App Name")), qPrintable(valid.join(u'|')));
        QVERIFY2(valid.contains(QStringLiteral("Primary Category")), qPrintable(valid.join(u'|')));
        QStringList rows;
        for (QWidget *row : sheet->content()->findChildren<QWidget *>(QStringLiteral("issueRow")))
            for (QLabel *text : row->findChildren<QLabel *>())
                rows << text->text();
        QVERIFY2(rows.contains(QStringLiteral("Secondary Category: Secondary category must differ from the primary "
                                              "category")),
                 qPrintable(rows.join(u'|')));
        QVERIFY2(std::any_of(rows.cbegin(), rows.cend(),
                             [](const QString &row) { return row.startsWith(QStringLiteral("App Screenshots: ")); }),
                 qPrintable(rows.join(u'|')));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!bar->issueSheet());

        auto *screenshots = screen->findChild<TrackedRequirementRow *>(QStringLiteral("requirement-screenshots"));
        QVERIFY(screenshots);
        // Each card is tried with its control scrolled out of sight.
        QScrollBar *page = screen->moduleFrame()->page()->verticalScrollBar();
        const QList<std::tuple<QString, QWidget *, bool>> targets{
            {QStringLiteral("Secondary category must differ"), secondary->card(), true},
            {QStringLiteral("App Screenshots"), screenshots, false}};
        for (const auto &[message, target, fromTheEnd] : targets) {
            QVERIFY(testing::wheelBy(pageView, (fromTheEnd ? page->maximum() : 0) - page->value()));
            QTRY_VERIFY2(target->visibleRegion().isEmpty(), qPrintable(message));
            sheet = openSheet();
            QVERIFY2(sheet, qPrintable(message));
            BusinessValidationIssueCard *found = nullptr;
            for (IssueSection *section : sheet->sections())
                for (BusinessValidationIssueCard *card : section->cards())
                    if (card->validation().message().startsWith(message))
                        found = card;
            QVERIFY2(found, qPrintable(message));
            QVERIFY2(found->isActivatable(), qPrintable(message));
            QCOMPARE(found->cursor().shape(), Qt::PointingHandCursor);
            sheet->findChild<QScrollArea *>()->ensureWidgetVisible(found);
            QTest::mouseClick(found, Qt::LeftButton);
            QTRY_VERIFY(!bar->issueSheet());
            screen->activateWindow();
            QTRY_COMPARE(QApplication::focusWidget(), target);
            QVERIFY2(!target->visibleRegion().isEmpty(), qPrintable(message));
        }
    }

    // "Content Rights is required" leads to the content-rights choice, not to
    // the first field of its section, and shows the whole choice clear of the
    // bars that float over the page.
    void theContentRightsIssueLeadsToItsChoiceClearOfTheBars()
    {
        QJsonObject app = *m_asc.server->resource(QStringLiteral("apps"), QStringLiteral("app-1"));
        QJsonObject attributes = app.value(QStringLiteral("attributes")).toObject();
        attributes.remove(QStringLiteral("contentRightsDeclaration"));
        app.insert(QStringLiteral("attributes"), attributes);
        m_asc.server->put(app);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        auto *choice = screen->findChild<compliance::TrackedContentRightsSelector *>();
        QVERIFY(choice);
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        QVERIFY(testing::wheelIntoView(page->widget()));
        QTRY_VERIFY(choice->visibleRegion().isEmpty());

        auto *bar = qobject_cast<SubmissionReadinessView *>(screen->moduleFrame()->readinessElement());
        QTest::mouseClick(bar->floatingButton(), Qt::LeftButton);
        QTRY_VERIFY(bar->issueSheet() && bar->issueSheet()->isVisible());
        BusinessValidationIssueCard *found = nullptr;
        for (IssueSection *section : bar->issueSheet()->sections())
            for (BusinessValidationIssueCard *card : section->cards())
                if (card->validation().message() == QLatin1String("Content Rights is required"))
                    found = card;
        QVERIFY(found);
        QVERIFY(found->isActivatable());
        QVERIFY(testing::wheelIntoView(found));
        QTest::mouseClick(found, Qt::LeftButton);
        QTRY_VERIFY(!bar->issueSheet());
        screen->activateWindow();
        QTRY_VERIFY(QApplication::focusWidget() && choice->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!page->floatingCover().isEmpty());
        const QRect shown(choice->mapTo(page->viewport(), QPoint(0, 0)), choice->size());
        QVERIFY2(page->viewport()->rect().contains(shown) && !page->floatingCover().intersects(shown),
                 qPrintable(QStringLiteral("choice %1,%2 %3x%4 under cover %5")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(page->floatingCover().boundingRect().top())));
    }

    // A rule's link in the list Details opens brings its field into sight,
    // whole and clear of the bars, with the keys: a control of several parts
    // (the date row, under its header) is not led to by its section's top.
    void aRuleLinkBringsItsFieldAndItsKeys_data()
    {
        QTest::addColumn<bool>("date");
        QTest::newRow("earliest release date") << true;
        QTest::newRow("app name") << false;
    }
    void aRuleLinkBringsItsFieldAndItsKeys()
    {
        QFETCH(bool, date);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        const auto release = entity<VersionRelease>(*screen);
        const auto essentials = entity<AppEssentials>(*screen);
        auto *releaseView = screen->findChild<VersionReleaseView *>();
        auto *nameRow = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(releaseView && nameRow);
        QWidget *place = nullptr;
        QWidget *input = nullptr;
        QString title;
        QString rule;
        if (date) {
            ReleaseTypeOptionRow *scheduled = nullptr;
            for (ReleaseTypeOptionRow *option : releaseView->releaseTypeRows())
                if (option->releaseType() == ReleaseType::Scheduled)
                    scheduled = option;
            QVERIFY(scheduled);
            page->ensureWidgetVisible(scheduled, 50, 200);
            QVERIFY(testing::clickWhenReachable(scheduled));
            QTRY_COMPARE(release->releaseType.wrappedValue(), ReleaseType::Scheduled);
            QTRY_VERIFY(releaseView->datePicker()->isVisible());
            QVERIFY(!release->earliestReleaseDate.wrappedValue());
            place = releaseView->datePicker();
            input = releaseView->datePicker()->dateEdit();
            title = QStringLiteral("Earliest Release Date");
            rule = QStringLiteral("Earliest release date is required");
        } else {
            page->ensureWidgetVisible(nameRow->inputWidget(), 50, 200);
            QVERIFY(testing::clickWhenReachable(nameRow->inputWidget()));
            QTRY_VERIFY(nameRow->inputWidget()->hasFocus());
            QTest::keyClick(nameRow->inputWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(nameRow->inputWidget(), Qt::Key_Backspace);
            QTRY_VERIFY(essentials->appName.wrappedValue().isEmpty());
            place = nameRow;
            input = nameRow->inputWidget();
            title = nameRow->label();
            rule = QStringLiteral("App name is required");
        }
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && !prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_VERIFY(prompt->isBlockerListShown() && !prompt->blockerLines().isEmpty());
        // One line per broken rule, said once: the reason above the list
        // does not say it again. The line names its field once, its link
        // the words of the rule that name it.
        const auto plain = [](const QLabel *line) {
            QTextDocument shown;
            shown.setHtml(line->text());
            return shown.toPlainText();
        };
        int told = prompt->errorText().count(rule);
        QLabel *link = nullptr;
        for (QLabel *line : prompt->blockerLines()) {
            told += plain(line).count(rule);
            if (plain(line).contains(title, Qt::CaseInsensitive))
                link = line;
        }
        QVERIFY2(link, qPrintable(prompt->errorText()));
        QVERIFY2(told == 1, qPrintable(prompt->errorText() + u'|' + link->text()));
        QVERIFY2(plain(link).count(title, Qt::CaseInsensitive) == 1, qPrintable(plain(link)));
        QVERIFY2(link->text().contains(u'>' + rule.first(title.size()) + QStringLiteral("</a>")),
                 qPrintable(link->text()));

        // The field out of sight first, as the user wheeled away from it.
        QVERIFY(testing::wheelBy(page, -page->verticalScrollBar()->value()));
        QTRY_VERIFY(place->visibleRegion().isEmpty());
        screen->activateWindow();
        // The bar the wheel moved takes clicks again once it has stood a moment.
        QTRY_VERIFY(testing::reachable(link));
        // Aimed at the link's words, which the line may wrap away from its middle.
        const std::optional<QPoint> onTheLink = testing::linkSpot(link);
        QVERIFY2(onTheLink, qPrintable(link->text()));
        QTest::mouseClick(link, Qt::LeftButton, {}, *onTheLink);
        QTRY_COMPARE(QApplication::focusWidget(), input);
        const auto shownAt = [&] { return QRect(place->mapTo(page->viewport(), QPoint(0, 0)), place->size()); };
        QTRY_VERIFY(page->viewport()->rect().contains(shownAt()) && !page->floatingCover().intersects(shownAt()));
        const QRect shown = shownAt();
        QVERIFY2(page->viewport()->rect().contains(shown) && !page->floatingCover().intersects(shown),
                 qPrintable(QStringLiteral("field %1,%2 %3x%4 in %5 under cover from %6")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(page->viewport()->height())
                                .arg(page->floatingCover().boundingRect().top())));
        // What is typed next goes into the field.
        if (date) {
            // Key by key to whatever holds the focus, as the keyboard sends them.
            for (const QChar c : QStringLiteral("2027-04-01"))
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QTRY_VERIFY2(release->earliestReleaseDate.wrappedValue() &&
                             release->earliestReleaseDate.wrappedValue()->date() == QDate(2027, 4, 1),
                         qPrintable(releaseView->datePicker()->typedEntry()->text()));
        } else {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Calm"));
            QTRY_COMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm"));
        }
        QTRY_VERIFY(prompt->saveButton()->isEnabled());
    }

    // A failed save of two sections tells each one's reason and what they
    // share once; a rule broken since turns Save off, and the card then says
    // why first, keeps the failure told, and asks for no Save it refuses.
    void aFailureStaysToldBesideARuleBrokenSince()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        const auto release = entity<VersionRelease>(*screen);
        auto *releaseView = screen->findChild<VersionReleaseView *>();
        auto *nameRow = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        kit::TrackedEditableFieldRow *copyrightRow = nullptr;
        for (auto *row : releaseView->findChildren<kit::TrackedEditableFieldRow *>())
            if (row->label() == QLatin1String("Copyright"))
                copyrightRow = row;
        QVERIFY(nameRow && copyrightRow);
        for (const auto &[row, text] : {std::pair{nameRow, QStringLiteral("Calm Notes 3")},
                                        std::pair{copyrightRow, QStringLiteral("2026 Calm Ltd")}}) {
            QWidget *input = row->inputWidget();
            page->ensureWidgetVisible(input, 50, 200);
            QVERIFY(testing::clickWhenReachable(input));
            QTRY_VERIFY(input->hasFocus());
            QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(input, text);
        }
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations/il-en"), 500);
        m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersions/v-next"), 500);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        const QString failure = prompt->errorText();
        QVERIFY2(failure.startsWith(QStringLiteral("Save failed: ")) &&
                     failure.contains(QStringLiteral("App Essentials: ")) &&
                     failure.contains(QStringLiteral("Version & Release: ")),
                 qPrintable(failure));
        QVERIFY2(failure.count(QStringLiteral("Your changes are kept.")) == 1 &&
                     failure.count(QStringLiteral("Try saving again.")) == 1 &&
                     failure.endsWith(QStringLiteral("\nYour changes are kept. Try saving again.")),
                 qPrintable(failure));

        ReleaseTypeOptionRow *scheduled = nullptr;
        for (ReleaseTypeOptionRow *option : releaseView->releaseTypeRows())
            if (option->releaseType() == ReleaseType::Scheduled)
                scheduled = option;
        QVERIFY(scheduled);
        page->ensureWidgetVisible(scheduled, 50, 200);
        QVERIFY(testing::clickWhenReachable(scheduled));
        QTRY_COMPARE(release->releaseType.wrappedValue(), ReleaseType::Scheduled);
        QTRY_VERIFY(!prompt->saveButton()->isEnabled());
        // What stops the save now heads the card, and why Save is off comes
        // first, where the capped line is read; the failure stays told under
        // it as what it was, with its reasons, asking for no save it refuses
        // (nor does the sections' bars).
        const QString rule = QStringLiteral("Version & Release: Earliest release date is required");
        QString told = prompt->errorText();
        QVERIFY2(told.startsWith(QStringLiteral("Fix before saving: ") + rule + QStringLiteral("\nSave failed: ")),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("App Essentials: ")) &&
                     told.contains(QStringLiteral("Your changes are kept.")),
                 qPrintable(told));
        QVERIFY2(saveAskedFor(*screen, *prompt).isEmpty(), qPrintable(saveAskedFor(*screen, *prompt)));
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_VERIFY(prompt->isBlockerListShown());
        told = prompt->errorText();
        QVERIFY2(told.contains(QStringLiteral("App Essentials: ")) && told.contains(QStringLiteral("Save failed: ")),
                 qPrintable(told));
        QVERIFY2(saveAskedFor(*screen, *prompt).isEmpty(), qPrintable(saveAskedFor(*screen, *prompt)));
        QCOMPARE(prompt->blockerLines().size(), 1);
        QVERIFY(!prompt->saveButton()->isEnabled());
    }

    void theSavePromptExplainsRefusalsAndFailures()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        const auto essentials = entity<AppEssentials>(*screen);

        // Invalid before any attempt: why Save is off, not "Save failed".
        essentials->appName.setWrappedValue(QString());
        QTRY_VERIFY(prompt->isVisible());
        QVERIFY(!prompt->saveButton()->isEnabled());
        QVERIFY(prompt->isErrorRowShown());
        QCOMPARE(prompt->errorText(), QStringLiteral("App Essentials: App name is required"));
        QVERIFY(prompt->detailsButton()->isVisible());
        QVERIFY(!prompt->isBlockerListShown());
        ConsoleCapture console;
        QTest::mouseClick(prompt->detailsButton(), Qt::LeftButton);
        QCOMPARE(console.lines(),
                 QStringList{QStringLiteral("Show validation errors: [\"App Essentials: App name is required\"]")});
        // Details lists what blocks saving; a field's title takes the user to it.
        QTRY_VERIFY(prompt->isBlockerListShown());
        QCOMPARE(prompt->blockerLines().size(), 1);
        auto *nameRow = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QLabel *line = prompt->blockerLines().first();
        QVERIFY2(line->text().contains(QStringLiteral(">App name</a> is required")), qPrintable(line->text()));
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(3, line->height() / 2));
        QTRY_COMPARE(QApplication::focusWidget(), nameRow->inputWidget());
        // Typing the name mends it: the list and the row go.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Calm"));
        QTRY_VERIFY(!prompt->isBlockerListShown());
        essentials->appName.setWrappedValue(QString());
        QTRY_VERIFY(prompt->isBlockerListShown());

        // A save the server refuses is shown in the prompt; the edit stays.
        essentials->appName.setWrappedValue(QStringLiteral("Calm Notes 3"));
        QTRY_VERIFY(!prompt->isErrorRowShown());
        m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations/il-en"), 500);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QVERIFY(prompt->isSubmitting());
        QVERIFY(!prompt->saveButton()->isEnabled());
        QVERIFY(!prompt->discardButton()->isEnabled());
        QCOMPARE(prompt->statusSymbol()->symbolName(), QStringLiteral("arrow.triangle.2.circlepath"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(prompt->isVisible());
        QVERIFY(prompt->errorText().startsWith(QStringLiteral("Save failed: ")));
        QVERIFY(essentials->appName.hasChanged());

        // Cancel keeps everything; confirming discards everything.
        QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
        QTRY_VERIFY(prompt->discardConfirmation());
        // The question every Discard asks, naming what it throws away.
        QCOMPARE(prompt->discardConfirmation()->windowTitle(), QStringLiteral("Discard Changes"));
        QCOMPARE(prompt->discardConfirmation()->text(),
                 QStringLiteral("Are you sure you want to discard your unsaved changes to App Essentials? This "
                                "action cannot be undone."));
        QTest::keyClick(prompt->discardConfirmation(), Qt::Key_Escape);
        QTRY_VERIFY(!prompt->discardConfirmation());
        QVERIFY(essentials->appName.hasChanged());
        QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
        QTRY_VERIFY(prompt->discardConfirmation());
        QVERIFY(testing::clickWhenReachable(
            prompt->discardConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
        QTRY_VERIFY(!prompt->isVisible());
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes"));
    }

    // Whether a save whose answer never came arrived is not known: Discard
    // then puts the field back to what App Store Connect holds, read again,
    // not to the value before the save, which the store may no longer hold.
    void discardAfterAnUnknownOutcomeShowsWhatTheStoreHolds()
    {
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1366, 768);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_COMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes 3"));
        // The write lands at once; its answer, and the read-back after it,
        // come after the client gave up.
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfos/"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QVERIFY2(prompt->errorText().startsWith(QStringLiteral("Not known whether saved")),
                 qPrintable(prompt->errorText()));
        QVERIFY(essentials->appName.hasChanged());
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));

        QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
        QTRY_VERIFY(prompt->discardConfirmation());
        QVERIFY(testing::clickWhenReachable(
            prompt->discardConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
        auto *field = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QTRY_VERIFY(!essentials->appName.hasChanged());
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes 3"));
        QVERIFY(field);
        QCOMPARE(qobject_cast<QLineEdit *>(field->inputWidget())->text(), QStringLiteral("Calm Notes 3"));
        QTRY_VERIFY(!prompt->isVisible());
    }

    // Whichever Save was pressed, a save whose answer never came is told as
    // one not known to have arrived: a section's own notice heads with that,
    // as the card does, and once the notice is read the card goes on telling
    // it, with why, as it does after its own Save.
    void anUnansweredSaveIsToldAlikeWhicheverSaveWasPressed_data()
    {
        QTest::addColumn<bool>("fromSection");
        QTest::newRow("section bar") << true;
        QTest::newRow("card") << false;
    }
    void anUnansweredSaveIsToldAlikeWhicheverSaveWasPressed()
    {
        QFETCH(bool, fromSection);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1366, 768);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_COMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes 3"));
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(row);
        kit::TrackedEntityFrame *frame = nullptr;
        for (QWidget *up = row; up && !frame; up = up->parentWidget())
            frame = qobject_cast<kit::TrackedEntityFrame *>(up);
        QVERIFY(frame && frame->pendingChanges());
        // The write lands at once; its answer, and the read-back after it,
        // come after the client gave up.
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfos/"));
        const auto noLatency = qScopeGuard([this] {
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        });
        const QString unanswered = QStringLiteral("App Store Connect did not answer in time");
        if (fromSection) {
            QVERIFY(testing::clickWhenReachable(frame->pendingChanges()->saveButton()));
            QTRY_VERIFY_WITH_TIMEOUT(frame->saveErrorAlert() && frame->saveErrorAlert()->isVisible(), 15000);
            QCOMPARE(frame->saveErrorAlert()->text(), QStringLiteral("Not known whether saved"));
            QVERIFY2(frame->saveErrorAlert()->informativeText().startsWith(unanswered),
                     qPrintable(frame->saveErrorAlert()->informativeText()));
            QVERIFY(testing::clickWhenReachable(frame->saveErrorAlert()->button(QMessageBox::Ok)));
            QTRY_VERIFY(!frame->saveErrorAlert());
        } else {
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isSubmitting(), 15000);
        auto *headline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
        QVERIFY(headline);
        QTRY_COMPARE(headline->text(), QStringLiteral("Not known whether saved"));
        QVERIFY(headline->isVisible());
        QVERIFY2(prompt->errorText().startsWith(QStringLiteral("Not known whether saved: ") + unanswered),
                 qPrintable(prompt->errorText()));
        QCOMPARE(prompt->messageText(), QStringLiteral("Your changes to App Essentials may not have been saved."));
        // Told until a new save or a discard, not only for a moment: still
        // told once the card has no timer left to run.
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([] { QApplication::setCursorFlashTime(1000); });
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(headline->text(), QStringLiteral("Not known whether saved"));
        QVERIFY(prompt->isErrorRowShown());
        QVERIFY(essentials->appName.hasChanged());
    }

    // A section's save whose answer never came, then another section saved
    // by its own bar: what is known of the first is unchanged, and the card
    // goes on telling it as not known whether saved.
    void anUnansweredSaveStaysToldOnceAnotherSectionSaves()
    {
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1366, 768);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        const auto frameOf = [&screen](const QString &rowName) {
            kit::TrackedEntityFrame *frame = nullptr;
            for (QWidget *up = screen->findChild<QWidget *>(rowName); up && !frame; up = up->parentWidget())
                frame = qobject_cast<kit::TrackedEntityFrame *>(up);
            return frame;
        };
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        type(*screen, QStringLiteral("keywordsRow"), QStringLiteral("notes,calm"));
        kit::TrackedEntityFrame *first = frameOf(QStringLiteral("appNameRow"));
        kit::TrackedEntityFrame *second = frameOf(QStringLiteral("keywordsRow"));
        QVERIFY(first && second && first != second);
        QTRY_VERIFY(first->pendingChanges() && second->pendingChanges());
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfos/"));
        const auto noLatency = qScopeGuard([this] {
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        });
        testing::scrollIntoView(first->pendingChanges()->saveButton());
        QVERIFY(testing::clickWhenReachable(first->pendingChanges()->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(first->saveErrorAlert() && first->saveErrorAlert()->isVisible(), 15000);
        QVERIFY(testing::clickWhenReachable(first->saveErrorAlert()->button(QMessageBox::Ok)));
        QTRY_VERIFY(!first->saveErrorAlert());
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isSubmitting(), 15000);
        auto *headline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
        QVERIFY(headline);
        QTRY_COMPARE(headline->text(), QStringLiteral("Not known whether saved"));

        QVERIFY(second->pendingChanges());
        testing::scrollIntoView(second->pendingChanges()->saveButton());
        QVERIFY(testing::clickWhenReachable(second->pendingChanges()->saveButton()));
        QTRY_VERIFY(prompt->isSubmitting());
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isSubmitting(), 15000);
        QVERIFY(!second->saveErrorAlert());
        QTRY_VERIFY(!second->pendingChanges() || !second->pendingChanges()->isVisible());
        QVERIFY(entity<AppEssentials>(*screen)->appName.hasChanged());
        QVERIFY(prompt->isVisible() && prompt->isErrorRowShown());
        QCOMPARE(headline->text(), QStringLiteral("Not known whether saved"));
        QVERIFY(headline->isVisible());
        QVERIFY2(prompt->errorText().startsWith(QStringLiteral("Not known whether saved: ")),
                 qPrintable(prompt->errorText()));

        // Once the first section's own Discard has read back what the service
        // holds, its outcome is known: the card, still up for a key typed in
        // the other, no longer tells it.
        append(*screen, QStringLiteral("keywordsRow"), QStringLiteral(",quiet"));
        QTRY_VERIFY(second->pendingChanges() && second->pendingChanges()->isVisible());
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        testing::scrollIntoView(first->pendingChanges()->discardButton());
        QVERIFY(testing::clickWhenReachable(first->pendingChanges()->discardButton()));
        QPushButton *confirm = nullptr;
        QTRY_VERIFY((confirm = screen->window()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
        QVERIFY(testing::clickWhenReachable(confirm));
        QTRY_VERIFY_WITH_TIMEOUT(!entity<AppEssentials>(*screen)->appName.hasChanged(), 10000);
        QTRY_VERIFY(!prompt->isSubmitting());
        QVERIFY(prompt->isVisible());
        QTRY_VERIFY2(!prompt->errorText().contains(QStringLiteral("Not known whether saved")),
                     qPrintable(prompt->errorText()));
        QVERIFY(!headline->isVisible());
        QCOMPARE(prompt->messageText(), QStringLiteral("You have unsaved changes to App Story & Description."));
    }

    // The notice that the save before a language switch did not go through
    // is read and closed: the card goes on telling that save's outcome, with
    // why, until a new save or a discard, as after a save of its own.
    void aSaveBeforeASwitchStaysToldInTheCardOnceItsNoticeCloses_data()
    {
        QTest::addColumn<bool>("unanswered");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused by the service") << false << QStringLiteral("Save failed")
                                                << QStringLiteral("The server could not store the change.");
        QTest::newRow("no answer") << true << QStringLiteral("Not known whether saved")
                                   << QStringLiteral("App Store Connect did not answer in time");
    }
    void aSaveBeforeASwitchStaysToldInTheCardOnceItsNoticeCloses()
    {
        QFETCH(bool, unanswered);
        QFETCH(QString, headline);
        QFETCH(QString, reason);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1366, 768);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        const auto noLatency = qScopeGuard([this] {
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        });
        if (unanswered) {
            m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
            m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfos/"));
        } else {
            m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations/il-en"), 500,
                                   QJsonArray{QJsonObject{{QStringLiteral("status"), QStringLiteral("500")},
                                                          {QStringLiteral("code"), QStringLiteral("UNEXPECTED_ERROR")},
                                                          {QStringLiteral("title"), QStringLiteral("Unexpected error")},
                                                          {QStringLiteral("detail"), reason}}});
        }
        auto *switcher = screen->findChild<LanguageSwitcherButton *>();
        QVERIFY(switcher);
        QVERIFY(testing::clickWhenReachable(switcher));
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = switcher->sheet();
        ActiveLanguageCard *german = nullptr;
        QTRY_VERIFY([&] {
            for (ActiveLanguageCard *card : sheet->activeCards())
                german = card->locale() == QLatin1String("de-DE") ? card : german;
            return german != nullptr;
        }());
        QTest::mouseClick(german, Qt::LeftButton);
        QPointer<QMessageBox> box;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) &&
                    box->objectName() == QLatin1String("languageSwitchQuestion"));
        QAbstractButton *saveAndSwitch = nullptr;
        for (QAbstractButton *button : box->buttons())
            saveAndSwitch = button->text() == QLatin1String("Save and Switch") ? button : saveAndSwitch;
        QVERIFY(saveAndSwitch);
        QVERIFY(testing::clickWhenReachable(saveAndSwitch));
        QTRY_VERIFY_WITH_TIMEOUT((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) &&
                                     box->objectName() == QLatin1String("languageSwitchSaveFailure") &&
                                     box->isVisible(),
                                 15000);
        QVERIFY(testing::clickWhenReachable(box->button(QMessageBox::Ok)));
        QTRY_VERIFY(!box);
        QCOMPARE(screen->appLanguages()->currentLanguage().locale, QStringLiteral("en-US"));
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isSubmitting(), 10000);
        const auto toldInCard = [&] {
            return prompt->isErrorRowShown() && prompt->errorText().startsWith(headline + QStringLiteral(": ")) &&
                   prompt->errorText().contains(reason);
        };
        QTRY_VERIFY2(toldInCard(), qPrintable(prompt->errorText()));
        // Still told once the sheet is closed and the card has no timer left
        // to run.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!switcher->sheet() || !switcher->sheet()->isVisible());
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([] { QApplication::setCursorFlashTime(1000); });
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QVERIFY2(toldInCard(), qPrintable(prompt->errorText()));
        QVERIFY(entity<AppEssentials>(*screen)->appName.hasChanged());
    }

    // A Discard after a save whose outcome is not known reads back first,
    // whichever Discard it is: while it reads, Save and Discard wait and the
    // prompt says why; a reading that fails discards nothing and says so,
    // leaving Discard to try again; a key typed meanwhile is kept.
    void aDiscardAfterAnUnknownOutcomeWaitsForWhatTheStoreHolds_data()
    {
        QTest::addColumn<bool>("fromSection");
        QTest::addColumn<bool>("readingFails");
        QTest::addColumn<bool>("typedMeanwhile");
        for (const bool fromSection : {false, true}) {
            const char *way = fromSection ? "section bar" : "prompt";
            QTest::addRow("%s, read back", way) << fromSection << false << false;
            QTest::addRow("%s, reading fails", way) << fromSection << true << false;
            QTest::addRow("%s, typed while reading", way) << fromSection << false << true;
        }
    }
    void aDiscardAfterAnUnknownOutcomeWaitsForWhatTheStoreHolds()
    {
        QFETCH(bool, fromSection);
        QFETCH(bool, readingFails);
        QFETCH(bool, typedMeanwhile);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1366, 768);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_COMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes 3"));
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        kit::TrackedEntityFrame *frame = nullptr;
        for (QWidget *up = row; up && !frame; up = up->parentWidget())
            frame = qobject_cast<kit::TrackedEntityFrame *>(up);
        QVERIFY(frame && frame->pendingChanges());
        // The write lands at once; its answer, and the read-back after it,
        // come after the client gave up.
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfos/"));
        if (fromSection) {
            QVERIFY(testing::clickWhenReachable(frame->pendingChanges()->saveButton()));
            QTRY_VERIFY_WITH_TIMEOUT(frame->saveErrorAlert() && frame->saveErrorAlert()->isVisible(), 15000);
            QVERIFY(testing::clickWhenReachable(frame->saveErrorAlert()->button(QMessageBox::Ok)));
            QTRY_VERIFY(!frame->saveErrorAlert());
        } else {
            QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
            QVERIFY2(prompt->errorText().startsWith(QStringLiteral("Not known whether saved")),
                     qPrintable(prompt->errorText()));
        }
        QTRY_VERIFY(!prompt->isSubmitting());
        QVERIFY(essentials->appName.hasChanged());
        // The reading now answers within the client's time, though not at
        // once, or not within it at all.
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(readingFails ? std::chrono::milliseconds(2000) : std::chrono::milliseconds(300),
                                 QStringLiteral("/v1/appInfos/"));
        // Another field of the same section, edited after the save and not
        // sent: the Discard is asked for it too.
        auto *subtitleRow = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("subtitleRow"));
        QVERIFY(subtitleRow);
        auto *subtitleLine = qobject_cast<QLineEdit *>(subtitleRow->inputWidget());
        QVERIFY(subtitleLine);
        const QString storedSubtitle = essentials->subtitle.originalValue();
        type(*screen, QStringLiteral("subtitleRow"), QStringLiteral("Quiet writing"));
        QTRY_VERIFY(essentials->subtitle.hasChanged());
        QPushButton *discard = fromSection ? frame->pendingChanges()->discardButton() : prompt->discardButton();
        const auto confirmDiscard = [&] {
            QVERIFY(testing::clickWhenReachable(discard));
            QPushButton *confirm = nullptr;
            QTRY_VERIFY((confirm = screen->window()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
            QVERIFY(testing::clickWhenReachable(confirm));
        };
        confirmDiscard();
        // Held while it reads, and said so in words.
        QTRY_VERIFY(prompt->isSubmitting());
        QCOMPARE(prompt->messageText(),
                 QStringLiteral("Checking what App Store Connect holds before discarding\u2026"));
        QVERIFY(!prompt->saveButton()->isEnabled());
        QVERIFY(!prompt->discardButton()->isEnabled());
        QVERIFY(!frame->pendingChanges()->saveButton()->isEnabled());
        QVERIFY(!frame->pendingChanges()->discardButton()->isEnabled());
        // The section's bar says the same: nothing of it is being saved or
        // waits to be, its changes are still pending while the store is read.
        QCOMPARE(frame->pendingChanges()->title(), QStringLiteral("Pending Changes"));
        QCOMPARE(frame->pendingChanges()->detail(),
                 QStringLiteral("Checking what App Store Connect holds before discarding\u2026"));
        if (typedMeanwhile)
            append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isSubmitting(), 10000);
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        if (readingFails) {
            // Nothing discarded on a guess, told where the user looks.
            QCOMPARE(line->text(), QStringLiteral("Calm Notes 3"));
            QVERIFY(essentials->appName.hasChanged());
            const QString told = QStringLiteral("nothing was discarded");
            if (fromSection) {
                QMessageBox *alert = nullptr;
                QTRY_VERIFY((alert = screen->window()->findChild<QMessageBox *>(QStringLiteral("discardErrorAlert"))));
                QVERIFY2(alert->informativeText().contains(told), qPrintable(alert->informativeText()));
                // Headed as the card heads the same failure.
                QCOMPARE(alert->text(), QStringLiteral("Not discarded"));
                QTRY_VERIFY(alert->isVisible());
                QVERIFY(testing::clickWhenReachable(alert->button(QMessageBox::Ok)));
                QTRY_VERIFY(!screen->window()->findChild<QMessageBox *>(QStringLiteral("discardErrorAlert")));
            } else {
                // Headed with what the words under it tell: the check, not the save.
                QTRY_VERIFY2(prompt->errorText().startsWith(QStringLiteral("Not discarded: ")) &&
                                 prompt->errorText().contains(told),
                             qPrintable(prompt->errorText()));
                auto *headline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
                QVERIFY(headline && headline->isVisible());
                QCOMPARE(headline->text(), QStringLiteral("Not discarded"));
            }
            // Discard tries again, and the store now answers.
            QTRY_VERIFY(discard->isEnabled());
            confirmDiscard();
        }
        if (typedMeanwhile) {
            // What the store holds is the saved value; the key typed on it stays.
            QTRY_COMPARE(essentials->appName.originalValue(), QStringLiteral("Calm Notes 3"));
            QCOMPARE(line->text(), QStringLiteral("Calm Notes 3 Pro"));
            QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes 3 Pro"));
            QVERIFY(essentials->appName.hasChanged());
            // Only the field typed in is kept: the rest of its section is
            // discarded as asked.
            QCOMPARE(essentials->subtitle.wrappedValue(), storedSubtitle);
            QCOMPARE(subtitleLine->text(), storedSubtitle);
            QVERIFY(!essentials->subtitle.hasChanged());
            if (!fromSection)
                QTRY_VERIFY2(prompt->messageText().contains(QStringLiteral("is kept")),
                             qPrintable(prompt->messageText()));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!essentials->appName.hasChanged(), 10000);
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes 3"));
        QCOMPARE(line->text(), QStringLiteral("Calm Notes 3"));
        QCOMPARE(subtitleLine->text(), storedSubtitle);
        QTRY_VERIFY(!prompt->isVisible());
    }

    // A clicked Discard after an unknown outcome turns Discard off while it
    // reads back: the keyboard goes back to the field edited, not on to the
    // next control unseen, and keys typed meanwhile land there and open
    // nothing the user did not aim at.
    void keysTypedWhileADiscardReadsBackStayInTheField()
    {
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(2000)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1366, 768);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        m_asc.server->setLatency(std::chrono::seconds(5), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::seconds(5), QStringLiteral("/v1/appInfos/"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QTRY_VERIFY(!prompt->isSubmitting());
        // Under a headline that says it may have arrived, the line says no
        // less: not that the changes are unsaved.
        QCOMPARE(prompt->messageText(), QStringLiteral("Your changes to App Essentials may not have been saved."));
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::milliseconds(1600), QStringLiteral("/v1/appInfos/"));
        QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
        QPushButton *confirm = nullptr;
        QTRY_VERIFY((confirm = screen->window()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
        // A window manager hands the question the keyboard; offscreen none does.
        confirm->window()->activateWindow();
        QTRY_VERIFY(confirm->window()->isActiveWindow());
        QVERIFY(testing::clickWhenReachable(confirm));
        QTRY_VERIFY(prompt->isSubmitting());
        // Where the window keeps its keyboard, as soon as the question has gone.
        QCOMPARE(screen->window()->focusWidget(), line);
        QTRY_COMPARE(QApplication::focusWidget(), line);
        QVERIFY(prompt->isSubmitting());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Max"));
        QCOMPARE(line->text(), QStringLiteral("Calm Notes 3 Max"));
        const auto sheets = screen->window()->findChildren<QDialog *>();
        for (const QDialog *sheet : sheets)
            QVERIFY2(!sheet->isVisible(), qPrintable(sheet->objectName()));
        // Opened on purpose, the languages' sheet tells the check for what it
        // is: nothing is being saved.
        auto *switcher = screen->window()->findChild<QWidget *>(QStringLiteral("languageSwitcherButton"));
        QVERIFY(switcher);
        QVERIFY(testing::clickWhenReachable(switcher));
        LanguageListSheet *manager = nullptr;
        QTRY_VERIFY((manager = screen->window()->findChild<LanguageListSheet *>()) && manager->isVisible());
        QVERIFY(prompt->isSubmitting());
        QVERIFY2(manager->saveStatusText().startsWith(QStringLiteral("Checking what App Store Connect holds")),
                 qPrintable(manager->saveStatusText()));
        QVERIFY2(!manager->saveStatusText().contains(QStringLiteral("Saving")), qPrintable(manager->saveStatusText()));
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isSubmitting(), 10000);
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        // Typed while it read: kept, on what the store holds.
        QTRY_COMPARE(entity<AppEssentials>(*screen)->appName.originalValue(), QStringLiteral("Calm Notes 3"));
        QCOMPARE(line->text(), QStringLiteral("Calm Notes 3 Max"));
    }

    // A save whose answer never came stays told as not known when an edit
    // typed while it waited breaks a rule: that rule is told as a line of
    // its own, and once it is mended Save is offered again.
    void anUnknownOutcomeStaysToldBesideARuleBrokenSince()
    {
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1366, 768);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfos/"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(prompt->isSubmitting());
        // Past the subtitle's 30 characters while the save waits.
        type(*screen, QStringLiteral("subtitleRow"), QStringLiteral("Quiet notes for every single day"));
        QVERIFY(!essentials->isValid());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        auto *headline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
        QVERIFY(headline);
        // What stops the save now heads the card; why Save is off comes
        // first, right under it, and the unknown outcome after.
        QTRY_COMPARE(headline->text(), QStringLiteral("Fix before saving"));
        const QString rule = QStringLiteral("App Essentials: ") + essentials->validationResult().message();
        QVERIFY2(prompt->errorText().contains(QStringLiteral("did not answer in time")), qPrintable(prompt->errorText()));
        QVERIFY2(prompt->errorText().startsWith(headline->text() + QStringLiteral(": ") + rule +
                                                QStringLiteral("\nNot known whether saved: ")),
                 qPrintable(prompt->errorText()));
        QVERIFY(!prompt->saveButton()->isEnabled());
        // Save off: neither the card nor a section's bar asks to save again.
        QVERIFY2(saveAskedFor(*screen, *prompt).isEmpty(), qPrintable(saveAskedFor(*screen, *prompt)));
        // Mended, the unknown outcome heads again, and Save is offered, and
        // asked for.
        type(*screen, QStringLiteral("subtitleRow"), QStringLiteral("Quiet notes"));
        QTRY_VERIFY(prompt->saveButton()->isEnabled());
        QTRY_COMPARE(headline->text(), QStringLiteral("Not known whether saved"));
        QVERIFY2(!prompt->errorText().contains(rule), qPrintable(prompt->errorText()));
        QTRY_VERIFY2(prompt->errorText().contains(QStringLiteral("Save again"), Qt::CaseInsensitive),
                     qPrintable(prompt->errorText()));
    }

    // Details after a save that failed, or is not known to have failed,
    // with a rule broken since, opens both: the reason whole, headed by
    // what was known of the save, under the card's headline of what stops
    // the save now, and the rule once, in the list under them, read in that
    // order; Details stays where it was clicked. Read whole means every row
    // of it stands in the label. The rule never takes the failure's place.
    void detailsOpensTheReasonWholeBesideARuleBrokenSince_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("headlineTold");
        QTest::addColumn<QString>("reasonTold");
        for (const bool refused : {false, true}) {
            const char *how = refused ? "refused" : "no answer";
            const QString headline =
                refused ? QStringLiteral("Save failed") : QStringLiteral("Not known whether saved");
            const QString reason =
                refused ? QStringLiteral("Your changes are kept") : QStringLiteral("did not answer in time");
            QTest::addRow("%s, smallest window", how) << QSize(900, 600) << refused << headline << reason;
            QTest::addRow("%s, 1366x768", how) << QSize(1366, 768) << refused << headline << reason;
        }
    }
    void detailsOpensTheReasonWholeBesideARuleBrokenSince()
    {
        QFETCH(QSize, size);
        QFETCH(bool, refused);
        QFETCH(QString, headlineTold);
        QFETCH(QString, reasonTold);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());
        const auto noLatency = qScopeGuard([this] {
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        });
        if (refused) {
            m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations/il-en"), 409);
        } else {
            m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
            m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfos/"));
        }
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QTRY_VERIFY(!prompt->isSubmitting());
        // Past the subtitle's 30 characters after the save.
        type(*screen, QStringLiteral("subtitleRow"), QStringLiteral("Quiet notes for every single day"));
        QVERIFY(!entity<AppEssentials>(*screen)->isValid());
        auto *headline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
        auto *reason = prompt->findChild<QLabel *>(QStringLiteral("savePromptError"));
        QVERIFY(headline && reason);
        // What stops the save now heads the card; the failure says what it
        // was under it.
        QTRY_COMPARE(headline->text(), QStringLiteral("Fix before saving"));
        QVERIFY2(prompt->errorText().contains(headlineTold + QStringLiteral(": ")), qPrintable(prompt->errorText()));
        const QString rule = entity<AppEssentials>(*screen)->subtitle.validationResult().message();
        QVERIFY(!rule.isEmpty());
        // Closed, the reason still stands, the rule on a line under it.
        QTRY_VERIFY2(prompt->errorText().contains(reasonTold) && prompt->errorText().contains(rule),
                     qPrintable(prompt->errorText()));
        // Save off: no advice asks for a save, closed or open.
        QVERIFY2(saveAskedFor(*screen, *prompt).isEmpty(), qPrintable(saveAskedFor(*screen, *prompt)));
        QTRY_VERIFY(prompt->detailsButton()->isVisible());
        const QPoint detailsAt = prompt->detailsButton()->mapToGlobal(prompt->detailsButton()->rect().center());
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_COMPARE(prompt->detailsButton()->text(), QStringLiteral("Hide Details"));
        // Every row of a text at the label's own width stands in its height.
        const auto whole = [](const QLabel *label) {
            const QRect room = label->contentsRect();
            const int needed = label->fontMetrics()
                                   .boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX), Qt::TextWordWrap,
                                                 label->text())
                                   .height();
            return label->isVisible() && needed <= room.height();
        };
        const auto told = [&] {
            return QStringLiteral("%1: %2 px high at %3 px wide, needs %4")
                .arg(reason->text())
                .arg(reason->contentsRect().height())
                .arg(reason->contentsRect().width())
                .arg(reason->fontMetrics()
                         .boundingRect(QRect(0, 0, reason->contentsRect().width(), QWIDGETSIZE_MAX),
                                       Qt::TextWordWrap, reason->text())
                         .height());
        };
        QTRY_VERIFY2(whole(reason) && reason->text().contains(reasonTold), qPrintable(told()));
        QCOMPARE(headline->text(), QStringLiteral("Fix before saving"));
        QVERIFY2(reason->text().startsWith(headlineTold + QStringLiteral(": ")), qPrintable(reason->text()));
        QVERIFY2(saveAskedFor(*screen, *prompt).isEmpty(), qPrintable(saveAskedFor(*screen, *prompt)));
        // Said once, in the list.
        QVERIFY2(!reason->text().contains(rule), qPrintable(reason->text()));
        QVERIFY(whole(headline));
        // The line beside the buttons, read whole too, naming what it is about.
        auto *message = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(message);
        // Its two rows at most, none ending in an ellipsis (where it is cut,
        // the whole text is its tooltip).
        const auto needs = [message](const QString &text) {
            return message->fontMetrics()
                .boundingRect(QRect(0, 0, message->contentsRect().width(), QWIDGETSIZE_MAX), Qt::TextWordWrap, text)
                .height();
        };
        const auto lineWhole = [&] {
            return message->isVisible() && !prompt->isMessageCut() &&
                   needs(message->text()) <= 2 * needs(QStringLiteral("W")) &&
                   message->text().contains(QStringLiteral("App Essentials"));
        };
        const auto lineTold = [&] {
            return QStringLiteral("%1: %2 px wide, needs %3")
                .arg(message->text())
                .arg(message->width())
                .arg(needs(message->text()));
        };
        QTRY_VERIFY2(lineWhole(), qPrintable(lineTold()));
        QVERIFY(prompt->rect().contains(QRect(reason->mapTo(prompt, QPoint()), reason->size())));
        // The rule broken since, in its list.
        QTRY_VERIFY(prompt->isBlockerListShown());
        QStringList fields;
        for (QLabel *line : prompt->blockerLines())
            fields.append(line->property("fieldName").toString());
        QVERIFY2(fields.count(QStringLiteral("subtitle")) == 1, qPrintable(fields.join(u',')));
        const auto top = [prompt](const QWidget *shown) { return shown->mapTo(prompt, QPoint()).y(); };
        QLabel *firstRule = prompt->blockerLines().value(0);
        QVERIFY(firstRule && firstRule->isVisible());
        QVERIFY2(top(headline) + headline->height() <= top(reason) &&
                     top(reason) + reason->height() <= top(firstRule),
                 qPrintable(QStringLiteral("headline at %1, reason at %2, first rule at %3")
                                .arg(top(headline))
                                .arg(top(reason))
                                .arg(top(firstRule))));
        QPushButton *details = prompt->detailsButton();
        QVERIFY(QRect(details->mapToGlobal(QPoint()), details->size()).contains(detailsAt));
        // Hide Details cuts the reason again, and says the rule on its line.
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_COMPARE(prompt->detailsButton()->text(), QStringLiteral("Details"));
        QTRY_VERIFY(!prompt->isBlockerListShown());
        QTRY_VERIFY2(lineWhole(), qPrintable(lineTold()));
    }

    // Details takes the list's room from the page's foot once, at the click:
    // measured at a width the list does not have yet, the room would change
    // again as the list is laid out, the card growing over the page or the
    // foot moving after the click.
    void detailsTakesTheListsRoomOnceAtTheClick_data()
    {
        QTest::addColumn<QSize>("size");
        // The window's width before it is brought to `size`, the list closed.
        QTest::addColumn<QSize>("before");
        QTest::newRow("smallest window") << QSize(900, 600) << QSize();
        QTest::newRow("wide window") << QSize(1800, 1000) << QSize();
        QTest::newRow("narrowed while closed") << QSize(900, 600) << QSize(1800, 1000);
        QTest::newRow("widened while closed") << QSize(1800, 1000) << QSize(900, 600);
    }
    void detailsTakesTheListsRoomOnceAtTheClick()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, before);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(before.isValid() ? before : size);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        // Rules broken, more than the two lines the closed list keeps room for.
        entity<AppEssentials>(*screen)->appName.setWrappedValue(QString());
        type(*screen, QStringLiteral("subtitleRow"), QStringLiteral("Quiet notes for every single day of the year"));
        type(*screen, QStringLiteral("marketingURLRow"), QStringLiteral("calm notes"));
        type(*screen, QStringLiteral("supportURLRow"), QStringLiteral("ftp://calm"));
        QTRY_VERIFY(prompt->isVisible() && prompt->detailsButton()->isVisible() && !prompt->graphicsEffect());
        if (before.isValid()) {
            screen->resize(size);
            QTRY_COMPARE(screen->size(), size);
        }
        auto *reason = prompt->findChild<QLabel *>(QStringLiteral("savePromptError"));
        QVERIFY(reason);
        QTRY_VERIFY(reason->width() != 640 && prompt->detailsButton()->isVisible());
        QVERIFY(testing::runQueuedWork());
        auto *page = screen->moduleFrame()->page();
        const int closed = page->footRoom();
        testing::PlaceLog rooms(screen.get(), testing::PlaceLog::At::frames, [page] {
            return testing::PlaceLog::Places{{QStringLiteral("foot room"), QRect(0, 0, 1, page->footRoom())}};
        });
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_VERIFY2(prompt->isBlockerListShown() && prompt->blockerLines().size() >= 2,
                     qPrintable(QStringLiteral("%1 lines").arg(prompt->blockerLines().size())));
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QStringList heights;
        for (const QRect &room : rooms.trail())
            heights.append(QString::number(room.height()));
        // Taken once: from the room kept closed to the room open, no step between.
        QVERIFY2(heights.size() <= 2 && heights.constFirst() == QString::number(closed),
                 qPrintable(QStringLiteral("foot room %1 at a reason %2 px wide").arg(heights.join(QStringLiteral(" -> ")))
                                .arg(reason->width())));
    }

    // The outcome of a save whose answer never came comes to the card by
    // itself, while the pointer rests on the field typed in: nothing on the
    // page moves for it, the field stays under the pointer.
    void anUnansweredSaveToldMovesNothingUnderTheStillPointer_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fromSection");
        // The field typed in rests just above the card, where a card grown
        // by the outcome would come over it.
        QTest::addColumn<bool>("aboveCard");
        QTest::newRow("smallest window, card") << QSize(900, 600) << false << false;
        QTest::newRow("smallest window, section bar") << QSize(900, 600) << true << false;
        QTest::newRow("1366x768, card") << QSize(1366, 768) << false << false;
        QTest::newRow("smallest window, card, field above it") << QSize(900, 600) << false << true;
    }
    void anUnansweredSaveToldMovesNothingUnderTheStillPointer()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fromSection);
        QFETCH(bool, aboveCard);
        // The caret's blink is no work the page does.
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([] { QApplication::setCursorFlashTime(1000); });
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        // A field low on the page, typed in last, can be brought to rest just
        // above the card; its own section saves, the name's answer never comes.
        const QString rowName = aboveCard ? QStringLiteral("keywordsRow") : QStringLiteral("appNameRow");
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        if (aboveCard)
            type(*screen, rowName, QStringLiteral("notes,calm"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled() && !prompt->graphicsEffect());
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(rowName);
        QVERIFY(row);
        QWidget *input = row->inputWidget();
        kit::TrackedEntityFrame *frame = nullptr;
        for (QWidget *up = row; up && !frame; up = up->parentWidget())
            frame = qobject_cast<kit::TrackedEntityFrame *>(up);
        QVERIFY(frame && frame->pendingChanges());
        const auto noLatency = qScopeGuard([this] {
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        });
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfos/"));
        QWidget *save = fromSection ? frame->pendingChanges()->saveButton() : prompt->saveButton();
        testing::scrollIntoView(save);
        QVERIFY(testing::clickWhenReachable(save));
        QTRY_VERIFY(prompt->isSubmitting());
        // The pointer brought to rest on the field while the save waits.
        testing::scrollIntoView(input);
        QTRY_VERIFY(testing::reachable(input));
        QVERIFY(testing::runQueuedWork());
        if (aboveCard) {
            auto *module = screen->findChild<GenericModuleView *>();
            QVERIFY(module && module->page());
            QScrollBar *bar = module->page()->verticalScrollBar();
            // The lowest place where the field's foot is still clear of the card.
            const auto footClear = [input] {
                QWidget *window = input->window();
                QWidget *at = window->childAt(input->mapTo(window, QPoint(input->width() / 2, input->height() - 2)));
                return at && (at == input || input->isAncestorOf(at));
            };
            const int below = input->mapToGlobal(QPoint(0, input->height())).y();
            bar->setValue(bar->value() + below - prompt->mapToGlobal(QPoint()).y());
            QVERIFY(testing::runQueuedWork());
            for (int step = 0; step < 100 && !footClear(); ++step) {
                bar->setValue(bar->value() + 2);
                QVERIFY(testing::runQueuedWork());
            }
            QVERIFY(footClear() && testing::reachable(input));
        }
        const QPoint rest = input->mapToGlobal(input->rect().center());
        QCursor::setPos(rest);
        QTest::mouseMove(screen->windowHandle(), screen->mapFromGlobal(rest));
        QVERIFY(testing::runQueuedWork());
        const int before = input->mapToGlobal(QPoint()).y();
        const int band = screen->moduleFrame()->page()->footRoom();
        testing::PlaceLog places(screen.get(), testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{{QStringLiteral("field"), testing::placeOf(input)}};
        });
        auto *headline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
        QVERIFY(headline);
        QTRY_COMPARE_WITH_TIMEOUT(headline->text(), QStringLiteral("Not known whether saved"), 15000);
        if (fromSection) {
            QTRY_VERIFY(frame->saveErrorAlert() && frame->saveErrorAlert()->isVisible());
            QVERIFY(testing::clickWhenReachable(frame->saveErrorAlert()->button(QMessageBox::Ok)));
            QTRY_VERIFY(!frame->saveErrorAlert());
        }
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QVERIFY(headline->isVisible());
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QCOMPARE(input->mapToGlobal(QPoint()).y(), before);
        QVERIFY(QRect(input->mapToGlobal(QPoint()), input->size()).contains(rest));
        // The outcome's room was kept from the press: the view's foot, which
        // a field may stand right above, does not rise by a pixel for it.
        QCOMPARE(screen->moduleFrame()->page()->footRoom(), band);
        // Nor does the card, grown by the outcome, come over it.
        QVERIFY(testing::reachable(input));
    }

    // The Discard question tells what will happen: after a save whose
    // outcome is not known, the changes may be stored already, so it says
    // the store is checked first and what arrived stays, not that all of it
    // goes for good. Only the sections whose answer never came are named
    // for the check; one whose save was refused is named only as discarded.
    void theDiscardQuestionSaysWhatDiscardingWillDo_data()
    {
        QTest::addColumn<bool>("fromSection");
        QTest::addColumn<bool>("afterUnknownOutcome");
        QTest::addColumn<bool>("anotherRefused");
        for (const bool fromSection : {false, true}) {
            const char *way = fromSection ? "section bar" : "prompt";
            QTest::addRow("%s, ordinary", way) << fromSection << false << false;
            QTest::addRow("%s, after an unknown outcome", way) << fromSection << true << false;
        }
        QTest::addRow("prompt, one section unknown and one refused") << false << true << true;
    }
    void theDiscardQuestionSaysWhatDiscardingWillDo()
    {
        QFETCH(bool, fromSection);
        QFETCH(bool, afterUnknownOutcome);
        QFETCH(bool, anotherRefused);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1366, 768);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        const auto essentials = entity<AppEssentials>(*screen);
        QTRY_COMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes 3"));
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(row);
        kit::TrackedEntityFrame *frame = nullptr;
        for (QWidget *up = row; up && !frame; up = up->parentWidget())
            frame = qobject_cast<kit::TrackedEntityFrame *>(up);
        QVERIFY(frame && frame->pendingChanges());
        const auto story = entity<AppStoryDescription>(*screen);
        if (anotherRefused) {
            QTRY_VERIFY(!story->description.wrappedValue().isEmpty());
            append(*screen, QStringLiteral("descriptionRow"), QStringLiteral(" Widgets."));
            QTRY_VERIFY(story->description.hasChanged());
            m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations/vl-en"),
                                   409);
        }
        if (afterUnknownOutcome) {
            // The write lands, but neither its answer nor a reading of it
            // comes back in time.
            m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
            m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfos/"));
            QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
            QVERIFY2(prompt->errorText().startsWith(anotherRefused ? QStringLiteral("Save failed")
                                                                   : QStringLiteral("Not known whether saved")),
                     qPrintable(prompt->errorText()));
            QTRY_VERIFY(!prompt->isSubmitting());
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
            m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        }
        QPushButton *discard = fromSection ? frame->pendingChanges()->discardButton() : prompt->discardButton();
        QTRY_VERIFY(discard->isEnabled());
        QVERIFY(testing::clickWhenReachable(discard));
        QMessageBox *question = nullptr;
        QTRY_VERIFY((question = screen->window()->findChild<QMessageBox *>(QStringLiteral("discardAllConfirmation"))));
        QTRY_VERIFY(question->isVisible());
        const QString text = question->text();
        QVERIFY2(text.contains(QStringLiteral("App Essentials")), qPrintable(text));
        if (afterUnknownOutcome) {
            QVERIFY2(text.contains(QStringLiteral("may be saved already")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("checks what App Store Connect holds")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("what arrived there is kept")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("cannot be undone")), qPrintable(text));
            // What is checked is what went unanswered; what is discarded is all of it.
            const QString checked = text.section(QStringLiteral("may be saved already"), 0, 0);
            QVERIFY2(checked.contains(QStringLiteral("App Essentials")), qPrintable(text));
            QVERIFY2(!checked.contains(QStringLiteral("App Story & Description")), qPrintable(text));
            QCOMPARE(text.contains(QStringLiteral("App Story & Description")), anotherRefused);
        } else {
            QVERIFY2(text.contains(QStringLiteral("cannot be undone")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("App Store Connect")), qPrintable(text));
        }
        // Escape keeps the edits, whichever the wording.
        QTest::keyClick(question, Qt::Key_Escape);
        QTRY_VERIFY(!screen->window()->findChild<QMessageBox *>(QStringLiteral("discardAllConfirmation")));
        QVERIFY(essentials->appName.hasChanged());
    }

    // One section timed out and another was refused in the same save: the
    // headline says it failed, each section's line says which it was, and a
    // Discard after it reads back only the section whose outcome is not
    // known; the refused one holds nothing of what was sent.
    void aDiscardAfterMixedFailuresReadsBackOnlyTheUnknownSection()
    {
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1366, 768);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        const auto essentials = entity<AppEssentials>(*screen);
        const auto story = entity<AppStoryDescription>(*screen);
        QTRY_VERIFY(!story->description.wrappedValue().isEmpty());
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        append(*screen, QStringLiteral("descriptionRow"), QStringLiteral(" Widgets."));
        QTRY_VERIFY(essentials->appName.hasChanged() && story->description.hasChanged());
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfos/"));
        m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations/vl-en"), 409);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QTRY_VERIFY(!prompt->isSubmitting());
        const QString told = prompt->errorText();
        QVERIFY2(told.startsWith(QStringLiteral("Save failed")), qPrintable(told));
        const QStringList lines = told.split(QLatin1Char('\n'));
        const auto lineOf = [&lines](const QString &section) {
            for (const QString &line : lines)
                if (line.contains(section + QStringLiteral(": ")))
                    return line;
            return QString();
        };
        const QString unknownLine = lineOf(QStringLiteral("App Essentials"));
        const QString refusedLine = lineOf(QStringLiteral("App Story & Description"));
        QVERIFY2(unknownLine.contains(QStringLiteral("may or may not have been saved")), qPrintable(told));
        QVERIFY2(!refusedLine.isEmpty() && !refusedLine.contains(QStringLiteral("did not answer")), qPrintable(told));
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appInfos/"));
        m_asc.server->clearRequests();
        QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
        QPushButton *confirm = nullptr;
        QTRY_VERIFY((confirm = screen->window()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))));
        QVERIFY(testing::clickWhenReachable(confirm));
        QTRY_VERIFY_WITH_TIMEOUT(!essentials->hasUnsavedChanges() && !story->hasUnsavedChanges(), 10000);
        QTRY_VERIFY(!prompt->isSubmitting());
        QStringList read;
        for (const auto &request : m_asc.server->requests())
            read.append(request.method + u' ' + request.path);
        QVERIFY2(std::any_of(read.cbegin(), read.cend(),
                             [](const QString &request) { return request.contains(QStringLiteral("/v1/appInfo")); }),
                 qPrintable(read.join(u'\n')));
        QVERIFY2(std::none_of(read.cbegin(), read.cend(),
                              [](const QString &request) { return request.contains(QStringLiteral("appStoreVersion")); }),
                 qPrintable(read.join(u'\n')));
    }

    // A failure's reason too long for its row opens under its headline, once:
    // what went wrong first, then why, whole, and not the shorter row again.
    void aSaveFailuresDetailsOpenUnderItsHeadline()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1024, 768);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        QTRY_VERIFY(prompt->isVisible());
        m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations/il-en"), 500,
                               QJsonArray{QJsonObject{{QStringLiteral("status"), QStringLiteral("500")},
                                                      {QStringLiteral("code"), QStringLiteral("UNEXPECTED_ERROR")},
                                                      {QStringLiteral("title"), QStringLiteral("Unexpected error")},
                                                      {QStringLiteral("detail"),
                                                       QStringLiteral("The server could not store the change.")}}});
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        QTRY_VERIFY(prompt->isVisible() && prompt->detailsButton()->isVisible());
        auto *headline = prompt->findChild<QLabel *>(QStringLiteral("savePromptHeadline"));
        auto *reason = prompt->findChild<QLabel *>(QStringLiteral("savePromptError"));
        QVERIFY(headline && reason);
        // Closed, the row says it in fewer words, read whole there; the whole
        // reason is what Details opens.
        const QString why = prompt->errorText().mid(headline->text().size() + 2);
        QVERIFY2(why.contains(QStringLiteral("The server could not store the change.")), qPrintable(why));
        QVERIFY2(!prompt->isErrorCut() && reason->toolTip() == why, qPrintable(reason->text()));
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_COMPARE(prompt->detailsButton()->text(), QStringLiteral("Hide Details"));
        const int headlineFoot = headline->mapTo(prompt, QPoint(0, headline->height())).y();
        // Nothing of it stands above the headline, nor is it said twice.
        if (prompt->isBlockerListShown()) {
            auto *list = prompt->findChild<QScrollArea *>();
            QVERIFY2(list->mapTo(prompt, QPoint()).y() >= headlineFoot,
                     qPrintable(QStringLiteral("the reason opens at %1, above the headline's foot at %2")
                                    .arg(list->mapTo(prompt, QPoint()).y())
                                    .arg(headlineFoot)));
            for (QLabel *line : prompt->blockerLines())
                QVERIFY2(!reason->isVisible() || !why.contains(line->text()), qPrintable(line->text()));
        }
        QVERIFY(reason->isVisible() && reason->text() == why);
        QVERIFY(reason->mapTo(prompt, QPoint()).y() >= headlineFoot);
        QTRY_VERIFY2(reason->height() >= reason->heightForWidth(reason->width()) &&
                         reason->heightForWidth(reason->width()) > 2 * reason->fontMetrics().lineSpacing(),
                     qPrintable(QStringLiteral("%1 px high, needs %2").arg(reason->height()).arg(
                         reason->heightForWidth(reason->width()))));
        QVERIFY(prompt->rect().contains(QRect(reason->mapTo(prompt, QPoint()), reason->size())));
        // Hide Details cuts it again.
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_COMPARE(prompt->detailsButton()->text(), QStringLiteral("Details"));
        QTRY_VERIFY(reason->height() < reason->heightForWidth(reason->width()) ||
                    reason->height() <= 2 * reason->fontMetrics().lineSpacing() + 4);
        // Open, it comes to rest.
        QApplication::setCursorFlashTime(0);
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
    }

    // Details opens the reason in place and the prompt grows: Hide Details
    // stays under the pointer that clicked Details, and a second click at
    // that same point closes it again.
    void detailsStaysUnderThePointerAsItOpensAndCloses_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest window") << QSize(900, 600);
        QTest::newRow("1024x768") << QSize(1024, 768);
    }
    void detailsStaysUnderThePointerAsItOpensAndCloses()
    {
        QFETCH(QSize, size);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        QTRY_VERIFY(prompt->isVisible());
        m_asc.server->failNext(
            QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations/il-en"), 500,
            QJsonArray{QJsonObject{{QStringLiteral("status"), QStringLiteral("500")},
                                   {QStringLiteral("code"), QStringLiteral("UNEXPECTED_ERROR")},
                                   {QStringLiteral("title"), QStringLiteral("Unexpected error")},
                                   {QStringLiteral("detail"),
                                    QStringLiteral("The server could not store the change. Your changes are kept "
                                                   "here; save again to send them.")}}});
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        QAbstractButton *details = prompt->detailsButton();
        QTRY_VERIFY(prompt->isVisible() && details->isVisible());
        QVERIFY(testing::runQueuedWork());
        QTRY_VERIFY(testing::reachable(details));
        const QPoint at = details->mapToGlobal(details->rect().center());
        QWidget *window = screen->window();
        QCursor::setPos(at);
        QTest::mouseMove(window->windowHandle(), window->mapFromGlobal(at));
        QVERIFY(testing::runQueuedWork());
        const auto clickAt = [&] {
            QWidget *under = window->childAt(window->mapFromGlobal(at));
            QVERIFY(under);
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(at));
        };
        const auto under = [&] {
            return QStringLiteral("%1 at %2,%3 %4x%5; the click at %6,%7")
                .arg(details->text())
                .arg(details->mapToGlobal(QPoint()).x())
                .arg(details->mapToGlobal(QPoint()).y())
                .arg(details->width())
                .arg(details->height())
                .arg(at.x())
                .arg(at.y());
        };
        clickAt();
        QTRY_COMPARE(details->text(), QStringLiteral("Hide Details"));
        QVERIFY(testing::runQueuedWork());
        QTRY_VERIFY2(QRect(details->mapToGlobal(QPoint()), details->size()).contains(at), qPrintable(under()));
        clickAt();
        QTRY_COMPARE(details->text(), QStringLiteral("Details"));
        QVERIFY(testing::runQueuedWork());
        QTRY_VERIFY2(QRect(details->mapToGlobal(QPoint()), details->size()).contains(at), qPrintable(under()));
    }

    // A save that ran out of time, applied by the service all the same, is
    // read back: the edit that arrived is saved, the one whose answer never
    // came and that cannot be read back is kept with Save offered again, and
    // the prompt says which. Its rows are as tall as their text at every
    // width, also where the row of floating bars is wider than the prompt.
    void aTimedOutSaveSaysWhatToDoAtEveryWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 620;
        QTest::newRow("smallest window") << 900;
        QTest::newRow("wide") << 1440;
    }
    void aTimedOutSaveSaysWhatToDoAtEveryWidth()
    {
        QFETCH(int, width);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(width, 700);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        type(*screen, QStringLiteral("keywordsRow"), QStringLiteral("calm,notes,quiet"));
        QTRY_VERIFY(prompt->isVisible());

        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appStoreVersionLocalizations"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        // Someone else stores other keywords while the answer is late.
        const auto textsWritten = [this] {
            const QList<fakes::RecordedRequest> sent = writes();
            return std::any_of(sent.begin(), sent.end(), [](const fakes::RecordedRequest &request) {
                return request.path.startsWith(QLatin1String("/v1/appStoreVersionLocalizations/"));
            });
        };
        QTRY_VERIFY(textsWritten());
        storeElsewhere(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-en"),
                       QStringLiteral("keywords"), QStringLiteral("calm,other"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        m_asc.server->setLatency(std::chrono::milliseconds(0));
        QCOMPARE(prompt->errorText(),
                 QStringLiteral("Not known whether saved: App Store Connect did not answer in time. It has since confirmed your "
                                "changes to App Essentials; those to App Story & Description are kept here to send "
                                "again."));
        QVERIFY(prompt->saveButton()->isEnabled());
        const auto essentials = entity<AppEssentials>(*screen);
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes 3"));
        QVERIFY(!essentials->appName.hasChanged());
        const auto texts = entity<AppStoryDescription>(*screen);
        QCOMPARE(texts->keywords.wrappedValue(), QStringLiteral("calm,notes,quiet"));
        QVERIFY(texts->keywords.hasChanged());

        // Every line of the prompt gets the height its font and width need.
        QTRY_VERIFY(prompt->isErrorRowShown());
        QVERIFY(prompt->width() <= width);
        QVERIFY(testing::runQueuedWork());
        for (QLabel *label : prompt->findChildren<QLabel *>()) {
            if (!label->isVisible())
                continue;
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            QVERIFY2(label->height() >= needed,
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(label->text()).arg(label->height()).arg(needed)));
        }
        for (QPushButton *button : prompt->findChildren<QPushButton *>()) {
            if (button->isVisible())
                QVERIFY2(button->height() >= button->sizeHint().height(), qPrintable(button->text()));
        }
        // And the page goes on beneath the floating bar, its end clear of it.
        const QString problem = overlayProblem(screen->moduleFrame());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A timed-out save the service applied, or that someone else's change
    // overtook, as the read-back finds it: saved and gone from the prompt,
    // or kept and said so.
    void aTimedOutSaveIsReadBack_data()
    {
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("withoutAppInformation");
        QTest::newRow("applied") << true << false;
        QTest::newRow("changed elsewhere meanwhile") << false << false;
        QTest::newRow("made for a language without app information") << true << true;
    }
    void aTimedOutSaveIsReadBack()
    {
        QFETCH(bool, applied);
        QFETCH(bool, withoutAppInformation);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(400)));
        if (withoutAppInformation)
            seedStoreTextsWithoutAppInformation();
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 700);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        if (withoutAppInformation) {
            switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("fr-FR"));
            QTRY_COMPARE(entity<AppStoryDescription>(*screen)->description.wrappedValue(),
                         QStringLiteral("Des notes au calme."));
        }
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        QTRY_VERIFY(prompt->isVisible());

        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appInfoLocalizations"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        if (!applied) {
            // Someone else stores another name while the answer is late.
            QTRY_VERIFY(!writes().isEmpty());
            const QString localizationId = writes().last().path.section(u'/', -1);
            QJsonObject stored = *m_asc.server->resource(QStringLiteral("appInfoLocalizations"), localizationId);
            QJsonObject attributes = stored.value(QStringLiteral("attributes")).toObject();
            attributes.insert(QStringLiteral("name"), QStringLiteral("Calm Notes Pro"));
            stored.insert(QStringLiteral("attributes"), attributes);
            m_asc.server->put(stored);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        m_asc.server->setLatency(std::chrono::milliseconds(0));
        const auto essentials = entity<AppEssentials>(*screen);
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes 3"));
        QCOMPARE(finished.first().first().toBool(), applied);
        QCOMPARE(essentials->appName.hasChanged(), !applied);
        if (withoutAppInformation) {
            // Found by its language, the localization made joins the app info.
            QTRY_VERIFY(
                screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("privacyPolicyURLRow"))->isEnabled());
            QVERIFY(app->appInfo()->currentLocalizationId());
        } else if (applied) {
            QTRY_VERIFY(!prompt->isVisible());
        } else {
            QCOMPARE(prompt->errorText(),
                     QStringLiteral("Not known whether saved: App Store Connect did not answer in time and has not confirmed your "
                                    "changes since. They are kept here. Save again to send them."));
            QVERIFY(prompt->saveButton()->isEnabled());
        }
    }

    // A timed-out save of the store texts or of the support address, applied
    // by the service all the same, is read back: what arrived is saved; what
    // someone else overwrote, or what the user typed on since, stays with the
    // typed text, and Discard then shows what the service holds; a read-back
    // that fails keeps every edit and says the save may or may not have
    // arrived. The address is typed with a stray space, as it is sent trimmed.
    //
    // From the press to the end of the read-back the save is one: the editor
    // shows it saving, and Save, Discard, a section's own Save and Submit for
    // Review pressed meanwhile send nothing again and discard nothing.
    void aTimedOutStoreTextSaveIsReadBack_data()
    {
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("pressed");
        const QList<std::array<QString, 4>> fields{
            {"store texts", "keywordsRow", "keywords", "calm,notes,quiet"},
            {"support address", "supportURLRow", "supportUrl", "https://example.com/help "}};
        for (const auto &[kind, rowName, attribute, typed] : fields) {
            for (const char *outcome :
                 {"arrived", "changed elsewhere meanwhile", "typed on meanwhile", "read-back fails"})
                QTest::addRow("%s, %s", qPrintable(kind), outcome)
                    << rowName << attribute << typed << outcome << QString();
        }
        for (const char *pressed : {"Save", "Discard", "section Save", "Submit for Review"}) {
            for (const char *outcome : {"arrived", "changed elsewhere meanwhile", "written after the read-back"})
                QTest::addRow("store texts, %s, %s pressed during the read-back", outcome, pressed)
                    << QStringLiteral("keywordsRow") << QStringLiteral("keywords") << QStringLiteral("calm,notes,quiet")
                    << outcome << QString::fromLatin1(pressed);
        }
    }
    void aTimedOutStoreTextSaveIsReadBack()
    {
        QFETCH(QString, rowName);
        QFETCH(QString, attribute);
        QFETCH(QString, typed);
        QFETCH(QString, outcome);
        QFETCH(QString, pressed);
        // The write times out; the read-back, held while the buttons are pressed, does not:
        // however long the presses take, it is still read.
        m_asc.stop();
        QVERIFY(m_asc.startTimingOutWrites(std::chrono::milliseconds(1000),
                                           QStringLiteral("/v1/appStoreVersionLocalizations")));
        // The checklist confirmed below is kept in the settings: these rows
        // keep it in settings of their own, as later cases expect it unticked.
        QTemporaryDir ownSettings;
        const std::shared_ptr<SettingsStore> sharedSettings = m_asc.settings;
        const auto restoreSettings = qScopeGuard([&] { m_asc.settings = sharedSettings; });
        if (pressed == u"Submit for Review") {
            m_asc.attachBuildToNext();
            m_asc.settings = std::make_shared<SettingsStore>(ownSettings.filePath(QStringLiteral("defaults.ini")));
        }
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 700);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        auto *bar = qobject_cast<SubmissionReadinessView *>(screen->moduleFrame()->readinessElement());
        QVERIFY(bar);
        if (pressed == u"Submit for Review") {
            entity<SubmissionConfirmation>(*screen)->confirmAll();
            QTRY_VERIFY(bar->controller()->provider()->readinessReport()->isReadyForSubmission);
        }
        type(*screen, rowName, typed);
        QTRY_VERIFY(prompt->isVisible());
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(rowName);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        const auto field = [&]() -> const vantro::Tracked<QString> & {
            if (rowName == u"keywordsRow")
                return entity<AppStoryDescription>(*screen)->keywords;
            return entity<SupportContact>(*screen)->supportURL;
        };

        // The write's answer comes only after the client gave up on it.
        m_asc.server->holdReplies(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        // Applied only after the read-back: what was read still holds the old text.
        if (outcome == u"written after the read-back")
            m_asc.server->holdLateWrites(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        if (outcome == u"read-back fails")
            m_asc.server->failNext(QStringLiteral("GET"),
                                   QStringLiteral("/v1/appStoreVersions/v-next/appStoreVersionLocalizations"), 500);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!writes().isEmpty());
        const QString elsewhere =
            rowName == u"keywordsRow" ? QStringLiteral("calm,other") : QStringLiteral("https://example.com/other");
        const QString typedOn = typed.trimmed() + QStringLiteral(",more");
        if (outcome == u"changed elsewhere meanwhile")
            storeElsewhere(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-en"), attribute,
                           elsewhere);
        else if (outcome == u"typed on meanwhile")
            type(*screen, rowName, typedOn);
        std::optional<qsizetype> writesWhenPressed;
        if (!pressed.isEmpty()) {
            // The read-back's answer is held while the buttons are pressed.
            const QString readBack = QStringLiteral("/v1/appStoreVersions/v-next/appStoreVersionLocalizations");
            m_asc.server->holdReplies(QStringLiteral("GET"), readBack);
            const qsizetype readsBefore = m_asc.server->requests().size();
            const auto readingBack = [&] {
                const QList<fakes::RecordedRequest> seen = m_asc.server->requests().mid(readsBefore);
                return std::any_of(seen.cbegin(), seen.cend(),
                                   [&](const auto &request) { return request.path == readBack; });
            };
            QTRY_VERIFY_WITH_TIMEOUT(readingBack(), 10000);
            QCOMPARE(finished.size(), 0);
            QVERIFY(prompt->isSubmitting());
            QVERIFY2(prompt->messageText().startsWith(QStringLiteral("Saving ")),
                     qPrintable(prompt->messageText()));
            QVERIFY(!prompt->saveButton()->isEnabled());
            QVERIFY(!prompt->discardButton()->isEnabled());
            // The section's own bar belongs to the same save.
            kit::TrackedEntityFrame *frame = nullptr;
            for (QWidget *up = row; up && !frame; up = up->parentWidget())
                frame = qobject_cast<kit::TrackedEntityFrame *>(up);
            QVERIFY(frame && frame->pendingChanges());
            QVERIFY(frame->flow()->isSaving());
            QVERIFY(!frame->pendingChanges()->saveButton()->isEnabled());
            QVERIFY(!frame->pendingChanges()->discardButton()->isEnabled());
            const qsizetype writesBefore = writes().size();
            writesWhenPressed = writesBefore;
            if (pressed == u"Save") {
                QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            } else if (pressed == u"Discard") {
                QTest::mouseClick(prompt->discardButton(), Qt::LeftButton);
                QVERIFY(testing::runQueuedWork());
                QVERIFY(!screen->window()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll")));
            } else if (pressed == u"section Save") {
                QTest::mouseClick(frame->pendingChanges()->saveButton(), Qt::LeftButton);
            } else {
                // Submit for Review is off while the save runs, and says why:
                // no confirmation, no error box.
                QTRY_VERIFY(!bar->floatingButton()->isEnabled());
                QVERIFY2(bar->floatingButton()->toolTip().contains(QStringLiteral("being saved")),
                         qPrintable(bar->floatingButton()->toolTip()));
                QTest::mouseClick(bar->floatingButton(), Qt::LeftButton);
                QVERIFY(testing::runQueuedWork());
                QVERIFY(!bar->confirmation());
                QVERIFY(!bar->errorAlert());
            }
            QVERIFY(testing::runQueuedWork());
            QCOMPARE(writes().size(), writesBefore);
            QCOMPARE(line->text(), typed);
            QVERIFY(prompt->isSubmitting());
            // The write's answer and the read-back's go; the client has given up on the first.
            m_asc.server->stopHolding();
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(!prompt->isSubmitting());
        // Answered and read back: a write the press had sent would have arrived first.
        if (writesWhenPressed)
            QCOMPARE(writes().size(), *writesWhenPressed);
        m_asc.server->stopHolding();
        m_asc.server->landLateWrites();

        const bool arrived = outcome == u"arrived";
        const bool typedOnMeanwhile = outcome == u"typed on meanwhile";
        // What was sent arrived in both: only the text typed since is left.
        QCOMPARE(finished.first().first().toBool(), arrived || typedOnMeanwhile);
        QCOMPARE(field().hasChanged(), !arrived);
        QCOMPARE(line->text(), typedOnMeanwhile ? typedOn : typed);
        if (arrived) {
            QTRY_VERIFY(!prompt->isVisible());
            return;
        }
        if (typedOnMeanwhile) {
            const QString section = rowName == u"keywordsRow" ? QStringLiteral("App Story & Description")
                                                              : QStringLiteral("Support & Contact");
            QCOMPARE(prompt->messageText(),
                     QStringLiteral("App Store Connect answered late, but has since confirmed your changes to %1. "
                                    "What you changed in %1 after pressing Save is not saved yet.")
                         .arg(section));
            QVERIFY(!prompt->isErrorRowShown());
            QVERIFY(prompt->saveButton()->isEnabled());
            return;
        }
        const QString kept = outcome == u"read-back fails"
                                 ? QStringLiteral("App Store Connect did not answer in time, so your changes may or "
                                                  "may not have been saved. They are kept here. Save again to send "
                                                  "them.")
                                 : QStringLiteral("App Store Connect did not answer in time and has not confirmed "
                                                  "your changes since. They are kept here. Save again to send them.");
        // The confirmed checklist went through beside the store texts, and
        // is told as stored before what is not known.
        const QString stored = pressed == u"Submit for Review"
                                   ? QStringLiteral("Your changes to Submission Confirmation are saved.\n"
                                                    "App Story & Description: ")
                                   : QString();
        QCOMPARE(prompt->errorText(), QStringLiteral("Not known whether saved: ") + stored + kept);
        QVERIFY(prompt->saveButton()->isEnabled());
        if (outcome == u"read-back fails" || outcome == u"written after the read-back")
            return;

        // Discarding shows what App Store Connect holds now.
        QTest::mouseClick(prompt->discardButton(), Qt::LeftButton);
        QPushButton *confirm = nullptr;
        QTRY_VERIFY((confirm = screen->window()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))) &&
                    confirm->isVisible());
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(line->text(), outcome == u"typed on meanwhile" ? typed.trimmed() : elsewhere);
        QVERIFY(!field().hasChanged());
    }

    // One save, two sections failing differently: the name is refused at
    // once while the store texts' answer comes too late. The late one is
    // still read back, and each failure is told with its own reason.
    void eachSectionOfASaveIsToldItsOwnOutcome_data()
    {
        QTest::addColumn<bool>("overtaken");
        QTest::newRow("late texts arrived") << false;
        QTest::newRow("late texts overtaken meanwhile") << true;
    }
    void eachSectionOfASaveIsToldItsOwnOutcome()
    {
        QFETCH(bool, overtaken);
        // Only the store texts' write runs on the short timeout, its answer
        // held until it timed out: the load and the other writes keep the
        // usual one, however busy the machine.
        m_asc.stop();
        QVERIFY(m_asc.startTimingOutWrites(std::chrono::milliseconds(1000),
                                           QStringLiteral("/v1/appStoreVersionLocalizations")));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 700);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("keywordsRow"), QStringLiteral("calm,notes,quiet"));
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());

        m_asc.server->holdReplies(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        m_asc.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations/il-en"), 409);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        const auto textsSent = [this] {
            const QList<fakes::RecordedRequest> sent = writes();
            return std::any_of(sent.cbegin(), sent.cend(), [](const auto &request) {
                return request.path.startsWith(QLatin1String("/v1/appStoreVersionLocalizations"));
            });
        };
        QTRY_VERIFY(textsSent());
        if (overtaken)
            storeElsewhere(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-en"),
                           QStringLiteral("keywords"), QStringLiteral("calm,other"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        m_asc.server->stopHolding();

        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(entity<AppEssentials>(*screen)->appName.hasChanged());
        QCOMPARE(entity<AppStoryDescription>(*screen)->keywords.hasChanged(), overtaken);
        const QString error = prompt->errorText();
        QVERIFY2(error.contains(QStringLiteral("Your changes are kept. Correct them")), qPrintable(error));
        if (!overtaken) {
            QVERIFY2(!error.contains(QStringLiteral("did not answer in time")), qPrintable(error));
            return;
        }
        QVERIFY2(error.contains(QStringLiteral("App Essentials: ")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("App Story & Description: App Store Connect did not answer in time and "
                                               "has not confirmed your changes since.")),
                 qPrintable(error));
    }

    // Saving on the way out, a language addition whose answer came too late
    // and could not be read back says so once: its own words already tell
    // that the change is kept to send again. The languages are part of the
    // one save: while they are sent and read back the editor shows it
    // saving, and its Save and Discard send and discard nothing.
    void aTimedOutLanguageOnTheWayOutIsToldOnce()
    {
        // Only the language's write runs on the short timeout, its answer
        // held: the load and the name keep the usual one.
        m_asc.stop();
        QVERIFY(m_asc.startTimingOutWrites(std::chrono::milliseconds(1000),
                                           QStringLiteral("/v1/appStoreVersionLocalizations")));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 700);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        QTRY_VERIFY(prompt->isVisible());
        const auto essentials = entity<AppEssentials>(*screen);
        const std::shared_ptr<AppLanguages> languages = screen->appLanguages();
        QVERIFY(languages);
        languages->addLanguage(QStringLiteral("fr-FR"));
        QVERIFY(languages->hasUnsavedChanges());
        // The addition times out; its read-back fails, held until the test
        // has pressed what it presses while the save runs.
        const QString readBack = QStringLiteral("/v1/appStoreVersions/v-next/appStoreVersionLocalizations");
        m_asc.server->clearRequests();
        m_asc.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        m_asc.server->holdReplies(QStringLiteral("GET"), readBack);
        m_asc.server->failNext(QStringLiteral("GET"), readBack, 500);

        kit::UnsavedChangesGuard *guard = kit::UnsavedChangesGuard::within(screen.get()).value(0);
        QVERIFY(guard);
        // Off to another section with a click on the sidebar.
        fixtures::SidebarBesideScreen sidebar(*m_asc.state, SidebarItem::appInformation, screen.get(), guard);
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar.sidebar));
        QVERIFY(testing::clickWhenReachable(sidebar.sidebar.row(SidebarItem::screenshots)));
        QTRY_VERIFY(guard->openQuestion());
        QVERIFY(testing::clickWhenReachable(
            guard->openQuestion()->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave"))));
        QTRY_VERIFY(!guard->openQuestion() && !writes().isEmpty());
        // The name goes out only after the languages, and only once.
        const auto nameWrites = [&] {
            const QList<fakes::RecordedRequest> sent = writes();
            return std::count_if(sent.cbegin(), sent.cend(), [](const auto &request) {
                return request.path.startsWith(QStringLiteral("/v1/appInfoLocalizations/"));
            });
        };
        QVERIFY(prompt->isSubmitting());
        QVERIFY2(prompt->messageText().startsWith(QStringLiteral("Saving ")),
                 qPrintable(prompt->messageText()));
        QVERIFY(!prompt->saveButton()->isEnabled());
        QVERIFY(!prompt->discardButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QVERIFY(testing::clickWhenReachable(prompt->discardButton()));
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!screen->window()->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll")));
        QCOMPARE(nameWrites(), 0);
        QVERIFY(essentials->appName.hasChanged());
        QVERIFY(prompt->isSubmitting());
        const auto readingBack = [&] {
            const QList<fakes::RecordedRequest> sent = m_asc.server->requests();
            return std::any_of(sent.cbegin(), sent.cend(), [&](const auto &request) {
                return request.method == QLatin1String("GET") && request.path.startsWith(readBack);
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(readingBack(), 10000);
        QVERIFY(prompt->isSubmitting());
        m_asc.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(guard->openQuestion() &&
                                     guard->openQuestion()->objectName() == QLatin1String("unsavedChangesFailure"),
                                 10000);
        QCOMPARE(nameWrites(), 0);
        QVERIFY(!prompt->isSubmitting());
        QCOMPARE(essentials->appName.wrappedValue(), QStringLiteral("Calm Notes 3"));
        const QString told = guard->openQuestion()->informativeText();
        QVERIFY2(told.contains(QStringLiteral("may or may not have been added")), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("Try saving again")), qPrintable(told));
        QCOMPARE(told.count(QStringLiteral("kept")), 1);
        QTest::mouseClick(guard->openQuestion()->buttons().first(), Qt::LeftButton);
        QTRY_VERIFY(!guard->openQuestion());
        QCOMPARE(m_asc.state->selectedSidebarItem(), std::optional(SidebarItem::appInformation));
    }

    // Sections that read back the same resource after one save share one
    // reading of it, instead of each waiting out its own request; a reading
    // that fails or answers too late is shared too, and every section is
    // told the same.
    void sectionsReadingBackTheSameResourceReadItOnce_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::newRow("answers") << QStringLiteral("answers");
        QTest::newRow("fails") << QStringLiteral("fails");
        QTest::newRow("answers too late") << QStringLiteral("answers too late");
    }
    void sectionsReadingBackTheSameResourceReadItOnce()
    {
        QFETCH(QString, reading);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(1000)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 700);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const AppStore::AppPtr app = entity<AppEssentials>(*screen)->app();
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        pickCategory(*screen, false, QStringLiteral("Food & Drink"));
        type(*screen, QStringLiteral("privacyPolicyURLRow"), QStringLiteral("https://example.com/privacy-2"));
        QTRY_VERIFY2(prompt->isVisible() && prompt->saveButton()->isEnabled(),
                     qPrintable(screen->submissionManager()->validationErrors().join(u'|')));

        const QString appInfoPath = QStringLiteral("/v1/appInfos/") + app->appInfo()->appInfoId();
        m_asc.server->setLatency(std::chrono::seconds(3), appInfoPath);
        m_asc.server->setLatency(std::chrono::seconds(3), QStringLiteral("/v1/appInfoLocalizations/"));
        m_asc.server->clearRequests();
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(writes().size(), 2);
        // Only the writes answer late; reading back answers at once, unless
        // the reading is to fail.
        m_asc.server->setLatency(std::chrono::milliseconds(0));
        const QString readBack = QStringLiteral("/v1/apps/%1/appInfos").arg(app->id());
        if (reading == u"fails")
            m_asc.server->failNext(QStringLiteral("GET"), readBack, 500);
        else if (reading == u"answers too late")
            m_asc.server->setLatency(std::chrono::milliseconds(1500), readBack);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        int reads = 0;
        for (const auto &request : m_asc.server->requests())
            reads += request.method == QLatin1String("GET") && request.path == readBack;
        QCOMPARE(reads, 1);
        if (reading == u"answers") {
            QVERIFY2(finished.first().first().toBool(), qPrintable(prompt->errorText()));
            return;
        }
        QVERIFY(!finished.first().first().toBool());
        const QString unknown = QStringLiteral("App Store Connect did not answer in time, so your changes may or may "
                                               "not have been saved.");
        QVERIFY2(prompt->errorText().count(unknown) == 2, qPrintable(prompt->errorText()));
    }

    // One section's own Save sends that section alone: another section with
    // edits says it waits for that save, without the saving pulse, and the
    // prompt names only what is on its way.
    void sectionsHeldBackSayTheyWait()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("keywordsRow"), QStringLiteral("calm,notes,quiet"));
        type(*screen, QStringLiteral("marketingURLRow"), QStringLiteral("https://calm.example.com"));
        const auto frameOf = [&](const QString &rowName) {
            kit::TrackedEntityFrame *frame = nullptr;
            for (QWidget *up = screen->findChild<kit::TrackedEditableFieldRow *>(rowName); up && !frame;
                 up = up->parentWidget())
                frame = qobject_cast<kit::TrackedEntityFrame *>(up);
            return frame;
        };
        kit::TrackedEntityFrame *texts = frameOf(QStringLiteral("keywordsRow"));
        kit::TrackedEntityFrame *urls = frameOf(QStringLiteral("marketingURLRow"));
        QVERIFY(texts && urls && texts != urls);
        QTRY_VERIFY(texts->pendingChanges()->saveButton()->isEnabled());

        m_asc.server->setLatency(std::chrono::milliseconds(1500), QStringLiteral("/v1/appStoreVersionLocalizations/"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        Q_UNUSED(finished);
        screen->moduleFrame()->page()->ensureWidgetVisible(texts->pendingChanges()->saveButton());
        QTest::mouseClick(texts->pendingChanges()->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!writes().isEmpty());
        QTRY_COMPARE(texts->pendingChanges()->title(), QStringLiteral("Saving Changes\u2026"));
        QCOMPARE(urls->pendingChanges()->title(), QStringLiteral("Waiting to Save"));
        QCOMPARE(urls->pendingChanges()->detail(), QStringLiteral("Waiting for the save of other sections to end"));
        QVERIFY(!urls->pendingChanges()->isSaving());
        QVERIFY(!urls->pendingChanges()->saveButton()->isEnabled());
        QCOMPARE(prompt->messageText(), QStringLiteral("Saving changes to App Story & Description\u2026"));

        QTRY_VERIFY_WITH_TIMEOUT(!entity<AppStoryDescription>(*screen)->hasUnsavedChanges(), 10000);
        QTRY_COMPARE(urls->pendingChanges()->title(), QStringLiteral("Pending Changes"));
        QVERIFY(urls->pendingChanges()->saveButton()->isEnabled());
        QCOMPARE(writes().size(), 1);
    }

    // Sections whose answers never came read back together, each resource
    // once: the store texts and the support addresses share one reading of
    // the version's localizations, and the version is read beside it, so a
    // slow service is waited out once, not once per section.
    void readBacksRunTogetherEachResourceOnce()
    {
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(1000)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 700);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        const auto texts = entity<AppStoryDescription>(*screen);
        const auto urls = entity<SupportContact>(*screen);
        const auto release = entity<VersionRelease>(*screen);
        type(*screen, QStringLiteral("keywordsRow"), QStringLiteral("calm,notes,quiet"));
        type(*screen, QStringLiteral("marketingURLRow"), QStringLiteral("https://calm.example.com"));
        release->copyright.setWrappedValue(QStringLiteral("2026 Calm Co"));
        QTRY_VERIFY(prompt->isVisible() && prompt->saveButton()->isEnabled());

        const QString localizationsPath = QStringLiteral("/v1/appStoreVersions/v-next/appStoreVersionLocalizations");
        const QString versionPath = QStringLiteral("/v1/appStoreVersions/v-next");
        m_asc.server->setLatency(std::chrono::seconds(2), QStringLiteral("/v1/appStoreVersionLocalizations/"));
        m_asc.server->setLatency(std::chrono::seconds(2), versionPath);
        m_asc.server->clearRequests();
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(writes().size(), 3);
        // The reads answer slowly, but in time.
        m_asc.server->setLatency(std::chrono::milliseconds(600), versionPath);
        m_asc.server->setLatency(std::chrono::milliseconds(0), QStringLiteral("/v1/appStoreVersionLocalizations/"));
        const auto reads = [this](const QString &path) {
            int count = 0;
            for (const auto &request : m_asc.server->requests())
                count += request.method == QLatin1String("GET") && request.path == path;
            return count;
        };
        QTRY_VERIFY_WITH_TIMEOUT(reads(localizationsPath) == 1 && reads(versionPath) == 1, 10000);
        // Both asked before either section settled on its answer.
        QVERIFY(texts->keywords.hasChanged());
        QVERIFY(release->copyright.hasChanged());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY2(finished.first().first().toBool(), qPrintable(prompt->errorText()));
        QCOMPARE(reads(localizationsPath), 1);
        QVERIFY(!texts->hasUnsavedChanges());
        QVERIFY(!urls->hasUnsavedChanges());
        QVERIFY(!release->hasUnsavedChanges());
    }

    // A category save whose answer came too late, alone or after the name's
    // request had answered in time, is read back: the category the service
    // holds is saved, one overtaken by someone else's choice is kept with
    // theirs as the saved one (the model shows it, and choosing it leaves
    // nothing to send), and a read-back that fails leaves everything kept
    // with the answer unknown.
    void aTimedOutCategorySaveIsReadBack_data()
    {
        QTest::addColumn<bool>("withName");
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("arrived") << false << QStringLiteral("arrived");
        QTest::newRow("changed elsewhere meanwhile") << false << QStringLiteral("changed elsewhere");
        QTest::newRow("read-back fails") << false << QStringLiteral("read-back fails");
        QTest::newRow("name answered, categories arrived") << true << QStringLiteral("arrived");
    }
    void aTimedOutCategorySaveIsReadBack()
    {
        QFETCH(bool, withName);
        QFETCH(QString, meanwhile);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(1000)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 700);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto essentials = entity<AppEssentials>(*screen);
        const AppStore::AppPtr app = essentials->app();
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        pickCategory(*screen, false, QStringLiteral("Food & Drink"));
        if (withName)
            type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        QTRY_VERIFY(prompt->isVisible());

        const QString appInfoPath = QStringLiteral("/v1/appInfos/") + app->appInfo()->appInfoId();
        m_asc.server->setLatency(std::chrono::seconds(3), appInfoPath);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!writes().isEmpty() && writes().last().path == appInfoPath);
        // Only the write answers late; reading back answers at once.
        m_asc.server->setLatency(std::chrono::milliseconds(0), appInfoPath);
        if (meanwhile == QLatin1String("changed elsewhere")) {
            QJsonObject stored = *m_asc.server->resource(QStringLiteral("appInfos"), app->appInfo()->appInfoId());
            QJsonObject relationships = stored.value(QStringLiteral("relationships")).toObject();
            relationships.insert(QStringLiteral("secondaryCategory"),
                                 fakes::FakeAscServer::toOne(QStringLiteral("appCategories"), QStringLiteral("GAMES")));
            stored.insert(QStringLiteral("relationships"), relationships);
            m_asc.server->put(stored);
        } else if (meanwhile == QLatin1String("read-back fails")) {
            m_asc.server->failNext(QStringLiteral("GET"), QStringLiteral("/v1/apps/%1/appInfos").arg(app->id()), 500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);

        QCOMPARE(essentials->secondaryCategory.wrappedValue().apiID, QStringLiteral("FOOD_AND_DRINK"));
        const bool arrived = meanwhile == QLatin1String("arrived");
        QCOMPARE(finished.first().first().toBool(), arrived);
        QCOMPARE(essentials->secondaryCategory.hasChanged(), !arrived);
        QCOMPARE(essentials->primaryCategory.hasChanged(), false);
        if (withName)
            QVERIFY(!essentials->appName.hasChanged());
        if (arrived) {
            QCOMPARE(app->appInfo()->secondaryCategory(), std::optional(QStringLiteral("FOOD_AND_DRINK")));
            QTRY_VERIFY(!prompt->isVisible());
        } else if (meanwhile == QLatin1String("changed elsewhere")) {
            QCOMPARE(app->appInfo()->secondaryCategory(), std::optional(QStringLiteral("GAMES")));
            QCOMPARE(prompt->errorText(),
                     QStringLiteral("Not known whether saved: App Store Connect did not answer in time and has not confirmed your "
                                    "changes since. They are kept here. Save again to send them."));
        } else {
            QCOMPARE(prompt->errorText(),
                     QStringLiteral("Not known whether saved: App Store Connect did not answer in time, so your changes may or may "
                                    "not have been saved. They are kept here. Save again to send them."));
        }
        if (!arrived)
            QVERIFY(prompt->saveButton()->isEnabled());
        if (meanwhile != QLatin1String("changed elsewhere"))
            return;
        // Choosing what the service holds leaves nothing to send.
        pickCategory(*screen, false, QStringLiteral("Games"));
        QVERIFY(!essentials->secondaryCategory.hasChanged());
        QTRY_VERIFY(!prompt->isVisible());
    }

    // A release save whose answer came too late is read back field by
    // field: what the service holds as sent is saved, a copyright or release
    // type someone else stored meanwhile or one typed on during the save
    // stays to send (against what the service holds: choosing that leaves
    // nothing to send), and a read-back that fails keeps everything with
    // the answer unknown.
    void aTimedOutReleaseSaveIsReadBack_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("error");
        const QString kept = QStringLiteral("Not known whether saved: App Store Connect did not answer in time. It has since "
                                            "confirmed 1 of your changes; the others are kept here to send again.");
        QTest::newRow("arrived") << QStringLiteral("arrived") << QString();
        QTest::newRow("changed elsewhere meanwhile") << QStringLiteral("changed elsewhere") << kept;
        QTest::newRow("release type changed elsewhere meanwhile") << QStringLiteral("release type elsewhere") << kept;
        // Every change sent arrived: nothing failed, and what is new is named.
        QTest::newRow("typed on meanwhile")
            << QStringLiteral("typed on")
            << QStringLiteral("App Store Connect answered late, but has since confirmed your changes to Version & "
                              "Release. What you changed in Version & Release after pressing Save is not saved yet.");
        QTest::newRow("read-back fails")
            << QStringLiteral("read-back fails")
            << QStringLiteral("Not known whether saved: App Store Connect did not answer in time, so your changes may or may not "
                              "have been saved. They are kept here. Save again to send them.");
    }
    void aTimedOutReleaseSaveIsReadBack()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, error);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(1000)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 700);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto release = entity<VersionRelease>(*screen);
        const AppStore::AppStoreVersionPtr version = release->app()->currentVersion();
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        auto *row = kit::TrackedEditableFieldRow::find(screen.get(), QStringLiteral("copyright"));
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        screen->moduleFrame()->page()->ensureWidgetVisible(line);
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClicks(line, QStringLiteral("2026 Calm Co"));
        ReleaseTypeOptionRow *afterApproval = nullptr;
        for (auto *option : screen->findChildren<ReleaseTypeOptionRow *>())
            if (option->releaseType() == ReleaseType::AfterApproval)
                afterApproval = option;
        QVERIFY(afterApproval);
        screen->moduleFrame()->page()->ensureWidgetVisible(afterApproval);
        QTest::mouseClick(afterApproval, Qt::LeftButton);
        QTRY_COMPARE(release->releaseType.wrappedValue(), ReleaseType::AfterApproval);
        QTRY_VERIFY(prompt->isVisible());

        const QString versionPath = QStringLiteral("/v1/appStoreVersions/") + version->id();
        m_asc.server->setLatency(std::chrono::seconds(3), versionPath);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!writes().isEmpty() && writes().last().path == versionPath);
        // Only the write answers late; reading back answers at once.
        m_asc.server->setLatency(std::chrono::milliseconds(0), versionPath);
        if (meanwhile == QLatin1String("changed elsewhere")) {
            QJsonObject stored = *m_asc.server->resource(QStringLiteral("appStoreVersions"), version->id());
            QJsonObject attributes = stored.value(QStringLiteral("attributes")).toObject();
            attributes.insert(QStringLiteral("copyright"), QStringLiteral("2026 Someone Else"));
            stored.insert(QStringLiteral("attributes"), attributes);
            m_asc.server->put(stored);
        } else if (meanwhile == QLatin1String("release type elsewhere")) {
            storeElsewhere(QStringLiteral("appStoreVersions"), version->id(), QStringLiteral("releaseType"),
                           QStringLiteral("SCHEDULED"));
            storeElsewhere(QStringLiteral("appStoreVersions"), version->id(), QStringLiteral("earliestReleaseDate"),
                           QStringLiteral("2027-06-01T14:00:00Z"));
        } else if (meanwhile == QLatin1String("typed on")) {
            QTest::keyClick(line, Qt::Key_End);
            QTest::keyClicks(line, QStringLiteral(" Ltd"));
        } else if (meanwhile == QLatin1String("read-back fails")) {
            m_asc.server->failNext(QStringLiteral("GET"), versionPath, 500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);

        const bool late = error.startsWith(QStringLiteral("App Store Connect answered late"));
        QCOMPARE(finished.first().first().toBool(), error.isEmpty() || late);
        const bool typedOn = meanwhile == QLatin1String("typed on");
        const bool typeElsewhere = meanwhile == QLatin1String("release type elsewhere");
        QCOMPARE(release->copyright.wrappedValue(),
                 typedOn ? QStringLiteral("2026 Calm Co Ltd") : QStringLiteral("2026 Calm Co"));
        QCOMPARE(release->copyright.hasChanged(), meanwhile != QLatin1String("arrived") && !typeElsewhere);
        QCOMPARE(release->releaseType.hasChanged(), meanwhile == QLatin1String("read-back fails") || typeElsewhere);
        if (meanwhile == QLatin1String("changed elsewhere"))
            QCOMPARE(version->copyright(), std::optional(QStringLiteral("2026 Someone Else")));
        else if (meanwhile != QLatin1String("read-back fails"))
            QCOMPARE(version->copyright(), std::optional(QStringLiteral("2026 Calm Co")));
        if (meanwhile != QLatin1String("read-back fails"))
            QCOMPARE(version->releaseType(),
                     std::optional(typeElsewhere ? ReleaseType::Scheduled : ReleaseType::AfterApproval));
        if (late) {
            QCOMPARE(prompt->messageText(), error);
            QVERIFY(!prompt->isErrorRowShown());
            QVERIFY(prompt->saveButton()->isEnabled());
            return;
        }
        if (error.isEmpty()) {
            QTRY_VERIFY(!prompt->isVisible());
            return;
        }
        QCOMPARE(prompt->errorText(), error);
        QVERIFY(prompt->saveButton()->isEnabled());
        if (!typeElsewhere)
            return;

        // What App Store Connect holds now is the saved type: choosing it
        // leaves nothing to send.
        auto *releaseView = screen->findChild<VersionReleaseView *>();
        QVERIFY(releaseView);
        QCOMPARE(release->earliestReleaseDate.wrappedValue(),
                 std::optional(QDateTime(QDate(2027, 6, 1), QTime(14, 0), Qt::UTC)));
        ReleaseTypeOptionRow *scheduled = nullptr;
        for (ReleaseTypeOptionRow *option : releaseView->releaseTypeRows())
            if (option->releaseType() == ReleaseType::Scheduled)
                scheduled = option;
        QVERIFY(scheduled);
        // Clear of the prompt, which the failure has made tall.
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->value() +
                                            scheduled->mapTo(page->viewport(), QPoint()).y() - 100);
        QVERIFY(testing::clickWhenReachable(scheduled));
        QTRY_COMPARE(release->releaseType.wrappedValue(), ReleaseType::Scheduled);
        QVERIFY(!release->releaseType.hasChanged());
        QTRY_VERIFY(!prompt->isVisible());
    }

    // A privacy and compliance save whose answer came too late is read back:
    // the privacy policy URL and the content rights the service holds as sent
    // are saved, a URL someone else stored meanwhile or one typed on during
    // the save stays to send, and a read-back that fails keeps everything.
    void aTimedOutComplianceSaveIsReadBack_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("error");
        QTest::newRow("arrived") << QStringLiteral("arrived") << QString();
        // The URLs' write was answered, so they were saved then: the read-back
        // shows the URL changed elsewhere since, and nothing is left to send.
        QTest::newRow("changed elsewhere meanwhile") << QStringLiteral("changed elsewhere") << QString();
        QTest::newRow("typed on meanwhile")
            << QStringLiteral("typed on")
            << QStringLiteral("App Store Connect answered late, but has since confirmed your changes to Privacy & "
                              "Compliance. What you changed in Privacy & Compliance after pressing Save is not saved "
                              "yet.");
        QTest::newRow("read-back fails")
            << QStringLiteral("read-back fails")
            << QStringLiteral("Not known whether saved: App Store Connect did not answer in time, so your changes may or may not "
                              "have been saved. They are kept here. Save again to send them.");
    }
    void aTimedOutComplianceSaveIsReadBack()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, error);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(1000)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 700);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto compliance = entity<compliance::PrivacyCompliance>(*screen);
        const AppStore::AppPtr app = compliance->app();
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        auto *row = kit::TrackedEditableFieldRow::find(screen.get(), QStringLiteral("privacyPolicyURL"));
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        screen->moduleFrame()->page()->ensureWidgetVisible(line);
        QTest::mouseClick(line, Qt::LeftButton);
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("https://calm.example.com/privacy"));
        auto *selector = screen->findChild<compliance::TrackedContentRightsSelector *>();
        QVERIFY(selector);
        compliance::ContentRightsOptionRow *uses = nullptr;
        for (compliance::ContentRightsOptionRow *option : selector->rows())
            if (option->option() == ContentRightsDeclaration::UsesThirdPartyContent)
                uses = option;
        QVERIFY(uses);
        screen->moduleFrame()->page()->ensureWidgetVisible(uses);
        QTest::mouseClick(uses, Qt::LeftButton);
        QTRY_COMPARE(compliance->contentRightsDeclaration.wrappedValue(),
                     std::optional(ContentRightsDeclaration::UsesThirdPartyContent));
        QTRY_VERIFY(prompt->isVisible());

        // The content rights go out last: their write answers late.
        const QString appPath = QStringLiteral("/v1/apps/") + app->id();
        m_asc.server->setLatency(std::chrono::seconds(3), appPath);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!writes().isEmpty() && writes().last().path == appPath);
        m_asc.server->setLatency(std::chrono::milliseconds(0), appPath);
        const QString localizationId = *app->appInfo()->currentLocalizationId();
        if (meanwhile == QLatin1String("changed elsewhere")) {
            QJsonObject stored = *m_asc.server->resource(QStringLiteral("appInfoLocalizations"), localizationId);
            QJsonObject attributes = stored.value(QStringLiteral("attributes")).toObject();
            attributes.insert(QStringLiteral("privacyPolicyUrl"), QStringLiteral("https://else.example.com/privacy"));
            stored.insert(QStringLiteral("attributes"), attributes);
            m_asc.server->put(stored);
        } else if (meanwhile == QLatin1String("typed on")) {
            QTest::keyClick(line, Qt::Key_End);
            QTest::keyClicks(line, QStringLiteral("/en"));
        } else if (meanwhile == QLatin1String("read-back fails")) {
            m_asc.server->failNext(QStringLiteral("GET"), appPath + QStringLiteral("/appInfos"), 500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);

        const bool late = error.startsWith(QStringLiteral("App Store Connect answered late"));
        QCOMPARE(finished.first().first().toBool(), error.isEmpty() || late);
        const bool typedOn = meanwhile == QLatin1String("typed on");
        const bool elsewhere = meanwhile == QLatin1String("changed elsewhere");
        QCOMPARE(compliance->privacyPolicyURL.wrappedValue(),
                 typedOn     ? QStringLiteral("https://calm.example.com/privacy/en")
                 : elsewhere ? QStringLiteral("https://else.example.com/privacy")
                             : QStringLiteral("https://calm.example.com/privacy"));
        // Whatever became of the content rights, the URLs were answered.
        QCOMPARE(compliance->privacyPolicyURL.hasChanged(), typedOn);
        QCOMPARE(compliance->contentRightsDeclaration.hasChanged(), meanwhile == QLatin1String("read-back fails"));
        std::optional<QString> policyInModel;
        for (const auto &localization : app->appInfo()->appInfoLocalizations())
            if (localization.appInfoLocalizationId == localizationId)
                policyInModel = localization.privacyPolicyUrl;
        QCOMPARE(policyInModel, std::optional(elsewhere ? QStringLiteral("https://else.example.com/privacy")
                                                        : QStringLiteral("https://calm.example.com/privacy")));
        if (meanwhile != QLatin1String("read-back fails"))
            QCOMPARE(app->contentRightsDeclaration(), std::optional(ContentRightsDeclaration::UsesThirdPartyContent));
        if (late) {
            QCOMPARE(prompt->messageText(), error);
            QVERIFY(!prompt->isErrorRowShown());
            QVERIFY(prompt->saveButton()->isEnabled());
        } else if (error.isEmpty()) {
            QTRY_VERIFY(!prompt->isVisible());
        } else {
            QCOMPARE(prompt->errorText(), error);
            QVERIFY(prompt->saveButton()->isEnabled());
        }
    }

    // An age rating save whose answer came too late is read back: the
    // answers the service holds as sent are saved with the rating they give,
    // answers someone else changed meanwhile stay to send, and a read-back
    // that fails keeps them with the answer unknown.
    void aTimedOutAgeRatingSaveIsReadBack_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("error");
        QTest::newRow("arrived") << QStringLiteral("arrived") << QString();
        QTest::newRow("changed elsewhere meanwhile")
            << QStringLiteral("changed elsewhere")
            << QStringLiteral("Not known whether saved: App Store Connect did not answer in time and has not confirmed your "
                              "changes since. They are kept here. Save again to send them.");
        QTest::newRow("read-back fails")
            << QStringLiteral("read-back fails")
            << QStringLiteral("Not known whether saved: App Store Connect did not answer in time, so your changes may or may not "
                              "have been saved. They are kept here. Save again to send them.");
    }
    void aTimedOutAgeRatingSaveIsReadBack()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, error);
        m_asc.stop();
        QVERIFY(m_asc.start(std::chrono::milliseconds(1000)));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(1200, 700);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto compliance = entity<compliance::PrivacyCompliance>(*screen);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        auto *field = screen->findChild<compliance::TrackedAgeRatingField *>();
        QVERIFY(field);
        screen->moduleFrame()->page()->ensureWidgetVisible(field->card());
        QTest::mouseClick(field->card(), Qt::LeftButton);
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        compliance::AgeRatingSelectorSheet *sheet = field->sheet();
        QWidget *mild = sheet->contentRow(QStringLiteral("Cartoon or Fantasy Violence"))
                            ->column(compliance::ContentFrequency::infrequentMild);
        sheet->scrollArea()->ensureWidgetVisible(mild);
        QTest::mouseClick(mild, Qt::LeftButton);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!field->sheet());
        QTRY_VERIFY(prompt->isVisible());
        const QString declarationId = compliance->ageRatingDeclaration.wrappedValue().id;

        const QString declarationPath = QStringLiteral("/v1/ageRatingDeclarations/") + declarationId;
        m_asc.server->setLatency(std::chrono::seconds(3), declarationPath);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!writes().isEmpty() && writes().last().path == declarationPath);
        if (meanwhile == QLatin1String("changed elsewhere")) {
            QJsonObject stored = *m_asc.server->resource(QStringLiteral("ageRatingDeclarations"), declarationId);
            QJsonObject attributes = stored.value(QStringLiteral("attributes")).toObject();
            attributes.insert(QStringLiteral("violenceCartoonOrFantasy"), QStringLiteral("FREQUENT_OR_INTENSE"));
            stored.insert(QStringLiteral("attributes"), attributes);
            m_asc.server->put(stored);
            // The service rates the answers changed elsewhere as it rates any.
            QJsonObject info = *m_asc.server->resource(QStringLiteral("appInfos"), QStringLiteral("info-next"));
            QJsonObject infoAttributes = info.value(QStringLiteral("attributes")).toObject();
            infoAttributes.insert(QStringLiteral("appStoreAgeRating"), QStringLiteral("TWELVE_PLUS"));
            info.insert(QStringLiteral("attributes"), infoAttributes);
            m_asc.server->put(info);
        } else if (meanwhile == QLatin1String("read-back fails")) {
            m_asc.server->failNext(QStringLiteral("GET"),
                                   QStringLiteral("/v1/apps/%1/appInfos").arg(compliance->app()->id()), 500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);

        QCOMPARE(finished.first().first().toBool(), error.isEmpty());
        const compliance::AgeRatingDeclaration now = compliance->ageRatingDeclaration.wrappedValue();
        QVERIFY(now.attributes);
        QCOMPARE(now.attributes->violenceCartoonOrFantasy, std::optional(QStringLiteral("INFREQUENT_OR_MILD")));
        QCOMPARE(compliance->ageRatingDeclaration.hasChanged(), !error.isEmpty());
        QCOMPARE(compliance->appStoreAgeRating.hasChanged(), !error.isEmpty());
        const std::optional<ApiResource> inModel = compliance->app()->appInfo()->ageRatingDeclaration();
        QVERIFY(inModel);
        if (meanwhile == QLatin1String("arrived"))
            QCOMPARE(inModel->attributes->value(QStringLiteral("violenceCartoonOrFantasy")).toString(),
                     QStringLiteral("INFREQUENT_OR_MILD"));
        else if (meanwhile == QLatin1String("changed elsewhere"))
            QCOMPARE(inModel->attributes->value(QStringLiteral("violenceCartoonOrFantasy")).toString(),
                     QStringLiteral("FREQUENT_OR_INTENSE"));
        if (error.isEmpty()) {
            QTRY_VERIFY(!prompt->isVisible());
        } else {
            QCOMPARE(prompt->errorText(), error);
            QVERIFY(prompt->saveButton()->isEnabled());
        }
    }

    // The language button shares the bar at the page's foot with the
    // readiness card: whatever the card comes to say ("Cancel Review" and
    // back) and while it eases from one to the other, the button keeps
    // its look (globe, padding, the name's lines) and its width, at the
    // page a 900×600 window leaves and at a narrower one.
    void theLanguageButtonKeepsItsLookWhateverTheCardSays_data()
    {
        QTest::addColumn<QSize>("size");
        // The page beside the sidebar in a 900×600 window, and in a 640×480 one.
        QTest::newRow("620x560") << QSize(620, 560);
        QTest::newRow("440x440") << QSize(440, 440);
        QTest::newRow("1200x900") << QSize(1200, 900);
    }
    void theLanguageButtonKeepsItsLookWhateverTheCardSays()
    {
        QFETCH(QSize, size);
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->setMinimumSize(size);
        screen->resize(size);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        GenericModuleView *frame = screen->moduleFrame();
        auto *bar = qobject_cast<SubmissionReadinessView *>(frame->readinessElement());
        QVERIFY(bar && bar->accessory());
        auto *button = qobject_cast<LanguageSwitcherButton *>(bar->accessory());
        QVERIFY(button);
        auto *name = button->findChild<QLabel *>(QStringLiteral("languageName"));
        QVERIFY(name);
        QApplication::setCursorFlashTime(0);
        auto outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const auto look = [&] {
            return QStringLiteral("%1 px wide, %2, name on %3 lines; the card says \"%4\"")
                .arg(button->width())
                .arg(button->isCompact() ? QStringLiteral("compact") : QStringLiteral("full"))
                .arg(name->heightForWidth(name->width()) / name->fontMetrics().lineSpacing())
                .arg(bar->cancelButton()->isVisible() ? bar->cancelButton()->titleText()
                                                      : bar->floatingButton()->titleText());
        };
        const QString first = look();
        QStringList seen;
        // Every look the button shows from here on, frame by frame.
        const auto watch = [&] {
            const QString now = look();
            if (now.section(u';', 0, 0) != first.section(u';', 0, 0) && !seen.contains(now))
                seen.append(now);
        };
        QTimer frames;
        connect(&frames, &QTimer::timeout, this, watch);
        frames.start(5);

        app->selectedVersion()->confirmSubmission(AppStore::ReviewSubmissionInfo{
            QStringLiteral("rs-9"), QStringLiteral("WAITING_FOR_REVIEW"), QStringLiteral("IOS"),
            QDateTime::currentDateTimeUtc()});
        QTRY_VERIFY(bar->cancelButton()->isVisible());
        outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        watch();
        // Withdrawn again: the card eases back to what it said.
        app->selectedVersion()->setReviewSubmission(std::nullopt);
        QTRY_VERIFY(bar->floatingButton()->isVisible());
        outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        watch();
        frames.stop();
        QVERIFY2(seen.isEmpty(), qPrintable(QStringLiteral("first %1, then %2").arg(first, seen.join(u", "))));
        // Whole, and inside the frame.
        QVERIFY(name->heightForWidth(name->width()) <= name->height());
        QVERIFY(frame->rect().contains(frame->floatingBar()->geometry()));
        QTRY_VERIFY(screen->isEditable());
    }

    // Window widths on the edge of fitting the bars side by side, with the
    // store language German (its name is long): placing the bars comes to
    // rest, nothing is squeezed or pushed out, the prompt takes clicks and the
    // wheel moves the page while a field has the focus.
    void theBarsComeToRestAtTheEdgeOfFitting_data()
    {
        QTest::addColumn<bool>("promptEdge");
        QTest::addColumn<int>("offset");
        for (const bool promptEdge : {false, true}) {
            for (const int offset : {-13, -1, 0, 1, 13})
                QTest::addRow("%s %+d", promptEdge ? "prompt beside the readiness bar" : "language beside its card",
                              offset)
                    << promptEdge << offset;
        }
    }
    void theBarsComeToRestAtTheEdgeOfFitting()
    {
        QFETCH(bool, promptEdge);
        QFETCH(int, offset);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        switchStoreLanguage(screen.get(), screen->appLanguages(), QStringLiteral("de-DE"));
        QTRY_COMPARE(entity<AppStoryDescription>(*screen)->keywords.wrappedValue(), QStringLiteral("notizen,ruhe"));
        GenericModuleView *frame = screen->moduleFrame();
        auto *readiness = qobject_cast<SubmissionReadinessView *>(frame->readinessElement());
        QVERIFY(readiness && readiness->accessory());
        VantroSavePrompt *prompt = frame->savePrompt();
        QWidget *field =
            screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("keywordsRow"))->inputWidget();
        // The page may still be settling after the language switch: scroll
        // until the field stands clear of the bars, where a click reaches it.
        QTRY_VERIFY((frame->page()->ensureWidgetVisible(field, 50, 300), testing::reachable(field)));
        QVERIFY(testing::clickWhenReachable(field));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        type(*screen, QStringLiteral("keywordsRow"), QStringLiteral("notizen,ruhe,stille"));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QApplication::setCursorFlashTime(0); // the caret in the field would blink
        auto outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));

        // The widths the cards ask for, settled, give the window width at which they just fit.
        const auto wanted = [](const QWidget *card) {
            return std::clamp(std::max(card->sizeHint().width(), card->minimumSizeHint().width()), card->minimumWidth(),
                              std::max(card->minimumWidth(), card->maximumWidth()));
        };
        const int chrome = screen->width() - frame->width() + 2 * 16;
        // The language button's edge is where it fits at its full width
        // beside the widest the card may become, whatever the card says now.
        const int edge = promptEdge ? wanted(prompt) + 16 + readiness->sideBySideWidth() + chrome
                                    : readiness->accessory()->sizeHint().width() + 16 +
                                          readiness->widestCardWidth() + chrome;
        screen->resize(edge + offset, 700);
        QTRY_COMPARE(screen->width(), edge + offset);
        outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));

        // Whole and inside the frame.
        QWidget *bar = frame->floatingBar();
        QVERIFY(frame->rect().contains(bar->geometry()));
        QWidget *language = readiness->accessory();
        QVERIFY2(language->width() >= language->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(language->width()).arg(language->sizeHint().width())));
        QVERIFY(prompt->width() >= prompt->minimumWidth());
        QVERIFY(QRect(QPoint(0, 0), bar->size()).contains(QRect(prompt->mapTo(bar, QPoint(0, 0)), prompt->size())));
        QVERIFY(overlayProblem(frame).isEmpty());

        // The wheel moves the page and it stays where it was moved to.
        QCOMPARE(QApplication::focusWidget(), field);
        kit::ModernDetailView *page = frame->page();
        const int before = page->verticalScrollBar()->value();
        const int down = before < page->verticalScrollBar()->maximum() ? -120 : 120;
        const QPoint at(40, 40);
        QWheelEvent wheel(at, page->viewport()->mapToGlobal(at), QPoint(), QPoint(0, down), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page->viewport(), &wheel);
        const int moved = page->verticalScrollBar()->value();
        QVERIFY(moved != before);
        // Whatever the wheel set going (a scroll back to the focused field) has ended.
        outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QCOMPARE(page->verticalScrollBar()->value(), moved);

        // "Save Changes" is where the pointer finds it, and saves.
        QPushButton *save = prompt->saveButton();
        const QPoint centre = save->mapTo(frame, save->rect().center());
        QCOMPARE(frame->childAt(centre), save);
        m_asc.server->clearRequests();
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QCOMPARE(writes().size(), 1);
        QCOMPARE(writes().first().path, QStringLiteral("/v1/appStoreVersionLocalizations/vl-de"));
    }

    // The floating bars stand beneath the page's view at rest, with the
    // prompt, and with the prompt's error line: its end scrolls clear of
    // them, and a field reached with Tab comes up above them.
    void noFieldLiesBeneathTheBars_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("state");
        for (const QSize size : {QSize(900, 600), QSize(1200, 780), QSize(1440, 900)}) {
            for (const char *state : {"at rest", "prompt", "error line", "details"})
                QTest::addRow("%dx%d %s", size.width(), size.height(), state) << size << QString::fromLatin1(state);
        }
    }
    void noFieldLiesBeneathTheBars()
    {
        QFETCH(QSize, size);
        QFETCH(QString, state);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        // Keys go where the focus is only in the active window.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        GenericModuleView *frame = screen->moduleFrame();
        VantroSavePrompt *prompt = frame->savePrompt();
        kit::ModernDetailView *page = frame->page();
        const auto at = [page](const QWidget *field) {
            return QRect(field->mapTo(page->viewport(), QPoint(0, 0)), field->size());
        };
        if (state != QLatin1String("at rest")) {
            // Typed into with the mouse and keys: the prompt that comes up
            // over the field (with its error line) leaves the field clear.
            const bool error = state != QLatin1String("prompt");
            auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(error ? QStringLiteral("supportURLRow")
                                                                                : QStringLiteral("appNameRow"));
            QWidget *typed = row->inputWidget();
            // Near the top of the view, where no bar is, to be clicked.
            QTRY_VERIFY((page->verticalScrollBar()->setValue(typed->mapTo(page->widget(), QPoint(0, 0)).y() - 80),
                         page->viewport()->rect().contains(at(typed)) && !page->floatingCover().intersects(at(typed))));
            QTest::mouseClick(typed, Qt::LeftButton);
            QTRY_COMPARE(QApplication::focusWidget(), typed);
            type(*screen, row->objectName(), error ? QStringLiteral("not a link") : QStringLiteral("Calm Notes 3"));
            QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
            if (error)
                QTRY_VERIFY(prompt->isErrorRowShown());
            QTRY_VERIFY(!page->floatingCover().intersects(at(typed)) && page->viewport()->rect().contains(at(typed)));
            if (state == QLatin1String("details")) {
                // The list opens away from the buttons: Save Changes, and
                // Details itself, stay under the pointer.
                // Details reads Hide Details then: it keeps its right edge.
                const auto where = [frame](const QWidget *button) {
                    return button->mapTo(frame, QPoint(button->width(), 0));
                };
                QTRY_VERIFY(prompt->detailsButton()->isVisible());
                QApplication::setCursorFlashTime(0);
                const auto shown = testing::waitUntilIdle(screen.get());
                QVERIFY2(shown.idle, qPrintable(shown.report));
                const QPoint save = where(prompt->saveButton());
                const QPoint details = where(prompt->detailsButton());
                QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
                QTRY_VERIFY(prompt->isBlockerListShown() && !prompt->blockerLines().isEmpty());
                const auto settled = testing::waitUntilIdle(screen.get());
                QVERIFY2(settled.idle, qPrintable(settled.report));
                QCOMPARE(where(prompt->saveButton()), save);
                QCOMPARE(where(prompt->detailsButton()), details);
            }
        }
        QApplication::setCursorFlashTime(0);
        const auto outcome = testing::waitUntilIdle(screen.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const QString problem = overlayProblem(frame);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(frame->rect().contains(frame->floatingBar()->geometry()));

        // Beside the cards the page is seen, and clicked, through the bar's box.
        QWidget *bar = frame->floatingBar();
        const QRegion gaps = QRegion(bar->rect()) - bar->mask();
        if (!gaps.isEmpty())
            QVERIFY(page->isAncestorOf(frame->childAt(bar->mapTo(frame, gaps.begin()->center()))));

        // Tab from a field to the next one, which lies just beneath the
        // view's end: it comes whole into the view, above the bars.
        QWidget *viewport = page->viewport();
        const auto inFrame = [frame](const QWidget *widget) {
            return QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
        };
        const auto takesTab = [](const QWidget *widget) {
            return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
        };
        // The field's own buttons, which show while it has the focus, come
        // between: the next field is the next line in the chain.
        QLineEdit *from = nullptr;
        QLineEdit *next = nullptr;
        for (QLineEdit *line : page->widget()->findChildren<QLineEdit *>()) {
            if (!takesTab(line) || line->hasFocus())
                continue;
            QWidget *after = line->nextInFocusChain();
            while (after != line && !(takesTab(after) && qobject_cast<QLineEdit *>(after)))
                after = after->nextInFocusChain();
            const auto top = [page](const QWidget *widget) { return widget->mapTo(page->widget(), QPoint(0, 0)).y(); };
            // Near enough that both are in sight at once, the next one below.
            if (after != line && page->widget()->isAncestorOf(after) &&
                top(after) >= top(line) + line->height() && top(after) - top(line) <= viewport->height() - 8 &&
                top(after) > viewport->height()) {
                from = line;
                next = static_cast<QLineEdit *>(after);
                break;
            }
        }
        QVERIFY(from && next);
        // The next field's top a few pixels under the view's end, the field
        // tabbed from in sight above it.
        page->verticalScrollBar()->setValue(next->mapTo(page->widget(), QPoint(0, 0)).y() - viewport->height() + 4);
        QVERIFY(testing::runQueuedWork());
        QVERIFY2(QRect(QPoint(0, 0), viewport->size()).contains(QRect(from->mapTo(viewport, QPoint(0, 0)), from->size())),
                 qPrintable(QStringLiteral("%1 at %2, %3 at %4, a view %5 high")
                                .arg(from->parentWidget()->objectName())
                                .arg(from->mapTo(viewport, QPoint(0, 0)).y())
                                .arg(next->parentWidget()->objectName())
                                .arg(next->mapTo(viewport, QPoint(0, 0)).y())
                                .arg(viewport->height())));
        QVERIFY(testing::clickWhenReachable(from));
        QTRY_VERIFY(from->hasFocus());
        for (int presses = 0; presses < 4 && !next->hasFocus(); ++presses) {
            QWidget *before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Tab);
            QTRY_VERIFY(QApplication::focusWidget() != before);
        }
        QVERIFY2(next->hasFocus(), qPrintable(QStringLiteral("from %1 to %2")
                                                  .arg(from->parentWidget()->objectName(),
                                                       QApplication::focusWidget()->objectName())));
        const QRegion cards = bar->mask().translated(bar->pos());
        const QRect view = inFrame(viewport);
        QTRY_VERIFY2(view.contains(inFrame(next)) && !cards.intersects(inFrame(next)),
                     qPrintable(QStringLiteral("%1 at %2..%3, the view to %4, the cards from %5")
                                    .arg(next->objectName())
                                    .arg(inFrame(next).top())
                                    .arg(inFrame(next).bottom())
                                    .arg(view.bottom())
                                    .arg(cards.boundingRect().top())));
    }

    // In the smallest window the field being typed in stays above the
    // floating bars, also when they grow under it (an error line appears).
    void theFieldTypedInStaysAboveTheBars()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(900, 600);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("supportURLRow"));
        QVERIFY(row);
        QWidget *field = row->inputWidget();
        const auto at = [page, field] { return QRect(field->mapTo(page->viewport(), QPoint(0, 0)), field->size()); };
        const auto shown = [page, &at] {
            return page->viewport()->rect().contains(at()) && !page->floatingCover().intersects(at());
        };
        // Scrolled until the field is the last thing shown above the bars,
        // once the page has settled (sections still ease open at first).
        const auto lastAboveTheBars = [page, field] {
            const int coverTop = std::min(page->floatingCover().boundingRect().top(), page->viewport()->height());
            page->verticalScrollBar()->setValue(field->mapTo(page->widget(), QPoint(0, 0)).y() -
                                                (coverTop - field->height() - 2));
            return true;
        };
        QTRY_VERIFY((lastAboveTheBars(), shown()));
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        const int barBefore = screen->moduleFrame()->floatingBar()->height();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->isErrorRowShown());
        QTRY_VERIFY(screen->moduleFrame()->floatingBar()->height() > barBefore);
        QTRY_VERIFY(shown());
        QTest::keyClicks(field, QStringLiteral("https://example.com/help"));
        QTRY_VERIFY(!prompt->isErrorRowShown());
        QTRY_VERIFY(shown());
    }

    // The user types in a section's last field, scrolled to just above the
    // floating bars: the section's own bar that opens beneath the field with
    // the first key comes up clear of the prompt, its Save and Discard in
    // sight, and the field with it.
    void theSectionsOwnBarStaysClearOfThePrompt_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("rowName");
        for (const QSize size : {QSize(900, 600), QSize(1440, 900)}) {
            for (const char *row : {"marketingURLRow", "promotionalTextRow"})
                QTest::addRow("%dx%d %s", size.width(), size.height(), row) << size << QString::fromLatin1(row);
        }
    }
    void theSectionsOwnBarStaysClearOfThePrompt()
    {
        QFETCH(QSize, size);
        QFETCH(QString, rowName);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(rowName);
        QVERIFY(row);
        kit::TrackedEntityFrame *section = nullptr;
        for (QWidget *up = row->parentWidget(); up && !section; up = up->parentWidget())
            if (auto *frame = qobject_cast<kit::TrackedEntityFrame *>(up); frame && frame->pendingChanges())
                section = frame;
        QVERIFY(section);
        QWidget *field = row->inputWidget();
        const auto at = [page](const QWidget *widget) {
            return QRect(widget->mapTo(page->viewport(), QPoint(0, 0)), widget->size());
        };
        const auto clear = [page, &at](const QWidget *widget) {
            return page->viewport()->rect().contains(at(widget)) && !page->floatingCover().intersects(at(widget));
        };
        QApplication::setCursorFlashTime(0);
        // The field's foot a little above where the bars begin.
        const auto clearTo = [page] {
            return std::min(page->floatingCover().boundingRect().top(), page->viewport()->height());
        };
        QTRY_VERIFY((page->verticalScrollBar()->setValue(field->mapTo(page->widget(), QPoint(0, 0)).y() + field->height() -
                                                         (clearTo() - 8)),
                     testing::waitUntilIdle(screen.get()).idle && clear(field)));
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("x"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        kit::PendingChangesIndicator *bar = section->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        for (const QWidget *shown : {field, static_cast<QWidget *>(bar->saveButton()),
                                     static_cast<QWidget *>(bar->discardButton())})
            QVERIFY2(clear(shown), qPrintable(QStringLiteral("%1 at %2 under the cover from %3")
                                                  .arg(QString::fromLatin1(shown->metaObject()->className()))
                                                  .arg(at(shown).top())
                                                  .arg(page->floatingCover().boundingRect().top())));
    }

    // The user types in a field and clicks the field below it, where the
    // prompt's Save Changes comes up with the first key: the click saves
    // nothing, and the field below stands clear of the bars.
    void aClickAimedBelowAFieldAsThePromptAppearsSavesNothing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("below");
        QTest::addColumn<bool>("staying");
        QTest::newRow("subtitle under the name") << QSize(1200, 780) << "appNameRow" << "subtitleRow" << false;
        QTest::newRow("marketing link under the support link")
            << QSize(1200, 780) << "supportURLRow" << "marketingURLRow" << false;
        // A later press is the user's, though the pointer never left the prompt.
        QTest::newRow("then Discard, the pointer staying on the prompt")
            << QSize(1200, 780) << "appNameRow" << "subtitleRow" << true;
    }
    void aClickAimedBelowAFieldAsThePromptAppearsSavesNothing()
    {
        QFETCH(QSize, size);
        QFETCH(QString, edited);
        QFETCH(QString, below);
        QFETCH(bool, staying);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        GenericModuleView *frame = screen->moduleFrame();
        kit::ModernDetailView *page = frame->page();
        VantroSavePrompt *prompt = frame->savePrompt();
        auto *line = qobject_cast<QLineEdit *>(screen->findChild<kit::TrackedEditableFieldRow *>(edited)->inputWidget());
        QWidget *next = screen->findChild<kit::TrackedEditableFieldRow *>(below)->inputWidget();
        const QString stored = line->text();

        // Where Save Changes comes up, learnt from its first showing.
        line->setFocus();
        QTest::keyClicks(line, QStringLiteral("x"));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QApplication::setCursorFlashTime(0);
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QWidget *window = screen->window();
        const QPoint aim = prompt->saveButton()->mapTo(window, prompt->saveButton()->rect().center());
        QTest::keyClick(line, Qt::Key_Backspace);
        QTRY_VERIFY(!prompt->isVisible());
        QCOMPARE(line->text(), stored);
        // What the edit taken back set moving above the field may still be
        // closing once the prompt has gone: the aim is taken on a page at rest.
        const auto rested = testing::waitUntilIdle(screen.get());
        QVERIFY2(rested.idle, qPrintable(rested.report));

        // The field below stands as low in the view as it goes, right above
        // where the button will be, the field typed in above it in sight, and
        // the pointer rests where the button will come.
        const auto inWindow = [window](const QWidget *widget) {
            return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        };
        // Scrolled as the user would, looked at where a click lands: what
        // stands at the aim is the page's foot that the cards stand in (no
        // bar, card or shield left over it), and no field lies there.
        const auto atAim = [&] {
            const QRect view = inWindow(page->viewport());
            page->verticalScrollBar()->setValue(page->verticalScrollBar()->value() + inWindow(next).bottom() -
                                                (view.bottom() - 8));
            return view.contains(inWindow(next)) && !view.contains(aim) && window->childAt(aim) == page &&
                   testing::reachable(line);
        };
        QTRY_VERIFY(atAim());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow(line).center());
        QTRY_COMPARE(QApplication::focusWidget(), line);
        // The click may have set something going on the page (the focus
        // frame, a scroll of its own): the pointer is put down once that
        // has ended and the field below is still right above the button's place.
        const auto clicked = testing::waitUntilIdle(screen.get());
        QVERIFY2(clicked.idle, qPrintable(clicked.report));
        QTRY_VERIFY(atAim());
        QTest::mouseMove(window, aim);
        QVERIFY2(window->childAt(aim) == page,
                 qPrintable(QStringLiteral("under the pointer: %1 %2")
                                .arg(window->childAt(aim) ? window->childAt(aim)->metaObject()->className() : "nothing",
                                     window->childAt(aim) ? window->childAt(aim)->objectName() : QString())));
        m_asc.server->clearRequests();

        // The first key brings up the prompt; the click comes right after.
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("s"));
        QTRY_VERIFY(prompt->isVisible() && inWindow(prompt->saveButton()).contains(aim));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, aim);
        // A save starts as its button is clicked: one under way would show by now.
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!prompt->isSubmitting());
        QVERIFY(writes().isEmpty());
        QVERIFY(screen->submissionManager()->hasUnsavedChanges());
        QCOMPARE(line->text(), stored + QStringLiteral("s"));
        // Nor is the field below under the bars.
        QTRY_VERIFY(!page->floatingCover().intersects(
            QRect(next->mapTo(page->viewport(), QPoint(0, 0)), next->size())));
        QVERIFY(page->viewport()->rect().contains(QRect(next->mapTo(page->viewport(), QPoint(0, 0)), next->size())));

        if (staying) {
            const QPoint discard = prompt->discardButton()->mapTo(window, prompt->discardButton()->rect().center());
            QTest::mouseMove(window->windowHandle(), discard);
            // Once the grace of a card that just came up has passed, the click is the user's.
            QTRY_COMPARE(window->childAt(discard), prompt->discardButton());
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, discard);
            QPushButton *confirm = nullptr;
            QTRY_VERIFY((confirm = screen->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"))) &&
                        confirm->isVisible());
            QVERIFY(testing::clickWhenReachable(confirm));
            QTRY_VERIFY(!screen->submissionManager()->hasUnsavedChanges());
            QCOMPARE(line->text(), stored);
            QVERIFY(writes().isEmpty());
            return;
        }
        // Once the pointer has left it, Save Changes takes clicks again.
        QTest::mouseMove(window, QPoint(10, 10));
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
    }

    // The pointer rests where a bar comes up by itself with the next key (the
    // room kept free for the prompt, or under the section being edited):
    // however long it stays there, a press without a move was aimed at what
    // stood there before and saves or discards nothing, nor takes the focus
    // from the field typed in; once it has moved, the press is the user's.
    // The keyboard is no matter of the pointer.
    void aBarComingUpUnderAStillPointerTakesNoPressUntilItMoves_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("sectionBar");
        QTest::addColumn<bool>("save");
        QTest::newRow("prompt's Save Changes") << QSize(1700, 1100) << false << true;
        QTest::newRow("prompt's Discard") << QSize(1700, 1100) << false << false;
        QTest::newRow("section's Save") << QSize(1700, 1100) << true << true;
        QTest::newRow("section's Discard") << QSize(1700, 1100) << true << false;
    }
    void aBarComingUpUnderAStillPointerTakesNoPressUntilItMoves()
    {
        QFETCH(QSize, size);
        QFETCH(bool, sectionBar);
        QFETCH(bool, save);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        GenericModuleView *frame = screen->moduleFrame();
        VantroSavePrompt *prompt = frame->savePrompt();
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        kit::PendingChangesIndicator *own = nullptr;
        for (QWidget *up = line->parentWidget(); up && !own; up = up->parentWidget())
            if (auto *section = qobject_cast<kit::TrackedEntityFrame *>(up))
                own = section->pendingChanges();
        QVERIFY(own);
        QPushButton *button = sectionBar ? (save ? static_cast<QPushButton *>(own->saveButton()) : own->discardButton())
                                         : (save ? prompt->saveButton() : prompt->discardButton());
        QWidget *window = screen->window();
        const auto inWindow = [window](const QWidget *widget) {
            return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        };
        const auto asking = [&screen] {
            auto *box = screen->findChild<QMessageBox *>(QStringLiteral("discardAllConfirmation"));
            return box && box->isVisible();
        };
        const QString stored = line->text();
        QApplication::setCursorFlashTime(0);

        // Where the button comes up, learnt from its first showing.
        line->setFocus();
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("x"));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && own->isVisible());
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        const QPoint aim = inWindow(button).center();
        QCOMPARE(window->childAt(aim), button);
        QTest::keyClick(line, Qt::Key_Backspace);
        QTRY_VERIFY(!prompt->isVisible() && !own->isVisible());
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);

        // The pointer comes to rest there, over nothing but the page.
        QCursor::setPos(window->mapToGlobal(aim));
        QTest::mouseMove(window->windowHandle(), aim);
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        m_asc.server->clearRequests();

        QTest::keyClicks(line, QStringLiteral("s"));
        // Up and at rest, the moment a card that just came is given gone by.
        const auto under = [window, aim] {
            const QWidget *at = window->childAt(aim);
            return QStringLiteral("under the pointer: %1 \"%2\"")
                .arg(QString::fromLatin1(at ? at->metaObject()->className() : "nothing"),
                     at ? at->objectName() : QString());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(button->isVisible() && !prompt->graphicsEffect() && window->childAt(aim) == button,
                                  qPrintable(under()), 10000);
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        const int caret = line->cursorPosition();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, aim);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!prompt->isSubmitting());
        QVERIFY(!asking());
        QVERIFY(writes().isEmpty());
        QVERIFY(screen->submissionManager()->hasUnsavedChanges());
        QCOMPARE(line->text(), stored + QStringLiteral("s"));
        // Nor did the press take the focus: the next key, typed wherever the
        // focus is, lands in the field where the caret was.
        QCOMPARE(QApplication::focusWidget(), line);
        QCOMPARE(line->cursorPosition(), caret);
        QTest::keyClick(window->windowHandle(), 't');
        QCOMPARE(line->text(), stored + QStringLiteral("st"));
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!asking());
        QVERIFY(writes().isEmpty());

        // A small move, and the press is the user's.
        const QPoint moved = aim + QPoint(2, 0);
        QCursor::setPos(window->mapToGlobal(moved));
        QTest::mouseMove(window->windowHandle(), moved);
        QCOMPARE(window->childAt(moved), button);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, moved);
        if (save) {
            QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
            QVERIFY(!writes().isEmpty());
            QCOMPARE(writes().first().method, QStringLiteral("PATCH"));
            return;
        }
        QTRY_VERIFY(asking());
        QPushButton *confirm = screen->findChild<QPushButton *>(QStringLiteral("confirmDiscardAll"));
        QVERIFY(confirm);
        QVERIFY(testing::clickWhenReachable(confirm));
        QTRY_VERIFY(!screen->submissionManager()->hasUnsavedChanges());
        QCOMPARE(line->text(), stored);
        QVERIFY(writes().isEmpty());
    }

    // A click on a field in sight moves nothing, also when the click is the
    // edit that brings up the prompt (a release type chosen), or when a
    // prompt is up already: the page scrolls only when the bars would come
    // over the field clicked, and then only as far as that needs.
    void aClickOnAFieldInSightMovesNothing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("promptUp");
        for (const QSize size : {QSize(900, 600), QSize(1200, 780), QSize(1440, 900)}) {
            for (const char *target : {"privacyPolicyURLRow", "supportURLRow", "Automatic", "Scheduled"})
                QTest::addRow("%dx%d %s", size.width(), size.height(), target)
                    << size << QString::fromLatin1(target) << false;
            QTest::addRow("%dx%d privacyPolicyURLRow, prompt up", size.width(), size.height())
                << size << QStringLiteral("privacyPolicyURLRow") << true;
        }
    }
    void aClickOnAFieldInSightMovesNothing()
    {
        QFETCH(QSize, size);
        QFETCH(QString, target);
        QFETCH(bool, promptUp);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        GenericModuleView *frame = screen->moduleFrame();
        kit::ModernDetailView *page = frame->page();
        QScrollBar *bar = page->verticalScrollBar();
        QWidget *clicked = nullptr;
        if (auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(target)) {
            clicked = row->inputWidget();
        } else {
            const ReleaseType type = target == QLatin1String("Scheduled") ? ReleaseType::Scheduled : ReleaseType::AfterApproval;
            for (auto *option : screen->findChildren<ReleaseTypeOptionRow *>())
                if (option->releaseType() == type)
                    clicked = option;
        }
        QVERIFY(clicked);
        if (promptUp) {
            type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
            QTRY_VERIFY(frame->savePrompt()->isVisible() && !frame->savePrompt()->graphicsEffect());
        }
        QApplication::setCursorFlashTime(0);
        const auto at = [page, clicked] { return QRect(clicked->mapTo(page->viewport(), QPoint(0, 0)), clicked->size()); };
        // In sight in the view's upper half, clear of whatever floats there now.
        QTRY_VERIFY((bar->setValue(clicked->mapTo(page->widget(), QPoint(0, 0)).y() - page->viewport()->height() / 3),
                     testing::waitUntilIdle(screen.get()).idle && page->viewport()->rect().contains(at()) &&
                         !page->floatingCover().intersects(at())));
        const int before = bar->value();
        QVERIFY(testing::clickWhenReachable(clicked));
        if (target.endsWith(QLatin1String("Row")))
            QTRY_VERIFY(clicked->hasFocus());
        else
            QTRY_VERIFY(frame->savePrompt()->isVisible() && !frame->savePrompt()->graphicsEffect());
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        // A release type clicked stays where it is like any field; the date
        // row a scheduled release brings may lie under the bars until it
        // takes the focus.
        QWidget *shown = clicked;
        const QRect now(shown->mapTo(page->viewport(), QPoint(0, 0)), shown->size());
        const QRect cover =
            page->floatingCover().intersected(QRect(now.left(), 0, now.width(), page->viewport()->height())).boundingRect();
        const QRect unmoved = now.translated(0, bar->value() - before);
        if (!cover.intersects(unmoved) && page->viewport()->rect().contains(unmoved)) {
            QCOMPARE(bar->value(), before);
        } else {
            // Lifted just clear, no further.
            QVERIFY(!cover.intersects(now) && page->viewport()->rect().contains(now));
            QVERIFY2(cover.top() - now.bottom() <= 40, qPrintable(QString::number(cover.top() - now.bottom())));
        }
        if (target == QLatin1String("Scheduled")) {
            QWidget *date = screen->findChild<VersionReleaseView *>()->datePicker()->dateEdit();
            QTRY_VERIFY(date->isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(date->hasFocus() || date->isAncestorOf(QApplication::focusWidget()));
            const auto dateAt = [page, date] { return QRect(date->mapTo(page->viewport(), QPoint(0, 0)), date->size()); };
            QTRY_VERIFY2(!page->floatingCover().intersects(dateAt()) && page->viewport()->rect().contains(dateAt()),
                         qPrintable(QStringLiteral("%1..%2 under %3")
                                        .arg(dateAt().top())
                                        .arg(dateAt().bottom())
                                        .arg(page->floatingCover().boundingRect().top())));
        }
    }

    // A save that ends moves nothing the user sees: not when the prompt
    // leaves with the room it kept at the page's end, and not while the
    // section's own bar says it saves and closes. Away from the end, every
    // scroll position the page takes from the click on Save to rest counts,
    // a bounce included. At the end, the section's bar closes far above the
    // view: the scroll follows it so that what is in sight stays, every
    // frame, where it stood, rather than lift the page's end into the view.
    void aSaveLeavesThePageWhereItIs_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("atTheEnd");
        QTest::addColumn<bool>("sectionSave");
        QTest::addColumn<bool>("scheduled");
        for (const QSize size : {QSize(900, 600), QSize(1200, 780)}) {
            QTest::addRow("%dx%d prompt, at the end", size.width(), size.height()) << size << true << false << false;
            QTest::addRow("%dx%d section, at its field", size.width(), size.height())
                << size << false << true << false;
            QTest::addRow("%dx%d scheduled release, section", size.width(), size.height())
                << size << false << true << true;
        }
    }
    void aSaveLeavesThePageWhereItIs()
    {
        QFETCH(QSize, size);
        QFETCH(bool, atTheEnd);
        QFETCH(bool, sectionSave);
        QFETCH(bool, scheduled);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        GenericModuleView *frame = screen->moduleFrame();
        kit::ModernDetailView *page = frame->page();
        QScrollBar *bar = page->verticalScrollBar();
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("supportURLRow"));
        QVERIFY(row);
        QWidget *field = row->inputWidget();
        if (scheduled) {
            for (auto *option : screen->findChildren<ReleaseTypeOptionRow *>())
                if (option->releaseType() == ReleaseType::Scheduled)
                    field = option;
            QTRY_VERIFY((bar->setValue(field->mapTo(page->widget(), QPoint(0, 0)).y() - page->viewport()->height() / 4),
                         testing::waitUntilIdle(screen.get()).idle));
            QVERIFY(testing::clickWhenReachable(field));
            auto *release = screen->findChild<VersionReleaseView *>();
            QTRY_VERIFY(release->datePicker()->isVisible());
            // Tab brings the date row clear of the bars; the date picked
            // keeps the focus while its section saves.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(release->datePicker()->dateEdit()->hasFocus());
            release->datePicker()->dateEdit()->setDateTime(
                QDateTime(QDate::currentDate().addDays(5), QTime(14, 0), Qt::UTC));
        } else {
            type(*screen, row->objectName(), QStringLiteral("https://example.com/help"));
        }
        VantroSavePrompt *prompt = frame->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && prompt->saveButton()->isEnabled());
        kit::PendingChangesIndicator *own = nullptr;
        for (QWidget *up = field->parentWidget(); up && !own; up = up->parentWidget())
            if (auto *section = qobject_cast<kit::TrackedEntityFrame *>(up))
                own = section->pendingChanges();
        QVERIFY(own);
        QTRY_VERIFY(own->isVisible() && own->height() > 0);
        QApplication::setCursorFlashTime(0);
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        if (atTheEnd) {
            bar->setValue(bar->maximum());
        } else {
            // The section's Save in sight in the view's upper half.
            QTRY_VERIFY((bar->setValue(own->mapTo(page->widget(), QPoint(0, 0)).y() - page->viewport()->height() / 3),
                         testing::waitUntilIdle(screen.get()).idle &&
                             !page->floatingCover().intersects(QRect(own->mapTo(page->viewport(), QPoint(0, 0)), own->size()))));
        }
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        const int before = bar->value();
        // What is in sight on the page, save what holds the section's bar
        // and so gets shorter as it closes.
        QList<QPointer<QWidget>> inSight;
        const QRect view(page->viewport()->mapToGlobal(QPoint(0, 0)), page->viewport()->size());
        for (QWidget *shown : page->widget()->findChildren<QWidget *>())
            if (shown->isVisible() && !shown->isAncestorOf(own) && shown != own && !own->isAncestorOf(shown) &&
                view.intersects(*testing::placeOf(shown)))
                inSight.append(shown);
        QVERIFY(!atTheEnd || !inSight.isEmpty());
        testing::PlaceLog places(frame, testing::PlaceLog::At::frames, [&inSight] {
            testing::PlaceLog::Places now;
            for (const QPointer<QWidget> &shown : inSight)
                now.insert(QStringLiteral("%1 %2 %3")
                               .arg(QString::fromLatin1(shown ? shown->metaObject()->className() : "gone"),
                                    shown ? shown->objectName() : QString())
                               .arg(quintptr(shown.data()), 0, 16),
                           testing::placeOf(shown));
            return now;
        });
        QList<int> seen;
        // Heard only while `seen` lives: the screen scrolls again as it is taken down.
        QObject listening;
        connect(bar, &QScrollBar::valueChanged, &listening, [&seen](int value) { seen.append(value); });
        m_asc.server->setLatency(std::chrono::milliseconds(200));
        // The pointer an earlier test left resting would keep the saved line
        // on screen: this test asks where the page stays, not how long a
        // pointer holds the prompt.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        QVERIFY(testing::clickWhenReachable(sectionSave ? static_cast<QWidget *>(own->saveButton()) : prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isVisible(), 10000);
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        if (atTheEnd) {
            const QString moved = places.moves();
            QVERIFY2(moved.isEmpty(), qPrintable(moved));
            return;
        }
        QString moves;
        for (int value : seen)
            moves += QStringLiteral(" %1").arg(value - before);
        QVERIFY2(seen.isEmpty() && bar->value() == before, qPrintable(QStringLiteral("moved by%1").arg(moves)));
    }

    // The user types in one section, then in a field of a section below it,
    // and saves: the first section's own bar closes above the field typed
    // in, which stays where it is in the view while the bar closes and after.
    void aBarClosingAboveLeavesTheFieldTypedInStill_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("byKey");
        for (const QSize size : {QSize(900, 600), QSize(1200, 780)}) {
            QTest::addRow("%dx%d Save clicked", size.width(), size.height()) << size << false;
            QTest::addRow("%dx%d save key", size.width(), size.height()) << size << true;
        }
    }
    void aBarClosingAboveLeavesTheFieldTypedInStill()
    {
        QFETCH(QSize, size);
        QFETCH(bool, byKey);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        GenericModuleView *frame = screen->moduleFrame();
        kit::ModernDetailView *page = frame->page();
        VantroSavePrompt *prompt = frame->savePrompt();
        const auto ownBar = [](const QWidget *inside) -> kit::PendingChangesIndicator * {
            for (QWidget *up = inside->parentWidget(); up; up = up->parentWidget())
                if (auto *section = qobject_cast<kit::TrackedEntityFrame *>(up); section && section->pendingChanges())
                    return section->pendingChanges();
            return nullptr;
        };
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        kit::PendingChangesIndicator *above =
            ownBar(screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow")));
        QVERIFY(above);
        QTRY_VERIFY(above->isVisible() && above->height() > 0);
        QWidget *field = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("keywordsRow"))->inputWidget();
        const auto at = [page, field] { return field->mapTo(page->viewport(), QPoint(0, 0)); };
        const auto clear = [page, &at, field] {
            const QRect place(at(), field->size());
            return page->viewport()->rect().contains(place) && !page->floatingCover().intersects(place);
        };
        QApplication::setCursorFlashTime(0);
        // The field wheeled to the view's upper part, the bar that will close above it on the page.
        QTRY_VERIFY(testing::wheelBy(page, at().y() - page->viewport()->height() / 4) &&
                    testing::waitUntilIdle(screen.get()).idle && clear());
        QVERIFY(above->mapTo(page->widget(), QPoint(0, 0)).y() < field->mapTo(page->widget(), QPoint(0, 0)).y());
        QVERIFY(testing::clickWhenReachable(field));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral(",stille"));
        kit::PendingChangesIndicator *own = ownBar(field);
        QVERIFY(own && own != above);
        QTRY_VERIFY(own->isVisible() && own->height() > 0);
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        QVERIFY(clear());
        const QPoint before = at();
        testing::PlaceLog places(frame, testing::PlaceLog::At::frames,
                                 [field] { return testing::PlaceLog::Places{{QStringLiteral("field"), testing::placeOf(field)}}; });
        if (byKey)
            QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        else
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QTRY_VERIFY(!above->isVisible() && !own->isVisible() && !prompt->isVisible());
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(at(), before);
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
    }

    // A pointer resting over the page while the user works by keys alone:
    // the first keys in a field (its section's own bar opening beneath it,
    // the save card coming) and the save key after them move nothing of the
    // page under it, in a window as small as the app allows.
    void keysMoveNothingUnderAPointerAtRest_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("rowName");
        // Where the field's top stands in the view, as a share of its height.
        QTest::addColumn<double>("fieldAt");
        QTest::addColumn<bool>("saveByKey");
        // The smallest window, and a 1440×900 screen magnified twice.
        for (const QSize size : {QSize(900, 600), QSize(900, 560), QSize(720, 450), QSize(640, 480)}) {
            for (const double at : {0.1, 0.4, 0.65}) {
                QTest::addRow("%dx%d App Name at %.2f, save key", size.width(), size.height(), at)
                    << size << QStringLiteral("appNameRow") << at << true;
                QTest::addRow("%dx%d Promotional Text at %.2f, first keys", size.width(), size.height(), at)
                    << size << QStringLiteral("promotionalTextRow") << at << false;
                QTest::addRow("%dx%d Promotional Text at %.2f, save key", size.width(), size.height(), at)
                    << size << QStringLiteral("promotionalTextRow") << at << true;
            }
        }
    }
    void keysMoveNothingUnderAPointerAtRest()
    {
        QFETCH(QSize, size);
        QFETCH(QString, rowName);
        QFETCH(double, fieldAt);
        QFETCH(bool, saveByKey);
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([] { QApplication::setCursorFlashTime(1000); });
        // The pointer is brought to the page later, from wherever it was as the window came up.
        QCursor::setPos(QPoint(1, 1));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        GenericModuleView *frame = screen->moduleFrame();
        kit::ModernDetailView *page = frame->page();
        VantroSavePrompt *prompt = frame->savePrompt();
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(rowName);
        QVERIFY(row);
        QWidget *field = row->inputWidget();
        QScrollBar *scroll = page->verticalScrollBar();
        QTRY_VERIFY(testing::wheelBy(page, field->mapTo(page->viewport(), QPoint(0, 0)).y() -
                                               int(page->viewport()->height() * fieldAt)) &&
                    testing::waitUntilIdle(screen.get()).idle);
        QVERIFY(testing::clickWhenReachable(field));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        if (saveByKey) {
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, QStringLiteral(" 3"));
            QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && prompt->saveButton()->isEnabled());
        }
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        // The pointer at rest over the page, beside the field, as a user's
        // hand left on the mouse.
        const QPoint rest = page->viewport()->mapToGlobal(QPoint(page->viewport()->width() - 60, page->viewport()->height() / 3));
        QCursor::setPos(rest);
        QTest::mouseMove(screen->windowHandle(), screen->mapFromGlobal(rest));
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        const int before = scroll->value();
        QList<int> seen;
        // Gone before the list it writes to.
        auto watching = std::make_unique<QObject>();
        connect(scroll, &QScrollBar::valueChanged, watching.get(), [&seen](int value) { seen << value; });
        testing::PlaceLog places(frame, testing::PlaceLog::At::frames,
                                 [field] { return testing::PlaceLog::Places{{QStringLiteral("field"), testing::placeOf(field)}}; });
        if (saveByKey) {
            QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!prompt->isVisible(), 10000);
        } else {
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, QStringLiteral(" now"));
            QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        }
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        // The field typed in stays in sight.
        const QRect inView(page->viewport()->mapTo(frame, QPoint()), page->viewport()->size());
        const QRect fieldAtNow(field->mapTo(frame, QPoint()), field->size());
        QVERIFY2(inView.contains(fieldAtNow) ||
                     (fieldAtNow.height() > inView.height() && fieldAtNow.intersects(inView)),
                 qPrintable(QStringLiteral("field %1,%2 %3x%4, view %5,%6 %7x%8")
                                .arg(fieldAtNow.x()).arg(fieldAtNow.y()).arg(fieldAtNow.width())
                                .arg(fieldAtNow.height()).arg(inView.x()).arg(inView.y()).arg(inView.width())
                                .arg(inView.height())));
        QString moves;
        for (int value : seen)
            moves += QStringLiteral(" %1").arg(value - before);
        QVERIFY2(seen.isEmpty() && scroll->value() == before, qPrintable(QStringLiteral("moved by%1").arg(moves)));
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
    }

    // A save failed and Details lists why; the user saves again by the key,
    // the pointer left at rest over the page, and the answer comes late:
    // as it comes (saved, or failed again), with Details still open, nothing
    // of the page moves under the pointer, and the field stays in sight.
    void anOutcomeWithDetailsOpenMovesNothingUnderAPointerAtRest_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("fieldAt");
        QTest::addColumn<bool>("failsAgain");
        for (const QSize size : {QSize(900, 600), QSize(720, 450)})
            for (const double at : {0.1, 0.5})
                for (const bool again : {false, true})
                    QTest::addRow("%dx%d App Name at %.2f, %s", size.width(), size.height(), at,
                                  again ? "fails again" : "saved")
                        << size << at << again;
    }
    void anOutcomeWithDetailsOpenMovesNothingUnderAPointerAtRest()
    {
        QFETCH(QSize, size);
        QFETCH(double, fieldAt);
        QFETCH(bool, failsAgain);
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([] { QApplication::setCursorFlashTime(1000); });
        QCursor::setPos(QPoint(1, 1));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        GenericModuleView *frame = screen->moduleFrame();
        kit::ModernDetailView *page = frame->page();
        VantroSavePrompt *prompt = frame->savePrompt();
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(row);
        QWidget *field = row->inputWidget();
        QScrollBar *scroll = page->verticalScrollBar();
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        // The user's wheel takes the field up to where it is asked for (the
        // notch that reaches there), short of one that would take it out of
        // sight, or as far as the page goes.
        const auto fieldTop = [&] { return field->mapTo(page->viewport(), QPoint(0, 0)).y(); };
        const int wanted = int(page->viewport()->height() * fieldAt);
        for (int notch = 0, step = 1; notch < 100 && scroll->value() < scroll->maximum(); ++notch) {
            if (fieldTop() <= wanted || fieldTop() - step < 0)
                break;
            const int before = fieldTop();
            testing::turnWheel(page, 1);
            QVERIFY(testing::waitUntilIdle(screen.get()).idle);
            step = before - fieldTop();
            QVERIFY(step > 0);
        }
        QVERIFY2(fieldTop() >= 0, qPrintable(QString::number(fieldTop())));
        QVERIFY(testing::clickWhenReachable(field));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral(" 3"));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && prompt->saveButton()->isEnabled());
        const QString path = QStringLiteral("/v1/appInfoLocalizations/il-en");
        const QJsonArray refusal{QJsonObject{{QStringLiteral("status"), QStringLiteral("500")},
                                             {QStringLiteral("code"), QStringLiteral("UNEXPECTED_ERROR")},
                                             {QStringLiteral("title"), QStringLiteral("Unexpected error")},
                                             {QStringLiteral("detail"),
                                              QStringLiteral("The server could not store the change.")}}};
        m_asc.server->failNext(QStringLiteral("PATCH"), path, 500, refusal);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_COMPARE(finished.size(), 1);
        QAbstractButton *details = prompt->detailsButton();
        QTRY_VERIFY(details && details->isVisible());
        QVERIFY(testing::clickWhenReachable(details));
        QTRY_VERIFY(prompt->isBlockerListOpen() || details->text() == QStringLiteral("Hide Details"));
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        // Back to the field by a click, as the user does, and the field
        // where it was asked for, in case Details took room from the view.
        QVERIFY(testing::clickWhenReachable(field));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        // The pointer at rest over the page, beside the field.
        const QPoint rest =
            page->viewport()->mapToGlobal(QPoint(page->viewport()->width() - 60, page->viewport()->height() / 3));
        QCursor::setPos(rest);
        QTest::mouseMove(screen->windowHandle(), screen->mapFromGlobal(rest));
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        const int before = scroll->value();
        QList<int> seen;
        auto watching = std::make_unique<QObject>();
        connect(scroll, &QScrollBar::valueChanged, watching.get(), [&seen](int value) { seen << value; });
        testing::PlaceLog places(frame, testing::PlaceLog::At::frames, [field] {
            return testing::PlaceLog::Places{{QStringLiteral("field"), testing::placeOf(field)}};
        });
        if (failsAgain)
            m_asc.server->failNext(QStringLiteral("PATCH"), path, 500, refusal);
        m_asc.server->holdReplies(QStringLiteral("PATCH"), path);
        QVERIFY(prompt->isBlockerListOpen());
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(m_asc.server->heldReplies(), 1);
        // The card shows the save running meanwhile, as it does.
        QVERIFY(testing::runQueuedWork());
        m_asc.server->stopHolding();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
        if (!failsAgain)
            QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QString moves;
        for (int value : seen)
            moves += QStringLiteral(" %1").arg(value - before);
        QVERIFY2(seen.isEmpty() && scroll->value() == before, qPrintable(QStringLiteral("moved by%1").arg(moves)));
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        const QRect view(page->viewport()->mapToGlobal(QPoint()), page->viewport()->size());
        QVERIFY(view.contains(QRect(field->mapToGlobal(QPoint()), field->size())));
    }

    // The declaration chosen by a click with the pointer left on it: the
    // rule's line folds and the section's own bar opens, and nothing of the
    // page moves under the pointer; the user wheels down to the bar, and its
    // Save, clicked, moves nothing of the page as the bar folds.
    void aContentRightsChoiceAndItsBarsSaveMoveNothing_data()
    {
        QTest::addColumn<QSize>("size");
        // Room the view has below the chosen row when it is clicked, as a
        // share of the bar's height: none of the bar, half of it (cut once
        // the rule's line has folded), all of it and more.
        QTest::addColumn<double>("roomBelow");
        for (const QSize size : {QSize(900, 600), QSize(1366, 768)})
            for (const double room : {0.0, 0.5, 1.4})
                QTest::addRow("%dx%d, %.1f of the bar below", size.width(), size.height(), room) << size << room;
    }
    void aContentRightsChoiceAndItsBarsSaveMoveNothing()
    {
        QFETCH(QSize, size);
        QFETCH(double, roomBelow);
        QJsonObject app = *m_asc.server->resource(QStringLiteral("apps"), QStringLiteral("app-1"));
        QJsonObject attributes = app.value(QStringLiteral("attributes")).toObject();
        attributes.remove(QStringLiteral("contentRightsDeclaration"));
        app.insert(QStringLiteral("attributes"), attributes);
        m_asc.server->put(app);
        // The pointer is brought to the page later, from wherever it was as the window came up.
        QCursor::setPos(QPoint(1, 1));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        auto *selector = screen->findChild<compliance::TrackedContentRightsSelector *>();
        QVERIFY(selector);
        compliance::ContentRightsOptionRow *uses = nullptr;
        for (compliance::ContentRightsOptionRow *option : selector->rows())
            if (option->option() == ContentRightsDeclaration::UsesThirdPartyContent)
                uses = option;
        QVERIFY(uses);
        kit::TrackedEntityFrame *frame = nullptr;
        for (QWidget *up = selector; up && !frame; up = up->parentWidget())
            frame = qobject_cast<kit::TrackedEntityFrame *>(up);
        QVERIFY(frame && frame->pendingChanges());
        // The bar's height as it will open, from a frame like it laid out
        // alone: the room below the row is a share of it.
        const int barHeight = frame->pendingChanges()->sizeHint().height();
        QScrollBar *scroll = page->verticalScrollBar();
        const auto rowFoot = [&] { return uses->mapTo(page->viewport(), QPoint(0, uses->height())).y(); };
        QTRY_VERIFY(testing::wheelBy(page, rowFoot() - (page->viewport()->height() - int(barHeight * roomBelow))) &&
                    testing::waitUntilIdle(screen.get()).idle);
        QVERIFY(testing::reachable(uses));
        // The click on the choice, and the pointer left resting there.
        const QPoint rest = uses->mapToGlobal(QPoint(uses->width() * 2 / 3, uses->height() / 3));
        QCursor::setPos(rest);
        QTest::mouseMove(screen->windowHandle(), screen->mapFromGlobal(rest));
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        const int before = scroll->value();
        QList<int> seen;
        // Gone before the list it writes to.
        auto watching = std::make_unique<QObject>();
        connect(scroll, &QScrollBar::valueChanged, watching.get(), [&seen](int value) { seen << value; });
        const auto movesBy = [&] {
            QString moves;
            for (int value : seen)
                moves += QStringLiteral(" %1").arg(value - before);
            return QStringLiteral("moved by%1").arg(moves);
        };
        auto places = std::make_unique<testing::PlaceLog>(screen.get(), testing::PlaceLog::At::frames, [uses] {
            return testing::PlaceLog::Places{{QStringLiteral("choice"), testing::placeOf(uses)}};
        });
        QTest::mouseClick(uses, Qt::LeftButton, {}, uses->mapFromGlobal(rest));
        QTRY_VERIFY(frame->isBarShown());
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        QVERIFY2(seen.isEmpty() && scroll->value() == before, qPrintable(movesBy()));
        QString moved = places->moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        kit::PendingChangesIndicator *bar = frame->pendingChanges();
        QWidget *barSave = bar->saveButton();

        // The user wheels down to the bar if it is not in sight, and clicks
        // its Save, the pointer left on it.
        for (int notches = 0; notches < 40 && !testing::reachable(barSave); ++notches) {
            const QPoint at = page->viewport()->mapFromGlobal(rest);
            QWheelEvent wheel(at, rest, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(page->viewport(), &wheel);
            QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        }
        QTRY_VERIFY(testing::reachable(barSave) && barSave->isEnabled());
        const QPoint onSave = barSave->mapToGlobal(barSave->rect().center());
        QCursor::setPos(onSave);
        QTest::mouseMove(screen->windowHandle(), screen->mapFromGlobal(onSave));
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        const int atSave = scroll->value();
        seen.clear();
        places = std::make_unique<testing::PlaceLog>(screen.get(), testing::PlaceLog::At::frames, [uses] {
            return testing::PlaceLog::Places{{QStringLiteral("choice"), testing::placeOf(uses)}};
        });
        QTest::mouseClick(barSave, Qt::LeftButton);
        const auto compliance = entity<compliance::PrivacyCompliance>(*screen);
        QTRY_VERIFY_WITH_TIMEOUT(!compliance->hasUnsavedChanges(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!frame->isBarShown(), 10000);
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QVERIFY2(seen.isEmpty() && scroll->value() == atSave, qPrintable(movesBy()));
        moved = places->moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
    }

    // The first key typed in Keywords moves nothing of its row, nor does the
    // save that ends the change.
    void theFirstKeyInKeywordsMovesNothing_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(900, 600), QSize(640, 480)})
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }
    void theFirstKeyInKeywordsMovesNothing()
    {
        QFETCH(QSize, size);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        GenericModuleView *frame = screen->moduleFrame();
        kit::ModernDetailView *page = frame->page();
        auto *row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("keywordsRow"));
        QWidget *field = row->inputWidget();
        const auto at = [page, field] { return QRect(field->mapTo(page->viewport(), QPoint(0, 0)), field->size()); };
        QApplication::setCursorFlashTime(0);
        QTRY_VERIFY(testing::wheelBy(page, at().top() - page->viewport()->height() / 4) &&
                    testing::waitUntilIdle(screen.get()).idle && page->viewport()->rect().contains(at()) &&
                    !page->floatingCover().intersects(at()));
        QVERIFY(testing::clickWhenReachable(field));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        const QRect before = at();
        testing::PlaceLog places(frame, testing::PlaceLog::At::frames, [row, field] {
            return testing::PlaceLog::Places{{QStringLiteral("row"), testing::placeOf(row)},
                                             {QStringLiteral("field"), testing::placeOf(field)}};
        });
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_X);
        VantroSavePrompt *prompt = frame->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        QCOMPARE(at(), before);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submissionManager()->hasUnsavedChanges(), 10000);
        QTRY_VERIFY(!prompt->isVisible());
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        QCOMPARE(at(), before);
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
    }

    // The window made smaller while the user types in Keywords: the page
    // keeps the field in sight, at about the same share of the view's height
    // as before, clear of the bars, rather than leave the view on what
    // stood above it. Made smaller in two steps before the event loop
    // turns, the second step goes on from where the first is to put it.
    void aSmallerWindowKeepsTheFieldTypedInInSight_data()
    {
        QTest::addColumn<QList<QSize>>("steps");
        QTest::newRow("at once") << QList<QSize>{QSize(640, 480)};
        QTest::newRow("in two steps") << QList<QSize>{QSize(770, 540), QSize(640, 480)};
    }
    void aSmallerWindowKeepsTheFieldTypedInInSight()
    {
        QFETCH(QList<QSize>, steps);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(900, 600);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        QWidget *field = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("keywordsRow"))->inputWidget();
        const auto at = [page, field] { return QRect(field->mapTo(page->viewport(), QPoint(0, 0)), field->size()); };
        const auto clear = [page, &at] {
            return page->viewport()->rect().contains(at()) && !page->floatingCover().intersects(at());
        };
        QApplication::setCursorFlashTime(0);
        QTRY_VERIFY(testing::wheelBy(page, at().top() - page->viewport()->height() / 3) &&
                    testing::waitUntilIdle(screen.get()).idle && clear());
        QVERIFY(testing::clickWhenReachable(field));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        const double share = double(at().top()) / page->viewport()->height();
        for (const QSize step : std::as_const(steps))
            screen->resize(step);
        QTRY_COMPARE(screen->size(), QSize(640, 480));
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(QApplication::focusWidget(), field);
        const QString seen = QStringLiteral("the field at %1..%2 of a view %3 high, the cover from %4, %5 of it before")
                                 .arg(at().top())
                                 .arg(at().bottom())
                                 .arg(page->viewport()->height())
                                 .arg(page->floatingCover().boundingRect().top())
                                 .arg(share);
        QVERIFY2(clear(), qPrintable(seen));
        // A field revealed clear of the bars may stand higher than its share.
        const int wanted = qRound(share * page->viewport()->height());
        QVERIFY2(at().top() <= wanted + 2 && at().top() >= std::min(wanted, page->viewport()->height() / 8),
                 qPrintable(seen));
    }

    // Typing in the story's texts leaves the section's header alone: a title
    // that does not change is not painted again.
    void typingLeavesTheStoryHeaderUnpainted()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        auto *story = screen->findChild<AppStoryDescriptionView *>();
        QVERIFY(story);
        auto *header = story->findChild<kit::SectionHeader *>();
        QVERIFY(header);
        const QString title = header->title();
        QApplication::setCursorFlashTime(0);
        // The first key brings the prompt and the section's bar: the page around changes once.
        append(*screen, QStringLiteral("keywordsRow"), QStringLiteral(",stille"));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        int painted = 0;
        struct Counter final : QObject {
            QWidget *header;
            int *count;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint && watched->isWidgetType() &&
                    (watched == header || header->isAncestorOf(static_cast<QWidget *>(watched))))
                    ++*count;
                return false;
            }
        } counter;
        counter.header = header;
        counter.count = &painted;
        qApp->installEventFilter(&counter);
        auto *field = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("keywordsRow"))->inputWidget();
        QTest::keyClicks(field, QStringLiteral(",ruhe"));
        const auto settled = testing::waitUntilIdle(screen.get());
        qApp->removeEventFilter(&counter);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(header->title(), title);
        QCOMPARE(painted, 0);
    }

    // Details opens its lines in a short window too: as many first lines
    // whole as the bars' share of the page leaves room for (the bars stack
    // in a window too narrow for them side by side, leaving room for one),
    // the rest a scroll away, and the screen comes to rest.
    void detailsShowTheirLinesInAShortWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("wholeLines");
        QTest::addRow("1366x768") << QSize(1366, 768) << 2;
        QTest::addRow("1024x768, stacked") << QSize(1024, 768) << 1;
        QTest::addRow("1366x650") << QSize(1366, 650) << 2;
    }
    void detailsShowTheirLinesInAShortWindow()
    {
        QFETCH(QSize, size);
        QFETCH(int, wholeLines);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = std::make_unique<View>(m_asc.environment(), m_asc.settings);
        screen->resize(size);
        screen->show();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        type(*screen, QStringLiteral("supportURLRow"), QStringLiteral("not a link"));
        type(*screen, QStringLiteral("marketingURLRow"), QStringLiteral("no link either"));
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral(" "));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->detailsButton()->isVisible());
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_VERIFY(prompt->isBlockerListShown() && prompt->blockerLines().size() >= 3);
        QApplication::setCursorFlashTime(0);
        const auto settled = testing::waitUntilIdle(screen.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        auto *list = prompt->findChild<QScrollArea *>();
        QVERIFY(list && list->isVisible());
        const QRect shown = list->viewport()->rect();
        const QList<QLabel *> lines = prompt->blockerLines();
        for (int i = 0; i < wholeLines; ++i) {
            QLabel *line = lines.at(i);
            const QRect at(line->mapTo(list->viewport(), QPoint(0, 0)), line->size());
            QVERIFY2(shown.contains(at) && line->height() >= line->heightForWidth(line->width()),
                     qPrintable(QStringLiteral("line %1 at %2,%3 %4x%5 in a list %6 high")
                                    .arg(i)
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(at.width())
                                    .arg(at.height())
                                    .arg(shown.height())));
        }
        QVERIFY(screen->moduleFrame()->rect().contains(screen->moduleFrame()->floatingBar()->geometry()));
    }

    // While a save runs only the spinner and the pulsing symbol are drawn
    // again, not the page or the bar around them.
    // Once the prompt has slid away after a save, what the window shows
    // where it stood is the page as drawn afresh: no tick, shadow or panel
    // of it is left behind.
    // As the prompt slides away after a save and once it has gone, what the
    // window shows where it stood is what a fresh drawing of the page shows
    // at that moment: no tick, shadow or panel of it stays behind.
    void aLeavingPromptLeavesNoPaintBehind()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        // Small enough to lie whole on a display at twice the scale.
        screen->resize(760, 560);
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QApplication::setCursorFlashTime(0);
        const QRect stood =
            QRect(prompt->mapTo(screen.get(), QPoint(0, 0)), prompt->size()).adjusted(0, -40, 0, 40) & screen->rect();
        const qreal ratio = screen->devicePixelRatioF();
        // Where the platform's grab is not at the window's own scale
        // (offscreen under a scale factor) the two cannot be compared.
        if (screen->windowHandle()->screen()->grabWindow(screen->winId()).width() != qRound(screen->width() * ratio))
            QSKIP("the platform grabs this window at another scale");
        // The pixels of `stood` that the window shows and a fresh drawing does not.
        const auto leftOver = [&](const QString &moment) {
            const QPixmap window = screen->windowHandle()->screen()->grabWindow(screen->winId());
            const QImage fresh = screen->grab(stood).toImage().convertToFormat(QImage::Format_RGB32);
            const QRect device(QPointF(stood.topLeft() * ratio).toPoint(), fresh.size());
            const QImage shown = window.toImage().convertToFormat(QImage::Format_RGB32).copy(device);
            int differing = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    differing += shown.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
            if (differing) {
                shown.save(QDir::temp().filePath(QStringLiteral("prompt-%1-shown.png").arg(moment)));
                fresh.save(QDir::temp().filePath(QStringLiteral("prompt-%1-fresh.png").arg(moment)));
            }
            return differing;
        };
        // Held still halfway out from the moment the saved line's rest ends
        // and the prompt starts to leave, the slide is drawn once more in full.
        QPointer<QVariantAnimation> slide;
        auto *rest = prompt->findChild<QTimer *>(QStringLiteral("savedLineRest"));
        QVERIFY(rest);
        connect(rest, &QTimer::timeout, this, [&] {
            slide = prompt->findChild<QVariantAnimation *>();
            if (slide) {
                slide->pause();
                slide->setCurrentTime(slide->duration() / 2);
            }
        });
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(slide && prompt->graphicsEffect(), 10000);
        struct Paints : QObject {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Paint ? 1 : 0;
                return false;
            }
        } paints;
        screen->installEventFilter(&paints);
        screen->update();
        QTRY_VERIFY(paints.count > 0);
        screen->removeEventFilter(&paints);
        QCOMPARE(leftOver(QStringLiteral("leaving")), 0);
        slide->resume();
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isVisible(), 10000);
        const testing::IdleOutcome idle = testing::waitUntilIdle(screen.get());
        QVERIFY2(idle.idle, qPrintable(idle.report));
        QCOMPARE(leftOver(QStringLiteral("gone")), 0);
    }

    // The cards on the bar at the page's foot cast their shadows whole, round
    // at the ends: below each drawn card the window shows the page with the
    // card's shadow on it, as a fresh drawing of the two does, though only
    // the drawn card takes clicks and the shadow's room is the page's.
    void theBarsCardsCastWholeShadows_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QSize>("size");
        QTest::newRow("save prompt") << QStringLiteral("savePrompt") << QSize(1200, 900);
        QTest::newRow("save prompt, stacked") << QStringLiteral("savePrompt") << QSize(760, 560);
        QTest::newRow("readiness card") << QStringLiteral("readinessFloatingButton") << QSize(1200, 900);
    }
    void theBarsCardsCastWholeShadows()
    {
        QFETCH(QString, card);
        QFETCH(QSize, size);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->resize(size);
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        // Away from the cards, which grow under the pointer.
        QCursor::setPos(screen->mapToGlobal(QPoint(2, 2)));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QApplication::setCursorFlashTime(0);
        const auto idle = testing::waitUntilIdle(screen.get());
        QVERIFY2(idle.idle, qPrintable(idle.report));
        GenericModuleView *frame = screen->moduleFrame();
        auto *drawn = frame->findChild<QWidget *>(card);
        QVERIFY(drawn && drawn->isVisible());
        auto *caster = dynamic_cast<motion::ShadowCaster *>(drawn);
        QVERIFY(caster);
        const QMargins room = drawn->property(kit::kShadowMarginsProperty).value<QMargins>();
        QVERIFY(room.bottom() > 2);
        // The room under the drawn card, the whole width of its place.
        const QRect under(0, drawn->height() - room.bottom(), drawn->width(), room.bottom());
        const QRect inWindow = under.translated(drawn->mapTo(screen.get(), QPoint(0, 0)));
        const qreal ratio = screen->devicePixelRatioF();
        const QPixmap window = screen->windowHandle()->screen()->grabWindow(screen->winId());
        if (window.width() != qRound(screen->width() * ratio))
            QSKIP("the platform grabs this window at another scale");
        const QImage shown = window.toImage()
                                 .convertToFormat(QImage::Format_RGB32)
                                 .copy(QRect(QPointF(inWindow.topLeft() * ratio).toPoint(), inWindow.size() * ratio));
        // The page there with the card's shadow painted on it.
        QImage fresh = frame->page()
                           ->grab(QRect(frame->page()->mapFrom(screen.get(), inWindow.topLeft()), inWindow.size()))
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&fresh);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(-under.topLeft());
            motion::paintCardShadow(painter, caster->cardShadow());
        }
        fresh = fresh.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), fresh.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = fresh.pixel(x, y);
                differing += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                                     std::abs(qBlue(a) - qBlue(b)) > 2
                                 ? 1
                                 : 0;
            }
        if (differing) {
            shown.save(QDir::temp().filePath(QStringLiteral("shadow-%1-shown.png").arg(card)));
            fresh.save(QDir::temp().filePath(QStringLiteral("shadow-%1-fresh.png").arg(card)));
        }
        QCOMPARE(differing, 0);
        // The shadow is the page's to click.
        QWidget *bar = frame->floatingBar();
        QWidget *hit = screen->childAt(inWindow.center());
        QVERIFY2(hit && hit != bar && !bar->isAncestorOf(hit),
                 hit ? hit->metaObject()->className() : "nothing");
    }

    // The cards' shadows lie right under the bar, over the page: restacked
    // once something came between (a sibling the bar rises over), not as
    // the bar is merely placed anew.
    void theCardsShadowsAreRestackedOnlyWhenSomethingCameBetween()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->resize(QSize(1200, 900));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QCursor::setPos(screen->mapToGlobal(QPoint(2, 2)));
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QApplication::setCursorFlashTime(0);
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        GenericModuleView *frame = screen->moduleFrame();
        QWidget *bar = frame->floatingBar();
        auto *shadows = frame->findChild<QWidget *>(QStringLiteral("moduleCardShadows"));
        QVERIFY(shadows);
        // The frame's widgets from the bottom of the stack up.
        const auto stack = [frame] {
            QList<QWidget *> widgets;
            for (QObject *child : frame->children())
                if (auto *widget = qobject_cast<QWidget *>(child))
                    widgets.append(widget);
            return widgets;
        };
        const auto rightUnderTheBar = [&] {
            const QList<QWidget *> widgets = stack();
            return widgets.last() == bar && widgets.at(widgets.size() - 2) == shadows;
        };
        QVERIFY(rightUnderTheBar());
        struct Restacks : QObject {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::ZOrderChange ? 1 : 0;
                return false;
            }
        } restacks;
        shadows->installEventFilter(&restacks);
        // Placed anew as the window and what the prompt says change.
        screen->resize(QSize(1240, 880));
        append(*screen, QStringLiteral("subtitleRow"), QStringLiteral(" Now"));
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        QCOMPARE(restacks.count, 0);

        auto *between = new QWidget(frame);
        between->setGeometry(bar->geometry());
        between->show();
        screen->resize(QSize(1200, 900));
        QVERIFY(testing::waitUntilIdle(screen.get()).idle);
        QVERIFY(rightUnderTheBar());
        QVERIFY(stack().indexOf(between) < stack().indexOf(shadows));
        QVERIFY(restacks.count > 0);
        shadows->removeEventFilter(&restacks);
    }

    // Stacked over the readiness element in a narrow window, the prompt that
    // slides away after a save is seen only in its own place: at each step of
    // its way out the readiness element, round corners and all, shows what
    // it shows once the prompt has gone.
    void aLeavingPromptIsSeenOnlyInItsOwnPlace()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->resize(760, 560);
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QCursor::setPos(screen->mapToGlobal(QPoint(2, 2)));
        GenericModuleView *frame = screen->moduleFrame();
        VantroSavePrompt *prompt = frame->savePrompt();
        append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QApplication::setCursorFlashTime(0);
        QWidget *readiness = frame->readinessElement();
        QVERIFY(readiness && readiness->isVisible());
        const QRect promptAt(prompt->mapTo(screen.get(), QPoint(0, 0)), prompt->size());
        const QRect readinessAt(readiness->mapTo(screen.get(), QPoint(0, 0)), readiness->size());
        // Stacked: the prompt stands above the readiness element.
        QVERIFY2(promptAt.bottom() < readinessAt.top(), "the bars are not stacked");
        const qreal ratio = screen->devicePixelRatioF();
        if (screen->windowHandle()->screen()->grabWindow(screen->winId()).width() != qRound(screen->width() * ratio))
            QSKIP("the platform grabs this window at another scale");
        const auto shownAt = [&] {
            return screen->windowHandle()
                ->screen()
                ->grabWindow(screen->winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32)
                .copy(QRect(QPointF(readinessAt.topLeft() * ratio).toPoint(), readinessAt.size() * ratio));
        };
        QPointer<QVariantAnimation> slide;
        auto *rest = prompt->findChild<QTimer *>(QStringLiteral("savedLineRest"));
        QVERIFY(rest);
        connect(rest, &QTimer::timeout, this, [&] {
            slide = prompt->findChild<QVariantAnimation *>();
            if (slide)
                slide->pause();
        });
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(slide && prompt->graphicsEffect(), 10000);
        QList<QImage> leaving;
        for (int step = 1; step <= 5; ++step) {
            slide->setCurrentTime(slide->duration() * step / 6);
            QVERIFY(testing::runQueuedWork());
            const auto settled = testing::waitUntilIdle(screen.get());
            QVERIFY2(settled.idle, qPrintable(settled.report));
            leaving.append(shownAt());
        }
        slide->resume();
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isVisible(), 10000);
        const auto idle = testing::waitUntilIdle(screen.get());
        QVERIFY2(idle.idle, qPrintable(idle.report));
        QCOMPARE(QRect(readiness->mapTo(screen.get(), QPoint(0, 0)), readiness->size()), readinessAt);
        const QImage gone = shownAt();
        for (int step = 0; step < leaving.size(); ++step) {
            if (leaving.at(step) != gone) {
                leaving.at(step).save(QDir::temp().filePath(QStringLiteral("leaving-%1.png").arg(step + 1)));
                gone.save(QDir::temp().filePath(QStringLiteral("leaving-gone.png")));
            }
            QVERIFY2(leaving.at(step) == gone, qPrintable(QStringLiteral("step %1 of 6").arg(step + 1)));
        }
    }

    void theSavingAnimationRedrawsOnlyItself()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        VantroSavePrompt *prompt = screen->moduleFrame()->savePrompt();
        type(*screen, QStringLiteral("appNameRow"), QStringLiteral("Calm Notes 3"));
        // Risen into place: the slide's effect has gone.
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        m_asc.server->setLatency(std::chrono::seconds(5), QStringLiteral("/v1/appInfoLocalizations"));
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QVERIFY(prompt->isSubmitting());
        QApplication::setCursorFlashTime(0); // the caret of the field typed in would blink
        // The section's own bar says it is saving too, with its pulse: in sight.
        kit::TrackedEntityFrame *section = nullptr;
        for (QWidget *up = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow")); up && !section;
             up = up->parentWidget())
            section = qobject_cast<kit::TrackedEntityFrame *>(up);
        QVERIFY(section && section->pendingChanges());
        QTRY_COMPARE(section->pendingChanges()->title(), QStringLiteral("Saving Changes\u2026"));
        screen->moduleFrame()->page()->ensureWidgetVisible(section->pendingChanges(), 0, 200);
        QTRY_VERIFY(!section->pendingChanges()->visibleRegion().isEmpty());

        struct PaintCounter : QObject {
            QHash<QObject *, int> paints;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++paints[watched];
                return false;
            }
        };
        // What else is drawn in half a second of saving. On a busy machine
        // the page may still be settling from the typing at first, so a few
        // spans are looked at: the spinner must leave one of them quiet.
        QStringList others;
        int animated = 0;
        for (int span = 0; span < 6 && prompt->isSubmitting(); ++span) {
            PaintCounter counter;
            qApp->installEventFilter(&counter);
            QTest::qWait(500);
            qApp->removeEventFilter(&counter);
            others.clear();
            animated = 0;
            for (auto it = counter.paints.cbegin(); it != counter.paints.cend(); ++it) {
                auto *widget = qobject_cast<QWidget *>(it.key());
                // The section's own bar pulses while it saves: its icon is an
                // animation of its own, and it too redraws only itself.
                if (widget == section->pendingChanges()->statusIcon())
                    continue;
                if (widget && (widget->objectName() == u"spinner" || widget == prompt->statusSymbol()))
                    animated += it.value();
                else if (widget && it.value() > 2)
                    others.append(QStringLiteral("%1 %2 × %3")
                                      .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                                      .arg(it.value()));
            }
            if (others.isEmpty() && animated > 5)
                break;
        }
        m_asc.server->setLatency(std::chrono::milliseconds(0));
        QVERIFY(animated > 5);
        QVERIFY2(others.isEmpty(), qPrintable(others.join(u", ")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    }

    void aFastAppSwitchLeavesOnlyTheNewAppsEntities()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        // The first app's details arrive late: its load is overtaken.
        const QString late = QStringLiteral("/v1/appStoreVersions/v-next");
        m_asc.server->setLatency(std::chrono::milliseconds(400), late);
        m_asc.server->clearRequests();
        // Each answer the client takes in is logged as it arrives.
        LogCapture answers(QStringLiteral("tessaro.asc"));
        screen->retry();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loading);
        m_asc.select(QStringLiteral("app-2"));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QCOMPARE(screen->loadedApp()->id(), QStringLiteral("app-2"));
        // The overtaken load has had every late answer it asked for.
        const auto lateAnswersIn = [&] {
            const QList<fakes::RecordedRequest> sent = m_asc.server->requests();
            const auto asked = std::count_if(sent.cbegin(), sent.cend(), [&](const fakes::RecordedRequest &request) {
                return request.path.startsWith(late);
            });
            const QStringList lines = answers.messages();
            const auto heard = std::count_if(lines.cbegin(), lines.cend(), [&](const QString &line) {
                return line.section(u' ', 1, 1).startsWith(late);
            });
            return asked > 0 && heard >= asked;
        };
        QTRY_VERIFY(lateAnswersIn());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(screen->loadedApp()->id(), QStringLiteral("app-2"));
        const auto registered = screen->submissionManager()->registeredEntities();
        QCOMPARE(registered.size(), 6);
        for (const auto &item : registered) {
            if (const auto *essentials = dynamic_cast<const AppEssentials *>(item.get()))
                QCOMPARE(essentials->app()->id(), QStringLiteral("app-2"));
            if (const auto *story = dynamic_cast<const AppStoryDescription *>(item.get()))
                QCOMPARE(story->app()->id(), QStringLiteral("app-2"));
            if (const auto *release = dynamic_cast<const VersionRelease *>(item.get()))
                QCOMPARE(release->app()->id(), QStringLiteral("app-2"));
        }
    }

    void switchingVersionsReloads()
    {
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QVERIFY(screen->isEditable());
        app->switchVersion(QStringLiteral("v-live"));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QTRY_VERIFY(!screen->isEditable());
        QTRY_VERIFY(screen->moduleFrame() && !screen->moduleFrame()->savePrompt());
    }

    void clearingTheSelectionGoesIdle()
    {
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QVERIFY(screen->appLanguages());
        screen->appLanguages()->addLanguage(QStringLiteral("fr-FR"));
        QVERIFY(screen->appLanguages()->hasUnsavedChanges());
        m_asc.state->setSelectedApp(nullptr);
        QCOMPARE(screen->viewState(), View::ViewState::idle);
        QVERIFY(!screen->loadedApp());
        QTRY_VERIFY(!screen->moduleFrame());
        // The languages entity went with the selection: its pending addition does not come back.
        QVERIFY(!screen->appLanguages());
        m_asc.state->setSelectedApp(app);
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QVERIFY(screen->appLanguages());
        QVERIFY(!screen->appLanguages()->hasUnsavedChanges());
        QVERIFY(!screen->appLanguages()->isPendingAddition(QStringLiteral("fr-FR")));
    }

    void readOnlySectionsGetNoEditors()
    {
        m_asc.select(QStringLiteral("app-2"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QVERIFY(!screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow")));
        // The store-text rows are there, disabled; there is one version, so no "What's New".
        auto *description = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("descriptionRow"));
        QVERIFY(description);
        QVERIFY(!description->isEnabledTo(screen.get()));
        QVERIFY(!screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("whatsNewRow")));
    }

    // The version holds its review submission, written by whoever submitted
    // or withdrew it; the screen only shows it. An event on the channel
    // writes nothing to the version, it only has the review states read
    // back, and only for the version shown.
    void theScreenShowsTheSubmissionItsVersionHolds()
    {
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const auto version = app->selectedVersion();
        GenericModuleView *frame = screen->moduleFrame();
        const AppStore::ReviewSubmissionInfo submission{QStringLiteral("rs-9"), QStringLiteral("WAITING_FOR_REVIEW"),
                                                        QStringLiteral("IOS"), QDateTime::currentDateTimeUtc()};
        const auto readBacks = [this] {
            int count = 0;
            for (const auto &request : m_asc.server->requests())
                count += request.method == QLatin1String("GET") &&
                         request.path == QLatin1String("/v1/apps/app-1/appStoreVersions");
            return count;
        };
        m_asc.server->clearRequests();

        // An event for another version reads nothing back.
        SubmissionEventPublisher::shared().send(
            SubmissionEvent::created(submission, QStringLiteral("app-1"), QStringLiteral("v-live")));
        SubmissionEventPublisher::shared().send(
            SubmissionEvent::created(submission, QStringLiteral("app-1"), QStringLiteral("v-next")));
        QVERIFY(!version->reviewSubmission());
        QTRY_COMPARE(readBacks(), 1);
        QTRY_VERIFY(!m_asc.service->isLoading());
        QVERIFY(screen->isEditable());

        version->confirmSubmission(submission);
        // The sections follow the new submission on the same page.
        QTRY_VERIFY(!screen->isEditable());
        QCOMPARE(screen->moduleFrame(), frame);
        auto *bar = qobject_cast<SubmissionReadinessView *>(screen->moduleFrame()->readinessElement());
        QVERIFY(bar);
        QVERIFY(bar->cancelButton()->isVisibleTo(bar));
        QCOMPARE(bar->cancelButton()->titleText(), QStringLiteral("Cancel Review"));

        SubmissionEventPublisher::shared().send(SubmissionEvent::cancelled(QStringLiteral("rs-9")));
        QVERIFY(version->reviewSubmission());
        version->setReviewSubmission(std::nullopt);
        QTRY_VERIFY(screen->isEditable());
    }

    // A submission the service answers late: the card shows it working, the
    // page turns read-only where it is, and the card that sent the version
    // is the one that eases into "Cancel Review".
    // The service may apply a submission a while after answering it: a read
    // back meanwhile still shows the version in preparation, and must not make
    // it editable again.
    void aSubmissionTurnsThePageReadOnlyInPlace_data()
    {
        QTest::addColumn<int>("landsAfterMs");
        QTest::newRow("applied when answered") << 0;
        QTest::newRow("applied after the read back") << 3000;
    }

    void aSubmissionTurnsThePageReadOnlyInPlace()
    {
        QFETCH(int, landsAfterMs);
        m_asc.attachBuildToNext();
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        EnvironmentValues environment = m_asc.environment();
        environment.appReleaseService = std::make_shared<DefaultAppReleaseService>(m_asc.provider);
        // The checklist ticked here stays with this test.
        QTemporaryDir defaults;
        View screen(environment,
                    std::make_shared<SettingsStore>(defaults.filePath(QStringLiteral("defaults.ini"))));
        screen.resize(1200, 900);
        screen.show();
        QTRY_COMPARE_WITH_TIMEOUT(screen.viewState(), View::ViewState::loaded, 10000);
        const auto checklist = entity<SubmissionConfirmation>(screen);
        checklist->confirmAll();
        testing::waitFor(checklist->saveChanges());
        const QPointer<GenericModuleView> frame = screen.moduleFrame();
        const QPointer<SubmissionReadinessView> readiness =
            qobject_cast<SubmissionReadinessView *>(frame->readinessElement());
        QVERIFY(readiness);
        SubmissionReadinessFloatingButton *card = readiness->floatingButton();
        QTRY_VERIFY(card->canSubmit() && card->isEnabled());
        QScrollBar *scroll = frame->page()->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 400);
        scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
        const int down = scroll->value();
        QVERIFY(down > 0);

        const auto editingOffered = [&screen] {
            const auto indicators = screen.findChildren<kit::BusinessEditingIndicator *>();
            return std::any_of(indicators.begin(), indicators.end(),
                               [](const QWidget *indicator) { return indicator->isVisible(); });
        };
        // What the user sees the moment the version goes to App Review.
        // A page laid out without its sections for a moment is cut short and
        // scrolled to its top.
        std::optional<bool> sawEditingWhenSent;
        std::optional<bool> sawSectionsWhenSent;
        std::optional<bool> easingWhenShown;
        const AppStore::AppStoreVersionPtr version = app->selectedVersion();
        // Heard only while what they write to lives, not as the screen is taken down.
        QObject listening;
        connect(version.get(), &AppStore::AppStoreVersion::reviewSubmissionChanged, &listening, [&] {
            if (!version->reviewSubmission() || sawEditingWhenSent)
                return;
            sawEditingWhenSent = editingOffered();
            sawSectionsWhenSent = screen.sectionContainer() && screen.sectionContainer()->isVisible() &&
                                  !screen.sectionContainer()->overrideCanEdit();
        });
        connect(readiness->controller().get(), &SubmissionReadinessController::changed, &listening, [&] {
            if (!readiness || easingWhenShown || !readiness->cancelButton()->isVisible())
                return;
            const CancelReviewFloatingButton *cancel = readiness->cancelButton();
            const auto *fade = qobject_cast<QGraphicsOpacityEffect *>(cancel->graphicsEffect());
            easingWhenShown = (fade && fade->opacity() < 1) || cancel->changeProgress() < 1;
        });

        // Where the page stood at its highest from here on: a pass that
        // scrolls it to the top and back is seen as a jump all the same.
        int highest = down;
        QObject watchingScroll;
        connect(scroll, &QScrollBar::valueChanged, &watchingScroll,
                [&highest](int value) { highest = std::min(highest, value); });
        m_asc.server->setLatency(std::chrono::milliseconds(700), QStringLiteral("/v1/reviewSubmission"));
        if (landsAfterMs > 0)
            m_asc.server->setLateWrites(QStringLiteral("PATCH"), QStringLiteral("/v1/reviewSubmissions/"),
                                        std::chrono::milliseconds(landsAfterMs));
        // Every moment the version is shown editable again once it went to review.
        bool shownEditableAfterSent = false;
        const auto watchState = [&] {
            if (sawEditingWhenSent && AppStore::isEditableState(version->effectiveState()))
                shownEditableAfterSent = true;
        };
        connect(version.get(), &AppStore::AppStoreVersion::reviewSubmissionChanged, &screen, watchState);
        connect(version.get(), &AppStore::AppStoreVersion::appVersionStateChanged, &screen, watchState);
        QVERIFY(testing::clickWhenReachable(card));
        QTRY_VERIFY_WITH_TIMEOUT(readiness->confirmation() || readiness->controller()->isSubmitting(), 10000);
        if (QMessageBox *question = readiness->confirmation())
            QVERIFY(testing::clickWhenReachable(question->findChild<QPushButton *>(QStringLiteral("confirmProceed"))));
        QTRY_VERIFY(readiness->controller()->isSubmitting());
        // While it is on its way the card says so, in a colour its card does not have.
        auto *spinner = card->findChild<kit::Spinner *>();
        QVERIFY(spinner && spinner->isVisible());
        QVERIFY(!card->isEnabled());
        const QImage image = card->grab().toImage();
        const QPoint corner = spinner->mapTo(card, QPoint()) * image.devicePixelRatio();
        const QColor ground = image.pixelColor(corner);
        bool stands = false;
        for (int y = 0; y < spinner->height() * image.devicePixelRatio(); ++y)
            for (int x = 0; x < spinner->width() * image.devicePixelRatio(); ++x) {
                const QColor p = image.pixelColor(corner + QPoint(x, y));
                stands |= std::abs(p.red() - ground.red()) + std::abs(p.green() - ground.green()) +
                              std::abs(p.blue() - ground.blue()) > 150;
            }
        QVERIFY2(stands, "the spinner is drawn in its card's own colour");

        QTRY_VERIFY_WITH_TIMEOUT(readiness && readiness->cancelButton()->isVisible(), 20000);
        QCOMPARE(readiness->cancelButton()->titleText(), QStringLiteral("Cancel Review"));
        QVERIFY2(easingWhenShown.value_or(false), "the cancel card stood there at once, without easing in");
        QTRY_VERIFY(!readiness->cancelButton()->graphicsEffect() && readiness->cancelButton()->changeProgress() == 1);
        QCOMPARE(sawEditingWhenSent, std::optional(false));
        QCOMPARE(sawSectionsWhenSent, std::optional(true));
        // The same page, read-only, where the user left it.
        QCOMPARE(screen.moduleFrame(), frame.data());
        QVERIFY(!screen.isEditable());
        QVERIFY(!editingOffered());
        QVERIFY(!frame->savePrompt() || !frame->savePrompt()->isVisible());
        auto *description = screen.findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("descriptionRow"));
        QVERIFY(description && !description->isEnabledTo(&screen));
        // The version's own state read back later changes nothing more.
        if (landsAfterMs == 0) {
            QTRY_COMPARE_WITH_TIMEOUT(version->appVersionState(), QStringLiteral("WAITING_FOR_REVIEW"), 10000);
        } else {
            // Read back before the submission landed, and past its landing.
            const auto readBack = [this] {
                bool submitted = false;
                for (const auto &request : m_asc.server->requests()) {
                    if (request.method == u"PATCH" && request.path.startsWith(u"/v1/reviewSubmissions/"))
                        submitted = true;
                    else if (submitted && request.method == u"GET" && request.path.contains(u"reviewSubmissions"))
                        return true;
                }
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(readBack(), 10000);
            // The submission the app sent, not any other of the app's.
            QString sent;
            for (const auto &request : m_asc.server->requests())
                if (request.method == u"PATCH" && request.path.startsWith(u"/v1/reviewSubmissions/"))
                    sent = request.path.section(u'/', 3, 3);
            QVERIFY(!sent.isEmpty());
            const auto landed = [this, sent] {
                const auto submission = m_asc.server->resource(QStringLiteral("reviewSubmissions"), sent);
                return submission &&
                       submission->value(u"attributes").toObject().value(u"state").toString() == u"WAITING_FOR_REVIEW";
            };
            QTRY_VERIFY_WITH_TIMEOUT(landed(), 10000);
        }
        QVERIFY(!shownEditableAfterSent);
        QCOMPARE(version->effectiveState(), QStringLiteral("WAITING_FOR_REVIEW"));
        const auto outcome = testing::waitUntilIdle(&screen);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QVERIFY(readiness);
        QCOMPARE(screen.moduleFrame(), frame.data());
        QCOMPARE(scroll->value(), down);
        QCOMPARE(highest, down);
        QVERIFY(!screen.isEditable());
        QVERIFY(!editingOffered());
        QVERIFY(!description->isEnabledTo(&screen));
    }

    // A review submission that comes and goes while the version stays
    // editable (a draft read in by a refresh, one created elsewhere and
    // withdrawn) leaves the field being typed in where it is: it keeps the
    // focus and every key. Another version is a new page all the same.
    void aSubmissionThatLeavesThePageEditableKeepsTheFieldTypedIn()
    {
        const AppStore::AppPtr app = m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        const QPointer<GenericModuleView> frame = screen->moduleFrame();
        const QPointer<AppStoreSectionContainer> container = screen->sectionContainer();
        const QPointer<QLineEdit> line = qobject_cast<QLineEdit *>(
            screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"))->inputWidget());
        QVERIFY(line);
        append(*screen, QStringLiteral("appNameRow"), QStringLiteral(" Pro"));
        QVERIFY(!app->selectedVersion()->reviewSubmission());

        // A draft made elsewhere is read in by a refresh.
        m_asc.server->put(QStringLiteral("reviewSubmissions"), QStringLiteral("rs-draft"),
                          QJsonObject{{"platform", "IOS"}, {"state", "READY_FOR_REVIEW"}},
                          QJsonObject{{"app", fakes::FakeAscServer::toOne(QStringLiteral("apps"), QStringLiteral("app-1"))}});
        testing::waitFor(m_asc.service->populateAppDetails(QStringLiteral("app-1")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Max"));
        QTRY_COMPARE(app->selectedVersion()->reviewSubmission().value_or(AppStore::ReviewSubmissionInfo{}).id,
                     QStringLiteral("rs-draft"));
        QVERIFY(screen->isEditable());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" X"));

        // Created here and withdrawn again, still editable throughout: the
        // version takes each, and the event is sent, as the readiness bar does.
        const AppStore::ReviewSubmissionInfo created{QStringLiteral("rs-new"), QStringLiteral("READY_FOR_REVIEW"),
                                                     QStringLiteral("IOS"), std::nullopt};
        app->selectedVersion()->confirmSubmission(created);
        SubmissionEventPublisher::shared().send(
            SubmissionEvent::created(created, QStringLiteral("app-1"), QStringLiteral("v-next")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Y"));
        app->selectedVersion()->setReviewSubmission(std::nullopt);
        SubmissionEventPublisher::shared().send(SubmissionEvent::cancelled(QStringLiteral("rs-new")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Z"));
        QCoreApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("!"));

        QVERIFY2(line, "the field typed in was destroyed");
        QCOMPARE(QApplication::focusWidget(), line.data());
        QCOMPARE(line->text(), QStringLiteral("Calm Notes Pro Max XYZ!"));
        QCOMPARE(entity<AppEssentials>(*screen)->appName.wrappedValue(), QStringLiteral("Calm Notes Pro Max XYZ!"));
        QCOMPARE(screen->sectionContainer(), container.data());
        QCOMPARE(screen->moduleFrame(), frame.data());
        QVERIFY(frame->savePrompt() && frame->savePrompt()->isVisible());

        // Another version is another page.
        app->switchVersion(QStringLiteral("v-live"));
        QTRY_VERIFY(!frame && !container);
        QTRY_VERIFY(!screen->isEditable());
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        QTRY_VERIFY(screen->moduleFrame() && screen->sectionContainer());
        QTRY_VERIFY(!screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow")));
    }

    void submitForReviewIsRefusedUntilItCanGoAhead()
    {
        m_asc.attachBuildToNext();
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        auto screen = makeScreen();
        QTRY_COMPARE(screen->viewState(), View::ViewState::loaded);
        auto *bar = qobject_cast<SubmissionReadinessView *>(screen->moduleFrame()->readinessElement());
        QVERIFY(bar);
        const auto controller = bar->controller();
        // The checklist is unconfirmed: its items must be fixed first, so a tap
        // shows them instead of submitting.
        const auto report = *controller->provider()->readinessReport();
        QVERIFY(!report.isReadyForSubmission);
        QStringList fields;
        for (const auto &issue : report.mustFix)
            fields << issue.field;
        QVERIFY(fields.contains(QStringLiteral("hasValidScreenshots")));
        QCOMPARE(bar->floatingButton()->titleText(), QStringLiteral("Fix Issues"));
        QVERIFY(testing::clickWhenReachable(bar->floatingButton()));
        QVERIFY(controller->showingIssuesSheet());
        QVERIFY(!controller->isSubmitting());
        QTRY_VERIFY(bar->issueSheet());
        QTest::keyClick(bar->issueSheet(), Qt::Key_Escape);
        QTRY_VERIFY(!controller->showingIssuesSheet());

        // Confirmed, it still needs a release service to go to.
        entity<SubmissionConfirmation>(*screen)->confirmAll();
        QTRY_VERIFY(controller->provider()->readinessReport()->isReadyForSubmission);
        QVERIFY(testing::clickWhenReachable(bar->floatingButton()));
        if (QMessageBox *question = bar->confirmation())
            QVERIFY(testing::clickWhenReachable(question->findChild<QPushButton *>(QStringLiteral("confirmProceed"))));
        QTRY_VERIFY(controller->showingErrorAlert());
        QVERIFY(controller->lastError()->contains(QStringLiteral("appReleaseService not ready")));
    }

    void theRepositoryLoadsThroughTheApplicationService()
    {
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        AppStoreConnectAppInformationRepository repository(m_asc.service);
        const auto count = [this] {
            int n = 0;
            for (const auto &request : m_asc.server->requests())
                n += request.path == QLatin1String("/v1/appStoreVersions/v-next");
            return n;
        };
        m_asc.server->clearRequests();
        const AppStore::AppPtr first = testing::waitFor(repository.loadCompleteAppInformation(QStringLiteral("app-1")));
        QCOMPARE(count(), 1);
        QCOMPARE(testing::waitFor(repository.loadAppInformation(first)), first);
        QCOMPARE(testing::waitFor(repository.loadAppInformation(QStringLiteral("app-1"))), first);
        QCOMPARE(testing::waitFor(repository.refreshAppInformation(QStringLiteral("app-1"))), first);
        QCOMPARE(count(), 4);

        // The service's own failure reaches the caller unchanged.
        QVERIFY_THROWS_EXCEPTION(BasicInfoError, testing::waitFor(repository.loadAppInformation(QStringLiteral("x"))));
        QCOMPARE(AppInformationError::appNotFound(QStringLiteral("123")).errorDescription(),
                 QStringLiteral("App not found with ID: 123"));
        QCOMPARE(AppInformationError::invalidData(QString()).errorDescription(), QStringLiteral("Invalid data: "));
    }
};

QTEST_MAIN(TstAppInformationScreen)
#include "tst_app_information_screen.moc"
