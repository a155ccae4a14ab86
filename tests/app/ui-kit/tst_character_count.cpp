/*
 * Pins down the character count under a text field: how long a text is to its reader, which colour
 * a count gets against its limit, and what the label says. Lengths and colours are checked on the
 * free functions and again through the widgets that show them, so the two cannot drift apart.
 */
#include "character_count_view.h"
#include "secure_text_editor.h"

#include <QTest>

using namespace tessaro;
using namespace tessaro::kit;

class TstCharacterCount : public QObject {
    Q_OBJECT
private slots:
    void countsWhatTheUserSeesAsCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("Tessaro") << 7;
        // Five UTF-16 units, but the accent joins the "e" before it, so the count is 4 where
        // QString::size() gives 5.
        QTest::newRow("combining accent") << QStringLiteral("Cafe\u0301") << 4;
        QTest::newRow("emoji with skin tone") << QStringLiteral("ok \U0001F44D\U0001F3FD") << 4;
        // Three emoji of two units each and two joiners make eight units, drawn and counted as
        // one.
        QTest::newRow("family zwj sequence") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << 1;
        QTest::newRow("flag") << QStringLiteral("\U0001F1E9\U0001F1EA") << 1;
        QTest::newRow("crlf is one break") << QStringLiteral("a\r\nb") << 3;
        QTest::newRow("lf") << QStringLiteral("a\nb") << 3;
    }
    void countsWhatTheUserSeesAsCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(userPerceivedLength(text), count);
        // The secure editor's mask shows one bullet per such character.
        QCOMPARE(SecureTextEditor::bullets(text), QString(count, QChar(0x2022)));
    }

    void colourFollowsTheThresholds_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("limit");
        QTest::addColumn<ColorRole>("role");
        // The colour turns past four fifths of the limit, not at it: 80 of 100 is still quiet, 81
        // is orange.
        QTest::newRow("100: 80") << 80 << 100 << ColorRole::SecondaryText;
        QTest::newRow("100: 81") << 81 << 100 << ColorRole::Orange;
        QTest::newRow("100: 100") << 100 << 100 << ColorRole::Orange;
        QTest::newRow("100: 101") << 101 << 100 << ColorRole::Red;
        // Four fifths of 7 is 5.6, so 5 stays below it and 6 is past it.
        QTest::newRow("7: 5") << 5 << 7 << ColorRole::SecondaryText;
        QTest::newRow("7: 6") << 6 << 7 << ColorRole::Orange;
        // With no room at all, an empty text is still not over the limit; the first character is.
        QTest::newRow("0: 0") << 0 << 0 << ColorRole::SecondaryText;
        QTest::newRow("0: 1") << 1 << 0 << ColorRole::Red;
        QTest::newRow("30: 24") << 24 << 30 << ColorRole::SecondaryText;
        QTest::newRow("30: 25") << 25 << 30 << ColorRole::Orange;
    }
    void colourFollowsTheThresholds()
    {
        QFETCH(int, count);
        QFETCH(int, limit);
        QFETCH(ColorRole, role);
        QCOMPARE(characterCountRole(count, limit), role);
        CharacterCountView view(count, limit, QStringLiteral("textformat.abc"));
        QCOMPARE(view.colorRole(), role);
    }

    void showsACountOverTheLimitUnchanged()
    {
        CharacterCountView view(101, 100, QStringLiteral("textformat.abc"));
        QCOMPARE(view.text(), QStringLiteral("101 / 100 characters"));
        // Going from 101 down to 5 has to refresh the text and the colour together, or the label
        // would stay red.
        view.setCount(5);
        QCOMPARE(view.text(), QStringLiteral("5 / 100 characters"));
        QCOMPARE(view.colorRole(), ColorRole::SecondaryText);
    }
};

QTEST_MAIN(TstCharacterCount)
#include "tst_character_count.moc"
