#pragma once

#include "form_layout.h"

#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>

class QLabel;

namespace tessaro {

namespace motion {
class Tween;
} // namespace motion

namespace kit {
class TrackedEditableFieldRow;
class TrackedFormContainer;
class Spinner;
} // namespace kit

class AIEnhancementEntity;
class EnhancementFeaturesGrid;
class LocalAIEnhancementRepository;

// The outcome of the AI service's connection test (the object store has its own).
struct AIConnectionTestResult {
    bool success = false;
    QString message;
    static AIConnectionTestResult succeeded() { return {true, {}}; }
    static AIConnectionTestResult failed(QString message) { return {false, std::move(message)}; }
};

// The button that saves and tests: "Enter API Key", "Test Connection",
// "Testing...", "Connected" or "Connection Failed".
class TestConnectionButton final : public QPushButton {
    Q_OBJECT
public:
    explicit TestConnectionButton(QWidget *parent = nullptr);
    void setState(bool isConfigured, bool isTesting, const std::optional<AIConnectionTestResult> &result);
    bool showsSpinner() const;
    // What the button paints now: its scale and its background, both easing
    // after a change of state.
    qreal paintedScale() const;
    QColor paintedBackground() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSpinner();
    QRect contentRect() const;

    kit::Spinner *m_spinner;
    motion::Tween *m_scale;
    motion::Tween *m_colour;
    QColor m_fromBackground;
    QColor m_background;
    QColor m_foreground;
    QColor m_border;
};

class AIEnhancementView final : public QWidget {
    Q_OBJECT
public:
    AIEnhancementView(AIEnhancementEntity *entity, std::shared_ptr<LocalAIEnhancementRepository> repository,
                      QWidget *parent = nullptr);

    bool isTestingConnection() const { return m_testing; }
    const std::optional<AIConnectionTestResult> &connectionTestResult() const { return m_result; }
    bool isConfigured() const;

    // Saves the values on screen, then tests them against the service.
    void testConnection();

    TestConnectionButton *testButton() const { return m_button; }
    QLabel *resultMessage() const { return m_message; }
    // Says, while it is so, that the key is kept in the clear in the
    // settings file because the keychain did not take it.
    QLabel *keyStorageWarning() const { return m_keyStorage; }
    kit::TrackedEditableFieldRow *baseURLRow() const { return m_baseRow; }
    kit::TrackedEditableFieldRow *apiKeyRow() const { return m_keyRow; }
    kit::TrackedFormContainer *form() const { return m_form; }
    EnhancementFeaturesGrid *features() const { return m_features; }

signals:
    void connectionTestFinished();

private:
    friend struct ConnectionRun;
    void setTesting(bool testing);
    void setResult(std::optional<AIConnectionTestResult> result);
    void refreshControls();
    // What the screen tells of a key left in the settings file, with why
    // the keychain did not take it, nullopt while no attempt has said.
    QString keyStorageText(const std::optional<QString> &reason) const;

    AIEnhancementEntity *m_entity;
    std::shared_ptr<LocalAIEnhancementRepository> m_repository;
    bool m_testing = false;
    std::optional<AIConnectionTestResult> m_result;
    TestConnectionButton *m_button = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_keyStorage = nullptr;
    kit::TrackedEditableFieldRow *m_baseRow = nullptr;
    kit::TrackedEditableFieldRow *m_keyRow = nullptr;
    kit::TrackedFormContainer *m_form = nullptr;
    EnhancementFeaturesGrid *m_features = nullptr;
};

// The "AI Enhancement" page: the connection settings, saved and tested against
// the service, and what the AI features offer. Owns its entity and loads it.
class AIEnhancementSection final : public kit::FormLayout {
    Q_OBJECT
public:
    explicit AIEnhancementSection(std::shared_ptr<LocalAIEnhancementRepository> repository, QWidget *parent = nullptr);
    ~AIEnhancementSection() override;

    AIEnhancementEntity *entity() const { return m_entity; }
    AIEnhancementView *view() const { return m_view; }

private:
    AIEnhancementSection(AIEnhancementEntity *entity, std::shared_ptr<LocalAIEnhancementRepository> repository,
                         QWidget *parent);
    AIEnhancementEntity *m_entity;
    AIEnhancementView *m_view;
};

} // namespace tessaro
