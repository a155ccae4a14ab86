#include "theme.h"

#include <QGuiApplication>
#include <QMetaEnum>
#include <QTest>

#include <cmath>

using namespace tessaro;

namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TstTheme : public QObject {
    Q_OBJECT
private slots:
    void textIsReadableOnItsBackgrounds_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::addColumn<ColorRole>("text");
        QTest::addColumn<ColorRole>("background");
        QTest::addColumn<double>("minimum");
        for (const auto &[name, appearance] :
             {std::pair{"light", Appearance::Light}, std::pair{"dark", Appearance::Dark}}) {
            for (ColorRole bg :
                 {ColorRole::WindowBackground, ColorRole::CardBackground, ColorRole::ControlBackground}) {
                QTest::addRow("%s primary on %d", name, int(bg)) << appearance << ColorRole::PrimaryText << bg << 7.0;
                QTest::addRow("%s secondary on %d", name, int(bg))
                    << appearance << ColorRole::SecondaryText << bg << 4.5;
                QTest::addRow("%s tertiary on %d", name, int(bg)) << appearance << ColorRole::TertiaryText << bg << 4.5;
            }
        }
    }

    void textIsReadableOnItsBackgrounds()
    {
        QFETCH(Appearance, appearance);
        QFETCH(ColorRole, text);
        QFETCH(ColorRole, background);
        QFETCH(double, minimum);
        const double ratio = contrast(theme::color(text, appearance), theme::color(background, appearance));
        QVERIFY2(ratio >= minimum, qPrintable(QString::number(ratio)));
    }

    // The pairs the screens draw: a tint as text on a plain background and on
    // its own wash (error and warning notices, badges, pills), secondary text
    // on a notice's wash, and white on a filled button.
    void tintedPairsAreReadable_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        const auto over = [](const QColor &top, const QColor &under) {
            const double a = top.alphaF();
            return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                                    float(top.greenF() * a + under.greenF() * (1 - a)),
                                    float(top.blueF() * a + under.blueF() * (1 - a)));
        };
        const QList<ColorRole> tints{ColorRole::Red,    ColorRole::Orange, ColorRole::Green, ColorRole::Blue,
                                     ColorRole::Purple, ColorRole::Pink,   ColorRole::Teal,  ColorRole::Indigo,
                                     ColorRole::Mint,   ColorRole::Gray};
        for (const auto &[name, appearance] :
             {std::pair{"light", Appearance::Light}, std::pair{"dark", Appearance::Dark}}) {
            const auto c = [appearance](ColorRole role) { return theme::color(role, appearance); };
            for (ColorRole bg : {ColorRole::WindowBackground, ColorRole::CardBackground}) {
                for (ColorRole tint : tints) {
                    // Dark blue stays the fill of white-text buttons; its text use is not covered.
                    if (appearance == Appearance::Dark && tint == ColorRole::Blue)
                        continue;
                    const QColor wash = over(theme::withOpacity(c(tint), 0.1), c(bg));
                    QTest::addRow("%s tint %d on %d", name, int(tint), int(bg)) << appearance << c(tint) << c(bg);
                    QTest::addRow("%s tint %d on its wash over %d", name, int(tint), int(bg))
                        << appearance << c(tint) << wash;
                    QTest::addRow("%s secondary on wash %d over %d", name, int(tint), int(bg))
                        << appearance << c(ColorRole::SecondaryText) << wash;
                }
            }
        }
        for (ColorRole fill : {ColorRole::Blue, ColorRole::Green, ColorRole::Red, ColorRole::Orange})
            QTest::addRow("light white on filled %d", int(fill))
                << Appearance::Light << QColor(Qt::white) << theme::color(fill, Appearance::Light);
    }
    void tintedPairsAreReadable()
    {
        QFETCH(Appearance, appearance);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        Q_UNUSED(appearance);
        const double ratio = contrast(text, background);
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), background.name()).arg(ratio)));
    }

    // Every fill that carries white text, in both appearances: the flat fill
    // and both stops of a filled card's gradient, with white and white at
    // 90 %, plain and under a hovered fill's 10 % white.
    void whiteTextReadsOnEveryFill_data()
    {
        QTest::addColumn<QColor>("fill");
        for (const auto &[name, appearance] :
             {std::pair{"light", Appearance::Light}, std::pair{"dark", Appearance::Dark}}) {
            for (ColorRole role : theme::filledRoles()) {
                const auto gradient = theme::filledGradient(role, appearance);
                QTest::addRow("%s fill %d", name, int(role)) << theme::filledColor(role, appearance);
                QTest::addRow("%s gradient start %d", name, int(role)) << gradient.first;
                QTest::addRow("%s gradient end %d", name, int(role)) << gradient.second;
                // A fill made from a tint as the screen shows it (a count badge in its section's colour).
                QTest::addRow("%s tint fill %d", name, int(role)) << theme::filledColor(theme::color(role, appearance));
            }
        }
    }
    void whiteTextReadsOnEveryFill()
    {
        QFETCH(QColor, fill);
        const auto over = [](const QColor &top, const QColor &under) {
            const double a = top.alphaF();
            return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                                    float(top.greenF() * a + under.greenF() * (1 - a)),
                                    float(top.blueF() * a + under.blueF() * (1 - a)));
        };
        const QColor hovered = over(QColor::fromRgbF(1, 1, 1, 0.1f), fill);
        for (const QColor &background : {fill, hovered}) {
            for (const QColor &text : {QColor(Qt::white), over(QColor(255, 255, 255, 230), background)}) {
                const double ratio = contrast(text, background);
                QVERIFY2(ratio >= 4.5,
                         qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), background.name()).arg(ratio)));
            }
        }
        // Still the tint it stands for, not a near-black.
        QVERIFY2(fill.lightnessF() > 0.15 || fill.saturationF() < 0.1, qPrintable(fill.name()));
    }

    void applicationPaletteDecidesTheCurrentAppearance()
    {
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            QGuiApplication::setPalette(theme::applicationPalette(appearance));
            QCOMPARE(theme::currentAppearance(), appearance);
            QCOMPARE(theme::color(ColorRole::PrimaryText), theme::color(ColorRole::PrimaryText, appearance));
        }
        QVERIFY(theme::color(ColorRole::PrimaryText, Appearance::Light) !=
                theme::color(ColorRole::PrimaryText, Appearance::Dark));
    }

    void typeScaleShrinksFromLargeTitleToCaption()
    {
        const QList<TextStyle> order{TextStyle::LargeTitle, TextStyle::Title,   TextStyle::Title2,
                                     TextStyle::Title3,     TextStyle::Body,    TextStyle::Callout,
                                     TextStyle::Footnote,   TextStyle::Caption2};
        for (qsizetype i = 1; i < order.size(); ++i)
            QVERIFY(theme::font(order[i - 1]).pointSizeF() >= theme::font(order[i]).pointSizeF());
        QCOMPARE(theme::font(TextStyle::Headline).pointSizeF(), theme::font(TextStyle::Body).pointSizeF());
        QVERIFY(theme::font(TextStyle::Headline).bold());
    }

    void withOpacityClampsAndKeepsTheHue()
    {
        const QColor red = theme::color(ColorRole::Red, Appearance::Light);
        QCOMPARE(theme::withOpacity(red, 0.1).alpha(), 26);
        QCOMPARE(theme::withOpacity(red, 3.0).alpha(), 255);
        QCOMPARE(theme::withOpacity(red, -1.0).alpha(), 0);
        QCOMPARE(theme::withOpacity(red, 0.5).rgb(), red.rgb());
    }
};

QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
