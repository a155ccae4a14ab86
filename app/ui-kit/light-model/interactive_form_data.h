#pragma once

#include "keyed_text_entity.h"

namespace tessaro::kit::light {

// A project described in six text fields, with fixed rules and a count of the
// required fields filled in. The save is simulated.
class InteractiveFormData : public KeyedTextEntity {
    Q_OBJECT
public:
    explicit InteractiveFormData(QString entityId, QString entityName = QStringLiteral("Project"),
                                 std::chrono::milliseconds saveDelay = std::chrono::milliseconds(1500),
                                 QObject *parent = nullptr);

    QString projectName() const { return text(QStringLiteral("projectName")); }
    void setProjectName(const QString &v) { setText(QStringLiteral("projectName"), v); }
    QString description() const { return text(QStringLiteral("description")); }
    void setDescription(const QString &v) { setText(QStringLiteral("description"), v); }
    QString category() const { return text(QStringLiteral("category")); }
    void setCategory(const QString &v) { setText(QStringLiteral("category"), v); }
    QString contactEmail() const { return text(QStringLiteral("contactEmail")); }
    void setContactEmail(const QString &v) { setText(QStringLiteral("contactEmail"), v); }
    QString websiteURL() const { return text(QStringLiteral("websiteURL")); }
    void setWebsiteURL(const QString &v) { setText(QStringLiteral("websiteURL"), v); }
    QString notes() const { return text(QStringLiteral("notes")); }
    void setNotes(const QString &v) { setText(QStringLiteral("notes"), v); }

    QStringList validationErrors() const override;
    // Untrimmed, so a field of blanks counts although validation rejects it.
    int completedRequiredFieldCount() const;
};

} // namespace tessaro::kit::light
