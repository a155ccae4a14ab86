#include "api_key_checker.h"
#include "api_key_profile_form_entity.h"
#include "app_store_connect_settings_view.h"
#include "app_store_connect_settings_view_multi_key.h"
#include "asc_key_checker.h"
#include "base_card.h"
#include "connection_status_section.h"
#include "destructive_answer.h"
#include "event_turns.h"
#include "fake_asc_server.h"
#include "focus_ring.h"
#include "focus_walk.h"
#include "frozen_hand_over_clock.h"
#include "growing_text_edit.h"
#include "idle_work.h"
#include "key_details_section.h"
#include "key_display_rows.h"
#include "key_form_section.h"
#include "key_hand_over.h"
#include "key_settings_text.h"
#include "late_secret_store.h"
#include "layout_now.h"
#include "log_capture.h"
#include "memory_secret_store.h"
#include "modern_detail_view.h"
#include "multi_key_app_store_connect_settings_entity.h"
#include "pending_changes_indicator.h"
#include "pill_button.h"
#include "place_log.h"
#include "pointer_events.h"
#include "scripted_key_checker.h"
#include "secure_text_editor.h"
#include "still_pointer_guard.h"
#include "symbol_view.h"
#include "test_key_files.h"
#include "test_keys.h"
#include "theme.h"
#include "tinted_button.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"
#include "user_settings.h"
#include "validate_credentials_button.h"
#include "wait_for.h"
#include "your_api_keys_section.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tessaro;

namespace {

// One loopback account: a fake service that accepts only its own key.
struct Account {
    QString issuer;
    QString keyID;
    fakes::TestKeyPair key;
    std::unique_ptr<fakes::FakeAscServer> server;

    Account(QString issuerId, QString keyId)
        : issuer(std::move(issuerId))
        , keyID(std::move(keyId))
        , key(fakes::generateEcKey())
        , server(std::make_unique<fakes::FakeAscServer>(
              fakes::FakeAscServer::Credentials{issuer, keyID, key.publicKeyPem}))
    {
    }
};

// Sends each check to the account its key ID belongs to, each over the real
// client and HTTP on loopback.
class AccountKeyChecker : public APIKeyChecker {
public:
    QHash<QString, std::shared_ptr<AscKeyChecker>> byKeyID;

    QCoro::Task<void> check(KeyCredentials credentials) override
    {
        const std::shared_ptr<AscKeyChecker> checker = byKeyID.value(credentials.keyID);
        if (!checker)
            throw std::runtime_error("unknown key");
        co_await checker->check(std::move(credentials));
    }
};

QWidget *typingTarget(KeyFormSection &form, int row)
{
    QWidget *input = form.row(row)->inputWidget();
    if (auto *secure = qobject_cast<kit::SecureTextEditor *>(input))
        return secure->editor();
    return input;
}

void type(KeyFormSection &form, int row, const QString &text)
{
    QWidget *target = typingTarget(form, row);
    target->setFocus(Qt::MouseFocusReason);
    if (auto *editor = qobject_cast<QTextEdit *>(target))
        editor->insertPlainText(text); // a paste
    else
        QTest::keyClicks(target, text);
}

void replaceText(KeyFormSection &form, int row, const QString &text)
{
    auto *line = qobject_cast<QLineEdit *>(typingTarget(form, row));
    QVERIFY(line);
    line->setFocus(Qt::MouseFocusReason);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

APIKeyRow *rowNamed(YourAPIKeysSection *section, const QString &name)
{
    for (APIKeyRow *row : section->rows())
        if (row->key().name == name)
            return row;
    return nullptr;
}

// A click where the user would click: on the laid-out, visible widget.
void click(QWidget *widget)
{
    QVERIFY(widget);
    QTRY_VERIFY(widget->isVisible() && !widget->size().isEmpty());
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Answers the question a way out of a form with typed values asks.
void answerLeaveQuestion(QWidget &screen, const QString &button)
{
    const auto question = [&] { return screen.findChild<QMessageBox *>(QStringLiteral("unsavedChangesQuestion")); };
    QTRY_VERIFY(question() && question()->isVisible());
    auto *pressed = question()->findChild<QPushButton *>(button);
    QVERIFY(pressed);
    QTest::mouseClick(pressed, Qt::LeftButton);
    QTRY_VERIFY(!question());
}

// The leave question for changes that cannot be saved: Save is off, Return
// stays, and the reason is told.
void expectSaveOffInLeaveQuestion(QWidget &screen, const QString &reason)
{
    const auto question = [&] { return screen.findChild<QMessageBox *>(QStringLiteral("unsavedChangesQuestion")); };
    QTRY_VERIFY(question() && question()->isVisible());
    auto *save = question()->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave"));
    QVERIFY(save);
    QVERIFY(!save->isEnabled());
    QCOMPARE(question()->defaultButton(), question()->findChild<QPushButton *>(QStringLiteral("unsavedChangesStay")));
    QVERIFY2(question()->informativeText().contains(reason), qPrintable(question()->informativeText()));
}

void shoot(QWidget &widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("KEY_SETTINGS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Tall enough to show the whole page, as wide as asked (900 px, the
    // narrowest window, say); pending layout requests settle first.
    const QSize size = widget.size();
    const int width = qEnvironmentVariableIntValue("KEY_SETTINGS_SCREENSHOT_WIDTH");
    widget.resize(width > 0 ? width : size.width(), 1800);
    testing::runQueuedWork();
    widget.grab().save(QDir(dir).filePath(name));
    widget.resize(size);
    testing::runQueuedWork();
}

} // namespace

// The multi-key screen end to end: real widgets, the App Store Connect client
// against loopback services, and an in-memory keychain.
class TstKeySettingsScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        FocusRings::install(); // as the application does: Enter activates the focused button
        for (Account *account : {&m_production, &m_staging}) {
            QVERIFY(account->server->start());
            account->server->put(QStringLiteral("appCategories"), QStringLiteral("GAMES"), QJsonObject{});
            m_checker.byKeyID.insert(account->keyID, std::make_shared<AscKeyChecker>(account->server->baseUrl()));
        }
    }

    // The add form says what stands between it and its Save from the first
    // look on, names its fields as its rows do, asks to leave in sentences,
    // and its check button keeps one width so Cancel stays put.
    void theKeyFormSaysWhatStandsInItsWay()
    {
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        ValidationSectionWithCancel *section = form->validationSection();
        QTRY_VERIFY(section->missingFieldsNotice()->isVisible());
        QCOMPARE(section->missingFieldsNotice()->findChild<QLabel *>(QStringLiteral("missingFields"))->text(),
                 QStringLiteral("Still needed before saving: Profile Name, Key ID, Issuer ID, Private Key."));
        // Untouched, the form still shows its Save, off, and why it waits.
        QAbstractButton *untouchedSave = section->untouchedSaveButton();
        QVERIFY(untouchedSave->isVisible() && !untouchedSave->isEnabled());
        QCOMPARE(untouchedSave->toolTip(),
                 QStringLiteral("Still needed before saving: Profile Name, Key ID, Issuer ID, Private Key."));
        QCOMPARE(untouchedSave->accessibleDescription(), untouchedSave->toolTip());

        type(*form, 0, QStringLiteral("Staging"));
        // Once there is something to save, the bar's Save is the one.
        QTRY_VERIFY(form->container()->pendingChanges()->isVisible());
        QVERIFY(!untouchedSave->isVisible());
        type(*form, 1, QStringLiteral("abc"));
        type(*form, 2, m_staging.issuer);
        type(*form, 3, QString::fromUtf8(m_staging.key.privateKeyPem));
        // A malformed Key ID is the reason now; the line does not go blank.
        QTRY_VERIFY(section->missingFieldsNotice()->isVisible());
        QVERIFY2(
            section->missingFieldsNotice()
                ->findChild<QLabel *>(QStringLiteral("missingFields"))
                ->text()
                .contains(QStringLiteral("Key ID")),
            qPrintable(section->missingFieldsNotice()->findChild<QLabel *>(QStringLiteral("missingFields"))->text()));
        QVERIFY(form->entity().changeDescription().startsWith(QStringLiteral("Profile Name, Key ID")));

        click(section->cancelButton());
        const auto question = [&] { return screen.findChild<QMessageBox *>(QStringLiteral("unsavedChangesQuestion")); };
        QTRY_VERIFY(question() && question()->isVisible());
        QVERIFY2(!question()->informativeText().contains(QStringLiteral("the new API key:")),
                 qPrintable(question()->informativeText()));
        answerLeaveQuestion(screen, QStringLiteral("unsavedChangesStay"));

        replaceText(*form, 1, m_staging.keyID);
        ValidateCredentialsButton *validate = section->validateButton();
        QTRY_COMPARE(validate->state(), ValidateCredentialsButton::State::ready);
        QTRY_VERIFY(!section->missingFieldsNotice()->isVisible());
        const int width = validate->width();
        const int cancelAt = section->cancelButton()->x();
        click(validate);
        QCOMPARE(validate->state(), ValidateCredentialsButton::State::validating);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(validate->sizeHint().width(), width);
        QCOMPARE(section->cancelButton()->x(), cancelAt);
        QTRY_COMPARE(validate->state(), ValidateCredentialsButton::State::validated);
        const auto eased = testing::waitUntilIdle(&screen); // the look has eased to its end
        QVERIFY2(eased.idle, qPrintable(eased.report));
        QCOMPARE(validate->width(), width);
        QCOMPARE(section->cancelButton()->x(), cancelAt);
    }

    // The line under the form names every field that stops its Save, in the
    // form's order: an ID of the wrong form as well as a field left empty.
    void theKeyFormNamesEveryFieldThatStopsItsSave_data()
    {
        QTest::addColumn<QString>("keyID");
        QTest::addColumn<QString>("issuerID");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QString>("line");
        QTest::newRow("both IDs malformed, no private key")
            << QStringLiteral("abc") << QStringLiteral("x") << false
            << QStringLiteral("Still needed before saving: Key ID (not in the right form), Issuer ID (not in the "
                              "right form), Private Key.");
        QTest::newRow("Key ID malformed, Issuer ID empty")
            << QStringLiteral("abc") << QString() << true
            << QStringLiteral("Still needed before saving: Key ID (not in the right form), Issuer ID.");
        QTest::newRow("both IDs malformed, private key given")
            << QStringLiteral("abc") << QStringLiteral("x") << true
            << QStringLiteral("Still needed before saving: Key ID (not in the right form), Issuer ID (not in the "
                              "right form).");
        QTest::newRow("only the name typed") << QString() << QString() << false
                                                      << QStringLiteral("Still needed before saving: Key ID, Issuer "
                                                                        "ID, Private Key.");
    }
    void theKeyFormNamesEveryFieldThatStopsItsSave()
    {
        QFETCH(QString, keyID);
        QFETCH(QString, issuerID);
        QFETCH(bool, withKey);
        QFETCH(QString, line);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        type(*form, 0, QStringLiteral("Staging"));
        if (!keyID.isEmpty())
            type(*form, 1, keyID);
        if (!issuerID.isEmpty())
            type(*form, 2, issuerID);
        if (withKey)
            type(*form, 3, QString::fromUtf8(m_staging.key.privateKeyPem));
        ValidationSectionWithCancel *section = form->validationSection();
        auto *text = section->missingFieldsNotice()->findChild<QLabel *>(QStringLiteral("missingFields"));
        QVERIFY(text);
        QTRY_VERIFY(section->missingFieldsNotice()->isVisible());
        QTRY_COMPARE(text->text(), line);
    }

    // Narrowed to just under the width its actions take on one line, the
    // form puts Save under them in the very pass that gives it that width:
    // the height the second line takes is there at once, and Save neither
    // leaves the section nor lies over the notice below it.
    void theFormsSaveBreaksToItsOwnLineInTheSamePass()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        QTRY_VERIFY(screen.formSection());
        ValidationSectionWithCancel *section = screen.formSection()->validationSection();
        QWidget *notice = section->missingFieldsNotice();
        QAbstractButton *save = section->untouchedSaveButton();
        QTRY_VERIFY(notice->isVisible() && save->isVisible());
        const QRect checkAt = section->validateButton()->geometry();
        QLayout *row = section->layout()->itemAt(0)->layout();
        QVERIFY(row);
        const int oneLine = row->sizeHint().width();
        QVERIFY(section->width() >= oneLine);

        // From here on, no event is handled: each width is laid out at once.
        int width = screen.width();
        while (section->width() >= oneLine && width > 200) {
            screen.resize(--width, screen.height());
            kit::layOutNow(section);
        }
        QCOMPARE(section->width(), oneLine - 1);
        const QRect saveAt(save->mapTo(section, QPoint(0, 0)), save->size());
        const QRect noticeAt(notice->mapTo(section, QPoint(0, 0)), notice->size());
        QVERIFY2(saveAt.top() > checkAt.bottom(), "Save stays on the check's line");
        QVERIFY2(section->rect().contains(saveAt),
                 qPrintable(QStringLiteral("Save at y %1-%2 of a section %3 high")
                                .arg(saveAt.top())
                                .arg(saveAt.bottom())
                                .arg(section->height())));
        QVERIFY2(!saveAt.intersects(noticeAt), qPrintable(QStringLiteral("Save at y %1-%2 over the notice at %3-%4")
                                                              .arg(saveAt.top())
                                                              .arg(saveAt.bottom())
                                                              .arg(noticeAt.top())
                                                              .arg(noticeAt.bottom())));
        QCOMPARE(saveAt.right(), section->rect().right());
    }

    void walksThroughAddValidateSaveActivateEditRemove()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        testing::waitFor(settings.saveAPIKeyProfiles({production}));
        testing::waitFor(settings.setActiveAPIKeyProfile(production.id));

        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        QList<keysettings::RemovalDialogTexts> asked;
        screen.setRemovalPresenter([&](QWidget *, const keysettings::RemovalDialogTexts &texts, auto decide) {
            asked.append(texts);
            decide(true);
        });
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QSignalSpy activeChanged(&settings, &UserSettings::activeProfileIdChanged);

        // Active but never checked: not connected until a request with it succeeds.
        QVERIFY(!screen.connectionStatus()->isConnected());
        QCOMPARE(screen.connectionStatus()->headline(), QStringLiteral("Not Yet Connected to App Store Connect"));
        click(screen.connectionStatus()->verifyButton());
        QTRY_VERIFY(screen.connectionStatus()->isConnected());
        QCOMPARE(screen.connectionStatus()->headline(), QStringLiteral("Connected to App Store Connect"));
        QCOMPARE(screen.keysSection()->rows().size(), 1);

        // Add: the form replaces the list.
        click(screen.keysSection()->addNewButton());
        QCOMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::adding);
        KeyFormSection *form = screen.formSection();
        QVERIFY(form && form->isVisible());
        QVERIFY(!screen.keysSection()->isVisible());
        auto *validate = form->validationSection()->validateButton();
        QCOMPARE(validate->state(), ValidateCredentialsButton::State::notConfigured);
        QVERIFY(!validate->isEnabled());

        type(*form, 0, QStringLiteral("Staging"));
        type(*form, 1, m_staging.keyID);
        type(*form, 2, QStringLiteral("00000000-1111-2222-3333-444444444444")); // the wrong team
        type(*form, 3, QString::fromUtf8(m_staging.key.privateKeyPem));
        QCOMPARE(validate->state(), ValidateCredentialsButton::State::ready);
        QVERIFY(form->validationSection()->reminderNotice()->isVisible());
        shoot(screen, QStringLiteral("key-settings-add-form.png"));
        // Leaving asks, and offers no Save that cannot work.
        click(form->validationSection()->cancelButton());
        expectSaveOffInLeaveQuestion(screen, QStringLiteral("Validate the credentials before saving."));
        answerLeaveQuestion(screen, QStringLiteral("unsavedChangesStay"));

        // Validate: refused by the service.
        click(validate);
        QTRY_COMPARE(validate->state(), ValidateCredentialsButton::State::failed);
        // Told in the user's words, with what to check; the service's own
        // reply (its status and words) only in the notice's tooltip.
        const QString refusal = form->validationSection()->errorText();
        QVERIFY2(refusal.startsWith(QStringLiteral("App Store Connect did not accept this key.")), qPrintable(refusal));
        for (const char *check : {"Key ID", "Issuer ID", "revoked"})
            QVERIFY2(refusal.contains(QLatin1String(check)), qPrintable(refusal));
        for (const char *serviceWords : {"Invalid credentials", "HTTP", "401"})
            QVERIFY2(!refusal.contains(QLatin1String(serviceWords)), qPrintable(refusal));
        {
            const auto notices = form->validationSection()->findChildren<QWidget *>();
            const bool detailInTooltip = std::any_of(notices.begin(), notices.end(), [](const QWidget *w) {
                return w->isVisible() && w->toolTip().contains(QStringLiteral("401"));
            });
            QVERIFY(detailInTooltip);
        }
        // One reason: the refusal, not also a reminder to check.
        QVERIFY(!form->validationSection()->reminderNotice()->isVisible());
        click(form->validationSection()->cancelButton());
        expectSaveOffInLeaveQuestion(screen, refusal);
        {
            // The question's parts stand apart: its opening, each reason a
            // finished sentence on a line of its own, then what the buttons do.
            const auto *question = screen.findChild<QMessageBox *>(QStringLiteral("unsavedChangesQuestion"));
            const QStringList paragraphs = question->informativeText().split(QStringLiteral("\n\n"));
            QCOMPARE(paragraphs.size(), 3);
            QCOMPARE(paragraphs.at(1), refusal);
            QVERIFY2(paragraphs.at(2).startsWith(QStringLiteral("Discard ")), qPrintable(paragraphs.at(2)));
            QVERIFY(!question->informativeText().contains(QStringLiteral("HTTP")));
        }
        answerLeaveQuestion(screen, QStringLiteral("unsavedChangesStay"));
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
        shoot(screen, QStringLiteral("key-settings-add-refused.png"));

        // Correcting the team clears the outcome; the next check passes.
        replaceText(*form, 2, m_staging.issuer);
        QCOMPARE(validate->state(), ValidateCredentialsButton::State::ready);
        QVERIFY(form->validationSection()->errorText().isEmpty());
        click(validate);
        QTRY_COMPARE(validate->state(), ValidateCredentialsButton::State::validated);
        QVERIFY(!form->validationSection()->reminderNotice()->isVisible());

        // Save: the key is stored as checked, not active, and selected.
        auto *bar = form->container()->pendingChanges();
        QVERIFY(bar && bar->isVisible());
        click(bar->saveButton());
        QTRY_COMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::list);
        QCOMPARE(settings.apiKeyProfiles().size(), 2);
        const APIKeyProfile staging = settings.apiKeyProfiles().last();
        QCOMPARE(staging.name, QStringLiteral("Staging"));
        QVERIFY(staging.isValid && staging.lastValidated);
        QVERIFY(!staging.isActive);
        QCOMPARE(screen.selectedKeyId(), std::optional(staging.id));
        QVERIFY(rowNamed(screen.keysSection(), QStringLiteral("Staging"))->showsValidBadge());
        KeyDetailsSection *details = screen.detailsSection();
        QVERIFY(details && details->activateButton()->isVisible() && details->verifyButton()->isVisible());
        shoot(screen, QStringLiteral("key-settings-list.png"));

        // Activate: checked again, then the only active key; the shell hears of it.
        click(details->activateButton());
        QTRY_COMPARE(settings.activeProfileId(), staging.id);
        QCOMPARE(activeChanged.last().first().toUuid(), staging.id);
        QCOMPARE(settings.apiKeyID(), std::optional(m_staging.keyID));
        QTRY_VERIFY(screen.connectionStatus()->isConnected());
        QTRY_VERIFY(!screen.detailsSection()->activateButton()->isVisible());
        QVERIFY(rowNamed(screen.keysSection(), QStringLiteral("Staging"))->showsActiveBadge());
        QVERIFY(!rowNamed(screen.keysSection(), QStringLiteral("Production"))->showsActiveBadge());

        // Edit Production: a mistyped key is checked and refused, Cancel leaves the stored key untouched.
        const APIKeyProfile productionBefore = settings.apiKeyProfiles().first();
        click(rowNamed(screen.keysSection(), QStringLiteral("Production"))->editButton());
        QCOMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::editing);
        form = screen.formSection();
        QVERIFY(form && form->entity().editingProfile());
        // The stored key needs no new check until what signs requests changes.
        QVERIFY(!form->validationSection()->reminderNotice()->isVisible());
        replaceText(*form, 1, QStringLiteral("TYPO000000"));
        QVERIFY(form->validationSection()->reminderNotice()->isVisible());
        click(form->validationSection()->validateButton());
        QTRY_COMPARE(form->validationSection()->validateButton()->state(), ValidateCredentialsButton::State::failed);
        QCOMPARE(settings.apiKeyProfiles().first(), productionBefore);
        shoot(screen, QStringLiteral("key-settings-edit-refused.png"));
        click(form->validationSection()->cancelButton());
        answerLeaveQuestion(screen, QStringLiteral("unsavedChangesDiscard"));
        QTRY_COMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::list);
        QCOMPARE(settings.apiKeyProfiles().first(), productionBefore);

        // Remove the active key: the other key passes its check and takes over.
        click(rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->key().id == staging.id);
        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        click(screen.detailsSection()->deleteButton());
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(asked.size(), 1);
        // The dialog names the key that takes over, and no further key when there is none.
        QCOMPARE(asked[0].message, QStringLiteral("Remove the API key \"Staging\"? This is your active connection to "
                                                  "App Store Connect. Removing it will automatically activate "
                                                  "\"Production\"."));
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
        QCOMPARE(settings.activeProfileId(), production.id);
        QCOMPARE(activeChanged.last().first().toUuid(), production.id);
        QCOMPARE(settings.apiKeyID(), std::optional(m_production.keyID));
        QVERIFY(!screen.selectedKeyId());
        QVERIFY(!screen.detailsSection());
        QCOMPARE(screen.noticeText(), QStringLiteral("\"Production\" is now the active key."));
        QVERIFY(screen.connectionStatus()->isConnected());
    }

    // Offline: the active key cannot be checked, and the screen says so
    // instead of claiming a connection.
    void anActiveKeyThatCannotBeCheckedIsNotConnected()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        AscKeyChecker offline(nowhere);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        testing::waitFor(settings.setActiveAPIKeyProfile(key.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, offline);
        screen.resize(1100, 900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(!screen.connectionStatus()->isConnected());
        click(screen.connectionStatus()->verifyButton());
        // The card's reason tells of the check that could not be made, once.
        QTRY_VERIFY2(screen.connectionStatus()->reasonText().contains(
                         QStringLiteral("App Store Connect could not be reached, so the active key")),
                     qPrintable(screen.connectionStatus()->reasonText()));
        QCOMPARE(screen.connectionStatus()->headline(),
                 QStringLiteral("App Store Connect Could Not Check the Active Key"));
        QVERIFY(screen.connectionStatus()->checkFailureText().isEmpty());
        QVERIFY(!screen.connectionStatus()->isConnected());
    }

    // A new name needs no word from the service: renaming works offline and
    // keeps the key's check result; the key material stays masked-free IDs and a masked key.
    void renamingAKeyNeedsNoCheck()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AccountKeyChecker nobody; // every check would fail
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Old name"), m_production.keyID, m_production.issuer,
                                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        key.markValidated(true);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, nobody);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(rowNamed(screen.keysSection(), QStringLiteral("Old name"))->editButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        replaceText(*form, 0, QStringLiteral("New name"));
        QVERIFY(!form->validationSection()->reminderNotice()->isVisible());
        auto *bar = form->container()->pendingChanges();
        QTRY_VERIFY(bar && bar->isVisible());
        click(bar->saveButton());
        QTRY_COMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::list);
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
        const APIKeyProfile stored = settings.apiKeyProfiles().first();
        QCOMPARE(stored.name, QStringLiteral("New name"));
        QVERIFY(stored.isValid);
        QCOMPARE(stored.lastValidated, key.lastValidated);

        // A changed key ID does need the check: without one Save is off and
        // says why, and pressing it does nothing.
        click(rowNamed(screen.keysSection(), QStringLiteral("New name"))->editButton());
        form = screen.formSection();
        replaceText(*form, 1, QStringLiteral("OTHR123456"));
        QVERIFY(form->validationSection()->reminderNotice()->isVisible());
        bar = form->container()->pendingChanges();
        QTRY_VERIFY(bar && bar->isVisible());
        QVERIFY(!bar->saveButton()->isEnabled());
        QCOMPARE(bar->saveButton()->toolTip(), QStringLiteral("Validate the credentials before saving."));
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QVERIFY(testing::runQueuedWork()); // the click has been handled
        QVERIFY(!form->container()->saveErrorAlert());
        QCOMPARE(settings.apiKeyProfiles().first().keyID, m_production.keyID);
        // Back to the stored key ID, nothing needs a check and Save is on again.
        replaceText(*form, 1, m_production.keyID);
        replaceText(*form, 0, QStringLiteral("Newer name"));
        QTRY_VERIFY(bar->saveButton()->isEnabled());
        QVERIFY(bar->saveButton()->toolTip().isEmpty());
    }

    // The card's times stay true while it is shown, redrawn only when their
    // words change, and nothing ticks once the page is hidden.
    void theStatusCardsTimesMoveOn_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("verified key") << true;
        QTest::newRow("refused key") << false;
    }
    void theStatusCardsTimesMoveOn()
    {
        QFETCH(bool, accepted);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        key.isValid = accepted;
        key.lastValidated = QDateTime::currentDateTimeUtc().addMSecs(-58500);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        testing::waitFor(settings.setActiveAPIKeyProfile(key.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        ConnectionStatusSection *status = screen.connectionStatus();
        QCOMPARE(status->isConnected(), accepted);
        const auto shown = [&] { return accepted ? status->verifiedText() : status->reasonText(); };
        QVERIFY2(shown().contains(QStringLiteral("just now")), qPrintable(shown()));
        if (!accepted) {
            QVERIFY2(
                shown().startsWith(QStringLiteral("App Store Connect refused the active key \"Production\" just now")),
                qPrintable(shown()));
            // A failed key is marked as such in the list and its details.
            APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Production"));
            QVERIFY(row->showsCheckFailedBadge() && !row->showsValidBadge());
            QCOMPARE(row->badgeTexts(), QStringList({QStringLiteral("ACTIVE"), QStringLiteral("Refused")}));
            click(row);
            QTRY_VERIFY(screen.detailsSection());
            const QList<KeyInfoRow *> rows = screen.detailsSection()->infoRows();
            QVERIFY(std::any_of(rows.cbegin(), rows.cend(), [](KeyInfoRow *r) {
                return r->shownText().startsWith(QStringLiteral("Refused on "));
            }));
        }
        QTRY_VERIFY_WITH_TIMEOUT(shown().contains(QStringLiteral("1 min. ago")), 5000);
        // Next words are a minute away: the card waits that long, not a second.
        QVERIFY2(status->nextTickIn() > 50000, qPrintable(QString::number(status->nextTickIn())));
        screen.hide();
        QVERIFY(!status->isTicking());
    }

    // Within its first minute a check's time reads the same words: the idle
    // page does no work at all until they change, and then its one clock is
    // still set, for the minute.
    void theCardsTimeSleepsThroughItsFirstMinute_data()
    {
        QTest::addColumn<bool>("byVerify");
        QTest::addColumn<int>("secondsAgo"); // of a stored check
        QTest::addColumn<bool>("accepted");
        QTest::newRow("checked by the card's Verify") << true << 0 << true;
        QTest::newRow("checked seconds ago") << false << 10 << true;
        QTest::newRow("refused seconds ago") << false << 10 << false;
    }
    void theCardsTimeSleepsThroughItsFirstMinute()
    {
        QFETCH(bool, byVerify);
        QFETCH(int, secondsAgo);
        QFETCH(bool, accepted);
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        if (!byVerify) {
            key.isValid = accepted;
            key.lastValidated = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
        }
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        testing::waitFor(settings.setActiveAPIKeyProfile(key.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        if (byVerify) {
            QTRY_VERIFY(screen.connectionStatus() && screen.connectionStatus()->verifyButton());
            click(screen.connectionStatus()->verifyButton());
        }
        const auto shown = [&] {
            ConnectionStatusSection *status = screen.connectionStatus();
            return !status ? QString() : accepted ? status->verifiedText() : status->reasonText();
        };
        QTRY_VERIFY2(shown().contains(QStringLiteral("just now")), qPrintable(shown()));
        const testing::IdleOutcome settled = testing::waitUntilIdle(&screen);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        const QString words = shown();
        QVERIFY2(words.contains(QStringLiteral("just now")), qPrintable(words));

        // The one clock is set for when the words change, the end of the first
        // minute (the few seconds this test took aside), and nothing else wakes.
        const int next = screen.connectionStatus()->nextTickIn();
        QVERIFY2(next >= (60 - secondsAgo - 5) * 1000, qPrintable(QString::number(next)));
        const testing::IdleOutcome still =
            testing::waitUntilIdle(&screen, std::chrono::milliseconds(1000), 0, std::chrono::milliseconds(1000));
        QVERIFY2(still.idle, qPrintable(still.report));
        QCOMPARE(shown(), words);
        QVERIFY(screen.connectionStatus()->isTicking());
    }

    // The service answered a load with the active key after its last check:
    // the card, the key's row and its details all follow that newer answer.
    void theNewestAnswerDecidesCardRowAndDetails_data()
    {
        QTest::addColumn<bool>("storedValid");
        QTest::addColumn<bool>("storedChecked");
        QTest::addColumn<bool>("answerAccepted");
        QTest::newRow("refused on load after a passed check") << true << true << false;
        QTest::newRow("accepted on load after a failed check") << false << true << true;
        QTest::newRow("accepted on load, never checked") << false << false << true;
    }
    void theNewestAnswerDecidesCardRowAndDetails()
    {
        QFETCH(bool, storedValid);
        QFETCH(bool, storedChecked);
        QFETCH(bool, answerAccepted);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        key.isValid = storedValid;
        if (storedChecked)
            key.lastValidated = QDateTime::currentDateTimeUtc().addSecs(-3600);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        testing::waitFor(settings.setActiveAPIKeyProfile(key.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(rowNamed(screen.keysSection(), QStringLiteral("Production")));
        QTRY_VERIFY(screen.detailsSection());
        QCOMPARE(screen.connectionStatus()->isConnected(), storedValid);

        // The answer comes while the page is shown, as a load's does.
        const QString refusal = QStringLiteral("Invalid credentials: HTTP 401 NOT_AUTHORIZED");
        if (answerAccepted)
            settings.noteWorkingKey(settings.apiKeyProfiles().first());
        else
            settings.noteRefusedKey(settings.apiKeyProfiles().first(), refusal);

        ConnectionStatusSection *status = screen.connectionStatus();
        QTRY_COMPARE(status->isConnected(), answerAccepted);
        // Apps that loaded show the key works, not that it passed a check:
        // nothing says "Valid" or "verified" without one.
        QTRY_COMPARE(rowNamed(screen.keysSection(), QStringLiteral("Production"))->showsValidBadge(), false);
        QCOMPARE(rowNamed(screen.keysSection(), QStringLiteral("Production"))->showsCheckFailedBadge(),
                 !answerAccepted);
        KeyDetailsSection *details = screen.detailsSection();
        QVERIFY(details);
        const QString lastCheck = details->infoRows().last()->shownText();
        QCOMPARE(lastCheck.startsWith(QStringLiteral("Refused on ")), !answerAccepted);
        // The user is told what happened and what to do; the service's words go in the tooltip.
        const QString refusalSentence = answerAccepted ? QString() : failedKeyCheckWords(refusal).sentence;
        QVERIFY(answerAccepted || !refusalSentence.contains(QStringLiteral("Invalid credentials")));
        QCOMPARE(details->checkErrorText(), refusalSentence);
        if (!answerAccepted)
            QCOMPARE(details->findChild<QLabel *>(QStringLiteral("checkError"))->toolTip(),
                     QStringLiteral("HTTP 401 NOT_AUTHORIZED"));
        if (answerAccepted) {
            QCOMPARE(status->verifiedText(), QString());
            // Status, Key ID, Issuer ID, Created: no row for a last check.
            QCOMPARE(details->infoRows().size(), 4);
            QCOMPARE(details->infoRows().first()->shownText(), QStringLiteral("Active, connected, not verified yet"));
            // The card says so too, and offers the check it has not had.
            QCOMPARE(status->headline(), QStringLiteral("Connected, Not Verified Yet"));
            QVERIFY(status->verifyButton() && status->verifyButton()->isVisibleTo(status));
        } else {
            // Not merely "not yet connected": the card says the key was refused, and why.
            QCOMPARE(status->headline(), QStringLiteral("App Store Connect Refused the Active Key"));
            QVERIFY2(status->reasonText().startsWith(QStringLiteral("App Store Connect refused the active key "
                                                                    "\"Production\"")),
                     qPrintable(status->reasonText()));
            QCOMPARE(status->checkFailureText(), refusalSentence);
            QCOMPARE(status->checkFailureDetail(), QStringLiteral("HTTP 401 NOT_AUTHORIZED"));
        }
    }

    // The row, the card and the details read one standing of the key: an
    // outage since a passed check shows nowhere as "Valid", and the lone
    // stored key the application uses is the active one in its row too.
    void theRowSaysWhatTheCardSays_data()
    {
        QTest::addColumn<bool>("markedActive");
        QTest::addColumn<bool>("outage");
        QTest::newRow("outage after a passed check") << true << true;
        QTest::newRow("lone key not marked active") << false << false;
    }
    void theRowSaysWhatTheCardSays()
    {
        QFETCH(bool, markedActive);
        QFETCH(bool, outage);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                                  QString::fromUtf8(m_production.key.privateKeyPem), markedActive);
        key.markValidated(true);
        key.lastValidated = QDateTime::currentDateTimeUtc().addSecs(-3600);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(rowNamed(screen.keysSection(), QStringLiteral("Production")));
        QTRY_VERIFY(screen.detailsSection());
        if (outage)
            settings.noteUnjudgedKey(settings.apiKeyProfiles().first(),
                                     QStringLiteral("App Store Connect is unavailable right now."));

        ConnectionStatusSection *status = screen.connectionStatus();
        QTRY_COMPARE(status->isConnected(), !outage);
        APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Production"));
        QVERIFY(row);
        QVERIFY(row->showsActiveBadge());
        QCOMPARE(row->showsValidBadge(), !outage);
        QVERIFY(!row->showsCheckFailedBadge());
        const QStringList badges{QStringLiteral("ACTIVE"),
                                 outage ? QStringLiteral("Not Checked") : QStringLiteral("Valid")};
        QCOMPARE(row->badgeTexts(), badges);
        const QString shownStatus = screen.detailsSection()->infoRows().first()->shownText();
        QVERIFY2(shownStatus.startsWith(QStringLiteral("Active, ")), qPrintable(shownStatus));
        QCOMPARE(shownStatus.endsWith(QStringLiteral("verified")), !outage);
    }

    // Typing an ID a key at a time and going on with Tab moves nothing: no
    // complaint comes and goes on the way to a well-formed value, and no room
    // it kept closes as the focus moves. An ID that stays short still keeps
    // Save off, and says why.
    void tabbingThroughTheKeyFormKeepsItStill()
    {
        // The focused field's caret would keep the screen from ever being idle.
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        QTRY_VERIFY(typingTarget(*form, 0)->hasFocus());
        QTest::keyClicks(typingTarget(*form, 0), QStringLiteral("Staging"));
        QTest::keyClick(typingTarget(*form, 0), Qt::Key_Tab);
        QTRY_VERIFY(typingTarget(*form, 1)->hasFocus());
        const auto places = [&] {
            QList<int> ys;
            for (int r = 0; r < 4; ++r)
                ys << form->row(r)->mapTo(form, QPoint()).y();
            ys << form->validationSection()->mapTo(form, QPoint()).y();
            return ys;
        };
        QVERIFY(testing::waitUntilIdle(&screen).idle); // the form has eased in
        const QList<int> before = places();
        const QString typed[] = {m_staging.keyID, m_staging.issuer};
        for (int row : {1, 2}) {
            for (const QChar c : typed[row - 1]) {
                QTest::keyClick(typingTarget(*form, row), c.toLatin1());
                QCOMPARE(places(), before);
            }
            QTest::keyClick(typingTarget(*form, row), Qt::Key_Tab);
            QTRY_VERIFY(typingTarget(*form, row + 1)->hasFocus());
            QVERIFY(testing::waitUntilIdle(&screen).idle); // past any easing of a closing line
            QCOMPARE(places(), before);
        }
        // Cut short, the Key ID is no value to save, and the strip says why.
        type(*form, 3, QString::fromUtf8(m_staging.key.privateKeyPem));
        auto *keyID = qobject_cast<QLineEdit *>(typingTarget(*form, 1));
        keyID->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(keyID, Qt::Key_Backspace);
        QVERIFY(!form->entity().validationResult().isValid());
        QTRY_VERIFY(form->validationSection()->missingFieldsNotice()->isVisible());
        QVERIFY(form->validationSection()
                    ->missingFieldsNotice()
                    ->findChild<QLabel *>(QStringLiteral("missingFields"))
                    ->text()
                    .startsWith(QStringLiteral("A Key ID is 10 characters")));
    }

    // Cancel is a way out of a key form like any other: typed values are not
    // dropped without asking; Stay keeps them, Discard closes the form.
    void cancelAsksBeforeDroppingTypedValues_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new key") << false;
        QTest::newRow("stored key") << true;
    }
    void cancelAsksBeforeDroppingTypedValues()
    {
        QFETCH(bool, editing);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        using Mode = AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode;
        const Mode formMode = editing ? Mode::editing : Mode::adding;

        // Untouched, Cancel closes at once.
        if (editing)
            click(rowNamed(screen.keysSection(), QStringLiteral("Production"))->editButton());
        else
            click(screen.keysSection()->addNewButton());
        click(screen.formSection()->validationSection()->cancelButton());
        QCOMPARE(screen.screenMode(), Mode::list);

        if (editing)
            click(rowNamed(screen.keysSection(), QStringLiteral("Production"))->editButton());
        else
            click(screen.keysSection()->addNewButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        if (editing) {
            replaceText(*form, 0, QStringLiteral("Production EU"));
        } else {
            type(*form, 0, QStringLiteral("Staging"));
            type(*form, 1, m_staging.keyID);
            type(*form, 3, QString::fromUtf8(m_staging.key.privateKeyPem));
        }
        click(form->validationSection()->cancelButton());
        answerLeaveQuestion(screen, QStringLiteral("unsavedChangesStay"));
        QCOMPARE(screen.screenMode(), formMode);
        QCOMPARE(screen.formSection(), form);
        QCOMPARE(form->entity().name.wrappedValue(),
                 editing ? QStringLiteral("Production EU") : QStringLiteral("Staging"));

        click(form->validationSection()->cancelButton());
        answerLeaveQuestion(screen, QStringLiteral("unsavedChangesDiscard"));
        QTRY_COMPARE(screen.screenMode(), Mode::list);
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
        QCOMPARE(settings.apiKeyProfiles().first().name, QStringLiteral("Production"));
        // A new form starts empty.
        click(screen.keysSection()->addNewButton());
        QVERIFY(screen.formSection());
        QVERIFY(screen.formSection()->entity().name.wrappedValue().isEmpty());
    }

    // A form closed (a rename saved, a new key discarded) brings the page
    // back where the user left it for the form, with the control that
    // opened it in sight: not at the foot of a page that shrank.
    void closingAKeyFormKeepsThePageWhereItWas_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("rename saved") << true;
        QTest::newRow("new key discarded") << false;
    }
    void closingAKeyFormKeepsThePageWhereItWas()
    {
        QFETCH(bool, editing);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        const APIKeyProfile staging =
            APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                  QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({production, staging}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(900, 600);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);
        QVERIFY(testing::runQueuedWork());
        QWidget *opener = editing ? static_cast<QWidget *>(rowNamed(screen.keysSection(), QStringLiteral("Staging"))
                                                               ->editButton())
                                  : static_cast<QWidget *>(screen.keysSection()->addNewButton());
        QScrollBar *bar = page->verticalScrollBar();
        bar->setValue(opener->mapTo(page->widget(), QPoint(0, 0)).y() - page->viewport()->height() / 2);
        QTRY_VERIFY(testing::reachable(opener));
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        click(opener);
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        // The form is long: the user scrolls down it to its foot.
        bar->setValue(bar->maximum());
        if (editing) {
            replaceText(*form, 0, QStringLiteral("Staging EU"));
            auto *pending = form->container()->pendingChanges();
            QTRY_VERIFY(pending && pending->isVisible());
            testing::scrollIntoView(pending->saveButton());
            click(pending->saveButton());
        } else {
            type(*form, 0, QStringLiteral("Beta"));
            type(*form, 1, QStringLiteral("BETA123456"));
            testing::scrollIntoView(form->validationSection()->cancelButton());
            click(form->validationSection()->cancelButton());
            answerLeaveQuestion(screen, QStringLiteral("unsavedChangesDiscard"));
        }
        using Mode = AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode;
        QTRY_COMPARE(screen.screenMode(), Mode::list);
        if (editing)
            QTRY_COMPARE(settings.apiKeyProfiles().at(1).name, QStringLiteral("Staging EU"));
        QVERIFY(testing::runQueuedWork());
        QTRY_COMPARE(bar->value(), scrolled);
        QWidget *back = editing ? static_cast<QWidget *>(rowNamed(screen.keysSection(), QStringLiteral("Staging EU")))
                                : static_cast<QWidget *>(screen.keysSection()->addNewButton());
        QVERIFY(back);
        QTRY_VERIFY(testing::reachable(back));
        // The renamed key's row, where the user looks, says the change went
        // through; the other row, and a discarded form, say nothing.
        for (APIKeyRow *row : screen.keysSection()->rows()) {
            const bool saidSaved = editing && row->key().id == staging.id;
            QCOMPARE(row->showsSavedNote(), saidSaved);
            if (saidSaved)
                QVERIFY(row->findChild<QWidget *>(QStringLiteral("savedNote"))->isVisible());
        }
        // The next form opened makes it old news.
        if (editing) {
            click(rowNamed(screen.keysSection(), QStringLiteral("Staging EU"))->editButton());
            QVERIFY(screen.formSection());
            QVERIFY(!rowNamed(screen.keysSection(), QStringLiteral("Staging EU"))->showsSavedNote());
        }
    }

    // Escape leaves a key form as its Cancel does: at once when nothing was
    // typed, else through the same question, from a one-line field and from
    // the private key's editor alike; the focus goes back where it was
    // before the form opened.
    void escapeLeavesTheKeyFormAsCancelDoes_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("byRow");  // focus on the key's row, Edit clicked; else a button pressed by key
        QTest::addColumn<int>("typedIn"); // the field typed in, or -1 for none
        QTest::newRow("new key, untouched") << false << false << -1;
        QTest::newRow("new key, name typed") << false << false << 0;
        QTest::newRow("new key, private key pasted") << false << false << 3;
        QTest::newRow("stored key from its row, untouched") << true << true << -1;
        QTest::newRow("stored key from its row, key ID typed") << true << true << 1;
        QTest::newRow("stored key by its Edit, untouched") << true << false << -1;
        QTest::newRow("stored key by its Edit, private key pasted") << true << false << 3;
    }
    void escapeLeavesTheKeyFormAsCancelDoes()
    {
        QFETCH(bool, editing);
        QFETCH(bool, byRow);
        QFETCH(int, typedIn);
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        using Mode = AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode;
        QTRY_VERIFY(rowNamed(screen.keysSection(), QStringLiteral("Production")));
        APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Production"));
        QWidget *before = !editing ? static_cast<QWidget *>(screen.keysSection()->addNewButton())
                          : byRow  ? static_cast<QWidget *>(row)
                                   : static_cast<QWidget *>(row->editButton());
        const auto openForm = [&] {
            QVERIFY(testing::tabTo(before));
            if (byRow)
                click(row->editButton());
            else
                QTest::keyClick(before, Qt::Key_Space);
            QTRY_VERIFY(screen.formSection() && screen.formSection()->isVisible());
            QCOMPARE(screen.screenMode(), editing ? Mode::editing : Mode::adding);
        };
        const auto escape = [] {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            QTest::keyClick(focused, Qt::Key_Escape);
        };
        openForm();
        if (typedIn >= 0) {
            KeyFormSection *form = screen.formSection();
            const QString typed = typedIn == 3 ? QString::fromUtf8(m_staging.key.privateKeyPem) : QStringLiteral("X");
            type(*form, typedIn, typed);
            QVERIFY(typingTarget(*form, typedIn)->hasFocus());
            escape();
            // The question Cancel asks; its own Escape stays in the form.
            const auto question = [&] {
                return screen.findChild<QMessageBox *>(QStringLiteral("unsavedChangesQuestion"));
            };
            QTRY_VERIFY(question() && question()->isVisible());
            QTest::keyClick(question(), Qt::Key_Escape);
            QTRY_VERIFY(!question());
            QCOMPARE(screen.screenMode(), editing ? Mode::editing : Mode::adding);
            QCOMPARE(screen.formSection(), form);
            QVERIFY(form->entity().hasUnsavedChanges());
            typingTarget(*form, typedIn)->setFocus(Qt::MouseFocusReason);
            escape();
            answerLeaveQuestion(screen, QStringLiteral("unsavedChangesDiscard"));
        } else {
            escape();
        }
        QTRY_COMPARE(screen.screenMode(), Mode::list);
        QTRY_VERIFY(!screen.formSection());
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
        QCOMPARE(settings.apiKeyProfiles().first().name, QStringLiteral("Production"));
        QCOMPARE(settings.apiKeyProfiles().first().keyID, m_production.keyID);
        // The window's own focus: offscreen, a closed question leaves no
        // window active to hand it on.
        QTRY_COMPARE(screen.focusWidget(), before);
    }

    // Opened by a click on a button that takes no focus from it, while the
    // focus is outside the page (on the window's sidebar), the form's Escape
    // gives the focus back to what opened it, as it does when opened by key:
    // not to the control outside the page the focus had been on.
    void escapeGivesTheFocusBackToTheControlClicked_data()
    {
        QTest::addColumn<bool>("editing"); // the key's pencil clicked; else Add New API Key
        QTest::newRow("Add New API Key clicked") << false;
        QTest::newRow("the key's Edit clicked") << true;
    }
    void escapeGivesTheFocusBackToTheControlClicked()
    {
        QFETCH(bool, editing);
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *sidebar = new QPushButton(QStringLiteral("My App"), &window);
        sidebar->setObjectName(QStringLiteral("sidebarAppCard"));
        sidebar->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(sidebar);
        auto *screen = new AppStoreConnectSettingsView_MultiKey_Redesigned(settings, m_checker, &window);
        layout->addWidget(screen, 1);
        window.resize(1300, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        using Mode = AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode;
        QTRY_VERIFY(rowNamed(screen->keysSection(), QStringLiteral("Production")));
        APIKeyRow *row = rowNamed(screen->keysSection(), QStringLiteral("Production"));
        sidebar->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(sidebar->hasFocus());
        QWidget *clicked =
            editing ? static_cast<QWidget *>(row->editButton()) : static_cast<QWidget *>(screen->keysSection()->addNewButton());
        QWidget *expected = editing ? static_cast<QWidget *>(row) : clicked;
        click(clicked);
        QTRY_VERIFY(screen->formSection() && screen->formSection()->isVisible());
        QCOMPARE(screen->screenMode(), editing ? Mode::editing : Mode::adding);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key_Escape);
        QTRY_COMPARE(screen->screenMode(), Mode::list);
        QTRY_VERIFY(!screen->formSection());
        QTRY_COMPARE(window.focusWidget(), expected);
        QVERIFY(!sidebar->hasFocus());
    }

    // Tab goes down the key list as the page shows it: each row, then its
    // buttons, then the next row, and the add button under the list last.
    void tabFollowsTheKeyList()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const auto make = [](const QString &name, const Account &account) {
            return APIKeyProfile::create(name, account.keyID, account.issuer,
                                         QString::fromUtf8(account.key.privateKeyPem), false);
        };
        testing::waitFor(settings.saveAPIKeyProfiles(
            {make(QStringLiteral("Production"), m_production), make(QStringLiteral("Staging"), m_staging)}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        APIKeyRow *production = rowNamed(screen.keysSection(), QStringLiteral("Production"));
        APIKeyRow *staging = rowNamed(screen.keysSection(), QStringLiteral("Staging"));
        // The status card sits above the list; the details of the selected key below it.
        click(staging);
        QTRY_VERIFY(screen.detailsSection());
        production = rowNamed(screen.keysSection(), QStringLiteral("Production"));
        staging = rowNamed(screen.keysSection(), QStringLiteral("Staging"));
        KeyDetailsSection *details = screen.detailsSection();
        QTRY_VERIFY(production->isVisible() && staging->isVisible() && details->isVisible());
        const QList<QWidget *> expected{screen.connectionStatus()->addFirstKeyButton(),
                                        production,
                                        production->editButton(),
                                        production->deleteButton(),
                                        staging,
                                        staging->editButton(),
                                        staging->deleteButton(),
                                        screen.keysSection()->addNewButton(),
                                        details->verifyButton(),
                                        details->activateButton(),
                                        details->editButton(),
                                        details->deleteButton(),
                                        details->eyeButton()};
        QTest::keyClick(&screen, Qt::Key_Tab);
        QList<QWidget *> stops;
        while (stops.size() < 40) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (stops.contains(focused))
                break;
            stops.append(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // Tab goes round: read the round from the first control of the page.
        const qsizetype first = stops.indexOf(expected.first());
        QVERIFY(first >= 0);
        stops = stops.mid(first) + stops.mid(0, first);
        QList<QWidget *> seen;
        for (QWidget *stop : std::as_const(stops)) {
            if (expected.contains(stop))
                seen.append(stop);
        }
        QCOMPARE(seen, expected);
    }

    // On a narrow page (a 900 px window beside its sidebar) the connected
    // card's details go onto more lines instead of widening the page.
    void theStatusCardFitsANarrowPage()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        key.markValidated(true);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        testing::waitFor(settings.setActiveAPIKeyProfile(key.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(520, 600);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_VERIFY(screen.connectionStatus()->isConnected());
        QVERIFY(testing::runQueuedWork());
        auto *page = screen.findChild<QAbstractScrollArea *>();
        QVERIFY(page);
        QVERIFY(!page->horizontalScrollBar()->isVisible());
        for (auto *detail : screen.connectionStatus()->findChildren<ConnectionDetail *>()) {
            const QRect onPage(detail->mapTo(&screen, QPoint(0, 0)), detail->size());
            QVERIFY2(onPage.right() < screen.width() && detail->width() >= detail->sizeHint().width(),
                     qPrintable(detail->value()));
        }
    }

    // Opening a form moves the focus into its first field, wherever it was:
    // typing goes straight into the name.
    void aFormOpensWithTheFocusInItsFirstField_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("add") << false;
        QTest::newRow("edit") << true;
    }
    void aFormOpensWithTheFocusInItsFirstField()
    {
        QFETCH(bool, editing);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QWidget *trigger =
            editing ? static_cast<QWidget *>(rowNamed(screen.keysSection(), QStringLiteral("Production"))->editButton())
                    : static_cast<QWidget *>(screen.keysSection()->addNewButton());
        trigger->setFocus(Qt::TabFocusReason);
        QTest::keyClick(trigger, Qt::Key_Space);
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        QTRY_COMPARE(QApplication::focusWidget(), form->row(0)->inputWidget());
        if (editing) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" EU"));
            QCOMPARE(form->entity().name.wrappedValue(), QStringLiteral("Production EU"));
        } else {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Staging"));
            QCOMPARE(form->entity().name.wrappedValue(), QStringLiteral("Staging"));
        }
    }

    // A long message under the key wraps and its row grows; the form never
    // grows past the page, so the bar's Save stays in view.
    void aLongKeyMessageWrapsInsideThePage_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("p-384 key") << testing::generateOtherPkcs8PrivateKeyPem("P-384")
                                   << QStringLiteral("This private key is not an App Store Connect API key");
        QTest::newRow("rsa key") << testing::generateOtherPkcs8PrivateKeyPem("RSA")
                                 << QStringLiteral("This private key is not an App Store Connect API key");
        QTest::newRow("p-256 key in ec form")
            << testing::generateEcPrivateKeyPem() << QStringLiteral("This key is in the \"EC PRIVATE KEY\" form.");
    }
    void aLongKeyMessageWrapsInsideThePage()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, messageStart);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(700, 1000); // the key page beside the sidebar of a narrow window
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        type(*form, 0, QStringLiteral("Staging"));
        type(*form, 3, QString::fromUtf8(key));
        auto *message = form->row(3)->findChild<QLabel *>(QStringLiteral("message"));
        QVERIFY(message);
        QTRY_VERIFY(message->isVisible());
        QVERIFY2(message->text().startsWith(messageStart), qPrintable(message->text()));
        auto *bar = form->container()->pendingChanges();
        QTRY_VERIFY(bar && bar->isVisible());
        QVERIFY(testing::runQueuedWork());
        // The whole message is shown, on as many lines as it takes, inside the page.
        QVERIFY(message->height() >= message->heightForWidth(message->width()));
        QVERIFY(message->height() > message->fontMetrics().height() * 3 / 2);
        const QRect messageOnPage(message->mapTo(&screen, QPoint(0, 0)), message->size());
        QVERIFY2(messageOnPage.right() <= screen.width(), qPrintable(QString::number(messageOnPage.right())));
        const QRect saveOnPage(bar->saveButton()->mapTo(&screen, QPoint(0, 0)), bar->saveButton()->size());
        QVERIFY2(saveOnPage.right() <= screen.width(), qPrintable(QString::number(saveOnPage.right())));
    }

    // Save stays off while a field is empty, and the form names what is missing.
    void saveWaitsForEveryField()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        type(*form, 0, QStringLiteral("Staging"));
        type(*form, 1, m_staging.keyID);
        type(*form, 2, m_staging.issuer);
        auto *bar = form->container()->pendingChanges();
        QTRY_VERIFY(bar && bar->isVisible());
        QVERIFY(!bar->saveButton()->isEnabled());
        QWidget *missing = form->validationSection()->missingFieldsNotice();
        QTRY_VERIFY(missing->isVisible());
        auto *text = missing->findChild<QLabel *>(QStringLiteral("missingFields"));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("Still needed before saving: Private Key."));
        click(bar->saveButton());
        QVERIFY(!form->container()->findChild<QMessageBox *>(QStringLiteral("saveErrorAlert")));

        // Every field filled: Save waits for the check, and says so.
        type(*form, 3, QString::fromUtf8(m_staging.key.privateKeyPem));
        QTRY_VERIFY(!missing->isVisible());
        QVERIFY(form->validationSection()->reminderNotice()->isVisible());
        QVERIFY(!bar->saveButton()->isEnabled());
        click(form->validationSection()->validateButton());
        QTRY_VERIFY(bar->saveButton()->isEnabled());
        QVERIFY(!form->validationSection()->reminderNotice()->isVisible());
        click(bar->saveButton());
        QTRY_COMPARE(settings.apiKeyProfiles().size(), 1);
        QCOMPARE(settings.apiKeyProfiles().first().name, QStringLiteral("Staging"));
    }

    // The platform's Save key saves the key form as its Save does, pressed
    // to the window whatever holds the focus: a field of the form, or the
    // check's button beside it just clicked. It does nothing while that Save
    // is off, and a held key's repeats are no new press.
    void theSaveKeySavesTheKeyForm_data()
    {
        QTest::addColumn<bool>("inAField");
        QTest::newRow("from a field") << true;
        QTest::newRow("right after the check's button") << false;
    }
    void theSaveKeySavesTheKeyForm()
    {
        QFETCH(bool, inAField);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        type(*form, 0, QStringLiteral("Staging"));
        type(*form, 1, m_staging.keyID);
        type(*form, 2, m_staging.issuer);
        type(*form, 3, QString::fromUtf8(m_staging.key.privateKeyPem));
        auto *bar = form->container()->pendingChanges();
        QTRY_VERIFY(bar && bar->isVisible());
        // Not checked yet: Save is off, and so is the key.
        QVERIFY(!bar->saveButton()->isEnabled());
        QTest::keySequence(screen.windowHandle(), QKeySequence::Save);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(settings.apiKeyProfiles().isEmpty());

        click(form->validationSection()->validateButton());
        QTRY_VERIFY(bar->saveButton()->isEnabled());
        if (inAField) {
            QWidget *name = typingTarget(*form, 0);
            click(name);
            QTRY_COMPARE(QApplication::focusWidget(), name);
        }
        // Held down, through the window's shortcuts as a real key comes.
        QTest::simulateEvent(screen.windowHandle(), true, Qt::Key_S, Qt::ControlModifier, QString(), true);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(settings.apiKeyProfiles().isEmpty());
        QVERIFY(bar->saveButton()->isEnabled());
        QTest::keySequence(screen.windowHandle(), QKeySequence::Save);
        QTRY_COMPARE(settings.apiKeyProfiles().size(), 1);
        QCOMPARE(settings.apiKeyProfiles().first().name, QStringLiteral("Staging"));
    }

    // The private key is masked also while pasted, its lines kept; the IDs are
    // no secrets and read as typed.
    void thePrivateKeyIsMaskedAndTheIdsAreNot()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        for (int row : {1, 2}) {
            auto *line = qobject_cast<QLineEdit *>(form->row(row)->inputWidget());
            QVERIFY(line);
            QCOMPARE(line->echoMode(), QLineEdit::Normal);
        }
        const QString pem = QString::fromUtf8(m_staging.key.privateKeyPem);
        type(*form, 3, pem); // pasted, and the editor keeps focus
        auto *secure = qobject_cast<kit::SecureTextEditor *>(form->row(3)->inputWidget());
        QVERIFY(secure);
        QCOMPARE(form->entity().privateKey.wrappedValue(), pem);
        QVERIFY(secure->isMasked());
        QCOMPARE(secure->editor()->palette().color(QPalette::Text).alpha(), 0);
        const QStringList maskLines = secure->maskText().split(QLatin1Char('\n'));
        const QStringList keyLines = pem.split(QLatin1Char('\n'));
        QCOMPARE(maskLines.size(), keyLines.size());
        for (qsizetype i = 0; i < keyLines.size(); ++i)
            QCOMPARE(maskLines[i].size(), keyLines[i].size());
        QVERIFY(!secure->maskText().contains(QLatin1Char('-')));
    }

    // Keyboard only: the check button keeps focus while its check runs and
    // after it failed, so pressing again retries instead of landing on Cancel
    // (which would throw the typed key away); presses meanwhile send nothing.
    void aRetryByKeyboardStaysOnTheKeyFormsCheck()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        ScriptedKeyChecker checker;
        checker.failWith = QStringLiteral("HTTP 401: NOT_AUTHORIZED");
        checker.holdUntilReleased = true;
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        type(*form, 0, QStringLiteral("Production"));
        type(*form, 1, m_production.keyID);
        type(*form, 2, m_production.issuer);
        type(*form, 3, QString::fromUtf8(m_production.key.privateKeyPem));
        ValidateCredentialsButton *validate = form->validationSection()->validateButton();
        QTRY_VERIFY(validate->isEnabled());
        validate->setFocus(Qt::TabFocusReason);

        QTest::keyClick(validate, Qt::Key_Space);
        QTRY_COMPARE(checker.calls.size(), 1);
        QCOMPARE(validate->state(), ValidateCredentialsButton::State::validating);
        QCOMPARE(QApplication::focusWidget(), validate);
        QTest::keyClick(validate, Qt::Key_Space);
        QTest::keyClick(validate, Qt::Key_Return);
        checker.release();
        QTRY_COMPARE(validate->state(), ValidateCredentialsButton::State::failed);
        QCOMPARE(checker.calls.size(), 1);
        QCOMPARE(QApplication::focusWidget(), validate);

        // The retry, by Enter; the form and its key are still there.
        QTest::keyClick(validate, Qt::Key_Return);
        QTRY_COMPARE(checker.calls.size(), 2);
        QCOMPARE(QApplication::focusWidget(), validate);
        checker.release();
        QTRY_COMPARE(validate->state(), ValidateCredentialsButton::State::failed);
        QCOMPARE(screen.formSection(), form);
        QCOMPARE(form->entity().privateKey.wrappedValue(), QString::fromUtf8(m_production.key.privateKeyPem));
    }

    // Every control Tab reaches on the page shows that it has the focus: its
    // look with the focus differs from its look without.
    void tabShowsWhereTheFocusIsOnTheKeyPage()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        const APIKeyProfile staging =
            APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                  QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({production, staging}));
        testing::waitFor(settings.setActiveAPIKeyProfile(production.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // With a key's details open: their buttons and the eye are stops too.
        click(rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        QTRY_VERIFY(screen.detailsSection());
        QTest::keyClick(&screen, Qt::Key_Tab);

        QList<QWidget *> stops;
        while (stops.size() < 30) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (stops.contains(focused))
                break;
            stops.append(focused);
            const QImage withFocus = focused->grab().toImage();
            QTest::keyClick(focused, Qt::Key_Tab);
            if (QApplication::focusWidget() == focused)
                break;
            QTRY_VERIFY2(
                focused->grab().toImage() != withFocus,
                qPrintable(QStringLiteral("%1 \"%2\"")
                               .arg(QString::fromLatin1(focused->metaObject()->className()), focused->objectName())));
        }
        QVERIFY2(stops.size() >= 4, qPrintable(QString::number(stops.size())));
        QVERIFY(stops.contains(screen.detailsSection()->eyeButton()));
    }

    void removingTheActiveKeySaysSoWhenNoOtherKeyAnswers()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile active =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        // Stored with a team the service does not know.
        APIKeyProfile stale = APIKeyProfile::create(QStringLiteral("Old staging"), m_staging.keyID,
                                                    QStringLiteral("11111111-2222-3333-4444-555555555555"),
                                                    QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({active, stale}));
        testing::waitFor(settings.setActiveAPIKeyProfile(active.id));

        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.setRemovalPresenter(
            [](QWidget *, const keysettings::RemovalDialogTexts &, auto decide) { decide(true); });
        screen.resize(1100, 1000);
        screen.show();
        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        screen.requestRemoval(active);
        QTRY_COMPARE(removed.size(), 1);
        QVERIFY(settings.activeProfileId().isNull());
        QVERIFY(!settings.apiKey());
        QVERIFY(!screen.connectionStatus()->isConnected());
        // The one key left is the one the card and the list show in use: the
        // notice tells of that key, refused, not of none.
        QCOMPARE(screen.entity().activeProfile()->id, stale.id);
        QVERIFY2(screen.noticeText().contains(QStringLiteral("refused \"Old staging\"")), qPrintable(screen.noticeText()));
        QVERIFY2(!screen.noticeText().contains(QStringLiteral("no key is active")), qPrintable(screen.noticeText()));
        shoot(screen, QStringLiteral("key-settings-no-active-key.png"));
    }

    // The active key removed from its details, with the page scrolled down
    // to them: the page stays where the user is while the remaining key is
    // checked and made active, and once it is. The notice of the check,
    // coming above the view, moves nothing in sight: the keys' list stands
    // where it stood in every frame, while the removal runs and while the
    // removed row fades and its room and the details' close under the view.
    // Once the row has gone the page rests: no layout, no paint.
    void removingTheActiveKeyKeepsThePageWhereItWas_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("700x480") << QSize(700, 480);
        QTest::newRow("460x480") << QSize(460, 480);
    }
    void removingTheActiveKeyKeepsThePageWhereItWas()
    {
        QFETCH(QSize, size);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        const APIKeyProfile staging =
            APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                  QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({production, staging}));
        testing::waitFor(settings.setActiveAPIKeyProfile(production.id));

        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.setRemovalPresenter(
            [](QWidget *, const keysettings::RemovalDialogTexts &, auto decide) { decide(true); });
        screen.resize(size);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);
        APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Production"));
        QVERIFY(row);
        QVERIFY(testing::runQueuedWork());
        page->ensureWidgetVisible(row);
        QVERIFY(testing::clickWhenReachable(row));
        QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->isVisible());
        QWidget *remove = screen.detailsSection()->deleteButton();
        QVERIFY(testing::runQueuedWork());
        QScrollBar *bar = page->verticalScrollBar();
        bar->setValue(remove->mapTo(page->widget(), QPoint(0, 0)).y() - page->viewport()->height() / 2);
        QTRY_VERIFY(testing::reachable(remove));
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);

        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        // The list's top: its rows below close up as the removed one leaves.
        QWidget *list = screen.keysSection();
        testing::PlaceLog seen(list, testing::PlaceLog::At::frames, [list = QPointer<QWidget>(list)] {
            return testing::PlaceLog::Places{
                {QStringLiteral("keys list"),
                 list ? testing::Place(QRect(list->mapToGlobal(QPoint(0, 0)), QSize(1, 1))) : std::nullopt}};
        });
        QString movedByTheRemoval;
        connect(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished, &screen,
                [&] { movedByTheRemoval = seen.moves(); });
        const QPoint listAt = list->mapToGlobal(QPoint(0, 0));
        QVERIFY(testing::enter(remove));
        QTest::mouseClick(remove, Qt::LeftButton);
        QTRY_COMPARE(removed.size(), 1);
        QVERIFY2(movedByTheRemoval.isEmpty(), qPrintable(movedByTheRemoval));
        QTRY_COMPARE(settings.activeProfileId(), staging.id);
        // Settled means a whole window without any work at all.
        const auto settled = testing::waitUntilIdle(&screen, std::chrono::milliseconds(500), 0);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QVERIFY(screen.keysSection()->leavingRows().isEmpty());
        QVERIFY2(seen.moves().isEmpty(), qPrintable(seen.moves()));
        QCOMPARE(list->mapToGlobal(QPoint(0, 0)), listAt);
    }

    // The pointer rests where the removed key's trash was, its answer given
    // by keys: what the list brings there (the next key's trash, the row
    // that moved up) takes no click until the pointer moves.
    void whatComesUnderTheRestingPointerAfterARemovalTakesNoClick_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("removeActive");
        QTest::newRow("640x480, the active key") << QSize(640, 480) << true;
        QTest::newRow("700x480, the active key") << QSize(700, 480) << true;
        QTest::newRow("640x480, another key") << QSize(640, 480) << false;
    }
    void whatComesUnderTheRestingPointerAfterARemovalTakesNoClick()
    {
        QFETCH(QSize, size);
        QFETCH(bool, removeActive);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        const APIKeyProfile staging =
            APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                  QString::fromUtf8(m_staging.key.privateKeyPem), false);
        const APIKeyProfile spare = APIKeyProfile::create(QStringLiteral("Spare"), m_staging.keyID, m_staging.issuer,
                                                          QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(removeActive ? settings.saveAPIKeyProfiles({production, staging})
                                      : settings.saveAPIKeyProfiles({production, staging, spare}));
        testing::waitFor(settings.setActiveAPIKeyProfile(production.id));

        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        QStringList asked;
        screen.setRemovalPresenter([&](QWidget *, const keysettings::RemovalDialogTexts &texts, auto decide) {
            asked << texts.title;
            // The first answered by keys, the pointer left where it was;
            // one asked after it is kept.
            decide(asked.size() == 1);
        });
        screen.resize(size);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);
        const QString removedName = removeActive ? QStringLiteral("Production") : QStringLiteral("Staging");
        APIKeyRow *row = rowNamed(screen.keysSection(), removedName);
        QVERIFY(row);
        QVERIFY(testing::runQueuedWork());
        page->ensureWidgetVisible(row);
        QToolButton *trash = row->deleteButton();
        QTRY_VERIFY(testing::reachable(trash));
        const QPoint restAt = trash->mapToGlobal(trash->rect().center());
        QCursor::setPos(restAt);
        QVERIFY(testing::enter(trash));
        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        QTest::mouseClick(trash, Qt::LeftButton);
        QTRY_COMPARE(removed.size(), 1);
        QTRY_VERIFY(screen.keysSection()->leavingRows().isEmpty());
        QVERIFY(testing::runQueuedWork());
        QTRY_VERIFY(!rowNamed(screen.keysSection(), removedName));
        QCOMPARE(asked.size(), 1);

        QWidget *under = screen.childAt(screen.mapFromGlobal(restAt));
        QVERIFY(under);
        QVERIFY2(screen.keysSection()->isAncestorOf(under),
                 "the list should have brought something under the pointer");
        const QPoint at = under->mapFromGlobal(restAt);
        const bool detailsShownBefore = screen.detailsSection() && screen.detailsSection()->isVisible();
        QTest::mouseClick(under, Qt::LeftButton, {}, at);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(screen.detailsSection() && screen.detailsSection()->isVisible(), detailsShownBefore);
        // The pointer moved is the user's again.
        QTest::mouseMove(under, at + QPoint(1, 0));
        QCursor::setPos(restAt + QPoint(1, 0));
        QVERIFY(testing::runQueuedWork());
        QTest::mouseClick(under, Qt::LeftButton, {}, at + QPoint(1, 0));
        QTRY_VERIFY(asked.size() == 2 ||
                    (screen.detailsSection() && screen.detailsSection()->isVisible()) != detailsShownBefore);
    }

    // The question is answered with the pointer resting on the list below
    // the removed key's row (where the question's button stood): as that
    // row's room closes, the page holds what the pointer is on, the next
    // key's row or "Add New API Key", instead of bringing what lies below
    // up under it.
    void whatThePointerRestsOnBelowARemovedRowStaysUnderIt_data()
    {
        QTest::addColumn<QString>("restOn");
        QTest::newRow("Add New API Key") << QStringLiteral("add");
        QTest::newRow("the next key's row") << QStringLiteral("next row");
    }
    void whatThePointerRestsOnBelowARemovedRowStaysUnderIt()
    {
        QFETCH(QString, restOn);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        const APIKeyProfile staging =
            APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                  QString::fromUtf8(m_staging.key.privateKeyPem), false);
        const APIKeyProfile spare = APIKeyProfile::create(QStringLiteral("Spare"), m_staging.keyID, m_staging.issuer,
                                                          QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({production, staging, spare}));
        testing::waitFor(settings.setActiveAPIKeyProfile(production.id));

        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        std::function<void(bool)> answer;
        screen.setRemovalPresenter(
            [&](QWidget *, const keysettings::RemovalDialogTexts &, auto decide) { answer = decide; });
        screen.resize(640, 480);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);
        APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Staging"));
        QVERIFY(row);
        QVERIFY(testing::runQueuedWork());
        QWidget *target = restOn == QLatin1String("add")
                              ? static_cast<QWidget *>(screen.keysSection()->addNewButton())
                              : rowNamed(screen.keysSection(), QStringLiteral("Spare"));
        QVERIFY(target);
        // The wheel turned far enough for the page to take up the row's room
        // above: the target halfway down the view.
        QScrollBar *bar = page->verticalScrollBar();
        QVERIFY(testing::wheelIntoView(target));
        for (int notch = 0; notch < 40 && bar->value() < bar->maximum() &&
                            target->mapTo(page->viewport(), QPoint(0, 0)).y() > page->viewport()->height() / 2;
             ++notch)
            testing::turnWheel(page, 1);
        QTRY_VERIFY(testing::reachable(row->deleteButton()) && testing::reachable(target));
        QVERIFY(bar->value() > row->height());
        QVERIFY(testing::enter(row->deleteButton()));
        QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(bool(answer));
        // The question's button stood over the list where the pointer now rests.
        const QPoint restAt = target->mapToGlobal(QPoint(40, target->height() / 2));
        QVERIFY(testing::enter(target));
        QCursor::setPos(restAt);
        QTest::mouseMove(target, target->mapFromGlobal(restAt));
        QTRY_COMPARE(QCursor::pos(), restAt);
        QVERIFY(testing::runQueuedWork());
        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        std::exchange(answer, {})(true);
        QTRY_COMPARE(removed.size(), 1);
        QTRY_VERIFY(screen.keysSection()->leavingRows().isEmpty());
        QTRY_VERIFY(!rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), restAt);
        QWidget *under = screen.childAt(screen.mapFromGlobal(restAt));
        QVERIFY(under);
        QVERIFY2(under == target || target->isAncestorOf(under),
                 qPrintable(QStringLiteral("%1 came under the pointer")
                                .arg(QString::fromLatin1(under->metaObject()->className()))));
    }

    // The active key removed, with the pointer resting below its row: the
    // notice that the remaining keys are being checked comes under the list
    // and stays while the keychain and the service answer. Showing it lays
    // the page out at once; what the pointer rests on stays under it through
    // all of it, not moved for a frame and put back, nor left moved (run at
    // QT_SCALE_FACTOR=2 too).
    void whatThePointerRestsOnStaysThroughTheRemovalNotice_data()
    {
        QTest::addColumn<QString>("restOn");
        QTest::newRow("the next key's row") << QStringLiteral("next row");
        QTest::newRow("Add New API Key") << QStringLiteral("add");
    }
    void whatThePointerRestsOnStaysThroughTheRemovalNotice()
    {
        QFETCH(QString, restOn);
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        const APIKeyProfile staging =
            APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                  QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({production, staging}));
        testing::waitFor(settings.setActiveAPIKeyProfile(production.id));

        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        std::function<void(bool)> answer;
        screen.setRemovalPresenter(
            [&](QWidget *, const keysettings::RemovalDialogTexts &, auto decide) { answer = decide; });
        screen.resize(640, 480);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);
        QTRY_VERIFY(rowNamed(screen.keysSection(), QStringLiteral("Production")) &&
                    rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Production"));
        QVERIFY(testing::runQueuedWork());
        QWidget *target = restOn == QLatin1String("add")
                              ? static_cast<QWidget *>(screen.keysSection()->addNewButton())
                              : rowNamed(screen.keysSection(), QStringLiteral("Staging"));
        QVERIFY(target);
        testing::scrollIntoView(row->deleteButton());
        testing::scrollIntoView(target);
        QTRY_VERIFY(testing::reachable(row->deleteButton()) && testing::reachable(target));
        QVERIFY(testing::enter(row->deleteButton()));
        QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(bool(answer));
        // The question's button stood over the list where the pointer now rests.
        const QPoint restAt = target->mapToGlobal(QPoint(40, target->height() / 2));
        QVERIFY(testing::enter(target));
        QCursor::setPos(restAt);
        QTest::mouseMove(target, target->mapFromGlobal(restAt));
        QTRY_COMPARE(QCursor::pos(), restAt);
        const auto settled = testing::waitUntilIdle(&screen);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        const QPointer<QWidget> watched(target);
        testing::PlaceLog seen(&screen, testing::PlaceLog::At::frames, [watched] {
            return testing::PlaceLog::Places{{QStringLiteral("under the pointer"), testing::placeOf(watched)}};
        });
        store.hold();
        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        std::exchange(answer, {})(true);
        QTRY_VERIFY(screen.noticeText().startsWith(QStringLiteral("Removing \"Production\"")));
        QTRY_VERIFY(store.heldAnswers() > 0);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), restAt);
        QCOMPARE(removed.size(), 0);
        QVERIFY2(seen.farthest(Qt::Vertical) == 0, qPrintable(seen.moves()));
        store.release();
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 10000);
        QCOMPARE(QCursor::pos(), restAt);
        QWidget *under = screen.childAt(screen.mapFromGlobal(restAt));
        QVERIFY(under);
        QVERIFY2(under == target || target->isAncestorOf(under),
                 qPrintable(QStringLiteral("%1 came under the pointer")
                                .arg(QString::fromLatin1(under->metaObject()->className()))));
    }

    // The question answered with the pointer off the page (the system's
    // dialog stood over it): the pointer comes to rest on the list while the
    // next key is checked, and stays there as the removed row goes. What it
    // came to rest on stays under it (run at QT_SCALE_FACTOR=2 too).
    void whatThePointerComesToRestOnDuringTheCheckStaysUnderIt_data()
    {
        QTest::addColumn<QString>("restOn");
        QTest::newRow("the next key's row") << QStringLiteral("next row");
        QTest::newRow("Add New API Key") << QStringLiteral("add");
    }
    void whatThePointerComesToRestOnDuringTheCheckStaysUnderIt()
    {
        QFETCH(QString, restOn);
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        const APIKeyProfile staging =
            APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                  QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({production, staging}));
        testing::waitFor(settings.setActiveAPIKeyProfile(production.id));

        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        std::function<void(bool)> answer;
        screen.setRemovalPresenter(
            [&](QWidget *, const keysettings::RemovalDialogTexts &, auto decide) { answer = decide; });
        screen.resize(640, 480);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_VERIFY(rowNamed(screen.keysSection(), QStringLiteral("Production")) &&
                    rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Production"));
        QVERIFY(testing::runQueuedWork());
        QWidget *target = restOn == QLatin1String("add")
                              ? static_cast<QWidget *>(screen.keysSection()->addNewButton())
                              : rowNamed(screen.keysSection(), QStringLiteral("Staging"));
        QVERIFY(target);
        testing::scrollIntoView(row->deleteButton());
        testing::scrollIntoView(target);
        QTRY_VERIFY(testing::reachable(row->deleteButton()) && testing::reachable(target));
        QVERIFY(testing::enter(row->deleteButton()));
        QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(bool(answer));
        // Off the page while the question is answered.
        const QPoint away = screen.mapToGlobal(QPoint(screen.width() + 40, screen.height() + 40));
        QCursor::setPos(away);
        QTest::mouseMove(&screen, screen.mapFromGlobal(away));
        QTRY_COMPARE(QCursor::pos(), away);
        const auto releaseCheck = qScopeGuard([this] { m_staging.server->stopHolding(); });
        m_staging.server->holdReplies(QStringLiteral("GET"), QStringLiteral("/v1/"));
        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        std::exchange(answer, {})(true);
        QTRY_VERIFY(m_staging.server->heldReplies() > 0);
        auto *next = rowNamed(screen.keysSection(), QStringLiteral("Staging"));
        QVERIFY(next);
        QTRY_VERIFY(next->badgeTexts().contains(QStringLiteral("Checking\u2026")));
        const auto checking = testing::waitUntilIdle(&screen);
        QVERIFY2(checking.idle, qPrintable(checking.report));

        // The pointer comes to rest on the list during "Checking…".
        const QPoint restAt = target->mapToGlobal(QPoint(40, target->height() / 2));
        QVERIFY(testing::enter(target));
        QCursor::setPos(restAt);
        QTest::mouseMove(target, target->mapFromGlobal(restAt));
        QTRY_COMPARE(QCursor::pos(), restAt);
        QVERIFY(testing::runQueuedWork());
        const QPointer<QWidget> watched(target);
        testing::PlaceLog seen(&screen, testing::PlaceLog::At::frames, [watched] {
            return testing::PlaceLog::Places{{QStringLiteral("under the pointer"), testing::placeOf(watched)}};
        });
        m_staging.server->stopHolding();
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 10000);
        QTRY_VERIFY(!rowNamed(screen.keysSection(), QStringLiteral("Production")) &&
                    screen.keysSection()->leavingRows().isEmpty());
        const auto settled = testing::waitUntilIdle(&screen);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(QCursor::pos(), restAt);
        QVERIFY2(seen.farthest(Qt::Vertical) == 0, qPrintable(seen.moves()));
        QWidget *under = screen.childAt(screen.mapFromGlobal(restAt));
        QVERIFY(under);
        QVERIFY2(under == target || target->isAncestorOf(under),
                 qPrintable(QStringLiteral("%1 came under the pointer")
                                .arg(QString::fromLatin1(under->metaObject()->className()))));
        // The pointer moved (up to the list's head, which every screen the
        // window stands on shows), the removed row's room closes.
        QWidget *head = screen.keysSection();
        QTest::mouseMove(head, QPoint(10, 10));
        QCursor::setPos(head->mapToGlobal(QPoint(10, 10)));
        QTRY_COMPARE(screen.keysSection()->findChildren<APIKeyRow *>().size(), 1);
    }

    // The screen closed while the keychain has not yet answered the removal
    // of the active key: the focus leaving its children as they go reaches
    // nothing of the screen that is going. Closed by the user, the window
    // hides first and the focus leaves while the screen still stands; torn
    // down while still shown (its window deleted without closing), the focus
    // leaves as the screen goes, which only a watch the screen ends in its
    // destructor survives.
    void aScreenClosedMidRemovalGoesQuietly_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("window closed by the user") << true;
        QTest::newRow("torn down while shown") << false;
    }
    void aScreenClosedMidRemovalGoesQuietly()
    {
        QFETCH(bool, closedFirst);
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        const APIKeyProfile staging =
            APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                  QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({production, staging}));
        testing::waitFor(settings.setActiveAPIKeyProfile(production.id));

        auto screen = std::make_unique<AppStoreConnectSettingsView_MultiKey_Redesigned>(settings, m_checker);
        std::function<void(bool)> answer;
        screen->setRemovalPresenter(
            [&](QWidget *, const keysettings::RemovalDialogTexts &, auto decide) { answer = decide; });
        screen->resize(640, 480);
        screen->show();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QTRY_VERIFY(rowNamed(screen->keysSection(), QStringLiteral("Production")) &&
                    rowNamed(screen->keysSection(), QStringLiteral("Staging")));
        APIKeyRow *row = rowNamed(screen->keysSection(), QStringLiteral("Production"));
        QVERIFY(testing::wheelIntoView(row->deleteButton()));
        QTRY_VERIFY(testing::reachable(row->deleteButton()));
        QVERIFY(testing::enter(row->deleteButton()));
        QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(bool(answer));
        store.hold();
        std::exchange(answer, {})(true);
        QTRY_VERIFY(screen->isRemoving());
        QTRY_VERIFY(store.heldAnswers() > 0);
        // The user goes on in the screen, by the keyboard, while the keychain holds its answer.
        QTest::keyClick(screen.get(), Qt::Key_Tab);
        QTRY_VERIFY(screen->focusWidget());
        if (closedFirst) {
            QVERIFY(screen->windowHandle()->close());
            QTRY_VERIFY(!screen->isVisible());
        }
        screen.reset();
        store.release();
        QTRY_COMPARE(store.unanswered(), 0);
        QVERIFY(testing::runQueuedWork());
    }

    // A removed key's row does not vanish: it stays in its place while it
    // fades and its room closes, then it is gone, and the key with it. The
    // last key takes the list card along at once (the page changes in one
    // step then, see removingTheLastKeySettlesThePageAtOnce).
    void aRemovedKeysRowLeavesWithMotion_data()
    {
        QTest::addColumn<bool>("lastKey");
        QTest::newRow("another key remains") << false;
        QTest::newRow("the last key") << true;
    }
    void aRemovedKeysRowLeavesWithMotion()
    {
        QFETCH(bool, lastKey);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const auto make = [](const QString &name, const Account &account) {
            return APIKeyProfile::create(name, account.keyID, account.issuer,
                                         QString::fromUtf8(account.key.privateKeyPem), false);
        };
        APIKeyProfileList stored{make(QStringLiteral("Staging"), m_staging)};
        if (!lastKey)
            stored.append(make(QStringLiteral("Production"), m_production));
        testing::waitFor(settings.saveAPIKeyProfiles(stored));

        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.setRemovalPresenter(
            [](QWidget *, const keysettings::RemovalDialogTexts &, auto decide) { decide(true); });
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        YourAPIKeysSection *section = screen.keysSection();
        APIKeyRow *row = rowNamed(section, QStringLiteral("Staging"));
        QVERIFY(row);
        const QPointer<APIKeyRow> leaving(row);

        // What the user sees the moment the list loses the key.
        bool seenLeaving = false;
        connect(&screen.entity(), &MultiKeyAppStoreConnectSettingsEntity::profilesChanged, &screen, [&] {
            if (screen.entity().profile(stored.first().id) || seenLeaving)
                return;
            seenLeaving = true;
            if (lastKey) {
                QVERIFY(!section->isVisible());
                QVERIFY(section->rows().isEmpty());
                return;
            }
            QVERIFY(leaving && leaving->isVisible());
            QCOMPARE(section->leavingRows(), QList<APIKeyRow *>{leaving.data()});
            QVERIFY(!section->rows().contains(leaving.data()));
            QCOMPARE(section->rows().size(), lastKey ? 0 : 1);
            QVERIFY(section->isVisible());
            // Half way out, for looking at it.
            const QString dir = qEnvironmentVariable("KEY_SETTINGS_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                QTimer::singleShot(170, &screen, [&screen, dir] {
                    screen.grab().save(QDir(dir).filePath(QStringLiteral("key-settings-row-leaving.png")));
                });
        });
        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        click(row->deleteButton());
        QTRY_COMPARE(removed.size(), 1);
        QVERIFY(seenLeaving);
        QTRY_VERIFY(!leaving);
        QVERIFY(section->leavingRows().isEmpty());
        QCOMPARE(settings.apiKeyProfiles().size(), lastKey ? 0 : 1);
        QVERIFY(!rowNamed(section, QStringLiteral("Staging")));
        if (lastKey)
            QTRY_VERIFY(!section->isVisible());
        else
            QVERIFY(rowNamed(section, QStringLiteral("Production"))->isVisible());
    }

    // The last key removed, the page takes its new state in one step: the
    // list card goes at once rather than closing its room over frames, and
    // no card on the page passes through heights in between, whether the
    // key was removed from its row or from its details.
    void removingTheLastKeySettlesThePageAtOnce_data()
    {
        QTest::addColumn<bool>("fromDetails");
        QTest::addColumn<bool>("active");
        QTest::newRow("from its row") << false << false;
        QTest::newRow("the active key from its row") << false << true;
        QTest::newRow("the active key from its details") << true << true;
    }
    void removingTheLastKeySettlesThePageAtOnce()
    {
        QFETCH(bool, fromDetails);
        QFETCH(bool, active);
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                                  QString::fromUtf8(m_staging.key.privateKeyPem), active);
        if (active)
            key.markValidated(true);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        if (active)
            testing::waitFor(settings.setActiveAPIKeyProfile(key.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.setRemovalPresenter(
            [](QWidget *, const keysettings::RemovalDialogTexts &, auto decide) { decide(true); });
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_VERIFY(rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Staging"));
        QWidget *remove = row->deleteButton();
        if (fromDetails) {
            click(row);
            QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->isVisible());
            remove = screen.detailsSection()->deleteButton();
        }
        QVERIFY(testing::reachable(remove));
        const auto settled = testing::waitUntilIdle(&screen);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        // The cards in the page's column: each one's place at every frame.
        QWidget *column = screen.keysSection();
        while (column && !qobject_cast<kit::BaseCard *>(column))
            column = column->parentWidget();
        QVERIFY(column);
        column = column->parentWidget();
        QList<QPointer<QWidget>> cards;
        for (QWidget *child : column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            cards << child;
        testing::PlaceLog seen(&screen, testing::PlaceLog::At::frames, [cards] {
            testing::PlaceLog::Places places;
            for (int i = 0; i < cards.size(); ++i)
                places.insert(QStringLiteral("%1 %2").arg(i).arg(cards.at(i) ? cards.at(i)->objectName() : QString()),
                              testing::placeOf(cards.at(i)));
            return places;
        });
        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        click(remove);
        QTRY_COMPARE(removed.size(), 1);
        QTRY_VERIFY(settings.apiKeyProfiles().isEmpty());
        const auto after = testing::waitUntilIdle(&screen);
        QVERIFY2(after.idle, qPrintable(after.report));
        QVERIFY(!screen.keysSection()->isVisible());
        // Each card was seen at no more than two heights: before and after.
        QStringList between;
        for (int i = 0; i < cards.size(); ++i) {
            const QString name = QStringLiteral("%1 %2").arg(i).arg(cards.at(i) ? cards.at(i)->objectName() : QString());
            QSet<int> heights;
            QStringList trail;
            for (const QRect &place : seen.trail(name)) {
                heights.insert(place.height());
                trail << QStringLiteral("%1@%2").arg(place.height()).arg(place.y());
            }
            if (heights.size() > 2)
                between << name + QStringLiteral(": ") + trail.join(u' ');
        }
        QVERIFY2(between.isEmpty(), qPrintable(between.join(QStringLiteral("; "))));
    }

    // While a removed key's row leaves, the rows under it only ever go up,
    // never back down, not for one frame, and the rows above it stay: at any
    // scale of the screen (run with QT_SCALE_FACTOR=2 too).
    void theRowsAroundARemovedOneOnlyCloseUp_data()
    {
        QTest::addColumn<int>("removedAt");
        QTest::newRow("the first of three") << 0;
        QTest::newRow("the middle one") << 1;
        QTest::newRow("the last of three") << 2;
    }
    void theRowsAroundARemovedOneOnlyCloseUp()
    {
        QFETCH(int, removedAt);
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const auto make = [](const QString &name, const Account &account) {
            return APIKeyProfile::create(name, account.keyID, account.issuer,
                                         QString::fromUtf8(account.key.privateKeyPem), false);
        };
        const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
        const APIKeyProfileList stored{make(names.at(0), m_staging), make(names.at(1), m_production),
                                       make(names.at(2), m_staging)};
        testing::waitFor(settings.saveAPIKeyProfiles(stored));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.setRemovalPresenter(
            [](QWidget *, const keysettings::RemovalDialogTexts &, auto decide) { decide(true); });
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_COMPARE(screen.keysSection()->rows().size(), 3);
        const auto settled = testing::waitUntilIdle(&screen);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QList<QPointer<QWidget>> rows;
        for (const QString &name : names)
            rows << rowNamed(screen.keysSection(), name);
        testing::PlaceLog seen(&screen, testing::PlaceLog::At::frames, [rows] {
            testing::PlaceLog::Places places;
            for (const QPointer<QWidget> &row : rows)
                if (row)
                    places.insert(row->accessibleName(), testing::placeOf(row));
            return places;
        });
        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        click(rowNamed(screen.keysSection(), names.at(removedAt))->deleteButton());
        QTRY_COMPARE(removed.size(), 1);
        QTRY_VERIFY(screen.keysSection()->leavingRows().isEmpty());
        QStringList wrong;
        for (int i = 0; i < names.size(); ++i) {
            if (i == removedAt)
                continue;
            const QList<QRect> trail = seen.trail(names.at(i));
            QStringList ys;
            bool fine = true;
            for (int at = 0; at < trail.size(); ++at) {
                ys << QString::number(trail.at(at).y());
                if (i < removedAt && trail.at(at).topLeft() != trail.first().topLeft())
                    fine = false;
                if (at > 0 && (trail.at(at).y() > trail.at(at - 1).y() || trail.at(at).x() != trail.first().x()))
                    fine = false;
            }
            if (!fine)
                wrong << names.at(i) + QStringLiteral(": ") + ys.join(u' ');
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    void keychainFailuresShowOnTheScreen()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                                  QString::fromUtf8(m_production.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        bool keep = false;
        screen.setRemovalPresenter(
            [&](QWidget *, const keysettings::RemovalDialogTexts &, auto decide) { decide(!keep); });
        screen.resize(1100, 1000);
        screen.show();

        // "Keep Key" leaves everything as it was.
        keep = true;
        screen.requestRemoval(key);
        QVERIFY(!screen.showingDeleteConfirmation());
        QCOMPARE(settings.apiKeyProfiles().size(), 1);

        keep = false;
        store.failNext(SecretStoreError::Operation::Write, QStringLiteral("the keychain is locked"));
        QSignalSpy removed(&screen, &AppStoreConnectSettingsView_MultiKey_Redesigned::removalFinished);
        screen.requestRemoval(key);
        QTRY_COMPARE(removed.size(), 1);
        QVERIFY2(screen.errorBannerText().contains(QStringLiteral("the keychain is locked")),
                 qPrintable(screen.errorBannerText()));
        QCOMPARE(settings.apiKeyProfiles().size(), 1);

        // A refused write on Save keeps the add form open with its values and says why.
        screen.startAdding();
        KeyFormSection *form = screen.formSection();
        type(*form, 0, QStringLiteral("Staging"));
        type(*form, 1, m_staging.keyID);
        type(*form, 2, m_staging.issuer);
        type(*form, 3, QString::fromUtf8(m_staging.key.privateKeyPem));
        click(form->validationSection()->validateButton());
        QTRY_COMPARE(form->validationSection()->validateButton()->state(), ValidateCredentialsButton::State::validated);
        store.failNext(SecretStoreError::Operation::Write, QStringLiteral("the keychain is locked"));
        click(form->container()->pendingChanges()->saveButton());
        QTRY_VERIFY(form->container()->saveErrorAlert());
        QVERIFY(
            form->container()->saveErrorAlert()->informativeText().contains(QStringLiteral("the keychain is locked")));
        // The alert is wide enough for its whole title as the window system shows it.
        QMessageBox *alert = form->container()->saveErrorAlert();
        QTRY_VERIFY(alert->isVisible());
        const QString title =
            alert->windowTitle() + QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
        QVERIFY2(alert->width() >= QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100,
                 qPrintable(QString::number(alert->width())));
        click(form->container()->saveErrorAlert()->button(QMessageBox::Ok));
        QCOMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::adding);
        QCOMPARE(form->entity().name.wrappedValue(), QStringLiteral("Staging"));
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
    }

    void addFromStatusReturnsToTheOpenEditForm()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Idle"), QStringLiteral("IDLE123456"),
                                                        QStringLiteral("i"), QStringLiteral("k"), false);
        const APIKeyProfile other = APIKeyProfile::create(QStringLiteral("Other"), QStringLiteral("OTHR123456"),
                                                          QStringLiteral("i"), QStringLiteral("k"), false);
        testing::waitFor(settings.saveAPIKeyProfiles({key, other}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.show();
        QVERIFY(!screen.connectionStatus()->isConnected());
        QCOMPARE(screen.connectionStatus()->headline(), QStringLiteral("No API Key Is Active"));
        screen.startEditing(key.id);
        click(screen.connectionStatus()->addFirstKeyButton());
        QCOMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::adding);
        click(screen.formSection()->validationSection()->cancelButton());
        QCOMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::editing);
        QVERIFY(qobject_cast<EditKeySection *>(screen.formSection()));
    }

    void singleKeyScreenChecksSavesAndClears()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        testing::waitFor(settings.saveLegacyCredentials(m_production.keyID, m_production.issuer,
                                                        QString::fromUtf8(m_production.key.privateKeyPem)));
        AppStoreConnectSettingsView root(settings, m_checker);
        QVERIFY(qobject_cast<AppStoreConnectSettingsView_MultiKey_Redesigned *>(root.shownScreen()));
        root.setUseMultiKeyMode(false);
        auto *screen = qobject_cast<LegacyAppStoreConnectSettingsView *>(root.shownScreen());
        QVERIFY(screen);
        root.resize(1100, 1000);
        root.show();
        bool clear = false;
        screen->setClearPresenter([&](QWidget *, auto decide) { decide(clear); });

        QVERIFY(!screen->container()->pendingChanges()->isVisible());
        QCOMPARE(screen->badgeText(), QStringLiteral("Validation Required"));
        QCOMPARE(screen->validateButton()->text(), QStringLiteral("Validate"));
        QVERIFY(screen->clearButton()->isVisible());

        click(screen->validateButton());
        QTRY_COMPARE(screen->validateButton()->text(), QStringLiteral("Validated"));
        QCOMPARE(screen->badgeText(), QStringLiteral("Ready to Save"));

        // One typed character brings the check back.
        auto rows = screen->findChildren<kit::TrackedEditableFieldRow *>();
        auto *issuer = qobject_cast<QLineEdit *>(rows.at(1)->inputWidget());
        issuer->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(issuer, QStringLiteral("x"));
        QCOMPARE(screen->validateButton()->text(), QStringLiteral("Validate"));
        QCOMPARE(screen->badgeText(), QStringLiteral("Validation Required"));

        // Saving unchecked values is refused in the form's alert.
        click(screen->container()->pendingChanges()->saveButton());
        QTRY_VERIFY(screen->container()->saveErrorAlert());
        QCOMPARE(screen->container()->saveErrorAlert()->informativeText(),
                 QStringLiteral("Please validate your credentials before saving"));
        click(screen->container()->saveErrorAlert()->button(QMessageBox::Ok));
        QCOMPARE(settings.apiKeyIssuer(), std::optional(m_production.issuer));

        // A refused check shows its message; fixing the value removes it.
        click(screen->validateButton());
        QTRY_VERIFY(screen->messageText().startsWith(QStringLiteral("Invalid credentials: ")));
        QTest::keyClick(issuer, Qt::Key_Backspace);
        QVERIFY(screen->messageText().isEmpty());

        // Cancel keeps everything; clearing empties the screen and the keychain.
        QVERIFY(testing::clickWhenReachable(screen->clearButton()));
        QVERIFY(store.items().contains(QStringLiteral("APIKey")));
        clear = true;
        QSignalSpy cleared(screen, &LegacyAppStoreConnectSettingsView::clearFinished);
        QVERIFY(testing::clickWhenReachable(screen->clearButton()));
        QTRY_COMPARE(cleared.size(), 1);
        QVERIFY(!store.items().contains(QStringLiteral("APIKey")));
        QVERIFY(!store.items().contains(QStringLiteral("APIKeyID")));
        QVERIFY(!settings.apiKeyIssuer());
        QVERIFY(screen->badgeText().isEmpty());
        QTRY_VERIFY(!screen->clearButton()->isVisible());
        QVERIFY(!screen->validateButton()->isEnabled());
        QTRY_VERIFY(!screen->container()->pendingChanges()->isVisible());
        shoot(root, QStringLiteral("key-settings-single-key.png"));
    }

    // Enter in the question before the credentials are cleared, as it
    // opens, answers with Cancel: only a deliberate press on "Clear All
    // Credentials" clears them.
    void enterInTheClearQuestionClearsNothing_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void enterInTheClearQuestionClearsNothing()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        testing::waitFor(settings.saveLegacyCredentials(m_production.keyID, m_production.issuer,
                                                        QString::fromUtf8(m_production.key.privateKeyPem)));
        AppStoreConnectSettingsView root(settings, m_checker);
        root.setUseMultiKeyMode(false);
        auto *screen = qobject_cast<LegacyAppStoreConnectSettingsView *>(root.shownScreen());
        QVERIFY(screen);
        root.resize(1100, 1000);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));

        QVERIFY(testing::clickWhenReachable(screen->clearButton()));
        QPointer<QMessageBox> box;
        QTRY_VERIFY((box = root.findChild<QMessageBox *>(QStringLiteral("clearCredentialsDialog"))) &&
                    box->isVisible());
        QVERIFY(testing::pressInDestructiveQuestion(box, key, modifiers));
        QTRY_VERIFY(!box);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(store.items().contains(QStringLiteral("APIKey")));
        QCOMPARE(settings.apiKeyIssuer(), std::optional(m_production.issuer));
        QVERIFY(screen->clearButton()->isVisible());
    }

    // The same key typed again is stored once; a new name offers to update
    // the stored one with it, which only its own button does.
    void addingAStoredKeyAgainPointsToIt_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<bool>("storedWithWrongIssuer");
        QTest::newRow("same values") << QStringLiteral("Staging") << false << QStringLiteral("Staging") << false;
        QTest::newRow("new name, kept") << QStringLiteral("Staging again") << false << QStringLiteral("Staging")
                                        << false;
        QTest::newRow("new name, updated")
            << QStringLiteral("Staging again") << true << QStringLiteral("Staging again") << false;
        QTest::newRow("corrected issuer, updated")
            << QStringLiteral("Staging") << true << QStringLiteral("Staging") << true;
        // The question opens by itself: keys typed on into it change nothing.
        QTest::newRow("new name, typed on")
            << QStringLiteral("Staging again") << false << QStringLiteral("Staging") << false;
        // Escape is held back as any key in that moment; after it, Escape
        // keeps the stored values.
        QTest::newRow("corrected issuer, Escape")
            << QStringLiteral("Staging") << false << QStringLiteral("Staging") << true;
        QTest::newRow("new name, Escape") << QStringLiteral("Third") << false << QStringLiteral("Staging") << false;
    }
    void addingAStoredKeyAgainPointsToIt()
    {
        QFETCH(QString, typedName);
        QFETCH(bool, update);
        QFETCH(QString, storedName);
        QFETCH(bool, storedWithWrongIssuer);
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key = APIKeyProfile::create(
            QStringLiteral("Staging"), m_staging.keyID,
            storedWithWrongIssuer ? QUuid::createUuid().toString(QUuid::WithoutBraces) : m_staging.issuer,
            QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        screen.startAdding();
        KeyFormSection *form = screen.formSection();
        type(*form, 0, typedName);
        type(*form, 1, m_staging.keyID);
        type(*form, 2, m_staging.issuer);
        type(*form, 3, QString::fromUtf8(m_staging.key.privateKeyPem));
        click(form->validationSection()->validateButton());
        QTRY_COMPARE(form->validationSection()->validateButton()->state(), ValidateCredentialsButton::State::validated);
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);
        QWidget *save = form->container()->pendingChanges()->saveButton();
        const bool typedOn = QString(QTest::currentDataTag()).endsWith(QStringLiteral("typed on"));
        const bool escaped = QString(QTest::currentDataTag()).endsWith(QStringLiteral("Escape"));
        // Where keys reach the question in its first moment, that moment is
        // counted on a clock the test moves: the keys come within it, and it
        // ends when the test says, however busy the machine is.
        std::optional<testing::FrozenHandOverClock> clock;
        if (typedOn || escaped)
            clock.emplace();
        QVERIFY(testing::clickWhenReachable(save));
        const int scrolled = page->verticalScrollBar()->value();
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
        if (typedName == key.name && !storedWithWrongIssuer) {
            QTRY_COMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::list);
            QCOMPARE(settings.apiKeyProfiles().size(), 1);
            QCOMPARE(screen.selectedKeyId(), std::optional(key.id));
            QCOMPARE(screen.noticeText(), QStringLiteral("This key is already stored as \"Staging\"."));
            QVERIFY(!screen.findChild<QMessageBox *>(QStringLiteral("updateStoredKeyDialog")));
            return;
        }
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = screen.findChild<QMessageBox *>(QStringLiteral("updateStoredKeyDialog"))) &&
                    box->isVisible());
        // It names the stored key and what would change, from what to what.
        QVERIFY2(box->text().startsWith(QStringLiteral("This key is already stored as \"Staging\".")),
                 qPrintable(box->text()));
        if (typedName != key.name) {
            QVERIFY2(box->text().contains(QStringLiteral("name from \"Staging\" to \"%1\"").arg(typedName)),
                     qPrintable(box->text()));
        }
        if (storedWithWrongIssuer) {
            QVERIFY2(box->text().contains(QStringLiteral("issuer ID from %1 to %2").arg(key.issuerID, m_staging.issuer)),
                     qPrintable(box->text()));
        }
        // While it asks, the form stays with what was typed and the page stays put.
        const auto typedStaysUnasked = [&] {
            QCOMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::adding);
            QVERIFY(screen.formSection() && screen.formSection()->isVisible());
            auto *name = qobject_cast<QLineEdit *>(typingTarget(*screen.formSection(), 0));
            auto *issuer = qobject_cast<QLineEdit *>(typingTarget(*screen.formSection(), 2));
            QVERIFY(name && issuer);
            QCOMPARE(name->text(), typedName);
            QCOMPARE(issuer->text(), m_staging.issuer);
            QCOMPARE(page->verticalScrollBar()->value(), scrolled);
        };
        typedStaysUnasked();
        if (QTest::currentTestFailed())
            return;
        // Kept, the form says under its buttons that nothing was stored: its
        // Save is still to be made. The user chose so: no error follows.
        const auto keptIsTold = [&] {
            ValidationSectionWithCancel *section = form->validationSection();
            QTRY_COMPARE(section->saveEndingText(), QStringLiteral("Nothing was saved: this key is already stored as "
                                                                   "\"Staging\", and its stored values were kept."));
            QVERIFY(!section->passedNotice()->isVisible());
            // The save has ended: the bar offers Save again.
            QTRY_VERIFY(!form->container()->pendingChanges()->isSaving());
            QVERIFY(form->container()->pendingChanges()->saveButton()->isEnabled());
            QVERIFY(testing::runQueuedWork());
            for (QWidget *top : QApplication::topLevelWidgets()) {
                const auto *box = qobject_cast<QMessageBox *>(top);
                QVERIFY2(!box || (box->windowTitle() != QStringLiteral("Save Error") &&
                                  box->objectName() != QStringLiteral("saveErrorAlert")),
                         qPrintable(box ? box->informativeText() : QString()));
            }
            QCOMPARE(screen.noticeText(), QString());
        };
        if (typedOn) {
            LogCapture log;
            // Typed in its first moment, a Space would press the focused
            // button unread: the keys go back to what was typed into.
            QVERIFY(QTest::qWaitForWindowActive(box));
            const QPointer<QMessageBox> asked(box);
            QWidget *typedAt = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClicks(typedAt, QStringLiteral(" x"));
            QTest::keyClick(typedAt, Qt::Key_Space);
            const kit::KeyHandOver *handOver = asked ? asked->findChild<kit::KeyHandOver *>() : nullptr;
            QVERIFY2(asked && asked->isVisible(), "a key typed while the question opened answered it");
            // Once the moment has passed, the keys are the box's own.
            clock->advance(kit::KeyHandOver::heldFromAppearance);
            QTRY_VERIFY(!asked || !handOver || !handOver->isActive());
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
                if (QPointer<QMessageBox> open =
                        screen.findChild<QMessageBox *>(QStringLiteral("updateStoredKeyDialog"))) {
                    // Where the user's typing lands once the box is the active window.
                    QTest::keyClick(open->focusWidget() ? open->focusWidget() : open.data(), key);
                }
            }
            QTRY_VERIFY(!screen.findChild<QMessageBox *>(QStringLiteral("updateStoredKeyDialog")));
            QVERIFY2(log.messages().filter(QStringLiteral("Updating a stored API key")).isEmpty(),
                     qPrintable(log.messages().join(u'\n')));
            QCOMPARE(settings.apiKeyProfiles().first().name, storedName);
            keptIsTold();
            typedStaysUnasked();
            return;
        }
        if (escaped) {
            QVERIFY(QTest::qWaitForWindowActive(box));
            const QPointer<QMessageBox> asked(box);
            const kit::KeyHandOver *handOver = box->findChild<kit::KeyHandOver *>();
            QVERIFY(handOver);
            QWidget *typedAt = box->focusWidget() ? box->focusWidget() : box;
            QVERIFY(handOver->isActive());
            QTest::keyClick(typedAt, Qt::Key_Escape);
            QVERIFY2(asked && asked->isVisible(), "an Escape typed while the question opened answered it unread");
            clock->advance(kit::KeyHandOver::heldFromAppearance);
            QTRY_VERIFY(!handOver->isActive());
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
            QTRY_VERIFY(!screen.findChild<QMessageBox *>(QStringLiteral("updateStoredKeyDialog")));
            QCOMPARE(settings.apiKeyProfiles().first().issuerID, key.issuerID);
            QCOMPARE(settings.apiKeyProfiles().first().name, storedName);
            keptIsTold();
            typedStaysUnasked();
            return;
        }
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == (update ? QMessageBox::AcceptRole : QMessageBox::RejectRole))
                click(button);
        }
        QTRY_COMPARE(settings.apiKeyProfiles().first().name, storedName);
        QTRY_VERIFY(!screen.findChild<QMessageBox *>(QStringLiteral("updateStoredKeyDialog")));
        QCOMPARE(settings.apiKeyProfiles().first().id, key.id);
        if (!update) {
            keptIsTold();
            typedStaysUnasked();
            // An edit since makes the line no longer the word on the form.
            type(*form, 0, QStringLiteral("!"));
            QTRY_COMPARE(form->validationSection()->saveEndingText(), QString());
            return;
        }
        // Updated, the form has done its work and the stored key is shown.
        QTRY_COMPARE(screen.screenMode(), AppStoreConnectSettingsView_MultiKey_Redesigned::ScreenMode::list);
        QCOMPARE(screen.selectedKeyId(), std::optional(key.id));
        QTRY_COMPARE(screen.noticeText(), QStringLiteral("\"%1\" was updated.").arg(typedName));
        // The corrected issuer is stored with the check the form made of it.
        QCOMPARE(settings.apiKeyProfiles().first().issuerID, m_staging.issuer);
        QVERIFY(settings.apiKeyProfiles().first().isValid);
    }

    void theRealRemovalDialogAsksWithoutBlocking()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Build bot"), QStringLiteral("BOT1234567"),
                                                        QStringLiteral("i"), QStringLiteral("k"), false);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.show();
        screen.requestRemoval(key); // returns at once: the box is window-modal, not exec()'d
        auto *box = screen.findChild<QMessageBox *>(QStringLiteral("removeKeyDialog"));
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Remove API Key"));
        QCOMPARE(box->text(), QStringLiteral("Remove the API key \"Build bot\"? You can always add it back later."));
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Keep Key"), QStringLiteral("Remove \"Build bot\"")}));
        // Remove reads as what it does, as every answer that destroys.
        for (QAbstractButton *button : box->buttons())
            QCOMPARE(button->palette().color(QPalette::Active, QPalette::ButtonText) == theme::color(ColorRole::Red),
                     box->buttonRole(button) == QMessageBox::DestructiveRole);
        QCOMPARE(screen.showingDeleteConfirmation(), std::optional(key));
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QLatin1String("Keep Key"))
                QVERIFY(testing::clickWhenReachable(button));
        QTRY_VERIFY(!screen.showingDeleteConfirmation());
        QCOMPARE(settings.apiKeyProfiles().size(), 1);
    }

    // A refused check is recorded, but its time is no "Last Verified": it
    // shows as a failed check, with its time, and the row is marked.
    void aFailedCheckIsNotShownAsVerified()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key =
            APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, QStringLiteral("not-the-issuer"),
                                  QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        click(rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        QTRY_VERIFY(screen.detailsSection());
        click(screen.detailsSection()->verifyButton());
        QTRY_VERIFY(settings.apiKeyProfiles().first().lastValidated);
        QVERIFY(!settings.apiKeyProfiles().first().isValid);
        QTRY_VERIFY(screen.detailsSection()->verifyButton()->state() != ValidateCredentialsButton::State::validating);
        const QList<KeyInfoRow *> rows = screen.detailsSection()->infoRows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.last()->shownText(),
                 QStringLiteral("Refused on ") +
                     keysettings::keyDateText(*settings.apiKeyProfiles().first().lastValidated));
        QTRY_VERIFY(rowNamed(screen.keysSection(), QStringLiteral("Staging"))->showsCheckFailedBadge());
    }

    void verifyRecordsTheCheckWithoutActivating()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                                        QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        click(rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        QTRY_VERIFY(screen.detailsSection());
        KeyDetailsSection *details = screen.detailsSection();
        QVERIFY(details->infoRows().size() == 4); // not verified yet: no "Last Verified"
        click(details->verifyButton());
        QCOMPARE(details->verifyButton()->state(), ValidateCredentialsButton::State::validating);
        QTRY_VERIFY(settings.apiKeyProfiles().first().isValid);
        QVERIFY(!settings.apiKeyProfiles().first().isActive);
        QVERIFY(settings.activeProfileId().isNull());
        // The spinner runs its own second; the outcome is told by the
        // status row, and Verify stays the button that checks, in its words.
        QTRY_COMPARE(details->verifyButton()->state(), ValidateCredentialsButton::State::ready);
        QCOMPARE(details->verifyButton()->text(), QStringLiteral("Verify"));
        QCOMPARE(details->infoRows().size(), 5);
        QVERIFY(rowNamed(screen.keysSection(), QStringLiteral("Staging"))->showsValidBadge());
        // The only key is the one in use, and it says so.
        QCOMPARE(details->infoRows().at(0)->shownText(), QStringLiteral("Active, verified"));

        // The eye shows the identifiers whole, and hides them again; hidden,
        // the Key ID reads as in its row, the issuer ID as on the card.
        const QString masked = QString(6, QChar(0x2022)) + m_staging.keyID.right(4);
        QCOMPARE(details->infoRows().at(1)->shownText(), masked);
        QCOMPARE(details->infoRows().at(2)->shownText(),
                 m_staging.issuer.left(8) + QString(4, QChar(0x2022)) + m_staging.issuer.right(4));
        click(details->eyeButton());
        QCOMPARE(details->infoRows().at(1)->shownText(), m_staging.keyID);
        click(details->eyeButton());
        QCOMPARE(details->infoRows().at(1)->shownText(), masked);
    }

    void anUnreadableKeyListIsShown()
    {
        // A keychain that holds the list but refuses to hand it out.
        class UnreadableList : public SecretStore {
        public:
            QCoro::Task<std::optional<QByteArray>> read(QString account) override
            {
                if (account == QLatin1String("APIKeyProfiles"))
                    throw SecretStoreError(SecretStoreError::Operation::Read, account, QStringLiteral("access denied"));
                co_return std::nullopt;
            }
            QCoro::Task<void> write(QString, QByteArray) override { co_return; }
            QCoro::Task<void> remove(QString) override { co_return; }
        } store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.show();
        QVERIFY2(screen.errorBannerText().contains(QStringLiteral("access denied")),
                 qPrintable(screen.errorBannerText()));
    }

    void keysThatCouldNotBeDecodedAreNamedWithTheirBackup()
    {
        MemorySecretStore store;
        const QByteArray stored(R"([{"name":"Team","keyID":"PROD123456"}])");
        testing::waitFor(store.write(QStringLiteral("APIKeyProfiles"), stored));
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.show();
        const QString backup = settings.profilesBackupAccount().value_or(QString());
        QVERIFY(!backup.isEmpty());
        QVERIFY2(screen.errorBannerText().contains(u'"' + backup + u'"'), qPrintable(screen.errorBannerText()));
        QCOMPARE(store.items().value(backup), stored);
        screen.resize(900, 700);
        shoot(screen, QStringLiteral("key-settings-undecoded-keys.png"));
    }

    // A click on a row selects it and moves nothing: its details open below,
    // in sight or not, and the page stays put, so the next click lands where
    // the user aimed it (here: the same row's remove button).
    void clickingARowMovesNothingUnderThePointer()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        APIKeyProfile staging = APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                                      QString::fromUtf8(m_staging.key.privateKeyPem), false);
        staging.markValidated(true);
        testing::waitFor(settings.saveAPIKeyProfiles({production, staging}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(700, 300);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        click(rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->isVisible());
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);
        // The list at the top of the view; the details' actions out of sight below.
        APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Production"));
        QTRY_VERIFY(row->deleteButton()->isVisible() && row->deleteButton()->x() > row->width() / 2);
        QScrollBar *bar = page->verticalScrollBar();
        bar->setValue(row->mapTo(page->widget(), QPoint(0, 0)).y() - 20);
        QTRY_VERIFY(testing::reachable(row->deleteButton()));
        QWidget *verify = screen.detailsSection()->verifyButton();
        QVERIFY2(verify->mapTo(page->viewport(), QPoint(0, 0)).y() > page->viewport()->height(),
                 "the details' actions should start out of sight");
        // The page has taken the width its scroll bar leaves, and the height that gives.
        QVERIFY(testing::runQueuedWork());
        const int scrolled = bar->value();
        const QPoint trash = row->deleteButton()->mapTo(&screen, row->deleteButton()->rect().center());

        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 3, row->height() / 2));
        QTRY_COMPARE(screen.selectedKeyId(), std::optional<QUuid>(production.id));
        QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->key().id == production.id);
        // The rows the new list replaced have gone and the page has been laid out and painted.
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(bar->value(), scrolled);
        row = rowNamed(screen.keysSection(), QStringLiteral("Production"));
        QVERIFY(row);
        QCOMPARE(screen.childAt(trash), row->deleteButton());
    }

    // A key's details open below the list: on a short window out of sight,
    // unless the page brings them into it, only as far as that takes. Opened
    // from the keyboard they come into sight wherever the pointer rests, on
    // the page as much as off the window: the user looks where the focus is.
    void openingAKeysDetailsBringsThemIntoSight_data()
    {
        QTest::addColumn<bool>("pointerOnPage");
        QTest::newRow("pointer off the window") << false;
        QTest::newRow("pointer resting on the page") << true;
    }
    void openingAKeysDetailsBringsThemIntoSight()
    {
        QFETCH(bool, pointerOnPage);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        APIKeyProfile staging = APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                                      QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({production, staging}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(700, 480);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);
        APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Staging"));
        QVERIFY(row);
        // The row in sight near the view's foot, the room below it out of sight.
        QVERIFY(testing::runQueuedWork());
        const int rowOnPage = row->mapTo(page->widget(), QPoint(0, 0)).y();
        page->verticalScrollBar()->setValue(rowOnPage + row->height() + 24 - page->viewport()->height());
        QTRY_VERIFY(testing::reachable(row));
        QVERIFY(!screen.detailsSection());

        QCursor::setPos(pointerOnPage ? page->viewport()->mapToGlobal(QPoint(40, 40))
                                      : screen.frameGeometry().bottomRight() + QPoint(40, 40));
        QVERIFY(kit::StillPointerGuard::isOver(page->viewport()) == pointerOnPage);
        QVERIFY(testing::tabTo(row));
        QTRY_VERIFY(testing::reachable(row));
        QTest::keyClick(row, Qt::Key_Space);
        QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->isVisible());
        QWidget *card = screen.detailsSection()->parentWidget();
        while (card && card->parentWidget() && !qobject_cast<kit::BaseCard *>(card))
            card = card->parentWidget();
        QVERIFY(card);
        QVERIFY2(card->height() < page->viewport()->height(), "the window should hold the details whole");
        const auto cardBottom = [&] { return card->mapTo(page->viewport(), QPoint(0, card->height())).y(); };
        QTRY_VERIFY2(cardBottom() <= page->viewport()->height(),
                     qPrintable(QStringLiteral("the details end at %1 of %2")
                                    .arg(cardBottom())
                                    .arg(page->viewport()->height())));
        // No further than it takes: the details end near the view's foot.
        QVERIFY2(cardBottom() > page->viewport()->height() - 40, qPrintable(QString::number(cardBottom())));
        QVERIFY(testing::reachable(screen.detailsSection()->editButton()));
    }

    // The same with the pointer resting on the row clicked near the view's
    // foot: nothing moves under it. The row stays where it was, under the
    // pointer, and the next click there lands on it, not on what slid up.
    void openedDetailsMoveNothingUnderTheRestingPointer()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile production =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        production.markValidated(true);
        APIKeyProfile staging = APIKeyProfile::create(QStringLiteral("Staging"), m_staging.keyID, m_staging.issuer,
                                                      QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({production, staging}));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(700, 480);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);
        APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Staging"));
        QVERIFY(row);
        QVERIFY(testing::runQueuedWork());
        const int rowOnPage = row->mapTo(page->widget(), QPoint(0, 0)).y();
        page->verticalScrollBar()->setValue(rowOnPage + row->height() + 24 - page->viewport()->height());
        QTRY_VERIFY(testing::reachable(row));
        const int scrolled = page->verticalScrollBar()->value();

        QVERIFY(testing::enter(row));
        const QPoint pointer = page->viewport()->mapFromGlobal(QCursor::pos());
        QVERIFY(page->viewport()->rect().contains(pointer));
        QTest::mouseClick(row, Qt::LeftButton, {}, row->mapFromGlobal(QCursor::pos()));
        QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->isVisible());
        QWidget *card = screen.detailsSection()->parentWidget();
        while (card && card->parentWidget() && !qobject_cast<kit::BaseCard *>(card))
            card = card->parentWidget();
        QVERIFY(card);
        const auto settled = testing::waitUntilIdle(&screen);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(page->verticalScrollBar()->value(), scrolled);
        QWidget *under = page->viewport()->childAt(pointer);
        QVERIFY(under && (under == row || row->isAncestorOf(under)));
    }

    // Validate pressed with the page scrolled to its end, just after typing
    // the private key: the field's message room closing above and the
    // reminder going below move nothing; the outcome shows on the button and
    // in the reminder's place.
    void validatingKeepsTheFormStillUnderThePointer_data()
    {
        QTest::addColumn<bool>("messagePassedWhileTyping");
        QTest::addColumn<int>("aboveTheEnd");
        QTest::newRow("key pasted whole, page at its end") << false << 0;
        QTest::newRow("key typed in two parts, page above its end") << true << 150;
        QTest::newRow("key typed in two parts, page at its end") << true << 0;
    }
    void validatingKeepsTheFormStillUnderThePointer()
    {
        QFETCH(bool, messagePassedWhileTyping);
        QFETCH(int, aboveTheEnd);
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        // Tall enough that the button is in sight with the page at its end.
        screen.resize(900, 900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        type(*form, 0, QStringLiteral("Staging"));
        type(*form, 1, m_staging.keyID);
        type(*form, 2, m_staging.issuer);
        const QString pem = QString::fromUtf8(m_staging.key.privateKeyPem);
        if (messagePassedWhileTyping) {
            // Half a key is complained about; the rest makes the complaint
            // pass while the field keeps the focus (and the message its room).
            type(*form, 3, pem.left(pem.size() / 2));
            QTRY_VERIFY(!form->row(3)->messageText().isEmpty());
            type(*form, 3, pem.mid(pem.size() / 2));
        } else {
            type(*form, 3, pem);
        }
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);
        QScrollBar *bar = page->verticalScrollBar();
        // The page has taken the height the typing gave it.
        QVERIFY(testing::runQueuedWork());
        bar->setValue(bar->maximum() - aboveTheEnd);
        auto *validate = form->validationSection()->validateButton();
        QTRY_VERIFY(testing::reachable(validate));
        QVERIFY(form->validationSection()->reminderNotice()->isVisible());
        const QPoint at = validate->mapTo(page->viewport(), QPoint(0, 0));

        // The pointer comes to rest on the button and presses it there, as
        // the user's does: what the page keeps still is what lies under it.
        QVERIFY(testing::enter(validate));
        QTest::mouseClick(validate, Qt::LeftButton);
        QTRY_COMPARE(validate->state(), ValidateCredentialsButton::State::validated);
        // The page has settled from the check: laid out, eased and painted.
        const auto settled = testing::waitUntilIdle(&screen);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(validate->mapTo(page->viewport(), QPoint(0, 0)), at);
        QVERIFY(!form->validationSection()->reminderNotice()->isVisible());
        QVERIFY(form->validationSection()->passedNotice()->isVisible());
        QCOMPARE(form->validationSection()->passedNotice()->mapTo(form, QPoint(0, 0)).y(),
                 validate->mapTo(form, QPoint(0, 0)).y() + validate->height() + 12);
    }

    // From the press through Validating... to the outcome, accepted or
    // refused, the add form's check button and Cancel stay where they were
    // at every frame: neither the button's words nor the outcome's line move
    // them, even in a narrow form.
    void theFormsCheckButtonsStayPutThroughACheck_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("width");
        QTest::newRow("accepted") << false << 900;
        QTest::newRow("refused") << true << 900;
        QTest::newRow("accepted, narrow") << false << 420;
        QTest::newRow("refused, narrow") << true << 420;
    }
    void theFormsCheckButtonsStayPutThroughACheck()
    {
        QFETCH(bool, refused);
        QFETCH(int, width);
        // The caret in the key field would blink on: no rest to wait for.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restore = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        ScriptedKeyChecker checker;
        if (refused)
            checker.failWith = QStringLiteral("HTTP 401: NOT_AUTHORIZED");
        checker.holdUntilReleased = true;
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, checker);
        screen.resize(width, 900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        type(*form, 0, QStringLiteral("Production"));
        type(*form, 1, m_production.keyID);
        type(*form, 2, m_production.issuer);
        type(*form, 3, QString::fromUtf8(m_production.key.privateKeyPem));
        ValidateCredentialsButton *validate = form->validationSection()->validateButton();
        QWidget *cancel = form->validationSection()->cancelButton();
        // The page grows as the key is typed: scrolled to once it has.
        QTRY_VERIFY((testing::scrollIntoView(validate), validate->isEnabled() && testing::reachable(validate)));
        const auto settled = testing::waitUntilIdle(&screen);
        QVERIFY2(settled.idle, qPrintable(settled.report));

        testing::PlaceLog log(&screen, testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{{QStringLiteral("check"), testing::placeOf(validate)},
                                             {QStringLiteral("cancel"), testing::placeOf(cancel)}};
        });
        testing::enter(validate);
        QTest::mouseClick(validate, Qt::LeftButton);
        QTRY_COMPARE(checker.calls.size(), 1);
        QTRY_VERIFY(!validate->isEasing());
        log.mark(QStringLiteral("validating"));
        QCOMPARE(validate->state(), ValidateCredentialsButton::State::validating);
        checker.release();
        QTRY_COMPARE(validate->state(),
                     refused ? ValidateCredentialsButton::State::failed : ValidateCredentialsButton::State::validated);
        const auto after = testing::waitUntilIdle(&screen);
        QVERIFY2(after.idle, qPrintable(after.report));
        const QString moves = log.moves();
        QVERIFY2(moves.isEmpty(), qPrintable(moves));
    }

    // However fast a Verify pressed on the status card ends, the card shows
    // it running for a moment, then what it found, with its new time.
    void verifyOnTheCardIsSeenRunningAndTellsItsOutcome()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), m_production.keyID, m_production.issuer,
                                                   QString::fromUtf8(m_production.key.privateKeyPem), true);
        main.isValid = false;
        main.lastValidated = QDateTime::currentDateTimeUtc().addSecs(-3600);
        testing::waitFor(settings.saveAPIKeyProfiles({main}));
        ScriptedKeyChecker checker;
        checker.failWith = QStringLiteral("The key was revoked");
        checker.holdUntilReleased = true;
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, checker);
        screen.resize(1100, 900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.connectionStatus()->headline(), QStringLiteral("App Store Connect Refused the Active Key"));
        const QString before = screen.connectionStatus()->reasonText();

        // The card, its mark and the key's row tell one thing at every turn:
        // all say the check runs, or none does.
        const QString checkingHeadline = QStringLiteral("Checking the Active Key\u2026");
        QStringList disagreements;
        const auto compareCardAndRow = [&] {
            const ConnectionStatusSection *card = screen.connectionStatus();
            const APIKeyRow *row = rowNamed(screen.keysSection(), QStringLiteral("Main"));
            const auto *mark = card->findChild<kit::SymbolView *>(QStringLiteral("statusSymbol"));
            if (!row || !mark)
                return;
            const bool cardChecking = card->headline() == checkingHeadline;
            const bool rowChecking = row->badgeTexts().contains(QStringLiteral("Checking\u2026"));
            const bool markChecking = mark->symbolName() == QStringLiteral("arrow.triangle.2.circlepath");
            if (cardChecking != rowChecking || cardChecking != markChecking)
                disagreements << QStringLiteral("card \"%1\", mark %2, row %3")
                                     .arg(card->headline(), mark->symbolName(), row->badgeTexts().join(u','));
        };
        connect(&screen.entity(), &MultiKeyAppStoreConnectSettingsEntity::validationStateChanged, &screen,
                compareCardAndRow);

        click(screen.connectionStatus()->verifyButton());
        QTRY_COMPARE(checker.calls.size(), 1);
        QTRY_VERIFY(screen.connectionStatus()->verifyButton()->isBusy());
        // While it runs the card tells the check, not the refusal before it.
        QCOMPARE(screen.connectionStatus()->headline(), checkingHeadline);
        QVERIFY2(!screen.connectionStatus()->reasonText().contains(QStringLiteral("refused")),
                 qPrintable(screen.connectionStatus()->reasonText()));
        QVERIFY2(!screen.connectionStatus()->reasonText().startsWith(QStringLiteral("App Store Connect is")),
                 qPrintable(screen.connectionStatus()->reasonText()));
        compareCardAndRow();
        // The answer comes while the card still shows the check for a moment.
        checker.release();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.connectionStatus()->verifyButton()->isBusy(), 5000);
        compareCardAndRow();
        QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(u'\n')));
        QVERIFY2(screen.connectionStatus()->checkFailureText().contains(QStringLiteral("did not accept this key")),
                 qPrintable(screen.connectionStatus()->checkFailureText()));
        QCOMPARE(screen.connectionStatus()->checkFailureDetail(), QStringLiteral("The key was revoked"));
        QVERIFY(screen.connectionStatus()->reasonText() != before);
        QCOMPARE(screen.connectionStatus()->headline(), QStringLiteral("App Store Connect Refused the Active Key"));
    }

    // The card's Team badge tells the whole issuer ID only while the details
    // of the active key show the identifiers; the details of another key
    // showing theirs leave it without one (the badge says the rest).
    void theTeamBadgeShowsTheIssuerWhereTheDetailsDo()
    {
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        APIKeyProfile main = APIKeyProfile::create(QStringLiteral("Main"), m_production.keyID, m_production.issuer,
                                                   QString::fromUtf8(m_production.key.privateKeyPem), true);
        main.markValidated(true);
        const APIKeyProfile other = APIKeyProfile::create(QStringLiteral("Other"), m_staging.keyID, m_staging.issuer,
                                                          QString::fromUtf8(m_staging.key.privateKeyPem), false);
        testing::waitFor(settings.saveAPIKeyProfiles({main, other}));
        testing::waitFor(settings.setActiveAPIKeyProfile(main.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, m_checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_VERIFY(screen.connectionStatus()->isConnected());
        // Hidden, the badge says all there is: no tooltip repeats it.
        const QString noTip;
        QCOMPARE(screen.connectionStatus()->teamToolTip(), noTip);

        click(rowNamed(screen.keysSection(), QStringLiteral("Other")));
        QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->key().id == other.id);
        click(screen.detailsSection()->eyeButton());
        QTRY_VERIFY(screen.detailsSection()->isShowingDetails());
        QCOMPARE(screen.connectionStatus()->teamToolTip(), noTip);

        click(rowNamed(screen.keysSection(), QStringLiteral("Main")));
        QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->key().id == main.id);
        click(screen.detailsSection()->eyeButton());
        QTRY_COMPARE(screen.connectionStatus()->teamToolTip(), m_production.issuer);
        click(screen.detailsSection()->eyeButton());
        QTRY_COMPARE(screen.connectionStatus()->teamToolTip(), noTip);
        // Shown again, then another key's details take their place: none.
        click(screen.detailsSection()->eyeButton());
        QTRY_COMPARE(screen.connectionStatus()->teamToolTip(), m_production.issuer);
        click(rowNamed(screen.keysSection(), QStringLiteral("Other")));
        QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->key().id == other.id);
        QTRY_COMPARE(screen.connectionStatus()->teamToolTip(), noTip);
    }

    // The details' Verify runs exactly while a check of their key runs,
    // wherever it was started: it stops as the outcome is shown, however
    // quickly the service answers. Meanwhile the card and the key's row say
    // that the active key is being checked, connected before or not.
    void theDetailsVerifyRunsWithTheCheck_data()
    {
        QTest::addColumn<bool>("fromCard");
        QTest::addColumn<bool>("connected"); // the active key passed its last check
        QTest::newRow("started in the details") << false << false;
        QTest::newRow("started on the card") << true << false;
        QTest::newRow("started in the details of the connected key") << false << true;
    }
    void theDetailsVerifyRunsWithTheCheck()
    {
        QFETCH(bool, fromCard);
        QFETCH(bool, connected);
        Account account(m_staging.issuer, m_staging.keyID);
        QVERIFY(account.server->start());
        account.server->setLatency(std::chrono::milliseconds(300));
        AscKeyChecker checker(account.server->baseUrl());
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        // Signed with another key than the service knows: refused.
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Staging"), account.keyID, account.issuer,
                                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        if (connected)
            key.markValidated(true);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        testing::waitFor(settings.setActiveAPIKeyProfile(key.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, checker);
        screen.resize(1100, 1400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        QTRY_VERIFY(screen.detailsSection());
        KeyDetailsSection *details = screen.detailsSection();
        const QString statusBefore = details->infoRows().first()->shownText();

        click(fromCard ? static_cast<QWidget *>(screen.connectionStatus()->verifyButton()) : details->verifyButton());
        QTRY_VERIFY(details->verifyButton()->isBusy());
        QCOMPARE(screen.connectionStatus()->isConnected(), connected);
        // The card and the key's row tell the check too, not what was found before it.
        QCOMPARE(screen.connectionStatus()->headline(), QStringLiteral("Checking the Active Key\u2026"));
        QCOMPARE(rowNamed(screen.keysSection(), QStringLiteral("Staging"))->badgeTexts(),
                 QStringList({QStringLiteral("ACTIVE"), QStringLiteral("Checking\u2026")}));
        // So do the details, in the row's words.
        const QString checking = QStringLiteral("Active, checking\u2026");
        QCOMPARE(details->infoRows().first()->shownText(), checking);
        QCOMPARE(details->verifyButton()->text(), QStringLiteral("Checking\u2026"));
        QTRY_VERIFY_WITH_TIMEOUT(details->infoRows().first()->shownText() != statusBefore &&
                                     details->infoRows().first()->shownText() != checking,
                                 5000);
        QVERIFY2(!details->verifyButton()->isBusy(), qPrintable(details->infoRows().first()->shownText()));
        QVERIFY(!details->checkErrorText().isEmpty());
        QCOMPARE(rowNamed(screen.keysSection(), QStringLiteral("Staging"))->badgeTexts(),
                 QStringList({QStringLiteral("ACTIVE"), QStringLiteral("Refused")}));
        QTRY_COMPARE(screen.connectionStatus()->headline(), QStringLiteral("App Store Connect Refused the Active Key"));
    }

    // A check in the add form that the service could not answer (busy, or
    // not reached) refused nothing: the button says the values are not
    // checked, in the warning's look, never the refusal's red cross; a key
    // the service turned down still shows as refused.
    void theFormsCheckTellsAnOutageFromARefusal_data()
    {
        QTest::addColumn<int>("status"); // what the service answers the check; 0: not reached
        QTest::addColumn<bool>("wrongTeam");
        QTest::addColumn<ValidateCredentialsButton::State>("shown");
        QTest::newRow("service unavailable") << 503 << false << ValidateCredentialsButton::State::unchecked;
        QTest::newRow("service not reached") << 0 << false << ValidateCredentialsButton::State::unchecked;
        QTest::newRow("key refused") << 200 << true << ValidateCredentialsButton::State::failed;
    }
    void theFormsCheckTellsAnOutageFromARefusal()
    {
        QFETCH(int, status);
        QFETCH(bool, wrongTeam);
        QFETCH(ValidateCredentialsButton::State, shown);
        Account account(QStringLiteral("69a6de7e-1111-47e3-e053-5b8c7c11a4d1"), QStringLiteral("OUTAGE1234"));
        QVERIFY(account.server->start());
        if (status >= 500)
            account.server->failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/"), status, 10);
        // A port nothing listens on: the check never reaches a service.
        AscKeyChecker checker(status == 0 ? QUrl(QStringLiteral("http://127.0.0.1:1")) : account.server->baseUrl());
        testing::LateSecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, checker);
        screen.resize(1100, 1000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(screen.connectionStatus()->addFirstKeyButton());
        KeyFormSection *form = screen.formSection();
        QVERIFY(form);
        type(*form, 0, QStringLiteral("Outage"));
        type(*form, 1, account.keyID);
        type(*form, 2, wrongTeam ? QStringLiteral("00000000-1111-2222-3333-444444444444") : account.issuer);
        type(*form, 3, QString::fromUtf8(account.key.privateKeyPem));
        auto *validate = form->validationSection()->validateButton();
        QTRY_COMPARE(validate->state(), ValidateCredentialsButton::State::ready);
        click(validate);
        QTRY_VERIFY_WITH_TIMEOUT(validate->state() != ValidateCredentialsButton::State::validating &&
                                     validate->state() != ValidateCredentialsButton::State::ready,
                                 15000);
        QCOMPARE(validate->state(), shown);
        QVERIFY(!form->validationSection()->errorText().isEmpty());
        const bool red = validate->tint() == theme::color(ColorRole::Red);
        QCOMPARE(red, shown == ValidateCredentialsButton::State::failed);
        // Not checked is no pass either: Save still waits for a check.
        auto *passed = form->validationSection()->findChild<QLabel *>(QStringLiteral("checkPassed"));
        QVERIFY(passed);
        QVERIFY(!passed->isVisible());
    }

    // A key never checked whose apps loaded, then checked while the service
    // is unavailable: the check verified nothing, and card, row and details
    // agree that nothing did.
    void aKeyNeverCheckedIsNotShownAsVerified()
    {
        Account account(m_staging.issuer, m_staging.keyID);
        QVERIFY(account.server->start());
        account.server->failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/"), 503, 10);
        AscKeyChecker checker(account.server->baseUrl());
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        const APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Staging"), account.keyID, account.issuer,
                                                        QString::fromUtf8(account.key.privateKeyPem), true);
        testing::waitFor(settings.saveAPIKeyProfiles({key}));
        testing::waitFor(settings.setActiveAPIKeyProfile(key.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, checker);
        screen.resize(1100, 1200);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        QTRY_VERIFY(screen.detailsSection());
        settings.noteWorkingKey(settings.apiKeyProfiles().first());

        ConnectionStatusSection *status = screen.connectionStatus();
        KeyDetailsSection *details = screen.detailsSection();
        const auto row = [&] { return rowNamed(screen.keysSection(), QStringLiteral("Staging")); };
        QTRY_VERIFY(status->isConnected());
        QCOMPARE(status->verifiedText(), QString());
        QVERIFY(!row()->showsValidBadge());
        QCOMPARE(details->infoRows().size(), 4); // no "Last Verified"
        QCOMPARE(details->infoRows().first()->shownText(), QStringLiteral("Active, connected, not verified yet"));
        // Connected, and never verified: the card offers the check.
        QCOMPARE(status->headline(), QStringLiteral("Connected, Not Verified Yet"));
        QVERIFY(status->verifyButton() && status->verifyButton()->isVisibleTo(status));

        click(details->verifyButton());
        QTRY_VERIFY_WITH_TIMEOUT(!account.server->requests().isEmpty(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(details->infoRows().first()->shownText(),
                                  QStringLiteral("Active, App Store Connect could not check it"), 8000);
        QTRY_VERIFY(!status->isConnected());
        QCOMPARE(status->verifiedText(), QString());
        // The service answered, busy: no word says it did not, and one
        // sentence tells what happened.
        QCOMPARE(status->reasonText(),
                 QStringLiteral("App Store Connect is unavailable just now, so the active key \"Staging\" could not be "
                                "checked; trying again later may help."));
        QVERIFY2(!status->reasonText().contains(QStringLiteral("no answer")), qPrintable(status->reasonText()));
        // The outage's words name the service, once.
        QVERIFY2(status->reasonText().count(QStringLiteral("App Store Connect")) == 1, qPrintable(status->reasonText()));
        QCOMPARE(row()->badgeTexts(), (QStringList{QStringLiteral("ACTIVE"), QStringLiteral("Not Checked")}));
        // The details tell when the check could not be made; nothing was verified.
        QCOMPARE(details->infoRows().size(), 5);
        QVERIFY2(details->infoRows().last()->shownText().startsWith(QStringLiteral("Could not be checked on ")),
                 qPrintable(details->infoRows().last()->shownText()));
        QVERIFY(!settings.apiKeyProfiles().first().lastValidated);
    }

    // Verify stays where it was pressed while the check runs and once its
    // outcome is told, however long that is: the service answers late, and
    // the words and rows around the button change. On the status card the
    // active key is checked, in the details a key not in use.
    void verifyStaysWhereItWasPressed_data()
    {
        QTest::addColumn<bool>("inDetails");
        QTest::addColumn<int>("status"); // what the service answers; 0: the key is refused
        QTest::addColumn<int>("width");
        QTest::newRow("card, refused") << false << 0 << 1000;
        QTest::newRow("card, the service could not check it") << false << 503 << 1000;
        QTest::newRow("card, the service could not check it, narrow page") << false << 503 << 560;
        QTest::newRow("details, refused") << true << 0 << 1000;
        QTest::newRow("details, the service could not check it") << true << 503 << 1000;
    }
    void verifyStaysWhereItWasPressed()
    {
        QFETCH(bool, inDetails);
        QFETCH(int, status);
        QFETCH(int, width);
        Account account(m_staging.issuer, m_staging.keyID);
        QVERIFY(account.server->start());
        account.server->setLatency(std::chrono::milliseconds(1500));
        if (status)
            account.server->failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/"), status, 10);
        AscKeyChecker checker(account.server->baseUrl());
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        // Signed with another key than the service knows: refused, once it answers.
        const QByteArray pem = status ? account.key.privateKeyPem : m_production.key.privateKeyPem;
        const APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Staging"), account.keyID, account.issuer,
                                                        QString::fromUtf8(pem), !inDetails);
        // In the details, another key is the one in use, and stays connected.
        APIKeyProfile inUse =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), true);
        inUse.markValidated(true);
        testing::waitFor(
            settings.saveAPIKeyProfiles(inDetails ? APIKeyProfileList{inUse, key} : APIKeyProfileList{key}));
        testing::waitFor(settings.setActiveAPIKeyProfile(inDetails ? inUse.id : key.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, checker);
        // Tall enough that the page cannot scroll to make up for what moved.
        screen.resize(width, 1900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        if (inDetails) {
            click(rowNamed(screen.keysSection(), QStringLiteral("Staging")));
            QTRY_VERIFY(screen.detailsSection());
        }
        const auto verify = [&screen, inDetails]() -> PillButton * {
            if (inDetails)
                return screen.detailsSection() ? screen.detailsSection()->verifyButton() : nullptr;
            return screen.connectionStatus()->verifyButton();
        };
        const auto busy = [&] { return verify() && verify()->isBusy(); };
        // What the screen tells of the key's last check, beside or above the button.
        const auto told = [&screen, inDetails] {
            return inDetails ? screen.detailsSection()->infoRows().first()->shownText()
                             : screen.connectionStatus()->reasonText();
        };
        const auto verifyAt = [&verify] {
            return verify() && verify()->isVisible() ? verify()->mapToGlobal(QPoint()) : QPoint(-1, -1);
        };
        QTRY_VERIFY(testing::reachable(verify()));
        const testing::IdleOutcome shown = testing::waitUntilIdle(&screen);
        QVERIFY2(shown.idle, qPrintable(shown.report));
        const QPoint before = verifyAt();
        const QString toldBefore = told();

        click(verify());
        QTRY_VERIFY(busy());
        // The layouts the busy state posted; its spinner turns on a timer, so
        // the screen is not idle until the check ends.
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(verifyAt(), before);
        QTRY_VERIFY_WITH_TIMEOUT(!account.server->requests().isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(told() != toldBefore && !busy(), 8000);
        // What the outcome changed has laid out and eased into place.
        const testing::IdleOutcome settled = testing::waitUntilIdle(&screen);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(verifyAt(), before);
        QVERIFY(!settings.apiKeyProfiles().last().isValid);
    }

    // Nothing on the screen moves while a check runs or once it has told its
    // outcome, checked from the status card or from a key's details, with a
    // service that answers late: the status card keeps one height across its
    // states (not yet checked, refused, could not be checked, connected) and
    // the room of the reason under its Verify, so the details' actions below
    // stay where they were. Measured at every paint, so a jump that lasts one
    // frame counts.
    void aCheckMovesNothingOnTheScreen_data()
    {
        QTest::addColumn<bool>("inDetails");
        QTest::addColumn<bool>("checkedKeyActive");
        QTest::addColumn<int>("answer"); // 200: accepted; 0: refused; else the status of an outage
        QTest::addColumn<int>("width");
        QTest::newRow("details of the active key, first check passes") << true << true << 200 << 1000;
        QTest::newRow("details of the active key, outage") << true << true << 503 << 1000;
        QTest::newRow("card, passes") << false << true << 200 << 1000;
        QTest::newRow("details of a key not in use") << true << false << 200 << 1000;
        QTest::newRow("details of the active key, refused") << true << true << 0 << 1000;
        QTest::newRow("details of a key not in use, refused") << true << false << 0 << 1000;
        QTest::newRow("details of a key not in use, outage") << true << false << 503 << 1000;
        QTest::newRow("card, refused") << false << true << 0 << 1000;
        QTest::newRow("card, outage") << false << true << 503 << 1000;
        // As narrow as the page gets: the card's words and the key's status take more lines.
        QTest::newRow("card, refused, narrow") << false << true << 0 << 560;
        QTest::newRow("card, outage, narrow") << false << true << 503 << 560;
    }
    void aCheckMovesNothingOnTheScreen()
    {
        QFETCH(bool, inDetails);
        QFETCH(bool, checkedKeyActive);
        QFETCH(int, answer);
        QFETCH(int, width);
        Account account(m_staging.issuer, m_staging.keyID);
        QVERIFY(account.server->start());
        account.server->setLatency(std::chrono::milliseconds(1500));
        if (answer != 200 && answer != 0)
            account.server->failNextUnder(QStringLiteral("GET"), QStringLiteral("/v1/"), answer, 20);
        AscKeyChecker checker(account.server->baseUrl());
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        // Signed with another key than the service knows: refused, once it answers.
        const QByteArray pem = answer ? account.key.privateKeyPem : m_production.key.privateKeyPem;
        const APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Staging"), account.keyID, account.issuer,
                                                        QString::fromUtf8(pem), checkedKeyActive);
        APIKeyProfile other =
            APIKeyProfile::create(QStringLiteral("Production"), m_production.keyID, m_production.issuer,
                                  QString::fromUtf8(m_production.key.privateKeyPem), !checkedKeyActive);
        other.markValidated(true);
        testing::waitFor(settings.saveAPIKeyProfiles({other, key}));
        testing::waitFor(settings.setActiveAPIKeyProfile(checkedKeyActive ? key.id : other.id));
        AppStoreConnectSettingsView_MultiKey_Redesigned screen(settings, checker);
        // Shorter than the page, as a window is: nothing takes up slack.
        screen.resize(width, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        click(rowNamed(screen.keysSection(), QStringLiteral("Staging")));
        QTRY_VERIFY(screen.detailsSection() && screen.detailsSection()->key().id == key.id);
        const auto verify = [&screen, inDetails]() -> PillButton * {
            if (inDetails)
                return screen.detailsSection() ? screen.detailsSection()->verifyButton() : nullptr;
            return screen.connectionStatus()->verifyButton();
        };
        const auto statusCard = [&screen]() -> QWidget * {
            for (QWidget *w = screen.connectionStatus(); w; w = w->parentWidget())
                if (qobject_cast<kit::BaseCard *>(w))
                    return w;
            return nullptr;
        };
        const testing::IdleOutcome shown = testing::waitUntilIdle(&screen);
        QVERIFY2(shown.idle, qPrintable(shown.report));
        testing::scrollIntoView(verify());
        QTRY_VERIFY(testing::reachable(verify()));
        auto *page = screen.findChild<kit::ModernDetailView *>();
        QVERIFY(page);

        testing::PlaceLog log(&screen, testing::PlaceLog::At::paints, [&] {
            testing::PlaceLog::Places places;
            places.insert(QStringLiteral("status card"), testing::placeOf(statusCard()));
            for (APIKeyRow *row : screen.keysSection()->rows())
                places.insert(QStringLiteral("row of ") + row->key().name, testing::placeOf(row));
            if (KeyDetailsSection *details = screen.detailsSection()) {
                places.insert(QStringLiteral("details' Verify"), testing::placeOf(details->verifyButton()));
                places.insert(QStringLiteral("details' Activate"), testing::placeOf(details->activateButton()));
                places.insert(QStringLiteral("details' Edit"), testing::placeOf(details->editButton()));
                places.insert(QStringLiteral("details' Delete"), testing::placeOf(details->deleteButton()));
                places.insert(QStringLiteral("details' eye"), testing::placeOf(details->eyeButton()));
            }
            return places;
        });
        // A second check starts from the first's outcome told: it must not
        // take that room away while it runs.
        const int rounds = (!inDetails && answer != 200) ? 2 : 1;
        for (int round = 1; round <= rounds; ++round) {
            const qsizetype asked = account.server->requests().size();
            QVERIFY(testing::clickWhenReachable(verify()));
            QTRY_VERIFY(verify() && verify()->isBusy());
            QVERIFY(testing::runQueuedWork());
            log.mark(QStringLiteral("check %1 running").arg(round));
            QTRY_VERIFY_WITH_TIMEOUT(account.server->requests().size() > asked, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!screen.entity().isValidating(key.id) && !(verify() && verify()->isBusy()), 8000);
            const testing::IdleOutcome settled = testing::waitUntilIdle(&screen);
            QVERIFY2(settled.idle, qPrintable(settled.report));
            log.mark(QStringLiteral("check %1 told").arg(round));
        }
        QVERIFY2(log.moves().isEmpty(), qPrintable(log.moves()));
        QCOMPARE(settings.apiKeyProfiles().last().isValid, answer == 200);
    }

private:
    Account m_production{QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"), QStringLiteral("PROD123456")};
    Account m_staging{QStringLiteral("7a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"), QStringLiteral("STAG654321")};
    AccountKeyChecker m_checker;
};

QTEST_MAIN(TstKeySettingsScreen)
#include "tst_key_settings_screen.moc"
