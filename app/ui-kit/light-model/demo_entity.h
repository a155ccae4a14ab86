#pragma once

#include "keyed_text_entity.h"

namespace tessaro::kit::light {

// The smallest demonstration entity: a required text and an optional e-mail
// address, described by their keys. The save is simulated.
class DemoEntity : public KeyedTextEntity {
    Q_OBJECT
public:
    explicit DemoEntity(QString entityId, QString entityName = QStringLiteral("Demo"),
                        std::chrono::milliseconds saveDelay = std::chrono::seconds(1), QObject *parent = nullptr);

    QString text() const { return KeyedTextEntity::text(QStringLiteral("text")); }
    void setText(const QString &v) { KeyedTextEntity::setText(QStringLiteral("text"), v); }
    QString email() const { return KeyedTextEntity::text(QStringLiteral("email")); }
    void setEmail(const QString &v) { KeyedTextEntity::setText(QStringLiteral("email"), v); }
    QString originalText() const { return originalValues().value(QStringLiteral("text")); }
    void setOriginalText(const QString &v);
    QString originalEmail() const { return originalValues().value(QStringLiteral("email")); }
    void setOriginalEmail(const QString &v);

    QStringList validationErrors() const override;
};

} // namespace tessaro::kit::light
