/*
 * Checks, with Qt Test, what the API key settings screens show for a key: masked identifiers,
 * search results, button looks, dialog and date texts, the wording of failed checks, and the
 * layout of the status card. Most checks are a pair: a slot ending in _data fills a table of named
 * rows, and Qt Test calls the slot of the same name once per row, which takes its columns with
 * QFETCH. Small helpers build profiles and standings, which go to free functions or to real
 * widgets. Several widget checks measure geometry or painted pixels, so they show the widget and
 * let queued events run first. The palette and the default locale belong to the whole process, and
 * the slots that change them put them back.
 */
#include "api_key_checker.h"
#include "asc_error.h"
#include "asc_token_issuer.h"
#include "connection_status_section.h"
#include "credential_forms.h"
#include "event_turns.h"
#include "key_details_section.h"
#include "key_display_rows.h"
#include "key_settings_text.h"
#include "panel_widget.h"
#include "pointer_events.h"
#include "section_header.h"
#include "symbol_view.h"
#include "theme.h"
#include "validate_credentials_button.h"
#include "your_api_keys_section.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace tessaro;

using MakeLine = std::function<QString()>;
// Test tables hold their cells by meta type, so addColumn<MakeLine> and QFETCH(MakeLine) do not
// compile without this. The macro specialises a Qt template, which is why it and the alias stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(MakeLine)

namespace {

// The character that stands for a hidden one. Expected masks are built from it with repeated(), so
// a row states how many characters are hidden.
const QString kBullet = QString(QChar(0x2022));

// Builds a profile for checks in which only the name, the key ID or the active mark matters;
// issuer ID and private key are fixed fillers. Checks that read the issuer call
// APIKeyProfile::create themselves. Several of those name a local variable key, which hides this
// helper for the rest of their scope.
APIKeyProfile key(const QString &name, const QString &keyID, bool active = false)
{
    return APIKeyProfile::create(name, keyID, QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"),
                                 QStringLiteral("k"), active);
}

// Wraps a profile for a list row and leaves the other fields at their defaults. A check that needs
// the key in use, being checked or left unjudged sets inUse, checking, unjudged and unjudgedAt on
// the result before it builds the row.
APIKeyRow::KeyStanding standingOf(const APIKeyProfile &profile)
{
    APIKeyRow::KeyStanding standing;
    standing.key = profile;
    return standing;
}

// Reduces a list to its names in the same order, so that comparing the result also catches a
// changed order, a missing profile or one listed twice.
QStringList names(const APIKeyProfileList &list)
{
    QStringList out;
    for (const APIKeyProfile &p : list)
        out << p.name;
    return out;
}

} // namespace

// The display rules of the key screens: masking, search, the validate button's
// states and the removal confirmation.
class TstKeySettingsViews : public QObject {
    Q_OBJECT
private slots:
    // The rows sit on both sides of the length at which masking changes: four characters or fewer
    // than five show nothing of the key ID, from five on the last four are shown.
    void identifiersAreMaskedWhereShown_data()
    {
        QTest::addColumn<QString>("keyID");
        QTest::addColumn<QString>("listed");
        // Too short for its end to hide the rest: bullets only.
        QTest::newRow("four characters") << QStringLiteral("AB12") << kBullet.repeated(8);
        // The shortest key ID that shows its end: 5 - 4 leaves one character to hide, so one
        // bullet and then B123. Unlike the four-character case, the masked text here is as long as
        // the key ID.
        QTest::newRow("five characters") << QStringLiteral("AB123") << kBullet + QStringLiteral("B123");
        // Ten characters hide 10 - 4 = 6. The mid(1) drops the H, which leaves XF34 as the part
        // still shown.
        QTest::newRow("ten characters") << QStringLiteral("2X9R4HXF34")
                                        << kBullet.repeated(6) + QStringLiteral("HXF34").mid(1);
    }
    void identifiersAreMaskedWhereShown()
    {
        QFETCH(QString, keyID);
        QFETCH(QString, listed);
        // The list row shows the masked key ID, never the whole one.
        APIKeyRow row(standingOf(key(QStringLiteral("Production"), keyID)), false);
        // Collects the text of each label in the row, however deeply nested, so the check does not
        // depend on which label carries the key ID.
        const QList<QLabel *> labels = row.findChildren<QLabel *>();
        QStringList texts;
        for (QLabel *label : labels)
            texts << label->text();
        // The list is searched for whole strings, so the mask has to be the entire text of one
        // label. On failure the message lists the texts found, joined by a bar.
        QVERIFY2(texts.contains(listed), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(!texts.contains(keyID));

        // The details rows hide any value behind exactly eight bullets.
        for (const QString &value : {keyID, QString(), QString(200, QLatin1Char('x'))}) {
            // The count of bullets is the same for the key ID, an empty value and one of 200
            // characters, so a hidden row tells neither how long its value is nor whether there is
            // one. This differs from the list row, whose mask grows with the key ID.
            KeyInfoRow hidden(QStringLiteral("Key ID"), value, true);
            QCOMPARE(hidden.shownText(), kBullet.repeated(8));
        }
        KeyInfoRow shown(QStringLiteral("Key ID"), keyID, false);
        QCOMPARE(shown.shownText(), keyID);
    }

    // Search works on the name and on the key ID as it is masked on screen, so the expected
    // results follow from the masks: ••••••XF34 for Production, ••••••4E3W for Staging and eight
    // bullets for ab12.
    void searchMatchesNameAndMaskedKeyID_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // The names in the order in which the profiles are stored below. Rows that match
        // everything expect this order, so filtering must not sort.
        const QStringList all{QStringLiteral("Production"), QStringLiteral("Staging"), QStringLiteral("ab12")};
        QTest::newRow("empty query keeps stored order") << QString() << all;
        QTest::newRow("name, other case") << QStringLiteral("PROD") << QStringList{QStringLiteral("Production")};
        // Lower case on purpose of the comparison: xf34 has to find XF34, the visible end of
        // 2X9R4HXF34, without regard to case.
        QTest::newRow("last four of the key ID") << QStringLiteral("xf34") << QStringList{QStringLiteral("Production")};
        // These four characters open Production's key ID, but the mask puts bullets in their
        // place. Finding them would let a search confirm characters that the list hides.
        QTest::newRow("first characters of the key ID are hidden") << QStringLiteral("2X9R") << QStringList();
        // Searched as shown: a short key ID is hidden whole, so none of it is found.
        QTest::newRow("a short key ID is hidden from search") << QStringLiteral("Q7") << QStringList();
        // Six bullets occur in each of the three masks: exactly six in the two ten-character key
        // IDs, and within the eight that stand for the four-character one.
        QTest::newRow("bullets match masked IDs") << kBullet.repeated(6) << all;
        QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList();
    }
    void searchMatchesNameAndMaskedKeyID()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const APIKeyProfileList profiles{key(QStringLiteral("Production"), QStringLiteral("2X9R4HXF34")),
                                         key(QStringLiteral("Staging"), QStringLiteral("7Y6T5R4E3W")),
                                         key(QStringLiteral("ab12"), QStringLiteral("Q7Z1"))};
        // Compares names in order, so an empty expected list means that nothing may match and a
        // full one that the stored order is kept.
        QCOMPARE(names(keysettings::filteredKeys(profiles, query)), expected);
    }

    void validateButtonFollowsTheCheck_data()
    {
        // The first four columns are the flags handed to setFlags. The rows fix their precedence:
        // a running check wins over an error, an error over an earlier success, and without any of
        // the three the configured flag chooses between ready and notConfigured. Whether the
        // button is enabled follows configured alone in these rows, whatever state is shown.
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("validating");
        QTest::addColumn<bool>("validated");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<QString>("customText");
        QTest::addColumn<ValidateCredentialsButton::State>("state");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("title");
        QTest::addColumn<ColorRole>("color");
        QTest::addColumn<bool>("enabled");
        using S = ValidateCredentialsButton::State;
        const QString validate = QStringLiteral("Validate Credentials");
        // With no flag set the button is in its notConfigured state and disabled, yet keeps the
        // same title and blue tint as the ready one; only the symbol and the enabled flag tell the
        // two apart.
        QTest::newRow("empty form") << false << false << false << false << QString() << S::notConfigured
                                    << QStringLiteral("key.horizontal") << validate << ColorRole::Blue << false;
        QTest::newRow("complete form") << true << false << false << false << QString() << S::ready
                                       << QStringLiteral("network") << validate << ColorRole::Blue << true;
        // Busy, not disabled, while checking: a disabled button would hand its focus on.
        QTest::newRow("checking hides an earlier error")
            << true << true << false << true << QString() << S::validating << QString()
            << QStringLiteral("Validating...") << ColorRole::Blue << true;
        // The title changes to Validated here, while a failure keeps the usual one. The button
        // stays enabled, so an accepted key can be checked again.
        QTest::newRow("accepted") << true << false << true << false << QString() << S::validated
                                  << QStringLiteral("checkmark.circle.fill") << QStringLiteral("Validated")
                                  << ColorRole::Green << true;
        QTest::newRow("error hides an earlier success")
            << true << false << true << true << QString() << S::failed << QStringLiteral("xmark.circle.fill")
            << validate << ColorRole::Red << true;
        QTest::newRow("failed with custom text")
            << true << false << false << true << QStringLiteral("Verify") << S::failed
            << QStringLiteral("xmark.circle.fill") << QStringLiteral("Verify") << ColorRole::Red << true;
        QTest::newRow("error on an incomplete form stays disabled")
            << false << false << false << true << QString() << S::failed << QStringLiteral("xmark.circle.fill")
            << validate << ColorRole::Red << false;
    }
    void validateButtonFollowsTheCheck()
    {
        QFETCH(bool, configured);
        QFETCH(bool, validating);
        QFETCH(bool, validated);
        QFETCH(bool, hasError);
        QFETCH(QString, customText);
        QFETCH(ValidateCredentialsButton::State, state);
        QFETCH(QString, symbol);
        QFETCH(QString, title);
        QFETCH(ColorRole, color);
        QFETCH(bool, enabled);
        // The table has no way to hold a missing optional, so an empty cell stands for one, and
        // the button then uses its own titles. With Verify in the cell, the failed row expects
        // that text in place of Validate Credentials.
        ValidateCredentialsButton button(customText.isEmpty() ? std::nullopt : std::optional(customText));
        button.setFlags(configured, validating, validated, hasError);
        QCOMPARE(button.state(), state);
        QCOMPARE(button.symbol(), symbol);
        QCOMPARE(button.text(), title);
        // The table stores the colour's role, and the role is turned into a colour here, in the
        // same theme the button uses while the row runs.
        QCOMPARE(button.tint(), theme::color(color));
        QCOMPARE(button.isEnabled(), enabled);
        // Busy is told apart from disabled: it follows the validating flag, while the enabled
        // state is checked on its own above.
        QCOMPARE(button.isBusy(), validating);
    }

    // A starting check grows the button to 1.02 and eases its wash to the
    // running look; the outcome eases in the same way and the scale returns.
    void validateButtonEasesBetweenItsLooks()
    {
        // The steps run on one button and build on each other: ready, checking, failed, accepted.
        // Each call to setFlags starts from the look in which the step before it ended, so they
        // cannot be reordered without changing the expected values.
        ValidateCredentialsButton button;
        // Set before the window is shown, so that the first look is there at once: the scale and
        // the blue wash are compared below without waiting.
        button.setFlags(true, false, false, false);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        // A wash is the state's colour at a tenth of its opacity. The three are worked out
        // beforehand so that the painted fill can be compared with the exact end of an easing.
        const QColor blueWash = theme::withOpacity(theme::color(ColorRole::Blue), 0.1);
        const QColor greenWash = theme::withOpacity(theme::color(ColorRole::Green), 0.1);
        const QColor redWash = theme::withOpacity(theme::color(ColorRole::Red), 0.1);
        QCOMPARE(button.paintedScale(), 1.0);
        QCOMPARE(button.paintedFill(), blueWash);

        button.setFlags(true, true, false, false);
        // No events are handled between setFlags and this line, so an animation cannot have run
        // its course yet. A scale already at 1.02 would mean that the button jumped.
        QVERIFY(button.paintedScale() < 1.02);
        // QTRY_COMPARE keeps the event loop running until the value fits or its time is up, which
        // lets the animation advance. A plain QCOMPARE would read the scale before it had moved.
        QTRY_COMPARE(button.paintedScale(), 1.02);

        // The check ends in a failure. The fill starts from the running look, so right after the
        // call it must still differ from the red wash, and then has to reach it.
        button.setFlags(true, false, false, true);
        QVERIFY(button.paintedFill() != redWash);
        QTRY_COMPARE(button.paintedFill(), redWash);
        QTRY_COMPARE(button.paintedScale(), 1.0);

        // Goes straight from failed to accepted, with no check shown in between, to cover an
        // easing between two outcomes.
        button.setFlags(true, false, true, false);
        QVERIFY(button.paintedFill() != greenWash);
        QTRY_COMPARE(button.paintedFill(), greenWash);
        // The fill may reach its end before the animation is over, so the button has to come to
        // rest as well and not go on easing.
        QTRY_VERIFY(!button.isEasing());
    }

    // The message depends on three things: whether the key is active, how many keys are stored
    // including this one, and whether the key that takes over is known by name. An empty successor
    // stands for one that is not known.
    void removalDialogNamesWhatIsLost_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("storedCount");
        QTest::addColumn<QString>("successor");
        QTest::addColumn<QString>("message");
        QTest::newRow("only key, active")
            << true << 1 << QString()
            << QStringLiteral("Remove the API key \"Team \"B\"\"? This is your only connection to App Store Connect. You'll need to add a new key to "
                              "continue using App Store Connect features.");
        // With no successor named, the text can only promise another key.
        QTest::newRow("active among others")
            << true << 3 << QString()
            << QStringLiteral("Remove the API key \"Team \"B\"\"? This is your active connection to App Store Connect. Removing it will automatically "
                              "activate another key.");
        // Three stored keys leave two after the removal. Should the named one be refused, there is
        // still one more to try, so the message adds that in brackets.
        QTest::newRow("active, successor known")
            << true << 3 << QStringLiteral("Staging")
            << QStringLiteral("Remove the API key \"Team \"B\"\"? This is your active connection to App Store Connect. Removing it will automatically "
                              "activate \"Staging\" (or, should App Store Connect refuse that key, the next key it "
                              "does not refuse).");
        // Two stored keys leave just the successor. With no further key to fall back on, the
        // bracketed part is left out.
        QTest::newRow("active, the successor is the only other key")
            << true << 2 << QStringLiteral("Staging")
            << QStringLiteral("Remove the API key \"Team \"B\"\"? This is your active connection to App Store Connect. Removing it will automatically "
                              "activate \"Staging\".");
        // An inactive key can go without touching the connection, so the count and the successor,
        // though given, leave no trace in the message.
        QTest::newRow("inactive key") << false << 3 << QStringLiteral("Staging")
                                      << QStringLiteral(
                                             "Remove the API key \"Team \"B\"\"? You can always add it back later.");
        QTest::newRow("inactive only key")
            << false << 1 << QString()
            << QStringLiteral("Remove the API key \"Team \"B\"\"? You can always add it back later.");
    }
    void removalDialogNamesWhatIsLost()
    {
        QFETCH(bool, active);
        QFETCH(int, storedCount);
        QFETCH(QString, successor);
        QFETCH(QString, message);
        // The name itself holds quotation marks. The expected texts carry them unchanged inside
        // the quotes of the sentence and the button, so the name is inserted as it stands, neither
        // escaped nor shortened.
        const auto texts = keysettings::removalDialogTexts(
            key(QStringLiteral("Team \"B\""), QStringLiteral("X"), active), storedCount, successor);
        QCOMPARE(texts.title, QStringLiteral("Remove API Key"));
        QCOMPARE(texts.message, message);
        QCOMPARE(texts.removeButton, QStringLiteral("Remove \"Team \"B\"\""));
        QCOMPARE(texts.keepButton, QStringLiteral("Keep Key"));
    }

    void connectionDetailAccentByExactLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<ColorRole>("accent");
        QTest::newRow("key id") << QStringLiteral("Key ID") << ColorRole::Blue;
        QTest::newRow("team") << QStringLiteral("Team") << ColorRole::Purple;
        QTest::newRow("verified") << QStringLiteral("Verified") << ColorRole::Green;
        // The label is compared with its case: key id is not Key ID, so it gets gray, the colour
        // for a label that has no accent of its own.
        QTest::newRow("other case") << QStringLiteral("key id") << ColorRole::Gray;
    }
    void connectionDetailAccentByExactLabel()
    {
        QFETCH(QString, label);
        QFETCH(ColorRole, accent);
        // Value and symbol are the same in each row, so a difference in accent can come from the
        // label alone.
        QCOMPARE(ConnectionDetail(label, QStringLiteral("v"), QStringLiteral("key")).accent(), theme::color(accent));
    }

    void relativeTimeUsesAbbreviatedUnits_data()
    {
        // Positive numbers lie in the past. A negative one is a date ahead of the clock, as when
        // the clocks of two machines differ; less than a minute ahead has to read like less than a
        // minute behind.
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("this very second") << 0 << QStringLiteral("just now");
        QTest::newRow("a few seconds") << 4 << QStringLiteral("just now");
        QTest::newRow("a few seconds ahead") << -3 << QStringLiteral("just now");
        QTest::newRow("under a minute") << 59 << QStringLiteral("just now");
        QTest::newRow("under a minute ahead") << -45 << QStringLiteral("just now");
        // The first second at which a unit is named: 59 still reads as just now, 60 as one minute.
        QTest::newRow("a minute") << 60 << QStringLiteral("1 min. ago");
        QTest::newRow("minutes") << 180 << QStringLiteral("3 min. ago");
        QTest::newRow("hours") << 7200 << QStringLiteral("2 hr. ago");
        // The unit for days has a singular and a plural, day and days, unlike the abbreviated min.
        // and hr., which are the same for one and for several.
        QTest::newRow("one day") << 86400 << QStringLiteral("1 day ago");
        QTest::newRow("days") << 3 * 86400 << QStringLiteral("3 days ago");
    }
    void relativeTimeUsesAbbreviatedUnits()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The current time is passed in and not read again by the function, so the distance is
        // exactly secondsAgo however slowly the test runs. The sign is turned round: 180 becomes a
        // date 180 seconds before now.
        QCOMPARE(keysettings::relativeTimeText(now.addSecs(-secondsAgo), now), text);
    }

    // The clock of a shown time wakes when the words change and not before,
    // for a date behind the clock and for one ahead of it (a skewed clock).
    void relativeTimeIsRedrawnWhenItsWordsChange_data()
    {
        QTest::addColumn<qint64>("offsetMs"); // the date, from now: negative behind, positive ahead
        // A date 1.2 seconds behind keeps reading as just now until it is a minute old, so the
        // wait comes near 58.8 seconds. A clock that woke each second would redraw the same words
        // dozens of times.
        QTest::newRow("just now") << qint64(-1200);
        QTest::newRow("just ahead") << qint64(3400);
        QTest::newRow("seconds ago") << qint64(-12300);
        QTest::newRow("minutes ago") << qint64(-185000);
        QTest::newRow("hours ago") << qint64(-2 * 3600000 - 5000);
        QTest::newRow("seconds ahead") << qint64(12300);
        // Ten and a half minutes ahead. Such a date comes nearer as time passes, so its words
        // count down, whereas those of a past date count up.
        QTest::newRow("minutes ahead") << qint64(10 * 60000 + 30000);
        QTest::newRow("hours ahead") << qint64(5 * 3600000 + 1000);
        QTest::newRow("days ahead") << qint64(3 * 86400000LL + 7000);
    }
    void relativeTimeIsRedrawnWhenItsWordsChange()
    {
        QFETCH(qint64, offsetMs);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime date = now.addMSecs(offsetMs);
        // Both functions get the same pair of times, so the wait belongs to exactly the text read
        // on the next line.
        const int wait = keysettings::msecsUntilRelativeTimeChanges(date, now);
        const QString shown = keysettings::relativeTimeText(date, now);
        // A wait of zero would make a timer fire again at once, without end. The upper bound is
        // one day in milliseconds, 24 * 3600 * 1000 = 86400000, which also fits an int with room
        // to spare.
        QVERIFY2(wait > 0 && wait <= 86400000, qPrintable(QString::number(wait)));
        // The words must still be the old ones 40 ms before the wait is over, and new ones once it
        // is. The wait may thus run past the moment of change by less than 40 ms, but must not
        // fall short of it.
        QCOMPARE(keysettings::relativeTimeText(date, now.addMSecs(wait - 40)), shown);
        QVERIFY2(keysettings::relativeTimeText(date, now.addMSecs(wait)) != shown,
                 qPrintable(shown + QStringLiteral(" after ") + QString::number(wait)));
    }

    // "Created" and "Last Verified" read as the user's language writes a date
    // of medium length and a time, with no English joining word.
    void keyDatesFollowTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::newRow("American English") << QStringLiteral("en_US") << QStringLiteral("Dec 18, 2026");
        QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("18. Dez. 2026");
        // The escape is an e with an acute accent; the ones in the next row are the Japanese signs
        // for year, month and day. Written this way, the literals do not depend on the encoding in
        // which the source is read.
        QTest::newRow("French") << QStringLiteral("fr_FR") << QStringLiteral("18 d\u00E9c. 2026");
        QTest::newRow("Japanese") << QStringLiteral("ja_JP") << QStringLiteral("2026\u5E7412\u670818\u65E5");
    }
    void keyDatesFollowTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        // A QLocale built without arguments is the default one at that moment, so this keeps what
        // has to be put back.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        // A time of day on this machine's own clock. It is passed on as UTC, so the text can
        // contain 15:04 only if the function turns it back into local time.
        const QDateTime when(QDate(2026, 12, 18), QTime(15, 4));
        const QString text = keysettings::keyDateText(when.toUTC());
        // Put back before the first check: a failing QVERIFY2 returns from the slot at once, and
        // the locale of this row would then stay in force for the checks that follow.
        QLocale::setDefault(before);
        QVERIFY2(text.startsWith(date), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral(" at ")), qPrintable(text));
        // The expected time is written by Qt for the same locale, so each language keeps its own
        // clock, such as 3:04 PM in American English.
        QVERIFY2(text.contains(QLocale(locale).toString(QTime(15, 4), QLocale::ShortFormat)), qPrintable(text));
        // A long date format would name the day of the week, here a Friday. Its absence tells the
        // medium length from the long one.
        QVERIFY2(!text.contains(QLocale(locale).dayName(when.date().dayOfWeek())), qPrintable(text));
    }

    // The details header is the palette's indigo, in the light and the dark look.
    void keyDetailsHeaderIsThePalettesIndigo_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::Light;
        QTest::newRow("dark") << Appearance::Dark;
    }
    void keyDetailsHeaderIsThePalettesIndigo()
    {
        QFETCH(Appearance, appearance);
        // The palette belongs to the application and outlives this slot, so it is kept and put
        // back right after the section is built, before any check can leave the slot early.
        const QPalette before = QApplication::palette();
        QApplication::setPalette(theme::applicationPalette(appearance));
        KeyDetailsSection details(key(QStringLiteral("Production"), QStringLiteral("2X9R4HXF34")), false, {});
        QApplication::setPalette(before);
        auto *header = details.findChild<kit::SectionHeader *>();
        QVERIFY(header);
        auto *symbol = header->findChild<kit::SymbolView *>();
        QVERIFY(symbol);
        // By now the old palette is in force again, so the expected colour is asked for by
        // appearance and not taken from the current theme.
        QCOMPARE(symbol->color(), theme::color(ColorRole::Indigo, appearance));
    }

    // What a failed check tells the user is a sentence of what happened and
    // what to do, whatever the checker or the client put around the
    // service's words; those are kept apart, for a tooltip.
    void aFailedChecksWordsAreTheUsersNotTheServices_data()
    {
        // Each row gives the line that describes a failure and what is to be read from it. The
        // sentence is for the user and the detail holds the service's or client's own words. Where
        // sentence is a null string, its exact wording is left open and the last two columns say
        // what it has to contain and what it must not.
        QTest::addColumn<QString>("described");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("detail");
        // For failures worded on this side: what the sentence must and must
        // not say, when its exact words are not the point.
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("neverSays");
        const QString refused = QStringLiteral("App Store Connect refused the request (HTTP 401): Authentication "
                                               "credentials are missing or invalid.");
        // An exception of no special type counts as a refusal, since this one is a plain
        // std::runtime_error. The whole of its text becomes the detail, and none of it enters the
        // sentence.
        QTest::newRow("refused") << describeFailedKeyCheck(std::runtime_error(refused.toStdString()))
                                 << QStringLiteral("App Store Connect did not accept this key. Check its Key ID, "
                                                   "Issuer ID and private key, and that the key has not been "
                                                   "revoked in App Store Connect.")
                                 << refused << QStringList() << QStringList();
        const QString busy = QStringLiteral("App Store Connect is unavailable at the moment; trying again later may "
                                            "help (HTTP 503): Service Unavailable");
        // The type of the exception makes the difference here: KeyCheckUnavailable says nothing
        // about the key, so the sentence asks for patience and not for a look at the Key ID.
        QTest::newRow("turned away") << describeFailedKeyCheck(KeyCheckUnavailable(busy.toStdString()))
                                     << QStringLiteral("App Store Connect could not check the key just now. Try "
                                                       "again later.")
                                     << busy << QStringList() << QStringList();
        QTest::newRow("unreachable") << describeFailedKeyCheck(KeyCheckUnreachable("Connection refused"))
                                     << QStringLiteral("App Store Connect could not be reached. Check your internet "
                                                       "connection, then try again.")
                                     << QStringLiteral("Connection refused") << QStringList() << QStringList();
        // This line did not pass through describeFailedKeyCheck, so it has no introduction to cut
        // off. It is split at the status instead: what stands before (HTTP 503) becomes the
        // sentence, closed with a full stop, and the rest is the detail.
        QTest::newRow("the client's words for a reply")
            << busy << QStringLiteral("App Store Connect is unavailable at the moment; trying again later may help.")
            << QStringLiteral("(HTTP 503): Service Unavailable") << QStringList() << QStringList();
        // A line without a status or an introduction is passed on as it is, and there is nothing
        // to put in the detail.
        QTest::newRow("a sentence already") << QStringLiteral("The key was revoked.")
                                            << QStringLiteral("The key was revoked.") << QString() << QStringList()
                                            << QStringList();
        // Nothing was sent for a key of the wrong kind: the service had no part in it.
        QTest::newRow("an RSA key") << describeFailedKeyCheck(
            ApiConfigurationError(ApiConfigurationError::Reason::KeyNotP256, QStringLiteral("RSA")))
                                    << QString() << QString() << QStringList{QStringLiteral("P-256")}
                                    << QStringList{QStringLiteral("did not accept"), QStringLiteral("could not check"),
                                                   QStringLiteral("later")};
        // This machine cannot sign: waiting helps nothing, the missing library is what to fix.
        QTest::newRow("no signing library")
            << describeFailedKeyCheck(SigningLibraryUnavailable("libtessaro-absent-crypto.so.0 could not be loaded"))
            << QString() << QString() << QStringList{QStringLiteral("libtessaro-absent-crypto.so.0")}
            << QStringList{QStringLiteral("App Store Connect"), QStringLiteral("later")};
        // A known key without a role: its Key ID and private key are right.
        QTest::newRow("a key without access")
            << describeFailedKeyCheck(KeyRefused(403, "App Store Connect refused the request (HTTP 403): The API key "
                                                      "in use does not allow this request"))
            << QString()
            << QStringLiteral("App Store Connect refused the request (HTTP 403): The API key in use does not allow "
                              "this request")
            << QStringList{QStringLiteral("access")}
            << QStringList{QStringLiteral("Key ID"), QStringLiteral("private key"), QStringLiteral("later")};
    }
    void aFailedChecksWordsAreTheUsersNotTheServices()
    {
        QFETCH(QString, described);
        QFETCH(QString, sentence);
        QFETCH(QString, detail);
        QFETCH(QStringList, says);
        QFETCH(QStringList, neverSays);
        const FailedKeyCheckWords words = failedKeyCheckWords(described);
        // The test is for null and not for empty: QString() in a row means that no exact sentence
        // is expected. The detail below is compared in each row, and there QString() stands for an
        // empty one.
        if (!sentence.isNull())
            QCOMPARE(words.sentence, sentence);
        QCOMPARE(words.detail, detail);
        for (const QString &word : says)
            QVERIFY2(words.sentence.contains(word), qPrintable(words.sentence));
        // Unwanted words are searched without regard to case, so that one opening a sentence with
        // a capital is found too. The wanted words above have to match in case as well.
        for (const QString &word : neverSays)
            QVERIFY2(!words.sentence.contains(word, Qt::CaseInsensitive), qPrintable(words.sentence));
    }

    // A failed check's line is stored with the key and read back after a
    // restart, when nothing of the run that made it is left: the line alone
    // tells what kind of failure it was. Each row is a line as stored, and
    // the failure this run makes it from.
    void aStoredFailureLineKeepsItsKindAfterARestart_data()
    {
        // The stored column is spelled out in full in most rows and not made by calling the code,
        // because such lines already lie in users' settings. Changing the wording of a line makes
        // a row fail here, which tells that older lines might no longer be understood.
        QTest::addColumn<QString>("stored");
        // A function and not a finished text, so that the test decides when the line is made. The
        // lambdas capture by value because they are called after this _data slot has returned and
        // its local variables are gone.
        QTest::addColumn<MakeLine>("made");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("neverSays");
        QTest::addColumn<bool>("detailKept");
        const QString unknown = QStringLiteral("App Store Connect refused the request (HTTP 401): Authentication "
                                               "credentials are missing or invalid.");
        // A 401 speaks of the key's identity, so the user is sent to the Key ID and private key.
        // The row below starts with the same words, Invalid credentials, so the status in the line
        // has to tell the two apart.
        QTest::newRow("401: a key the service does not know")
            << QStringLiteral("Invalid credentials: ") + unknown
            << MakeLine([unknown] { return describeFailedKeyCheck(KeyRefused(401, unknown.toStdString())); })
            << QStringList{QStringLiteral("Key ID"), QStringLiteral("private key")}
            << QStringList{QStringLiteral("access"), QStringLiteral("later")} << true;
        const QString noRole = QStringLiteral("App Store Connect refused the request (HTTP 403): The API key in use "
                                              "does not allow this request");
        QTest::newRow("403: a known key without access")
            << QStringLiteral("Invalid credentials: ") + noRole
            << MakeLine([noRole] { return describeFailedKeyCheck(KeyRefused(403, noRole.toStdString())); })
            << QStringList{QStringLiteral("access")}
            << QStringList{QStringLiteral("Key ID"), QStringLiteral("private key"), QStringLiteral("later")} << true;
        // The message given to KeyRefused has no status in it, and the stored line ends in (HTTP
        // 403): it has to be added when the line is made, or a later run could not tell want of
        // access from an unknown key. In the row above the message already names the status, and
        // it appears there just once.
        QTest::newRow("403 in words that do not name it")
            << QStringLiteral("Invalid credentials: forbidden (HTTP 403)")
            << MakeLine([] { return describeFailedKeyCheck(KeyRefused(403, "forbidden")); })
            << QStringList{QStringLiteral("access")} << QStringList{QStringLiteral("Key ID")} << true;
        // Both statuses mean that the service did not judge the key: 503 is an outage and 429 too
        // many requests. Both rows expect advice to wait and no word about the key.
        for (const int status : {503, 429}) {
            // Takes the client's own words for this status from AscError, so the rows follow its
            // wording, and adds the status and the service's words behind them.
            const QString busy = QString::fromUtf8(AscError(AscError::Kind::Status, QString(), status).what()) +
                                 QStringLiteral(" (HTTP %1): Service Unavailable").arg(status);
            // addRow fills in the name like printf, which gives the two rows of the loop different
            // names in the test's report.
            QTest::addRow("%d: a busy service", status)
                << QStringLiteral("The key could not be checked: ") + busy
                << MakeLine([busy] { return describeFailedKeyCheck(KeyCheckUnavailable(busy.toStdString())); })
                << QStringList{QStringLiteral("later")}
                << QStringList{QStringLiteral("Key ID"), QStringLiteral("access")} << true;
        }
        // This line has no introduction: the sentence itself is stored, with the cause in brackets
        // behind it. Reading it back has to take the bracket off, so an opening bracket is among
        // the words the sentence must not contain.
        QTest::newRow("unreachable")
            << QStringLiteral("App Store Connect could not be reached. Check your internet connection, then try "
                              "again. (Connection refused)")
            << MakeLine([] { return describeFailedKeyCheck(KeyCheckUnreachable("Connection refused")); })
            << QStringList{QStringLiteral("internet connection")}
            << QStringList{QStringLiteral("Key ID"), QStringLiteral("access"), QStringLiteral("(")} << true;
        // Nothing was sent with it: the service is not who turned it down.
        const ApiConfigurationError rsa(ApiConfigurationError::Reason::KeyNotP256, QStringLiteral("RSA"));
        // The problem with the key is the whole message, so it goes into the sentence without its
        // introduction and no detail is left. The expected text calls unusableKeyProblem, the part
        // of the line that may vary with the reason.
        QTest::newRow("an unusable key")
            << QStringLiteral("Unusable key: ") + unusableKeyProblem(rsa)
            << MakeLine([rsa] { return describeFailedKeyCheck(rsa); }) << QStringList{QStringLiteral("P-256")}
            << QStringList{QStringLiteral("did not accept"), QStringLiteral("could not check"),
                           QStringLiteral("Unusable key"), QStringLiteral("Key ID"), QStringLiteral("later")}
            << false;
        const QString library = QStringLiteral("The signing library libtessaro-absent-crypto.so.0 could not be "
                                               "loaded: cannot open shared object file");
        // Here, too, the cause moves into the sentence, since the name of the library is what the
        // user needs. The introduction is dropped, and the service must not be mentioned.
        QTest::newRow("no signing library")
            << QStringLiteral("The key could not be checked on this computer: ") + library
            << MakeLine([library] { return describeFailedKeyCheck(KeyCheckImpossibleHere(library.toStdString())); })
            << QStringList{QStringLiteral("libtessaro-absent-crypto.so.0")}
            << QStringList{QStringLiteral("App Store Connect"), QStringLiteral("later"),
                           QStringLiteral("could not be checked on this computer")}
            << false;
    }
    void aStoredFailureLineKeepsItsKindAfterARestart()
    {
        QFETCH(QString, stored);
        QFETCH(MakeLine, made);
        QFETCH(QStringList, says);
        QFETCH(QStringList, neverSays);
        QFETCH(bool, detailKept);
        // Read first, as a fresh run would, before this run makes a line.
        const FailedKeyCheckWords words = failedKeyCheckWords(stored);
        for (const QString &word : says)
            QVERIFY2(words.sentence.contains(word), qPrintable(words.sentence));
        for (const QString &word : neverSays)
            QVERIFY2(!words.sentence.contains(word, Qt::CaseInsensitive), qPrintable(words.sentence));
        // With detailKept the detail has to be there and be a piece of the stored line, so nothing
        // is made up. Without it the detail has to be empty, because its words already stand in
        // the sentence.
        QVERIFY2(detailKept ? !words.detail.isEmpty() && stored.contains(words.detail) : words.detail.isEmpty(),
                 qPrintable(words.detail));
        // The line this run makes is the one stored, and reads the same.
        const QString line = made();
        // Ties the two halves together: the stored text of the row is exactly what the code writes
        // today. Without this check the reader could go on understanding lines that are no longer
        // written.
        QCOMPARE(line, stored);
        // Reads the fresh line as well. The results must agree with those from before it was made,
        // which shows that making a line leaves nothing behind that changes how one is read.
        const FailedKeyCheckWords again = failedKeyCheckWords(line);
        QCOMPARE(again.sentence, words.sentence);
        QCOMPARE(again.detail, words.detail);
    }

    // Lines as the build before stored them: an unusable key under the
    // refusal's words and the signer's own reason, a missing signing library
    // under an unchecked key's. Each reads as the line this run makes of the
    // same failure, never as a refusal or a busy service.
    void aLineStoredByAnEarlierBuildKeepsItsKind_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<MakeLine>("made");
        using Reason = ApiConfigurationError::Reason;
        // Makes a row's function for a reason alone. The signer's message is not passed in, so the
        // line of today is worded from the reason and has to mean the same as the older text
        // beside it.
        const auto unusable = [](Reason reason) {
            return MakeLine([reason] { return describeFailedKeyCheck(ApiConfigurationError(reason)); });
        };
        // These five rows open with the introduction that a refusal by the service also has. What
        // follows it is the only sign that the key was never sent.
        QTest::newRow("no issuer ID") << QStringLiteral("Invalid credentials: The issuer ID is empty")
                                      << unusable(Reason::MissingIssuerId);
        QTest::newRow("no key ID") << QStringLiteral("Invalid credentials: The key ID is empty")
                                   << unusable(Reason::MissingKeyId);
        QTest::newRow("not base64") << QStringLiteral("Invalid credentials: The private key is not valid base64 text")
                                    << unusable(Reason::KeyNotBase64);
        QTest::newRow("not PKCS#8") << QStringLiteral(
                                           "Invalid credentials: The private key is not a PKCS#8 private key")
                                    << unusable(Reason::KeyNotPkcs8);
        QTest::newRow("not P-256") << QStringLiteral(
                                          "Invalid credentials: The private key is not a P-256 elliptic-curve key")
                                   << unusable(Reason::KeyNotP256);
        // The lambda keeps the pointer and not a copy of the text. That holds up because the
        // callers pass string literals, which last as long as the program.
        const auto cannotSign = [](const char *reason) {
            return MakeLine([reason] { return describeFailedKeyCheck(KeyCheckImpossibleHere(reason)); });
        };
        // The introduction is the same as that of a busy service, so the text after it has to
        // decide. The cause contains colons and brackets of its own, which must come through
        // whole.
        QTest::newRow("signing library not loaded")
            << QStringLiteral("The key could not be checked: The signing library libcrypto.so.3 could not be "
                              "loaded: Cannot load library libcrypto.so.3: (libcrypto.so.3: cannot open shared "
                              "object file: No such file or directory)")
            << cannotSign("The signing library libcrypto.so.3 could not be loaded: Cannot load library "
                          "libcrypto.so.3: (libcrypto.so.3: cannot open shared object file: No such file or "
                          "directory)");
        QTest::newRow("signing library lacking functions")
            << QStringLiteral("The key could not be checked: The signing library libcrypto.so.1.1 lacks "
                              "EVP_PKEY_get_base_id, EVP_PKEY_get_utf8_string_param")
            << cannotSign("The signing library libcrypto.so.1.1 lacks EVP_PKEY_get_base_id, "
                          "EVP_PKEY_get_utf8_string_param");
    }
    void aLineStoredByAnEarlierBuildKeepsItsKind()
    {
        QFETCH(QString, stored);
        QFETCH(MakeLine, made);
        const FailedKeyCheckWords words = failedKeyCheckWords(stored);
        // The older line is not compared with a fixed text but with what today's line for the same
        // failure reads as, so both may be reworded together.
        const FailedKeyCheckWords now = failedKeyCheckWords(made());
        QCOMPARE(words.sentence, now.sentence);
        QCOMPARE(words.detail, now.detail);
        // The phrase is lacks access and not just lacks, since the message about missing library
        // functions rightly contains lacks followed by their names.
        for (const QString &refusalOrOutage : {QStringLiteral("did not accept"), QStringLiteral("lacks access"),
                                               QStringLiteral("later")})
            QVERIFY2(!words.sentence.contains(refusalOrOutage), qPrintable(words.sentence));
    }

    // The status card, the key's row and its details tell one standing of
    // the active key, in words that agree, and Verify is offered wherever
    // no check of the key has passed.
    void cardRowAndDetailsSayOneStanding_data()
    {
        // A row combines the four facts that make up a standing and says what each of the three
        // widgets has to show for it. A running check takes precedence over the rest on the card,
        // and an outage over an older success, as the last row shows.
        QTest::addColumn<bool>("checked");  // a check of it ended
        QTest::addColumn<bool>("accepted"); // the newest word on it was yes
        QTest::addColumn<bool>("checking");
        QTest::addColumn<bool>("outage");
        // Left empty in the row whose key is not active: the card and the list row are not looked
        // at there, and the details alone are compared.
        QTest::addColumn<QString>("headline");
        // Whether Verify is offered. In these rows it is missing in one case, a key whose check
        // has passed with no later outage.
        QTest::addColumn<bool>("verifyOffered");
        QTest::addColumn<QStringList>("badges");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("lastCheck"); // the start of the row; empty: no row
        // Another key is active: only the details tell of this one.
        QTest::addColumn<bool>("isActive");
        // The card's mark: only a key a check passed wears the tick.
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QColor>("markColor");
        const QString caution = QStringLiteral("exclamationmark.circle.fill");
        const QColor orange = theme::color(ColorRole::Orange);
        const QString running = QStringLiteral("arrow.triangle.2.circlepath");
        const QColor blue = theme::color(ColorRole::Blue);
        const QString active = QStringLiteral("ACTIVE");
        QTest::newRow("never checked") << false << false << false << false
                                       << QStringLiteral("Not Yet Connected to App Store Connect") << true
                                       << QStringList{active} << QStringLiteral("Active, not verified yet") << QString()
                                       << true
            << caution << orange;
        // Requests signed with it went through: connected, not verified.
        QTest::newRow("working, never verified")
            << false << true << false << false << QStringLiteral("Connected, Not Verified Yet") << true
            << QStringList{active} << QStringLiteral("Active, connected, not verified yet") << QString() << true
            << QStringLiteral("info.circle.fill") << theme::color(ColorRole::Gray);
        // Its loads worked while it was active; another key is active now.
        QTest::newRow("working, never verified, not active")
            << false << true << false << false << QString() << true << QStringList()
            << QStringLiteral("Not active, not verified yet") << QString() << false
            << caution << orange;
        QTest::newRow("checking a key never checked")
            << false << false << true << false << QStringLiteral("Checking the Active Key\u2026") << true
            << QStringList{active, QStringLiteral("Checking\u2026")} << QStringLiteral("Active, checking\u2026")
            << QString() << true
            << running << blue;
        QTest::newRow("checking a working key never verified")
            << false << true << true << false << QStringLiteral("Checking the Active Key\u2026") << true
            << QStringList{active, QStringLiteral("Checking\u2026")} << QStringLiteral("Active, checking\u2026")
            << QString() << true
            << running << blue;
        QTest::newRow("verified") << true << true << false << false << QStringLiteral("Connected to App Store Connect")
                                  << false << QStringList{active, QStringLiteral("Valid")}
                                  << QStringLiteral("Active, verified") << QStringLiteral("Last Verified") << true
            << QStringLiteral("checkmark.circle.fill") << theme::color(ColorRole::Green);
        QTest::newRow("refused") << true << false << false << false
                                 << QStringLiteral("App Store Connect Refused the Active Key") << true
                                 << QStringList{active, QStringLiteral("Refused")}
                                 << QStringLiteral("Active, refused by App Store Connect")
                                 << QStringLiteral("Last Check: Refused on") << true
            << caution << orange;
        // An outage leaves checked false: an attempt that brought no answer does not count as a
        // check. The details still show when it was made.
        QTest::newRow("outage") << false << false << false << true
                                << QStringLiteral("App Store Connect Could Not Check the Active Key") << true
                                << QStringList{active, QStringLiteral("Not Checked")}
                                << QStringLiteral("Active, App Store Connect could not check it")
                                << QStringLiteral("Last Check: Could not be checked on") << true
            << caution << orange;
        QTest::newRow("outage after a verified check")
            << true << true << false << true << QStringLiteral("App Store Connect Could Not Check the Active Key")
            << true << QStringList{active, QStringLiteral("Not Checked")}
            << QStringLiteral("Active, App Store Connect could not check it")
            << QStringLiteral("Last Check: Could not be checked on") << true
            << caution << orange;
    }
    void cardRowAndDetailsSayOneStanding()
    {
        QFETCH(bool, checked);
        QFETCH(bool, accepted);
        QFETCH(bool, checking);
        QFETCH(bool, outage);
        QFETCH(QString, headline);
        QFETCH(bool, verifyOffered);
        QFETCH(QStringList, badges);
        QFETCH(QString, status);
        QFETCH(QString, lastCheck);
        QFETCH(bool, isActive);
        QFETCH(QString, mark);
        QFETCH(QColor, markColor);
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Production"), QStringLiteral("PROD123456"),
                                                  QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"),
                                                  QStringLiteral("unused"), true);
        // The two ways for a key to count as good. markValidated records the outcome of a check,
        // while isValid set alone stands for a key whose requests worked and that no check has
        // looked at. Setting both the same way would erase the difference between verified and
        // connected.
        if (checked)
            key.markValidated(accepted);
        else
            key.isValid = accepted;
        // A minute ago and not now, so that the outage has a time of its own to show.
        const QDateTime outageAt = QDateTime::currentDateTimeUtc().addSecs(-60);
        const std::optional<QString> unjudged =
            outage ? std::optional(QStringLiteral("The key could not be checked: App Store Connect is unavailable at "
                                                  "the moment; trying again later may help (HTTP 503)"))
                   : std::nullopt;
        APIKeyRow::KeyStanding standing = standingOf(key);
        // Stays true even in the row in which another key is active. That does no harm, as the
        // list row is compared only when isActive is set.
        standing.inUse = true;
        standing.checking = checking;
        standing.unjudged = unjudged;
        if (outage)
            standing.unjudgedAt = outageAt;

        ConnectionStatusSection card(key, {}, {}, nullptr, true, unjudged);
        // The running check is told to the card apart from the key, so it has to follow the
        // constructor. No failure text is passed, since these rows look at the headline and not at
        // the line with the reason.
        card.setCheckState(checking, std::nullopt);
        APIKeyRow row(standing, false);
        KeyDetailsSection details(key, isActive, {});
        // The constructor takes just the key and whether it is active. The outage, its time and
        // the running check reach the details through setKey.
        details.setKey(key, isActive, unjudged, standing.unjudgedAt, checking);
        // The type of the list is spelled out because the three pointers differ in type, and the
        // compiler could not settle on a common one.
        for (QWidget *each : std::initializer_list<QWidget *>{&card, &row, &details}) {
            each->resize(700, each->sizeHint().height());
            each->show();
        }

        if (isActive) {
            QCOMPARE(card.headline(), headline);
            // verifyButton() gives a null pointer when nothing is offered, so this comparison has
            // to come before the button is used.
            QCOMPARE(card.verifyButton() != nullptr, verifyOffered);
            if (verifyOffered)
                QVERIFY(card.verifyButton()->isVisibleTo(&card));
            QCOMPARE(row.badgeTexts(), badges);
            // Found by its object name, because the card may hold other symbols. Symbol and colour
            // are compared apart, as the same caution sign or tint may serve several states.
            const auto *symbol = card.findChild<kit::SymbolView *>(QStringLiteral("statusSymbol"));
            QVERIFY(symbol);
            QCOMPARE(symbol->symbolName(), mark);
            QCOMPARE(symbol->color(), markColor);
            // Whatever the card says of the key, it says which key it is,
            // masked as its details are.
            QCOMPARE(card.identifierTexts(),
                     (QStringList{details.infoRows().at(1)->shownText(), details.infoRows().at(2)->shownText()}));
        }
        // The first row of the details tells the standing in words, and it is compared for an
        // inactive key too. The two rows after it are the key ID and the issuer ID, which the card
        // was compared with above.
        QCOMPARE(details.infoRows().first()->shownText(), status);
        // What runs is told in the same words on the row and the details' button.
        if (checking)
            QCOMPARE(details.verifyButton()->text(), QStringLiteral("Checking\u2026"));
        const QList<KeyInfoRow *> rows = details.infoRows();
        // Four rows are there for any key. A check, or an attempt that got no answer, adds a
        // fifth, and it comes last.
        QCOMPARE(rows.size(), lastCheck.isEmpty() ? 4 : 5);
        if (!lastCheck.isEmpty()) {
            // The first label found in the row is its caption; the value is read through
            // shownText().
            const QString caption = rows.last()->findChild<QLabel *>()->text();
            // The expected text may reach over caption and value, so they are joined first: Last
            // Check and a value that begins with Refused on become Last Check: Refused on. The
            // date after it follows the clock, so just the beginning is compared.
            const QString shown = caption + QStringLiteral(": ") + rows.last()->shownText();
            QVERIFY2(shown.startsWith(lastCheck) || (caption == lastCheck && !rows.last()->shownText().isEmpty()),
                     qPrintable(shown));
        }
    }

    // A key's identifiers, hidden, read the same on the status card, in its
    // details and on its row, and no place shows more of them than another.
    void everyPlaceMasksAnIdentifierAlike()
    {
        // An issuer ID of full length and a key ID of ten characters, so that both masks have
        // something to hide and something to show.
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Production"), QStringLiteral("PROD234567"),
                                                  QStringLiteral("57246542-96fe-1a63-e053-0824d011072a"),
                                                  QStringLiteral("unused"), true);
        key.markValidated(true);
        ConnectionStatusSection card(key, {}, {}, nullptr, true);
        KeyDetailsSection details(key, true, {});
        APIKeyRow::KeyStanding standing = standingOf(key);
        standing.inUse = true;
        APIKeyRow row(standing, false);
        // The three widgets are shown side by side from the same profile, so a difference between
        // them can come only from how each one masks.
        for (QWidget *each : std::initializer_list<QWidget *>{&card, &row, &details}) {
            each->resize(700, each->sizeHint().height());
            each->show();
        }
        // Details start out hidden; the comparisons below rest on that, and the click on the eye
        // further down would otherwise hide them instead.
        QVERIFY(!details.isShowingDetails());
        const QStringList onCard = card.identifierTexts();
        QCOMPARE(onCard.size(), 2);
        QCOMPARE(details.infoRows().at(1)->shownText(), onCard.at(0));
        QCOMPARE(details.infoRows().at(2)->shownText(), onCard.at(1));
        // A tooltip would be one more place that tells an identifier, so the card must not carry
        // the hidden value there.
        QCOMPARE(card.teamToolTip(), QString());
        QStringList rowTexts;
        // The row's labels are searched by text as its badges and name are labels too.
        for (const QLabel *label : row.findChildren<QLabel *>())
            rowTexts << label->text();
        QVERIFY2(rowTexts.contains(onCard.at(0)), qPrintable(rowTexts.join(u", ")));
        // Masked, with the ends that tell keys apart.
        QVERIFY(onCard.at(0).endsWith(QStringLiteral("4567")) && !onCard.at(0).contains(QStringLiteral("PROD")));
        // The issuer keeps its first eight characters and its last four, 57246542 and 072a. The
        // group 96fe stands for the middle, which has to be hidden.
        QVERIFY(onCard.at(1).startsWith(QStringLiteral("57246542")) && onCard.at(1).endsWith(QStringLiteral("072a")) &&
                !onCard.at(1).contains(QStringLiteral("96fe")));

        // Shown, the details tell them whole.
        QTest::mouseClick(details.eyeButton(), Qt::LeftButton);
        // The details may change after the click has been handled, so this waits for them and the
        // two comparisons that follow can read at once.
        QTRY_VERIFY(details.isShowingDetails());
        QCOMPARE(details.infoRows().at(1)->shownText(), key.keyID);
        QCOMPARE(details.infoRows().at(2)->shownText(), key.issuerID);
    }

    // The Last Check row keeps the room of the widest date it may come to
    // tell, not only of the one it tells now: a key verified on a short day
    // of a short month that later could not be checked at a late hour of a
    // long month widens and wraps nothing under it.
    void theLastCheckRowKeepsItsRoomWhateverTheDate()
    {
        // The test expects English captions and month names, so it sets the locale itself. This is
        // the default of before, copied so that it can be put back.
        const QLocale locale;
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        // Runs however the slot is left, also by a check that fails halfway. Calls to QCOMPARE
        // return from the slot, so a plain line at the end would be skipped.
        const auto restore = qScopeGuard([locale] { QLocale::setDefault(locale); });
        const int year = QDate::currentDate().year();
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Production"), QStringLiteral("PROD123456"),
                                                  QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"),
                                                  QStringLiteral("unused"), true);
        key.isValid = true;
        // The fields are set by hand and not through markValidated, because the test needs a date
        // of its choosing: 1 May at 1:05 PM gives a short text.
        key.lastValidated = QDateTime(QDate(year, 5, 1), QTime(13, 5));
        KeyDetailsSection details(key, true, {});
        details.resize(700, details.sizeHint().height());
        details.show();
        // The pointer is used again after setKey below, so the test rests on the row staying the
        // same widget while its caption and value change.
        KeyInfoRow *row = details.infoRows().last();
        QCOMPARE(row->findChild<QLabel *>()->text(), QStringLiteral("Last Verified"));
        // A narrow, a middling and a wider width, as a text that wraps at one of them may fit on a
        // line at another.
        const QList<int> widths{220, 300, 420};
        // Takes the width the row asks for and its height at three widths. If any of the four
        // changed with the date, the column would widen or the rows below would move.
        const auto measure = [&] {
            QList<int> sizes{row->sizeHint().width()};
            for (const int width : widths)
                sizes << row->heightForWidth(width);
            return sizes;
        };
        const QList<int> before = measure();
        // 28 September at 12:59 PM has more digits than 1 May at 1:05 PM, and the words before it
        // are longer too, so a row that measured only its current text would grow here.
        details.setKey(key, true,
                       QStringLiteral("The key could not be checked: App Store Connect is unavailable (HTTP 503)"),
                       QDateTime(QDate(year, 9, 28), QTime(12, 59)));
        // Makes sure that the longer text has really arrived; otherwise equal measures would prove
        // nothing.
        QVERIFY2(row->shownText().startsWith(QStringLiteral("Could not be checked on Sep 28,")),
                 qPrintable(row->shownText()));
        QCOMPARE(measure(), before);
    }

    // The status card of one active key takes one height at a given width
    // whatever the last check found, and a check running takes nothing away:
    // from never checked to refused, could not be checked, connected, and
    // back, and while Verify runs after a refusal was told.
    void theStatusCardKeepsOneHeightAcrossItsStates_data()
    {
        // The three widths cover both arrangements of the card: at 900 and 480 Verify stands
        // beside the words, at 280 it goes below them.
        QTest::addColumn<int>("width");
        // Whether Verify stands beside the words of a key not connected.
        QTest::addColumn<bool>("beside");
        QTest::newRow("wide page") << 900 << true;
        QTest::newRow("narrow page") << 480 << true;
        QTest::newRow("Verify under the words") << 280 << false;
    }
    void theStatusCardKeepsOneHeightAcrossItsStates()
    {
        QFETCH(int, width);
        QFETCH(bool, beside);
        // The other three profiles are copies of this one, so they carry the same key in other
        // states and the card accepts them. It would turn away a different key, as the end of this
        // slot shows.
        const APIKeyProfile waiting = APIKeyProfile::create(QStringLiteral("Production"), QStringLiteral("PROD123456"),
                                                            QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"),
                                                            QStringLiteral("unused"), true);
        APIKeyProfile refused = waiting;
        refused.markValidated(false);
        APIKeyProfile passed = waiting;
        passed.markValidated(true);
        APIKeyProfile working = waiting;
        working.isValid = true;
        ConnectionStatusSection card(waiting, {}, {});
        card.resize(width, 400);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // The height of a key never checked is the measure for the rest. It is asked from the card
        // and not read from the window, whose size the test has set to 400.
        const int height = card.heightForWidth(width);
        QVERIFY(height > 0);
        // A failing check inside the lambda leaves just the lambda, so the states after it are
        // still run through. The name of the state goes into the message to tell which one
        // differed.
        const auto expectHeight = [&](const char *state) {
            QVERIFY2(card.heightForWidth(width) == height, qPrintable(QStringLiteral("%1: %2, was %3")
                                                                          .arg(QLatin1String(state))
                                                                          .arg(card.heightForWidth(width))
                                                                          .arg(height)));
        };
        // showState returns whether the card could take the new state. False would mean that a new
        // card has to be built, so each of these calls is checked.
        QVERIFY(card.showState(refused, true, std::nullopt, std::nullopt));
        card.setCheckState(false, QStringLiteral("Invalid credentials: App Store Connect refused the request (HTTP "
                                                 "401): the signature does not verify"));
        QVERIFY(!card.checkFailureText().isEmpty());
        expectHeight("refused, the reason told");
        // The longer words of a known key without access take no more room,
        // on the card nor on their own line.
        auto *failureLine = card.findChild<QLabel *>(QStringLiteral("activeKeyCheckFailure"));
        QVERIFY(failureLine);
        // Measured with the shorter 401 text in place, at the line's own width. The longer text
        // for a 403 has to come to the same height further down.
        const int lineHeight = failureLine->heightForWidth(failureLine->width());
        card.setCheckState(false, QStringLiteral("Invalid credentials: App Store Connect refused the request (HTTP "
                                                 "403): The API key in use does not allow this request"));
        // Confirms that the line now speaks of access, so the equal heights compare two different
        // texts.
        QVERIFY(card.checkFailureText().contains(QStringLiteral("access")));
        expectHeight("refused for want of access");
        QCOMPARE(failureLine->heightForWidth(failureLine->width()), lineHeight);
        // The new check starts right after a refusal was told. The reason is no longer passed, and
        // the room it took must stay.
        card.setCheckState(true, std::nullopt);
        expectHeight("checking again");
        // The result arrives while the check still counts as running, so the card gets its new
        // state first and the end of the check after it.
        QVERIFY(card.showState(waiting, true,
                               QStringLiteral("The key could not be checked: App Store Connect is unavailable at the "
                                              "moment; trying again later may help (HTTP 503)"),
                               std::nullopt));
        // The check has ended: the card tells what it found.
        card.setCheckState(false, std::nullopt);
        QCOMPARE(card.headline(), QStringLiteral("App Store Connect Could Not Check the Active Key"));
        expectHeight("could not be checked");
        // Not connected, Verify stands beside the words or under them.
        auto *reason = card.findChild<QLabel *>(QStringLiteral("statusReason"));
        auto *verify = card.findChild<QWidget *>(QStringLiteral("verifyActiveKeyButton"));
        QVERIFY(reason && verify);
        // A function, because the width of the words changes later on, when the hidden button
        // gives its room to them.
        const auto reasonEnd = [&] { return reason->mapTo(&card, QPoint(reason->width(), 0)).x(); };
        // A fixed number on purpose: it keeps where Verify stood while it was shown, for the
        // comparison made after it has gone.
        const int verifyStart = verify->mapTo(&card, QPoint(0, 0)).x();
        // Below means that the top of the button is no higher than the foot of the words. Both
        // points are mapped to the card, since the two widgets may have different parents.
        const bool under =
            verify->mapTo(&card, QPoint(0, 0)).y() >= reason->mapTo(&card, QPoint(0, reason->height())).y();
        QCOMPARE(!under, beside);
        if (beside)
            QVERIFY2(reasonEnd() <= verifyStart,
                     qPrintable(QStringLiteral("%1 of %2").arg(reasonEnd()).arg(verifyStart)));
        QVERIFY(card.showState(passed, true, std::nullopt, std::nullopt));
        QVERIFY(card.isConnected());
        // Null now means that Verify is not offered. The widget itself is still there, and the
        // pointer found by name above remains in use for its width.
        QVERIFY(!card.verifyButton());
        expectHeight("connected");
        // Connected before any check passed, Verify is offered again: it
        // comes and goes inside the room kept.
        QVERIFY(card.showState(working, true, std::nullopt, std::nullopt));
        // The key counts as connected and Verify is back, since isValid was set without a check.
        // This is the one state here in which both hold.
        QVERIFY(card.isConnected() && card.verifyButton() && card.verifyButton()->isVisibleTo(&card));
        expectHeight("connected, not verified yet");
        // Goes back to the verified key, so the button has been hidden, shown and hidden again
        // before the last comparison of positions.
        QVERIFY(card.showState(passed, true, std::nullopt, std::nullopt));
        QVERIFY(!card.verifyButton());
        expectHeight("verified after all");
        // Connected, the hidden Verify leaves no blank column: the words take
        // its width, and the height kept lies below them.
        QTRY_VERIFY2(reasonEnd() > verifyStart + verify->width() / 2,
                     qPrintable(QStringLiteral("%1 of %2").arg(reasonEnd()).arg(verifyStart)));
        // Text set in the middle would drift down when its label is taller than it needs. At the
        // top, the spare room lies beneath the words.
        QVERIFY(reason->alignment() & Qt::AlignTop);
        // Another key is another card.
        APIKeyProfile other = APIKeyProfile::create(QStringLiteral("Staging"), QStringLiteral("STAG654321"),
                                                    waiting.issuerID, QStringLiteral("unused"), true);
        // A different key is refused even though it has the same issuer, which is what tells the
        // page to build a new card.
        QVERIFY(!card.showState(other, true, std::nullopt, std::nullopt));
    }

    // The words under the headline take the room of what they say, in the
    // words the user is shown, not more: no blank lines stay under them in
    // any state (the card's own room is its tallest state's, below).
    void theStatusCardKeepsNoMoreRoomThanItsLongestReason_data()
    {
        // The width 360 is added to those of the check before: there the words have little room,
        // so they wrap into more lines.
        QTest::addColumn<int>("width");
        QTest::newRow("wide page") << 900;
        QTest::newRow("narrow page") << 480;
        QTest::newRow("narrower page") << 360;
        QTest::newRow("Verify under the words") << 280;
    }
    void theStatusCardKeepsNoMoreRoomThanItsLongestReason()
    {
        QFETCH(int, width);
        const APIKeyProfile waiting = APIKeyProfile::create(QStringLiteral("Production"), QStringLiteral("PROD123456"),
                                                            QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"),
                                                            QStringLiteral("unused"), true);
        APIKeyProfile refused = waiting;
        refused.markValidated(false);
        ConnectionStatusSection card(waiting, {}, {});
        // The height follows from the width, so the card gets just what it asks for and the layout
        // has no spare room to hand out.
        card.resize(width, card.heightForWidth(width));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto *reason = card.findChild<QLabel *>(QStringLiteral("statusReason"));
        QVERIFY(reason);
        // A label that knows nothing of the card. Given the same font, wrapping and text, it tells
        // how tall the words need to be, and the card's label must not ask for more.
        QLabel plain;
        plain.setFont(reason->font());
        plain.setWordWrap(true);
        // Takes the reading again after each change of state. The comparison is made at the width
        // the label has at that moment, which may change when Verify comes or goes.
        const auto measure = [&] {
            // Layouts are worked out when a posted request arrives. Delivering these requests now
            // makes the width belong to the new state and not to the last one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QTRY_VERIFY(reason->width() > 0);
            plain.setText(reason->text());
            QCOMPARE(reason->heightForWidth(reason->width()), plain.heightForWidth(reason->width()));
        };
        measure();
        card.setCheckState(true, std::nullopt);
        measure();
        // Ends the running check first, so that the refusal shown next is not covered by the words
        // of a check under way.
        card.setCheckState(false, std::nullopt);
        QVERIFY(card.showState(refused, true, std::nullopt, std::nullopt));
        measure();
        // Two lines as the checker writes them and one in the client's bare words. All three
        // lengths have to be measured as shown to the user, since the raw text is longer than the
        // sentence made from it.
        const QStringList outages{
            describeFailedKeyCheck(KeyCheckUnreachable("Connection refused")),
            describeFailedKeyCheck(KeyCheckUnavailable("App Store Connect is unavailable at the moment; trying again "
                                                       "later may help (HTTP 503): Service Unavailable")),
            QStringLiteral("App Store Connect is unavailable at the moment; trying again later may help (HTTP 503): "
                           "Service Unavailable")};
        for (const QString &outage : outages) {
            QVERIFY(card.showState(waiting, true, outage, std::nullopt));
            measure();
        }
    }

    // The height the card keeps is that of its tallest state, not the sum of
    // the tallest of each of its lines: in the state that needs the most
    // room, what it shows ends where the panel's own margin begins. Looked
    // at in pixels: the lowest line drawn in any state, against the panel.
    void theStatusCardKeepsTheHeightOfItsTallestState_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide page") << 900;
        QTest::newRow("narrow page") << 480;
        QTest::newRow("Verify under the words") << 280;
    }
    void theStatusCardKeepsTheHeightOfItsTallestState()
    {
        QFETCH(int, width);
        const APIKeyProfile waiting = APIKeyProfile::create(QStringLiteral("Production"), QStringLiteral("PROD123456"),
                                                            QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"),
                                                            QStringLiteral("unused"), true);
        APIKeyProfile refused = waiting;
        refused.markValidated(false);
        APIKeyProfile passed = waiting;
        passed.markValidated(true);
        // Requests signed with it went through, no check of it has passed.
        APIKeyProfile working = waiting;
        working.isValid = true;
        ConnectionStatusSection card(waiting, {}, {});
        card.resize(width, card.heightForWidth(width));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // The panel is measured and not the card, because it is the panel's own margin that the
        // result is compared with.
        auto *panel = card.findChild<kit::PanelWidget *>();
        QVERIFY(panel);
        // Grows over all the states: in the end it holds the lowest row on which any of them drew
        // something, counted from the panel's top.
        int lowestInk = 0;
        // Below zero means not measured yet. The first state looked at sets it, and the later ones
        // have to match.
        int panelHeight = -1;
        // Looks at the panel in its present state: lets queued work finish, compares the height
        // with the first one, and then searches the picture for its lowest drawn row. It changes
        // lowestInk and panelHeight, so the check at the end needs all the calls before it.
        const auto look = [&](const char *state) {
            QVERIFY(testing::runQueuedWork());
            if (panelHeight < 0)
                panelHeight = panel->height();
            QVERIFY2(panel->height() == panelHeight, state);
            const QImage image = panel->grab().toImage();
            // The picture is in device pixels while margins are in logical ones. At a ratio of 2,
            // a panel of 200 is 400 rows tall, and a distance of 6 from the edge becomes 12 rows.
            const qreal ratio = image.devicePixelRatio();
            // Blank panel: sampled in its bottom margin, clear of the border.
            const QColor blank = image.pixelColor(image.width() / 2, image.height() - int(6 * ratio));
            // Goes upwards from just above the border, so the first row with something drawn on it
            // is the lowest, and the search can stop there.
            for (int y = image.height() - int(4 * ratio); y >= 0; --y) {
                // Clear of the rounded corners too.
                for (int x = int(16 * ratio); x < image.width() - int(16 * ratio); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // The differences of the three channels are added up. A pixel off by 20 in
                    // each comes to 60 and is still taken as blank, one off by 21 in each comes to
                    // 63 and counts as drawn, so faint shades are passed over.
                    if (std::abs(c.red() - blank.red()) + std::abs(c.green() - blank.green()) +
                            std::abs(c.blue() - blank.blue()) >
                        60) {
                        // The row is turned back into logical pixels before it is compared, to
                        // match panelHeight.
                        lowestInk = std::max(lowestInk, int(y / ratio));
                        return;
                    }
                }
            }
        };
        // Has to come first among the looks only in that it sets the height for the others; any
        // state would do, as they should all be equal.
        look("never checked");
        card.setCheckState(true, std::nullopt);
        look("checking");
        card.setCheckState(false, std::nullopt);
        QVERIFY(card.showState(refused, true, std::nullopt, std::nullopt));
        card.setCheckState(false, QStringLiteral("Invalid credentials: App Store Connect refused the request (HTTP "
                                                 "401): the signature does not verify"));
        look("refused, the reason told");
        // The same refusal, now with a time half an hour ago, which adds a line of its own to what
        // the card tells.
        QVERIFY(card.showState(refused, true, std::nullopt, QDateTime::currentDateTimeUtc().addSecs(-30 * 60)));
        look("refused loading the apps");
        // The longer words of a known key without access.
        card.setCheckState(false, QStringLiteral("Invalid credentials: App Store Connect refused the request (HTTP "
                                                 "403): The API key in use does not allow this request"));
        look("refused loading the apps, for want of access");
        for (const QString &outage :
             {describeFailedKeyCheck(KeyCheckUnreachable("Connection refused")),
              describeFailedKeyCheck(KeyCheckUnavailable("App Store Connect is unavailable at the moment (HTTP 503)")),
              QStringLiteral("App Store Connect is unavailable at the moment; trying again later may help (HTTP "
                             "503): Service Unavailable")}) {
            QVERIFY(card.showState(waiting, true, outage, std::nullopt));
            // Passes no failure text, as the reason left from the refusals above does not belong
            // to an outage.
            card.setCheckState(false, std::nullopt);
            look("could not be checked");
        }
        QVERIFY(card.showState(passed, true, std::nullopt, std::nullopt));
        QVERIFY(card.isConnected());
        look("connected");
        // Connected with Verify offered, so the badges, the words and the button are all on the
        // card at once.
        QVERIFY(card.showState(working, true, std::nullopt, std::nullopt));
        QVERIFY(card.isConnected() && card.verifyButton());
        look("connected, not verified yet");
        // The panel's bottom margin is 20, give or take a few pixels of a
        // descender or of a badge's frame; less would cut a state off.
        const int blankBelow = panelHeight - 1 - lowestInk;
        // Works out how many rows are left free: with a panel of 200 and the lowest drawn row at
        // 179, 200 - 1 - 179 = 20. More than 26 would mean room that no state uses, fewer than 14
        // that one of them runs into the margin.
        QVERIFY2(blankBelow >= 14 && blankBelow <= 26, qPrintable(QStringLiteral("%1 px blank under the tallest state of a %2 px panel")
                                                  .arg(blankBelow)
                                                  .arg(panelHeight)));
    }

    // A state shorter than the tallest keeps the card's height with its
    // blank at the card's foot: the identifiers stand right under the words
    // that tell which key is in use, not halfway down the spare room.
    void theStatusCardsIdentifiersStayUnderItsWords_data()
    {
        // Both ways of being connected are tried at two widths, since Verify takes part of the
        // first line in one of them and leaves it to the words in the other.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("verified");
        QTest::newRow("wide page, connected") << 900 << true;
        QTest::newRow("wide page, not verified yet") << 900 << false;
        QTest::newRow("narrow page, connected") << 480 << true;
        QTest::newRow("narrow page, not verified yet") << 480 << false;
    }
    void theStatusCardsIdentifiersStayUnderItsWords()
    {
        QFETCH(int, width);
        QFETCH(bool, verified);
        APIKeyProfile key = APIKeyProfile::create(QStringLiteral("Production"), QStringLiteral("PROD123456"),
                                                  QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"),
                                                  QStringLiteral("unused"), true);
        if (verified)
            key.markValidated(true);
        else
            key.isValid = true;
        ConnectionStatusSection card(key, {}, {});
        // Gives the card the full height it asks for, which is that of its tallest state. A
        // connected card has room to spare at this height, and the test looks at where it goes.
        card.resize(width, card.heightForWidth(width));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY(testing::runQueuedWork());
        QVERIFY(card.isConnected());
        auto *reason = card.findChild<QLabel *>(QStringLiteral("statusReason"));
        auto *symbol = card.findChild<QWidget *>(QStringLiteral("statusSymbol"));
        const QList<ConnectionDetail *> details = card.findChildren<ConnectionDetail *>();
        QVERIFY(reason && symbol && !details.isEmpty());
        // The words and the symbol stand side by side, and either may be the taller one, so the
        // lower of the two feet counts.
        const int wordsFoot = std::max(reason->mapTo(&card, QPoint(0, reason->height())).y(),
                                       symbol->mapTo(&card, QPoint(0, symbol->height())).y());
        // Starts at the card's foot, so the first identifier is bound to lie higher and replace
        // it; the smallest value is the top of the uppermost one.
        int detailsTop = card.height();
        for (const ConnectionDetail *detail : details)
            detailsTop = std::min(detailsTop, detail->mapTo(&card, QPoint(0, 0)).y());
        // The column's spacing, give or take a pixel of a badge's frame.
        QVERIFY2(detailsTop - wordsFoot <= 16,
                 qPrintable(QStringLiteral("%1 px between the words and the identifiers").arg(detailsTop - wordsFoot)));
        // The panel keeps the tallest state's height all the same: as tall as
        // that of a card telling a refusal, with its reason under the
        // identifiers, at the same width.
        auto *panel = card.findChild<kit::PanelWidget *>();
        QVERIFY(panel);
        // A copy, since the card is first built for the same key as the other one and then told of
        // the refusal through showState.
        APIKeyProfile refusedKey = key;
        refusedKey.markValidated(false);
        ConnectionStatusSection refused(key, {}, {});
        QVERIFY(refused.showState(refusedKey, true, std::nullopt, std::nullopt));
        refused.setCheckState(false, QStringLiteral("Invalid credentials: App Store Connect refused the request (HTTP "
                                                    "401): the signature does not verify"));
        refused.resize(width, refused.heightForWidth(width));
        refused.show();
        QVERIFY(QTest::qWaitForWindowExposed(&refused));
        QVERIFY(testing::runQueuedWork());
        auto *refusedPanel = refused.findChild<kit::PanelWidget *>();
        QVERIFY(refusedPanel);
        // Equal heights show that the identifiers did not move up by making the panel shorter: the
        // spare room is still there, beneath them.
        QCOMPARE(panel->height(), refusedPanel->height());
        // Asks again after the card has been shown and laid out. The height must still be the one
        // it was given, or the page would move once it appears.
        QCOMPARE(card.heightForWidth(width), card.height());
    }

    // However narrow the page, the card of an active key asks for no more
    // width than it is given: Verify goes under the words when they would
    // be squeezed beside it, and never lies over them or past the card.
    void theStatusCardFitsANarrowPage_data()
    {
        // At 360 Verify has already gone below the words, while at 480 it is still beside them, so
        // the change falls between these widths.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("besideTheWords");
        QTest::newRow("not yet checked, wide") << 900 << false << true;
        QTest::newRow("not yet checked, narrow") << 480 << false << true;
        QTest::newRow("not yet checked, narrower") << 360 << false << false;
        QTest::newRow("not yet checked, narrowest") << 280 << false << false;
        QTest::newRow("connected, narrowest") << 280 << true << false;
    }
    void theStatusCardFitsANarrowPage()
    {
        QFETCH(int, width);
        QFETCH(bool, checked);
        QFETCH(bool, besideTheWords);
        // A short issuer: the masked identifiers do not wrap, and a long
        // one is as wide as it is whatever the card does around it.
        APIKeyProfile active = APIKeyProfile::create(QStringLiteral("Production"), QStringLiteral("PROD123456"),
                                                     QStringLiteral("issuer-1"), QStringLiteral("unused"), true);
        if (checked)
            active.markValidated(true);
        ConnectionStatusSection card(active, {}, {});
        // Asked before the card is shown: a minimum wider than the page would make the window grow
        // and let the later checks pass at the wrong width.
        QVERIFY2(card.minimumSizeHint().width() <= width, qPrintable(QString::number(card.minimumSizeHint().width())));
        card.resize(width, card.heightForWidth(width));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // The window system has a say in the size, so this waits until the card really has the
        // width on which the rest depends.
        QTRY_COMPARE(card.width(), width);
        QTRY_VERIFY(card.height() >= card.heightForWidth(width));
        // Found by name and not through verifyButton(), which is null once a check has passed.
        // This way the hidden button of the connected row can be looked at too.
        auto *verify = card.findChild<QWidget *>(QStringLiteral("verifyActiveKeyButton"));
        QVERIFY(verify);
        QCOMPARE(verify->isVisible(), !checked);
        // Gives a widget's rectangle in the card's coordinates, so that widgets with different
        // parents can be compared with one another.
        const auto onCard = [&](const QWidget *widget) { return QRect(widget->mapTo(&card, QPoint()), widget->size()); };
        // Hidden widgets are passed over, except for Verify: its place is checked even when it is
        // not shown, because it may come back without the card being built anew.
        for (auto *widget : card.findChildren<QWidget *>()) {
            if (widget->isVisibleTo(&card) || widget == verify)
                QVERIFY2(card.rect().contains(onCard(widget)),
                         qPrintable(QString::fromLatin1(widget->metaObject()->className())));
        }
        const QRect button = onCard(verify);
        for (auto *label : card.findChildren<RoomKeepingLabel *>()) {
            // A hidden label may keep an old position, which says nothing about what the user
            // sees.
            if (!label->isVisibleTo(&card))
                continue;
            QVERIFY2(!onCard(label).intersects(button), qPrintable(label->text()));
            // A label lower than its wrapped text would cut off the last line, so it needs at
            // least the height for the width it was given.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
            // The headline is the top line of the words. Beside them, the button starts above the
            // headline's foot; below them, it starts further down.
            if (label->text() == card.headline())
                QCOMPARE(button.top() < onCard(label).bottom(), besideTheWords);
        }
    }

    // The list changes under a pointer at rest (a key removed, the page
    // built anew for a new connection, a question closing over it): "Add
    // New API Key" coming under it that way shows no hover, which would
    // light it though the user did nothing; a move onto it does.
    void addNewKeyLightsOnlyForAPointerMovedOntoIt()
    {
        // A plain window around the section, so that the section can be hidden and shown again
        // while the window stays open. The window owns the section, which is deleted with it.
        QWidget window;
        auto *section = new YourAPIKeysSection(&window);
        section->setKeys({standingOf(key(QStringLiteral("Production"), QStringLiteral("PROD234567")))}, {}, 1);
        window.resize(600, section->sizeHint().height());
        // There is no layout in the window, so the section has to be given its size by hand.
        section->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAbstractButton *add = section->addNewButton();
        QVERIFY(testing::runQueuedWork());
        // A point on the button's wash, clear of its symbol and title.
        const QPoint wash(6, add->height() / 2);
        // Draws the button anew and reads one pixel. The picture is in device pixels, so the point
        // is scaled: at a ratio of 2, a distance of 6 from the left edge becomes 12.
        const auto washOf = [&] { return add->grab().toImage().pixelColor(wash * add->devicePixelRatioF()); };
        // Puts the pointer outside the window first, so that the colour read next is that of a
        // button nobody points at.
        QCursor::setPos(window.mapToGlobal(QPoint(-40, -40)));
        QVERIFY(testing::runQueuedWork());
        const QColor plain = washOf();

        // Shown again under the resting pointer, the button is told the
        // pointer is on it, as after a rebuild or a closing question.
        section->hide();
        QCursor::setPos(add->mapToGlobal(add->rect().center()));
        section->show();
        QVERIFY(testing::runQueuedWork());
        // The same pixel has to have its old colour although the pointer now rests on the button.
        QCOMPARE(washOf(), plain);

        // Moved onto, it lights.
        QVERIFY(testing::enter(add));
        // Waits for the colour, since the button may need a moment to change its look after the
        // pointer has entered.
        QTRY_VERIFY(washOf() != plain);
    }

    void searchRowShowsFromFourKeysOrWithAQuery()
    {
        YourAPIKeysSection section;
        // The rows to list are passed apart from the number of stored keys, which is the last
        // argument of setKeys. A search can make the first smaller than the second.
        const QList<APIKeyRow::KeyStanding> three{standingOf(key(QStringLiteral("a"), QStringLiteral("1"))),
                                                  standingOf(key(QStringLiteral("b"), QStringLiteral("2"))),
                                                  standingOf(key(QStringLiteral("c"), QStringLiteral("3")))};
        section.setKeys(three, {}, 3);
        // isVisibleTo asks whether the row would be seen if the section were shown. The section
        // never is in this test, so isVisible would be false in each case.
        QVERIFY(!section.searchRow()->isVisibleTo(&section));
        // The same three rows, but four keys stored: it is the stored number that brings up the
        // search.
        section.setKeys(three, {}, 4);
        QVERIFY(section.searchRow()->isVisibleTo(&section));
        QTest::keyClicks(section.searchField(), QStringLiteral("a"));
        // One key is left, as after a search for its name. The search row has to stay although the
        // list is short, or the user could not clear the query.
        section.setKeys(three.mid(0, 1), {}, 4);
        QVERIFY(section.searchRow()->isVisibleTo(&section));
        QCOMPARE(section.rows().size(), 1);
    }
};

// Supplies main() with the QApplication that widgets need, and runs the private slots in the order
// they are declared. The moc output is included below because the class with Q_OBJECT is defined
// in this source and not in a header.
QTEST_MAIN(TstKeySettingsViews)
#include "tst_key_settings_views.moc"
