/*
 * Checks how validation results turn into colours, field styling, an indicator, a fix line and a
 * symbol's animation. Four tests come in pairs: the slot ending in _data fills a table, and Qt
 * Test runs its partner once per row, which fetches the columns by name and compares one
 * function's output with them. The last test has no table: it builds a real widget and lets the
 * event loop run, so its steps depend on one another.
 */
#include "field_style.h"
#include "idle_work.h"
#include "kit_style.h"
#include "symbol_view.h"
#include "validation_animation_modifier.h"

#include <QTest>

using namespace tessaro;
using namespace tessaro::kit;
using vantro::BusinessImpact;
using vantro::ValidationResult;
using vantro::ValidationSeverity;

// Lets QVariant hold whole results, which addColumn and QFETCH need to carry them through a table.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(vantro::ValidationResult)

namespace {

// The message is fixed, so rows built with this differ only in validity, severity and fix.
ValidationResult result(bool valid, ValidationSeverity severity, std::optional<QString> fix = std::nullopt)
{
    return ValidationResult(valid, severity, QStringLiteral("message"), fix);
}

// The accent handed to fieldStyle. A focused valid field has to return exactly this colour as its
// border, which shows that the caller's colour is used.
QColor iconColor()
{
    return QColor(0x12, 0x34, 0x56);
}

} // namespace

class TstValidationDisplay : public QObject {
    Q_OBJECT
private slots:
    void colorNamesMapExactlyAndFallBackToGray_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ColorRole>("role");
        QTest::newRow("green") << "green" << ColorRole::Green;
        QTest::newRow("blue") << "blue" << ColorRole::Blue;
        QTest::newRow("orange") << "orange" << ColorRole::Orange;
        QTest::newRow("red") << "red" << ColorRole::Red;
        // Matching is case-sensitive: "Red" is not "red" and falls back to gray.
        QTest::newRow("other case") << "Red" << ColorRole::Gray;
        QTest::newRow("empty") << "" << ColorRole::Gray;
        QTest::newRow("unknown") << "purple" << ColorRole::Gray;
    }
    void colorNamesMapExactlyAndFallBackToGray()
    {
        QFETCH(QString, name);
        QFETCH(ColorRole, role);
        // Compares with the theme's colour for the role, so the test does not depend on particular
        // RGB values.
        QCOMPARE(colorFromName(name), theme::color(role));
    }

    // result × focus → background, border, border width
    void fieldStyleFollowsResultAndFocus_data()
    {
        QTest::addColumn<ValidationResult>("r");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<qreal>("width");
        // The expectations are put together from theme roles and strengths, so a row says which
        // role is wanted and how faded.
        const QColor neutral = quaternaryFill(0.3);
        const QColor red = theme::color(ColorRole::Red);
        const QColor orange = theme::color(ColorRole::Orange);
        const QColor clear(Qt::transparent);
        // Valid and unfocused means no outline at all: a clear border goes with a width of 0.
        QTest::newRow("valid, unfocused") << ValidationResult::valid() << false << neutral << clear << 0.0;
        QTest::newRow("valid, focused") << ValidationResult::valid() << true << neutral << iconColor() << 1.0;
        QTest::newRow("opportunity, focused")
            << result(true, ValidationSeverity::info) << true << neutral << iconColor() << 1.0;
        // The failing critical rows are the ones that expect a tinted fill; an error keeps the
        // neutral one. Focus raises the border from half-strength red to full red.
        QTest::newRow("critical, unfocused")
            << result(false, ValidationSeverity::critical) << false << faded(red, 0.05) << faded(red, 0.5) << 1.0;
        QTest::newRow("critical, focused")
            << result(false, ValidationSeverity::critical) << true << faded(red, 0.05) << red << 1.0;
        QTest::newRow("error, unfocused")
            << result(false, ValidationSeverity::error) << false << neutral << faded(red, 0.5) << 1.0;
        QTest::newRow("warning, focused")
            << result(false, ValidationSeverity::warning) << true << neutral << orange << 1.0;
        // Validity outranks severity: a valid result gets the valid look even at critical.
        QTest::newRow("valid critical keeps neutral fill")
            << result(true, ValidationSeverity::critical) << false << neutral << clear << 0.0;
    }
    void fieldStyleFollowsResultAndFocus()
    {
        QFETCH(ValidationResult, r);
        QFETCH(bool, focused);
        QFETCH(QColor, background);
        QFETCH(QColor, border);
        QFETCH(qreal, width);
        const FieldStyle style = fieldStyle(r, focused, iconColor());
        QCOMPARE(style.background, background);
        // A border with zero alpha counts as clear. QColor compares the stored components, so a
        // fully transparent red would otherwise differ from Qt::transparent though both draw
        // nothing.
        QCOMPARE(style.border.alpha() == 0 ? QColor(Qt::transparent) : style.border, border);
        QCOMPARE(style.borderWidth, width);
    }

    void indicatorShowsForFailuresAndOpportunities_data()
    {
        QTest::addColumn<ValidationResult>("r");
        QTest::addColumn<bool>("shown");
        QTest::newRow("plain valid") << ValidationResult::valid() << false;
        QTest::newRow("valid info") << result(true, ValidationSeverity::info) << true;
        QTest::newRow("valid warning") << result(true, ValidationSeverity::warning) << false;
        // An opportunity impact shows the indicator even at severity none. The next row is the
        // reverse: at severity info, an impact of another kind hides it.
        QTest::newRow("opportunity impact")
            << ValidationResult(true, ValidationSeverity::none, QStringLiteral("m"), std::nullopt, std::nullopt,
                                BusinessImpact::opportunity(QStringLiteral("reach")), std::nullopt, std::nullopt)
            << true;
        QTest::newRow("valid info with other impact")
            << ValidationResult(true, ValidationSeverity::info, QStringLiteral("m"), std::nullopt, std::nullopt,
                                BusinessImpact::suboptimal(QStringLiteral("seo")), std::nullopt, std::nullopt)
            << false;
        QTest::newRow("invalid") << result(false, ValidationSeverity::error) << true;
    }
    void indicatorShowsForFailuresAndOpportunities()
    {
        QFETCH(ValidationResult, r);
        QFETCH(bool, shown);
        QCOMPARE(showsValidationIndicator(r), shown);
    }

    void suggestedFixAddsABulletOnlyWhenPresent_data()
    {
        QTest::addColumn<std::optional<QString>>("fix");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<QString>() << QString();
        // A fix that is present but empty counts as none, so no lone bullet appears.
        QTest::newRow("empty") << std::optional<QString>(QString()) << QString();
        QTest::newRow("fix") << std::optional<QString>(QStringLiteral("Shorten it")) << QStringLiteral("• Shorten it");
    }
    void suggestedFixAddsABulletOnlyWhenPresent()
    {
        QFETCH(std::optional<QString>, fix);
        QFETCH(QString, text);
        QCOMPARE(suggestedFixText(result(false, ValidationSeverity::error, fix)), text);
    }

    // Takes one modifier through its kinds in sequence, each block starting from the state the
    // former left. The QTRY macros run the event loop until their condition holds, which is what
    // lets an animation advance.
    void animationKindsDrawTheSymbolAsExpected()
    {
        using Animation = ValidationAnimationModifier::AnimationType;
        QWidget host;
        auto *symbol = new SymbolView(QStringLiteral("xmark.circle.fill"), Qt::red, 14, 16, false, &host);
        auto *modifier = new ValidationAnimationModifier(symbol);
        host.show();
        // With false as second argument the change is not animated, so scale and opacity must be
        // at rest as soon as the call returns.
        modifier->setShown(true, false);
        QCOMPARE(symbol->scale(), 1.0);
        QCOMPARE(symbol->opacity(), 1.0);

        // Pulse breathes while shown, always from rest, and comes to rest
        // again: a still screen does no work.
        modifier->setAnimationType(Animation::pulse);
        // Checked before the event loop runs again, so this is the state the setter itself leaves.
        QVERIFY(!modifier->isPulsing());
        QCOMPARE(symbol->scale(), 1.0);
        QTRY_VERIFY(symbol->scale() > 1.05);
        // Checked without a retry: the opacity must already have dropped by the time the scale
        // passes 1.05.
        QVERIFY(symbol->opacity() < 0.95);
        const testing::IdleOutcome outcome = testing::waitUntilIdle(&host);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QCOMPARE(symbol->scale(), 1.0);
        QCOMPARE(symbol->opacity(), 1.0);

        // Back to none: drawn exactly as without the modifier.
        modifier->setAnimationType(Animation::none);
        QCOMPARE(symbol->scale(), 1.0);
        QCOMPARE(symbol->opacity(), 1.0);

        // Subtle grows in from the centre when shown within an animated change.
        modifier->setAnimationType(Animation::subtle);
        // Hidden without animation first, so that the next call is a real change from hidden to
        // shown.
        modifier->setShown(false, false);
        QVERIFY(symbol->isHidden());
        // Animated by default: the widget is visible at once but below half size, and then grows
        // to full size.
        modifier->setShown(true);
        QVERIFY(symbol->isVisible());
        QVERIFY(symbol->scale() < 0.5);
        QTRY_COMPARE(symbol->scale(), 1.0);
        // An animated hide need not take effect at once, hence the retry.
        modifier->setShown(false);
        QTRY_VERIFY(symbol->isHidden());
    }
};

// Supplies main() with an application object. The moc output is included after it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstValidationDisplay)
#include "tst_validation_display.moc"
