#pragma once

#include "ai_enhancement.h"
#include "chat_cancellation.h"

#include <QFrame>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QMessageBox;
class QPushButton;
class QScrollArea;

namespace vantro {
template<typename T> class Tracked;
class TrackedBase;
} // namespace vantro

namespace tessaro {

namespace kit {
class TrackedEditableFieldRow;
}
namespace motion {
class Tween;
}

namespace motion {
class HoverMotion;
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
    // The languages the app keeps texts in, where known: a text in the
    // language of a target that is the app's only variant of it is in the
    // target, and is offered no translation into it.
    QStringList appLanguages;
};

// The AI enhance menu of one tracked text field: an "AI Enhance" button in the
// field's top-trailing corner while the field (or the button itself) has focus
// or the pointer is on the button, a menu of kinds grouped by category (a
// translation only into a language the text is not already in), a red "Stop"
// beside a spinner naming the running kind while a request runs (Stop cancels
// it), the preview sheet for the result (or, when the user typed in the field
// while the request ran, a "Suggestion ready" button that opens it when they
// choose), and an alert for a failure. Only
// "Use Enhanced" writes into the field, as one whole new value and one
// undoable edit of the field's control. The button follows the field in the tab
// order, so Tab then Space (or Return) opens the menu from the keyboard. A text
// of several lines keeps clear of the room the button takes at its widest,
// shown or not, so it never rewraps as the button comes, goes or turns to
// Stop; a line keeps clear of the button while it shows.
//
//     AIEnhanceModifier::attach(nameRow, entity->name, {language, true, AIEnhancementRegistry::appNameEnhancements()});
//
// Options that change while the row lives (the store language the editor
// shows, contexts read from other fields, "offered only while the field has
// text") come from a source, read each time the menu is used:
//
//     AIEnhanceModifier::attach(row, entity->keywords, [entity] { return optionsFor(*entity); });
class AIEnhanceModifier final : public QObject {
    Q_OBJECT
public:
    using OptionsSource = std::function<AIEnhanceOptions()>;

    // Attaches to the row, which owns the result; the field must be the row's.
    static AIEnhanceModifier *attach(kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field,
                                     AIEnhanceOptions options);
    static AIEnhanceModifier *attach(kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field,
                                     OptionsSource source);
    ~AIEnhanceModifier() override;

    // The options as they stand now.
    AIEnhanceOptions options() const;
    AIEnhancementList availableEnhancements() const;
    QList<QPair<AIEnhancementCategory, AIEnhancementList>> groupedEnhancements() const;
    // Why the menu offers nothing, or empty when it offers something.
    QString emptyMenuNote() const;

    bool isProcessing() const { return m_processing; }
    // A result that arrived while the user typed in the field waits behind
    // the button ("Suggestion ready") until they open it.
    bool isSuggestionWaiting() const { return m_suggestionWaiting; }
    bool isButtonVisible() const;
    // Offered now; a withdrawn button stays visible while it fades out.
    bool isButtonOffered() const;
    QPushButton *enhanceButton() const { return m_button; }
    // Shown beside Stop while a request runs: a spinner and what is being done.
    QWidget *progressIndicator() const { return m_progress; }
    QString progressText() const;
    // The button's drawn scale: 1.05 held while processing, 1 otherwise.
    qreal buttonScale() const;
    EnhancementMenu *menu() const;
    AIEnhancementPreviewSheet *previewSheet() const;
    QMessageBox *errorAlert() const;
    const std::optional<EnhancementResult> &enhancementResult() const { return m_result; }

    // The button: Stop while processing, opens a waiting suggestion, else opens the menu.
    void buttonPressed();
    void showMenu();
    void performEnhancement(AIEnhancementPtr enhancement);
    void returnKeysToField();
    void applyEnhancement(const QString &text);
    void dismissPreview();

signals:
    void processingChanged(bool processing);
    void previewShown();
    void suggestionWaiting();
    void errorShown(const QString &description);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AIEnhanceModifier(kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field, OptionsSource source);
    QCoro::Task<void> run(AIEnhancementPtr enhancement, quint64 runId, chat::CancellationToken cancellation);
    void setProcessing(bool processing);
    void applyButtonScale();
    void refreshButton();
    void placeButton();
    void keepTextClear(int reserved);
    // The room the text leaves the control at the field's trailing edge: the
    // widest of the button's faces, or Stop with its spinner.
    int steadyRoom();
    // Whether the field's text wraps over lines, and so keeps the steady room.
    bool keepsSteadyRoom() const;
    // The press that focused the field landed where the button appears.
    void withdrawUnderPress();
    bool buttonPlaceContains(QPoint global) const;
    // On: watches the pointer leave the button's place. Off: the button shows.
    void trackPointer(bool on);
    // The field's own widgets, where presses aimed at the text land.
    bool isPointerWatched(QObject *watched) const;
    // `chosen`: the user opened it, rather than the result arriving.
    // Where the menu of this size opens: on the screen, below the button or above it.
    QPoint menuPlace(QSize menuSize) const;
    void showPreview(bool chosen);
    void showError(const QString &description);
    // "Use Enhanced" in the sheet: writes the suggestion when the field still
    // reads as the sheet shows it, else shows the field as it reads now and
    // says the suggestion was made for the earlier text. Whether it wrote.
    bool acceptPreview(const QString &enhanced);
    bool fieldHasFocus() const;
    AIEnhancementList offeredKinds(bool skipSameLanguage) const;
    bool isTextInTargetLanguage() const;

    // Guarded as plain widgets: while the row is being destroyed it is no row any more.
    QPointer<QWidget> m_rowGuard;
    QPointer<QWidget> m_frame;
    kit::TrackedEditableFieldRow *m_row;
    vantro::Tracked<QString> *m_field;
    QPointer<vantro::TrackedBase> m_fieldGuard;
    OptionsSource m_source;
    QPushButton *m_button = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_progressLabel = nullptr;
    QString m_runningTitle;
    // 0 → 1 as the button pops in where it appears.
    motion::Tween *m_appear = nullptr;
    // 0 → 1 as the button grows to its processing scale.
    motion::Tween *m_busyScale = nullptr;
    // Whether the button is offered; it lags visibility while it leaves.
    bool m_buttonWanted = false;
    // Held back until the pointer that focused the field leaves its place.
    bool m_waitingForPointer = false;
    // The button was last pressed with the pointer, not from the keyboard.
    bool m_pressedByPointer = false;
    // The right-hand space currently kept free of text for the button.
    int m_reserved = 0;
    int m_steadyRoom = 0;
    // Held as a plain widget: focus moves (and asks about it) while it is destroyed.
    QPointer<QWidget> m_menu;
    QPointer<QWidget> m_sheet;
    QPointer<QWidget> m_alert;
    bool m_processing = false;
    // Keys reached the field (or its text changed) while the run was out.
    bool m_typedDuringRun = false;
    bool m_suggestionWaiting = false;
    QPointer<QWidget> m_input;
    QPointer<QWidget> m_viewport;
    // The field's widgets given mouse tracking while the button waits.
    QList<QPointer<QWidget>> m_tracking;
    quint64 m_runId = 0;
    chat::CancellationToken m_cancellation;
    std::optional<EnhancementResult> m_result;
    // The text the open sheet shows as the one accepting replaces.
    QString m_previewOriginal;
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
    // Return, Enter or Space choose the row; the arrow keys move between rows.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AIEnhancementPtr m_enhancement;
    QString m_targetLanguage;
    motion::HoverMotion *m_hover;
};

// The popup listing the offered kinds by category.
class EnhancementMenu final : public QFrame {
    Q_OBJECT
public:
    // `emptyNote` is shown in place of the sections when there are none.
    EnhancementMenu(const QList<QPair<AIEnhancementCategory, AIEnhancementList>> &groups, const QString &targetLanguage,
                    const QString &emptyNote = {}, QWidget *parent = nullptr);
    QList<EnhancementOptionRow *> rows() const { return m_rows; }
    QStringList sectionTitles() const { return m_sectionTitles; }
    // Takes the height of all it lists, or `height` and scrolls.
    void fitWithin(int height);
    int dividerCount() const { return m_dividers; }
    QString note() const;

signals:
    void chosen(tessaro::AIEnhancementPtr enhancement);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<EnhancementOptionRow *> m_rows;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_note = nullptr;
    QStringList m_sectionTitles;
    int m_dividers = 0;
};

} // namespace tessaro
