/*
 * Checks the edit tracking of a single field: which signals each operation sends, how often the
 * rules run, what counts as changed, and how a change is put into words. The typical test builds a
 * Tracked field, zeroes a run counter because construction has already run the rules, performs one
 * operation and compares signals, runs and flags. CountingRule and Spies supply those two
 * measurements. The signal and description tests are table driven, so a new case is usually a new
 * row, plus a switch branch when the operation itself is new.
 */
#include "tracked.h"
#include "trim_to_graphemes.h"
#include "vantro_test_types.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vantro;

namespace {

// A rule that counts its runs and fails on the empty text.
struct CountingRule {
    // Borrowed pointer, so the count can be read outside whichever copy of the rule is run. The
    // int must outlive the field that holds the rule.
    int *runs;
    ValidationResult operator()(const QString &value) const
    {
        // Counted before the text is judged, so a failing run and a passing run both add one. The
        // call operator can stay const because the pointer is unchanged; what it points to is not.
        ++*runs;
        return value.isEmpty() ? ValidationResult::required(QStringLiteral("Name")) : ValidationResult::valid();
    }
};

// Listens to six signals of one field. It has to be built after the field and before the operation
// under test, as a spy records just what is emitted while it is connected.
struct Spies {
    explicit Spies(TrackedBase &field)
        : value(&field, &TrackedBase::valueChanged)
        , original(&field, &TrackedBase::originalValueChanged)
        , result(&field, &TrackedBase::validationResultChanged)
        , rules(&field, &TrackedBase::validationRulesChanged)
        , name(&field, &TrackedBase::propertyNameChanged)
        , state(&field, &TrackedBase::stateChanged)
    {
    }
    QList<int> counts() const
    {
        // This order is the column order of the expected lists in signalsOfEachOperation_data();
        // change both together. The int casts avoid a narrowing error in the braced list where
        // count() returns a wider type.
        return {int(value.count()), int(original.count()), int(result.count()),
                int(rules.count()), int(name.count()),     int(state.count())};
    }
    QSignalSpy value, original, result, rules, name, state;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first to fill the table for the slot of the same name.
class TstTracked : public QObject {
    Q_OBJECT
private slots:
    void newFieldIsUnchangedWithItsRulesRunOnce()
    {
        // With no rules at all, both the stored result and a fresh validate() are valid.
        Tracked<QString> plain(QStringLiteral("x"));
        QCOMPARE(plain.validationResult(), ValidationResult::valid());
        QCOMPARE(plain.validate(), ValidationResult::valid());
        QVERIFY(!plain.hasChanged());

        int runs = 0;
        // The empty text fails the rule, so the message checked below can only come from the run
        // made during construction; nothing here calls validate().
        Tracked<QString> ruled(QString(), {CountingRule{&runs}});
        QCOMPARE(runs, 1);
        QCOMPARE(ruled.validationResult().message(), QStringLiteral("Name is required"));
    }

    // Columns: value, original, validation result, rules, property name, state.
    void signalsOfEachOperation_data()
    {
        // The number selects a branch of the switch in signalsOfEachOperation(), so rows and
        // branches must be kept in step.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QList<int>>("emitted");
        QTest::addColumn<int>("ruleRuns");
        QTest::addColumn<bool>("changedAfter");

        QTest::newRow("write a different value") << 0 << QList{1, 0, 1, 0, 0, 1} << 1 << true;
        // Writing an equal value still announces the value and the state, but it skips the rules
        // and leaves the result signal silent.
        QTest::newRow("write the same value") << 1 << QList{1, 0, 0, 0, 0, 1} << 0 << false;
        QTest::newRow("load") << 2 << QList{1, 1, 1, 0, 0, 1} << 1 << false;
        QTest::newRow("mark saved") << 3 << QList{0, 1, 0, 0, 0, 1} << 0 << false;
        // Discarding does not check first whether there is anything to discard: the value is
        // announced and the rules run once even on an untouched field.
        QTest::newRow("discard an unchanged field") << 4 << QList{1, 0, 1, 0, 0, 1} << 1 << false;
        QTest::newRow("add a rule") << 5 << QList{0, 0, 0, 1, 0, 1} << 0 << false;
        QTest::newRow("revalidate") << 6 << QList{0, 0, 1, 0, 0, 1} << 1 << false;
        // A name is not part of the tracked state, hence no state signal.
        QTest::newRow("name the field") << 7 << QList{0, 0, 0, 0, 1, 0} << 0 << false;
    }

    void signalsOfEachOperation()
    {
        QFETCH(int, operation);
        QFETCH(QList<int>, emitted);
        QFETCH(int, ruleRuns);
        QFETCH(bool, changedAfter);

        int runs = 0;
        Tracked<QString> field(QStringLiteral("a"), {CountingRule{&runs}});
        // Construction ran the rule once; without this reset every expected run count would be one
        // too high.
        runs = 0;
        Spies spies(field);
        switch (operation) {
        case 0: field.setWrappedValue(QStringLiteral("b")); break;
        case 1: field.setWrappedValue(QStringLiteral("a")); break;
        case 2: field.load(QStringLiteral("c")); break;
        case 3: field.markSaved(); break;
        case 4: field.discardChanges(); break;
        // The added rule would fail if it were run. The row expects no result signal, which shows
        // that adding a rule does not evaluate it.
        case 5: field.addValidation([](const QString &) { return ValidationResult::invalid(); }); break;
        case 6: field.revalidate(); break;
        case 7: field.setPropertyName(QStringLiteral("title")); break;
        }
        QCOMPARE(spies.counts(), emitted);
        QCOMPARE(runs, ruleRuns);
        QCOMPARE(field.hasChanged(), changedAfter);
    }

    void writingTheOriginalBackRevalidatesAndIsUnchanged()
    {
        int runs = 0;
        Tracked<QString> field(QStringLiteral("a"), {CountingRule{&runs}});
        field.setWrappedValue(QString());
        QVERIFY(field.hasChanged());
        QVERIFY(!field.validationResult().isValid());
        runs = 0;
        // This write equals the original but differs from the current empty text, so the rule must
        // run again. Skipping it because the text matches the original would leave the old failure
        // in place.
        field.setWrappedValue(QStringLiteral("a"));
        QCOMPARE(runs, 1);
        QVERIFY(!field.hasChanged());
        QVERIFY(field.validationResult().isValid());
    }

    void lastRuleStands()
    {
        // The first rule fails and the second passes, and the field is valid. A failure therefore
        // neither stops the later rules nor outlives them, so the order of the rules matters.
        Tracked<int> field(5, {[](const int &) { return ValidationResult::invalid(); },
                               [](const int &) { return ValidationResult::valid(); }});
        QVERIFY(field.validationResult().isValid());
    }

    void addedRuleShowsOnlyAfterRevalidation()
    {
        // Braces are needed: with parentheses this would declare a function instead of a field.
        Tracked<QString> field{QString()};
        int runs = 0;
        field.addValidation(CountingRule{&runs});
        QVERIFY(field.validationResult().isValid());
        QVERIFY(!field.validate().isValid());
        field.revalidate();
        QCOMPARE(field.validationResult().message(), QStringLiteral("Name is required"));
    }

    void markSavedLeavesTheResultAndClearsTheDescription()
    {
        int runs = 0;
        Tracked<QString> field(QStringLiteral("a"), {CountingRule{&runs}});
        // The field is saved while its text is failing, so the comparison below has a failure to
        // preserve; a valid result would prove little.
        field.setWrappedValue(QString());
        const ValidationResult before = field.validationResult();
        field.markSaved();
        QVERIFY(!field.hasChanged());
        QCOMPARE(field.changeDescription(), QString());
        QCOMPARE(field.validationResult(), before);
    }

    // Regression: a save that returns after the user typed on must not turn
    // the newer text into the saved one.
    void markSavedWithTheSentValueKeepsLaterEdits()
    {
        Tracked<QString> field(QStringLiteral("Old"));
        field.setWrappedValue(QStringLiteral("Sent"));
        const QString sent = field.wrappedValue();
        field.setWrappedValue(QStringLiteral("Sent and more")); // typed while the save runs
        // The original becomes "Sent" although the field now holds "Sent and more", so the field
        // still counts as changed. Discarding then goes back to "Sent" and not to "Old".
        field.markSaved(sent);
        QCOMPARE(field.originalValue(), QStringLiteral("Sent"));
        QVERIFY(field.hasChanged());
        field.discardChanges();
        QCOMPARE(field.wrappedValue(), QStringLiteral("Sent"));
    }

    void changeDescription_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unchanged, named") << QStringLiteral("subtitle") << QStringLiteral("Old") << QString();
        QTest::newRow("unchanged, unnamed") << QString() << QStringLiteral("Old") << QString();
        QTest::newRow("named") << QStringLiteral("subtitle") << QStringLiteral("New")
                               << QStringLiteral("subtitle: 'Old' → 'New'");
        QTest::newRow("unnamed") << QString() << QStringLiteral("New") << QStringLiteral("Changed from 'Old' to 'New'");
    }

    void changeDescription()
    {
        QFETCH(QString, name);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        Tracked<QString> field(QStringLiteral("Old"));
        // An empty name is not set at all, so the unnamed rows test a field whose name was never
        // touched.
        if (!name.isEmpty())
            field.setPropertyName(name);
        field.setWrappedValue(current);
        QCOMPARE(field.changeDescription(), expected);
    }

    void valuesOfOtherTypesDescribeThemselves()
    {
        Tracked<int> count(3);
        count.setWrappedValue(12);
        QCOMPARE(count.changeDescription(), QStringLiteral("Changed from '3' to '12'"));
        Tracked<bool> flag(false);
        flag.setWrappedValue(true);
        QCOMPARE(flag.changeDescription(), QStringLiteral("Changed from 'false' to 'true'"));
        // A whole double keeps one decimal, giving '1.0' and not '1'.
        Tracked<double> price(1.0);
        price.setWrappedValue(0.5);
        QCOMPARE(price.changeDescription(), QStringLiteral("Changed from '1.0' to '0.5'"));
    }

    // Regression: naming a field with the name it already has emits nothing,
    // so a view that refreshes on the signal while reading listings cannot loop.
    void renamingToTheSameNameIsSilent()
    {
        Tracked<QString> field;
        QSignalSpy spy(&field, &TrackedBase::propertyNameChanged);
        field.setPropertyName(QStringLiteral("name"));
        field.setPropertyName(QStringLiteral("name"));
        QCOMPARE(spy.count(), 1);
    }

    void serialNumbersAreDistinctEvenForReusedAddresses()
    {
        quint64 first = 0;
        {
            // The inner scope ends the first field's life, so the next one may get the same stack
            // address. The test holds whether or not that happens.
            Tracked<QString> field;
            first = field.serialNumber();
        }
        Tracked<QString> next;
        QVERIFY(next.serialNumber() != first);
    }

    // The trim a too-long rule offers keeps whole characters, and may still be
    // run from a guidance button after its field is gone.
    void trimToGraphemesKeepsWholeCharactersAndOutlivesItsField()
    {
        // Three emoji of two UTF-16 units each and two joiners make eight units but one visible
        // character. Cutting after three units would leave one emoji and a dangling joiner, so the
        // trim has to count graphemes.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // The outer spaces are dropped and do not use up the limit: of five families exactly three
        // remain. The field is on the heap so that it can be destroyed before the last call.
        auto field = std::make_unique<Tracked<QString>>(QStringLiteral("  ") + family.repeated(5) + QStringLiteral(" "));
        const std::function<void()> trim = trimToGraphemes(field.get(), 3);
        trim();
        QCOMPARE(field->wrappedValue(), family.repeated(3));
        // Trimming text that already fits changes nothing.
        trim();
        QCOMPARE(field->wrappedValue(), family.repeated(3));
        field.reset();
        // The field is gone here, so the callable must notice that and do nothing; touching the
        // old pointer would be undefined behaviour.
        trim();
    }
};

QTEST_GUILESS_MAIN(TstTracked)
#include "tst_tracked.moc"
