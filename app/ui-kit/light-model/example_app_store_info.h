#pragma once

#include "keyed_text_entity.h"

namespace tessaro::kit::light {

// The texts of an app's store page: name, short and full description,
// category and keywords. The save is simulated.
class ExampleAppStoreInfo : public KeyedTextEntity {
    Q_OBJECT
public:
    explicit ExampleAppStoreInfo(QString entityId, QString entityName = QStringLiteral("App Store Information"),
                                 std::chrono::milliseconds saveDelay = std::chrono::seconds(1),
                                 QObject *parent = nullptr);

    QString name() const { return text(QStringLiteral("name")); }
    void setName(const QString &v) { setText(QStringLiteral("name"), v); }
    QString shortDescription() const { return text(QStringLiteral("shortDescription")); }
    void setShortDescription(const QString &v) { setText(QStringLiteral("shortDescription"), v); }
    QString fullDescription() const { return text(QStringLiteral("fullDescription")); }
    void setFullDescription(const QString &v) { setText(QStringLiteral("fullDescription"), v); }
    QString category() const { return text(QStringLiteral("category")); }
    void setCategory(const QString &v) { setText(QStringLiteral("category"), v); }
    QString keywords() const { return text(QStringLiteral("keywords")); }
    void setKeywords(const QString &v) { setText(QStringLiteral("keywords"), v); }

    QStringList validationErrors() const override;
};

// A smaller preview entity: the flag is set only by its user, saving clears it
// at once, discarding empties the fields.
class PreviewAppStoreInfo : public ChangeTrackingEntity {
    Q_OBJECT
public:
    PreviewAppStoreInfo(QString entityId, QString entityName, QObject *parent = nullptr);

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return m_entityName; }
    QString name() const { return m_name; }
    void setName(const QString &v);
    QString shortDescription() const { return m_shortDescription; }
    void setShortDescription(const QString &v);
    QString category() const { return m_category; }
    void setCategory(const QString &v);
    bool hasUnsavedChanges() const override { return m_hasUnsavedChanges; }
    void setHasUnsavedChanges(bool flag);

    QString changeDescription() const override;
    QStringList validationErrors() const override;
    bool validate() override { return validationErrors().isEmpty(); }
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;

private:
    const QString m_entityId;
    const QString m_entityName;
    QString m_name;
    QString m_shortDescription;
    QString m_category;
    bool m_hasUnsavedChanges = false;
};

// Stands beside the preview entity; it holds nothing.
class PreviewWorkspaceStore {};

} // namespace tessaro::kit::light
