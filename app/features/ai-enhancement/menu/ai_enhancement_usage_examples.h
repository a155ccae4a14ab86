#pragma once

#include "tracked.h"

#include <QObject>
#include <QWidget>

#include <memory>

namespace tessaro {

class AIEnhanceModifier;

// Sample forms showing how the enhance menu attaches to plain text fields,
// with the local kinds that need no service. No screen of the application
// shows them; the kit gallery does.
class AppStoryDescriptionExampleView final : public QWidget {
    Q_OBJECT
public:
    explicit AppStoryDescriptionExampleView(QWidget *parent = nullptr);
    QList<AIEnhanceModifier *> menus() const { return m_menus; }

private:
    std::vector<std::unique_ptr<vantro::Tracked<QString>>> m_fields;
    QList<AIEnhanceModifier *> m_menus;
};

class ContextSpecificUsageExample final : public QWidget {
    Q_OBJECT
public:
    explicit ContextSpecificUsageExample(QWidget *parent = nullptr);
    AIEnhanceModifier *menu() const { return m_menu; }

private:
    vantro::Tracked<QString> m_businessDescription{QStringLiteral("Our app saves time and is easy to use.")};
    AIEnhanceModifier *m_menu = nullptr;
};

// Holds a status line and streamed text for a view to show.
class StreamingCodeLoader final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString statusText() const { return m_status; }
    void setStatusText(const QString &text);
    QString streamingText() const { return m_streaming; }
    void setStreamingText(const QString &text);

signals:
    void changed();

private:
    QString m_status;
    QString m_streaming;
};

} // namespace tessaro
