#pragma once

#include "panel_widget.h"
#include "tracked.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

class QDateTimeEdit;
class QLabel;
class QKeyEvent;
class QLineEdit;

namespace tessaro::kit {

class FieldFrame;
class SymbolView;
class ValidationAnimationModifier;

// The kit's date row over a Tracked optional date. An empty field says it
// holds no date rather than show one that is not stored; the first pick
// writes a date. A section typed into, a step and a calendar pick all end
// with the control showing the field's value: a refused one goes back with
// the reason shown under the field. A whole date typed over the field that
// cannot be kept as typed stays, with the reason, to be mended or given up.
class TrackedDatePicker : public PanelWidget {
    Q_OBJECT
public:
    enum class Component { date = 0x1, hourAndMinute = 0x2 };
    Q_DECLARE_FLAGS(Components, Component)

    struct Options {
        QString label;
        QString icon = QStringLiteral("calendar");
        QColor iconColor;
        bool isRequired = false;
        std::optional<QString> subtitle;
        // The earliest date the control accepts; none means unrestricted. An
        // earlier pick is refused with the reason shown under the field.
        std::optional<QDateTime> dateRange;
        // A range that starts at the current moment: read at every pick, so a
        // page left open never takes an hour that has passed. Takes the place
        // of dateRange when set. It is also the moment an empty field's first
        // pick starts from.
        std::function<QDateTime()> clock;
        Components displayedComponents = Component::date;
        // Times in the whole UTC hours App Store Connect keeps: a pick keeps
        // the start of its UTC hour, shown in local time with the minutes the
        // local offset gives it (22:30 in India for 17:00 UTC). A time typed
        // in full is kept only as typed: another one is refused.
        bool wholeHours = false;
        // A line under the field, such as why times are whole hours.
        std::optional<QString> note;
        // A warning that does not block (a date that has passed) is shown as
        // a failure is: the symbol in the header and the message under the field.
        bool showsWarnings = false;
    };

    TrackedDatePicker(vantro::Tracked<std::optional<QDateTime>> &trackedProperty, const Options &options,
                      QWidget *parent = nullptr);
    ~TrackedDatePicker() override;

    QDateTimeEdit *dateEdit() const { return m_edit; }
    FieldFrame *fieldFrame() const { return m_frame; }
    SymbolView *headerSymbol() const { return m_headerSymbol; }
    // The field's one message place, which keeps its room while it says nothing.
    QWidget *messageLine() const { return m_messageLine; }
    // The rule's words and its fix, as last said under the field.
    QString messageText() const;
    QString suggestedFixLabel() const;
    // What the message place says whole (its tooltip too); empty while it
    // says nothing.
    QString messageLineText() const;
    // The lines the message place draws at the field's width: the words
    // wrapped, then the fix; the last one cut only where even its whole
    // room cannot hold them.
    QStringList messageLinesShown() const;
    bool isFocused() const { return m_focused; }
    // Why the last pick was refused (or what typed text could not be read);
    // empty once a pick is accepted or the field is given another value.
    QString refusalText() const;
    QString noteText() const;
    // Where a whole date typed over the field is entered until it is read.
    QLineEdit *typedEntry() const { return m_entry; }
    // The time zone the times are shown and picked in; empty without times.
    QString timeZoneText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void userPicked(const QDateTime &value);
    // A pick from the control or the typed entry; refused ones are shown at
    // once, unless the user is still typing into the control's sections.
    void applyPick(const QDateTime &picked, bool stillTyping);
    bool editKeyPress(QKeyEvent *event);
    static bool opensCalendar(const QKeyEvent *key);
    void startEntry(const QString &typed);
    // Typed text is a change at once, whichever way the user leaves: text
    // that reads as a date the field takes is the field's value; any other
    // text leaves an invalid date, which the field's rules refuse to save,
    // so what is typed is never saved as something else.
    void entryEdited(const QString &typed);
    void finishEntry();
    void writeUnkept();
    // Why a typed time cannot be kept as typed (not a whole UTC hour);
    // empty when it can.
    QString unkeptTimeText(const QDateTime &picked) const;
    // Tab and Shift+Tab from the field, wherever in it the focus stands.
    void moveFocusOn(bool next);
    // Gives the field back the value it had when typing began.
    void restoreEntryStart();
    void write(const std::optional<QDateTime> &value);
    // What the field keeps of a picked moment (see Options::wholeHours).
    QDateTime kept(const QDateTime &picked) const;
    void closeEntry();
    // A day picked in the open calendar over typed text takes the text's place.
    bool takeCalendarPick();
    // The control's own text line (the typed entry stands over it).
    QLineEdit *controlLine() const;
    std::optional<QDateTime> parseTyped(const QString &typed) const;
    QString exampleText() const;
    void showRefusal(const QString &text);
    void clearRefusal();
    // The one message place, from the rule as last said and the refusal.
    void refreshMessageLine();
    void openCalendar();
    // Sets up a calendar the control has just opened.
    void calendarOpened();
    void editingFinished();
    // The lowest date the control itself takes; below any date a user picks.
    static QDateTime controlFloor();
    QDateTime effectiveMinimum() const;
    QDateTime shownWhenEmpty() const;
    void pushValue();
    void refreshValidation();
    void refreshStyle();

    vantro::Tracked<std::optional<QDateTime>> *m_field;
    QPointer<vantro::TrackedBase> m_guard;
    Options m_options;
    bool m_focused = false;
    QDateTimeEdit *m_edit = nullptr;
    FieldFrame *m_frame = nullptr;
    SymbolView *m_headerSymbol = nullptr;
    ValidationAnimationModifier *m_animation = nullptr;
    QWidget *m_messageLine = nullptr;
    SymbolView *m_messageSymbol = nullptr;
    // The words and the fix, wrapped in the room the place keeps.
    QWidget *m_message = nullptr;
    // What the message place says whole.
    QString m_lineWords;
    // The rule as last said under the field, and whether it is said now.
    bool m_ruleShown = false;
    bool m_ruleError = false;
    QString m_ruleMessage;
    QString m_ruleIcon;
    QColor m_ruleColor;
    QString m_fixText;
    // Why the last pick was refused; empty when none stands.
    QString m_refusalText;
    QLabel *m_note = nullptr;
    QLabel *m_zone = nullptr;
    QLineEdit *m_entry = nullptr;
    // The field's value when the typed entry opened.
    std::optional<QDateTime> m_entryStart;
    // A write of this picker's own, not a value given from elsewhere.
    bool m_writing = false;
    // Typing into a section: the first key replaces the section, the next
    // ones at the same place continue it.
    bool m_typing = false;
    int m_typedPosition = -1;
    // The field's value before the first of a run of steps, for Escape.
    std::optional<std::optional<QDateTime>> m_stepStart;
    bool m_steppingUp = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TrackedDatePicker::Components)

} // namespace tessaro::kit
