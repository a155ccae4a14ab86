#include "tracked_date_picker.h"

#include "date_text.h"
#include "field_frame.h"
#include "field_header.h"
#include "field_place.h"
#include "field_style.h"
#include "kit_style.h"
#include "motion.h"
#include "pop_motion.h"
#include "service_errors.h"
#include "symbol_view.h"
#include "validation_animation_modifier.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QItemSelectionModel>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaro::kit {

namespace {

// The control asks for the room of the texts it knows of (its lowest and
// highest dates and the empty text); a date with a wider month or digits
// would end under the drop-down arrow. It asks for the widest date it may
// show instead, in its own locale and format.
class DateEdit final : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;

    QSize sizeHint() const override { return widened(QDateTimeEdit::sizeHint()); }
    QSize minimumSizeHint() const override { return widened(QDateTimeEdit::minimumSizeHint()); }

private:
    QSize widened(QSize hint) const
    {
        const QFontMetrics metrics(fontMetrics());
        const auto advance = [&metrics](const QString &text) { return metrics.horizontalAdvance(text + u' '); };
        const int known =
            std::max({advance(textFromDateTime(minimumDateTime())), advance(textFromDateTime(maximumDateTime())),
                      metrics.horizontalAdvance(specialValueText())});
        int widest = known;
        for (int month = 1; month <= 12; ++month)
            for (const QTime time : {QTime(8, 58), QTime(22, 58)})
                for (const int day : {22, 28})
                    widest = std::max(widest, advance(textFromDateTime(QDateTime(QDate(2088, month, day), time))));
        hint.rwidth() += widest - known;
        return hint;
    }
};

// The words of the field's message and its fix after them, each wrapped
// between words, the fix from a line of its own: at most kLines lines, the
// room the message place keeps from the start, so nothing below the field
// moves as they come. Only words that would need more room than that are
// cut, their last line ending in an ellipsis; the tooltip says them whole.
class MessageWords final : public QWidget {
public:
    static constexpr int kLines = 3;

    explicit MessageWords(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(kLines * lineStep());
    }

    void say(const QString &words, const QString &fix, const QColor &color)
    {
        if (color != m_color) {
            m_color = color;
            update();
        }
        if (words == m_words && fix == m_fix)
            return;
        m_words = words;
        m_fix = fix;
        m_shownWidth = -1;
        update();
    }

    // The lines as drawn at the width it has.
    QStringList shownLines() const
    {
        if (m_shownWidth != width()) {
            m_shown = layOut(width());
            m_shownWidth = width();
        }
        return m_shown;
    }

    QSize sizeHint() const override { return {120, height()}; }
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange) {
            setFixedHeight(kLines * lineStep());
            m_shownWidth = -1;
        }
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
        const int lineHeight = lineStep();
        const QStringList lines = shownLines();
        for (qsizetype i = 0; i < lines.size(); ++i)
            p.drawText(QRect(0, int(i) * lineHeight, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       lines.at(i));
    }

private:
    // A line as the text layout places it, whole pixels up.
    int lineStep() const { return int(std::ceil(QFontMetricsF(font()).lineSpacing())); }

    // More than the lines can show; keeps measuring cheap for a huge text typed.
    static constexpr int kMaxShown = 400;

    QStringList wrapped(const QString &text, int width) const
    {
        QStringList lines;
        if (text.isEmpty() || width <= 0)
            return lines;
        // A cut text says so.
        QString shown = text.size() > kMaxShown ? text.left(kMaxShown - 1) + QChar(0x2026) : text;
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextLayout layout(shown, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << shown.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return lines;
    }

    // What does not fit in `room` lines ends the last of them, cut.
    QStringList cut(const QStringList &lines, int room, int width) const
    {
        if (lines.size() <= room)
            return lines;
        QStringList kept = lines.mid(0, room - 1);
        kept << fontMetrics().elidedText(lines.mid(room - 1).join(QLatin1Char(' ')), Qt::ElideRight, width);
        return kept;
    }

    QStringList layOut(int width) const
    {
        const QStringList words = wrapped(m_words, width);
        const QStringList fix = wrapped(m_fix, width);
        // The fix, how to mend it, keeps its lines; the words keep one at least.
        const int fixRoom = int(std::min<qsizetype>(fix.size(), words.isEmpty() ? kLines : kLines - 1));
        const int wordRoom = int(std::min<qsizetype>(words.size(), kLines - fixRoom));
        return cut(words, wordRoom, width) + cut(fix, fixRoom, width);
    }

    QString m_words;
    QString m_fix;
    QColor m_color;
    mutable QStringList m_shown;
    mutable int m_shownWidth = -1;
};

} // namespace

TrackedDatePicker::TrackedDatePicker(vantro::Tracked<std::optional<QDateTime>> &trackedProperty, const Options &options,
                                     QWidget *parent)
    : PanelWidget(parent)
    , m_field(&trackedProperty)
    , m_guard(&trackedProperty)
    , m_options(options)
{
    setObjectName(QStringLiteral("trackedDatePicker"));
    if (!m_options.iconColor.isValid())
        m_options.iconColor = theme::color(ColorRole::Orange);
    setPanel(8, quaternaryFill(0.1));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    const FieldHeader header =
        buildFieldHeader(this, {m_options.icon, m_options.iconColor, m_options.label, m_options.isRequired,
                                m_options.subtitle, QStringLiteral("xmark.circle.fill")});
    m_headerSymbol = header.validationSymbol;
    m_animation = new ValidationAnimationModifier(m_headerSymbol);
    column->addLayout(header.layout);

    auto *block = new QVBoxLayout;
    block->setSpacing(4);
    m_frame = new FieldFrame(this);
    auto *frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setContentsMargins(12, 8, 12, 8);
    m_edit = new DateEdit(m_frame);
    // The wheel over the page scrolls the page: only a control the user has
    // chosen (by click or Tab) steps with it, and the wheel does not choose it.
    m_edit->setFocusPolicy(Qt::StrongFocus);
    m_edit->setObjectName(QStringLiteral("dateEdit"));
    m_edit->setAccessibleName(tr("Select date"));
    m_edit->setCalendarPopup(true);
    m_edit->setFont(kit::font(TextStyle::Callout));
    const bool wantsTime = m_options.displayedComponents.testFlag(Component::hourAndMinute);
    // The field reads as the dates beside it do, in the user's locale; the
    // minutes are always shown.
    m_edit->setDisplayFormat(wantsTime ? kit::mediumDateMinutePattern(m_edit->locale())
                                       : kit::mediumDatePattern(m_edit->locale()));
    // The control itself accepts any day, so typing and the calendar work the
    // same for every date; an earlier one than the range allows is refused
    // here, with the reason, rather than silently by the control.
    m_edit->setMinimumDateTime(controlFloor());
    // Shown while the field holds no date (the control then stands at its floor).
    m_edit->setSpecialValueText(tr("No date chosen"));
    // The calendar's arrow takes no Tab of its own: the keys that open it are
    // said where a pointer over the field, its arrow included, finds them.
    m_edit->setToolTip(tr("Alt+Down or F4 opens the calendar; Escape closes it."));
    m_edit->installEventFilter(this);
    if (QLineEdit *line = m_edit->findChild<QLineEdit *>())
        line->installEventFilter(this);
    frameLayout->addWidget(m_edit, 1);
    // A message naming the field leads here, the keys to the date itself.
    markFieldPlace(this, trackedProperty, m_options.label, m_edit);
    // A whole date typed over the control is read only once it is complete.
    // It stands over the control's text, so the field keeps its look and its
    // calendar arrow while a date is typed.
    m_entry = new QLineEdit(m_edit);
    m_entry->setObjectName(QStringLiteral("typedDate"));
    m_entry->setAccessibleName(tr("Type a date"));
    m_entry->setFrame(false);
    m_entry->setFont(kit::font(TextStyle::Callout));
    QPalette clear = m_entry->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_entry->setPalette(clear);
    m_entry->setAutoFillBackground(false);
    m_entry->installEventFilter(this);
    // Tab leaves typed text for what follows the field, never for the entry
    // itself standing over the control.
    m_entry->setFocusPolicy(Qt::ClickFocus);
    m_entry->hide();
    if (wantsTime) {
        // Times are picked on this computer's clock and stored in UTC: say which clock.
        m_zone = new QLabel(m_frame);
        m_zone->setObjectName(QStringLiteral("timeZone"));
        m_zone->setTextFormat(Qt::PlainText);
        m_zone->setFont(kit::font(TextStyle::Caption));
        setTextColor(m_zone, theme::color(ColorRole::SecondaryText));
        m_zone->setToolTip(tr("Times are in this computer's time zone; App Store Connect keeps them in UTC."));
        frameLayout->addWidget(m_zone);
    }
    block->addWidget(m_frame);

    // The field's one message place: the rule's words and a refusal, the fix
    // from the line after them, wrapped to the field's width, whole in the
    // tooltip and, for a reader without a pointer, in the field's description.
    // Its lines stay taken while it says nothing, so nothing below the field
    // moves as words come and go (as the field is left with text it cannot
    // read).
    m_messageLine = new QWidget(this);
    m_messageLine->setObjectName(QStringLiteral("messageLine"));
    auto *line = new QHBoxLayout(m_messageLine);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(4);
    m_messageSymbol =
        new SymbolView(QStringLiteral("xmark.circle.fill"), m_options.iconColor, 12, 12, false, m_messageLine);
    m_message = new MessageWords(m_messageLine);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setFont(kit::font(TextStyle::Caption));
    line->addWidget(m_messageSymbol, 0, Qt::AlignTop);
    line->addWidget(m_message, 1);
    QSizePolicy kept(QSizePolicy::Preferred, QSizePolicy::Fixed);
    kept.setRetainSizeWhenHidden(true);
    m_messageLine->setSizePolicy(kept);
    m_messageLine->hide();
    block->addWidget(m_messageLine);
    if (m_options.note) {
        m_note = new QLabel(*m_options.note, this);
        m_note->setObjectName(QStringLiteral("note"));
        m_note->setTextFormat(Qt::PlainText);
        m_note->setFont(kit::font(TextStyle::Caption));
        m_note->setWordWrap(true);
        m_note->setContentsMargins(12, 0, 12, 0);
        setTextColor(m_note, theme::color(ColorRole::SecondaryText));
        block->addWidget(m_note);
    }
    column->addLayout(block);

    // Only a change the user makes reaches the field: model pushes are blocked.
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &TrackedDatePicker::userPicked);
    connect(m_edit, &QDateTimeEdit::editingFinished, this, &TrackedDatePicker::editingFinished);
    connect(m_entry, &QLineEdit::editingFinished, this, &TrackedDatePicker::finishEntry);
    connect(m_entry, &QLineEdit::textEdited, this, &TrackedDatePicker::entryEdited);
    // A value given from elsewhere (a load, a discard, an accepted pick) ends
    // a refusal: what was refused is no longer the question. Text typed over
    // the field is the field's value while it is open, so a value given from
    // elsewhere (a discard, above all) takes the text back with it.
    connect(m_guard, &vantro::TrackedBase::valueChanged, this, [this] {
        if (!m_writing) {
            m_stepStart.reset();
            closeEntry();
        }
        if (m_entry->isHidden())
            clearRefusal();
        pushValue();
    });
    connect(m_guard, &vantro::TrackedBase::validationResultChanged, this, &TrackedDatePicker::refreshValidation);
    pushValue();
    refreshValidation();
}

TrackedDatePicker::~TrackedDatePicker()
{
    // The control loses its focus while the widgets go away and reports the
    // edit as finished: by then this part of the picker is gone.
    disconnect(m_edit, nullptr, this, nullptr);
    disconnect(m_entry, nullptr, this, nullptr);
    m_edit->removeEventFilter(this);
}

QString TrackedDatePicker::messageText() const
{
    return m_ruleMessage;
}

QString TrackedDatePicker::suggestedFixLabel() const
{
    return m_fixText;
}

QString TrackedDatePicker::messageLineText() const
{
    return motion::isRevealed(m_messageLine) ? m_lineWords : QString();
}

QStringList TrackedDatePicker::messageLinesShown() const
{
    return motion::isRevealed(m_messageLine) ? static_cast<const MessageWords *>(m_message)->shownLines()
                                             : QStringList();
}

namespace {

QDate floorDate()
{
    return QDate(100, 1, 1);
}

QString utcOffsetText(int seconds)
{
    if (seconds == 0)
        return QStringLiteral("UTC");
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QDateTime TrackedDatePicker::controlFloor()
{
    return QDateTime(floorDate(), QTime(0, 0));
}

QString TrackedDatePicker::timeZoneText() const
{
    return m_zone ? m_zone->text() : QString();
}

QString TrackedDatePicker::refusalText() const
{
    return m_refusalText;
}

QString TrackedDatePicker::noteText() const
{
    return m_note ? m_note->text() : QString();
}

QDateTime TrackedDatePicker::kept(const QDateTime &picked) const
{
    return m_options.wholeHours ? truncatedToHour(picked) : picked;
}

namespace {

// The first whole UTC hour at or after `moment`.
QDateTime nextWholeHour(const QDateTime &moment)
{
    const QDateTime start = truncatedToHour(moment);
    return start < moment ? start.addSecs(3600) : start;
}

} // namespace

QDateTime TrackedDatePicker::effectiveMinimum() const
{
    const std::optional<QDateTime> earliest = m_options.clock ? std::optional(m_options.clock()) : m_options.dateRange;
    if (!earliest || !earliest->isValid())
        return {};
    return m_options.wholeHours ? nextWholeHour(*earliest) : *earliest;
}

QDateTime TrackedDatePicker::shownWhenEmpty() const
{
    const QDateTime now = (m_options.clock ? m_options.clock() : QDateTime::currentDateTime()).toLocalTime();
    const QDateTime earliest = effectiveMinimum();
    const QDateTime shown = earliest.isValid() && earliest > now ? earliest : now;
    return m_options.wholeHours ? nextWholeHour(shown) : shown;
}

void TrackedDatePicker::userPicked(const QDateTime &picked)
{
    if (!m_guard)
        return;
    // Only a pick in the open calendar: nothing else that moves the control
    // drops text the user typed.
    if (const auto *calendar = m_edit->findChild<QCalendarWidget *>(); calendar && calendar->isVisible())
        takeCalendarPick();
    if (!m_field->wrappedValue().has_value() && picked.isValid() &&
        m_options.displayedComponents.testFlag(Component::hourAndMinute) && picked.time() == controlFloor().time()) {
        // A day chosen in an empty field's calendar, which carries the floor's
        // time: its time is worked out now, from the moment of the pick, so an
        // hour that passed while the field stood open or focused is never
        // given. A later day keeps the same time of day on this computer's clock.
        const QDateTime start = shownWhenEmpty();
        applyPick(picked.date() == start.date() ? start : QDateTime(picked.date(), start.time()), false);
        return;
    }
    applyPick(picked, m_typing);
}

void TrackedDatePicker::showRefusal(const QString &text)
{
    if (m_refusalText == text)
        return;
    m_refusalText = text;
    refreshMessageLine();
}

void TrackedDatePicker::clearRefusal()
{
    if (m_refusalText.isEmpty())
        return;
    m_refusalText.clear();
    refreshMessageLine();
}

void TrackedDatePicker::write(const std::optional<QDateTime> &value)
{
    m_writing = true;
    m_field->setWrappedValue(value);
    m_writing = false;
}

void TrackedDatePicker::applyPick(const QDateTime &picked, bool stillTyping)
{
    const QDateTime value = kept(picked).toLocalTime();
    const QDateTime earliest = effectiveMinimum();
    if (earliest.isValid() && value < earliest && m_steppingUp) {
        // A step forward that stays short of the earliest date goes on to it:
        // from a past date the keyboard reaches the first one allowed.
        clearRefusal();
        write(earliest.toLocalTime());
        pushValue();
        return;
    }
    if (earliest.isValid() && value < earliest) {
        const QLocale locale = m_edit->locale();
        showRefusal(tr("%1 cannot be chosen: the earliest is %2.")
                        .arg(locale.toString(value, m_edit->displayFormat()),
                             locale.toString(earliest.toLocalTime(), m_edit->displayFormat())));
        // A section being typed may still become a later date; anything else
        // goes back to the field's value at once.
        if (!stillTyping)
            pushValue();
        return;
    }
    clearRefusal();
    write(value);
    // The field may keep less than was picked (whole hours): show what it keeps.
    pushValue();
}

bool TrackedDatePicker::opensCalendar(const QKeyEvent *key)
{
    // As a drop-down opens from the keyboard.
    const bool alt = key->modifiers() & Qt::AltModifier;
    return key->key() == Qt::Key_F4 || (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
}

bool TrackedDatePicker::editKeyPress(QKeyEvent *key)
{
    QLineEdit *line = controlLine();
    if (!line || !m_guard)
        return false;
    const QString text = key->text();
    const bool plain = (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    const bool printable = plain && !text.isEmpty() && text.at(0).isPrint();
    const bool empty = !m_field->wrappedValue().has_value();
    const bool whole = empty || (line->hasSelectedText() && line->selectedText() == line->text());
    const bool erase = plain && (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete);
    // Typing over the whole field is a date typed in full: read once complete,
    // not section by section as it goes.
    if (whole && (printable || erase)) {
        startEntry(printable ? text : QString());
        return true;
    }
    // An empty field shows text, not sections, and the control would keep
    // Tab looking for its next section there: Tab moves on.
    if (empty && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        focusNextPrevChild(key->key() == Qt::Key_Tab);
        return true;
    }
    const bool alt = key->modifiers() & Qt::AltModifier;
    if (opensCalendar(key)) {
        openCalendar();
        return true;
    }
    const bool step = !alt && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                               key->key() == Qt::Key_PageDown);
    // Stepping an empty field starts from the date a pick starts from.
    if (empty && step) {
        if (!m_stepStart)
            m_stepStart = m_field->wrappedValue();
        applyPick(shownWhenEmpty(), false);
        return true;
    }
    // The minutes of whole UTC hours are the zone's own, not the user's to set.
    if (m_options.wholeHours && m_edit->currentSection() == QDateTimeEdit::MinuteSection &&
        (step || (printable && text.at(0).isLetterOrNumber()))) {
        // Digits typed there would go nowhere without a word: say why.
        if (!step)
            showRefusal(tr("The minutes cannot be typed: App Store Connect takes whole hours in UTC, which on this "
                           "clock fall at :%1.")
                            .arg(m_edit->time().minute(), 2, 10, QLatin1Char('0')));
        return true;
    }
    if (step) {
        if (!m_stepStart)
            m_stepStart = m_field->wrappedValue();
        m_steppingUp = key->key() == Qt::Key_Up || key->key() == Qt::Key_PageUp;
        static_cast<QObject *>(m_edit)->event(key);
        m_steppingUp = false;
        return true;
    }
    if (key->key() == Qt::Key_Escape && m_stepStart) {
        // Escape gives the steps up, as it does typed text.
        clearRefusal();
        const std::optional<QDateTime> start = *m_stepStart;
        m_stepStart.reset();
        if (m_field->wrappedValue() != start)
            write(start);
        pushValue();
        return true;
    }
    if (!printable || !text.at(0).isLetterOrNumber())
        return false;
    // The first key typed into a section replaces it; the control itself would
    // only insert at the cursor and drop what does not fit.
    if (!line->hasSelectedText() && line->cursorPosition() != m_typedPosition)
        m_edit->setSelectedSection(m_edit->currentSection());
    m_typing = true;
    static_cast<QObject *>(m_edit)->event(key);
    m_typing = false;
    m_typedPosition = line->hasSelectedText() ? -1 : line->cursorPosition();
    return true;
}

void TrackedDatePicker::startEntry(const QString &typed)
{
    m_entryStart = m_field->wrappedValue();
    m_entry->setText(typed);
    if (QLineEdit *line = controlLine()) {
        m_entry->setGeometry(line->geometry());
        line->hide();
    }
    m_entry->show();
    m_entry->raise();
    m_entry->setFocus(Qt::OtherFocusReason);
    entryEdited(typed);
}

void TrackedDatePicker::entryEdited(const QString &typed)
{
    if (!m_guard || m_entry->isHidden())
        return;
    clearRefusal();
    if (typed.simplified().isEmpty()) {
        // Nothing typed (yet): the field keeps its date.
        restoreEntryStart();
        return;
    }
    const std::optional<QDateTime> parsed = parseTyped(typed);
    if (!parsed) {
        // Not a date yet: the text is still a change, one that cannot be
        // kept. Why is said once the typing ends.
        writeUnkept();
        return;
    }
    if (const QString why = unkeptTimeText(*parsed); !why.isEmpty()) {
        // A date in full whose time cannot be kept: said at once, as nothing
        // more typed makes this text a whole UTC hour.
        showRefusal(why);
        writeUnkept();
        return;
    }
    const QDateTime value = parsed->toLocalTime();
    const QDateTime earliest = effectiveMinimum();
    // An earlier date is said once the typing ends; until then it may still
    // become a later one.
    if (earliest.isValid() && value < earliest) {
        writeUnkept();
        return;
    }
    if (m_field->wrappedValue() != std::optional(value))
        write(value);
}

void TrackedDatePicker::writeUnkept()
{
    const std::optional<QDateTime> unkept = QDateTime();
    if (m_field->wrappedValue() != unkept)
        write(unkept);
}

QString TrackedDatePicker::unkeptTimeText(const QDateTime &picked) const
{
    if (!m_options.wholeHours || kept(picked) == picked)
        return QString();
    const QLocale locale = m_edit->locale();
    const QDateTime before = kept(picked).toLocalTime();
    return tr("%1 cannot be kept: App Store Connect takes whole hours in UTC, which here are %2 and %3.")
        .arg(minuteTimeText(picked.toLocalTime().time(), locale), minuteTimeText(before.time(), locale),
             minuteTimeText(before.addSecs(3600).time(), locale));
}

void TrackedDatePicker::restoreEntryStart()
{
    if (m_field->wrappedValue() != m_entryStart)
        write(m_entryStart);
}

void TrackedDatePicker::finishEntry()
{
    if (m_entry->isHidden() || !m_guard)
        return;
    const QString typed = m_entry->text().simplified();
    if (typed.isEmpty()) {
        // Nothing typed: the field keeps its date.
        restoreEntryStart();
        closeEntry();
        return;
    }
    const std::optional<QDateTime> parsed = parseTyped(typed);
    if (!parsed) {
        // The text stays where it was typed, to be mended, and stays a
        // change that cannot be saved until it is mended or given up.
        writeUnkept();
        // A rule that refuses the text says what to do about it, as the
        // section's bar does; the field repeats it in no other words.
        if (m_field->validationResult().isValid())
            showRefusal(tr("“%1” is not a date this field can read. Type it like %2.").arg(typed, exampleText()));
        return;
    }
    if (const QString why = unkeptTimeText(*parsed); !why.isEmpty()) {
        writeUnkept();
        showRefusal(why);
        return;
    }
    closeEntry();
    const QDateTime earliest = effectiveMinimum();
    if (earliest.isValid() && kept(*parsed) < earliest)
        restoreEntryStart();
    applyPick(*parsed, false);
}

void TrackedDatePicker::moveFocusOn(bool next)
{
    // From the control, whose place in the Tab order is the field's: the
    // control itself hands Tab to its sections. Only a step on the way, not
    // a Tab arriving at the field.
    if (!m_edit->hasFocus())
        m_edit->setFocus(Qt::OtherFocusReason);
    focusNextPrevChild(next);
}

void TrackedDatePicker::closeEntry()
{
    if (m_entry->isHidden())
        return;
    const QSignalBlocker block(m_entry);
    // Also while the calendar has the keys: they come back to the control.
    const bool hadFocus = m_entry->hasFocus() || window()->focusWidget() == m_entry;
    if (QLineEdit *line = controlLine())
        line->show();
    if (hadFocus)
        m_edit->setFocus(Qt::OtherFocusReason);
    m_entry->hide();
    m_entry->clear();
}

bool TrackedDatePicker::takeCalendarPick()
{
    if (m_entry->isHidden())
        return false;
    restoreEntryStart();
    closeEntry();
    return true;
}

QLineEdit *TrackedDatePicker::controlLine() const
{
    for (QLineEdit *line : m_edit->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
        if (line != m_entry)
            return line;
    return nullptr;
}

QString TrackedDatePicker::exampleText() const
{
    const std::optional<QDateTime> value = m_entry->isHidden() ? m_field->wrappedValue() : m_entryStart;
    return typedDateExample(value.value_or(shownWhenEmpty()), m_edit->displayFormat(), m_edit->locale());
}

std::optional<QDateTime> TrackedDatePicker::parseTyped(const QString &typed) const
{
    QString text = typed.simplified();
    text.remove(u',');
    // Day, month name or number, year, and a time where the row has one;
    // written the way this row shows dates, or as ISO dates.
    static const QStringList withTime{QStringLiteral("d MMM yyyy H:mm"),  QStringLiteral("d MMMM yyyy H:mm"),
                                      QStringLiteral("d MMM yyyy H"),     QStringLiteral("MMM d yyyy H:mm"),
                                      QStringLiteral("MMMM d yyyy H:mm"), QStringLiteral("yyyy-M-d H:mm"),
                                      QStringLiteral("yyyy-M-d'T'H:mm"),  QStringLiteral("yyyy-M-d H")};
    static const QStringList dateOnly{QStringLiteral("d MMM yyyy"), QStringLiteral("d MMMM yyyy"),
                                      QStringLiteral("MMM d yyyy"), QStringLiteral("MMMM d yyyy"),
                                      QStringLiteral("yyyy-M-d")};
    const bool wantsTime = m_options.displayedComponents.testFlag(Component::hourAndMinute);
    // First as the field shows it, so what was shown can be typed back.
    QString shownFormat = m_edit->displayFormat().simplified();
    shownFormat.remove(u',');
    const QString shownDateFormat = [&] {
        QString format = kit::mediumDatePattern(m_edit->locale()).simplified();
        format.remove(u',');
        return format;
    }();
    for (const QLocale &locale : {m_edit->locale(), QLocale::c()}) {
        if (wantsTime) {
            const QDateTime asShown = locale.toDateTime(text, shownFormat);
            if (asShown.isValid())
                return asShown;
            for (const QString &format : withTime) {
                const QDateTime parsed = locale.toDateTime(text, format);
                if (parsed.isValid())
                    return parsed;
            }
        }
        for (const QString &format : QStringList{shownDateFormat} + dateOnly) {
            const QDate date = locale.toDate(text, format);
            if (!date.isValid())
                continue;
            // A day alone keeps the time of day the field showed when typing began.
            const QDateTime shown = m_entry->isHidden() ? m_field->wrappedValue().value_or(shownWhenEmpty())
                                                        : m_entryStart.value_or(shownWhenEmpty());
            const QTime time = shown.toLocalTime().time();
            return QDateTime(date, wantsTime ? time : QTime(0, 0));
        }
    }
    return std::nullopt;
}

void TrackedDatePicker::editingFinished()
{
    m_typedPosition = -1;
    m_stepStart.reset();
    // A refused day typed in goes back to the field's value.
    pushValue();
}

void TrackedDatePicker::openCalendar()
{
    if (!m_edit->calendarPopup() || !m_edit->isEnabled() || m_edit->isReadOnly())
        return;
    // The control opens its calendar on a press on its arrow, and on nothing else.
    QStyleOptionComboBox option;
    option.initFrom(m_edit);
    option.editable = true;
    option.frame = m_edit->hasFrame();
    option.subControls = QStyle::SC_All;
    QRect arrow = m_edit->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, m_edit);
    if (!arrow.isValid())
        arrow = QRect(m_edit->width() - 8, 0, 8, m_edit->height());
    const QPointF at = QRectF(arrow).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, m_edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(m_edit, &press);
}

void TrackedDatePicker::calendarOpened()
{
    auto *calendar = m_edit->findChild<QCalendarWidget *>();
    if (!calendar || !calendar->isVisible())
        return;
    // The arrows move the calendar's mark, not the field: left to itself the
    // control takes every day the mark moves to as its date at once, and
    // Escape would then close the calendar over a change nobody picked. A day
    // becomes the field's as it is picked (Return or a click), and Escape
    // leaves the field as it was before the calendar opened.
    if (QWidget *popup = calendar->parentWidget())
        QObject::disconnect(calendar, SIGNAL(selectionChanged()), popup, nullptr);
    calendar->setProperty("markMoved", false);
    // Quietly: a selection the user did not make must not become the value.
    const QSignalBlocker quiet(calendar);
    const QDate selected = calendar->selectedDate();
    // Days before the earliest one, read now, look as they act: not
    // choosable. A field that holds a day already past shows that day chosen
    // (a calendar clamps its selection to its range), so the range starts no
    // later than it; a pick of a day before the earliest is refused all the
    // same, with why, by the one rule every pick goes through (applyPick).
    const QDateTime earliest = effectiveMinimum();
    const QDate earliestDay = earliest.isValid() ? earliest.toLocalTime().date() : floorDate();
    const std::optional<QDateTime> &value = m_field->wrappedValue();
    const QDate held = value && value->isValid() ? kept(*value).toLocalTime().date() : QDate();
    calendar->setMinimumDate(held.isValid() ? std::min(earliestDay, held) : earliestDay);
    if (held.isValid())
        calendar->setSelectedDate(held);
    // The calendar itself only tints the background of a day out of range,
    // and not every day before the earliest is out of it: the text of each
    // such day shown is greyed, on every page turned to, up to the earliest
    // day this opening read.
    calendar->setProperty("greyedBefore", earliestDay);
    const auto greyDaysBefore = [](QCalendarWidget *shown) {
        const QDate earliestDay = shown->property("greyedBefore").toDate();
        shown->setDateTextFormat(QDate(), QTextCharFormat());
        QTextCharFormat off;
        off.setForeground(shown->palette().brush(QPalette::Disabled, QPalette::Text));
        const QDate first(shown->yearShown(), shown->monthShown(), 1);
        // The grid shows up to two weeks of the months either side.
        const QDate last = std::min(first.addMonths(1).addDays(14), earliestDay.addDays(-1));
        for (QDate day = first.addDays(-14); day <= last; day = day.addDays(1))
            shown->setDateTextFormat(day, off);
    };
    // An empty field has no day chosen, so its calendar marks none as chosen:
    // the day the keyboard starts from stays its current day, unmarked, until
    // the user moves or picks. The calendar marks its current day again on
    // every page turned to.
    const QPointer<TrackedDatePicker> self(this);
    const auto unmarkWhileEmpty = [self](QCalendarWidget *shown) {
        auto *grid = shown->findChild<QTableView *>();
        if (!self || !grid || !grid->selectionModel())
            return;
        QItemSelectionModel *marks = grid->selectionModel();
        if (!self->m_field->wrappedValue().has_value() && !shown->property("markMoved").toBool())
            marks->clearSelection();
        else if (!marks->hasSelection() && grid->currentIndex().isValid())
            // A mark taken away while the field was empty comes back with its date.
            marks->select(grid->currentIndex(), QItemSelectionModel::ClearAndSelect);
    };
    if (!calendar->property("greysPastDays").toBool()) {
        calendar->setProperty("greysPastDays", true);
        // An empty field's calendar marks the day the user moved to, though
        // the field stays empty until it is picked.
        connect(calendar, &QCalendarWidget::selectionChanged, calendar,
                [calendar] { calendar->setProperty("markMoved", true); });
        // The day the calendar opened on, picked over typed text, changes
        // nothing of the control, which still shows that day: the text
        // gives way to it all the same.
        const auto dayPicked = [this] {
            if (!takeCalendarPick())
                return;
            clearRefusal();
            pushValue();
        };
        connect(calendar, &QCalendarWidget::activated, this, dayPicked);
        connect(calendar, &QCalendarWidget::clicked, this, dayPicked);
        connect(calendar, &QCalendarWidget::currentPageChanged, calendar,
                [calendar, greyDaysBefore, unmarkWhileEmpty] {
                    greyDaysBefore(calendar);
                    unmarkWhileEmpty(calendar);
                });
    }
    if (!m_field->wrappedValue().has_value()) {
        // The calendar would open on the control's floor: an empty field's
        // opens on the day a pick starts from instead.
        const QDate start = shownWhenEmpty().date();
        calendar->setSelectedDate(start);
        calendar->setCurrentPage(start.year(), start.month());
    } else {
        const QDate shown = held.isValid() ? held : selected;
        calendar->setCurrentPage(shown.year(), shown.month());
    }
    greyDaysBefore(calendar);
    unmarkWhileEmpty(calendar);
}

void TrackedDatePicker::showEvent(QShowEvent *event)
{
    PanelWidget::showEvent(event);
    // It may have stood hidden for a while: the zone's offset named beside
    // the field may have moved on.
    pushValue();
}

void TrackedDatePicker::pushValue()
{
    if (!m_guard)
        return;
    const std::optional<QDateTime> value = m_field->wrappedValue();
    const QSignalBlocker block(m_edit);
    // "No date chosen" is not text to edit: no cursor blinks in it. A key or
    // a step there is the picker's to handle.
    if (QLineEdit *line = controlLine(); line && line->isReadOnly() != !value)
        line->setReadOnly(!value);
    if (value && !value->isValid()) {
        // Typed text that cannot be kept stands over the control, which
        // keeps showing where the typing began.
    } else if (value) {
        if (m_edit->minimumDateTime() != controlFloor())
            m_edit->setMinimumDateTime(controlFloor());
        // A date read from the store is in UTC; the control shows this
        // computer's clock, and of the value what is kept and sent.
        const QDateTime shown = kept(*value).toLocalTime();
        if (m_edit->dateTime() != shown)
            m_edit->setDateTime(shown);
    } else {
        // No date is stored, so none is shown: the control stands at its floor
        // and reads "No date chosen". A day picked there gets its time when
        // it is picked (see userPicked), not from anything read here.
        if (m_edit->minimumDateTime() != controlFloor())
            m_edit->setMinimumDateTime(controlFloor());
        m_edit->setDateTime(controlFloor());
    }
    if (m_zone) {
        const QDateTime at = (value && value->isValid() ? *value : QDateTime::currentDateTime()).toLocalTime();
        const QString offset = utcOffsetText(at.offsetFromUtc());
        const QString name = at.timeZoneAbbreviation();
        m_zone->setText(name.isEmpty() || name == offset || name.startsWith(QStringLiteral("UTC"))
                            ? offset
                            : QStringLiteral("%1 (%2)").arg(name, offset));
    }
}

void TrackedDatePicker::refreshValidation()
{
    if (!m_guard)
        return;
    // The field's own rules, as the section's bar tells them: typed text
    // that cannot be kept is marked here as the bar says what to do about it.
    const vantro::ValidationResult result = m_field->validationResult();
    const auto presentation = result.uiPresentation();
    const QColor color = colorFromName(presentation.colorName);
    const bool warns = m_options.showsWarnings && result.isValid() &&
                       result.severity() >= vantro::ValidationSeverity::warning && !result.message().isEmpty();
    const bool shown = !result.isValid() || warns;
    m_headerSymbol->setSymbol(presentation.iconName, color);
    m_animation->setAnimationType(presentation.animationType);
    m_animation->setShown(shown);
    // The frame, the symbol and the words say the rule together, also while
    // a date is being typed: a red field with nothing under it tells the
    // user neither what is wrong nor what to do.
    m_ruleShown = shown;
    if (m_ruleShown) {
        m_ruleMessage = presentation.displayMessage;
        m_ruleIcon = presentation.iconName;
        m_ruleColor = color;
        m_ruleError = !result.isValid();
        m_fixText = suggestedFixText(result);
    }
    refreshMessageLine();
    refreshStyle();
}

void TrackedDatePicker::refreshMessageLine()
{
    const bool refused = !m_refusalText.isEmpty();
    QString words;
    QString fix;
    QString icon = m_ruleIcon;
    QColor color = m_ruleColor;
    if (m_ruleShown && (m_ruleError || !refused)) {
        // The rule leads, in the words the section's bar says it.
        words = m_ruleMessage;
        if (refused)
            words += QStringLiteral(" \u2022 ") + m_refusalText;
        fix = m_fixText;
    } else if (refused) {
        // A pick refused while a warning stands: the refusal is what just happened.
        words = m_refusalText;
        if (m_ruleShown)
            words += QStringLiteral(" \u2022 ") + m_ruleMessage;
        icon = QStringLiteral("xmark.circle.fill");
        color = theme::color(ColorRole::Red);
    }
    const QString whole = fix.isEmpty() ? words : words + u' ' + fix;
    const bool lineShown = !words.isEmpty();
    const bool changed = lineShown && m_lineWords != whole;
    if (lineShown) {
        m_lineWords = whole;
        m_messageSymbol->setSymbol(icon, color);
        static_cast<MessageWords *>(m_message)->say(words, fix, color);
        m_message->setToolTip(whole);
        m_messageLine->setAccessibleName(whole);
    }
    // Read out with the field, as the keyboard reaches it.
    const QString description = lineShown ? whole : QString();
    m_edit->setAccessibleDescription(description);
    m_entry->setAccessibleDescription(description);
    motion::showMessageInPlace(m_messageLine, lineShown, changed);
}

void TrackedDatePicker::refreshStyle()
{
    if (!m_guard)
        return;
    m_frame->setFieldStyle(fieldStyle(m_field->validationResult(), m_focused, m_options.iconColor));
}

bool TrackedDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    // Events come while the parts are still being built.
    if (!m_entry)
        return PanelWidget::eventFilter(watched, event);
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        m_typedPosition = -1;
        refreshStyle();
        // The keys reaching the field while typed text stands over the
        // control go on into that text: the control under it takes no key
        // then, and a Tab there would stay where it is. So by Tab, by a
        // click on the arrow, and back from the calendar or another window;
        // the picker's own moves (Tab handed on from the text) stay.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (m_focused && !m_entry->isHidden() &&
            (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
             reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason))
            m_entry->setFocus(reason);
    } else if (watched == m_edit && !m_entry->isHidden() &&
               (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // A key the typed entry left alone: the control must not step under it.
        return true;
    } else if (watched == m_edit && event->type() == QEvent::MouseButtonPress && m_guard) {
        // The arrow beside typed text: the text is read first, as on leaving
        // it; the calendar opens also over text that cannot be read, from
        // the date the field had before it.
        if (!m_entry->isHidden())
            finishEntry();
        static_cast<QObject *>(m_edit)->event(event);
        calendarOpened();
        return true;
    } else if (watched == m_edit && event->type() == QEvent::KeyPress) {
        if (editKeyPress(static_cast<QKeyEvent *>(event)))
            return true;
    } else if ((watched == m_edit || watched == controlLine()) && event->type() == QEvent::Wheel) {
        if (!m_edit->hasFocus()) {
            // Not ours: it goes on to the page beneath, which scrolls.
            event->ignore();
            return true;
        }
        // Like a step by key, the wheel on an empty field starts from the
        // date a pick starts from, not from the control's floor.
        if (m_guard && !m_field->wrappedValue().has_value()) {
            applyPick(shownWhenEmpty(), false);
            event->accept();
            return true;
        }
    } else if (watched != m_entry && watched != m_edit &&
               (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
               qobject_cast<QLineEdit *>(watched)) {
        m_entry->setGeometry(static_cast<QWidget *>(watched)->geometry());
    } else if (watched != m_entry && watched != m_edit && event->type() == QEvent::MouseButtonPress &&
               qobject_cast<QLineEdit *>(watched)) {
        // A click puts the cursor into a section: the next key starts it afresh.
        m_typedPosition = -1;
    } else if (watched == m_entry && event->type() == QEvent::KeyPress &&
               (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter)) {
        // Read here: the entry stands in the control, which must not take the
        // key afterwards as its own.
        finishEntry();
        return true;
    } else if (watched == m_entry && event->type() == QEvent::KeyPress &&
               (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab ||
                static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backtab) &&
               !(static_cast<QKeyEvent *>(event)->modifiers() &
                 (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // Tab leaves typed text as Return does, and goes on: text that cannot
        // be kept stays to be mended, with why.
        finishEntry();
        moveFocusOn(static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab);
        return true;
    } else if (watched == m_entry && event->type() == QEvent::KeyPress &&
               opensCalendar(static_cast<QKeyEvent *>(event))) {
        // As a press on the arrow beside typed text: the text is read first,
        // and the calendar opens on the field's date. Text that cannot be
        // read stays, with why, to be mended, given up, or replaced by a day
        // picked there.
        finishEntry();
        openCalendar();
        return true;
    } else if (watched == m_entry && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape gives the typed text up, as asked: the field keeps its date.
        clearRefusal();
        restoreEntryStart();
        closeEntry();
        return true;
    } else if (watched == m_entry && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        // The frame is drawn as focused or not.
        refreshStyle();
    }
    return PanelWidget::eventFilter(watched, event);
}

} // namespace tessaro::kit
