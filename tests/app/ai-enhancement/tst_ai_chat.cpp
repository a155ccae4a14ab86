/*
 * Drives a simulated chat assistant from its service up to its window and checks what a user would
 * see. The first tests call the service directly: an exchange thinks, reveals its answer piece by
 * piece, then appends it as one message. The window tests then send real key, mouse and wheel
 * events and follow each message from service to row to bubble, and the last ones take the
 * thinking panel, line model and scrolling text alone. Anything that eases or arrives later is
 * polled with a QTRY macro, while a plain check straight after an event pins down what must
 * already be true at that moment.
 */
#include "auto_smooth_scroll_text_view.h"
#include "button_ink.h"
#include "idle_work.h"
#include "destructive_answer.h"
#include "focus_ring.h"
#include "llm_chat_service.h"
#include "llm_chat_view.h"
#include "modern_chat_input_view.h"
#include "modern_chat_message_view.h"
#include "observe_continuously.h"
#include "scale_effect.h"
#include "streaming_view_model.h"
#include "thinking_indicator_view.h"
#include "wait_for.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>

using namespace tessaro;
using namespace std::chrono_literals;

// Types `text` over what the field holds, as the user does: Shift+Return
// breaks the line.
void type(ModernChatInputView *input, const QString &text)
{
    QPlainTextEdit *field = input->field();
    // Selecting everything makes the first typed character replace the old text. An empty `text`
    // types nothing, so the old content would stay, merely selected.
    QTest::keySequence(field, QKeySequence::SelectAll);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The break goes before every line but the first, so "a\nb" becomes a, Shift+Return, b. A
        // plain Return here would send the message half typed.
        if (i > 0)
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, lines.at(i));
    }
}

// Qt Test runs the private slots in order, and a slot ending in _data fills the table for its
// namesake, which then runs once per row. Services and views are locals of their slot, so no
// conversation carries over from one test to the next.
class TstAIChat : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the edges of the keyword match. Letter case does not matter, but spelling does:
    // "NextJS" is recognised while "next.js" gets the general answer, and "App Store" is
    // recognised while "appstore" is not.
    void answersFollowTheKeywords_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("opening");
        QTest::newRow("capital SWIFTUI") << "Tell me about SWIFTUI"
                                         << "Here are some SwiftUI best practices:";
        QTest::newRow("mixed NextJS") << "create a NextJS app"
                                      << "To create a Next.js app, you can use the official CLI tool.";
        QTest::newRow("dotted name") << "next.js please"
                                     << "I'd be happy to help you with that!";
        // This question and the store tips below both speak of optimizing an app, yet they must
        // reach different answers: performance here, the App Store there.
        QTest::newRow("performance question") << "How to optimize app performance?"
                                              << "Here are some key strategies";
        QTest::newRow("store tips") << "App Store optimization tips"
                                    << "To optimize your app for the App Store:";
        QTest::newRow("one word appstore") << "appstore tips"
                                           << "I'd be happy to help you with that!";
        QTest::newRow("swiftui question") << "Best practices for SwiftUI development"
                                          << "Here are some SwiftUI best practices:";
    }
    void answersFollowTheKeywords()
    {
        QFETCH(QString, message);
        QFETCH(QString, opening);
        // Only the opening is compared, so the body of an answer can be reworded freely. On a
        // mismatch the first 60 characters are printed, enough to tell which answer was chosen.
        const QString answer = LLMChatService::generateResponse(message);
        QVERIFY2(answer.startsWith(opening), qPrintable(answer.left(60)));
        QVERIFY(!answer.endsWith(u'\n'));
    }

    void anExchangeEndsIdle()
    {
        LLMChatService service;
        // The first value is the pause spent thinking, the second the delay between revealed
        // pieces; zero makes the reveal as quick as it can be.
        service.setTiming(50ms, 0ms);
        // The exchange does not record the question itself, so the caller appends it first. That
        // is why two messages are expected below, the first with its spaces untouched.
        service.appendMessage(LLMChatMessage::make(QStringLiteral("  hi  "), true));
        QSignalSpy streamed(&service, &LLMChatService::streamingTextChanged);
        testing::waitFor(service.exchange(QStringLiteral("  hi  ")));
        QCOMPARE(service.messages().size(), 2);
        QCOMPARE(service.messages().at(0).content, QStringLiteral("  hi  "));
        QVERIFY(!service.messages().at(1).isUser);
        QVERIFY(!service.isThinking());
        QCOMPARE(service.currentStreamingText(), QString());
        QCOMPARE(service.thinkingDuration(), 0.0);
        QVERIFY(!service.thinkingStartTime());
        QVERIFY(!service.isClockRunning());
        // One change per revealed character (the bullet counts once), plus the resets.
        QVERIFY(streamed.size() > LLMChatService::generateResponse(QStringLiteral("hi")).size() / 2);
    }

    void exchangesNeverOverlap()
    {
        LLMChatService service;
        service.setTiming(100ms, 1ms);
        auto first = service.exchange(QStringLiteral("performance"));
        // Started while the first exchange is still in its 100 ms pause, so it has to replace that
        // one rather than run beside it or queue behind it.
        auto second = service.exchange(QStringLiteral("swiftui"));
        testing::waitFor(std::move(second));
        // 200 ms is twice the first exchange's pause, time enough for it to show itself if it were
        // still alive. No question was appended, so the single message is the second exchange's
        // answer.
        QTest::qWait(200);
        QCOMPARE(service.messages().size(), 1);
        QVERIFY(service.messages().first().content.startsWith(u"Here are some SwiftUI"));
        QVERIFY(!service.isClockRunning());
        QVERIFY(!service.isThinking());
    }

    void clearEndsTheRunningExchange()
    {
        LLMChatService service;
        service.setTiming(100ms, 1ms);
        auto running = service.exchange(QStringLiteral("hi"));
        // The clock already runs when exchange() returns, before the event loop has turned once.
        // Clearing must stop it just as directly, hence no polling on either check.
        QVERIFY(service.isClockRunning());
        service.clearMessages();
        QVERIFY(!service.isClockRunning());
        // Waits well past the 100 ms pause, so an exchange that outlived the clear would be
        // thinking, revealing or done by now and fail one of the checks below.
        QTest::qWait(400);
        QVERIFY(service.messages().isEmpty());
        QVERIFY(!service.isThinking());
    }

    void theClockCountsFromTheStart()
    {
        LLMChatService service;
        service.setTiming(400ms, 0ms);
        auto running = service.exchange(QStringLiteral("hi"));
        // The duration is in seconds, so 0.2 is half of the 400 ms pause. Reaching it while the
        // service is still thinking shows that the value grows during the pause and is not just
        // set at its end.
        QTRY_VERIFY(service.thinkingDuration() >= 0.2);
        QVERIFY(service.isThinking());
        testing::waitFor(std::move(running));
        QCOMPARE(service.thinkingDuration(), 0.0);
    }

    // A change reaches the handler with the producer's new value; a change made
    // while the handler runs has no report of its own; the next one does.
    void observationFollowsTheServiceAndRearms()
    {
        LLMChatService service;
        QObject context;
        QList<bool> seen;
        bool changeWhileReporting = true;
        // Setting up the observation reports nothing by itself: the list is still empty
        // afterwards, and the first entry comes from startThinking().
        observeContinuously(
            &context, [&service] { return service.isThinking(); },
            [&](bool thinking) {
                seen.append(thinking);
                // std::exchange yields true once and leaves false behind, so only the first report
                // changes the observed value from inside its own handler. Later reports are just
                // recorded.
                if (std::exchange(changeWhileReporting, false))
                    service.stopThinking();
            });
        QVERIFY(seen.isEmpty());

        service.startThinking();
        QTRY_COMPARE(seen, QList<bool>{true});
        QVERIFY(!service.isThinking());
        // Armed again 50 ms after the report: a later change is seen. A busy machine
        // may arm late, so change until a report comes.
        QTest::qWait(80);
        // Still a single entry: the switch to false made inside the handler was not delivered
        // late, once the observation was armed again.
        QCOMPARE(seen, QList<bool>{true});
        // QTRY_VERIFY runs the lambda on every poll, so each round makes a fresh change. Each
        // round also ends with thinking switched on, which is why the second report must read true
        // whichever round triggered it.
        QTRY_VERIFY([&] {
            service.stopThinking();
            service.startThinking();
            return seen.size() == 2;
        }());
        QCOMPARE(seen, (QList<bool>{true, true}));
        service.stopThinking();
    }

    void observationReadsEveryBindableFieldAndEndsWithItsContext()
    {
        LLMChatService service;
        // Held by a pointer so the context can be destroyed in the middle of the test, while the
        // other context lives on with the very same producer.
        auto ended = std::make_unique<QObject>();
        QObject lasting;
        QStringList endedSeen;
        QStringList lastingSeen;
        const auto producer = [&service] {
            // Two separate fields feed one string, and a change to either has to count. With no
            // streaming text the string is just the number of messages: "0" at first, "1" after
            // the first append.
            return service.currentStreamingText() + QString::number(service.messages().size());
        };
        observeContinuously(ended.get(), producer, [&](const QString &value) { endedSeen.append(value); });
        observeContinuously(&lasting, producer, [&](const QString &value) { lastingSeen.append(value); });

        service.appendMessage(LLMChatMessage::make(QStringLiteral("hello"), true));
        QTRY_COMPARE(lastingSeen, QStringList{QStringLiteral("1")});
        QCOMPARE(endedSeen, QStringList{QStringLiteral("1")});

        ended.reset();
        service.startThinking();
        service.stopThinking();
        // A change in the moment before the observation arms again has no report of
        // its own, and a busy machine may stretch that moment: change until one is seen.
        QTRY_VERIFY([&] {
            service.appendMessage(LLMChatMessage::make(QStringLiteral("again"), true));
            return lastingSeen.size() == 2;
        }());
        // Several rounds may have appended a message before one was reported, so the count has a
        // lower bound and no exact value.
        QVERIFY(lastingSeen.last().toInt() >= 2);
        QCOMPARE(endedSeen.size(), 1);
    }

    // Answers show as a reader expects: a word wider than the bubble breaks
    // inside it, and list items stand on lines of their own however the
    // answer writes them.
    void answerBubbles_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shownLines");
        // List marks become list formatting in the rendered document, so the shown text has the
        // items without their bullets, numbers or dashes, each on its own line.
        QTest::newRow("bullets under a line") << "Try these:\n\u2022 Keywords\n\u2022 Screenshots"
                                              << "Try these:\nKeywords\nScreenshots";
        QTest::newRow("numbering from 2") << "Next:\n2. Price\n3. Rating"
                                          << "Next:\nPrice\nRating";
        QTest::newRow("dashes") << "Then:\n- One\n- Two"
                                << "Then:\nOne\nTwo";
        // Inside a code fence nothing is turned into a list: the bullet stays a plain character,
        // and only the fence lines disappear.
        QTest::newRow("code kept") << "```\nTips:\n\u2022 a\n```"
                                   << "Tips:\n\u2022 a";
        // 300 letters without a space offer no place to wrap between words, so the line has to
        // break within the word to fit.
        QTest::newRow("one long word") << QString(300, u'x') << QString(300, u'x');
    }
    void answerBubbles()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shownLines);
        LLMChatView view;
        view.resize(700, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.chatService()->appendMessage(LLMChatMessage::make(answer, false));
        QTRY_COMPARE(view.messageRows().size(), 1);
        ModernMessageBubble *bubble = view.messageRows().first()->bubble();
        // shownText() is what the reader sees and text() the answer as it was received. Both are
        // checked so that rendering never alters the stored source.
        QCOMPARE(bubble->shownText().trimmed(), shownLines);
        QCOMPARE(bubble->text(), answer);
        // All of it is inside the bubble, nothing past its edges.
        auto *text = bubble->findChild<QTextEdit *>();
        QVERIFY(text);
        QTRY_VERIFY(text->width() > 0);
        // idealWidth() is the width the laid-out text really uses. Were it larger than the
        // viewport, some line would be cut off at the side.
        QVERIFY2(
            text->document()->idealWidth() <= text->viewport()->width(),
            qPrintable(QStringLiteral("%1 > %2").arg(text->document()->idealWidth()).arg(text->viewport()->width())));
        // One pixel of slack covers rounding between the document's fractional height and the
        // widget's whole pixels.
        QVERIFY(text->document()->size().height() <= text->viewport()->height() + 1);
        QVERIFY(bubble->geometry().right() < view.messageRows().first()->width());
        // With TESSARO_SCREENSHOT_DIR set, keeps what the reader sees, to look at.
        if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty()) {
            QTest::qWait(200); // laid out and painted as the reader sees it
            const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
            view.grab().save(folder + QStringLiteral("/chat-") + name + QStringLiteral(".png"));
        }
    }

    // The newest answer is wholly in view, also once the bubbles have
    // settled to a narrower window; scrolling up to read stays put.
    void newestAnswerStaysInView()
    {
        LLMChatView view;
        view.resize(800, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int i = 0; i < 6; ++i) {
            view.chatService()->appendMessage(LLMChatMessage::make(QStringLiteral("question %1").arg(i), true));
            view.chatService()->appendMessage(LLMChatMessage::make(
                LLMChatService::generateResponse(QStringLiteral("App Store optimization tips")), false));
        }
        QTRY_COMPARE(view.messageRows().size(), 12);
        QScrollBar *bar = view.conversation()->verticalScrollBar();
        // Takes the bottom edge of the last row in viewport coordinates. With a viewport 400 high,
        // a bottom at 390 is in view and one at 430 is not.
        const auto lastInView = [&view] {
            QWidget *last = view.messageRows().last();
            QWidget *viewport = view.conversation()->viewport();
            return last->mapTo(viewport, QPoint(0, last->height())).y() <= viewport->height();
        };
        QTRY_VERIFY(lastInView());
        QTest::qWait(200);
        view.resize(520, 500); // every answer wraps to more lines
        QTRY_VERIFY(lastInView());

        // Reading further up is not pulled back down by a later resize.
        QWidget *viewport = view.conversation()->viewport();
        // Scrolls with wheel events, as a reader would, rather than by setting the bar. Each event
        // turns the wheel up by 1200, ten ordinary notches of 120, and the cap of 100 ends the
        // loop if the bar never gets to the top.
        for (int i = 0; i < 100 && bar->value() > 0; ++i) {
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 1200), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        QCOMPARE(bar->value(), 0);
        // Widening from 520 to 600 wraps the answers anew and changes the height of the content,
        // the moment at which a view that still followed the end would jump back down.
        view.resize(600, 500);
        QTest::qWait(100);
        QCOMPARE(bar->value(), 0);
    }

    // A sent message stays where it stands as the conversation grows past
    // the view and its scroll bar comes: the bar's room is kept from the start.
    void aSentMessageStaysPutWhenTheScrollBarComes()
    {
        // The flash time belongs to the whole application. Zero stops the text cursor from
        // blinking while the test waits for the window to be idle, and the guard restores the old
        // value even when a failed check returns early.
        const int flash = QApplication::cursorFlashTime();
        const auto flashBack = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        QApplication::setCursorFlashTime(0);
        LLMChatView view;
        view.resize(800, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.chatService()->appendMessage(LLMChatMessage::make(QStringLiteral("How do I rank?"), true));
        QTRY_COMPARE(view.messageRows().size(), 1);
        QScrollBar *bar = view.conversation()->verticalScrollBar();
        // Measured against the whole view, not the scrolled content, so a viewport that narrows or
        // shifts as the bar comes shows up as a moved bubble.
        const auto placed = [&view] {
            const QWidget *bubble = view.messageRows().first()->bubble();
            return QRect(bubble->mapTo(&view, QPoint()), bubble->size());
        };
        QVERIFY(testing::waitUntilIdle(&view).idle);
        QVERIFY(!bar->isVisible());
        const QRect before = placed();
        // Adds answers one at a time until the bar appears, at most eight. After round i there are
        // i + 2 rows: the sent message and i + 1 answers.
        for (int i = 0; i < 8 && !bar->isVisible(); ++i) {
            view.chatService()->appendMessage(LLMChatMessage::make(
                LLMChatService::generateResponse(QStringLiteral("App Store optimization tips")), false));
            QTRY_COMPARE(view.messageRows().size(), i + 2);
            QVERIFY(testing::waitUntilIdle(&view).idle);
        }
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(testing::waitUntilIdle(&view).idle);
        const QRect after = placed();
        // Only the horizontal place and the width must hold. The vertical place is left out
        // because the conversation scrolls as it grows.
        QCOMPARE(after.x(), before.x());
        QCOMPARE(after.width(), before.width());
    }

    void chatScreenSendsAndClears()
    {
        LLMChatView view;
        view.chatService()->setTiming(100ms, 0ms);
        view.resize(800, 700);
        view.show();
        QVERIFY(view.welcomeCard()->isVisible());
        // Its answers are built in, and the window says so in one line.
        auto *simulated = view.findChild<QLabel *>(QStringLiteral("simulatedAssistantNote"));
        QVERIFY(simulated && simulated->isVisible());
        QCOMPARE(simulated->text(),
                 QStringLiteral("A simulated assistant: its answers are built in and nothing is sent to a service."));
        // A label that wrapped would be at least two line spacings high, so staying below that
        // proves a single line at this window width.
        QVERIFY(simulated->height() < 2 * simulated->fontMetrics().lineSpacing());

        // Blank text, even over two lines, cannot be sent: the button is off, Return adds no row,
        // and the field keeps what was typed.
        type(view.input(), QStringLiteral(" \n "));
        QVERIFY(!view.input()->sendButton()->isEnabled());
        QTest::keyClick(view.input()->field(), Qt::Key_Return);
        QCOMPARE(view.messageRows().size(), 0);
        QCOMPARE(view.input()->text(), QStringLiteral(" \n "));

        type(view.input(), QStringLiteral("  App Store tips  "));
        QVERIFY(view.input()->sendButton()->isEnabled());
        QTest::mouseClick(view.input()->sendButton(), Qt::LeftButton);
        QCOMPARE(view.messageRows().size(), 1);
        QCOMPARE(view.messageRows().first()->bubble()->text(), QStringLiteral("  App Store tips  "));
        QCOMPARE(view.input()->text(), QString());
        QTRY_VERIFY(!view.welcomeCard()->isVisible());
        QVERIFY(view.thinkingIndicator()->isVisible());
        QVERIFY(view.input()->isLoading());

        // Return never sends while the assistant works.
        type(view.input(), QStringLiteral("again"));
        view.input()->field()->setFocus();
        QTest::keyClick(view.input()->field(), Qt::Key_Return);
        QCOMPARE(view.messageRows().size(), 1);

        QTRY_COMPARE(view.messageRows().size(), 2);
        QTRY_VERIFY(!view.thinkingIndicator()->isVisible());
        // The answer's Markdown is rendered, not shown as marks.
        QVERIFY(view.messageRows().last()->bubble()->text().contains(u"**Keywords**"));
        QVERIFY(view.messageRows().last()->bubble()->shownText().contains(u"Keywords: Research"));
        QVERIFY(!view.messageRows().last()->bubble()->shownText().contains(u"**"));
        // The user's own text stays exactly as typed.
        QCOMPARE(view.messageRows().first()->bubble()->shownText(), QStringLiteral("  App Store tips  "));

        // Clear asks first; Cancel keeps the conversation.
        QTest::mouseClick(view.clearButton(), Qt::LeftButton);
        QTRY_VERIFY(view.clearConfirmation() && view.clearConfirmation()->isVisible());
        QCOMPARE(view.messageRows().size(), 2);
        for (QAbstractButton *button : view.clearConfirmation()->buttons())
            if (button->text() == u"Cancel")
                QTest::mouseClick(button, Qt::LeftButton);
        // Waits until the first question is really gone. Otherwise the next clearConfirmation()
        // check could pass on the old box and the search for the Clear button would run on a
        // dialog that is closing.
        QTRY_VERIFY(!view.clearConfirmation());
        QCOMPARE(view.messageRows().size(), 2);
        QTest::mouseClick(view.clearButton(), Qt::LeftButton);
        QTRY_VERIFY(view.clearConfirmation());
        QPushButton *clear = nullptr;
        for (QAbstractButton *button : view.clearConfirmation()->buttons())
            if (button->text() == u"Clear")
                clear = qobject_cast<QPushButton *>(button);
        QVERIFY(clear);
        // The rows leave messageRows() at once but live on while they fade. A QPointer turns null
        // when its row is destroyed, so the test can see that end without touching a deleted
        // widget.
        QList<QPointer<ModernChatMessageView>> cleared;
        for (ModernChatMessageView *row : view.messageRows())
            cleared.append(row);
        QTest::mouseClick(clear, Qt::LeftButton);
        QTRY_COMPARE(view.messageRows().size(), 0);
        QVERIFY(view.welcomeCard()->isVisible());
        // The cleared rows fade out over the welcome card, then are gone.
        QTRY_VERIFY(std::all_of(cleared.cbegin(), cleared.cend(), [](const auto &row) { return row.isNull(); }));
        QTRY_VERIFY(!view.welcomeCard()->graphicsEffect());
    }

    // Clear with nothing to clear reads as unavailable, by the kit's one rule.
    void anUnavailableClearReadsAsUnavailable()
    {
        LLMChatView view;
        view.resize(800, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QPushButton *clear = view.clearButton();
        // Set by hand so that the same label is measured in both states, with no conversation
        // needed to make the button available.
        clear->setEnabled(true);
        const int available = testing::inkOnFill(clear);
        clear->setEnabled(false);
        const int unavailable = testing::inkOnFill(clear);
        // A floor for the measurement itself: if hardly any ink were found in the enabled state,
        // the comparison below would say nothing.
        QVERIFY2(available > 100, qPrintable(QString::number(available)));
        // At most 70 percent of the enabled ink may remain, written in whole numbers. With 200
        // when enabled, the disabled label may have up to 140.
        QVERIFY2(unavailable * 10 <= available * 7,
                 qPrintable(QStringLiteral("label on fill %1 off, %2 on").arg(unavailable).arg(available)));
    }

    // Enter as the question before a clear opens answers with Cancel: only a
    // deliberate press clears the conversation.
    void enterInTheClearQuestionClearsNothing_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
        // The keypad key carries its own modifier, as it does from a real keyboard, so code that
        // compares modifiers exactly is covered as well.
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void enterInTheClearQuestionClearsNothing()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        FocusRings::install(); // as the application does: Enter presses the focused button
        LLMChatView view;
        view.chatService()->setTiming(10ms, 0ms);
        view.resize(800, 700);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        type(view.input(), QStringLiteral("tips"));
        QTest::mouseClick(view.input()->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(view.messageRows().size(), 2);
        QTRY_VERIFY(!view.chatService()->isThinking());

        QTest::mouseClick(view.clearButton(), Qt::LeftButton);
        QTRY_VERIFY(view.clearConfirmation() && view.clearConfirmation()->isVisible());
        // Guarded because the box is destroyed once it is answered; the pointer turning null is
        // the sign that the key did close the question.
        const QPointer<QMessageBox> box = view.clearConfirmation();
        QVERIFY(testing::pressInDestructiveQuestion(box, key, modifiers));
        QTRY_VERIFY(!box);
        // The rows and the service's messages are counted separately, so a clear that reached only
        // one of the two would still be caught.
        QCOMPARE(view.messageRows().size(), 2);
        QCOMPARE(view.chatService()->messages().size(), 2);
    }

    // Cleared while thinking, the card fades out; a message sent before that
    // fade ends brings it back, and the end of the fade does not hide it.
    void thinkingAgainRightAfterAClearKeepsTheIndicator()
    {
        LLMChatView view;
        // Three seconds of thinking keep the second exchange in its pause while the fade left by
        // the first one runs out.
        view.chatService()->setTiming(3000ms, 0ms);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        type(view.input(), QStringLiteral("tips"));
        QTest::mouseClick(view.input()->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(view.chatService()->isThinking());
        QVERIFY(view.thinkingIndicator()->isVisible());

        // Clears through the service directly, since the question dialog would take time in which
        // the fade could finish.
        view.chatService()->clearMessages();
        QVERIFY(!view.chatService()->isThinking());
        type(view.input(), QStringLiteral("again"));
        QTest::mouseClick(view.input()->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(view.chatService()->isThinking());
        // A missing graphics effect means that no fade is running any more. Only after that do the
        // checks below show that its end did not hide the card.
        QTRY_VERIFY(!view.thinkingIndicator()->graphicsEffect());
        QVERIFY(view.chatService()->isThinking());
        QVERIFY(view.thinkingIndicator()->isVisible());
        QCOMPARE(view.messageRows().size(), 1);
        // The exchange ends on its own, so no pause is left suspended when the test ends.
        QTRY_VERIFY_WITH_TIMEOUT(!view.chatService()->isThinking(), 20000);
    }

    // A long conversation eases to what is new: the sent message, then the
    // thinking card, each ending at the conversation's bottom edge.
    void theConversationScrollsToWhatIsNew()
    {
        LLMChatView view;
        view.chatService()->setTiming(1500ms, 0ms);
        view.resize(800, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int i = 0; i < 8; ++i)
            view.chatService()->appendMessage(
                LLMChatMessage::make(QStringLiteral("Message %1 with a few words to fill a line").arg(i), i % 2 == 0));
        QScrollArea *conversation = view.conversation();
        // Distance from the item's bottom edge to that of the viewport. Zero is flush, a positive
        // value leaves space below, and a negative one means part is hidden: a bottom at 440 in a
        // viewport of 400 gives -40.
        const auto gapBelow = [conversation](QWidget *item) {
            return conversation->viewport()->height() -
                   item->mapTo(conversation->viewport(), QPoint(0, item->height())).y();
        };
        QTRY_COMPARE(gapBelow(view.messageRows().last()), 0);
        QScrollBar *bar = conversation->verticalScrollBar();
        // Starts from the very top, so the way down is long enough to tell easing from a jump.
        bar->setValue(0);

        type(view.input(), QStringLiteral("tips"));
        QTest::mouseClick(view.input()->sendButton(), Qt::LeftButton);
        QVERIFY(view.thinkingIndicator()->isVisible());
        // Eased from where it stood, not a jump to the end.
        QVERIFY(bar->value() < bar->maximum() / 2);
        QTRY_COMPARE(gapBelow(view.thinkingIndicator()), 0);
        // A new row fades in and the fade ends.
        QTRY_VERIFY(!view.messageRows().last()->graphicsEffect());
    }

    // The input's outline eases to its focused look and back.
    void theInputOutlineFades()
    {
        LLMChatView view;
        view.resize(800, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        ModernChatInputView *input = view.input();
        QCOMPARE(input->focusOutline(), 0.0);
        // Clicks the viewport because that inner widget receives the mouse events of a scrolling
        // text field; the focus then lands on the field itself.
        QTest::mouseClick(input->field()->viewport(), Qt::LeftButton);
        QVERIFY(input->field()->hasFocus());
        // The outline runs from 0 to 1. Read straight after the click it must not be full yet, or
        // the change would have been a jump; leaving the field is checked the same way from the
        // other end.
        QVERIFY(input->focusOutline() < 1);
        QTRY_COMPARE(input->focusOutline(), 1.0);
        view.clearButton()->setFocusPolicy(Qt::StrongFocus);
        view.clearButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(input->focusOutline() > 0);
        QTRY_COMPARE(input->focusOutline(), 0.0);
    }

    void aSuggestedQuestionIsAskedByClickOrKey()
    {
        LLMChatView view;
        view.chatService()->setTiming(50ms, 0ms);
        view.resize(800, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QList<SuggestedQuestionRow *> rows = view.welcomeCard()->questionRows();
        QCOMPARE(rows.size(), 3);
        QTest::mouseClick(rows.at(1), Qt::LeftButton);
        // Asking adds two rows, the question and then its answer, so waiting for two also waits
        // until the exchange is done.
        QTRY_COMPARE(view.messageRows().size(), 2);
        QCOMPARE(view.messageRows().first()->message().content, QStringLiteral("App Store optimization tips"));
        QVERIFY(view.messageRows().last()->message().content.contains(u"App Store"));

        // From the keyboard, once the conversation is cleared.
        view.chatService()->clearMessages();
        // The same row widgets serve again after the clear, so the list taken earlier stays
        // usable.
        QTRY_VERIFY(view.welcomeCard()->isVisible());
        rows.at(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rows.at(0), Qt::Key_Return);
        QTRY_COMPARE(view.messageRows().size(), 2);
        QCOMPARE(view.messageRows().first()->message().content, QStringLiteral("How to optimize app performance?"));
    }

    void escapeStopsTheAnswerAndSaysSo()
    {
        LLMChatView view;
        // No pause and 20 ms per step: the answer starts at once but grows slowly enough to be
        // stopped partway.
        view.chatService()->setTiming(0ms, 20ms);
        view.resize(800, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.input()->field()->setFocus();
        QTest::keyClicks(view.input()->field(), QStringLiteral("performance"));
        QTest::keyClick(view.input()->field(), Qt::Key_Return);
        // Some text must be out before Escape, because an exchange stopped with nothing revealed
        // ends in a fixed sentence instead of a partial answer.
        QTRY_VERIFY(view.chatService()->currentStreamingText().size() > 5);
        QTest::keyClick(view.input()->field(), Qt::Key_Escape);
        QVERIFY(!view.chatService()->isThinking());
        QTRY_COMPARE(view.messageRows().size(), 2);
        const LLMChatMessage stopped = view.messageRows().last()->message();
        QVERIFY(stopped.stopped);
        QVERIFY(!stopped.content.isEmpty());
        // What was kept is a true beginning of the full answer, with nothing added to the text
        // itself; the note about stopping sits in the time label.
        QVERIFY(LLMChatService::generateResponse(QStringLiteral("performance")).startsWith(stopped.content));
        QVERIFY(view.messageRows().last()->timeLabel()->text().endsWith(u"· Stopped"));
        QTest::qWait(200);
        QCOMPARE(view.messageRows().size(), 2);
    }

    void theStopSymbolStopsTheAnswer()
    {
        LLMChatView view;
        view.chatService()->setTiming(300ms, 0ms);
        type(view.input(), QStringLiteral("hello"));
        QTest::keyClick(view.input()->field(), Qt::Key_Return);
        QVERIFY(view.input()->isLoading());
        // One button both sends and stops. Sending has emptied the field, which would normally
        // disable it, but during an answer it has to stay enabled.
        QVERIFY(view.input()->sendButton()->isEnabled());
        QTest::mouseClick(view.input()->sendButton(), Qt::LeftButton);
        QVERIFY(!view.chatService()->isThinking());
        // Waits beyond the 300 ms pause, when the answer would have begun had the stop not ended
        // the exchange.
        QTest::qWait(500);
        // Stopped while thinking: the answer says so, and nothing arrives later.
        QCOMPARE(view.messageRows().size(), 2);
        QVERIFY(view.messageRows().last()->message().stopped);
        QCOMPARE(view.messageRows().last()->message().content, QStringLiteral("Stopped before answering."));
    }

    void thinkingDurationText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.4") << 0.4 << "Thought for 0 seconds";
        // Seconds are cut off, not rounded, and the singular follows the cut value: 1.9 reads "1
        // second". A value that is not a number counts as 0.
        QTest::newRow("1.5") << 1.5 << "Thought for 1 second";
        QTest::newRow("1.9") << 1.9 << "Thought for 1 second";
        QTest::newRow("2") << 2.0 << "Thought for 2 seconds";
        QTest::newRow("125.7") << 125.7 << "Thought for 125 seconds";
        QTest::newRow("not a number") << qQNaN() << "Thought for 0 seconds";
    }
    void thinkingDurationText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(ThinkingIndicatorView::durationText(seconds), text);
    }

    void thinkingPanelShowsPlaceholderOrText()
    {
        ThinkingIndicatorView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.panel()->isVisible());
        QTest::mouseClick(view.disclosure(), Qt::LeftButton);
        QVERIFY(view.isExpanded());
        // The panel grows in from slightly smaller while it fades in.
        QVERIFY(view.isPanelMoving());
        // The panel carries this effect only while it moves, so its presence with scale and
        // opacity below 1 shows the opening under way, and its absence later shows it finished.
        auto *opening = qobject_cast<motion::ScaleEffect *>(view.panel()->graphicsEffect());
        QVERIFY(opening);
        QVERIFY(opening->scale() < 1);
        QVERIFY(opening->opacity() < 1);
        QTRY_VERIFY(!view.isPanelMoving());
        QVERIFY(!view.panel()->graphicsEffect());
        QVERIFY(view.placeholder()->isVisible());
        QVERIFY(!view.textView()->isVisible());
        view.setStreamingText(QStringLiteral("a\nb"));
        QVERIFY(!view.placeholder()->isVisible());
        QVERIFY(view.textView()->isVisible());
        // The next answer starts at the top, whatever the last one scrolled to.
        view.setStreamingText(QStringLiteral("1\n2\n3\n4\n5\n6"));
        QTRY_VERIFY(view.textView()->scrollOffset() < 0);
        // Empty text marks the end of one answer. Without it "new" would count as a shorter
        // version of the six lines before, and the offset and line count would not start over.
        view.setStreamingText(QString());
        view.setStreamingText(QStringLiteral("new"));
        QCOMPARE(view.textView()->scrollOffset(), 0.0);
        QCOMPARE(view.textView()->displayedLineCount(), 1);
        // Closing flips the expanded state at once but leaves the panel visible until its movement
        // ends; hiding it straight away would cut the fade short.
        QTest::mouseClick(view.disclosure(), Qt::LeftButton);
        QVERIFY(!view.isExpanded());
        QVERIFY(view.panel()->isVisible());
        QTRY_VERIFY(!view.panel()->isVisible());
        QVERIFY(!view.isPanelMoving());
        QVERIFY(!view.panel()->graphicsEffect());
    }

    void streamingLinesAreReleasedInChunks()
    {
        StreamingViewModel model(3);
        QSignalSpy released(&model, &StreamingViewModel::visibleLinesChanged);
        model.appendLine(QStringLiteral("A"));
        model.appendLine(QStringLiteral("B"));
        // Lines are held back until a full chunk of three is there, so two lines show nothing and
        // the third releases all of them together.
        QCOMPARE(model.visibleLines().size(), 0);
        model.appendLine(QStringLiteral("C"));
        QCOMPARE(model.visibleLines().size(), 3);
        QCOMPARE(model.visibleLines().at(2).lineNumber, 3);
        model.appendLine(QStringLiteral("D"));
        QCOMPARE(model.pendingLines().size(), 1);
        model.appendLines({"E", "F", "G", "H", "I", "J", "K"});
        QCOMPARE(model.visibleLines().size(), 9);
        QCOMPARE(model.pendingLines().size(), 2);
        QCOMPARE(model.pendingLines().last().lineNumber, 11);
        // One signal per chunk, not per call: one for A to C and two for the call that released
        // six lines.
        QCOMPARE(released.size(), 3);
        // Completes the chunk J, K, A, so the last visible line has the same text as the first.
        // Their ids must still differ, so a line cannot be identified by its text.
        model.appendLine(QStringLiteral("A"));
        QVERIFY(model.visibleLines().first().id != model.visibleLines().last().id);
        QTRY_VERIFY(model.shouldScrollToBottom());

        // A chunk size of zero would never finish a release: it counts as one.
        model.setScrollChunkSize(0);
        model.appendLines({});
        QCOMPARE(model.pendingLines().size(), 0);

        StreamingViewModel quiet(2);
        quiet.setAutoScrollEnabled(false);
        // Flushing with nothing pending must be harmless. Later x and y go out as a full chunk of
        // two, and the second flush releases the lone z.
        quiet.flushAllPending();
        quiet.appendLines({"x", "y", "z"});
        quiet.flushAllPending();
        QCOMPARE(quiet.visibleLines().size(), 3);
        // The scroll request arrives a moment after a release, as the polling above shows, so an
        // immediate check here could pass too early.
        QTest::qWait(10);
        QVERIFY(!quiet.shouldScrollToBottom());
    }

    void streamedTextScrollsInBatches()
    {
        // Blank lines are dropped and a Windows line ending counts as one break, so neither adds
        // to the line count that triggers scrolling.
        QCOMPARE(AutoSmoothScrollTextView::splitLines(QStringLiteral("a\n\nb\r\nc")), (QStringList{"a", "b", "c"}));
        AutoSmoothScrollTextView view(QString(), 3, Qt::white);
        view.setFixedHeight(30);
        view.show();
        view.setStreamingText(QStringLiteral("one"));
        // Each call passes the whole text so far, not just the new part. Two lines are fewer than
        // the batch of three, so they are counted but nothing moves yet.
        view.setStreamingText(QStringLiteral("one\ntwo"));
        QCOMPARE(view.scrollOffset(), 0.0);
        QCOMPARE(view.unscrolledLineCount(), 2);
        view.setStreamingText(QStringLiteral("one\ntwo\nthree"));
        QVERIFY(view.isOverflowing());
        // Two hidden lines of 24 each, but never past the content's bottom: 30 - 76.
        QTRY_COMPARE(view.scrollOffset(), -46.0);
        QTRY_COMPARE(view.unscrolledLineCount(), 0);
        // A shorter text moves nothing until the count passes the highest seen.
        view.setStreamingText(QStringLiteral("one"));
        // The view keeps the three lines it has seen at most, even though the text now holds one,
        // and the scroll position stays with them.
        QCOMPARE(view.displayedLineCount(), 3);
        QCOMPARE(view.scrollOffset(), -46.0);
    }
};

// Supplies main() with the application object the widgets need and runs the slots. The .moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstAIChat)
#include "tst_ai_chat.moc"
