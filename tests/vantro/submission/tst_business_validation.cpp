#include "business_validation_result.h"
#include "validate_wrapper.h"

#include <QTest>

using namespace vantro;
using Rejection = BusinessImpact::RejectionSeverity;

Q_DECLARE_METATYPE(vantro::BusinessImpact)
Q_DECLARE_METATYPE(vantro::ValidationColorScheme)
Q_DECLARE_METATYPE(vantro::ValidationSeverity)

namespace {

BusinessValidationResult finding(const BusinessImpact &impact, bool blocks,
                                 DisplayTiming timing = DisplayTiming::immediate())
{
    return {impact, blocks, QStringLiteral("Shown"), QStringLiteral("Why"), std::nullopt, timing, 42};
}

} // namespace

class TestBusinessValidation : public QObject {
    Q_OBJECT
private slots:
    void impactDecidesColourSeverityAndSuccess_data()
    {
        QTest::addColumn<BusinessImpact>("impact");
        QTest::addColumn<ValidationColorScheme>("scheme");
        QTest::addColumn<ValidationSeverity>("severity");
        QTest::addColumn<bool>("success");
        QTest::newRow("blocker") << BusinessImpact::blocker(QStringLiteral("r")) << ValidationColorScheme::critical
                                 << ValidationSeverity::critical << false;
        QTest::newRow("high risk") << BusinessImpact::rejectionRisk(Rejection::high) << ValidationColorScheme::error
                                   << ValidationSeverity::error << false;
        QTest::newRow("medium risk") << BusinessImpact::rejectionRisk(Rejection::medium)
                                     << ValidationColorScheme::warning << ValidationSeverity::warning << false;
        QTest::newRow("low risk") << BusinessImpact::rejectionRisk(Rejection::low) << ValidationColorScheme::warning
                                  << ValidationSeverity::warning << false;
        QTest::newRow("suboptimal") << BusinessImpact::suboptimal(QString()) << ValidationColorScheme::suggestion
                                    << ValidationSeverity::warning << true;
        QTest::newRow("opportunity") << BusinessImpact::opportunity(QStringLiteral("b"))
                                     << ValidationColorScheme::opportunity << ValidationSeverity::info << true;
    }
    void impactDecidesColourSeverityAndSuccess()
    {
        QFETCH(BusinessImpact, impact);
        QFETCH(ValidationColorScheme, scheme);
        QFETCH(ValidationSeverity, severity);
        QFETCH(bool, success);
        // Blocking does not change success, colour or severity; only validity.
        const auto blocking = finding(impact, true);
        QCOMPARE(blocking.colorScheme(), scheme);
        QCOMPARE(blocking.isSuccess(), success);
        const ValidationResult legacy = blocking.asLegacyResult();
        QCOMPARE(legacy.severity(), severity);
        QVERIFY(!legacy.isValid());
        QVERIFY(finding(impact, false).asLegacyResult().isValid());
        QCOMPARE(legacy, ValidationResult(false, severity, QStringLiteral("Shown")));
    }

    void suggestedFixIsThePrimaryActionsDescription()
    {
        auto withGuidance = finding(BusinessImpact::suboptimal(QStringLiteral("a")), false);
        withGuidance.actionGuidance =
            ActionGuidance{{QStringLiteral("Title"), QStringLiteral("Do this"),
                            ActionGuidance::Action::ActionType::manual({QStringLiteral("step")})},
                           {},
                           std::nullopt,
                           std::nullopt};
        QCOMPARE(withGuidance.asLegacyResult().suggestedFix(), QStringLiteral("Do this"));
        QVERIFY(!withGuidance.asLegacyResult().actionGuidance());
        QVERIFY(!finding(BusinessImpact::suboptimal(QStringLiteral("a")), false).asLegacyResult().suggestedFix());
    }

    void onlyImmediateTimingShowsImmediately()
    {
        const auto impact = BusinessImpact::opportunity(QStringLiteral("b"));
        QVERIFY(finding(impact, false).shouldShowImmediately());
        for (const auto &timing : {DisplayTiming::delayed(0), DisplayTiming::onInteraction(), DisplayTiming::onBlur(),
                                   DisplayTiming::onFocus()})
            QVERIFY(!finding(impact, false, timing).shouldShowImmediately());
    }

    void wrapperValidatesOnceDirty()
    {
        const Validate<QString>::Rule rejectAll = [](const QString &) {
            return ValidationResult::failure(ValidationSeverity::error, QStringLiteral("no"));
        };
        Validate<QString> field(QStringLiteral("start"),
                                {rejectAll, [](const QString &) { return ValidationResult::valid(); }});
        QCOMPARE(field.projectedValue(), ValidationResult::valid());
        field.setWrappedValue(QStringLiteral("start"));
        QVERIFY(!field.isDirty());
        field.modifyWrappedValue([](QString &text) { text.append(QLatin1Char('!')); });
        QVERIFY(field.isDirty());
        field.setWrappedValue(QStringLiteral("start"));
        QVERIFY(field.isDirty());                                    // stays dirty
        QCOMPARE(field.projectedValue(), ValidationResult::valid()); // the last rule wins

        Validate<int> strict(1, {[](const int &) {
                                 return ValidationResult::failure(ValidationSeverity::error, QStringLiteral("no"));
                             }});
        QCOMPARE(strict.projectedValue(), ValidationResult::valid());
        strict.setWrappedValue(2);
        QCOMPARE(strict.projectedValue().message(), QStringLiteral("no"));
        QCOMPARE(Validate<int>(0).validate(), ValidationResult::valid());
    }
};

QTEST_GUILESS_MAIN(TestBusinessValidation)
#include "tst_business_validation.moc"
