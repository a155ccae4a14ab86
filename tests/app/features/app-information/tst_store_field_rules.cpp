/*
 * Checks the rules for store listing texts, links and categories against fixed expected results.
 * The text and link rules run as rows of one table, each row pairing a rule with an input and the
 * validity, severity and message it must give. The category tests look entries up in a fixed
 * registry, then check symbols, validity, free-text names and search built on the same entries.
 * One test goes beyond a bare result and runs the offered fix on a real field. The test class has
 * no data members, so the tests hand nothing to each other.
 */
#include "app_categories_entity.h"
#include "app_category.h"
#include "app_essentials.h"
#include "app_story_description.h"
#include "category_selector.h"
#include "support_contact.h"
#include "symbols.h"

#include <QTest>

using namespace tessaro;
using Rule = std::function<vantro::ValidationResult(const QString &)>;
// Qt Test stores table cells by metatype, so a std::function needs this declaration to serve as a
// column. The macro must stay at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(Rule)
Q_DECLARE_METATYPE(vantro::ValidationSeverity)

namespace {

// "é" written as e + combining accent: two code units, one character.
const QString kComposedE = QStringLiteral("e\u0301");
// A family emoji: several code points joined, one character.
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");

// The count is in units, not in QChars. One kFamily is 8 QChars (three surrogate pairs and two
// joiners), so times(kFamily, 30) is 30 characters but has a size() of 240.
QString times(const QString &unit, int n)
{
    return unit.repeated(n);
}

} // namespace

// Qt Test calls the private slots by itself. A slot whose name ends in _data fills the table for
// the slot with the same name before the suffix, so the two must be renamed together.
class TstStoreFieldRules : public QObject {
    Q_OBJECT

private slots:
    void textRules_data()
    {
        // Each row below must stream its cells in exactly this column order and with these types.
        // The column names must also match the variables in the QFETCH lines of textRules().
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<vantro::ValidationSeverity>("severity");
        QTest::addColumn<QString>("message");
        using S = vantro::ValidationSeverity;
        const Rule name = appNameResult;
        const Rule subtitle = subtitleResult;
        // A Rule is called with one string and nothing else. A lambda makes that a plain
        // one-argument call, which would still work if the function had default arguments or
        // overloads, where its bare name could not be converted.
        const Rule description = [](const QString &t) { return descriptionResult(t); };
        const Rule whatsNew = [](const QString &t) { return whatsNewResult(t); };
        const Rule keywords = [](const QString &t) { return keywordsResult(t); };
        const Rule promo = [](const QString &t) { return promotionalTextResult(t); };
        const Rule support = supportURLResult;
        const Rule marketing = marketingURLResult;

        QTest::newRow("name empty") << name << "" << false << S::critical << "App name is required";
        // Whitespace, including the newline, is trimmed before the check, so this counts as a
        // missing name and not as one of four characters.
        QTest::newRow("name only spaces") << name << "   \n" << false << S::critical << "App name is required";
        // Validity and severity are separate answers: a two-character name is accepted yet still
        // carries a warning. From three characters on there is no remark.
        QTest::newRow("name 2") << name << "Ab" << true << S::warning << "No descriptive app name added";
        QTest::newRow("name 3") << name << "Abc" << true << S::none << "";
        QTest::newRow("name 30") << name << times("a", 30) << true << S::none << "";
        // 34 characters as typed but 30 after trimming, so the limit applies to the trimmed text.
        QTest::newRow("name 30 padded") << name << "  " + times("a", 30) + "  " << true << S::none << "";
        QTest::newRow("name 31") << name << times("a", 31) << false << S::error << "App name is 1 character too long";
        // Severity grows with the excess: one character over is an error, while 61 - 30 = 31 over
        // is critical. These rows do not fix the point between 1 and 31 where it changes.
        QTest::newRow("name 61 is critical")
            << name << times("a", 61) << false << S::critical << "App name is 31 characters too long";
        QTest::newRow("name 30 composed") << name << times(kComposedE, 30) << true << S::none << "";
        // 31 composed letters are 62 QChars. A count by size() would report 32 too many, so the
        // expected 1 proves that the rule counts whole characters.
        QTest::newRow("name 31 composed")
            << name << times(kComposedE, 31) << false << S::error << "App name is 1 character too long";
        QTest::newRow("name 30 emoji") << name << times(kFamily, 30) << true << S::none << "";

        // Unlike the name, the subtitle may be left out: the result stays valid and only gives
        // advice.
        QTest::newRow("subtitle empty") << subtitle << "" << true << S::info << "Add subtitle to boost discovery";
        QTest::newRow("subtitle 30") << subtitle << times("s", 30) << true << S::none << "";
        QTest::newRow("subtitle 31") << subtitle << times("s", 31) << false << S::error
                                     << "Subtitle is 1 character too long";

        QTest::newRow("description empty")
            << description << "  " << false << S::critical << "App description is required";
        // The padded input has 11 characters, but the message must report the 9 that remain after
        // trimming.
        QTest::newRow("description 9") << description << " " + times("d", 9) + " " << false << S::error
                                       << "App description too short (9/10 characters)";
        // A passing description has its own message, whereas a passing name or subtitle has none.
        QTest::newRow("description 10") << description << times("d", 10) << true << S::none
                                        << "App description (Required) is valid";
        QTest::newRow("description 4000")
            << description << times("d", 4000) << true << S::none << "App description (Required) is valid";
        QTest::newRow("description 4001")
            << description << times("d", 4001) << false << S::error << "App description is 1 character too long";
        // Nine emoji are 72 QChars, well over the minimum of 10 if code units were counted. They
        // must still be rejected as 9 characters.
        QTest::newRow("description 9 emoji")
            << description << times(kFamily, 9) << false << S::error << "App description too short (9/10 characters)";

        QTest::newRow("what's new empty") << whatsNew << "" << true << S::none << "";
        QTest::newRow("what's new 4000") << whatsNew << times("w", 4000) << true << S::none << "";
        QTest::newRow("what's new 4001") << whatsNew << times("w", 4001) << false << S::error
                                         << "What's new is 1 character too long";

        QTest::newRow("keywords empty") << keywords << "" << false << S::critical << "Keywords is required";
        // Here a warning comes with an invalid result, while a two-character name gets a warning
        // and stays valid. Callers can't tell validity from severity.
        QTest::newRow("keywords spaces only")
            << keywords << "notes calm" << false << S::warning << "Keywords should be comma-separated";
        QTest::newRow("keywords comma and space")
            << keywords << "notes, calm" << true << S::none << "Keywords (Required) is valid";
        QTest::newRow("keywords trailing comma")
            << keywords << "notes,calm," << false << S::warning << "Remove trailing comma from keywords";
        // A single keyword without a comma is fine. The complaint about separators is expected for
        // the row with a space between words and no comma.
        QTest::newRow("keywords 100") << keywords << times("k", 100) << true << S::none
                                      << "Keywords (Required) is valid";
        // 50 times "k " plus one "k" makes 101 characters with spaces and no comma, so it breaks
        // two rules at once. The length must be reported first.
        QTest::newRow("keywords 101 before commas")
            << keywords << times("k ", 50) + "k" << false << S::error << "Keywords is 1 character too long";

        QTest::newRow("promo empty") << promo << "" << true << S::warning << "No promotional text added";
        QTest::newRow("promo 170") << promo << times("p", 170) << true << S::none << "";
        QTest::newRow("promo 171") << promo << times("p", 171) << false << S::error
                                   << "Promotional text is 1 character too long";

        QTest::newRow("support empty") << support << " " << false << S::critical << "Support URL is required";
        QTest::newRow("support https") << support << "https://example.com/support" << true << S::none << "";
        // The scheme is compared without regard to case.
        QTest::newRow("support capital scheme") << support << "HTTPS://example.com/support" << true << S::none << "";
        QTest::newRow("support padded") << support << "  https://example.com/support " << true << S::none << "";
        QTest::newRow("support ftp") << support << "ftp://example.com" << false << S::error
                                     << "Invalid support URL format";
        QTest::newRow("support no scheme")
            << support << "example.com/help" << false << S::error << "Invalid support URL format";
        // An empty marketing link is only a warning, but an empty support link is critical. Once
        // filled in, either one must start with a scheme.
        QTest::newRow("marketing empty") << marketing << "" << true << S::warning << "No marketing website added";
        QTest::newRow("marketing http") << marketing << "http://example.com" << true << S::none << "";
        QTest::newRow("marketing bad") << marketing << "www.example.com" << false << S::error
                                       << "Invalid marketing URL format";
    }

    void textRules()
    {
        QFETCH(Rule, rule);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(vantro::ValidationSeverity, severity);
        QFETCH(QString, message);
        // QCOMPARE leaves the function at the first mismatch, so when validity is wrong the
        // severity and message of that row are not compared.
        const vantro::ValidationResult result = rule(text);
        QCOMPARE(result.isValid(), valid);
        QCOMPARE(result.severity(), severity);
        QCOMPARE(result.message(), message);
    }

    void tooLongOffersATrimThatKeepsWholeCharacters()
    {
        AppStore::AppPtr app = std::make_shared<AppStore::App>(
            QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("s"), QStringLiteral("en-US"),
            std::nullopt,
            std::make_shared<AppStore::AppInfo>(QStringLiteral("i"), QList<AppStore::AppInfoLocalization>{},
                                                std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
        AppEssentials essentials(app, std::make_unique<MockAppEssentialsRepository>());
        // Two spaces and 35 emoji are far more than 30 QChars. Cutting at 30 code units would keep
        // three emoji (24) and 6 units of a fourth, leaving a broken character.
        essentials.appName.setWrappedValue(QStringLiteral("  ") + times(kFamily, 35));
        const auto guidance = essentials.appName.validationResult().actionGuidance();
        // Must come before the dereference below: on failure it returns from the test instead of
        // reading guidance that isn't there.
        QVERIFY(guidance);
        QCOMPARE(guidance->primaryAction.title, QStringLiteral("Auto-trim to 30"));
        // The fix writes straight back into the field, so the next lines read the new value
        // without setting it. The result is 30 whole emoji with the leading spaces gone.
        guidance->primaryAction.type.runAutoFix();
        QCOMPARE(essentials.appName.wrappedValue(), times(kFamily, 30));
        QVERIFY(essentials.appName.validationResult().isValid());
    }

    void registryLookups()
    {
        QCOMPARE(AppCategoryRegistry::allCategories().size(), 26);
        QCOMPARE(AppCategoryRegistry::allCategories().first().displayName, QStringLiteral("Books"));
        QCOMPARE(AppCategoryRegistry::allCategories().last().displayName, QStringLiteral("Weather"));
        // The empty category is a placeholder outside the list, so it is not part of the 26.
        QVERIFY(!AppCategoryRegistry::allCategories().contains(AppCategoryRegistry::emptyCategory()));
        QCOMPARE(AppCategoryRegistry::displayNames().size(), 26);
        QCOMPARE(AppCategoryRegistry::displayNames().at(6), QStringLiteral("Food & Drink"));

        QCOMPARE(AppCategoryRegistry::categoryOrEmpty(QStringLiteral("FOOD_AND_DRINK")).displayName,
                 QStringLiteral("Food & Drink"));
        // Ids match exactly: lower case, a trailing space, a longer id with a known prefix and a
        // singular spelling all fall back to the empty category.
        for (const QString unknown : {"food_and_drink", "GAMES ", "GAMES_PUZZLE", "MAGAZINE_AND_NEWSPAPERS"})
            QCOMPARE(AppCategoryRegistry::categoryOrEmpty(unknown), AppCategoryRegistry::emptyCategory());
        // App Store Connect's own id of the magazines category.
        QCOMPARE(AppCategoryRegistry::category(QStringLiteral("MAGAZINES_AND_NEWSPAPERS"))->displayName,
                 QStringLiteral("Magazine & Newspapers"));
        // category() tells two cases apart that categoryOrEmpty() merges: an unknown id finds
        // nothing, whereas a null string finds the empty category.
        QVERIFY(!AppCategoryRegistry::category(QStringLiteral("NOPE")));
        QCOMPARE(AppCategoryRegistry::category(QString()), AppCategoryRegistry::emptyCategory());
        // An entry has a second id besides its apiID, and each has its own lookup: "food_drink"
        // here leads to FOOD_AND_DRINK.
        QCOMPARE(AppCategoryRegistry::categoryForID(QStringLiteral("food_drink"))->apiID,
                 QStringLiteral("FOOD_AND_DRINK"));
        QVERIFY(!AppCategoryRegistry::categoryForDisplayName(QStringLiteral("Magazines & Newspapers")));
    }

    // A category card draws the category's symbol: each one the pickers can
    // show must be one the application bundles, or the card stays blank.
    void everyCategoryDrawsItsSymbol()
    {
        // Symbols come from two sources that can differ: the icon stored in each registry entry,
        // and the one CategorySelectable works out from the display name. Both are collected,
        // along with that of the empty category.
        QStringList symbols;
        for (const AppCategory &category : AppCategoryRegistry::allCategories())
            symbols << category.icon;
        symbols << AppCategoryRegistry::emptyCategory().icon;
        for (const QString &name : AppCategoryRegistry::displayNames())
            symbols << CategorySelectable<QString>::icon(name);
        // Missing symbols are gathered once each before failing, so a single run names them all.
        QStringList unknown;
        for (const QString &symbol : std::as_const(symbols))
            if (!Symbols::contains(symbol) && !unknown.contains(symbol))
                unknown << symbol;
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QStringLiteral(", "))));
    }

    void categoryValidity()
    {
        const AppCategory empty = AppCategoryRegistry::emptyCategory();
        // The empty category is not a known one, yet isEmptyOrKnown() accepts it.
        QVERIFY(empty.isEmpty() && empty.isEmptyOrKnown() && !empty.isKnown());
        // The copy keeps the GAMES id and changes only the description. It must no longer count as
        // known, so the check looks at more than the id.
        AppCategory altered = *AppCategoryRegistry::category(QStringLiteral("GAMES"));
        altered.description = QStringLiteral("Something else");
        QVERIFY(!altered.isEmpty() && !altered.isKnown() && !altered.isEmptyOrKnown());

        QVERIFY(empty.validationResult(true).isValid());
        // With true, an empty category is valid but carries a warning; with false, it equals the
        // plain valid result.
        QCOMPARE(empty.validationResult(true).severity(), vantro::ValidationSeverity::warning);
        QCOMPARE(empty.validationResult(false), vantro::ValidationResult::valid());
        QVERIFY(!altered.validationResult(false).isValid());
        QCOMPARE(altered.validationResult(false).message(), QStringLiteral("Invalid category selection"));

        QCOMPARE(primaryCategoryResult(empty).message(), QStringLiteral("Primary category is required"));
        // The primary rule accepts the altered category although validationResult() rejects it, so
        // passing this rule does not prove that a category is in the registry.
        QVERIFY(primaryCategoryResult(altered).isValid());
        QCOMPARE(secondaryCategoryResult(empty).message(), QStringLiteral("Consider adding a secondary category"));
        QVERIFY(secondaryCategoryResult(empty).isValid());
    }

    void textCategories_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("description");
        QTest::newRow("developer tools") << "Developer Tools"
                                         << "wrench.and.screwdriver"
                                         << "Development tools and programming utilities.";
        QTest::newRow("photo & video") << "Photo & Video"
                                       << "tv"
                                       << "Photography and video editing tools.";
        // Icon and description are chosen separately: Business has its own icon but the general
        // description, as does Music. Stickers has neither and gets both defaults.
        QTest::newRow("business") << "Business"
                                  << "briefcase"
                                  << "Application software for various purposes.";
        QTest::newRow("music") << "Music"
                               << "tv"
                               << "Application software for various purposes.";
        QTest::newRow("magazines") << "Magazine & Newspapers"
                                   << "newspaper"
                                   << "Current events and news reporting.";
        QTest::newRow("stickers") << "Stickers"
                                  << "app"
                                  << "Application software for various purposes.";
        QTest::newRow("medical") << "Medical"
                                 << "cross.case"
                                 << "Medical information and healthcare tools.";
        QTest::newRow("navigation") << "Navigation"
                                    << "map"
                                    << "GPS navigation and mapping services.";
        // Matching ignores case, since the registry spells this name "Games".
        QTest::newRow("upper case") << "GAMES"
                                    << "gamecontroller"
                                    << "Interactive entertainment and gaming experiences.";
        QTest::newRow("empty") << ""
                               << "app"
                               << "Application software for various purposes.";
    }

    void textCategories()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QString, description);
        QCOMPARE(CategorySelectable<QString>::icon(name), icon);
        QCOMPARE(CategorySelectable<QString>::description(name), description);
        // The expected value comes from the name itself, so the table needs no column for it.
        QCOMPARE(CategorySelectable<QString>::isEmpty(name), name.isEmpty());
    }

    void searchingCategories()
    {
        QList<CategoryOption> options;
        for (const AppCategory &category : AppCategoryRegistry::allCategories())
            options.append(CategoryOption::of(category));
        QStringList found;
        // The filter returns positions in options, not entries, so the list must not be reordered
        // between filtering and reading.
        for (int index : filterCategories(options, QStringLiteral("gAmE")))
            found.append(options.at(index).displayName);
        // Only Games holds "game" (in its name; "gaming" is not "game").
        QCOMPARE(found, QStringList{QStringLiteral("Games")});
        QStringList byDescription;
        // "newsstand" does not occur in the display name that is found, so the search must cover
        // more than names.
        for (int index : filterCategories(options, QStringLiteral("newsstand")))
            byDescription.append(options.at(index).displayName);
        QCOMPARE(byDescription, QStringList{QStringLiteral("Magazine & Newspapers")});
        QCOMPARE(filterCategories(options, QString()).size(), 26);
        const QList<int> spaced = filterCategories(options, QStringLiteral(" "));
        for (int index : spaced)
            QVERIFY(options.at(index).displayName.contains(u' ') || options.at(index).description.contains(u' '));
        QCOMPARE(filterCategories(options, QStringLiteral("zzz")).size(), 0);
    }

    void categoryNameRules_data()
    {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("primaryMessage");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<bool>("secondaryValid");
        QTest::newRow("padded games") << " Games "
                                      << ""
                                      << "" << true;
        QTest::newRow("books and stickers") << "Books"
                                            << ""
                                            << "Stickers" << true;
        // "Food and Drink" fails because the display name is "Food & Drink"; close spellings are
        // not accepted.
        QTest::newRow("not a category") << "Podcasts"
                                        << "Invalid category selected"
                                        << "Food and Drink" << false;
        QTest::newRow("empty") << ""
                               << "Primary category is required"
                               << "Weather" << true;
    }

    void categoryNameRules()
    {
        QFETCH(QString, primary);
        QFETCH(QString, primaryMessage);
        QFETCH(QString, secondary);
        QFETCH(bool, secondaryValid);
        const auto result = primaryCategoryNameResult(primary);
        // An empty primaryMessage in the table stands for a valid primary name, so no separate
        // flag is needed.
        QCOMPARE(result.isValid(), primaryMessage.isEmpty());
        if (!primaryMessage.isEmpty()) {
            QCOMPARE(result.message(), primaryMessage);
            QCOMPARE(result.severity(), vantro::ValidationSeverity::critical);
        }
        // The secondary name is judged on its own, whatever the primary result. An unknown one is
        // invalid too, but only with a warning where the primary is critical.
        QCOMPARE(secondaryCategoryNameResult(secondary).isValid(), secondaryValid);
        if (!secondaryValid)
            QCOMPARE(secondaryCategoryNameResult(secondary).severity(), vantro::ValidationSeverity::warning);
    }
};

// Supplies main() and runs the slots. The .moc include after it is needed because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(TstStoreFieldRules)
#include "tst_store_field_rules.moc"
