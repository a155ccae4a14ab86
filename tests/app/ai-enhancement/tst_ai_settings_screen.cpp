#include "ai_enhancement_section.h"
#include "ai_fixture.h"
#include "enhancement_features_grid.h"
#include "late_secret_store.h"
#include "pending_changes_indicator.h"
#include "pointer_events.h"
#include "theme.h"
#include "tinted_button.h"
#include "tracked_editable_field_row.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace tessaro;
using testing::LateSecretStore;

namespace {

// Where a widget's centre is in its window, as the user sees it now.
QPoint centreInWindow(const QWidget *widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

QStringList badges(const AIEnhancementView &view)
{
    QStringList result;
    for (const EnhancementFeatureRow *row : view.features()->rows())
        result.append(row->badge()->label());
    return result;
}

} // namespace

class TstAISettingsScreen : public QObject {
    Q_OBJECT

    static void typeKey(AIEnhancementView &view, const QString &text)
    {
        auto *edit = view.apiKeyRow()->inputWidget()->findChild<QLineEdit *>();
        if (!edit)
            edit = qobject_cast<QLineEdit *>(view.apiKeyRow()->inputWidget());
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private slots:
    void aBlankKeyIsNotAConfiguration()
    {
        AIFixture ai;
        ai.configure(QString(), QString());
        AIEnhancementSection section(ai.repository);
        AIEnhancementView &view = *section.view();
        QTRY_VERIFY(section.entity()->isLoaded());
        QCOMPARE(view.testButton()->text(), QStringLiteral("Enter API Key"));
        QVERIFY(!view.testButton()->isEnabled());
        QCOMPARE(badges(view), (QStringList{"Setup Required", "Setup Required", "Setup Required", "Coming Soon"}));

        typeKey(view, QStringLiteral("   "));
        QCOMPARE(view.testButton()->text(), QStringLiteral("Enter API Key"));
        QCOMPARE(badges(view), (QStringList{"Setup Required", "Setup Required", "Setup Required", "Coming Soon"}));
        // The features follow the key as it is typed, before any save or test.
        typeKey(view, ai.key);
        QCOMPARE(view.testButton()->text(), QStringLiteral("Test Connection"));
        QVERIFY(view.testButton()->isEnabled());
        QCOMPARE(badges(view), (QStringList{"Available", "Available", "Available", "Coming Soon"}));
        typeKey(view, QStringLiteral(" "));
        QCOMPARE(badges(view), (QStringList{"Setup Required", "Setup Required", "Setup Required", "Coming Soon"}));
    }

    void testingTestsWhatIsTypedAndSavesNothing()
    {
        AIFixture ai;
        ai.configure(QString(), QString());
        AIEnhancementSection section(ai.repository);
        section.show();
        AIEnhancementView &view = *section.view();
        QTRY_VERIFY(section.entity()->isLoaded());
        // Loopback address typed into the base URL row, the key into the key row.
        auto *base = qobject_cast<QLineEdit *>(view.baseURLRow()->inputWidget());
        QVERIFY(base);
        base->selectAll();
        QTest::keyClicks(base, ai.server.baseUrl().toString());
        typeKey(view, ai.key);
        QVERIFY(section.entity()->hasUnsavedChanges());

        QTest::mouseClick(view.testButton(), Qt::LeftButton);
        QCOMPARE(view.testButton()->text(), QStringLiteral("Testing..."));
        QVERIFY(!view.testButton()->isEnabled());
        QTRY_VERIFY(!view.isTestingConnection());
        QCOMPARE(view.testButton()->text(), QStringLiteral("Connected"));
        QVERIFY(!view.resultMessage()->isVisible());
        QCOMPARE(ai.server.requests().last().path, QStringLiteral("/v1/models"));
        // The typed values were tested, not stored: Save is still to come.
        QVERIFY(section.entity()->hasUnsavedChanges());
        QVERIFY(ai.secrets.items().value(QStringLiteral("ai_enhancement_default.openaiAPIKey")) != ai.key.toUtf8());
        auto *pending = section.findChild<kit::PendingChangesIndicator *>();
        QVERIFY(pending);
        QTRY_VERIFY(pending->isVisible());

        // An edit makes the result stale.
        typeKey(view, ai.key + QStringLiteral("x"));
        QCOMPARE(view.testButton()->text(), QStringLiteral("Test Connection"));
    }

    // The settings go to the keychain and a local file: the bar says so
    // while they are on their way, never "App Store".
    void savingSaysWhereTheSettingsGo()
    {
        AIFixture ai;
        ai.configure(QString(), QString());
        LateSecretStore late(ai.secrets);
        auto repository = std::make_shared<LocalAIEnhancementRepository>(ai.defaults, late);
        AIEnhancementSection section(repository);
        section.resize(900, 700);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        QTRY_VERIFY(section.entity()->isLoaded());
        typeKey(*section.view(), ai.key);
        auto *pending = section.findChild<kit::PendingChangesIndicator *>();
        QVERIFY(pending);
        QTRY_VERIFY(pending->saveButton()->isVisible() && pending->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(pending->saveButton()));
        QTRY_VERIFY(pending->isSaving());
        QCOMPARE(pending->detail(), QStringLiteral("Saving to the keychain and settings file..."));
        QTRY_VERIFY(!section.entity()->hasUnsavedChanges());
        QCOMPARE(ai.secrets.items().value(QStringLiteral("ai_enhancement_default.openaiAPIKey")), ai.key.toUtf8());
    }

    // A key an older version kept in the settings file, which the keychain
    // does not take as the screen loads: the screen says it is kept in the
    // clear until a save of the base URL moves it, and then no more.
    void aKeyLeftInTheClearIsToldUntilItMoves()
    {
        AIFixture ai;
        ai.defaults->setValue(QStringLiteral("ai_enhancement_default"),
                              QByteArray("{\"openaiBaseURL\":\"\",\"openaiAPIKey\":\"sk-only-copy\"}"));
        testing::waitFor(ai.secrets.remove(QStringLiteral("ai_enhancement_default.openaiAPIKey")));
        ai.secrets.failNext(SecretStoreError::Operation::Write, QStringLiteral("keyring locked"));
        LateSecretStore late(ai.secrets);
        auto repository = std::make_shared<LocalAIEnhancementRepository>(ai.defaults, late);
        AIEnhancementSection section(repository);
        section.resize(900, 700);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        QTRY_VERIFY(section.entity()->isLoaded());
        QLabel *warning = section.view()->keyStorageWarning();
        QTRY_VERIFY(warning->isVisible());
        QVERIFY2(warning->text().contains(QStringLiteral("keyring locked")), qPrintable(warning->text()));
        QVERIFY(!warning->text().contains(QStringLiteral("sk-only-copy")));

        auto *edit = section.view()->baseURLRow()->inputWidget()->findChild<QLineEdit *>();
        if (!edit)
            edit = qobject_cast<QLineEdit *>(section.view()->baseURLRow()->inputWidget());
        QVERIFY(edit);
        QVERIFY(testing::clickWhenReachable(edit));
        QTest::keyClicks(edit, ai.server.baseUrl().toString());
        auto *pending = section.findChild<kit::PendingChangesIndicator *>();
        QVERIFY(pending);
        QTRY_VERIFY(pending->saveButton()->isVisible() && pending->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(pending->saveButton()));
        QTRY_VERIFY(!section.entity()->hasUnsavedChanges());
        QTRY_VERIFY(!warning->isVisible());
        QCOMPARE(ai.secrets.items().value(QStringLiteral("ai_enhancement_default.openaiAPIKey")),
                 QByteArray("sk-only-copy"));
        QVERIFY(!ai.defaults->value(QStringLiteral("ai_enhancement_default")).toByteArray().contains("sk-only-copy"));
    }

    // A keychain that could not be read leaves the key in the settings file unknown to the
    // screen and unused; a save of the base URL does not move it: the warning says so, before
    // and after the save, never that it works or moves at the next save.
    void aKeyTheKeychainCouldNotReadIsToldAsUnused()
    {
        AIFixture ai;
        ai.defaults->setValue(QStringLiteral("ai_enhancement_default"),
                              QByteArray("{\"openaiBaseURL\":\"\",\"openaiAPIKey\":\"sk-only-copy\"}"));
        ai.secrets.failNext(SecretStoreError::Operation::Read, QStringLiteral("keyring asleep"));
        LateSecretStore late(ai.secrets);
        auto repository = std::make_shared<LocalAIEnhancementRepository>(ai.defaults, late);
        AIEnhancementSection section(repository);
        section.resize(900, 700);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        QTRY_VERIFY(section.entity()->isLoaded());
        QLabel *warning = section.view()->keyStorageWarning();
        QTRY_VERIFY(warning->isVisible());
        const auto toldTruly = [warning] {
            const QString text = warning->text();
            return text.contains(QStringLiteral("keyring asleep")) && text.contains(QStringLiteral("could not be read")) &&
                   text.contains(QStringLiteral("is not used")) && !text.contains(QStringLiteral("next save")) &&
                   !text.contains(QStringLiteral("works meanwhile"));
        };
        QVERIFY2(toldTruly(), qPrintable(warning->text()));

        auto *edit = section.view()->baseURLRow()->inputWidget()->findChild<QLineEdit *>();
        if (!edit)
            edit = qobject_cast<QLineEdit *>(section.view()->baseURLRow()->inputWidget());
        QVERIFY(edit);
        QVERIFY(testing::clickWhenReachable(edit));
        QTest::keyClicks(edit, ai.server.baseUrl().toString());
        auto *pending = section.findChild<kit::PendingChangesIndicator *>();
        QVERIFY(pending);
        QTRY_VERIFY(pending->saveButton()->isVisible() && pending->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(pending->saveButton()));
        QTRY_VERIFY(!section.entity()->hasUnsavedChanges());
        QVERIFY(warning->isVisible());
        QVERIFY2(toldTruly(), qPrintable(warning->text()));
        QVERIFY(ai.defaults->value(QStringLiteral("ai_enhancement_default")).toByteArray().contains("sk-only-copy"));
    }

    // A working configuration survives a test of a dead address typed over it.
    void aFailedTestLeavesTheStoredSettingsAlone()
    {
        AIFixture ai;
        AIEnhancementSection section(ai.repository);
        section.show();
        AIEnhancementView &view = *section.view();
        QTRY_VERIFY(view.testButton()->isEnabled());
        auto *base = qobject_cast<QLineEdit *>(view.baseURLRow()->inputWidget());
        base->selectAll();
        QTest::keyClicks(base, QStringLiteral("http://127.0.0.1:9"));
        QTest::mouseClick(view.testButton(), Qt::LeftButton);
        QTRY_VERIFY(!view.isTestingConnection());
        QCOMPARE(view.testButton()->text(), QStringLiteral("Connection Failed"));
        QVERIFY(section.entity()->hasUnsavedChanges());
        AIEnhancementEntity stored(ai.repository);
        testing::waitFor(ai.repository->load(stored));
        QCOMPARE(stored.openaiBaseURL(), ai.server.baseUrl().toString());
        QCOMPARE(stored.openaiAPIKey(), ai.key);
        // The features show the values on screen, and those failed.
        QCOMPARE(badges(view), (QStringList{"Unavailable", "Unavailable", "Unavailable", "Coming Soon"}));
    }

    // The base URL works with or without the API version at its end; one
    // that is not the service's says which address answered 404.
    void theBaseUrlIsTakenWithOrWithoutTheVersion_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("with v1") << "/v1"
                                 << "Connected"
                                 << "";
        QTest::newRow("with v1 and slash") << "/v1/"
                                           << "Connected"
                                           << "";
        QTest::newRow("not the service's") << "/chat"
                                           << "Connection Failed"
                                           << "Failed to connect to {service} (HTTP 404 for {base}/chat/v1/models)";
    }
    void theBaseUrlIsTakenWithOrWithoutTheVersion()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, button);
        QFETCH(QString, message);
        AIFixture ai;
        const QString root = ai.server.baseUrl().toString();
        message.replace(QStringLiteral("{service}"), QStringLiteral("127.0.0.1:%1").arg(ai.server.baseUrl().port()));
        message.replace(QStringLiteral("{base}"), root);
        AIEnhancementSection section(ai.repository);
        section.show();
        AIEnhancementView &view = *section.view();
        QTRY_VERIFY(view.testButton()->isEnabled());
        auto *base = qobject_cast<QLineEdit *>(view.baseURLRow()->inputWidget());
        base->selectAll();
        QTest::keyClicks(base, root + suffix);
        QTest::mouseClick(view.testButton(), Qt::LeftButton);
        QTRY_VERIFY(!view.isTestingConnection());
        QCOMPARE(view.testButton()->text(), button);
        QCOMPARE(view.resultMessage()->isVisible() ? view.resultMessage()->text() : QString(), message);
    }

    // While a test runs the button grows to 1.02 and its background eases to
    // the testing colour; afterwards it eases back to its result and rests.
    void testButtonEasesIntoAndOutOfTesting()
    {
        TestConnectionButton button;
        button.setState(true, false, std::nullopt);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        const QColor purple = theme::color(ColorRole::Purple);
        QCOMPARE(button.paintedScale(), 1.0);
        QCOMPARE(button.paintedBackground(), purple);

        button.setState(true, true, std::nullopt);
        QVERIFY(button.showsSpinner());
        QVERIFY(button.paintedScale() < 1.02);
        QTRY_COMPARE(button.paintedScale(), 1.02);
        QTRY_COMPARE(button.paintedBackground(), theme::withOpacity(purple, 0.6));

        button.setState(true, false, AIConnectionTestResult::succeeded());
        QVERIFY(!button.showsSpinner());
        QVERIFY(button.paintedBackground() != theme::color(ColorRole::Green));
        QTRY_COMPARE(button.paintedScale(), 1.0);
        QTRY_COMPARE(button.paintedBackground(), theme::color(ColorRole::Green));
    }

    void aRefusedKeyIsReportedAsSuch()
    {
        AIFixture ai;
        ai.configure(ai.server.baseUrl().toString(), QStringLiteral("sk-wrong"));
        AIEnhancementSection section(ai.repository);
        AIEnhancementView &view = *section.view();
        section.show();
        QTRY_VERIFY(view.testButton()->isEnabled());
        QCOMPARE(badges(view), (QStringList{"Available", "Available", "Available", "Coming Soon"}));
        QTest::mouseClick(view.testButton(), Qt::LeftButton);
        QTRY_VERIFY(!view.isTestingConnection());
        QCOMPARE(view.testButton()->text(), QStringLiteral("Connection Failed"));
        // The service is named by its address: it is not the public one.
        QCOMPARE(view.connectionTestResult()->message,
                 QStringLiteral("Failed to connect to 127.0.0.1:%1: the API key was rejected (HTTP 401)")
                     .arg(ai.server.baseUrl().port()));
        QVERIFY(view.resultMessage()->text().contains(u"401"));
        // The features follow the failed test, not the mere presence of a key.
        QCOMPARE(badges(view), (QStringList{"Unavailable", "Unavailable", "Unavailable", "Coming Soon"}));
        // Another key typed is not the one that failed; its test decides next.
        typeKey(view, ai.key);
        QCOMPARE(badges(view), (QStringList{"Available", "Available", "Available", "Coming Soon"}));
        QTest::mouseClick(view.testButton(), Qt::LeftButton);
        QTRY_VERIFY(!view.isTestingConnection());
        QCOMPARE(view.testButton()->text(), QStringLiteral("Connected"));
        QCOMPARE(badges(view), (QStringList{"Available", "Available", "Available", "Coming Soon"}));
    }

    // What the service answered decides what the user is told: a failing or
    // busy service judged nothing, and trying again later may help; a refused
    // key sends the user to the key.
    void aFailedAnswerSaysWhetherToTryLater_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("unavailable") << 503
                                     << "{service} is unavailable at the moment (HTTP 503); trying again later may help";
        QTest::newRow("busy") << 429
                              << "{service} is receiving too many requests (HTTP 429); trying again later may help";
        QTest::newRow("key refused") << 401 << "Failed to connect to {service}: the API key was rejected (HTTP 401)";
    }
    void aFailedAnswerSaysWhetherToTryLater()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        AIFixture ai;
        message.replace(QStringLiteral("{service}"), QStringLiteral("127.0.0.1:%1").arg(ai.server.baseUrl().port()));
        ai.server.setLatency(std::chrono::milliseconds(200));
        ai.server.failNext(QStringLiteral("/v1/models"), status, QStringLiteral("Not now"));
        AIEnhancementSection section(ai.repository);
        section.resize(900, 600);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        AIEnhancementView &view = *section.view();
        QTRY_VERIFY(view.testButton()->isEnabled());
        QTest::mouseClick(view.testButton(), Qt::LeftButton);
        QTRY_VERIFY(view.isTestingConnection());
        QTRY_VERIFY(!view.isTestingConnection());
        QCOMPARE(view.testButton()->text(), QStringLiteral("Connection Failed"));
        QVERIFY(view.resultMessage()->isVisible());
        QCOMPARE(view.resultMessage()->text(), message);
        QCOMPARE(view.testButton()->toolTip(), message);
        // One test, one request.
        const auto requests = ai.server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().path, QStringLiteral("/v1/models"));
        // Later the same values pass: nothing about them was wrong.
        QTest::mouseClick(view.testButton(), Qt::LeftButton);
        QTRY_COMPARE(view.testButton()->text(), QStringLiteral("Connected"));
        QVERIFY(!view.resultMessage()->isVisible());
    }

    void anUnreachableServiceIsATransportFailure()
    {
        AIFixture ai;
        const QString base = ai.server.baseUrl().toString();
        ai.server.stop();
        AIEnhancementSection section(ai.repository);
        AIEnhancementView &view = *section.view();
        QTRY_VERIFY(view.testButton()->isEnabled());
        QCOMPARE(section.entity()->openaiBaseURL(), base);
        view.testConnection();
        QTRY_VERIFY(!view.isTestingConnection());
        QCOMPARE(view.testButton()->text(), QStringLiteral("Connection Failed"));
        QVERIFY(view.connectionTestResult()->message.startsWith(u"Connection test failed: Network error: "));
    }

    // The user replaces the base URL, then at once clicks the key field
    // where they see it and types a key. A complaint about the half-typed
    // address came and went meanwhile: every character still lands in the
    // key field, and stays there once the stored key has come in.
    void aKeyTypedRightAfterTheBaseUrlIsKept_data()
    {
        QTest::addColumn<bool>("whereSeenBeforeTyping");
        // The rows below shift while the half-typed address is complained
        // about; a user who looked before typing clicks where the key was.
        QTest::newRow("where the key field was before typing") << true;
        QTest::newRow("where the key field is now") << false;
    }

    void aKeyTypedRightAfterTheBaseUrlIsKept()
    {
        QFETCH(bool, whereSeenBeforeTyping);
        AIFixture ai;
        ai.configure(QString(), QString());
        LateSecretStore late(ai.secrets);
        auto repository = std::make_shared<LocalAIEnhancementRepository>(ai.defaults, late);
        AIEnhancementSection section(repository);
        section.resize(900, 600);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        AIEnhancementView &view = *section.view();
        QVERIFY(!section.entity()->isLoaded());
        QTRY_VERIFY(section.entity()->isLoaded());
        auto *base = qobject_cast<QLineEdit *>(view.baseURLRow()->inputWidget());
        auto *key = qobject_cast<QLineEdit *>(view.apiKeyRow()->inputWidget());
        QVERIFY(base && key);
        const QPoint seen = centreInWindow(key);

        QTest::mouseClick(section.windowHandle(), Qt::LeftButton, {}, centreInWindow(base));
        QTRY_VERIFY(base->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        const QString address = QStringLiteral("http://127.0.0.1:48152");
        QTest::keyClicks(QApplication::focusWidget(), address);
        QCOMPARE(base->text(), address);
        // Even after a long pause the first click must take.
        QTest::qWait(1500);
        const QPoint aim = whereSeenBeforeTyping ? seen : centreInWindow(key);
        // The spot is on the key's row, if not on its box.
        QWidget *under = section.childAt(aim);
        QVERIFY(under);
        QVERIFY(under == view.apiKeyRow() || view.apiKeyRow()->isAncestorOf(under));
        QTest::mouseClick(section.windowHandle(), Qt::LeftButton, {}, aim);
        QTRY_VERIFY(key->hasFocus());
        const QString typed = QStringLiteral("sk-abcdefghijklmno");
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QCOMPARE(key->text(), typed);
        QCOMPARE(section.entity()->openaiAPIKey(), typed);
        QCOMPARE(section.entity()->openaiBaseURL(), address);
        QTRY_VERIFY(!view.baseURLRow()->messageLine()->isVisible());
        QCOMPARE(key->text(), typed);
    }

    void closingThePageDuringATestIsHarmless()
    {
        AIFixture ai;
        ai.server.setLatency(std::chrono::milliseconds(500));
        auto *section = new AIEnhancementSection(ai.repository);
        QTRY_VERIFY(section->view()->testButton()->isEnabled());
        section->view()->testConnection();
        delete section;
        QTest::qWait(800);
    }
};

QTEST_MAIN(TstAISettingsScreen)
#include "tst_ai_settings_screen.moc"
