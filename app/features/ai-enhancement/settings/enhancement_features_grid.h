#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace tessaro {

class AIEnhancementEntity;

struct FeatureInfo {
    QString title;
    QString description;
    QString icon;
    QColor iconColor;
    bool isAvailable = true;
};

// The status word of a feature row: "available", "requires_config",
// "unavailable" (the last connection test failed) or "coming_soon".
QString featureStatus(const FeatureInfo &feature, bool isConfigured, bool lastTestFailed = false);

// A small tinted capsule naming a feature's availability.
class FeatureStatusBadge final : public QWidget {
    Q_OBJECT
public:
    explicit FeatureStatusBadge(QWidget *parent = nullptr);
    void setStatus(const QString &status);
    QString status() const { return m_status; }
    QString label() const;
    QColor color() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_status;
};

class EnhancementFeatureRow final : public QWidget {
    Q_OBJECT
public:
    EnhancementFeatureRow(FeatureInfo feature, bool isConfigured, QWidget *parent = nullptr);
    void setConfigured(bool isConfigured, bool lastTestFailed = false);
    const FeatureInfo &feature() const { return m_feature; }
    FeatureStatusBadge *badge() const { return m_badge; }

private:
    FeatureInfo m_feature;
    FeatureStatusBadge *m_badge;
};

// What the AI features offer and whether they can be used: with the stored
// key (not one typed but not saved yet), unless the last connection test of
// the stored settings failed; display only.
class EnhancementFeaturesGrid final : public QWidget {
    Q_OBJECT
public:
    EnhancementFeaturesGrid(AIEnhancementEntity *entity, QList<FeatureInfo> availableFeatures,
                            QWidget *parent = nullptr);
    static QList<FeatureInfo> defaultFeatures();
    QList<EnhancementFeatureRow *> rows() const { return m_rows; }
    // The outcome of the last connection test of the stored settings; a new
    // stored value forgets it.
    void setLastTestFailed(bool failed);

private:
    void refresh();

    AIEnhancementEntity *m_entity;
    bool m_lastTestFailed = false;
    QList<EnhancementFeatureRow *> m_rows;
};

} // namespace tessaro
