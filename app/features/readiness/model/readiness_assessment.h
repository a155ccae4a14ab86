#pragma once

#include "theme.h"
#include "validation_result.h"

#include <QList>
#include <QString>

namespace tessaro {

enum class ReadinessStatus { blocked, caution, ready, perfect };

QString readinessStatusRawValue(ReadinessStatus status);
QString readinessStatusSymbol(ReadinessStatus status);
ColorRole readinessStatusColor(ReadinessStatus status);

// The presentations of a submit button.
struct SubmitButtonState {
    enum class Kind { disabled, warning, enabled, highlighted };
    Kind kind = Kind::enabled;
    QString text;
};

// The verdict on a list of validation results: may the version go to App
// Review, in one line and one action, with the results sorted into blockers,
// rejection risks, optimizations and opportunities (a result may stand in
// more than one list). A plain value built from its input alone.
struct ReadinessAssessment {
    ReadinessStatus status = ReadinessStatus::perfect;
    QString primaryMessage;
    QString actionGuidance;
    QList<vantro::ValidationResult> blockers;
    QList<vantro::ValidationResult> rejectionRisks;
    QList<vantro::ValidationResult> optimizations;
    QList<vantro::ValidationResult> opportunities;

    explicit ReadinessAssessment(const QList<vantro::ValidationResult> &results = {});

    QList<vantro::ValidationResult> allIssues() const;
    QString submitButtonText() const;
};

} // namespace tessaro
