#include "asc_error.h"
#include "confirmation_question.h"
#include "field_place.h"
#include "focus_ring.h"
#include "message_box_titles.h"
#include "pending_changes_indicator.h"
#include "theme.h"
#include "tracked_save.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

using namespace tessaro;
using namespace tessaro::kit;

namespace {

std::exception_ptr statusFailure(int status, const QString &detail)
{
    const QJsonObject entry{{QStringLiteral("status"), QString::number(status)},
                            {QStringLiteral("code"), QStringLiteral("SOME_ERROR")},
                            {QStringLiteral("title"), QStringLiteral("Something went wrong.")},
                            {QStringLiteral("detail"), detail}};
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("errors"), QJsonArray{entry}}}).toJson(QJsonDocument::Compact);
    return std::make_exception_ptr(AscError::fromStatus(status, body, std::nullopt));
}

} // namespace

// What the kit tells the user when something went wrong: the words and the
// window they stand in.
class TstKitMessages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Tessaro"));
        MessageBoxTitles::install(qApp);
    }

    // A question's destructive answer, reached with the keys on purpose:
    // Enter presses it as Space does, the platform's rule for a focused
    // button, and Escape still answers with the safe answer. The
    // application's rings make Enter press a focused button, so they are in
    // place as there.
    void aDestructiveAnswerTakesAPressOnPurpose_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers() << true;
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers() << true;
        QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers() << false;
    }
    void aDestructiveAnswerTakesAPressOnPurpose()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, confirmed);
        FocusRings::install();
        QWidget window;
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        bool done = false;
        QPointer<QMessageBox> box =
            kit::confirmationQuestion(&window, QMessageBox::Warning, QStringLiteral("Delete"), QStringLiteral("Delete it?"),
                                      QStringLiteral("Delete"), true, [&done] { done = true; }, QStringLiteral("act"));
        auto *action = box->findChild<QPushButton *>(QStringLiteral("act"));
        QVERIFY(action);
        box->open();
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        QVERIFY(box->focusWidget() != action);
        for (int i = 0; i < 4 && box->focusWidget() != action; ++i)
            QTest::keyClick(box->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), action);
        QTest::keyClick(action, key, modifiers);
        QTRY_VERIFY(!box || !box->isVisible());
        QCOMPARE(done, confirmed);
        delete box;
    }

    // Every question that can destroy looks alike wherever it is asked: the
    // warning sign, the destructive answer in red (also under a window with
    // a style sheet of its own), and one framed answer, the one Enter
    // presses: the safe default as it opens, the destructive answer once the
    // keyboard is moved to it.
    // Off the destructive answer again, Cancel wears the default frame.
    void aDestructiveQuestionLooksTheSameEverywhere_data()
    {
        QTest::addColumn<QString>("styleSheet");
        QTest::addColumn<bool>("toClear");
        QTest::addColumn<int>("answerKey");
        QTest::addColumn<bool>("clears");
        QTest::addColumn<bool>("backOnCancel"); // Tab leaves Clear before the answer
        const QString styled = QStringLiteral("#styledHost { background: white; }");
        QTest::newRow("plain window, Escape on Clear") << QString() << true << int(Qt::Key_Escape) << false << false;
        QTest::newRow("styled window, Escape on Clear") << styled << true << int(Qt::Key_Escape) << false << false;
        QTest::newRow("plain window, Enter on Clear") << QString() << true << int(Qt::Key_Return) << true << false;
        QTest::newRow("styled window, Enter on Clear") << styled << true << int(Qt::Key_Return) << true << false;
        QTest::newRow("plain window, Enter at once") << QString() << false << int(Qt::Key_Return) << false << false;
        QTest::newRow("styled window, Enter at once") << styled << false << int(Qt::Key_Return) << false << false;
        QTest::newRow("plain window, back on Cancel, Enter") << QString() << true << int(Qt::Key_Return) << false
                                                             << true;
        QTest::newRow("styled window, back on Cancel, Enter") << styled << true << int(Qt::Key_Return) << false
                                                              << true;
    }
    void aDestructiveQuestionLooksTheSameEverywhere()
    {
        QFETCH(QString, styleSheet);
        QFETCH(bool, toClear);
        QFETCH(int, answerKey);
        QFETCH(bool, clears);
        QFETCH(bool, backOnCancel);
        FocusRings::install();
        QWidget window;
        window.setObjectName(QStringLiteral("styledHost"));
        window.setStyleSheet(styleSheet);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Clear"), QStringLiteral("Clear it?"),
                                    QMessageBox::NoButton, &window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        QPushButton *clear = kit::addDestructiveAnswer(box, QStringLiteral("Clear"), cancel);
        const QPointer<QMessageBox> guard(box);
        box->open();
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        const QColor red = theme::color(ColorRole::Red);
        QCOMPARE(clear->palette().color(QPalette::Active, QPalette::ButtonText), red);
        QVERIFY(cancel->isDefault());
        // It opens on the safe answer: Enter at once answers with it.
        QTRY_COMPARE(QApplication::focusWidget(), cancel);
        if (toClear) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_COMPARE(QApplication::focusWidget(), clear);
            // One button is framed: Clear, by the focus ring, and it is the
            // one Enter presses. Cancel is drawn as any button that is not
            // the default.
            QVERIFY(!clear->isDefault());
            const auto asPlainButton = [cancel] {
                const bool wasDefault = cancel->isDefault();
                cancel->setDefault(false);
                const QImage plain = cancel->grab().toImage();
                cancel->setDefault(wasDefault);
                return plain;
            };
            QTRY_COMPARE(cancel->grab().toImage(), asPlainButton());
            if (backOnCancel) {
                for (int i = 0; i < 4 && QApplication::focusWidget() != cancel; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTRY_COMPARE(QApplication::focusWidget(), cancel);
                // Off the destructive answer, Cancel wears the default's frame again.
                QVERIFY(cancel->isDefault());
                QVERIFY(!clear->isDefault());
                QTRY_VERIFY(cancel->grab().toImage() != asPlainButton());
            }
        }
        QSignalSpy cancelled(cancel, &QPushButton::clicked);
        QSignalSpy cleared(clear, &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(answerKey));
        QTRY_VERIFY(!guard);
        QCOMPARE(cancelled.size(), clears ? 0 : 1);
        QCOMPARE(cleared.size(), clears ? 1 : 0);
    }

    void aSaveFailureReadsAsSentences_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("server fault, its own full stop")
            << 500 << QStringLiteral("The server could not store the change.")
            << QStringLiteral("The server could not store the change. Your changes are kept.");
        QTest::newRow("server fault, no full stop")
            << 500 << QStringLiteral("The server could not store the change")
            << QStringLiteral("The server could not store the change. Your changes are kept.");
        QTest::newRow("refused change, its own full stop")
            << 409 << QStringLiteral("The subtitle is too long.")
            << QStringLiteral("The subtitle is too long. Your changes are kept.");
        QTest::newRow("refused change, trailing blank")
            << 422 << QStringLiteral("Not allowed! ") << QStringLiteral("Not allowed! Your changes are kept.");
    }

    void aSaveFailureReadsAsSentences()
    {
        QFETCH(int, status);
        QFETCH(QString, detail);
        QFETCH(QString, sentence);
        const QString text = describeSaveFailure(statusFailure(status, detail));
        QVERIFY2(text.contains(sentence), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("..")), qPrintable(text));
        // The service's words are a sentence of their own, after the one
        // that says what went wrong, never tacked onto it with a colon.
        QVERIFY2(text.startsWith(sentence) || text.contains(QStringLiteral(". ") + sentence), qPrintable(text));
    }

    // A field the page gives no title is still named in words.
    void fieldNamesReadAsWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("words");
        QTest::newRow("two words") << QStringLiteral("appName") << QStringLiteral("App Name");
        QTest::newRow("capital run at the end") << QStringLiteral("supportURL") << QStringLiteral("Support URL");
        QTest::newRow("capital run first") << QStringLiteral("URLField") << QStringLiteral("URL Field");
        QTest::newRow("three words") << QStringLiteral("hasValidScreenshots")
                                     << QStringLiteral("Has Valid Screenshots");
        QTest::newRow("digit") << QStringLiteral("field0") << QStringLiteral("Field0");
        QTest::newRow("underscores") << QStringLiteral("_release_type") << QStringLiteral("Release Type");
        QTest::newRow("abbreviation in small letters") << QStringLiteral("privacyPolicyUrl")
                                                       << QStringLiteral("Privacy Policy URL");
        QTest::newRow("words with spaces") << QStringLiteral("app name") << QStringLiteral("App Name");
    }

    void fieldNamesReadAsWords()
    {
        QFETCH(QString, name);
        QFETCH(QString, words);
        QCOMPARE(readableFieldName(name), words);
    }

    void aMessageBoxShowsItsWholeTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("save error, one word") << QStringLiteral("Save Error") << QStringLiteral("Failed.");
        QTest::newRow("error") << QStringLiteral("Error") << QStringLiteral("x");
        QTest::newRow("discard all") << QStringLiteral("Discard All Changes") << QStringLiteral("Sure?");
        QTest::newRow("long text") << QStringLiteral("Save Error")
                                   << QStringLiteral("App Store Connect could not be reached. Check your connection. "
                                                     "Your changes are kept. Try saving again.");
    }

    void aMessageBoxShowsItsWholeTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The same box as Qt alone would size it, for comparison.
        auto *filter = qApp->findChild<MessageBoxTitles *>();
        QVERIFY(filter);
        qApp->removeEventFilter(filter);
        QMessageBox bare(QMessageBox::Warning, title, text, QMessageBox::Ok);
        bare.show();
        qApp->installEventFilter(filter);
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(QTest::qWaitForWindowExposed(&bare));
        // The desktop shows "<title> — Tessaro" in bold beside the window's
        // own buttons.
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const int shown = QFontMetrics(bold).horizontalAdvance(title + QStringLiteral(" \u2014 Tessaro"));
        QVERIFY2(box.width() >= shown + 120, qPrintable(QStringLiteral("%1 < %2").arg(box.width()).arg(shown + 120)));
        // The room is made beside the buttons, not under them, and a box
        // already wide enough keeps its width.
        QVERIFY2(box.height() <= bare.height(), qPrintable(QStringLiteral("%1 > %2").arg(box.height()).arg(bare.height())));
        QVERIFY(box.width() >= bare.width());
        if (bare.width() >= shown + 200)
            QCOMPARE(box.width(), bare.width());
    }

};

QTEST_MAIN(TstKitMessages)
#include "tst_kit_messages.moc"
