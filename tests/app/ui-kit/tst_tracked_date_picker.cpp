#include "date_control_appearance.h"
#include "field_frame.h"
#include "kit_style.h"
#include "symbol_view.h"
#include "tracked_date_picker.h"

#include "event_turns.h"
#include "pointer_events.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <ctime>
#include <optional>

using namespace tessaro;
using namespace tessaro::kit;
using vantro::ValidationResult;
using vantro::ValidationSeverity;

namespace {

// The zone this run stands in (ctest runs the suite in several), with its
// offsets from UTC as the zone's rules give them, written out here rather
// than read from Qt or from the field.
struct Zone {
    QByteArray name;
    int januaryMinutes; // east of UTC
    int mayMinutes;
    QString mayOffsetText;
};

Zone zone()
{
    const QByteArray name = qgetenv("TZ");
    if (name == "Asia/Kolkata")
        return {name, 330, 330, QStringLiteral("UTC+05:30")};
    if (name == "America/St_Johns")
        return {name, -210, -150, QStringLiteral("UTC-02:30")};
    return {"UTC", 0, 0, QStringLiteral("UTC")};
}

// "HH:mm" of a UTC hour on a clock `offset` minutes east of UTC.
QString wallClock(int utcHour, int offset)
{
    const int minutes = ((utcHour * 60 + offset) % 1440 + 1440) % 1440;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// A wheel turned over `widget` as the window system delivers it: to the
// widget under the pointer, passed on to its parents while none takes it.
void turnWheel(QWidget *widget, int notches)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As QTest does for keys: sendEvent would mark it as sent by the program,
    // which Qt hands to the receiver alone.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel);
}

// Brings the focus with Tab, from wherever it is in `target`'s window, to
// `target` and along a date field's parts to `section`, as a user reaches
// them by the keyboard; true once there.
bool tabTo(QWidget *target, std::optional<QDateTimeEdit::Section> section = std::nullopt)
{
    QWidget *window = target->window();
    auto *edit = qobject_cast<QDateTimeEdit *>(target);
    const auto there = [&] {
        return window->focusWidget() == target && (!section || (edit && edit->currentSection() == *section));
    };
    for (int press = 0; press < 30 && !there(); ++press) {
        // Within the field, Shift+Tab goes back to a part before the one at the caret.
        bool back = false;
        if (edit && section && window->focusWidget() == edit)
            for (int index = 0; index < edit->currentSectionIndex(); ++index)
                back = back || edit->sectionAt(index) == *section;
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return there();
}

TrackedDatePicker::Options withTime()
{
    TrackedDatePicker::Options o;
    o.label = QStringLiteral("Earliest Release Date");
    o.displayedComponents = TrackedDatePicker::Component::date | TrackedDatePicker::Component::hourAndMinute;
    return o;
}

void typeKeys(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

} // namespace

class TstTrackedDatePicker : public QObject {
    Q_OBJECT
private slots:
    // An empty field shows no date it does not hold, not even on focus; the
    // first step picks the date a pick starts from (now) and writes it.
    void emptyFieldShowsNoDateAndTheFirstStepWrites()
    {
        vantro::Tracked<std::optional<QDateTime>> field{std::nullopt};
        QSignalSpy writes(&field, &vantro::TrackedBase::valueChanged);
        TrackedDatePicker picker(field, withTime());
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QVERIFY(tabTo(picker.dateEdit()));
        QCOMPARE(picker.dateEdit()->text(), QStringLiteral("No date chosen"));
        QVERIFY(!field.wrappedValue().has_value());
        QCOMPARE(writes.count(), 0);

        QTest::keyClick(picker.dateEdit(), Qt::Key_Up);
        QVERIFY(field.wrappedValue().has_value());
        QVERIFY(qAbs(field.wrappedValue()->secsTo(QDateTime::currentDateTime())) < 120);
        QCOMPARE(*field.wrappedValue(), picker.dateEdit()->dateTime());
        QVERIFY(field.hasChanged());
    }

    // The calendar of an empty field opens on the day a pick starts from, not
    // at the control's floor; choosing that day writes it at the starting
    // hour: the next whole UTC hour.
    void anEmptyFieldsCalendarOpensWhereAPickStarts()
    {
        vantro::Tracked<std::optional<QDateTime>> field{std::nullopt};
        TrackedDatePicker::Options o = withTime();
        o.dateRange = QDateTime::currentDateTime();
        o.wholeHours = true;
        TrackedDatePicker picker(field, o);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QDateTimeEdit *edit = picker.dateEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        const QDateTime utc = QDateTime::currentDateTimeUtc();
        const QDateTime start = QDateTime(utc.date(), QTime(utc.time().hour(), 0), Qt::UTC).addSecs(3600);
        QCOMPARE(calendar->yearShown(), start.toLocalTime().date().year());
        QCOMPARE(calendar->monthShown(), start.toLocalTime().date().month());
        QVERIFY(!field.wrappedValue().has_value());
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QVERIFY(field.wrappedValue().has_value());
        // The hour may turn while the test runs.
        QVERIFY2(*field.wrappedValue() == start || *field.wrappedValue() == start.addSecs(3600),
                 qPrintable(field.wrappedValue()->toUTC().toString(Qt::ISODate)));
        QCOMPARE(edit->dateTime(), *field.wrappedValue());
        QVERIFY(picker.refusalText().isEmpty());
    }

    // A day typed alone into an empty field, left with Tab, takes the time
    // a calendar pick of a day takes there: the hour picks start from (the
    // next whole UTC hour), on this computer's clock. It is not a shift of
    // the typed day by the zone: the day stays the day typed, and the field
    // shows what it holds.
    void aDayTypedAloneTakesTheTimeAPickStartsFrom()
    {
        vantro::Tracked<std::optional<QDateTime>> field{std::nullopt};
        TrackedDatePicker::Options o = withTime();
        o.dateRange = QDateTime::currentDateTime();
        o.wholeHours = true;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *picker = new TrackedDatePicker(field, o, &window);
        auto *after = new QLineEdit(&window);
        column->addWidget(picker);
        column->addWidget(after);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(picker->dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
        QVERIFY(picker->dateEdit()->hasFocus());
        typeKeys(QStringLiteral("2027-06-03"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(after));
        QVERIFY(field.wrappedValue() && field.wrappedValue()->isValid());
        const QDateTime utc = QDateTime::currentDateTimeUtc();
        const QDateTime start = QDateTime(utc.date(), QTime(utc.time().hour(), 0), Qt::UTC).addSecs(3600);
        const QDateTime held = field.wrappedValue()->toLocalTime();
        QCOMPARE(held.date(), QDate(2027, 6, 3));
        // The hour may turn while the test runs.
        QVERIFY2(held.time() == start.toLocalTime().time() || held.time() == start.addSecs(3600).toLocalTime().time(),
                 qPrintable(held.toString(Qt::ISODate)));
        QCOMPARE(held.toUTC().time().minute(), 0);
        QCOMPARE(picker->dateEdit()->dateTime(), held);
        QVERIFY(picker->refusalText().isEmpty());
    }

    // A whole date typed over the field is read as the user wrote it: as the
    // field shows dates (spaces as they come), with the month spelt out, or
    // as an ISO date; a day alone keeps the time the field holds.
    void aWholeTypedDateIsReadAsWritten_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime christmasEve(QDate(2031, 12, 24), QTime(9, 0));
        QTest::newRow("as shown") << QStringLiteral("24 Dec 2031 09:00") << christmasEve;
        QTest::newRow("spaces as they come") << QStringLiteral(" 24  Dec 2031   9:00 ") << christmasEve;
        QTest::newRow("month spelt out") << QStringLiteral("24 December 2031 09:00") << christmasEve;
        QTest::newRow("month first") << QStringLiteral("Dec 24, 2031 09:00") << christmasEve;
        QTest::newRow("ISO") << QStringLiteral("2031-12-24 09:00") << christmasEve;
        QTest::newRow("ISO with T") << QStringLiteral("2031-12-24T09:00") << christmasEve;
        QTest::newRow("day alone") << QStringLiteral("24 Dec 2031") << QDateTime(QDate(2031, 12, 24), QTime(18, 0));
    }
    void aWholeTypedDateIsReadAsWritten()
    {
        QFETCH(QString, typed);
        QFETCH(QDateTime, expected);
        vantro::Tracked<std::optional<QDateTime>> field{QDateTime(QDate(2030, 1, 2), QTime(18, 0))};
        TrackedDatePicker picker(field, withTime());
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QVERIFY(tabTo(picker.dateEdit()));
        QTest::keyClick(picker.dateEdit(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(field.wrappedValue(), expected);
        QCOMPARE(picker.dateEdit()->dateTime(), expected);
        QVERIFY(picker.dateEdit()->isVisible());
        QVERIFY(picker.refusalText().isEmpty());
    }

    // The field shows its date as the dates beside it read, in the user's
    // locale: the medium date and the locale's clock, to the minute; and
    // what it shows can be typed back.
    void theDateReadsAsTheLocaleWritesIt_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("de_DE") << "de_DE"
                               << "24. Dez. 2031 09:05";
        QTest::newRow("en_US") << "en_US"
                               << "Dec 24, 2031 9:05 AM";
    }
    void theDateReadsAsTheLocaleWritesIt()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        const QLocale before;
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        QLocale::setDefault(QLocale(locale));
        const QDateTime christmasEve(QDate(2031, 12, 24), QTime(9, 5));
        vantro::Tracked<std::optional<QDateTime>> field{QDateTime(QDate(2030, 1, 2), QTime(18, 0))};
        TrackedDatePicker picker(field, withTime());
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        field.setWrappedValue(christmasEve);
        QTRY_COMPARE(picker.dateEdit()->text(), shown);

        field.setWrappedValue(QDateTime(QDate(2030, 1, 2), QTime(18, 0)));
        QVERIFY(tabTo(picker.dateEdit()));
        QTest::keyClick(picker.dateEdit(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(shown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(field.wrappedValue(), christmasEve);
        QVERIFY(picker.refusalText().isEmpty());
    }

    // How to type a date, said of text the field cannot read, keeps the
    // example's day and its time on one line as the words wrap, at every
    // width whose line can hold them.
    void theExampleDateKeepsItsTimeOnItsLine()
    {
        const QDateTime stored(QDate(2030, 1, 20), QTime(18, 0));
        vantro::Tracked<std::optional<QDateTime>> field{stored};
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *picker = new TrackedDatePicker(field, withTime(), &window);
        column->addWidget(picker);
        column->addStretch(1);
        window.resize(640, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(tabTo(picker->dateEdit()));
        QTest::keyClick(picker->dateEdit(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("next friday"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(picker->messageLine()->isVisible());
        const QString why = picker->refusalText();
        const QString like = QStringLiteral("Type it like ");
        const qsizetype at = why.indexOf(like);
        QVERIFY2(at > 0 && why.endsWith(u'.'), qPrintable(why));
        QString example = why.mid(at + like.size()).chopped(1);
        example.replace(QChar(QChar::Nbsp), u' ');
        // The day, the month, the year and the time.
        QVERIFY2(example.count(u' ') >= 3, qPrintable(example));
        auto *words = picker->messageLine()->findChild<QWidget *>(QStringLiteral("message"));
        QVERIFY(words);
        const QFontMetrics metrics(words->font());
        int held = 0;
        for (int width = 640; width >= window.minimumSizeHint().width(); width -= 4) {
            window.resize(width, 300);
            QTRY_COMPARE(window.width(), width);
            testing::runQueuedWork();
            QStringList lines = picker->messageLinesShown();
            // Where even the lines kept cannot hold the words, they are cut.
            if (metrics.horizontalAdvance(example) > words->width() || lines.join(u' ').contains(u'\u2026'))
                continue;
            ++held;
            for (QString &line : lines)
                line.replace(QChar(QChar::Nbsp), u' ');
            QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                                 [&example](const QString &line) { return line.contains(example); }),
                     qPrintable(QStringLiteral("%1 wide: %2").arg(words->width()).arg(lines.join(QStringLiteral(" | ")))));
        }
        QVERIFY2(held > 10, qPrintable(QString::number(held)));
    }

    // Alt+Down over typed text the field cannot read opens the calendar all
    // the same, however the keys came to the text: at once, after leaving
    // it and coming back by the keys, or after its refusal came with
    // Return. Why the text is not read stays said meanwhile; a day picked
    // there takes the text's place, and Escape leaves the text to be
    // mended, the keys in it.
    void theCalendarOpensOverUnreadableText_data()
    {
        QTest::addColumn<int>("came"); // 0 at once, 1 Tab out and Shift+Tab back, 2 after Return
        // 0 Escape, 1 the next day picked, 2 Return on the day it opened on,
        // 3 a click on the day it opened on
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("byArrow"); // the arrow clicked in the place of Alt+Down
        const char *ways[] = {"at once", "Tab out and Shift+Tab back", "after its refusal"};
        for (int came = 0; came < 3; ++came) {
            QTest::newRow(QByteArray(ways[came]) + ", a day picked") << came << 1 << false;
            QTest::newRow(QByteArray(ways[came]) + ", Escape") << came << 0 << false;
            QTest::newRow(QByteArray(ways[came]) + ", Return on its day") << came << 2 << false;
            QTest::newRow(QByteArray(ways[came]) + ", its day clicked") << came << 3 << false;
        }
        QTest::newRow("the arrow clicked, a day picked") << 0 << 1 << true;
        QTest::newRow("the arrow clicked, Escape") << 0 << 0 << true;
        QTest::newRow("the arrow clicked, Return on its day") << 0 << 2 << true;
        QTest::newRow("the arrow clicked, its day clicked") << 0 << 3 << true;
    }
    void theCalendarOpensOverUnreadableText()
    {
        QFETCH(int, came);
        QFETCH(int, pick);
        QFETCH(bool, byArrow);
        const QDateTime stored(QDate(2030, 1, 2), QTime(18, 0));
        vantro::Tracked<std::optional<QDateTime>> field{stored};
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *picker = new TrackedDatePicker(field, withTime(), &window);
        auto *other = new QLineEdit(&window);
        column->addWidget(picker);
        column->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QDateTimeEdit *edit = picker->dateEdit();
        QVERIFY(tabTo(edit));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("next friday"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker->typedEntry()));
        if (came == 1) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(other->hasFocus());
            QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker->typedEntry()));
        } else if (came == 2) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(picker->messageLine()->isVisible());
        }
        if (byArrow)
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar && calendar->isVisible());
        // On the date the field had before the text was typed.
        QCOMPARE(calendar->selectedDate(), stored.date());
        QVERIFY2(picker->refusalText().contains(QStringLiteral("is not a date")), qPrintable(picker->refusalText()));
        QWidget *keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget()->focusWidget()
                                                          : QApplication::focusWidget();
        QVERIFY(keys && calendar->isAncestorOf(keys));
        if (pick != 0) {
            if (pick == 1)
                QTest::keyClick(keys, Qt::Key_Right);
            if (pick == 3) {
                // The day the keys start from is the one it opened on.
                auto *grid = calendar->findChild<QTableView *>();
                QVERIFY(grid && grid->currentIndex().isValid());
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->currentIndex()).center());
            } else {
                QTest::keyClick(keys, Qt::Key_Return);
            }
            QTRY_VERIFY(!calendar->isVisible());
            // The day it opened on picked changes nothing of the control,
            // yet the text gives way to it all the same.
            QCOMPARE(field.wrappedValue(), pick == 1 ? stored.addDays(1) : stored);
            QVERIFY(picker->typedEntry()->isHidden());
            QCOMPARE(picker->refusalText(), QString());
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
        } else {
            QTest::keyClick(keys, Qt::Key_Escape);
            QTRY_VERIFY(!calendar->isVisible());
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker->typedEntry()));
            QCOMPARE(picker->typedEntry()->text(), QStringLiteral("next friday"));
            QVERIFY(field.wrappedValue().has_value() && !field.wrappedValue()->isValid());
            // The keys go on into the text (selected whole as Tab brought
            // them there), and Escape there gives it up.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            QCOMPARE(picker->typedEntry()->text(), QStringLiteral("next frida"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(field.wrappedValue(), std::optional(stored));
        }
    }

    // A huge text typed is not measured whole for the message place: what is
    // left off says so with an ellipsis, even where the lines had room for more.
    void aHugeTypedTextIsCutVisibly()
    {
        vantro::Tracked<std::optional<QDateTime>> field{QDateTime(QDate(2030, 1, 2), QTime(18, 0))};
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *picker = new TrackedDatePicker(field, withTime(), &window);
        column->addWidget(picker);
        window.resize(6000, 200);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(tabTo(picker->dateEdit()));
        QTest::keyClick(picker->dateEdit(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("no ").repeated(150).trimmed());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!picker->messageLinesShown().isEmpty());
        const QString whole = picker->messageLineText();
        QVERIFY(whole.size() > 400 && !whole.contains(QChar(0x2026)));
        const QStringList shown = picker->messageLinesShown();
        QVERIFY2(shown.size() < 3, qPrintable(shown.join(u" | ")));
        QVERIFY2(shown.last().endsWith(QChar(0x2026)), qPrintable(shown.join(u" | ")));
    }

    // A date typed over the field is the field's value as soon as it reads as
    // one, not only once editing ends: a window closed, a section left or a
    // language switched in the middle asks about it like any other change.
    // Text that is no date (yet) is a change too, one that keeps no date (an
    // invalid one, which the field's rules refuse to save): nothing is kept
    // under text that says otherwise. Escape, and a value given from
    // elsewhere (a discard), take the text back.
    void aTypedDateIsAChangeAtOnce()
    {
        const QDateTime stored(QDate(2030, 1, 2), QTime(18, 0));
        vantro::Tracked<std::optional<QDateTime>> field{stored};
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *picker = new TrackedDatePicker(field, withTime(), &window);
        auto *other = new QLineEdit(&window);
        column->addWidget(picker);
        column->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(tabTo(picker->dateEdit()));
        QTest::keyClick(picker->dateEdit(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("28 May 2031 08:00"));
        QVERIFY(picker->typedEntry()->isVisible());
        const QDateTime typed(QDate(2031, 5, 28), QTime(8, 0));
        QCOMPARE(field.wrappedValue(), typed);
        QVERIFY(field.hasChanged());
        // Half-way through a change of the minutes the text reads as no date.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QVERIFY(field.wrappedValue().has_value() && !field.wrappedValue()->isValid());
        QVERIFY(field.hasChanged());
        typeKeys(QStringLiteral("30"));
        QCOMPARE(field.wrappedValue(), QDateTime(QDate(2031, 5, 28), QTime(8, 30)));

        // Escape gives it all up: the field holds its stored date again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(field.wrappedValue(), stored);
        QVERIFY(!field.hasChanged());

        // Text that never reads as a date leaves the field as it was, and
        // stays to be mended when the focus moves on.
        QVERIFY(tabTo(picker->dateEdit()));
        QTest::keyClick(picker->dateEdit(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("next friday"));
        QVERIFY(field.wrappedValue().has_value() && !field.wrappedValue()->isValid());
        QVERIFY(field.hasChanged());
        QVERIFY(testing::clickWhenReachable(other));
        QTRY_VERIFY(other->hasFocus());
        QVERIFY2(picker->refusalText().contains(QStringLiteral("is not a date")), qPrintable(picker->refusalText()));
        QVERIFY(field.hasChanged());
        QVERIFY(!field.wrappedValue()->isValid());
        QCOMPARE(picker->typedEntry()->text(), QStringLiteral("next friday"));

        // A discard takes the text back with the change.
        field.discardChanges();
        QVERIFY(!picker->typedEntry()->isVisible());
        QCOMPARE(picker->refusalText(), QString());
        QCOMPARE(picker->dateEdit()->dateTime(), stored);
        QCOMPARE(picker->dateEdit()->text(), QStringLiteral("2 Jan 2030 18:00"));
    }

    // Tab and Shift+Tab leave typed text as Return does, and go on to the
    // next or previous control: a date is kept, text that cannot be kept
    // stays to be mended, with why, and stays a change.
    void tabLeavesTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("read");
        QTest::newRow("date, Tab") << QStringLiteral("28 May 2031 08:00") << true << true;
        QTest::newRow("date, Shift+Tab") << QStringLiteral("28 May 2031 08:00") << false << true;
        QTest::newRow("no date, Tab") << QStringLiteral("next friday") << true << false;
        QTest::newRow("half a date, Shift+Tab") << QStringLiteral("28 Ma") << false << false;
    }
    void tabLeavesTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, forward);
        QFETCH(bool, read);
        const QDateTime stored(QDate(2030, 1, 2), QTime(18, 0));
        vantro::Tracked<std::optional<QDateTime>> field{stored};
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *picker = new TrackedDatePicker(field, withTime(), &window);
        auto *after = new QLineEdit(&window);
        column->addWidget(before);
        column->addWidget(picker);
        column->addWidget(after);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(picker->dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
        QVERIFY(picker->dateEdit()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(typed);
        QVERIFY(picker->typedEntry()->hasFocus());
        if (forward)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(forward ? after : before));
        QVERIFY(field.hasChanged());
        if (read) {
            QCOMPARE(field.wrappedValue(), QDateTime(QDate(2031, 5, 28), QTime(8, 0)));
            QVERIFY(!picker->typedEntry()->isVisible());
            QCOMPARE(picker->dateEdit()->text(), QStringLiteral("28 May 2031 08:00"));
            QCOMPARE(picker->refusalText(), QString());
        } else {
            QVERIFY(!field.wrappedValue()->isValid());
            QVERIFY(picker->typedEntry()->isVisible());
            QCOMPARE(picker->typedEntry()->text(), typed);
            QVERIFY2(picker->refusalText().contains(QStringLiteral("is not a date")),
                     qPrintable(picker->refusalText()));
        }
    }

    void failingDateShowsMessageAndTint_data()
    {
        QTest::addColumn<ValidationSeverity>("severity");
        QTest::addColumn<bool>("tinted");
        QTest::newRow("critical") << ValidationSeverity::critical << true;
        QTest::newRow("error") << ValidationSeverity::error << false;
    }
    void failingDateShowsMessageAndTint()
    {
        QFETCH(ValidationSeverity, severity);
        QFETCH(bool, tinted);
        const auto rule = [severity](const std::optional<QDateTime> &v) {
            return v ? ValidationResult::invalid(severity, QStringLiteral("Too early"), QStringLiteral("Pick later"))
                     : ValidationResult::valid();
        };
        vantro::Tracked<std::optional<QDateTime>> field{std::nullopt, {rule}};
        TrackedDatePicker::Options o;
        o.label = QStringLiteral("Date");
        TrackedDatePicker picker(field, o);
        picker.show();
        QVERIFY(!picker.messageLine()->isVisible());
        QVERIFY(!picker.headerSymbol()->isVisible());

        field.setWrappedValue(QDateTime(QDate(2030, 1, 2), QTime(9, 0)));
        QCOMPARE(picker.dateEdit()->dateTime(), QDateTime(QDate(2030, 1, 2), QTime(9, 0)));
        QVERIFY(picker.messageLine()->isVisible());
        QCOMPARE(picker.messageText(), QStringLiteral("Too early"));
        QCOMPARE(picker.suggestedFixLabel(), QStringLiteral("• Pick later"));
        QCOMPARE(picker.fieldFrame()->fieldStyle().background == quaternaryFill(0.3), !tinted);
        QCOMPARE(picker.fieldFrame()->fieldStyle().borderWidth, 1.0);
    }

    // Typing a day and picking one in the calendar write it; a day before the
    // range is refused with the reason and taken back when the edit ends.
    void typedAndCalendarPicksWriteAndEarlierOnesSayWhy()
    {
        const auto at = [](int day) { return QDateTime(QDate(2030, 1, day), QTime(9, 0), Qt::UTC); };
        vantro::Tracked<std::optional<QDateTime>> field{at(2)};
        TrackedDatePicker::Options o = withTime();
        o.dateRange = QDateTime::currentDateTime();
        o.wholeHours = true;
        o.note = QStringLiteral("Whole hours only.");
        QWidget window;
        auto *picker = new TrackedDatePicker(field, o, &window);
        auto *other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDateTimeEdit *edit = picker->dateEdit();
        QCOMPARE(edit->text(), QStringLiteral("2 Jan 2030 ") + wallClock(9, zone().januaryMinutes));
        QCOMPARE(picker->noteText(), QStringLiteral("Whole hours only."));

        // The day, typed over the day shown.
        QVERIFY(tabTo(edit, QDateTimeEdit::DaySection));
        QTest::keyClicks(edit, QStringLiteral("15"));
        QCOMPARE(field.wrappedValue(), at(15));

        // The next day, from the calendar.
        // The drop-down arrow at the control's right edge opens the calendar.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Right);
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(field.wrappedValue(), at(16));
        QVERIFY(picker->refusalText().isEmpty());

        // A year long past: refused with why, the field keeps its date.
        QVERIFY(tabTo(edit, QDateTimeEdit::YearSection));
        QTest::keyClicks(edit, QStringLiteral("2020"));
        QCOMPARE(field.wrappedValue(), at(16));
        QVERIFY2(picker->refusalText().contains(QStringLiteral("cannot be chosen: the earliest is")),
                 qPrintable(picker->refusalText()));
        QVERIFY(testing::clickWhenReachable(other));
        QTRY_VERIFY(other->hasFocus());
        QTRY_COMPARE(edit->dateTime(), at(16));
    }

    // App Store Connect keeps whole UTC hours. The field shows the kept value
    // on this computer's clock, minutes and all where the zone is half an
    // hour off UTC, and every pick keeps the UTC hour it lies in: a day
    // picked later keeps 17:00 UTC rather than the local hour's start.
    void wholeUtcHoursAreShownWithTheirLocalMinutes()
    {
        const Zone here = zone();
        const QDateTime stored(QDate(2027, 5, 28), QTime(17, 0), Qt::UTC);
        vantro::Tracked<std::optional<QDateTime>> field{std::nullopt};
        field.load(stored);
        TrackedDatePicker::Options o = withTime();
        o.wholeHours = true;
        TrackedDatePicker picker(field, o);
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QDateTimeEdit *edit = picker.dateEdit();
        QCOMPARE(edit->text(), QStringLiteral("28 May 2027 ") + wallClock(17, here.mayMinutes));
        QVERIFY2(picker.timeZoneText().contains(here.mayOffsetText), qPrintable(picker.timeZoneText()));

        // Another day, typed into the day: the same UTC hour on that day.
        QVERIFY(tabTo(edit, QDateTimeEdit::DaySection));
        QTest::keyClicks(edit, QStringLiteral("29"));
        QCOMPARE(field.wrappedValue()->toUTC(), QDateTime(QDate(2027, 5, 29), QTime(17, 0), Qt::UTC));
        QCOMPARE(edit->text(), QStringLiteral("29 May 2027 ") + wallClock(17, here.mayMinutes));

        // Another hour, typed into the hour: the zone's minutes stay.
        QVERIFY(tabTo(edit, QDateTimeEdit::HourSection));
        QTest::keyClicks(edit, QStringLiteral("11"));
        const int minutes = ((here.mayMinutes % 60) + 60) % 60;
        const QDateTime eleven(QDate(2027, 5, 29), QTime(11, minutes), Qt::OffsetFromUTC, here.mayMinutes * 60);
        QCOMPARE(field.wrappedValue()->toUTC(), eleven.toUTC());
        QCOMPARE(eleven.toUTC().time().minute(), 0);
        QCOMPARE(edit->text(), QStringLiteral("29 May 2027 11:%1").arg(minutes, 2, 10, QLatin1Char('0')));

        // Minutes set to anything else keep the hour's start.
        edit->setDateTime(QDateTime(QDate(2027, 5, 29), QTime(11, minutes)).addSecs(17 * 60));
        QCOMPARE(field.wrappedValue()->toUTC(), eleven.toUTC());
        QCOMPARE(edit->dateTime(), eleven);
    }

    // A time typed in full is kept only as typed. One that is no whole UTC
    // hour here (13:00 in India) keeps nothing new: the text stays, marked as
    // a change that cannot be saved, with why and which times can be taken,
    // however the typing ends. A whole UTC hour typed is kept as shown.
    void aTypedTimeIsKeptOnlyAsTyped_data()
    {
        QTest::addColumn<int>("leave");
        QTest::newRow("not left") << 0;
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void aTypedTimeIsKeptOnlyAsTyped()
    {
        QFETCH(int, leave);
        const Zone here = zone();
        const QDateTime stored(QDate(2027, 5, 28), QTime(17, 0), Qt::UTC);
        vantro::Tracked<std::optional<QDateTime>> field{std::nullopt};
        field.load(stored);
        TrackedDatePicker::Options o = withTime();
        o.wholeHours = true;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *picker = new TrackedDatePicker(field, o, &window);
        auto *other = new QLineEdit(&window);
        column->addWidget(picker);
        column->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto finish = [leave] {
            if (leave)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(leave));
        };

        // Half past 07:00 UTC on this clock: 13:00 in India, 07:30 in UTC.
        const QString halfPast = wallClock(7, here.mayMinutes + 30);
        QTest::mouseClick(picker->dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("28 May 2027 ") + halfPast);
        finish();
        QVERIFY(field.hasChanged());
        QVERIFY(!field.wrappedValue()->isValid());
        QVERIFY(picker->typedEntry()->isVisible());
        QCOMPARE(picker->typedEntry()->text(), QStringLiteral("28 May 2027 ") + halfPast);
        const QString why = picker->refusalText();
        QVERIFY2(why.contains(halfPast + QStringLiteral(" cannot be kept")), qPrintable(why));
        QVERIFY2(why.contains(wallClock(7, here.mayMinutes) + QStringLiteral(" and ") + wallClock(8, here.mayMinutes)),
                 qPrintable(why));
        QCOMPARE(QApplication::focusWidget(),
                 leave == Qt::Key_Tab ? static_cast<QWidget *>(other) : static_cast<QWidget *>(picker->typedEntry()));

        // Mended to a whole UTC hour, it is kept exactly as typed.
        QTest::mouseClick(picker->typedEntry(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        const QString whole = wallClock(8, here.mayMinutes);
        typeKeys(whole);
        const QDateTime eight(QDate(2027, 5, 28), QTime(8, 0), Qt::UTC);
        QCOMPARE(field.wrappedValue()->toUTC(), eight);
        QCOMPARE(picker->refusalText(), QString());
        finish();
        if (leave) {
            QVERIFY(!picker->typedEntry()->isVisible());
            QCOMPARE(picker->dateEdit()->text(), QStringLiteral("28 May 2027 ") + whole);
        }
        QCOMPARE(field.wrappedValue()->toUTC(), eight);
    }

    // Why a typed time cannot be kept names it and the hours that can, on the
    // locale's own clock: 12 hours where the locale counts them so.
    void anUnkeptTimeReadsAsTheLocaleWritesIt_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("clock");
        QTest::newRow("en_US") << "en_US" << "Dec 24, 2031 " << "h:mm AP";
        QTest::newRow("de_DE") << "de_DE" << "24. Dez. 2031 " << "HH:mm";
    }
    void anUnkeptTimeReadsAsTheLocaleWritesIt()
    {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QFETCH(QString, clock);
        const QLocale before;
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        QLocale::setDefault(QLocale(locale));
        const int offset = zone().januaryMinutes;
        // A UTC time on this clock, written out here rather than read from the locale.
        const auto at = [&](int utcHour, int utcMinute) {
            const int minutes = ((utcHour * 60 + utcMinute + offset) % 1440 + 1440) % 1440;
            return QTime(minutes / 60, minutes % 60).toString(clock);
        };
        vantro::Tracked<std::optional<QDateTime>> field{std::nullopt};
        field.load(QDateTime(QDate(2031, 12, 20), QTime(17, 0), Qt::UTC));
        TrackedDatePicker::Options o = withTime();
        o.wholeHours = true;
        TrackedDatePicker picker(field, o);
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QTest::mouseClick(picker.dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(date + at(14, 30));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!picker.refusalText().isEmpty());
        const QString why = picker.refusalText();
        QVERIFY2(why.startsWith(at(14, 30) + QStringLiteral(" cannot be kept")), qPrintable(why));
        QVERIFY2(why.contains(at(14, 0) + QStringLiteral(" and ") + at(15, 0) + u'.'), qPrintable(why));
    }

    // The wheel over the page scrolls the page, whether or not the pointer
    // passes over a date: a control the user did not choose neither steps
    // nor complains. Chosen, it steps, and an empty one starts from the date
    // a pick starts from.
    void theWheelScrollsThePageUnlessTheControlHasFocus_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("set field") << false;
        QTest::newRow("empty field") << true;
    }
    void theWheelScrollsThePageUnlessTheControlHasFocus()
    {
        QFETCH(bool, empty);
        const QDateTime stored(QDate(2031, 3, 4), QTime(10, 0), Qt::UTC);
        vantro::Tracked<std::optional<QDateTime>> field{empty ? std::nullopt : std::optional(stored)};
        TrackedDatePicker::Options o = withTime();
        o.dateRange = QDateTime::currentDateTime();
        o.wholeHours = true;
        QScrollArea area;
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *other = new QLineEdit(page);
        column->addWidget(other);
        auto *picker = new TrackedDatePicker(field, o, page);
        column->addWidget(picker);
        column->addSpacing(2000);
        area.setWidget(page);
        area.setWidgetResizable(true);
        area.resize(500, 400);
        area.show();
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        QVERIFY(testing::clickWhenReachable(other));
        QTRY_VERIFY(other->hasFocus());
        QLineEdit *line = picker->dateEdit()->findChild<QLineEdit *>();
        QVERIFY(line);

        turnWheel(line, 1);
        QVERIFY(area.verticalScrollBar()->value() > 0);
        QCOMPARE(field.wrappedValue(), empty ? std::nullopt : std::optional(stored));
        QVERIFY(!field.hasChanged());
        QCOMPARE(picker->refusalText(), QString());
        QVERIFY(!picker->dateEdit()->hasFocus());

        // Chosen by a click, it steps.
        area.verticalScrollBar()->setValue(0);
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
        QVERIFY(picker->dateEdit()->hasFocus());
        turnWheel(line, 1);
        QCOMPARE(area.verticalScrollBar()->value(), 0);
        QVERIFY(field.wrappedValue().has_value());
        QVERIFY(field.hasChanged());
        QCOMPARE(picker->refusalText(), QString());
        QVERIFY(*field.wrappedValue() >= QDateTime::currentDateTime().addSecs(-3600));
    }

    // The earliest date is read at every pick: on a page left open, an hour
    // that has passed since it was shown is refused.
    void theEarliestDateIsReadAtEachPick()
    {
        QDateTime now(QDate(2030, 1, 10), QTime(9, 0), Qt::UTC);
        vantro::Tracked<std::optional<QDateTime>> field{QDateTime(QDate(2030, 1, 20), QTime(9, 0), Qt::UTC)};
        TrackedDatePicker::Options o = withTime();
        o.clock = [&now] { return now; };
        o.wholeHours = true;
        TrackedDatePicker picker(field, o);
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QDateTimeEdit *edit = picker.dateEdit();
        QVERIFY(tabTo(edit, QDateTimeEdit::DaySection));
        QTest::keyClicks(edit, QStringLiteral("12"));
        QCOMPARE(field.wrappedValue()->toUTC(), QDateTime(QDate(2030, 1, 12), QTime(9, 0), Qt::UTC));

        // Three days later, nothing else having changed.
        now = now.addDays(3);
        QVERIFY(tabTo(edit, QDateTimeEdit::DaySection));
        QTest::keyClicks(edit, QStringLiteral("11"));
        QCOMPARE(field.wrappedValue()->toUTC(), QDateTime(QDate(2030, 1, 12), QTime(9, 0), Qt::UTC));
        QVERIFY2(picker.refusalText().contains(QStringLiteral("cannot be chosen")), qPrintable(picker.refusalText()));
    }

    // Any load ends a refusal, also one that brings back the value the field
    // shows: what was refused is no longer the question.
    void anyLoadEndsARefusal()
    {
        const QDateTime stored(QDate(2030, 1, 20), QTime(9, 0), Qt::UTC);
        vantro::Tracked<std::optional<QDateTime>> field{stored};
        TrackedDatePicker::Options o = withTime();
        o.dateRange = QDateTime(QDate(2030, 1, 10), QTime(9, 0), Qt::UTC);
        o.wholeHours = true;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *picker = new TrackedDatePicker(field, o, &window);
        auto *other = new QLineEdit(&window);
        column->addWidget(picker);
        column->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(tabTo(picker->dateEdit()));
        QTest::keyClick(picker->dateEdit(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("2 Jan 2030"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(picker->refusalText().contains(QStringLiteral("cannot be chosen")), qPrintable(picker->refusalText()));
        QVERIFY(testing::clickWhenReachable(other));
        QTRY_VERIFY(other->hasFocus());
        QVERIFY(!picker->refusalText().isEmpty());
        QCOMPARE(field.wrappedValue(), stored);

        field.load(stored);
        QCOMPARE(picker->refusalText(), QString());
    }

    // The control is as wide as the widest date it may show, so the whole
    // date and time stand clear of the drop-down arrow, whatever the month
    // and the language.
    void theWholeDateAndTimeAreReadable_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("date");
        QTest::newRow("May, English") << QStringLiteral("en_US") << QDateTime(QDate(2027, 5, 28), QTime(8, 0));
        QTest::newRow("December, English") << QStringLiteral("en_US") << QDateTime(QDate(2027, 12, 28), QTime(22, 0));
        QTest::newRow("March, German") << QStringLiteral("de_DE") << QDateTime(QDate(2027, 3, 28), QTime(8, 0));
        QTest::newRow("September, French") << QStringLiteral("fr_FR") << QDateTime(QDate(2027, 9, 28), QTime(8, 0));
    }
    void theWholeDateAndTimeAreReadable()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, date);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        vantro::Tracked<std::optional<QDateTime>> field{date};
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->addWidget(new TrackedDatePicker(field, withTime(), &window));
        column->addStretch(1);
        window.resize(window.minimumSizeHint());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDateTimeEdit *edit = window.findChild<QDateTimeEdit *>();
        QLineEdit *line = edit->findChild<QLineEdit *>();
        const QString text = line->text();
        QVERIFY(text.contains(QStringLiteral("28")));
        // Every character of the text lies inside the entry, which lies clear
        // of the arrow the style draws at the control's right.
        const int y = line->height() / 2;
        QCOMPARE(line->cursorPositionAt(QPoint(1, y)), 0);
        QCOMPARE(line->cursorPositionAt(QPoint(line->width() - 2, y)), int(text.size()));
        QStyleOptionComboBox option;
        option.initFrom(edit);
        option.editable = true;
        option.frame = false;
        option.subControls = QStyle::SC_All;
        const QRect arrow = edit->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, edit);
        QVERIFY2(line->geometry().right() <= arrow.left() + 1,
                 qPrintable(QStringLiteral("%1 / %2").arg(line->geometry().right()).arg(arrow.left())));
        QVERIFY2(
            line->fontMetrics().horizontalAdvance(text) < line->width(),
            qPrintable(QStringLiteral("%1 in %2").arg(line->fontMetrics().horizontalAdvance(text)).arg(line->width())));
    }

    void anUnrestrictedPickerTakesEarlyDates()
    {
        vantro::Tracked<std::optional<QDateTime>> field{std::nullopt};
        TrackedDatePicker::Options open;
        TrackedDatePicker unrestricted(field, open);
        unrestricted.show();
        unrestricted.dateEdit()->setDateTime(QDateTime(QDate(1990, 5, 6), QTime(0, 0)));
        QCOMPARE(field.wrappedValue(), QDateTime(QDate(1990, 5, 6), QTime(0, 0)));
        QVERIFY(unrestricted.refusalText().isEmpty());
    }

    // An empty field keeps the time a pick starts from current without a
    // timer ticking on a still screen.
    // What the field shows of a loaded value is the whole UTC hour that
    // would be sent. From a date that has passed, a step forward that stays
    // short of the earliest date goes on to it; Escape gives the steps up.
    void aStepFromThePastReachesTheEarliestHour()
    {
        const QDateTime now(QDate(2030, 1, 10), QTime(9, 30), Qt::UTC);
        const QDateTime stored(QDate(2029, 12, 15), QTime(11, 43), Qt::UTC);
        vantro::Tracked<std::optional<QDateTime>> field{stored};
        TrackedDatePicker::Options o = withTime();
        o.clock = [now] { return now; };
        o.wholeHours = true;
        TrackedDatePicker picker(field, o);
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QDateTimeEdit *edit = picker.dateEdit();
        QCOMPARE(edit->dateTime().toUTC(), QDateTime(QDate(2029, 12, 15), QTime(11, 0), Qt::UTC));
        QVERIFY(edit->text().endsWith(wallClock(11, zone().januaryMinutes)));

        QVERIFY(tabTo(edit, QDateTimeEdit::DaySection));
        QTest::keyClick(edit, Qt::Key_Up);
        const QDateTime earliest(QDate(2030, 1, 10), QTime(10, 0), Qt::UTC);
        QCOMPARE(field.wrappedValue()->toUTC(), earliest);
        QCOMPARE(edit->dateTime().toUTC(), earliest);
        QCOMPARE(picker.refusalText(), QString());
        QTest::keyClick(edit, Qt::Key_Up);
        QVERIFY(field.wrappedValue()->toUTC() > earliest);

        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(field.wrappedValue(), std::optional(stored));
        QVERIFY(!field.hasChanged());
        QCOMPARE(picker.refusalText(), QString());
    }

    // Alt+Down and F4 open the calendar without changing the value; its days
    // before the earliest one, read as it opens, are not choosable.
    void theKeyboardOpensTheCalendarWithItsEarliestDay_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    }

    void theKeyboardOpensTheCalendarWithItsEarliestDay()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QDateTime now(QDate(2030, 1, 10), QTime(9, 30), Qt::UTC);
        const QDateTime stored(QDate(2030, 3, 20), QTime(9, 0), Qt::UTC);
        vantro::Tracked<std::optional<QDateTime>> field{stored};
        TrackedDatePicker::Options o = withTime();
        o.clock = [&now] { return now; };
        o.wholeHours = true;
        TrackedDatePicker picker(field, o);
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QDateTimeEdit *edit = picker.dateEdit();
        QVERIFY(tabTo(edit));
        for (int days : {0, 4}) {
            now = QDateTime(QDate(2030, 1, 10), QTime(9, 30), Qt::UTC).addDays(days);
            QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCalendarWidget *calendar = edit->calendarWidget();
            QTRY_VERIFY(calendar->isVisible());
            const QDate earliest = now.addSecs(3600).toLocalTime().date();
            QCOMPARE(calendar->minimumDate(), earliest);
            QCOMPARE(calendar->selectedDate(), stored.toLocalTime().date());
            QCOMPARE(field.wrappedValue(), std::optional(stored));
            QVERIFY(!field.hasChanged());
            // Drawn as not choosable, on the page turned to, as it is then.
            const QColor off = calendar->palette().color(QPalette::Disabled, QPalette::Text);
            QVERIFY(off != calendar->palette().color(QPalette::Active, QPalette::Text));
            const auto greyed = [calendar, off](const QDate &day) {
                return calendar->dateTextFormat(day).foreground().color() == off;
            };
            QVERIFY(!greyed(stored.toLocalTime().date()));
            auto *previous = calendar->findChild<QToolButton *>(u"qt_calendar_prevmonth"_qs);
            for (int page = 0; page < 2; ++page)
                QTest::mouseClick(previous, Qt::LeftButton);
            QTRY_COMPARE(calendar->monthShown(), 1);
            QVERIFY(greyed(earliest.addDays(-1)));
            QVERIFY(greyed(QDate(2030, 1, 1)));
            QVERIFY(!greyed(earliest));
            QTest::keyClick(calendar->findChild<QTableView *>(), Qt::Key_Escape);
            QTRY_VERIFY(!calendar->isVisible());
        }
        QCOMPARE(field.wrappedValue(), std::optional(stored));
    }

    // A field holding a day that has passed (a scheduled date left behind)
    // opens its calendar on that day, chosen, however the calendar opens;
    // the days from it to the earliest one are greyed and a pick among them
    // is refused with why, the field keeping its day.
    void aPassedDayStaysChosenInItsCalendar_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("arrow clicked") << false;
        QTest::newRow("F4") << true;
    }

    void aPassedDayStaysChosenInItsCalendar()
    {
        QFETCH(bool, byKey);
        const QDateTime now(QDate(2030, 1, 10), QTime(9, 30), Qt::UTC);
        const QDateTime stored(QDate(2030, 1, 7), QTime(12, 0), Qt::UTC);
        vantro::Tracked<std::optional<QDateTime>> field{stored};
        TrackedDatePicker::Options o = withTime();
        o.clock = [now] { return now; };
        o.wholeHours = true;
        TrackedDatePicker picker(field, o);
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QDateTimeEdit *edit = picker.dateEdit();
        QVERIFY(tabTo(edit));
        if (byKey)
            QTest::keyClick(edit, Qt::Key_F4);
        else
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        const QDate day = stored.toLocalTime().date();
        QCOMPARE(calendar->selectedDate(), day);
        QCOMPARE(calendar->monthShown(), day.month());
        const QColor off = calendar->palette().color(QPalette::Disabled, QPalette::Text);
        QCOMPARE(calendar->dateTextFormat(day.addDays(1)).foreground().color(), off);
        QVERIFY(calendar->dateTextFormat(now.addSecs(3600).toLocalTime().date()).foreground().color() != off);

        // The next day, still before the earliest: refused, with why.
        auto *grid = calendar->findChild<QTableView *>();
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(field.wrappedValue(), std::optional(stored));
        QVERIFY(!field.hasChanged());
        QVERIFY2(picker.refusalText().contains(QStringLiteral("cannot be chosen: the earliest is")),
                 qPrintable(picker.refusalText()));
        QTRY_COMPARE(edit->dateTime(), stored.toLocalTime());
    }

    // The minutes of a whole UTC hour are the zone's: keys in the minutes
    // neither change them nor move the hour beside them, and digits typed
    // there say why they go nowhere.
    void theMinutesOfWholeHoursStayTheZones_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("explained");
        QTest::newRow("00") << QStringLiteral("00") << true;
        QTest::newRow("45") << QStringLiteral("45") << true;
        QTest::newRow("up") << QStringLiteral("^") << false;
        QTest::newRow("down") << QStringLiteral("v") << false;
    }

    void theMinutesOfWholeHoursStayTheZones()
    {
        QFETCH(QString, keys);
        QFETCH(bool, explained);
        const QDateTime stored(QDate(2030, 1, 20), QTime(17, 0), Qt::UTC);
        vantro::Tracked<std::optional<QDateTime>> field{stored};
        TrackedDatePicker::Options o = withTime();
        o.dateRange = QDateTime(QDate(2030, 1, 10), QTime(9, 0), Qt::UTC);
        o.wholeHours = true;
        TrackedDatePicker picker(field, o);
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QDateTimeEdit *edit = picker.dateEdit();
        // Clicked into, and on to the minutes at the end of the line.
        QTest::mouseClick(edit->findChild<QLineEdit *>(), Qt::LeftButton);
        QVERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_End);
        QCOMPARE(edit->currentSection(), QDateTimeEdit::MinuteSection);
        for (const QChar c : keys) {
            if (c == u'^')
                QTest::keyClick(edit, Qt::Key_Up);
            else if (c == u'v')
                QTest::keyClick(edit, Qt::Key_Down);
            else
                QTest::keyClick(edit, c.toLatin1());
        }
        const QString minutes = wallClock(17, zone().januaryMinutes);
        if (explained) {
            QVERIFY2(picker.refusalText().contains(QStringLiteral("whole hours in UTC")),
                     qPrintable(picker.refusalText()));
            QVERIFY2(picker.refusalText().contains(u':' + minutes.right(2)), qPrintable(picker.refusalText()));
        } else {
            QCOMPARE(picker.refusalText(), QString());
        }
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(field.wrappedValue()->toUTC(), stored);
        QVERIFY(edit->text().endsWith(minutes));
    }

    // The field looks the same however it is edited: typed text stands on
    // the field's own background with the calendar arrow beside it, and an
    // empty field shows no text cursor in "No date chosen".
    void theFieldKeepsOneLookWhileTyped()
    {
        vantro::Tracked<std::optional<QDateTime>> field{QDateTime(QDate(2030, 1, 20), QTime(9, 0), Qt::UTC)};
        TrackedDatePicker picker(field, withTime());
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QDateTimeEdit *edit = picker.dateEdit();
        QLineEdit *line = edit->findChild<QLineEdit *>();
        const QRect arrow(edit->mapTo(picker.fieldFrame(), QPoint(line->geometry().right() + 1, 0)),
                          QSize(edit->width() - line->geometry().right() - 1, edit->height()));
        // The control itself has no focus while text is typed over it.
        const QImage before = picker.fieldFrame()->grab().toImage();
        QTest::mouseClick(line, Qt::LeftButton);
        QVERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_2);
        QVERIFY(picker.typedEntry()->isVisible());
        const QImage typing = picker.fieldFrame()->grab().toImage();
        // The arrow stands as before (its separator may take the focus colour).
        int differing = 0;
        for (int x = arrow.left(); x <= arrow.right(); ++x)
            for (int y = arrow.top(); y <= arrow.bottom(); ++y)
                differing += typing.pixel(x, y) != before.pixel(x, y);
        QVERIFY2(differing * 4 < arrow.width() * arrow.height(), qPrintable(QString::number(differing)));
        // The background at the far end of the typed text, where no glyph stands.
        const QPoint free =
            picker.typedEntry()->mapTo(picker.fieldFrame(), QPoint(picker.typedEntry()->width() - 3, 2));
        QCOMPARE(typing.pixelColor(free), before.pixelColor(free));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

        vantro::Tracked<std::optional<QDateTime>> empty{std::nullopt};
        TrackedDatePicker none(empty, withTime());
        none.show();
        none.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&none));
        QTest::mouseClick(none.dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
        QVERIFY(none.dateEdit()->hasFocus());
        const int flash = std::max(QApplication::cursorFlashTime(), 200);
        QList<QImage> frames;
        for (int i = 0; i < 3; ++i) {
            frames.append(none.dateEdit()->grab().toImage());
            QTest::qWait(flash / 2 + 20);
        }
        QCOMPARE(frames[1], frames[0]);
        QCOMPARE(frames[2], frames[0]);
        QCOMPARE(none.dateEdit()->text(), QStringLiteral("No date chosen"));
    }

    void anEmptyPickerRunsNoTimer()
    {
        // The focused control's caret blinks by design; that is not the timer looked for.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restore = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        vantro::Tracked<std::optional<QDateTime>> field{std::nullopt};
        TrackedDatePicker picker(field, withTime());
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QList<QObject *> tree = picker.findChildren<QObject *>();
        tree.append(&picker);
        for (QObject *object : std::as_const(tree))
            QVERIFY2(QAbstractEventDispatcher::instance()->registeredTimers(object).isEmpty(),
                     object->metaObject()->className());
        QCOMPARE(picker.dateEdit()->text(), QStringLiteral("No date chosen"));
    }
};

int main(int argc, char *argv[])
{
    // ctest runs this suite in several zones; run by hand, it runs in UTC.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "UTC");
    tzset();
    QApplication app(argc, argv);
    // As the application does at start: every date control is borderless on a clear background.
    DateControlAppearance::install(&app);
    TstTrackedDatePicker dates;
    return QTest::qExec(&dates, argc, argv);
}

#include "tst_tracked_date_picker.moc"
