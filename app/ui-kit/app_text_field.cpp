/*
 * Builds a one-line input inside a frame, with a footer for the hint, the validation and the
 * character count. One constructor makes both the plain and the secure field. What the user types
 * updates the count and is passed on as textEdited, while text set by code goes in without
 * signals. Focus events of the inner edit, caught by the event filter, switch the frame's ring.
 */
#include "app_text_field.h"

#include "character_count_view.h"
#include "field_container.h"
#include "field_footer.h"
#include "field_validation_indicator.h"
#include "kit_style.h"
#include "line_start_keeper.h"
#include "symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro::kit {

namespace {

QLineEdit *plainLineEdit(const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setPlaceholderText(placeholder);
    edit->setFont(kit::font(TextStyle::Callout));
    QPalette pal = edit->palette();
    // Transparent, so the frame behind the edit shows through.
    pal.setColor(QPalette::Base, Qt::transparent);
    // Off, its hint and text fade with its frame.
    const QColor faded = theme::withOpacity(theme::color(ColorRole::TertiaryText), 0.5);
    pal.setColor(QPalette::Disabled, QPalette::PlaceholderText, faded);
    pal.setColor(QPalette::Disabled, QPalette::Text, faded);
    edit->setPalette(pal);
    return edit;
}

} // namespace

AppTextField::AppTextField(const Options &options, QWidget *parent)
    : AppTextField(options, false, parent)
{
}

AppTextField::AppTextField(const Options &options, bool secure, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // An invalid colour means the caller chose none, and blue is used.
    const QColor focus = options.focusColor.isValid() ? options.focusColor : theme::color(ColorRole::Blue);

    auto *inner = new QWidget(this);
    auto *innerRow = new QHBoxLayout(inner);
    innerRow->setContentsMargins(0, 0, 0, 0);
    m_edit = plainLineEdit(options.placeholder, inner);
    m_edit->setObjectName(QStringLiteral("input"));
    m_lineStart = new LineStartKeeper(m_edit);
    innerRow->addWidget(m_edit, 1);
    if (secure) {
        m_edit->setEchoMode(QLineEdit::Password);
        m_toggle = new QToolButton(inner);
        m_toggle->setObjectName(QStringLiteral("visibilityToggle"));
        m_toggle->setAutoRaise(true);
        m_toggle->setCursor(Qt::PointingHandCursor);
        m_toggle->setIconSize(QSize(14, 14));
        // Derives the button's look from the echo mode, so the two cannot drift apart: while
        // masked it shows "eye" and offers Show, otherwise "eye.slash" and Hide. Run once at the
        // start and after each click.
        const auto refreshToggle = [this] {
            const bool masked = m_edit->echoMode() == QLineEdit::Password;
            const QString name = masked ? QStringLiteral("eye") : QStringLiteral("eye.slash");
            m_toggle->setIcon(Symbols::icon(name, theme::color(ColorRole::SecondaryText)));
            m_toggle->setProperty("symbol", name);
            m_toggle->setToolTip(masked ? tr("Show") : tr("Hide"));
        };
        refreshToggle();
        connect(m_toggle, &QToolButton::clicked, this, [this, refreshToggle] {
            m_edit->setEchoMode(m_edit->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
            refreshToggle();
        });
        innerRow->addWidget(m_toggle);
    }
    m_container = new FieldContainer(inner, focus, std::nullopt, std::nullopt, this);
    // The frame is what the user aims at: a click on its padding, beside the
    // text, would otherwise leave the focus where it was.
    m_container->setFocusPolicy(Qt::ClickFocus);
    m_container->setFocusProxy(m_edit);
    column->addWidget(m_container);

    // Without a limit no count view is made, so later updates test m_count first.
    if (options.characterLimit) {
        const QString icon = options.icon.value_or(secure ? QStringLiteral("key") : QStringLiteral("textformat.abc"));
        m_count = new CharacterCountView(0, *options.characterLimit, icon, this);
    }
    // The slot stays for the field's whole life; setValidation swaps only what is in it.
    m_validationSlot = new QWidget(this);
    auto *slotLayout = new QHBoxLayout(m_validationSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // Measures a throwaway indicator with a short text and reserves its height, so a message that
    // appears later does not push down what lies below.
    if (options.keepsValidationRoom)
        m_validationSlot->setMinimumHeight(FieldValidationIndicator(false, QStringLiteral("X")).sizeHint().height());
    column->addWidget(new FieldFooter(options.hint, m_validationSlot, m_count, this));

    // The ring follows the keyboard focus of the input.
    m_edit->installEventFilter(this);
    // QLineEdit sends textEdited for the user's edits, not for setText. The count is updated
    // first, so a listener finds it current.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_count)
            m_count->setCount(userPerceivedLength(text));
        emit textEdited(text);
    });
}

QString AppTextField::text() const
{
    return m_edit->text();
}

void AppTextField::setText(const QString &text)
{
    // Setting a line edit's text moves the cursor to the end and drops the undo history. Skipping
    // equal text lets a caller write back what was just typed without disturbing the user.
    if (text != m_edit->text()) {
        const QSignalBlocker block(m_edit);
        m_edit->setText(text);
        // The edit's signals are blocked here, so the keeper is told of the new text directly.
        m_lineStart->textSet();
    }
    if (m_count)
        m_count->setCount(userPerceivedLength(text));
}

// The field takes ownership of the indicator, and null empties the slot. Pass a new one each time:
// the one shown is deleted before the new one is added.
void AppTextField::setValidation(FieldValidationIndicator *validation)
{
    auto *layout = m_validationSlot->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Taking an item from the layout frees neither it nor its widget, so both are deleted.
        delete item->widget();
        delete item;
    }
    if (validation)
        layout->addWidget(validation);
}

// Only watches: the result comes from the base class, so the edit still handles its own focus
// events.
bool AppTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setFocused(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void AppTextField::setFocused(bool focused)
{
    m_container->setFocused(focused);
}

AppSecureField::AppSecureField(const Options &options, QWidget *parent)
    : AppTextField(options, true, parent)
{
}

// Follows the toggle: true while the text is masked, false once the user has revealed it.
bool AppSecureField::isSecureTextEntry() const
{
    return m_edit->echoMode() == QLineEdit::Password;
}

} // namespace tessaro::kit
