#include "event_turns.h"
#include "idle_work.h"
#include "into_sight.h"
#include "modern_detail_view.h"
#include "pointer_anchor.h"
#include "still_pointer_guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace tessaro::kit;

Q_DECLARE_METATYPE(SightCause)

namespace {

// A block of the page that counts what reaches it.
class Block : public QPushButton {
public:
    explicit Block(int height)
    {
        setFixedHeight(height);
        connect(this, &QPushButton::clicked, this, [this] { ++clicks; });
    }
    int presses = 0;
    int clicks = 0;
    int doubleClicks = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        QPushButton::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        ++doubleClicks;
        QPushButton::mouseDoubleClickEvent(event);
    }
};

// A page of blocks stacked without gaps.
struct Page {
    explicit Page(const QList<int> &heights, QSize size, int hiddenFrom = -1)
    {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int height : heights) {
            blocks.append(new Block(height));
            column->addWidget(blocks.last());
            if (hiddenFrom >= 0 && blocks.size() > hiddenFrom)
                blocks.last()->hide();
        }
        view = std::make_unique<ModernDetailView>(QStringLiteral("Title"), QString(), QStringLiteral("info.circle.fill"),
                                                  content);
        view->resize(size);
        view->show();
    }
    QScrollBar *bar() const { return view->verticalScrollBar(); }
    // The blank height between the last block shown and the page's end.
    int blankAtEnd() const
    {
        int bottom = 0;
        for (Block *block : blocks)
            if (block->isVisible())
                bottom = std::max(bottom, block->mapTo(view->widget(), QPoint(0, block->height())).y());
        return view->widget()->height() - bottom;
    }
    std::unique_ptr<ModernDetailView> view;
    QList<Block *> blocks;
};

// Moves the pointer there and lets it rest.
void restPointer(QWidget *widget, QPoint at)
{
    QTest::mouseMove(widget, at);
    QTRY_COMPARE(QCursor::pos(), widget->mapToGlobal(at));
}

// Selects `length` characters of `field` from `start` as the user does from
// the keyboard, the caret ending after them.
void selectFromTheKeyboard(QLineEdit *field, int start, int length)
{
    QTest::keyClick(field, Qt::Key_Home);
    for (int i = 0; i < start; ++i)
        QTest::keyClick(field, Qt::Key_Right);
    for (int i = 0; i < length; ++i)
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
}

// A press, a release and a double-click's second press and release where
// the pointer is, as the window delivers them to what lies under it.
void doubleClickAt(QWidget *window, QPoint at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QWidget *under = window->childAt(at);
        QVERIFY(under);
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, under->mapFrom(window, QPointF(at)), window->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(under, &event);
    }
}

} // namespace

class TestPointerAnchor : public QObject {
    Q_OBJECT

private slots:
    // The room a page gave up at its end, held so that the view did not
    // slide, goes as the page grows into it or the user scrolls into it:
    // no blank stays behind at the end.
    void heldRoomGoesBackAsThePageGrows_data()
    {
        QTest::addColumn<int>("growth");
        QTest::addColumn<int>("scrolledUp");
        QTest::addColumn<int>("roomLeft");
        QTest::newRow("grows past the room") << 220 << 0 << 0;
        QTest::newRow("grows into part of it") << 60 << 0 << 100;
        QTest::newRow("scrolled into") << 0 << 50 << 110;
    }
    void heldRoomGoesBackAsThePageGrows()
    {
        QFETCH(int, growth);
        QFETCH(int, scrolledUp);
        QFETCH(int, roomLeft);
        // The last two blocks leave; a block after them may come later.
        Page page({80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 1}, QSize(400, 300), 10);
        Block *later = page.blocks.last();
        QVERIFY(testing::waitUntilIdle(page.view.get()).idle);
        const int nominalBlank = page.blankAtEnd();
        page.bar()->setValue(page.bar()->maximum());
        const int atEnd = page.bar()->value();

        page.blocks.at(8)->hide();
        page.blocks.at(9)->hide();
        QVERIFY(testing::waitUntilIdle(page.view.get()).idle);
        QCOMPARE(page.blankAtEnd(), nominalBlank + 160);
        QCOMPARE(page.bar()->value(), atEnd);

        if (growth > 0) {
            later->setFixedHeight(growth);
            later->show();
        } else {
            page.bar()->setValue(atEnd - scrolledUp);
        }
        QVERIFY(testing::waitUntilIdle(page.view.get()).idle);
        QCOMPARE(page.blankAtEnd(), nominalBlank + roomLeft);
        QCOMPARE(page.bar()->value(), atEnd - scrolledUp);
        QCOMPARE(page.view->pointerAnchor()->heldRoom(), roomLeft);
    }

    // What came under a pointer that has not moved since gets neither the
    // press nor the double-click after it; once the pointer moves, a click
    // is a click.
    void aDoubleClickOnWhatMovedUnderAStillPointerReachesNothing_data()
    {
        QTest::addColumn<QPoint>("unseenMove"); // of the pointer after the change, with no move event
        QTest::addColumn<bool>("reaches");
        QTest::newRow("at rest") << QPoint() << false;
        // The pointer left its rest while the press sat in the queue.
        QTest::newRow("gone from its rest") << QPoint(3, 0) << true;
    }
    void aDoubleClickOnWhatMovedUnderAStillPointerReachesNothing()
    {
        QFETCH(QPoint, unseenMove);
        QFETCH(bool, reaches);
        // Tall enough that the page does not scroll: nothing can hold it still.
        Page page({80, 80, 80, 80}, QSize(400, 900));
        QTRY_COMPARE(page.bar()->maximum(), 0);
        Block *first = page.blocks.at(0);
        Block *second = page.blocks.at(1);
        QWidget *window = page.view.get();
        const QPoint pointer = first->mapTo(window, first->rect().center());
        restPointer(window, pointer);
        QTRY_VERIFY(page.view->viewport()->underMouse());

        page.view->pointerAnchor()->holdPlace();
        first->hide();
        QTRY_COMPARE(window->childAt(pointer), second);
        if (!unseenMove.isNull()) {
            QCursor::setPos(window->mapToGlobal(pointer + unseenMove));
            QTRY_COMPARE(QCursor::pos(), window->mapToGlobal(pointer + unseenMove));
        }
        doubleClickAt(window, pointer);
        // Either all of the double-click or none of it.
        QCOMPARE(second->presses, reaches ? 2 : 0);
        QCOMPARE(second->doubleClicks, reaches ? 1 : 0);
        QCOMPARE(second->clicks, reaches ? 2 : 0);
        if (reaches)
            return;

        restPointer(window, pointer + QPoint(2, 0));
        QTest::mouseClick(second, Qt::LeftButton, {}, second->mapFrom(window, pointer + QPoint(2, 0)));
        QCOMPARE(second->clicks, 1);
    }

    // A press refused on what came under a still pointer takes nothing
    // either: the field being typed in keeps the focus, its caret and its
    // selection, and the next key typed lands in it.
    void aPressRefusedUnderAStillPointerLeavesTheFieldTypedIn_data()
    {
        QTest::addColumn<bool>("doubleClick");
        // The press arrives once the rows moved under the pointer, before the
        // page around them laid itself out: a pass of the event loop apart.
        QTest::addColumn<bool>("beforeThePageLaysOut");
        QTest::newRow("a click") << false << false;
        QTest::newRow("a double-click") << true << false;
        QTest::newRow("a click between the layouts") << false << true;
        QTest::newRow("a double-click between the layouts") << true << true;
    }
    void aPressRefusedUnderAStillPointerLeavesTheFieldTypedIn()
    {
        QFETCH(bool, doubleClick);
        QFETCH(bool, beforeThePageLaysOut);
        Page page({80, 80, 80, 80}, QSize(400, 900));
        QWidget *window = page.view.get();
        auto *field = new QLineEdit;
        static_cast<QVBoxLayout *>(page.blocks.first()->parentWidget()->layout())->addWidget(field);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(page.bar()->maximum(), 0);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, field->mapTo(window, field->rect().center()));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QStringLiteral("abcdef"));
        selectFromTheKeyboard(field, 1, 3);
        Block *first = page.blocks.at(0);
        Block *second = page.blocks.at(1);
        const QPoint pointer = first->mapTo(window, first->rect().center());
        restPointer(window, pointer);
        QTRY_VERIFY(page.view->viewport()->underMouse());

        page.view->pointerAnchor()->holdPlace();
        first->hide();
        if (beforeThePageLaysOut) {
            QCoreApplication::sendPostedEvents(first->parentWidget(), QEvent::LayoutRequest);
            QCOMPARE(window->childAt(pointer), second);
        }
        QTRY_COMPARE(window->childAt(pointer), second);
        if (doubleClick)
            QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, pointer);
        else
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pointer);
        QCOMPARE(second->presses, 0);
        QCOMPARE(second->clicks, 0);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->selectedText(), QStringLiteral("bcd"));
        QCOMPARE(field->cursorPosition(), 4);
        QTest::keyClick(window->windowHandle(), 'x');
        QCOMPARE(field->text(), QStringLiteral("axef"));
    }

    // A control built anew in the place of the one a still pointer was
    // aimed at, under the same name, is that control: the press reaches it,
    // also when it is named so only after it came. Under another name, or
    // none, it is something else that came there, and gets nothing.
    void whatCameUnderAStillPointerUnderTheAimedNameTakesThePress_data()
    {
        QTest::addColumn<QString>("aim"); // of what comes under the pointer
        QTest::addColumn<bool>("namedOnceThere");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("the same name") << "row 1\nrename" << false << true;
        QTest::newRow("named so once there") << "row 1\nrename" << true << true;
        QTest::newRow("another row's") << "row 2\nrename" << false << false;
        QTest::newRow("the row's other action") << "row 1\ndelete" << false << false;
        QTest::newRow("no name") << QString() << false << false;
    }
    void whatCameUnderAStillPointerUnderTheAimedNameTakesThePress()
    {
        QFETCH(QString, aim);
        QFETCH(bool, namedOnceThere);
        QFETCH(bool, reaches);
        Page page({80, 80, 80, 80}, QSize(400, 900));
        QTRY_COMPARE(page.bar()->maximum(), 0);
        Block *first = page.blocks.at(0);
        Block *second = page.blocks.at(1);
        PointerAnchor::setAim(first, QStringLiteral("row 1\nrename"));
        if (!namedOnceThere && !aim.isEmpty())
            PointerAnchor::setAim(second, aim);
        QWidget *window = page.view.get();
        const QPoint pointer = first->mapTo(window, first->rect().center());
        restPointer(window, pointer);
        QTRY_VERIFY(page.view->viewport()->underMouse());

        page.view->pointerAnchor()->holdPlace();
        first->hide();
        QTRY_COMPARE(window->childAt(pointer), second);
        QVERIFY(testing::runQueuedWork());
        if (namedOnceThere)
            PointerAnchor::setAim(second, aim);
        QTest::mouseClick(second, Qt::LeftButton, {}, second->mapFrom(window, pointer));
        QCOMPARE(second->presses, reaches ? 1 : 0);
        QCOMPARE(second->clicks, reaches ? 1 : 0);
    }

    void aWindowOpeningUnderAStillPointerTakesNoPressUntilItMoves_data()
    {
        QTest::addColumn<QList<QPoint>>("moves"); // from where the pointer rests, before the press there
        QTest::addColumn<bool>("hidden"); // at rest, instead of the press
        QTest::addColumn<int>("clicks"); // of a double-click there
        // The window appearing under the pointer sends it a move to where it
        // rests, as some systems do: no move of the user's.
        QTest::newRow("at rest") << QList<QPoint>{} << false << 0;
        QTest::newRow("moved off and back") << QList<QPoint>{QPoint(6, 0), QPoint(0, 0)} << false << 2;
        QTest::newRow("hidden at rest") << QList<QPoint>{} << true << 0;
    }

    void aWindowOpeningUnderAStillPointerTakesNoPressUntilItMoves()
    {
        QFETCH(QList<QPoint>, moves);
        QFETCH(bool, hidden);
        QFETCH(int, clicks);
        QWidget window;
        window.setGeometry(200, 200, 300, 200);
        auto *button = new Block(40);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(button);
        auto *guard = new StillPointerGuard(&window);
        QVERIFY(!guard->isGuarding());
        QCursor::setPos(window.geometry().center());
        QTRY_COMPARE(QCursor::pos(), window.geometry().center());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint rest = button->mapFromGlobal(QCursor::pos());
        QVERIFY(button->rect().contains(rest));
        for (const QPoint &move : moves)
            restPointer(button, rest + move);
        if (hidden) {
            // Guarding, it filters its own window, not the application: a
            // move over another window does not reach it.
            QWidget elsewhere;
            elsewhere.setGeometry(window.geometry().translated(window.width() + 40, 0));
            elsewhere.show();
            QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(elsewhere.mapToGlobal(QPoint(20, 20))),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&elsewhere, &move);
            QVERIFY(guard->isGuarding());
            window.hide();
            QVERIFY(!guard->isGuarding());
            return;
        }
        doubleClickAt(&window, window.mapFromGlobal(QCursor::pos()));
        QCOMPARE(button->clicks, clicks);
        QCOMPARE(guard->isGuarding(), clicks == 0);

        // Once the pointer moves, the window is the user's: and idle again.
        restPointer(button, rest + QPoint(2, 1));
        QVERIFY(!guard->isGuarding());
        QTest::mouseClick(button, Qt::LeftButton, {}, rest + QPoint(2, 1));
        QCOMPARE(button->clicks, clicks + 1);
    }

    // A bar that comes up by itself within a window (a save prompt): a press
    // on it at the point where the pointer rested as it came is refused
    // until the pointer moves, on a part it gained while up too, and takes
    // nothing: the field typed in keeps the focus, its caret and its
    // selection. A press there on the rest of the window, beside the bar, is
    // the user's.
    void aBarComingUpUnderAStillPointerTakesNoPressUntilItMoves_data()
    {
        QTest::addColumn<bool>("onTheBar"); // where the pointer rests
        QTest::addColumn<bool>("addedLater"); // the part under it comes to the bar once it is up
        QTest::newRow("resting on the bar") << true << false;
        QTest::newRow("resting on a part the bar gained while up") << true << true;
        QTest::newRow("resting beside the bar") << false << false;
    }
    void aBarComingUpUnderAStillPointerTakesNoPressUntilItMoves()
    {
        QFETCH(bool, onTheBar);
        QFETCH(bool, addedLater);
        QWidget window;
        window.setGeometry(200, 200, 300, 200);
        auto *beside = new Block(40);
        beside->setParent(&window);
        beside->setGeometry(10, 10, 280, 40);
        auto *field = new QLineEdit(QStringLiteral("abcdef"), &window);
        field->setGeometry(10, 60, 280, 30);
        auto *bar = new QWidget(&window);
        bar->setGeometry(10, 120, 280, 60);
        auto *column = new QVBoxLayout(bar);
        auto *button = new Block(40);
        if (!addedLater)
            column->addWidget(button);
        bar->hide();
        auto *guard = new StillPointerGuard(bar);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, field->geometry().center());
        QTRY_COMPARE(QApplication::focusWidget(), field);
        selectFromTheKeyboard(field, 1, 3);
        QVERIFY(!guard->isGuarding());
        Block *target = onTheBar ? button : beside;
        const QPoint rest = onTheBar ? QPoint(150, 150) : QPoint(150, 30);
        restPointer(&window, rest);
        bar->show();
        if (addedLater)
            column->addWidget(button);
        QTRY_COMPARE(window.childAt(rest), target);
        QVERIFY(guard->isGuarding());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, rest);
        QCOMPARE(target->presses, onTheBar ? 0 : 1);
        QCOMPARE(target->clicks, onTheBar ? 0 : 1);
        if (!onTheBar)
            return;
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->selectedText(), QStringLiteral("bcd"));
        QCOMPARE(field->cursorPosition(), 4);

        // Once the pointer moves, the bar is the user's: and idle again.
        restPointer(&window, rest + QPoint(2, 1));
        QVERIFY(!guard->isGuarding());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, rest + QPoint(2, 1));
        QCOMPARE(button->clicks, 1);
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // Rows that arrive above a pointer at rest push down what it rests on:
    // the page follows, so that row stays under it, whether or not the page
    // could scroll before they came.
    void rowsArrivingAboveAStillPointerLeaveItsRowUnderIt_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<int>("arriving");
        QTest::newRow("a page that scrolls") << QSize(400, 400) << 1;
        QTest::newRow("a page shorter than the view") << QSize(400, 900) << 1;
        QTest::newRow("several at once") << QSize(400, 400) << 3;
    }
    void rowsArrivingAboveAStillPointerLeaveItsRowUnderIt()
    {
        QFETCH(QSize, view);
        QFETCH(int, arriving);
        Page page({80, 80, 80, 80, 80}, view);
        QWidget *window = page.view.get();
        QVERIFY(testing::waitUntilIdle(window).idle);
        Block *rested = page.blocks.at(1);
        const QPoint pointer = rested->mapTo(window, QPoint(20, 40));
        restPointer(window, pointer);
        QTRY_VERIFY(page.view->viewport()->underMouse());
        QCOMPARE(window->childAt(pointer), rested);

        page.view->pointerAnchor()->holdPlace();
        auto *column = static_cast<QVBoxLayout *>(page.blocks.first()->parentWidget()->layout());
        QList<Block *> added;
        for (int i = 0; i < arriving; ++i) {
            added.append(new Block(60));
            column->insertWidget(0, added.last());
        }
        QVERIFY(testing::waitUntilIdle(window).idle);
        QCOMPARE(window->childAt(pointer), rested);
        QCOMPARE(rested->mapTo(window, QPoint(20, 40)), pointer);
        // Not where the next window's pointer will rest: it has to move there.
        restPointer(window, pointer + QPoint(7, 3));
    }

    // A control pressed and then built anew under its name, with rows
    // arriving above it as it is: the new one is kept under the pointer,
    // and takes the press there.
    void aPressedControlBuiltAnewIsFollowedByItsName_data()
    {
        QTest::addColumn<int>("arriving");
        QTest::newRow("a row above") << 1;
        QTest::newRow("several above") << 3;
    }
    void aPressedControlBuiltAnewIsFollowedByItsName()
    {
        QFETCH(int, arriving);
        Page page({80, 80, 80, 80, 80, 80, 80, 80}, QSize(400, 400));
        QWidget *window = page.view.get();
        QVERIFY(testing::waitUntilIdle(window).idle);
        page.bar()->setValue(120);
        QVERIFY(testing::waitUntilIdle(window).idle);
        Block *pressed = page.blocks.at(3);
        PointerAnchor::setAim(pressed, QStringLiteral("build 4"));
        const QPoint pointer = pressed->mapTo(window, QPoint(20, 40));
        restPointer(window, pointer);
        QTRY_VERIFY(page.view->viewport()->underMouse());
        QCOMPARE(window->childAt(pointer), pressed);

        page.view->pointerAnchor()->holdPlaceOf(pressed);
        auto *column = static_cast<QVBoxLayout *>(pressed->parentWidget()->layout());
        const int at = column->indexOf(pressed);
        pressed->hide();
        column->removeWidget(pressed);
        auto *rebuilt = new Block(80);
        PointerAnchor::setAim(rebuilt, QStringLiteral("build 4"));
        column->insertWidget(at, rebuilt);
        for (int i = 0; i < arriving; ++i)
            column->insertWidget(0, new Block(60));
        QVERIFY(testing::waitUntilIdle(window).idle);
        QCOMPARE(rebuilt->mapTo(window, QPoint(20, 40)), pointer);
        QTest::mouseClick(rebuilt, Qt::LeftButton, {}, rebuilt->mapFrom(window, pointer));
        QCOMPARE(rebuilt->clicks, 1);
        // Not where the next window's pointer will rest: it has to move there.
        restPointer(window, pointer + QPoint(7, 3));
    }

    // The one rule for bringing into sight what the focus moved to: at once,
    // unless the pointer rests over the view; then a key's answer still comes
    // at once, the pointer's own choice stays where it is, and what came later
    // waits for the pointer to move (or for a key) before it scrolls. A wheel
    // turn or a press there meanwhile overtakes it: the user looks where they
    // chose, and the pointer's next move brings nothing back.
    void focusComesIntoSightByOneRule_data()
    {
        QTest::addColumn<SightCause>("cause");
        QTest::addColumn<bool>("pointerOver");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<bool>("onceMoved");
        // What the user does while the pointer rests: "key", "wheel", "press", or nothing.
        QTest::addColumn<QString>("then");
        QTest::newRow("key, pointer away") << SightCause::key << false << true << true << QString();
        QTest::newRow("key, pointer over the view") << SightCause::key << true << true << true << QString();
        QTest::newRow("pointer, pointer away") << SightCause::pointer << false << true << true << QString();
        QTest::newRow("pointer, pointer over the view") << SightCause::pointer << true << false << false << QString();
        QTest::newRow("later, pointer away") << SightCause::later << false << true << true << QString();
        QTest::newRow("later, pointer over the view, then moved")
            << SightCause::later << true << false << true << QString();
        QTest::newRow("later, pointer over the view, then a key")
            << SightCause::later << true << false << true << QStringLiteral("key");
        QTest::newRow("later, pointer over the view, then the wheel, then moved")
            << SightCause::later << true << false << false << QStringLiteral("wheel");
        QTest::newRow("later, pointer over the view, then a click, then moved")
            << SightCause::later << true << false << false << QStringLiteral("press");
    }
    void focusComesIntoSightByOneRule()
    {
        QFETCH(SightCause, cause);
        QFETCH(bool, pointerOver);
        QFETCH(bool, atOnce);
        QFETCH(bool, onceMoved);
        QFETCH(QString, then);
        Page page({120, 120, 120, 120, 120, 120}, QSize(400, 300));
        QWidget *window = page.view.get();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(page.bar()->maximum() > 0);
        const QPoint over = page.view->viewport()->mapTo(window, page.view->viewport()->rect().center());
        restPointer(window, pointerOver ? over : QPoint(-30, -30));
        QCOMPARE(StillPointerGuard::isOver(page.view->viewport()), pointerOver);

        int scrolls = 0;
        bringIntoSight(page.view.get(), cause, [&] {
            ++scrolls;
            page.bar()->setValue(page.bar()->maximum());
        });
        QCOMPARE(scrolls, atOnce ? 1 : 0);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(scrolls, atOnce ? 1 : 0);
        int scrolledByUser = 0;
        if (then == QLatin1String("key")) {
            QTest::keyClick(page.view->viewport(), Qt::Key_Shift);
        } else if (then == QLatin1String("wheel")) {
            // One notch down, where the pointer rests, to the view that scrolls by it.
            QWidget *viewport = page.view->viewport();
            const QPointF at = viewport->mapFrom(window, QPointF(over));
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            // The view may ease its scroll: what the wheel did is where it comes to rest.
            QTRY_VERIFY(page.bar()->value() > 0);
            QVERIFY(testing::waitUntilIdle(window).idle);
            scrolledByUser = page.bar()->value();
            QVERIFY2(scrolledByUser < page.bar()->maximum(), qPrintable(QString::number(scrolledByUser)));
        } else if (then == QLatin1String("press")) {
            QTest::mouseClick(window->childAt(over), Qt::LeftButton, {}, window->childAt(over)->mapFrom(window, over));
        } else if (pointerOver) {
            restPointer(window, over + QPoint(6, 0));
        }
        QVERIFY(testing::runQueuedWork());
        // Once, and not again as the pointer goes on.
        restPointer(window, over + QPoint(12, 4));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(scrolls, onceMoved ? 1 : 0);
        QCOMPARE(page.bar()->value(), onceMoved ? page.bar()->maximum() : scrolledByUser);
    }

    // A page not shown yet has nothing in sight: what it holds when it opens has
    // not just come, and the page opens at its top, also once the pointer that
    // rests where it opens moves on.
    void aPageNotShownYetBringsNothingIntoSight()
    {
        Page page({120, 120, 120, 120, 120, 120}, QSize(400, 300));
        QWidget *window = page.view.get();
        window->hide();
        int scrolls = 0;
        bringIntoSight(page.view.get(), SightCause::later, [&] {
            ++scrolls;
            page.bar()->setValue(page.bar()->maximum());
        });
        QCOMPARE(scrolls, 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(page.bar()->maximum() > 0);
        const QPoint over = page.view->viewport()->mapTo(window, page.view->viewport()->rect().center());
        restPointer(window, over);
        restPointer(window, over + QPoint(8, 0));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(scrolls, 0);
        QCOMPARE(page.bar()->value(), 0);
    }

    // A page put away (another page of the window shown in its place) has
    // nothing in sight: a scroll that waited on it while it was shown runs
    // neither at a key meant for the other page nor when it comes back, also
    // when it was asked for anew while away.
    void aPagePutAwayDropsTheScrollThatWaited_data()
    {
        QTest::addColumn<bool>("askedWhileAway");
        // A key pressed on the other page, which ends any wait in the window.
        QTest::addColumn<bool>("keyWhileAway");
        QTest::newRow("put away, a key on the other page") << false << true;
        QTest::newRow("put away, asked anew while away") << true << false;
    }
    void aPagePutAwayDropsTheScrollThatWaited()
    {
        QFETCH(bool, askedWhileAway);
        QFETCH(bool, keyWhileAway);
        QWidget window;
        auto *stack = new QStackedWidget;
        (new QVBoxLayout(&window))->addWidget(stack);
        const auto makePage = [&] {
            auto *area = new QScrollArea;
            auto *content = new QLineEdit;
            content->setFixedHeight(1200);
            area->setWidget(content);
            stack->addWidget(area);
            return area;
        };
        QScrollArea *shown = makePage();
        QScrollArea *other = makePage();
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(shown->verticalScrollBar()->maximum() > 0);
        const QPoint over = shown->viewport()->mapTo(&window, shown->viewport()->rect().center());
        restPointer(&window, over);
        QVERIFY(StillPointerGuard::isOver(shown->viewport()));

        int scrolls = 0;
        const auto scroll = [&] {
            ++scrolls;
            shown->verticalScrollBar()->setValue(shown->verticalScrollBar()->maximum());
        };
        bringIntoSight(shown, SightCause::later, scroll);
        QCOMPARE(scrolls, 0);
        stack->setCurrentWidget(other);
        QVERIFY(!shown->isVisible());
        if (askedWhileAway) {
            bringIntoSight(shown, SightCause::later, scroll);
            QCOMPARE(scrolls, 0);
        }
        if (keyWhileAway) {
            // Clicked where the pointer came to rest once it moved: the press reaches the field.
            const QPoint onOther = other->widget()->mapTo(&window, QPoint(other->widget()->width() / 2, 20));
            restPointer(&window, onOther);
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onOther);
            QTRY_COMPARE(window.focusWidget(), other->widget());
            QTest::keyClick(other->widget(), Qt::Key_Shift);
        }
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(scrolls, 0);

        stack->setCurrentWidget(shown);
        QVERIFY(testing::waitUntilIdle(&window).idle);
        // Nothing waits any more; the press that gives the field the keys would end a wait too.
        QVERIFY(!shown->findChild<QObject *>(QStringLiteral("sightWait")));
        const QPoint onShown = shown->widget()->mapTo(&window, QPoint(shown->widget()->width() / 2, 24));
        restPointer(&window, onShown);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onShown);
        QTRY_COMPARE(window.focusWidget(), shown->widget());
        QTest::keyClick(shown->widget(), Qt::Key_Shift);
        restPointer(&window, over + QPoint(12, 4));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(scrolls, 0);
        QCOMPARE(shown->verticalScrollBar()->value(), 0);
        QVERIFY(!shown->findChild<QObject *>(QStringLiteral("sightWait")));
    }

    // A page nothing happens on watches nothing: no timer, no filter, no
    // tracking of the pointer. It watches while it holds room and stops once
    // the pointer leaves and the room goes.
    void anIdlePageWatchesNothing()
    {
        Page page({80, 80, 80, 80, 80, 80}, QSize(400, 300));
        PointerAnchor *anchor = page.view->pointerAnchor();
        QWidget *window = page.view.get();
        QTRY_VERIFY(page.bar()->maximum() > 0);
        page.bar()->setValue(page.bar()->maximum());
        restPointer(window, QPoint(200, 150));
        QTRY_VERIFY(page.view->viewport()->underMouse());
        const auto idle = [&] {
            for (QTimer *timer : window->findChildren<QTimer *>())
                if (timer->isActive())
                    return false;
            return !anchor->isWatching() && !page.view->viewport()->hasMouseTracking();
        };
        QVERIFY(idle());
        // Told of a change that never comes, it holds the place until the
        // pointer moves, and lets go then.
        anchor->holdPlace();
        QVERIFY(anchor->isWatching());
        restPointer(window, QPoint(-30, -30));
        QTRY_VERIFY(idle());

        restPointer(window, QPoint(200, 150));
        page.blocks.last()->hide();
        QTRY_COMPARE(anchor->heldRoom(), 80);
        QVERIFY(anchor->isWatching());
        restPointer(window, QPoint(-30, -30));
        QTRY_COMPARE(anchor->heldRoom(), 0);
        QVERIFY(idle());
    }
};

QTEST_MAIN(TestPointerAnchor)
#include "tst_pointer_anchor.moc"
