/*
 * Qt Test cases for three sample entities: how findings on single fields combine into one result,
 * how changes are tracked, and what saving, cancelling and discarding do. Two of the entities are
 * also checked against a validation cache shared with the tests, whose entry must disappear after
 * a completed save or a discard but survive a cancelled save. The cache probe stores an entry when
 * it finds none, so the order of the probes matters. The third entity supplies findings that carry
 * an auto-fix, which the tests run and then check on the field.
 */
#include "app_essentials_with_dsl.h"
#include "console.h"
#include "showcase_entities.h"
#include "validation_cache.h"
#include "wait_for.h"

#include <QTest>

using namespace vantro;
using namespace std::chrono_literals;

// Lets the enum be used as a test data column, since addColumn and QFETCH need a registered
// metatype. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(vantro::ValidationSeverity)

namespace {

// Whether the shared cache still holds an entry under `key` (stored with the
// dependency hash "probe").
bool cacheHolds(const QString &key)
{
    // The callback runs only on a miss, so a flag that is still false afterwards means that an
    // entry was found.
    bool computed = false;
    // Probing changes what it measures: a miss stores a fresh entry, so an immediate second call
    // with the same key reports a hit. The tests use this to fill the cache.
    ValidationCache::shared().getOrCompute(key, QStringLiteral("probe"), [&] {
        computed = true;
        return ValidationResult::valid();
    });
    return !computed;
}

void runAutoFix(const ValidationResult &result)
{
    // A failing QVERIFY returns from this helper only. It keeps the next line from dereferencing
    // absent guidance, but the calling test carries on.
    QVERIFY(result.actionGuidance());
    result.actionGuidance()->primaryAction.type.runAutoFix();
}

} // namespace

class TestShowcaseEntities : public QObject {
    Q_OBJECT
private slots:
    void appEntityResult_data()
    {
        QTest::addColumn<QString>("appName");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("keywordCount");
        QTest::addColumn<bool>("isValid");
        QTest::addColumn<ValidationSeverity>("severity");
        QTest::addColumn<QString>("message");
        // One character over the limit of 30 that the name and the subtitle share.
        const QString name31 = QString(31, QLatin1Char('n'));
        // The subtitle and the keywords are empty too, but the error for the missing name is the
        // finding reported.
        QTest::newRow("new entity") << QString() << QString() << QStringLiteral("1.0.0") << 0 << false
                                    << ValidationSeverity::error << QStringLiteral("App name is required");
        QTest::newRow("one character") << QStringLiteral("A") << QStringLiteral("s") << QStringLiteral("1.0.0") << 1
                                       << false << ValidationSeverity::error
                                       << QStringLiteral("App name must be at least 2 characters");
        // Both emoji consist of two code points, four UTF-16 units each. Counting user-perceived
        // characters gives 2, exactly the minimum, where counting units would give 8.
        QTest::newRow("two emoji are two characters")
            << QStringLiteral("👍🏽🇩🇪") << QStringLiteral("s") << QStringLiteral("1.0.0") << 1 << true
            << ValidationSeverity::none << QString();
        // Severity and validity are separate: this warning makes the result invalid, while the
        // missing subtitle in the next row is a warning that leaves it valid.
        QTest::newRow("31 characters warn, invalid")
            << name31 << QStringLiteral("s") << QStringLiteral("1.0.0") << 1 << false << ValidationSeverity::warning
            << QStringLiteral("App name should be 30 characters or less");
        QTest::newRow("subtitle warning comes before keywords")
            << QStringLiteral("Notes") << QString() << QStringLiteral("1.0.0") << 0 << true
            << ValidationSeverity::warning << QStringLiteral("Consider adding a subtitle");
        // Two findings compete here. The name gives a warning and "1.0" an error, and the error
        // wins although the name is also at fault.
        QTest::newRow("version error outranks the name warning")
            << name31 << QStringLiteral("s") << QStringLiteral("1.0") << 1 << false << ValidationSeverity::error
            << QStringLiteral("Version must be in format X.Y.Z");
        // The version has parts of several digits and must pass, so that the subtitle is the only
        // fault left.
        QTest::newRow("subtitle of 31") << QStringLiteral("Notes") << QString(31, QLatin1Char('s'))
                                        << QStringLiteral("10.20.300") << 1 << false << ValidationSeverity::error
                                        << QStringLiteral("Subtitle must be 30 characters or less");
        QTest::newRow("101 keywords") << QStringLiteral("Notes") << QStringLiteral("s") << QStringLiteral("01.2.3")
                                      << 101 << false << ValidationSeverity::error
                                      << QStringLiteral("Maximum 100 keywords allowed");
    }
    void appEntityResult()
    {
        QFETCH(QString, appName);
        QFETCH(QString, subtitle);
        QFETCH(QString, version);
        QFETCH(int, keywordCount);
        QFETCH(bool, isValid);
        QFETCH(ValidationSeverity, severity);
        QFETCH(QString, message);
        ShowcaseAppEntity entity(0ms);
        entity.setAppName(appName);
        entity.setSubtitle(subtitle);
        entity.setVersion(version);
        // Turns the count into that many copies of "k". Equal keywords count separately, so 101
        // copies go over the limit of 100.
        entity.setKeywords(QStringList(keywordCount, QStringLiteral("k")));
        const ValidationResult result = entity.validationResult();
        QCOMPARE(result.isValid(), isValid);
        QCOMPARE(result.severity(), severity);
        QCOMPARE(result.message(), message);
    }

    void versionPattern_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1.0.0") << QStringLiteral("1.0.0") << true;
        QTest::newRow("leading zero") << QStringLiteral("01.2.3") << true;
        QTest::newRow("two parts") << QStringLiteral("1.0") << false;
        QTest::newRow("four parts") << QStringLiteral("1.0.0.0") << false;
        QTest::newRow("prefix") << QStringLiteral("x1.0.0") << false;
        QTest::newRow("suffix") << QStringLiteral("1.0.0-beta") << false;
        QTest::newRow("leading blank") << QStringLiteral(" 1.0.0") << false;
        // In Perl-style patterns a closing $ also matches just before a final line break, so a
        // pattern that ends that way would accept this row.
        QTest::newRow("trailing line break") << QStringLiteral("1.0.0\n") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void versionPattern()
    {
        QFETCH(QString, version);
        QFETCH(bool, valid);
        QCOMPARE(ShowcaseAppEntity::versionRule(version).isValid(), valid);
    }

    void storedResultsStayValidUntilTheFirstChange()
    {
        ShowcaseAppEntity entity(0ms);
        QVERIFY(!entity.hasUnsavedChanges());
        QCOMPARE(entity.changeDescription(), QStringLiteral("No changes"));
        // The name is empty, yet its field reports valid: a field's own result is only worked out
        // once a value is assigned. The result of the whole entity differs, as it names the
        // missing app name at once.
        QCOMPARE(entity.appNameField().validationResult(), ValidationResult::valid());
        entity.setAppName(QStringLiteral("X"));
        QCOMPARE(entity.appNameField().validationResult().message(),
                 QStringLiteral("App name must be at least 2 characters"));
        entity.setKeywords({QStringLiteral("k")});
        QCOMPARE(entity.changeDescription(), QStringLiteral("Changed: appName, keywords"));
        // Changes are found by comparing with the saved values, so putting the original empty
        // values back makes the entity clean without a save or a discard.
        entity.setAppName(QString());
        entity.setKeywords({});
        QVERIFY(!entity.hasUnsavedChanges());
    }

    void saveAndDiscardPrintAndForgetTheCacheEntry()
    {
        tessaro::ConsoleCapture console;
        ShowcaseAppEntity entity(0ms);
        const QString key = QStringLiteral("showcase-app-entity:validation");
        // The first probe expects a miss and stores an entry, and the second confirms that the
        // entry is there. This only works if no case that ran earlier has left an entry under this
        // key.
        QVERIFY(!cacheHolds(key));
        QVERIFY(cacheHolds(key));

        entity.setAppName(QStringLiteral("Sent"));
        auto saving = entity.saveChanges();
        // This edit comes after the save took its values, so the subtitle must still be listed as
        // changed once the save is done.
        entity.setSubtitle(QStringLiteral("typed while saving"));
        testing::waitFor(std::move(saving));
        // A miss shows that the save removed the entry. The same probe puts a new one in, which
        // the discard below then has to remove in turn.
        QVERIFY(!cacheHolds(key));
        QVERIFY(!entity.appNameField().hasChanged());
        QCOMPARE(entity.changeDescription(), QStringLiteral("Changed: subtitle"));

        entity.discardChanges();
        QVERIFY(!cacheHolds(key));
        QCOMPARE(entity.appName(), QStringLiteral("Sent"));
        QVERIFY(!entity.hasUnsavedChanges());
        // Saving and discarding print two lines each. The setters and the cache probes must add
        // none.
        QCOMPARE(console.lines(), (QStringList{QStringLiteral("💾 Saving Showcase App Entity..."),
                                               QStringLiteral("✅ Showcase App Entity saved successfully!"),
                                               QStringLiteral("🔄 Discarding changes for Showcase App Entity..."),
                                               QStringLiteral("✅ Showcase App Entity changes discarded!")}));
    }

    void cancelledSaveLeavesEverythingAsItWas()
    {
        tessaro::ConsoleCapture console;
        ShowcaseUserEntity user(1h);
        // The entry is put in place before the save, so that the hit at the end shows the
        // cancelled save left it alone. The probe's answer is ignored because only its storing
        // effect matters here.
        const QString key = QStringLiteral("showcase-user-entity:validation");
        (void)cacheHolds(key);
        user.setEmail(QStringLiteral("a@b"));
        auto saving = user.saveChanges();
        user.cancelPendingSave();
        QVERIFY_THROWS_EXCEPTION(CancelledError, testing::waitFor(std::move(saving)));
        QVERIFY(user.hasUnsavedChanges());
        QVERIFY(cacheHolds(key));
        // The start line is printed before the pause, so it appears even for a cancelled save. The
        // success line must not follow it.
        QCOMPARE(console.lines(), QStringList{QStringLiteral("💾 Saving User Profile...")});
        QCOMPARE(user.changeDescription(), QStringLiteral("Changed: email"));
    }

    void releasingTheEntityDuringItsSaveIsSafe()
    {
        // Held by a unique_ptr so that the entity can be destroyed while its save task is still
        // outstanding.
        auto entity = std::make_unique<ShowcaseAppEntity>(0ms);
        entity->setAppName(QStringLiteral("Gone"));
        auto saving = entity->saveChanges();
        entity.reset();
        // There is nothing to compare: the case passes if the task ends without an exception
        // although its entity is gone.
        testing::waitFor(std::move(saving));
    }

    void userEntityResult()
    {
        ShowcaseUserEntity user(0ms);
        // The name is checked before the email, so the email finding only shows once a name has
        // been set.
        QCOMPARE(user.validationResult().message(), QStringLiteral("Name required"));
        user.setName(QStringLiteral("Ann"));
        QCOMPARE(user.validationResult().message(), QStringLiteral("Invalid email"));
        // A lone @ is enough, so the check doesn't ask for anything before or after the sign.
        user.setEmail(QStringLiteral("@"));
        QVERIFY(user.validationResult().isValid());
    }

    void ruleLanguageEntity()
    {
        AppEssentialsWithDSL entity;
        QCOMPARE(entity.entityId().size(), 36);
        QCOMPARE(entity.entityId(), entity.entityId().toUpper());
        // Here the fields hold a finding from the start, unlike those of ShowcaseAppEntity, which
        // report valid until their first change.
        QCOMPARE(entity.appName().validationResult().message(), QStringLiteral("Field is required"));
        QCOMPARE(entity.description().validationResult().message(),
                 QStringLiteral("Consider adding detailed description"));
        QCOMPARE(entity.supportEmail().validationResult(), ValidationResult::valid());
        // The required name outranks the advice about the description, so its message becomes that
        // of the entity.
        QCOMPARE(entity.validationResult().message(), QStringLiteral("Field is required"));
        QCOMPARE(businessImpactText(*entity.validationResult().businessImpact()),
                 QStringLiteral("blocker(Required field)"));
        QCOMPARE(entity.changeDescription(), QStringLiteral("app essentials"));

        entity.keywords().setWrappedValue(QStringLiteral("abc"));
        QCOMPARE(entity.keywords().validationResult().message(),
                 QStringLiteral("Field should be at least 10 characters"));
        // The text has no @ and is flagged, but with a suboptimal impact where the missing name is
        // a blocker. The empty address checked earlier is valid, so the email is optional.
        entity.supportEmail().setWrappedValue(QStringLiteral("name"));
        QCOMPARE(businessImpactText(*entity.supportEmail().validationResult().businessImpact()),
                 QStringLiteral("suboptimal(Email format)"));
        entity.appName().setWrappedValue(QStringLiteral("Notes"));
        QCOMPARE(entity.appName().validationResult().message(), QStringLiteral("Field is valid"));
        // The names follow a fixed field order, not the order of editing: keywords were set first
        // and the app name last.
        QCOMPARE(entity.changeDescription(), QStringLiteral("app name, support email, keywords"));

        testing::waitFor(entity.saveChanges());
        QVERIFY(!entity.hasUnsavedChanges());
        // The save has made "Notes" the saved value, so this discard changes nothing, and going to
        // "Other" and back is clean again.
        entity.discardChanges();
        QCOMPARE(entity.appName().wrappedValue(), QStringLiteral("Notes"));
        entity.appName().setWrappedValue(QStringLiteral("Other"));
        entity.appName().setWrappedValue(QStringLiteral("Notes"));
        QVERIFY(!entity.hasUnsavedChanges());
    }

    void autoTrimShortensTheField()
    {
        AppEssentialsWithDSL entity;
        // Without the outer blanks the name has 32 characters: 28 times a, a blank, b, the emoji
        // and c. Keeping 30 leaves the 28 letters, the blank and b, so the emoji and c are cut.
        entity.appName().setWrappedValue(QStringLiteral("  ") + QString(28, QLatin1Char('a')) +
                                         QStringLiteral(" b👍🏽c  "));
        const ValidationResult tooLong = entity.appName().validationResult();
        QCOMPARE(tooLong.actionGuidance()->primaryAction.title, QStringLiteral("Auto-trim to 30"));
        // The fix writes the shortened text back into the field, which must then validate again
        // and report itself valid.
        runAutoFix(tooLong);
        QCOMPARE(entity.appName().wrappedValue(), QString(28, QLatin1Char('a')) + QStringLiteral(" b"));
        QCOMPARE(entity.appName().validationResult().message(), QStringLiteral("Field is valid"));

        // Keeps whole user-perceived characters.
        QCOMPARE(AutoTrimBinding::trimmed(QStringLiteral("ab👍🏽cd"), 3), QStringLiteral("ab👍🏽"));
        // Text within the limit loses only its outer blanks.
        QCOMPARE(AutoTrimBinding::trimmed(QStringLiteral(" short "), 30), QStringLiteral("short"));

        // A finding that outlives its entity trims nothing and does not crash.
        ValidationResult orphan = ValidationResult::valid();
        {
            // The block destroys the entity before the fix runs, while the copied finding lives on
            // outside. The 101 characters are needed to get a finding that offers a fix at all.
            AppEssentialsWithDSL gone;
            gone.keywords().setWrappedValue(QString(101, QLatin1Char('k')));
            orphan = gone.keywords().validationResult();
        }
        runAutoFix(orphan);
    }
};

QTEST_GUILESS_MAIN(TestShowcaseEntities)
#include "tst_showcase_entities.moc"
