#pragma once

#include "ai_enhancement.h"
#include "chat_cancellation.h"

#include <QFrame>
#include <QPointer>
#include <QSet>

#include <optional>

class QAbstractButton;
class QMessageBox;
class QPushButton;

namespace vantro {
template<typename T> class Tracked;
class TrackedBase;
} // namespace vantro

namespace tessaro {

namespace kit {
class TrackedEditableFieldRow;
}

class AIEnhancementPreviewSheet;
class EnhancementMenu;

// Which kinds a field offers and for which language.
struct AIEnhanceOptions {
    QString targetLanguage;
    bool isEnabled = true;
    // When given: these kinds, in this order, filtered by language only.
    std::optional<AIEnhancementList> customEnhancements;
    // Otherwise the shared registry's kinds, narrowed to these categories...
    std::optional<QSet<AIEnhancementCategory>> allowedCategories;
    // ...and without these ids.
    QSet<QString> excludedEnhancementIDs;
};

// The AI enhance menu of one tracked text field: an "AI Enhance" button in the
// field's top-trailing corner while the field has focus, a menu of kinds
// grouped by category, a red "Stop" while a request runs (Stop cancels it), the
// preview sheet for the result, and an alert for a failure. Only "Use Enhanced"
// writes into the field, as one whole new value.
//
//     AIEnhanceModifier::attach(nameRow, entity->name, {language, true, AIEnhancementRegistry::appNameEnhancements()});
class AIEnhanceModifier final : public QObject {
    Q_OBJECT
public:
    // Attaches to the row, which owns the result; the field must be the row's.
    static AIEnhanceModifier *attach(kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field,
                                     AIEnhanceOptions options);

    const AIEnhanceOptions &options() const { return m_options; }
    AIEnhancementList availableEnhancements() const;
    QList<QPair<AIEnhancementCategory, AIEnhancementList>> groupedEnhancements() const;

    bool isProcessing() const { return m_processing; }
    bool isButtonVisible() const;
    QPushButton *enhanceButton() const { return m_button; }
    EnhancementMenu *menu() const { return m_menu; }
    AIEnhancementPreviewSheet *previewSheet() const;
    QMessageBox *errorAlert() const;
    const std::optional<EnhancementResult> &enhancementResult() const { return m_result; }

    // The button: Stop while processing, else opens the menu.
    void buttonPressed();
    void showMenu();
    void performEnhancement(AIEnhancementPtr enhancement);
    void applyEnhancement(const QString &text);
    void dismissPreview();

signals:
    void processingChanged(bool processing);
    void previewShown();
    void errorShown(const QString &description);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AIEnhanceModifier(kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field, AIEnhanceOptions options);
    QCoro::Task<void> run(AIEnhancementPtr enhancement, quint64 runId, chat::CancellationToken cancellation);
    void setProcessing(bool processing);
    void refreshButton();
    void placeButton();
    void showPreview();
    void showError(const QString &description);
    bool fieldHasFocus() const;

    // Guarded as plain widgets: while the row is being destroyed it is no row any more.
    QPointer<QWidget> m_rowGuard;
    QPointer<QWidget> m_frame;
    kit::TrackedEditableFieldRow *m_row;
    vantro::Tracked<QString> *m_field;
    QPointer<vantro::TrackedBase> m_fieldGuard;
    AIEnhanceOptions m_options;
    QPushButton *m_button = nullptr;
    QPointer<EnhancementMenu> m_menu;
    QPointer<QWidget> m_sheet;
    QPointer<QWidget> m_alert;
    bool m_processing = false;
    quint64 m_runId = 0;
    chat::CancellationToken m_cancellation;
    std::optional<EnhancementResult> m_result;
};

// One menu row: the kind's symbol, its title and a chevron.
class EnhancementOptionRow final : public QFrame {
    Q_OBJECT
public:
    EnhancementOptionRow(AIEnhancementPtr enhancement, QString targetLanguage, QWidget *parent = nullptr);

    static QString title(const AIEnhancementPtr &enhancement, const QString &targetLanguage);
    QString title() const { return title(m_enhancement, m_targetLanguage); }
    const AIEnhancementPtr &enhancement() const { return m_enhancement; }
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    AIEnhancementPtr m_enhancement;
    QString m_targetLanguage;
};

// The popup listing the offered kinds by category.
class EnhancementMenu final : public QFrame {
    Q_OBJECT
public:
    EnhancementMenu(const QList<QPair<AIEnhancementCategory, AIEnhancementList>> &groups, const QString &targetLanguage,
                    QWidget *parent = nullptr);
    QList<EnhancementOptionRow *> rows() const { return m_rows; }
    QStringList sectionTitles() const { return m_sectionTitles; }
    int dividerCount() const { return m_dividers; }

signals:
    void chosen(tessaro::AIEnhancementPtr enhancement);

private:
    QList<EnhancementOptionRow *> m_rows;
    QStringList m_sectionTitles;
    int m_dividers = 0;
};

} // namespace tessaro
