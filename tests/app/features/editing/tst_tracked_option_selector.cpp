/*
 * Drives an option selector through real mouse clicks and checks what it writes, marks and
 * animates. A click runs the select callback that the row builder was given, which changes the
 * tracked value; the selector then brings its rows, changed mark and validation row into line.
 * That second half may need the event loop, so the tests poll for it with the QTRY macros. Layout
 * and animation are measured on shown windows, since sizes and motion are not settled before that.
 */
#include "symbol_view.h"
#include "tracked.h"
#include "tracked_option_selector.h"
#include "validation_animation_modifier.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tessaro;

namespace {

// The value instant is never offered as a row, so a test can set a value that matches none.
enum class Speed { slow, fast, instant };

} // namespace

class TstTrackedOptionSelector : public QObject {
    Q_OBJECT

private slots:
    void theOptionSelectorWritesTheChosenOption()
    {
        // Rejects only the value that has no row, so clicks always lead to valid values here and
        // the problem has to be set from code.
        vantro::Tracked<Speed> speed(Speed::slow, {[](const Speed &value) {
                                         return value == Speed::instant
                                                    ? vantro::ValidationResult::invalid(
                                                          vantro::ValidationSeverity::error, QStringLiteral("Too fast"),
                                                          QStringLiteral("Pick another"))
                                                    : vantro::ValidationResult::valid();
                                     }});
        TrackedOptionSelector selector(
            QStringLiteral("SPEED"), speed, QList<Speed>{Speed::slow, Speed::fast},
            TrackedOptionSelector::RowBuilder<Speed>([](const Speed &option, bool selected,
                                                        std::function<void()> select) {
                auto *button = new QPushButton(option == Speed::slow ? QStringLiteral("slow") : QStringLiteral("fast"));
                button->setCheckable(true);
                button->setChecked(selected);
                // The button is also the context of the connection, so the callback goes away
                // together with its row.
                QObject::connect(button, &QPushButton::clicked, button, [select] { select(); });
                return button;
            }));
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        // Asks for the rows anew at each call, so no pointer to a row is kept while the selection
        // changes. The cast holds because the builder above returns nothing but push buttons.
        const auto checked = [&selector] {
            QStringList names;
            for (QWidget *row : selector.rows())
                if (static_cast<QPushButton *>(row)->isChecked())
                    names.append(static_cast<QPushButton *>(row)->text());
            return names;
        };
        QCOMPARE(checked(), QStringList{QStringLiteral("slow")});
        QVERIFY(!selector.showsChangedMark());
        QTest::mouseClick(selector.rows().last(), Qt::LeftButton);
        // The value is compared without waiting, as the click writes it at once; only the display
        // is polled for.
        QCOMPARE(speed.wrappedValue(), Speed::fast);
        QTRY_COMPARE(checked(), QStringList{QStringLiteral("fast")});
        QVERIFY(selector.showsChangedMark());
        QVERIFY(!selector.showsValidationRow());
        // Going back to slow, the value it started with, clears the changed mark: the mark tells a
        // difference from the original, not that a click took place.
        QTest::mouseClick(selector.rows().first(), Qt::LeftButton);
        QTRY_VERIFY(!selector.showsChangedMark());
        // A value outside the options selects no row and shows its problem.
        speed.setWrappedValue(Speed::instant);
        QTRY_VERIFY(checked().isEmpty());
        QVERIFY(selector.showsValidationRow());
        QCOMPARE(selector.validationText(), QStringLiteral("Too fast"));
    }

    // The caption takes one line wherever the row has room for it, and wraps
    // only where it has not, without widening the page.
    void theCaptionWrapsOnlyWhereItMust_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("a form at 900 px") << 460 << true;
        QTest::newRow("narrower than the caption") << 120 << false;
    }
    void theCaptionWrapsOnlyWhereItMust()
    {
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        const QString title = QStringLiteral("Third-party Content Declaration");
        vantro::Tracked<Speed> speed(Speed::slow);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        column->addWidget(new TrackedOptionSelector(
            title, speed, QList<Speed>{Speed::slow, Speed::fast},
            TrackedOptionSelector::RowBuilder<Speed>([](const Speed &, bool, std::function<void()>) {
                auto *row = new QLabel(QStringLiteral("an answer"));
                // A wrapping label can become narrow, so the row does not itself force the page
                // wider than the 120 px case.
                row->setWordWrap(true);
                return row;
            })));
        // The stretch takes the spare part of the 400 px height; otherwise the caption could be
        // given more than its text needs and be mistaken for a wrapped one.
        column->addStretch(1);
        page.resize(width, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QLabel *caption = nullptr;
        for (QLabel *label : page.findChildren<QLabel *>())
            if (label->text() == title)
                caption = label;
        QVERIFY(caption);
        QTRY_VERIFY(caption->width() > 0);
        const int lineHeight = caption->fontMetrics().height();
        // Anything under two line heights counts as one line, which leaves room for a small
        // margin: with lines of 18 px the limit is 36.
        QCOMPARE(caption->height() < 2 * lineHeight, oneLine);
        // Measures the wrapped title at the caption's real width; the 1000 px only leave enough
        // height. A caption lower than this would cut its text off.
        const QRect needed =
            caption->fontMetrics().boundingRect(QRect(0, 0, caption->width(), 1000), Qt::TextWordWrap, title);
        QVERIFY(needed.height() <= caption->height());
        // A layout enlarges a window that is below its minimum size, so an unchanged width proves
        // the selector asked for no more.
        QVERIFY(page.width() == width);
    }

    // A critical problem draws the eye with a few breaths of its mark, then
    // the mark rests; lesser problems only grow their mark in.
    void theValidationMarkPulsesOnlyForACriticalProblem_data()
    {
        QTest::addColumn<vantro::ValidationSeverity>("severity");
        QTest::addColumn<bool>("pulses");
        QTest::newRow("critical") << vantro::ValidationSeverity::critical << true;
        QTest::newRow("error") << vantro::ValidationSeverity::error << false;
    }

    void theValidationMarkPulsesOnlyForACriticalProblem()
    {
        QFETCH(vantro::ValidationSeverity, severity);
        QFETCH(bool, pulses);
        // Here the offered option fast is the invalid one, so a click is enough to raise the
        // problem with the row's severity.
        vantro::Tracked<Speed> speed(Speed::slow, {[severity](const Speed &value) {
                                         return value == Speed::fast ? vantro::ValidationResult::invalid(
                                                                           severity, QStringLiteral("Too fast"))
                                                                     : vantro::ValidationResult::valid();
                                     }});
        TrackedOptionSelector selector(
            QStringLiteral("SPEED"), speed, QList<Speed>{Speed::slow, Speed::fast},
            TrackedOptionSelector::RowBuilder<Speed>([](const Speed &option, bool, std::function<void()> select) {
                auto *button = new QPushButton(option == Speed::slow ? QStringLiteral("slow") : QStringLiteral("fast"));
                QObject::connect(button, &QPushButton::clicked, button, [select] { select(); });
                return button;
            }));
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        kit::ValidationAnimationModifier *animation = selector.validationAnimation();
        QVERIFY(!animation->isShown());

        QTest::mouseClick(selector.rows().last(), Qt::LeftButton);
        QTRY_VERIFY(animation->isShown());
        auto *mark = qobject_cast<kit::SymbolView *>(animation->parent());
        QVERIFY(mark);
        // Starts at the resting size, so a mark that merely grows in from below leaves it at 1.
        qreal largest = 1;
        // Sampling lasts at least one second, so a pulse that has not begun is not taken for one
        // that is over, and at most seven. In between it ends once the pulse has stopped and the
        // scale is back at 1. The waits of 20 ms keep the event loop, and with it the animation,
        // running.
        QElapsedTimer watch;
        watch.start();
        // Watch well past the last beat: the mark must come to rest at its size.
        while (watch.elapsed() < 7000 && (animation->isPulsing() || !qFuzzyCompare(mark->scale(), 1.0) ||
                                          watch.elapsed() < 1000)) {
            largest = std::max(largest, mark->scale());
            QTest::qWait(20);
        }
        // A peak above 1.05 counts as a pulse, so tiny deviations do not. The checks after it
        // matter because the loop can also end by running out of time.
        QCOMPARE(largest > 1.05, pulses);
        QVERIFY(!animation->isPulsing());
        QCOMPARE(mark->scale(), 1.0);
        QCOMPARE(mark->opacity(), 1.0);

        // Back to a valid value: the mark goes.
        QTest::mouseClick(selector.rows().first(), Qt::LeftButton);
        // The state turns first and the mark may still need time to leave, so each is waited for
        // separately.
        QTRY_VERIFY(!animation->isShown());
        QTRY_VERIFY(!mark->isVisible());
    }
};

QTEST_MAIN(TstTrackedOptionSelector)
#include "tst_tracked_option_selector.moc"
