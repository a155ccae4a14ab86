#pragma once

#include "panel_widget.h"
#include "tracked.h"

#include <QDateTime>
#include <QPointer>

#include <optional>

class QDateTimeEdit;
class QLabel;

namespace tessaro::kit {

class FieldFrame;
class SymbolView;
class ValidationAnimationModifier;

// The kit's date row over a Tracked optional date. An empty field shows the
// current date and time without writing it; the first pick writes a date.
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
        Components displayedComponents = Component::date;
        // Times in whole hours: the minutes show as ":00" and are never written.
        bool wholeHours = false;
        // A line under the field, such as why times are whole hours.
        std::optional<QString> note;
    };

    TrackedDatePicker(vantro::Tracked<std::optional<QDateTime>> &trackedProperty, const Options &options,
                      QWidget *parent = nullptr);
    ~TrackedDatePicker() override;

    QDateTimeEdit *dateEdit() const { return m_edit; }
    FieldFrame *fieldFrame() const { return m_frame; }
    SymbolView *headerSymbol() const { return m_headerSymbol; }
    QWidget *messageLine() const { return m_messageLine; }
    QString messageText() const;
    QString suggestedFixLabel() const;
    bool isFocused() const { return m_focused; }
    // The earliest date accepted from now on (see Options::dateRange).
    void setMinimumDateTime(const QDateTime &earliest);
    // Why the last pick was refused; empty once a pick is accepted.
    QString refusalText() const;
    QString noteText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void userPicked(const QDateTime &value);
    void editingFinished();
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
    QLabel *m_message = nullptr;
    QLabel *m_fix = nullptr;
    QLabel *m_refusal = nullptr;
    QLabel *m_note = nullptr;
    std::optional<QDateTime> m_minimum;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TrackedDatePicker::Components)

} // namespace tessaro::kit
