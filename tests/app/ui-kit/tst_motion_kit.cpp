// The motion kit: hover motion reaches its target and stops, loops stop when
// their widget hides or their state ends, fades and expansion leave nothing
// behind, and a painted shadow stays inside the widget's margins.
#include "motion.h"
#include "motion_painting.h"
#include "moved_hover.h"

#include "pointer_events.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace tessaro;

namespace {

// A card that draws its shape inside fixed margins, shadow under it.
class ShadowCard final : public QWidget {
public:
    static constexpr int kMargin = 12;
    ShadowCard() { setFixedSize(120, 80); }
    QRectF shape() const { return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        motion::paintSoftShadow(p, shape(), 12, QColor(0, 0, 0, 80), 12, QPointF(0, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(shape(), 12, 12);
    }
};

using testing::enter;
using testing::leave;

} // namespace

class TstMotionKit : public QObject {
    Q_OBJECT

private slots:
    void hoverScaleReachesItsTargetAndStops()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *card = new QWidget;
        card->setFixedSize(100, 60);
        auto *other = new QWidget;
        other->setFixedSize(100, 60);
        layout->addWidget(card);
        layout->addWidget(other);
        motion::HoverMotion *hover = motion::hoverScale(card, 1.02, std::chrono::milliseconds(80));
        QCOMPARE(motion::hoverScale(card, 1.02), hover); // one motion per widget
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        enter(card);
        QVERIFY(hover->isHovered());
        QTRY_VERIFY(!hover->isRunning());
        QCOMPARE(hover->progress(), 1.0);
        QCOMPARE(hover->scale(), 1.02);

        leave(card, other);
        QVERIFY(!hover->isHovered());
        QTRY_VERIFY(!hover->isRunning());
        QCOMPARE(hover->scale(), 1.0);
    }

    void disabledHoverAndHeldScale()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *card = new QWidget;
        card->setFixedSize(100, 60);
        layout->addWidget(card);
        motion::HoverMotion *hover = motion::hoverScale(card, 1.02, std::chrono::milliseconds(60));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        hover->setEnabled(false);
        enter(card);
        QVERIFY(!hover->isHovered());
        QCOMPARE(hover->scale(), 1.0);

        // A held scale wins over hover until released.
        hover->setEnabled(true);
        hover->setHeldScale(1.05);
        QTRY_VERIFY(!hover->isRunning());
        QCOMPARE(hover->scale(), 1.05);
        hover->setHeldScale(std::nullopt);
        QTRY_VERIFY(!hover->isRunning());
        QVERIFY(qAbs(hover->scale() - (hover->isHovered() ? 1.02 : 1.0)) < 1e-9);
    }

    // A widget moved under a pointer at rest, or from under it, is told nothing by the
    // window until the pointer moves: asked, the hover follows where the pointer is now,
    // and a motion switched off or a disabled widget still shows none.
    void followingThePointerTakesAndEndsTheHoverWhereItRests()
    {
        QWidget window;
        window.resize(300, 200);
        auto *card = new QWidget(&window);
        card->setGeometry(10, 10, 100, 60);
        motion::HoverMotion *hover = motion::hoverMotion(card, std::chrono::milliseconds(20));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint rest = window.mapToGlobal(QPoint(200, 150));
        QCursor::setPos(rest);
        QTRY_COMPARE(QCursor::pos(), rest);

        hover->followPointer();
        QVERIFY(!hover->isHovered());
        card->move(160, 120);
        hover->followPointer();
        QVERIFY(hover->isHovered());
        card->move(10, 10);
        hover->followPointer();
        QVERIFY(!hover->isHovered());

        card->move(160, 120);
        hover->setEnabled(false);
        hover->followPointer();
        QVERIFY(!hover->isHovered());
        hover->setEnabled(true);
        card->setEnabled(false);
        hover->followPointer();
        QVERIFY(!hover->isHovered());
    }

    void pressScaleFollowsTheButton()
    {
        QWidget card;
        card.setFixedSize(100, 60);
        motion::HoverMotion *press = motion::pressScale(&card, 0.95, std::chrono::milliseconds(40));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTest::mousePress(&card, Qt::LeftButton, {}, card.rect().center());
        QTRY_VERIFY(!press->isRunning());
        QVERIFY(qAbs(press->scale() - 0.95) < 1e-9);
        QTest::mouseRelease(&card, Qt::LeftButton, {}, card.rect().center());
        QTRY_VERIFY(!press->isRunning());
        QCOMPARE(press->scale(), 1.0);
    }

    void loopRunsOnlyWhileVisibleAndActive()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *spinner = new QWidget;
        spinner->setFixedSize(20, 20);
        layout->addWidget(spinner);
        motion::LoopMotion *spin = motion::spin(spinner, std::chrono::milliseconds(200));
        spin->setActive(true);
        QVERIFY(!spin->isRunning()); // not shown yet
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(spin->isRunning());

        window.hide(); // an ancestor hiding stops it too
        QVERIFY(!spin->isRunning());
        QCOMPARE(spin->phase(), 0.0);
        window.show();
        QVERIFY(spin->isRunning());

        spin->setActive(false); // the state it showed ended
        QVERIFY(!spin->isRunning());
        QCOMPARE(spin->phase(), 0.0);
    }

    // The faint shadows cards stand on (2 % blurred over 8, 5 % over 4) show
    // around the card on a light window background, and fade out with distance.
    void faintShadowsShowAroundTheShape_data()
    {
        QTest::addColumn<qreal>("alpha");
        QTest::addColumn<qreal>("blur");
        QTest::newRow("card") << 0.02 << 8.0;
        QTest::newRow("section card") << 0.05 << 4.0;
    }
    void faintShadowsShowAroundTheShape()
    {
        QFETCH(qreal, alpha);
        QFETCH(qreal, blur);
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(236, 236, 236));
        {
            QPainter painter(&image);
            motion::paintSoftShadow(painter, QRectF(30, 30, 60, 60), 10, QColor::fromRgbF(0, 0, 0, float(alpha)), blur,
                                    QPointF(0, 2));
        }
        const int background = qGray(image.pixel(5, 5));
        // Just outside the shape's edge, beside it and below it.
        QVERIFY2(qGray(image.pixel(60, 92)) < background, qPrintable(QString::number(qGray(image.pixel(60, 92)))));
        QVERIFY2(qGray(image.pixel(28, 60)) < background, qPrintable(QString::number(qGray(image.pixel(28, 60)))));
        QCOMPARE(qGray(image.pixel(60, 30 + 2 + 60 + int(blur))), background);
    }

    void countedPulseEndsByItself()
    {
        QWidget field;
        field.setFixedSize(40, 20);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        motion::LoopMotion *pulse = motion::pulse(&field, std::chrono::milliseconds(50), 2);
        pulse->restart();
        QVERIFY(pulse->isRunning());
        QTRY_VERIFY(!pulse->isRunning());
        QCOMPARE(pulse->wave(), 0.0);
        // Hiding and showing again does not replay a spent pulse.
        field.hide();
        field.show();
        QVERIFY(!pulse->isRunning());
        pulse->restart();
        QVERIFY(pulse->isRunning());
    }

    // A wheel turned under a pointer at rest scrolls the cards under it: the
    // window tells none that the pointer left or came onto it. The card
    // scrolled away shows no hover, the one scrolled under the pointer shows
    // it, and a move back onto the first card (the one the window still takes
    // the pointer for being on) lights it and only it. Each hover of the kit.
    void theHoverGoesWithTheCardAWheelScrollsUnderThePointer_data()
    {
        QTest::addColumn<QString>("hover");
        QTest::newRow("hover motion") << QStringLiteral("motion");
        QTest::newRow("moved hover") << QStringLiteral("moved");
    }
    void theHoverGoesWithTheCardAWheelScrollsUnderThePointer()
    {
        QFETCH(QString, hover);
        QScrollArea scroll;
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        QList<QWidget *> cards;
        QList<std::function<bool()>> lit;
        for (int i = 0; i < 12; ++i) {
            auto *card = new QWidget;
            card->setObjectName(QStringLiteral("card %1").arg(i));
            card->setFixedSize(200, 50);
            layout->addWidget(card);
            cards << card;
            if (hover == u"motion") {
                motion::HoverMotion *motion = motion::hoverScale(card, 1.02, std::chrono::milliseconds(20));
                lit << [motion] { return motion->isHovered(); };
            } else {
                auto *moved = new kit::MovedHover(card, [](bool) {});
                lit << [moved] { return moved->isHovered(); };
            }
        }
        const auto litCards = [&] {
            QStringList names;
            for (int i = 0; i < cards.size(); ++i)
                if (lit.at(i)())
                    names << cards.at(i)->objectName();
            return names;
        };
        scroll.setWidget(column);
        scroll.setGeometry(100, 100, 240, 300);
        // Shown away from the pointer: no card takes it for being on it.
        QCursor::setPos(10, 10);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowActive(&scroll));
        QTRY_VERIFY(scroll.verticalScrollBar()->maximum() > 0);

        QWidget *first = cards.at(2);
        const QPoint restAt = first->mapToGlobal(first->rect().center());
        QCursor::setPos(restAt);
        QVERIFY(enter(first));
        QTRY_COMPARE(litCards(), QStringList{first->objectName()});

        QWheelEvent wheel(QPointF(first->rect().center()), QPointF(restAt), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(first, &wheel);
        QVERIFY(scroll.verticalScrollBar()->value() > 0);
        QWidget *under = nullptr;
        for (QWidget *card : std::as_const(cards))
            if (card->rect().contains(card->mapFromGlobal(restAt)))
                under = card;
        QVERIFY(under && under != first);
        QTRY_COMPARE(litCards(), QStringList{under->objectName()});

        // Back onto the first card, still in sight above.
        const QPoint backAt = first->mapToGlobal(first->rect().center());
        QVERIFY(scroll.viewport()->rect().contains(scroll.viewport()->mapFromGlobal(backAt)));
        QCursor::setPos(backAt);
        QTest::mouseMove(first, first->rect().center());
        QTRY_COMPARE(litCards(), QStringList{first->objectName()});
    }

    void expandAndFadeLeaveNoLimitOrEffectBehind()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *header = new QWidget;
        header->setFixedHeight(20);
        auto *content = new QWidget;
        content->setMinimumHeight(50);
        layout->addWidget(header);
        layout->addWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        motion::setExpanded(content, false, std::chrono::milliseconds(60));
        QVERIFY(content->isVisible()); // closes over time
        QTRY_VERIFY(content->isHidden());
        QCOMPARE(content->maximumHeight(), QWIDGETSIZE_MAX);

        motion::setExpanded(content, true, std::chrono::milliseconds(60));
        QVERIFY(content->isVisible());
        QTRY_COMPARE(content->maximumHeight(), QWIDGETSIZE_MAX);
        QTRY_VERIFY(!content->graphicsEffect());

        motion::fadeOut(header, std::chrono::milliseconds(40));
        QTRY_VERIFY(header->isHidden());
        QVERIFY(!header->graphicsEffect());

        motion::popIn(header, 0.8, std::chrono::milliseconds(60));
        QVERIFY(header->isVisible());
        QVERIFY(header->graphicsEffect());
        QTRY_VERIFY(!header->graphicsEffect());
        QVERIFY(header->isVisible());
    }

    void shadowStaysWithinTheMargins()
    {
        ShadowCard card;
        QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

        const int m = ShadowCard::kMargin;
        // Beneath the card, in the margin: shadow.
        QVERIFY(qAlpha(image.pixel(card.width() / 2, card.height() - m + 3)) > 0);
        // The outermost pixels stay clear: the shadow fits in the margins.
        for (int x = 0; x < card.width(); ++x) {
            QCOMPARE(qAlpha(image.pixel(x, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(x, card.height() - 1)), 0);
        }
        for (int y = 0; y < card.height(); ++y) {
            QCOMPARE(qAlpha(image.pixel(0, y)), 0);
            QCOMPARE(qAlpha(image.pixel(card.width() - 1, y)), 0);
        }
        // The card itself is painted over it, untinted.
        QCOMPARE(image.pixel(card.width() / 2, card.height() / 2), qRgb(255, 255, 255));
    }

    // Actions revealed from the trailing edge: reachable at once, in place
    // and without an effect once in, gone once out, and their room kept.
    void trailingRevealSlidesInAndOut()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *content = new QPushButton(QStringLiteral("Act"));
        auto *reveal = new motion::TrailingReveal(content, std::chrono::milliseconds(80), 16);
        layout->addWidget(reveal);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!content->isVisible());
        const QSize room = reveal->size();
        QVERIFY(!room.isEmpty());

        reveal->setRevealed(true);
        QVERIFY(content->isVisible());
        QVERIFY(reveal->isRunning());
        QVERIFY(content->x() > 0);
        QVERIFY(content->graphicsEffect());
        QTRY_VERIFY(!reveal->isRunning());
        QCOMPARE(content->x(), 0);
        QVERIFY(!content->graphicsEffect());
        QCOMPARE(reveal->size(), room);

        reveal->setRevealed(false);
        QVERIFY(reveal->isRunning());
        QTRY_VERIFY(!reveal->isRunning());
        QVERIFY(!content->isVisible());
        QVERIFY(!content->graphicsEffect());
        QCOMPARE(reveal->size(), room);

        // Hidden, it switches without moving.
        window.hide();
        reveal->setRevealed(true);
        QVERIFY(!reveal->isRunning());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(content->isVisible());
        QCOMPARE(content->x(), 0);
    }
};

QTEST_MAIN(TstMotionKit)
#include "tst_motion_kit.moc"
