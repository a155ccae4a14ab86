#include "asc_key_checker.h"
#include "configure_credentials_view.h"
#include "fake_asc_server.h"
#include "focus_ring.h"
#include "import_key_view.h"
#include "log_capture.h"
#include "memory_secret_store.h"
#include "pointer_events.h"
#include "scripted_key_checker.h"
#include "step_indicator.h"
#include "test_key_files.h"
#include "test_keys.h"
#include "user_settings.h"
#include "wait_for.h"
#include "welcome_button.h"
#include "welcome_drop_overlay.h"
#include "welcome_hero_section.h"
#include "welcome_progress_indicator.h"
#include "welcome_setup_content_view.h"
#include "welcome_style.h"
#include "welcome_view.h"
#include "welcome_view_model.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// What an alert says below its title, wherever the platform puts it.
QString alertMessage(const QMessageBox *alert)
{
    return alert->informativeText().isEmpty() ? alert->text() : alert->informativeText();
}

struct Fixture {
    MemorySecretStore store;
    UserSettings settings{store};
    ScriptedKeyChecker checker;
    QTemporaryDir dir;
    std::unique_ptr<WelcomeView> view;

    // `storedProfiles`: what the keychain already holds as the profile list.
    // `builtWhileLoading`: the view exists before the keys are read, as the
    // application builds it while the keychain answers.
    explicit Fixture(const QByteArray &storedProfiles = {}, bool builtWhileLoading = false, bool backupRefused = false)
    {
        WelcomeView::setAnimationsEnabled(false);
        if (!storedProfiles.isEmpty())
            testing::waitFor(store.write(QStringLiteral("APIKeyProfiles"), storedProfiles));
        if (backupRefused)
            store.failNext(SecretStoreError::Operation::Write);
        if (builtWhileLoading)
            view = std::make_unique<WelcomeView>(settings, checker);
        testing::waitFor(settings.load());
        if (!builtWhileLoading)
            view = std::make_unique<WelcomeView>(settings, checker);
        view->resize(1000, 760);
        view->show();
    }

    QUrl keyFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return QUrl::fromLocalFile(path);
    }

    // Drags `mime` over the window and optionally drops it; returns whether the window took it.
    bool drag(QMimeData *mime, bool drop)
    {
        const QPoint point(view->width() * 3 / 4, view->height() / 2);
        QDragEnterEvent enter(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        if (!drop)
            return enter.isAccepted();
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(point), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &dropped);
        return dropped.isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent left;
        QApplication::sendEvent(view.get(), &left);
    }

    WelcomeViewModel &model() { return view->viewModel(); }
    ImportKeyView *importStep() { return view->setupContent()->importKeyView(); }
    ConfigureCredentialsView *credentialsStep() { return view->setupContent()->configureCredentialsView(); }
};

} // namespace

class TstWelcomeView : public QObject {
    Q_OBJECT
private slots:
    // The welcome texts remember their wrapped heights; after a change of
    // text or font they measure as a fresh label would.
    void wrappedTextsMeasureAsAFreshLabelAfterChanges()
    {
        QWidget host;
        QLabel *label =
            welcome_style::textLabel(QStringLiteral("Short"), TextStyle::Body, ColorRole::PrimaryText, &host);
        const auto agrees = [label] {
            QLabel fresh(label->text());
            fresh.setFont(label->font());
            fresh.setWordWrap(label->wordWrap());
            fresh.setTextFormat(label->textFormat());
            fresh.setAlignment(label->alignment());
            for (const int width : {80, 160, 320, 160, 80})
                if (label->heightForWidth(width) != fresh.heightForWidth(width))
                    return false;
            return true;
        };
        QVERIFY(agrees());
        const int short120 = label->heightForWidth(120);
        label->setText(QStringLiteral("A much longer text that has to wrap over several lines at this width"));
        QVERIFY(label->heightForWidth(120) > short120);
        QVERIFY(agrees());
        QFont larger = label->font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        label->setFont(larger);
        QVERIFY(agrees());
        label->setWordWrap(false);
        QVERIFY(agrees());
    }

    // The step stays where it is when the window gets short enough for the
    // scroll bar to appear.
    void theStepKeepsItsPlaceWhenTheScrollBarAppears()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QWidget *step = f.importStep()->chooseFileButton();
        QScrollBar *bar = f.view->setupContent()->verticalScrollBar();
        QTRY_VERIFY(!bar->isVisible());
        const QPoint before = step->mapTo(f.view.get(), QPoint(0, 0));
        f.view->resize(1000, 420);
        QTRY_VERIFY(bar->isVisible());
        QTRY_COMPARE(step->mapTo(f.view.get(), QPoint(0, 0)).x(), before.x());
    }

    void splitsTheWindowFortySixty()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QCOMPARE(f.view->heroSection()->geometry(), QRect(0, 0, 400, 760));
        QCOMPARE(f.view->setupContent()->geometry(), QRect(400, 0, 600, 760));
        QCOMPARE(f.view->setupContent()->currentStepView(), f.importStep());
        QCOMPARE(f.view->setupContent()->progressIndicator()->caption(), QStringLiteral("Import API Key"));
        // Settled entrance: the feature list is fully shown.
        QVERIFY(f.view->heroSection()->featureList()->isVisible());
        // The wide buttons keep to 400 px and stay centred in the 520 px the step gets.
        QPushButton *choose = f.importStep()->chooseFileButton();
        QCOMPARE(choose->width(), 400);
        QCOMPARE(choose->mapTo(f.importStep(), QPoint(0, 0)).x(), (f.importStep()->width() - 400) / 2);
    }

    // At the narrowest window no text of either panel is cut mid-word: a line
    // that does not fit wraps at its words (and its label is tall enough for
    // all lines) or drops whole words behind an ellipsis.
    void noTextIsCutAtTheNarrowestWindow_data()
    {
        QTest::addColumn<int>("width");
        // The smallest main window, on a screen short of room.
        QTest::newRow("640 px") << 640;
        QTest::newRow("900 px") << 900;
        QTest::newRow("1440 px") << 1440;
    }
    void noTextIsCutAtTheNarrowestWindow()
    {
        QFETCH(int, width);
        Fixture f;
        f.view->resize(width, 760);
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QCoreApplication::processEvents();
        QCOMPARE(f.view->width(), width);
        // Every button lies whole inside the window.
        for (QAbstractButton *button : f.view->findChildren<QAbstractButton *>()) {
            if (!button->isVisible())
                continue;
            const QRect placed(button->mapTo(f.view.get(), QPoint(0, 0)), button->size());
            QVERIFY2(f.view->rect().contains(placed), qPrintable(button->text() + button->objectName()));
        }
        for (QLabel *label : f.view->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            const int room = label->contentsRect().width();
            // No panel it sits in cuts it either.
            for (QWidget *inner = label; inner != f.view.get() && inner->parentWidget();
                 inner = inner->parentWidget()) {
                const QRect placed(label->mapTo(inner->parentWidget(), QPoint(0, 0)), label->size());
                QVERIFY2(inner->parentWidget()->rect().contains(placed),
                         qPrintable(label->text() + QStringLiteral(" cut by ") + inner->parentWidget()->objectName()));
            }
            if (label->wordWrap()) {
                QVERIFY2(label->heightForWidth(label->width()) <= label->height() + 1, qPrintable(label->text()));
                const QStringList words = label->text().split(QLatin1Char(' '));
                for (const QString &word : words)
                    QVERIFY2(label->fontMetrics().horizontalAdvance(word) <= room, qPrintable(word));
            } else {
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= room, qPrintable(label->text()));
                // Shortened only by whole words: what is left is a word prefix of the full text.
                if (label->text().endsWith(QChar(0x2026)))
                    QVERIFY2(label->toolTip().startsWith(label->text().chopped(1) + QLatin1Char(' ')),
                             qPrintable(label->text()));
            }
        }
    }

    // In a short window the left panel still shows every feature whole: the
    // list lies inside the panel, each of its texts in full, below the logo
    // and the words over it, at the smallest window and at a small screen's.
    void theFeatureListIsWholeInAShortWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("900x600") << QSize(900, 600);
        QTest::newRow("880x560") << QSize(880, 560);
        QTest::newRow("640x480") << QSize(640, 480);
        QTest::newRow("1000x760") << QSize(1000, 760);
    }
    void theFeatureListIsWholeInAShortWindow()
    {
        QFETCH(QSize, size);
        Fixture f;
        f.view->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QTRY_COMPARE(f.view->size(), size);
        WelcomeHeroSection *hero = f.view->heroSection();
        QWidget *list = hero->featureList();
        QTRY_COMPARE(hero->height(), size.height());
        QVERIFY(list->isVisible());
        QVERIFY2(hero->rect().contains(list->geometry()),
                 qPrintable(QStringLiteral("list %1,%2 %3x%4 in a panel %5 px high")
                                .arg(list->x())
                                .arg(list->y())
                                .arg(list->width())
                                .arg(list->height())
                                .arg(hero->height())));
        const QList<QLabel *> labels = list->findChildren<QLabel *>();
        QStringList texts;
        for (QLabel *label : labels) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            texts.append(label->text());
            const QRect placed(label->mapTo(hero, QPoint(0, 0)), label->size());
            QVERIFY2(hero->rect().contains(placed), qPrintable(label->text()));
            QVERIFY2(list->rect().contains(QRect(label->mapTo(list, QPoint(0, 0)), label->size())),
                     qPrintable(label->text()));
            if (label->wordWrap())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height() + 1, qPrintable(label->text()));
            else
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                         qPrintable(label->text()));
        }
        for (const QString &text : {QStringLiteral("Analytics & Insights"), QStringLiteral("App Management"),
                                    QStringLiteral("Secure & Private"), QStringLiteral("Your credentials stay local")})
            QVERIFY2(texts.contains(text), qPrintable(texts.join(u'|')));
        // The words over the list end above it: the panel's drawing, the
        // list left out, has nothing in the band just above the list.
        list->hide();
        const QImage drawn = hero->grab().toImage();
        list->show();
        const qreal ratio = drawn.devicePixelRatio();
        const QColor backdrop = drawn.pixelColor(int(2 * ratio), int((list->y() - 4) * ratio));
        int inked = 0;
        for (int y = int((list->y() - 6) * ratio); y < int(list->y() * ratio); ++y)
            for (int x = int((list->x()) * ratio); x < int((list->x() + list->width()) * ratio); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (std::abs(c.red() - backdrop.red()) + std::abs(c.green() - backdrop.green()) +
                        std::abs(c.blue() - backdrop.blue()) > 120)
                    ++inked;
            }
        QVERIFY2(inked == 0, qPrintable(QStringLiteral("%1 pixels of the words over the list").arg(inked)));
    }

    void keysThatCouldNotBeReadAreNamedWithTheirBackup_data()
    {
        QTest::addColumn<bool>("builtWhileLoading");
        QTest::newRow("built after the keys were read") << false;
        QTest::newRow("built while they were read") << true;
    }

    void keysThatCouldNotBeReadAreNamedWithTheirBackup()
    {
        QFETCH(bool, builtWhileLoading);
        Fixture plain({}, builtWhileLoading);
        QVERIFY(!plain.importStep()->undecodedKeysNotice()->isVisibleTo(plain.importStep()));

        const QByteArray stored(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Team"}])");
        Fixture f(stored, builtWhileLoading);
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        const std::optional<QString> backup = f.settings.profilesBackupAccount();
        QVERIFY(backup);
        QLabel *notice = f.importStep()->undecodedKeysNotice();
        QTRY_VERIFY(notice->isVisible());
        QVERIFY2(notice->text().startsWith(QStringLiteral("Your earlier API keys could not be read")),
                 qPrintable(notice->text()));
        QVERIFY(notice->text().contains(u'"' + *backup + u'"'));
        QCOMPARE(f.store.items().value(*backup), stored);

        // No copy could be made: the notice still appears, in a view built
        // before the keys were read as in one built after.
        Fixture refused(stored, builtWhileLoading, true);
        QVERIFY(!refused.settings.profilesBackupAccount());
        QTRY_VERIFY(refused.importStep()->undecodedKeysNotice()->isVisible());
        QVERIFY(refused.importStep()->undecodedKeysNotice()->text().contains(QStringLiteral("no copy of them")));
        if (!qEnvironmentVariableIsEmpty("TESSARO_SHOTS"))
            f.view->grab().save(qEnvironmentVariable("TESSARO_SHOTS") + QStringLiteral("/welcome-undecoded-keys.png"));
    }

    void hoveringAFileShowsTheOverlayOnlyOnTheImportStep()
    {
        Fixture f;
        LogCapture log;
        auto *mime = new QMimeData;
        mime->setUrls({f.keyFile(QStringLiteral("AuthKey_ABC1234567.p8"), testing::generatePkcs8PrivateKeyPem())});
        QVERIFY(f.drag(mime, false));
        QVERIFY(f.model().isFileBeingDropped());
        QVERIFY(f.importStep()->dropOverlay()->isVisible());
        f.leave();
        QVERIFY(!f.model().isFileBeingDropped());
        QVERIFY(!f.importStep()->dropOverlay()->isVisible());
        QCOMPARE(log.messages().count(QStringLiteral("Drop destination for URL activated")), 2);
        delete mime;
    }

    // The imported key turns the first disc green with a check mark, the
    // second blue and the connector blue, each easing there and then resting.
    void progressEasesToTheNextStep()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        WelcomeProgressIndicator *progress = f.view->setupContent()->progressIndicator();
        StepIndicator *first = progress->firstStep();
        StepIndicator *second = progress->secondStep();
        const QColor green = theme::color(ColorRole::Green);
        const QColor blue = theme::color(ColorRole::Blue);
        QCOMPARE(first->paintedDiscColor(), blue);
        QCOMPARE(progress->paintedConnectorColor(), welcome_style::quaternaryFill());

        QMimeData mime;
        mime.setUrls({f.keyFile(QStringLiteral("AuthKey_ABC1234567.p8"), testing::generatePkcs8PrivateKeyPem())});
        QVERIFY(f.drag(&mime, true));
        QVERIFY(first->isCompleted() && second->isActive());
        QVERIFY(progress->isChanging());
        QVERIFY(first->paintedDiscColor() != green);
        QVERIFY(progress->paintedConnectorColor() != blue);
        QTRY_COMPARE(first->paintedDiscColor(), green);
        QTRY_COMPARE(second->paintedDiscColor(), blue);
        QTRY_COMPARE(progress->paintedConnectorColor(), blue);
        QTRY_VERIFY(!progress->isChanging());
    }

    void walksThroughTheWholeSetup()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QSignalSpy completed(f.view.get(), &WelcomeView::setupCompleted);

        // Drop the key file, plus a second one that must be ignored.
        const QByteArray pem = testing::generatePkcs8PrivateKeyPem();
        QMimeData mime;
        mime.setUrls({f.keyFile(QStringLiteral("AuthKey_ABC1234567.p8"), pem),
                      f.keyFile(QStringLiteral("AuthKey_ZZZ9999999.p8"), pem)});
        QVERIFY(f.drag(&mime, true));
        QVERIFY(!f.model().isFileBeingDropped());
        ConfigureCredentialsView *step = f.credentialsStep();
        QCOMPARE(f.view->setupContent()->currentStepView(), step);
        QCOMPARE(step->keyIDField()->text(), QStringLiteral("ABC1234567"));
        QVERIFY(f.view->setupContent()->progressIndicator()->firstStep()->isCompleted());
        QCOMPARE(f.view->setupContent()->progressIndicator()->caption(), QStringLiteral("Configure Credentials"));

        // A second drop on this step is refused and changes nothing.
        QMimeData other;
        other.setUrls({f.keyFile(QStringLiteral("AuthKey_XYZ9876543.p8"), testing::generatePkcs8PrivateKeyPem())});
        QVERIFY(!f.drag(&other, true));
        QVERIFY(!f.model().isFileBeingDropped());
        QCOMPARE(f.model().key(), QString::fromUtf8(pem));

        // Issuer empty: nothing can be pressed yet.
        QVERIFY(!step->validateButton()->isEnabled());
        QVERIFY(!step->completeButton()->isEnabled());
        QCOMPARE(step->validateButton()->text(), QStringLiteral("Validate Credentials"));
        QVERIFY(step->findChild<QLabel *>(QStringLiteral("keyIDFieldCheck"))->isVisible());
        QVERIFY(!step->findChild<QLabel *>(QStringLiteral("issuerIDFieldCheck"))->isVisible());

        QTest::keyClicks(step->issuerIDField(), QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"));
        QVERIFY(step->validateButton()->isEnabled());
        QTest::mouseClick(step->validateButton(), Qt::LeftButton);
        QTRY_VERIFY(f.model().credentialsValidated());
        QCOMPARE(f.checker.calls.size(), 1);
        QCOMPARE(f.checker.calls.first().issuerID, QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"));
        QCOMPARE(step->validateButton()->text(), QStringLiteral("Credentials Valid"));
        QCOMPARE(step->bannerText(), QStringLiteral("Credentials validated successfully!"));
        QVERIFY(step->completeButton()->isEnabled());
        QVERIFY(f.view->setupContent()->progressIndicator()->secondStep()->isCompleted());

        // One more character: the check no longer applies.
        QTest::keyClick(step->issuerIDField(), Qt::Key_X);
        QVERIFY(!step->completeButton()->isEnabled());
        QVERIFY(step->bannerText().isEmpty());
        QTest::keyClick(step->issuerIDField(), Qt::Key_Backspace);
        QTest::keyClick(step->issuerIDField(), Qt::Key_Return);
        QCOMPARE(f.checker.calls.size(), 2);
        QTRY_VERIFY(step->completeButton()->isEnabled());

        QTest::mouseClick(step->completeButton(), Qt::LeftButton);
        QTRY_COMPARE(completed.size(), 1);
        const APIKeyProfileList stored = f.settings.apiKeyProfiles();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(f.settings.activeProfileId(), stored.first().id);
        QCOMPARE(stored.first().keyID, QStringLiteral("ABC1234567"));
        QCOMPARE(stored.first().privateKey, QString::fromUtf8(pem));
    }

    // Importing a stored key again with another issuer ID asks, as the key
    // settings do, whether the stored key takes it; either answer completes
    // the setup with the stored key, under its own name.
    void importingAStoredKeyAgainOffersTheUpdate_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("updated");
        QTest::newRow("update") << QStringLiteral("Update Stored Key") << true;
        QTest::newRow("keep") << QStringLiteral("Keep Stored Values") << false;
    }
    void importingAStoredKeyAgainOffersTheUpdate()
    {
        QFETCH(QString, answer);
        QFETCH(bool, updated);
        Fixture f;
        const QByteArray pem = testing::generatePkcs8PrivateKeyPem();
        const QString oldIssuer = QStringLiteral("11111111-2222-3333-4444-555555555555");
        const QString newIssuer = QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1");
        const APIKeyProfile stored = APIKeyProfile::create(QStringLiteral("Production"), QStringLiteral("ABC1234567"),
                                                           oldIssuer, QString::fromUtf8(pem), false);
        testing::waitFor(f.settings.saveAPIKeyProfiles({stored}));
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QSignalSpy completed(f.view.get(), &WelcomeView::setupCompleted);

        QMimeData mime;
        mime.setUrls({f.keyFile(QStringLiteral("AuthKey_ABC1234567.p8"), pem)});
        QVERIFY(f.drag(&mime, true));
        ConfigureCredentialsView *step = f.credentialsStep();
        QTRY_COMPARE(f.view->setupContent()->currentStepView(), step);
        QTest::keyClicks(step->issuerIDField(), newIssuer);
        QTest::mouseClick(step->validateButton(), Qt::LeftButton);
        QTRY_VERIFY(step->completeButton()->isEnabled());
        QTest::mouseClick(step->completeButton(), Qt::LeftButton);

        const auto question = [&] { return f.view->findChild<QMessageBox *>(QStringLiteral("updateStoredKeyDialog")); };
        QTRY_VERIFY(question() && question()->isVisible());
        QVERIFY2(question()->text().contains(newIssuer) && question()->text().contains(QStringLiteral("\"Production\"")),
                 qPrintable(question()->text()));
        QCOMPARE(completed.size(), 0);
        QPushButton *pressed = nullptr;
        for (QAbstractButton *button : question()->buttons())
            if (button->text() == answer)
                pressed = qobject_cast<QPushButton *>(button);
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);

        QTRY_COMPARE(completed.size(), 1);
        QCOMPARE(completed.first().first().value<QUuid>(), stored.id);
        const APIKeyProfileList list = f.settings.apiKeyProfiles();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().name, QStringLiteral("Production"));
        QCOMPARE(list.first().issuerID, updated ? newIssuer : oldIssuer);
        QCOMPARE(f.settings.activeProfileId(), stored.id);
    }

    // Every control Tab reaches on both steps shows that it has the focus:
    // its look with the focus differs from its look without.
    void tabShowsWhereTheFocusIsOnEveryStep()
    {
        FocusRings::install(); // as the application does
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        const auto walk = [&](QWidget *start, const QString &step) {
            start->setFocus(Qt::TabFocusReason);
            QTest::keyClick(start, Qt::Key_Tab); // the keyboard is in use from here on
            QList<QWidget *> stops;
            while (stops.size() < 12) {
                QWidget *focused = QApplication::focusWidget();
                QVERIFY(focused);
                if (stops.contains(focused))
                    break;
                stops.append(focused);
                const bool entry = qobject_cast<QLineEdit *>(focused);
                // The ring goes round a button's words, not through them.
                if (auto *button = qobject_cast<QPushButton *>(focused); button && !button->text().isEmpty())
                    QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 16,
                             qPrintable(button->text()));
                if (auto *welcome = qobject_cast<WelcomeButton *>(focused))
                    QVERIFY2(welcome->showsFocus(), qPrintable(welcome->text()));
                const QImage withFocus = focused->grab().toImage();
                QTest::keyClick(focused, Qt::Key_Tab);
                if (QApplication::focusWidget() == focused || entry)
                    continue; // text fields show their own border and caret
                QTRY_VERIFY2(focused->grab().toImage() != withFocus,
                             qPrintable(step + QStringLiteral(": ") +
                                        QString::fromLatin1(focused->metaObject()->className()) +
                                        QStringLiteral(" \"") + focused->objectName() + QLatin1Char('"')));
            }
            QVERIFY2(stops.size() >= 2, qPrintable(step));
        };

        walk(f.importStep()->chooseFileButton(), QStringLiteral("import"));
        QVERIFY(f.model().handleDroppedData({testing::generatePkcs8PrivateKeyPem()}));
        ConfigureCredentialsView *step = f.credentialsStep();
        QTest::keyClicks(step->keyIDField(), QStringLiteral("ABC1234567"));
        QTest::keyClicks(step->issuerIDField(), QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"));
        testing::waitFor(f.model().validateCredentials());
        QCOMPARE(step->validateButton()->text(), QStringLiteral("Credentials Valid"));
        QVERIFY(step->completeButton()->isEnabled());
        QTest::qWait(50);
        walk(step->keyIDField(), QStringLiteral("credentials"));
    }

    void aFailedCheckIsShownAndTheBackButtonStartsOver()
    {
        Fixture f;
        f.checker.failWith = QStringLiteral("401 NOT_AUTHORIZED");
        QVERIFY(f.model().handleDroppedData({testing::generatePkcs8PrivateKeyPem()}));
        ConfigureCredentialsView *step = f.credentialsStep();
        QTest::keyClicks(step->keyIDField(), QStringLiteral("ABC1234567"));
        QTest::keyClicks(step->issuerIDField(), QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"));
        QTest::mouseClick(step->validateButton(), Qt::LeftButton);
        QTRY_COMPARE(step->bannerText(),
                     QStringLiteral("App Store Connect did not accept this key. Check its Key ID, Issuer ID and private "
                                    "key, and that the key has not been revoked in App Store Connect."));
        QCOMPARE(step->banner()->toolTip(), QStringLiteral("401 NOT_AUTHORIZED"));
        QVERIFY(!step->completeButton()->isEnabled());
        QVERIFY(step->validateButton()->isEnabled());
        // In a window of 1200×780 the failure, Complete Setup and the way
        // back all stand in sight, whole, without scrolling.
        f.view->resize(1200, 780);
        QPushButton *back = step->backButton();
        const auto inSight = [&f](const QWidget *widget) {
            return f.view->rect().contains(QRect(widget->mapTo(f.view.get(), QPoint(0, 0)), widget->size()));
        };
        QTRY_VERIFY2(inSight(back) && inSight(step->completeButton()),
                     qPrintable(QStringLiteral("the way back ends at %1 of %2")
                                    .arg(back->mapTo(f.view.get(), QPoint(0, back->height())).y())
                                    .arg(f.view->height())));
        QVERIFY(back->height() >= back->sizeHint().height() && back->width() >= back->sizeHint().width());

        // From the foot of a page scrolled down to reach it, the way back
        // starts the import step at its top.
        f.view->resize(1000, 560);
        QScrollBar *scroll = f.view->setupContent()->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum());
        QTRY_VERIFY(inSight(back));
        QTest::mouseClick(step->backButton(), Qt::LeftButton);
        QCOMPARE(f.view->setupContent()->currentStepView(), f.importStep());
        QTRY_COMPARE(scroll->value(), 0);
        QVERIFY(f.model().key().isEmpty());
        QCOMPARE(f.model().keyIssuerID(), QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"));
        QVERIFY(f.settings.apiKeyProfiles().isEmpty());
    }

    // A failed check is told in the sentence the key settings use for the
    // same outcome, whatever the service's own words; those stay in reach
    // in the tooltip.
    void aFailedCheckIsToldInTheKeySettingsWords_data()
    {
        QTest::addColumn<bool>("knownKey");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("detail");
        const QString refused = QStringLiteral(
            "App Store Connect did not accept this key. Check its Key ID, Issuer ID and private key, and that the key "
            "has not been revoked in App Store Connect.");
        QTest::newRow("unknown key") << false << 0 << refused << QStringLiteral("HTTP 401");
        QTest::newRow("without access") << true << 403
                                        << QStringLiteral("App Store Connect knows this key, but it lacks access. "
                                                          "Give it a role with access in App Store Connect, or "
                                                          "create a key that has one.")
                                        << QStringLiteral("HTTP 403");
        QTest::newRow("busy service") << true << 503
                                      << QStringLiteral("App Store Connect could not check the key just now. Try "
                                                        "again later.")
                                      << QStringLiteral("503");
    }
    void aFailedCheckIsToldInTheKeySettingsWords()
    {
        QFETCH(bool, knownKey);
        QFETCH(int, status);
        QFETCH(QString, sentence);
        QFETCH(QString, detail);
        const QString issuer = QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1");
        const QString keyID = QStringLiteral("ABC1234567");
        const fakes::TestKeyPair key = fakes::generateEcKey();
        const fakes::TestKeyPair other = fakes::generateEcKey();
        fakes::FakeAscServer server(
            fakes::FakeAscServer::Credentials{issuer, keyID, knownKey ? key.publicKeyPem : other.publicKeyPem});
        QVERIFY(server.start());
        if (status)
            server.failNext(QStringLiteral("GET"), QStringLiteral("/v1/appCategories"), status);
        AscKeyChecker checker(server.baseUrl());
        MemorySecretStore store;
        UserSettings settings(store);
        testing::waitFor(settings.load());
        WelcomeView::setAnimationsEnabled(false);
        WelcomeView view(settings, checker);
        view.resize(1000, 760);
        view.show();
        QVERIFY(view.viewModel().handleDroppedData({key.privateKeyPem}));
        ConfigureCredentialsView *step = view.setupContent()->configureCredentialsView();
        QTRY_COMPARE(view.setupContent()->currentStepView(), step);
        QTest::keyClicks(step->keyIDField(), keyID);
        QTest::keyClicks(step->issuerIDField(), issuer);
        QTest::mouseClick(step->validateButton(), Qt::LeftButton);
        QTRY_VERIFY(!step->bannerText().isEmpty());
        QCOMPARE(step->bannerText(), sentence);
        QVERIFY2(step->banner()->toolTip().contains(detail), qPrintable(step->banner()->toolTip()));
    }

    // A check left running behind "Import Different Key" turns no hidden spinner.
    void aCheckLeftBehindSpinsNothingUnseen()
    {
        Fixture f;
        f.checker.holdUntilReleased = true;
        QVERIFY(f.model().handleDroppedData({testing::generatePkcs8PrivateKeyPem()}));
        ConfigureCredentialsView *step = f.credentialsStep();
        QTest::keyClicks(step->keyIDField(), QStringLiteral("ABC1234567"));
        QTest::keyClicks(step->issuerIDField(), QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"));
        QTest::mouseClick(step->validateButton(), Qt::LeftButton);
        QTRY_VERIFY(step->isSpinning());
        QTest::mouseClick(step->backButton(), Qt::LeftButton);
        QCOMPARE(f.view->setupContent()->currentStepView(), f.importStep());
        QVERIFY(f.model().isValidatingCredentials());
        QVERIFY(!step->isSpinning());
        f.checker.release();
        QTRY_VERIFY(!f.model().isValidatingCredentials());
        QVERIFY(!step->isSpinning());
    }

    // The forms are judged while typed: no tick, a line saying what is
    // expected, and no check can start until both are right.
    void malformedIdsAreFlaggedAsTyped()
    {
        Fixture f;
        QVERIFY(f.model().handleDroppedData({testing::generatePkcs8PrivateKeyPem()}));
        ConfigureCredentialsView *step = f.credentialsStep();
        auto *keyTick = step->findChild<QLabel *>(QStringLiteral("keyIDFieldCheck"));
        auto *issuerTick = step->findChild<QLabel *>(QStringLiteral("issuerIDFieldCheck"));
        QTest::keyClicks(step->keyIDField(), QStringLiteral("abc"));
        QTest::keyClicks(step->issuerIDField(), QStringLiteral("not-an-issuer id!"));
        QVERIFY(!keyTick->isVisible());
        QVERIFY(!issuerTick->isVisible());
        QVERIFY(step->keyIDProblemText().contains(QStringLiteral("10 characters, upper-case letters and digits")));
        QVERIFY(step->issuerIDProblemText().contains(QStringLiteral("UUID")));
        QVERIFY(!step->validateButton()->isEnabled());
        QTest::keyClick(step->issuerIDField(), Qt::Key_Return);
        QTest::mouseClick(step->validateButton(), Qt::LeftButton);
        QVERIFY(f.checker.calls.isEmpty());

        step->keyIDField()->selectAll();
        QTest::keyClicks(step->keyIDField(), QStringLiteral("ABC1234567"));
        QVERIFY(keyTick->isVisible());
        QVERIFY(step->keyIDProblemText().isEmpty());
        QVERIFY(!step->validateButton()->isEnabled());
        step->issuerIDField()->selectAll();
        QTest::keyClicks(step->issuerIDField(), QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"));
        QVERIFY(issuerTick->isVisible());
        QVERIFY(step->issuerIDProblemText().isEmpty());
        QTest::mouseClick(step->validateButton(), Qt::LeftButton);
        QTRY_COMPARE(f.checker.calls.size(), 1);
    }

    // An RSA key has the right labels but is no App Store Connect key: it is
    // refused when dropped, not greeted as loaded.
    void aKeyOfAnotherKindIsRefusedOnLoad()
    {
        Fixture f;
        QMimeData mime;
        mime.setUrls(
            {f.keyFile(QStringLiteral("AuthKey_ABC1234567.p8"), testing::generateOtherPkcs8PrivateKeyPem("RSA"))});
        QVERIFY(!f.drag(&mime, true));
        QTRY_VERIFY(f.view->errorAlert() && f.view->errorAlert()->isVisible());
        QVERIFY(alertMessage(f.view->errorAlert()).contains(QStringLiteral("P-256")));
        QCOMPARE(f.view->setupContent()->currentStepView(), f.importStep());
        QVERIFY(f.model().key().isEmpty());
    }

    // Keyboard only: a retry after a failed check lands on the check again,
    // never on the button that drops the key; Enter works like Space.
    void aRetryByKeyboardStaysOnTheCheck()
    {
        Fixture f;
        f.checker.failWith = QStringLiteral("401 NOT_AUTHORIZED");
        f.checker.holdUntilReleased = true;
        QVERIFY(f.model().handleDroppedData({testing::generatePkcs8PrivateKeyPem()}));
        ConfigureCredentialsView *step = f.credentialsStep();
        QTest::keyClicks(step->keyIDField(), QStringLiteral("ABC1234567"));
        QTest::keyClicks(step->issuerIDField(), QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"));
        step->issuerIDField()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(step->issuerIDField(), Qt::Key_Tab);
        QCOMPARE(f.view->focusWidget(), step->validateButton());

        QTest::keyClick(step->validateButton(), Qt::Key_Space);
        QTRY_COMPARE(f.checker.calls.size(), 1);
        QVERIFY(f.model().isValidatingCredentials());
        QCOMPARE(f.view->focusWidget(), step->validateButton());
        // Pressed again while the check runs: nothing more is sent.
        QTest::keyClick(step->validateButton(), Qt::Key_Space);
        QTest::keyClick(step->validateButton(), Qt::Key_Return);
        f.checker.release();
        QTRY_VERIFY(!step->bannerText().isEmpty());
        QCOMPARE(f.checker.calls.size(), 1);
        QCOMPARE(f.view->focusWidget(), step->validateButton());

        // The retry, by Enter on the focused button; the key is still there.
        QTest::keyClick(step->validateButton(), Qt::Key_Return);
        QTRY_COMPARE(f.checker.calls.size(), 2);
        f.checker.release();
        QTRY_VERIFY(!f.model().isValidatingCredentials());
        QCOMPARE(f.model().currentStep(), WelcomeStep::configureCredentials);
        QVERIFY(!f.model().key().isEmpty());

        // Enter in a field runs the step's own action, the check.
        QTest::keyClick(step->keyIDField(), Qt::Key_Return);
        QTRY_COMPARE(f.checker.calls.size(), 3);
        f.checker.release();
        QTRY_VERIFY(!f.model().isValidatingCredentials());

        // Enter on the focused back button is that button's action.
        step->backButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(step->backButton(), Qt::Key_Return);
        QCOMPARE(f.model().currentStep(), WelcomeStep::importKey);

        // On the import step Enter opens the file chooser.
        QTest::keyClick(f.importStep(), Qt::Key_Enter);
        QVERIFY(f.model().isShowingFileImporter());
    }

    void importErrorsShowTheAlertEachTime()
    {
        Fixture f;
        QMimeData notAKey;
        notAKey.setUrls({f.keyFile(QStringLiteral("notes.p8"), "just some notes")});
        QVERIFY(!f.drag(&notAKey, true));
        QTRY_VERIFY(f.view->errorAlert() && f.view->errorAlert()->isVisible());
        QMessageBox *alert = f.view->errorAlert();
        QVERIFY(alertMessage(alert).startsWith(QStringLiteral("The file you selected does not appear")));
        // Titled by what failed, and wide enough for the whole title as the window system shows it.
        QCOMPARE(alert->windowTitle(), QStringLiteral("API Key Not Imported"));
#ifndef Q_OS_MACOS
        // The title bar names it; the text tells something new.
        QVERIFY2(!alert->text().contains(alert->windowTitle()), qPrintable(alert->text()));
        QVERIFY(alert->informativeText().isEmpty());
#endif
        const QString shown =
            alert->windowTitle() + QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
        QVERIFY2(alert->width() >= QFontMetrics(QApplication::font()).horizontalAdvance(shown) + 100,
                 qPrintable(QString::number(alert->width())));

        QMimeData binary;
        binary.setUrls({f.keyFile(QStringLiteral("AuthKey_ABC1234567.p8"), QByteArray("\xff\xfe\x00\x01", 4))});
        QVERIFY(!f.drag(&binary, true));
        QTRY_VERIFY(alertMessage(f.view->errorAlert()).startsWith(
            QStringLiteral("There was a problem reading the key file: ")));
        QVERIFY(f.model().isShowingError());
        QTRY_COMPARE(f.view->findChildren<QMessageBox *>().size(), 1);
        QVERIFY(f.model().isShowingError());
        QVERIFY(testing::clickWhenReachable(f.view->errorAlert()->button(QMessageBox::Ok)));
        QTRY_VERIFY(!f.model().isShowingError());
        QCOMPARE(f.model().currentStep(), WelcomeStep::importKey);
    }

    // Without a browser the button still helps: the address, and a way to copy it.
    void theKeysPageAddressIsOfferedWhenNoBrowserOpens()
    {
        Fixture f;
        QList<QUrl> opened;
        bool browserOpens = false;
        ImportKeyView::setUrlOpener([&](const QUrl &url) {
            opened.append(url);
            return browserOpens;
        });
        ImportKeyView *step = f.importStep();
        QTest::mouseClick(step->openKeysPageButton(), Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{ImportKeyView::apiKeysPage()});
        QVERIFY(step->addressFallback()->isVisible());
        const auto *address = step->addressFallback()->findChild<QLabel *>(QStringLiteral("keysPageAddress"));
        QCOMPARE(address->text(), ImportKeyView::apiKeysPage().toString());
        QVERIFY(address->text().endsWith(QStringLiteral("/access/integrations")));
        QApplication::clipboard()->clear();
        QTest::keyClick(step->copyAddressButton(), Qt::Key_Space);
        QCOMPARE(QApplication::clipboard()->text(), ImportKeyView::apiKeysPage().toString());

        browserOpens = true;
        QTest::mouseClick(step->openKeysPageButton(), Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        QVERIFY(!step->addressFallback()->isVisible());
        ImportKeyView::setUrlOpener([](const QUrl &) { return false; });
    }

    void chooseFileOpensTheDialog()
    {
        Fixture f;
        QTest::mouseClick(f.importStep()->chooseFileButton(), Qt::LeftButton);
        QVERIFY(f.model().isShowingFileImporter());
        QTRY_VERIFY(f.view->fileDialog() && f.view->fileDialog()->isVisible());
        QCOMPARE(f.view->fileDialog()->nameFilters().size(), 1);
        QVERIFY(f.view->fileDialog()->nameFilters().first().contains(QLatin1String("*.p8")));
        // Pressing again while it is open opens no second dialog.
        QTest::mouseClick(f.importStep()->chooseFileButton(), Qt::LeftButton);
        QCOMPARE(f.view->findChildren<QFileDialog *>().size(), 1);

        const QUrl file = f.keyFile(QStringLiteral("AuthKey_ABC1234567.p8"), testing::generatePkcs8PrivateKeyPem());
        QFileDialog *dialog = f.view->fileDialog();
        dialog->setDirectoryUrl(file.adjusted(QUrl::RemoveFilename));
        dialog->selectUrl(file);
        QTRY_COMPARE(dialog->selectedUrls(), QList<QUrl>{file});
        static_cast<QDialog *>(dialog)->accept();
        QTRY_COMPARE(f.model().currentStep(), WelcomeStep::configureCredentials);
        QVERIFY(!f.model().isShowingFileImporter());
        QCOMPARE(f.model().keyID(), QStringLiteral("ABC1234567"));
    }
};

QTEST_MAIN(TstWelcomeView)
#include "tst_welcome_view.moc"
