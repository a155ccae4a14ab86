#include "tracked_date_picker.h"

#include "field_frame.h"
#include "field_header.h"
#include "field_style.h"
#include "kit_style.h"
#include "motion.h"
#include "pop_motion.h"
#include "symbol_view.h"
#include "validation_animation_modifier.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tessaro::kit {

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

    const FieldHeader header = buildFieldHeader(
        this, {m_options.icon, m_options.iconColor, m_options.label, m_options.isRequired, m_options.subtitle,
               QStringLiteral("xmark.circle.fill")});
    m_headerSymbol = header.validationSymbol;
    m_animation = new ValidationAnimationModifier(m_headerSymbol);
    column->addLayout(header.layout);

    auto *block = new QVBoxLayout;
    block->setSpacing(4);
    m_frame = new FieldFrame(this);
    auto *frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setContentsMargins(12, 8, 12, 8);
    m_edit = new QDateTimeEdit(m_frame);
    m_edit->setObjectName(QStringLiteral("dateEdit"));
    m_edit->setAccessibleName(tr("Select date"));
    m_edit->setCalendarPopup(true);
    m_edit->setFont(kit::font(TextStyle::Callout));
    const bool wantsDate = m_options.displayedComponents.testFlag(Component::date);
    const bool wantsTime = m_options.displayedComponents.testFlag(Component::hourAndMinute);
    QString format;
    if (wantsDate)
        format = QStringLiteral("d MMM yyyy");
    if (wantsTime)
        format += (format.isEmpty() ? QString() : QStringLiteral("  ")) + QStringLiteral("HH:mm");
    m_edit->setDisplayFormat(format.isEmpty() ? QStringLiteral("d MMM yyyy") : format);
    if (m_options.dateRange)
        m_edit->setMinimumDateTime(*m_options.dateRange);
    else
        m_edit->setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
    m_edit->installEventFilter(this);
    frameLayout->addWidget(m_edit);
    frameLayout->addStretch(1);
    block->addWidget(m_frame);

    m_messageLine = new QWidget(this);
    m_messageLine->setObjectName(QStringLiteral("messageLine"));
    auto *line = new QHBoxLayout(m_messageLine);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(4);
    m_messageSymbol =
        new SymbolView(QStringLiteral("xmark.circle.fill"), m_options.iconColor, 12, 12, false, m_messageLine);
    m_message = new QLabel(m_messageLine);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(kit::font(TextStyle::Caption));
    m_fix = new QLabel(m_messageLine);
    m_fix->setObjectName(QStringLiteral("suggestedFix"));
    m_fix->setTextFormat(Qt::PlainText);
    m_fix->setFont(kit::font(TextStyle::Caption2));
    m_fix->setWordWrap(true);
    line->addWidget(m_messageSymbol, 0, Qt::AlignVCenter);
    line->addWidget(m_message);
    line->addWidget(m_fix, 1);
    m_messageLine->hide();
    block->addWidget(m_messageLine);
    column->addLayout(block);

    // Only a change the user makes reaches the field: model pushes are blocked.
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &value) {
        if (m_guard)
            m_field->setWrappedValue(value);
    });
    // An empty field keeps showing the current time, not the time the row was built.
    m_nowTicker.setInterval(30000);
    connect(&m_nowTicker, &QTimer::timeout, this, [this] {
        if (!m_focused)
            pushValue();
    });
    connect(m_guard, &vantro::TrackedBase::valueChanged, this, &TrackedDatePicker::pushValue);
    connect(m_guard, &vantro::TrackedBase::validationResultChanged, this, &TrackedDatePicker::refreshValidation);
    pushValue();
    refreshValidation();
}

QString TrackedDatePicker::messageText() const
{
    return m_message->text();
}

QString TrackedDatePicker::suggestedFixLabel() const
{
    return m_fix->isHidden() ? QString() : m_fix->text();
}

void TrackedDatePicker::pushValue()
{
    if (!m_guard)
        return;
    // An empty field shows "now", read afresh on every push, and stays empty.
    const bool empty = !m_field->wrappedValue().has_value();
    if (empty && !m_nowTicker.isActive())
        m_nowTicker.start();
    else if (!empty)
        m_nowTicker.stop();
    const QDateTime shown = m_field->wrappedValue().value_or(QDateTime::currentDateTime());
    if (m_edit->dateTime() != shown) {
        const QSignalBlocker block(m_edit);
        m_edit->setDateTime(shown);
    }
}

void TrackedDatePicker::refreshValidation()
{
    if (!m_guard)
        return;
    const vantro::ValidationResult result = m_field->validationResult();
    const auto presentation = result.uiPresentation();
    const QColor color = colorFromName(presentation.colorName);
    const bool invalid = !result.isValid();
    m_headerSymbol->setSymbol(presentation.iconName, color);
    m_animation->setAnimationType(presentation.animationType);
    m_animation->setShown(invalid);
    const bool messageChanged = m_message->text() != presentation.displayMessage;
    if (invalid) {
        m_messageSymbol->setSymbol(presentation.iconName, color);
        m_message->setText(presentation.displayMessage);
        setTextColor(m_message, color);
        const QString fix = suggestedFixText(result);
        m_fix->setText(fix);
        m_fix->setVisible(!fix.isEmpty());
        setTextColor(m_fix, faded(color, 0.8));
    }
    motion::showMessage(m_messageLine, invalid, messageChanged);
    refreshStyle();
}

void TrackedDatePicker::refreshStyle()
{
    if (!m_guard)
        return;
    m_frame->setFieldStyle(fieldStyle(m_field->validationResult(), m_focused, m_options.iconColor));
}

bool TrackedDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        refreshStyle();
    }
    return PanelWidget::eventFilter(watched, event);
}

} // namespace tessaro::kit
