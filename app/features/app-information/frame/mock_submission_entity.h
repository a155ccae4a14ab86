#pragma once

#include "trackable_entity.h"

namespace tessaro {

// A stand-in entity for looking at the save prompt without an app: it has
// unsaved changes when told so, takes two seconds to save and saves nothing.
class MockSubmissionEntity final : public vantro::TrackableEntity {
    Q_OBJECT
public:
    explicit MockSubmissionEntity(QString entityId = QStringLiteral("mock-submission"),
                                  QString entityName = QStringLiteral("App Information"), QObject *parent = nullptr);

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return m_entityName; }
    bool hasUnsavedChanges() const override { return m_hasUnsavedChanges; }
    QString changeDescription() const override { return QStringLiteral("app information and language settings"); }
    vantro::ValidationResult validationResult() const override { return m_validationResult; }
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;

    void setHasUnsavedChanges(bool unsaved);
    void setValidationResult(vantro::ValidationResult result);

private:
    QString m_entityId;
    QString m_entityName;
    bool m_hasUnsavedChanges = false;
    vantro::ValidationResult m_validationResult = vantro::ValidationResult::valid();
};

} // namespace tessaro
