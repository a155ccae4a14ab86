#include "ai_enhance_modifier.h"

#include "ai_enhancement_error.h"
#include "ai_enhancement_preview_sheet.h"
#include "ai_enhancement_registry.h"
#include "character_count_view.h"
#include "context_aware_enhancement.h"
#include "field_frame.h"
#include "growing_text_edit.h"
#include "key_hand_over.h"
#include "kit_style.h"
#include "local_enhancements.h"
#include "modern_loading_view.h"
#include "motion.h"
#include "openai_enhancements.h"
#include "symbol_view.h"
#include "symbols.h"
#include "text_language.h"
#include "theme.h"
#include "tracked_editable_field_row.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

// The run of one choice. A free coroutine over a guarded pointer: the field's
// row may be closed while the request is out.
QCoro::Task<void> runEnhancement(QPointer<AIEnhanceModifier> modifier, AIEnhancementPtr enhancement, QString text,
                                 QString language, chat::CancellationToken cancellation,
                                 std::function<void(const EnhancementResult &)> onResult,
                                 std::function<void(const QString &)> onError)
{
    std::optional<EnhancementResult> result;
    QString failure;
    try {
        result = co_await enhancement->enhance(text, language, cancellation);
    } catch (const EnhancementCancelled &) {
        co_return;
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    // A run that was stopped (or replaced) reports nothing: no late alert, no
    // late preview over whatever the user is doing now.
    if (!modifier || cancellation->isCancelled())
        co_return;
    if (result)
        onResult(*result);
    else
        onError(failure);
}

} // namespace

// Option row

EnhancementOptionRow::EnhancementOptionRow(AIEnhancementPtr enhancement, QString targetLanguage, QWidget *parent)
    : QFrame(parent)
    , m_enhancement(std::move(enhancement))
    , m_targetLanguage(std::move(targetLanguage))
{
    setObjectName(QStringLiteral("EnhancementOptionRow"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The hover fill fades in and out over 0.15 s.
    m_hover = motion::hoverMotion(this, std::chrono::milliseconds(150));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    layout->addWidget(
        new kit::SymbolView(m_enhancement->icon(), theme::color(m_enhancement->color()), 14, 20, false, this));
    auto *label = new QLabel(title(), this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(kit::font(TextStyle::Callout, QFont::Medium));
    layout->addWidget(label, 1);
    layout->addWidget(new kit::SymbolView(QStringLiteral("chevron.right"), theme::color(ColorRole::TertiaryText), 10,
                                          12, false, this));
    setAccessibleName(title());
}

QString EnhancementOptionRow::title(const AIEnhancementPtr &enhancement, const QString &targetLanguage)
{
    if (dynamic_cast<const DynamicTranslationEnhancement *>(enhancement.get()))
        return DynamicTranslationEnhancement::displayName(targetLanguage);
    const AIEnhancement *base = enhancement.get();
    if (const auto *wrapper = dynamic_cast<const ContextAwareEnhancement *>(base))
        base = wrapper->baseEnhancement().get();
    // The language by its name: "Translate to French" rather than "Translate to fr-FR".
    if (dynamic_cast<const OpenAITranslationEnhancement *>(base))
        return OpenAITranslationEnhancement::label(languageVariantName(targetLanguage));
    return enhancement->displayName();
}

void EnhancementOptionRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void EnhancementOptionRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: emit clicked(); return;
    case Qt::Key_Down: focusNextChild(); return;
    case Qt::Key_Up: focusPreviousChild(); return;
    default: QFrame::keyPressEvent(event);
    }
}

void EnhancementOptionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (const qreal t = std::clamp<qreal>(m_hover->progress(), 0, 1); t > 0) {
        painter.setPen(Qt::NoPen);
        QColor fill = kit::quaternaryFill(1.0);
        fill.setAlphaF(float(fill.alphaF() * t));
        painter.setBrush(fill);
        painter.drawRoundedRect(shape, 8, 8);
    }
    if (hasFocus()) {
        painter.setPen(QPen(theme::color(ColorRole::Blue), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape, 8, 8);
    }
}

// Menu

EnhancementMenu::EnhancementMenu(const QList<QPair<AIEnhancementCategory, AIEnhancementList>> &groups,
                                 const QString &targetLanguage, const QString &emptyNote, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("EnhancementMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Square corners: a popup window has no transparent corners to round without a compositor.
    setStyleSheet(QStringLiteral("#EnhancementMenu { background: %1; border: 1px solid %2; }")
                      .arg(rgba(theme::color(ColorRole::CardBackground)), rgba(theme::color(ColorRole::Separator))));
    setFixedWidth(280);
    // Taller than the screen (a long list, magnified), the kinds scroll
    // inside a menu held within the screen.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("EnhancementMenuScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("EnhancementMenuContent"));
    content->setStyleSheet(QStringLiteral("#EnhancementMenuContent { background: transparent; }"));
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->addWidget(
        new kit::SymbolView(QStringLiteral("sparkles"), theme::color(ColorRole::Purple), 14, 18, false, this));
    header->addWidget(kit::makeLabel(tr("AI Enhance"), TextStyle::Headline, theme::color(ColorRole::PrimaryText), this,
                                     QFont::DemiBold));
    header->addStretch(1);
    layout->addLayout(header);
    // A menu with nothing to choose says why, instead of a bare header.
    if (groups.isEmpty()) {
        m_note = kit::makeLabel(emptyNote, TextStyle::Callout, theme::color(ColorRole::SecondaryText), this);
        m_note->setObjectName(QStringLiteral("EnhancementMenuNote"));
        m_note->setTextFormat(Qt::PlainText);
        m_note->setWordWrap(true);
        // A popup sizes itself from its layout's hint, which does not wrap
        // text: the note's lines are counted at the width the menu gives it.
        m_note->setMinimumHeight(m_note->heightForWidth(width() - 32));
        layout->addWidget(m_note);
    }
    for (qsizetype i = 0; i < groups.size(); ++i) {
        auto *section = new QVBoxLayout;
        section->setSpacing(8);
        const QString heading = rawValue(groups.at(i).first);
        m_sectionTitles.append(heading);
        QLabel *caption =
            kit::makeLabel(heading, TextStyle::Caption, theme::color(ColorRole::SecondaryText), this, QFont::DemiBold);
        QFont font = caption->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        caption->setFont(font);
        section->addWidget(caption);
        for (const AIEnhancementPtr &kind : groups.at(i).second) {
            auto *row = new EnhancementOptionRow(kind, targetLanguage, this);
            connect(row, &EnhancementOptionRow::clicked, this, [this, kind] { emit chosen(kind); });
            m_rows.append(row);
            section->addWidget(row);
        }
        layout->addLayout(section);
        if (i + 1 < groups.size()) {
            auto *line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(theme::color(ColorRole::Separator))));
            layout->addWidget(line);
            ++m_dividers;
        }
    }
}

void EnhancementMenu::fitWithin(int height)
{
    QWidget *content = m_scroll->widget();
    const int whole = content->layout()->totalHeightForWidth(width()) + 2 * frameWidth();
    setFixedHeight(std::max(1, std::min(whole, height)));
}

QString EnhancementMenu::note() const
{
    return m_note ? m_note->text() : QString();
}

// Modifier

AIEnhanceModifier *AIEnhanceModifier::attach(kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field,
                                             AIEnhanceOptions options)
{
    return new AIEnhanceModifier(row, field, [options = std::move(options)] { return options; });
}

AIEnhanceModifier *AIEnhanceModifier::attach(kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field,
                                             OptionsSource source)
{
    return new AIEnhanceModifier(row, field, std::move(source));
}

AIEnhanceModifier::AIEnhanceModifier(kit::TrackedEditableFieldRow *row, vantro::Tracked<QString> &field,
                                     OptionsSource source)
    : QObject(row)
    , m_rowGuard(row)
    , m_frame(row->fieldFrame())
    , m_row(row)
    , m_field(&field)
    , m_fieldGuard(&field)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("AIEnhanceModifier"));
    m_button = new QPushButton(row);
    m_button->setObjectName(QStringLiteral("AIEnhanceButton"));
    // Focusable, so a press lands on the button instead of some enclosing
    // scroll area taking the focus (and the button with it) from the field;
    // next after the field in the tab order, for keyboard users.
    m_button->setFocusPolicy(Qt::StrongFocus);
    m_button->setAutoDefault(true);
    m_button->setAccessibleName(tr("AI Enhance"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFont(kit::font(TextStyle::Caption2, QFont::Medium));
    m_button->hide();
    // One drawn scale for both motions of the button: it grows in from 0.8
    // with a fade where it appears, and is held at 1.05 while a run is out.
    // Its place and size stay; the effect goes once it rests at full size.
    m_appear = new motion::Tween(m_button, 1, std::chrono::milliseconds(200));
    m_busyScale = new motion::Tween(m_button, 0, std::chrono::milliseconds(200));
    for (motion::Tween *tween : {m_appear, m_busyScale})
        connect(tween, &motion::Tween::valueChanged, this, &AIEnhanceModifier::applyButtonScale);
    if (QWidget *input = row->inputWidget())
        QWidget::setTabOrder(input, m_button);
    // Beside the Stop button while a request runs: that it is working, and on what.
    m_progress = new QWidget(row);
    m_progress->setObjectName(QStringLiteral("AIEnhanceProgress"));
    m_progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(8, 2, 8, 2);
    progressRow->setSpacing(6);
    progressRow->addWidget(new kit::Spinner(12, theme::color(ColorRole::Purple), m_progress));
    m_progressLabel = kit::makeLabel(QString(), TextStyle::Caption2, theme::color(ColorRole::SecondaryText), m_progress,
                                     QFont::Medium);
    m_progressLabel->setWordWrap(false);
    progressRow->addWidget(m_progressLabel);
    m_progress->hide();
    connect(m_button, &QPushButton::clicked, this, &AIEnhanceModifier::buttonPressed);
    m_button->installEventFilter(this);
    m_input = row->inputWidget();
    if (m_input)
        m_input->installEventFilter(this);
    // A text editor takes its clicks on its viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_input.data())) {
        m_viewport = area->viewport();
        m_viewport->installEventFilter(this);
    }
    row->fieldFrame()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { refreshButton(); });
    // Whether the menu is offered can hang on the field's text. A change while
    // a run is out is the user at work in the field.
    connect(&field, &vantro::TrackedBase::valueChanged, this, [this] {
        if (m_processing)
            m_typedDuringRun = true;
        refreshButton();
    });
    // A change of the registry redraws the menu the next time it opens; an open one is rebuilt.
    connect(&AIEnhancementRegistry::shared(), &AIEnhancementRegistry::enhancementsChanged, this, [this] {
        if (m_menu && m_menu->isVisible()) {
            m_menu->close();
            showMenu();
        }
    });
    refreshButton();
}

AIEnhanceModifier::~AIEnhanceModifier()
{
    // The sheet and the menu belong to the window, not to the row: once the
    // row is gone their choices have no field to go to, so they go too.
    for (QWidget *open : {static_cast<QWidget *>(m_sheet.data()), m_menu.data()}) {
        if (!open)
            continue;
        open->disconnect(this);
        open->close();
    }
    if (m_cancellation)
        m_cancellation->cancel();
}

AIEnhanceOptions AIEnhanceModifier::options() const
{
    return m_source ? m_source() : AIEnhanceOptions{};
}

namespace {

// The kinds that translate the text into the field's own language.
bool translatesIntoTarget(const AIEnhancementPtr &enhancement)
{
    const AIEnhancement *base = enhancement.get();
    if (const auto *wrapper = dynamic_cast<const ContextAwareEnhancement *>(base))
        base = wrapper->baseEnhancement().get();
    return dynamic_cast<const OpenAITranslationEnhancement *>(base) != nullptr ||
           dynamic_cast<const DynamicTranslationEnhancement *>(base) != nullptr;
}

} // namespace

AIEnhancementList AIEnhanceModifier::availableEnhancements() const
{
    return offeredKinds(true);
}

bool AIEnhanceModifier::isTextInTargetLanguage() const
{
    // Only a text whose language is known can be said to be in it already.
    const AIEnhanceOptions current = options();
    return m_fieldGuard && isTextInLanguage(m_field->wrappedValue(), current.targetLanguage, current.appLanguages);
}

QString AIEnhanceModifier::emptyMenuNote() const
{
    if (!offeredKinds(true).isEmpty())
        return {};
    if (!offeredKinds(false).isEmpty())
        return tr("This text is already in %1, so there is nothing to translate.")
            .arg(languageVariantName(options().targetLanguage));
    return tr("No AI enhancements are available for this field.");
}

AIEnhancementList AIEnhanceModifier::offeredKinds(bool skipSameLanguage) const
{
    AIEnhancementList result;
    const AIEnhanceOptions current = options();
    const QString language = current.targetLanguage;
    // A text already in the target language has nothing to translate.
    const bool inTargetLanguage = skipSameLanguage && isTextInTargetLanguage();
    const auto offered = [&](const AIEnhancementPtr &kind) {
        return kind->supports(language) && !(inTargetLanguage && translatesIntoTarget(kind));
    };
    if (current.customEnhancements) {
        for (const AIEnhancementPtr &kind : *current.customEnhancements)
            if (offered(kind))
                result.append(kind);
        return result;
    }
    for (const AIEnhancementPtr &kind : AIEnhancementRegistry::shared().enhancements()) {
        if (!offered(kind))
            continue;
        if (current.allowedCategories && !current.allowedCategories->contains(kind->category()))
            continue;
        if (current.excludedEnhancementIDs.contains(kind->id()))
            continue;
        result.append(kind);
    }
    return result;
}

QList<QPair<AIEnhancementCategory, AIEnhancementList>> AIEnhanceModifier::groupedEnhancements() const
{
    QList<QPair<AIEnhancementCategory, AIEnhancementList>> groups;
    const AIEnhancementList offered = availableEnhancements();
    for (AIEnhancementCategory category : allCategories()) {
        AIEnhancementList kinds;
        for (const AIEnhancementPtr &kind : offered)
            if (kind->category() == category)
                kinds.append(kind);
        if (!kinds.isEmpty())
            groups.append({category, kinds});
    }
    return groups;
}

void EnhancementMenu::keyPressEvent(QKeyEvent *event)
{
    // No kind has the keys yet (the pointer opened the menu): the arrows go to the first or last.
    if (!m_rows.isEmpty() && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        (event->key() == Qt::Key_Down ? m_rows.first() : m_rows.last())->setFocus(Qt::TabFocusReason);
        return;
    }
    QFrame::keyPressEvent(event);
}

EnhancementMenu *AIEnhanceModifier::menu() const
{
    return qobject_cast<EnhancementMenu *>(m_menu.data());
}

AIEnhancementPreviewSheet *AIEnhanceModifier::previewSheet() const
{
    return qobject_cast<AIEnhancementPreviewSheet *>(m_sheet.data());
}

QMessageBox *AIEnhanceModifier::errorAlert() const
{
    return qobject_cast<QMessageBox *>(m_alert.data());
}

bool AIEnhanceModifier::fieldHasFocus() const
{
    if (!m_frame)
        return false;
    QWidget *focus = QApplication::focusWidget();
    QWidget *frame = m_frame;
    return focus && (focus == frame || frame->isAncestorOf(focus));
}

QString AIEnhanceModifier::progressText() const
{
    return m_progressLabel->text();
}

void AIEnhanceModifier::applyButtonScale()
{
    const qreal appear = std::clamp<qreal>(m_appear->value(), 0, 1);
    const qreal scale = motion::mix(0.8, 1.0, m_appear->value()) * motion::mix(1.0, 1.05, m_busyScale->value());
    auto *effect = qobject_cast<motion::ScaleEffect *>(m_button->graphicsEffect());
    // (An eased value ends within a hair of its target.)
    if (!m_buttonWanted && appear < 1e-3) {
        // The way out is over: the button goes, and the text takes its room back.
        if (effect)
            m_button->setGraphicsEffect(nullptr);
        m_button->hide();
        if (!keepsSteadyRoom())
            keepTextClear(0);
        return;
    }
    if (appear >= 1 && qFuzzyCompare(scale, 1.0)) {
        if (effect)
            m_button->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new motion::ScaleEffect(m_button);
        m_button->setGraphicsEffect(effect);
    }
    effect->setScale(scale);
    effect->setOpacity(appear);
}

qreal AIEnhanceModifier::buttonScale() const
{
    const auto *effect = qobject_cast<const motion::ScaleEffect *>(m_button->graphicsEffect());
    return effect ? effect->scale() : 1.0;
}

bool AIEnhanceModifier::isButtonVisible() const
{
    return m_button->isVisible();
}

bool AIEnhanceModifier::isButtonOffered() const
{
    return m_buttonWanted;
}

void AIEnhanceModifier::refreshButton()
{
    if (!m_rowGuard)
        return;
    const bool menuOpen = m_menu && m_menu->isVisible();
    const bool previewOpen = m_sheet && m_sheet->isVisible();
    // The pointer on the button keeps it: a press may move the focus before the click lands.
    const bool pointed = m_buttonWanted && m_button->underMouse();
    const bool wanted = fieldHasFocus() || m_button->hasFocus() || pointed || menuOpen || previewOpen;
    // A running request keeps its Stop reachable, and a waiting suggestion its
    // notice; otherwise the menu is offered only where the options allow.
    if (m_waitingForPointer && !fieldHasFocus()) {
        m_waitingForPointer = false;
        trackPointer(false);
    }
    const bool visible = !m_waitingForPointer && (m_processing || m_suggestionWaiting || (wanted && options().isEnabled));
    const QColor color = theme::color(m_processing          ? ColorRole::Red
                                      : m_suggestionWaiting ? ColorRole::Green
                                                            : ColorRole::Purple);
    const QString text = m_processing ? tr("Stop") : m_suggestionWaiting ? tr("Suggestion ready") : tr("AI Enhance");
    if (m_button->text() != text || m_button->styleSheet().isEmpty()) {
        m_button->setText(text);
        m_button->setToolTip(m_suggestionWaiting ? tr("Open the suggestion when you are ready") : QString());
        m_button->setIcon(
            Symbols::icon(m_processing ? QStringLiteral("stop.circle") : QStringLiteral("sparkles"), color));
        m_button->setIconSize(QSize(12, 12));
        m_button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %1;"
                           " border-radius: 11px; padding: 4px 8px; }"
                           "QPushButton:hover { background: %4; }"
                           "QPushButton:focus { border: 2px solid %3; padding: 3px 7px; }")
                .arg(rgba(color), rgba(theme::color(ColorRole::CardBackground)), rgba(theme::color(ColorRole::Blue)),
                     rgba(QColor(color.red(), color.green(), color.blue(), 38))));
        m_button->adjustSize();
    }
    if (m_buttonWanted != visible) {
        m_buttonWanted = visible;
        // It grows and fades in where it appears and shrinks and fades out
        // where it goes, either way from wherever it is. On its way out it
        // takes no clicks or focus: it is no longer offered.
        m_button->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
        m_button->setFocusPolicy(visible ? Qt::StrongFocus : Qt::NoFocus);
        if (visible) {
            if (m_button->isHidden())
                m_appear->setValue(0);
            placeButton();
            m_button->show();
        }
        m_appear->setTarget(visible ? 1 : 0);
        // Withdrawn before it had begun to appear: nothing to ease.
        applyButtonScale();
    }
    if (visible) {
        placeButton();
        m_button->raise();
    }
    const bool working = m_processing && visible;
    if (working) {
        const QString text = tr("%1…").arg(m_runningTitle.isEmpty() ? tr("Working") : m_runningTitle);
        if (m_progressLabel->text() != text)
            m_progressLabel->setText(text);
        if (m_button->toolTip() != text)
            m_button->setToolTip(text);
        // The field's own text comes first: where the spinner's words would
        // leave it less than half the field, the spinner shows alone (its
        // words stay in Stop's tooltip).
        // The field's own text comes first: beside a text that keeps one
        // room free the words show only where they fit in it; beside a line,
        // only where they leave it half the field. Otherwise the spinner
        // shows alone (its words stay in Stop's tooltip).
        const QMargins margins = m_progress->layout()->contentsMargins();
        const int withWords = margins.left() + 12 + m_progress->layout()->spacing() +
                              m_progressLabel->sizeHint().width() + margins.right();
        const int fieldWidth = m_frame ? m_frame->width() : 0;
        const bool room = keepsSteadyRoom()
                              ? 8 + m_button->width() + 4 + withWords <= steadyRoom()
                              : fieldWidth - (m_button->width() + 8 + withWords + 4) >= fieldWidth / 2;
        if (m_progressLabel->isHidden() == room)
            m_progressLabel->setHidden(!room);
        if (m_progress->size() != m_progress->sizeHint())
            m_progress->adjustSize();
        m_progress->move(m_button->x() - m_progress->width() - 4,
                         m_button->y() + (m_button->height() - m_progress->height()) / 2);
        m_progress->raise();
    }
    if (m_progress->isVisible() != working)
        m_progress->setVisible(working);
    // A text of several lines keeps clear of the widest the control gets,
    // whatever it shows now: one that changed its width as the button came,
    // went or turned into Stop would rewrap under the pointer. A line keeps
    // its whole width while the button is away (a name shows whole in a
    // narrow window) and stays clear of the button while it shows.
    if (keepsSteadyRoom())
        keepTextClear(m_processing || m_suggestionWaiting || options().isEnabled ? steadyRoom() : 0);
    else if (visible)
        keepTextClear(m_button->width() + 8 + (working ? m_progress->width() + 4 : 0));
    else if (m_button->isHidden())
        keepTextClear(0);
}

bool AIEnhanceModifier::keepsSteadyRoom() const
{
    // (Asked of the input itself: while the row is destroyed it is no row any more.)
    return m_input && !qobject_cast<QLineEdit *>(m_input.data());
}

int AIEnhanceModifier::steadyRoom()
{
    if (m_steadyRoom > 0)
        return m_steadyRoom;
    // Measured once, on the button itself: each of its words with its icon.
    const QString shown = m_button->text();
    int widest = 0;
    int stop = 0;
    for (const QString &text : {tr("AI Enhance"), tr("Suggestion ready"), tr("Stop")}) {
        m_button->setText(text);
        const int width = m_button->sizeHint().width();
        widest = std::max(widest, width);
        if (text == tr("Stop"))
            stop = width;
    }
    m_button->setText(shown);
    // Stop with the spinner alone beside it.
    const QMargins margins = m_progress->layout()->contentsMargins();
    const int spinner = margins.left() + 12 + margins.right();
    m_steadyRoom = 8 + std::max(widest, stop + 4 + spinner);
    return m_steadyRoom;
}

bool AIEnhanceModifier::buttonPlaceContains(QPoint global) const
{
    const QPoint topRight = m_frame->mapTo(m_row, m_frame->rect().topRight());
    const QRect place(QPoint(topRight.x() - 8 - m_button->width() + 1, topRight.y() + 8), m_button->size());
    return place.contains(m_row->mapFromGlobal(global));
}

void AIEnhanceModifier::withdrawUnderPress()
{
    // A press on the field where the button is reached the field: the button
    // came with this very press (the focus it gave), so the press was aimed at
    // the text. The button shows once the pointer has left its place, and no
    // second click there meant for the text opens the menu.
    m_waitingForPointer = true;
    m_buttonWanted = false;
    m_button->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_appear->setValue(0);
    m_appear->setTarget(0);
    applyButtonScale();
    trackPointer(true);
}

void AIEnhanceModifier::trackPointer(bool on)
{
    // Moves reach the field without a button held only while it waits.
    for (QWidget *watched : {m_frame.data(), m_input.data(), m_viewport.data()}) {
        if (!watched)
            continue;
        if (on && !watched->hasMouseTracking()) {
            watched->setMouseTracking(true);
            m_tracking.append(watched);
        } else if (!on && m_tracking.removeAll(watched)) {
            watched->setMouseTracking(false);
        }
    }
    if (!on && m_waitingForPointer) {
        m_waitingForPointer = false;
        refreshButton();
    }
}

bool AIEnhanceModifier::isPointerWatched(QObject *watched) const
{
    return watched && (watched == m_frame || watched == m_input || watched == m_viewport);
}

void AIEnhanceModifier::placeButton()
{
    if (!m_rowGuard || !m_frame)
        return;
    const QPoint topRight = m_frame->mapTo(m_row, m_frame->rect().topRight());
    const QPoint place(topRight.x() - 8 - m_button->width() + 1, topRight.y() + 8);
    if (m_button->pos() != place)
        m_button->move(place);
}

void AIEnhanceModifier::keepTextClear(int reserved)
{
    if (reserved == m_reserved || !m_rowGuard)
        return;
    m_reserved = reserved;
    // The button sits over the field's top-trailing corner; the text stops short of it.
    QWidget *input = m_row->inputWidget();
    if (auto *line = qobject_cast<QLineEdit *>(input)) {
        QMargins margins = line->textMargins();
        margins.setRight(reserved);
        line->setTextMargins(margins);
    } else if (auto *editor = qobject_cast<kit::GrowingTextEdit *>(input)) {
        editor->setTrailingInset(reserved);
    }
}

bool AIEnhanceModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)) {
        if (m_button->isVisible())
            placeButton();
        if (m_progress->isVisible())
            m_progress->move(m_button->x() - m_progress->width() - 4, m_progress->y());
        if (m_processing && event->type() == QEvent::Resize)
            refreshButton();
    }
    if (isPointerWatched(watched)) {
        const auto *mouse = dynamic_cast<QMouseEvent *>(event);
        // (Still at nothing of its pop-in: it came from hidden with this press.)
        if (event->type() == QEvent::MouseButtonPress && m_buttonWanted && m_appear->value() < 1e-3 &&
            !m_processing && !m_suggestionWaiting && buttonPlaceContains(mouse->globalPosition().toPoint()))
            withdrawUnderPress();
        else if (m_waitingForPointer &&
                 ((event->type() == QEvent::MouseMove && !buttonPlaceContains(mouse->globalPosition().toPoint())) ||
                  (event->type() == QEvent::Leave && watched == m_frame)))
            QTimer::singleShot(0, this, [this] { trackPointer(false); });
    }
    if (watched == m_input && event->type() == QEvent::KeyPress && m_processing)
        m_typedDuringRun = true;
    if (watched == m_button) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            m_pressedByPointer = true;
        else if (event->type() == QEvent::KeyPress)
            m_pressedByPointer = false;
    }
    if (watched == m_button && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        QTimer::singleShot(0, this, [this] { refreshButton(); });
    return QObject::eventFilter(watched, event);
}

void AIEnhanceModifier::buttonPressed()
{
    if (m_suggestionWaiting) {
        m_suggestionWaiting = false;
        showPreview(true);
        return;
    }
    if (m_processing) {
        // Stop really stops: the request is cancelled and its outcome, if any, is dropped.
        if (m_cancellation)
            m_cancellation->cancel();
        setProcessing(false);
        return;
    }
    showMenu();
}

void AIEnhanceModifier::showMenu()
{
    const AIEnhanceOptions current = options();
    if (!m_rowGuard || !current.isEnabled)
        return;
    if (m_menu)
        m_menu->close();
    auto *menu = new EnhancementMenu(groupedEnhancements(), current.targetLanguage, emptyMenuNote(), m_row);
    m_menu = menu;
    connect(menu, &EnhancementMenu::chosen, this, &AIEnhanceModifier::performEnhancement);
    // Refreshed once the menu is gone; while it is being destroyed it is no menu any more.
    connect(menu, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            returnKeysToField();
            refreshButton();
        });
    });
    menu->adjustSize();
    // As tall as the larger room beside the button, below or above it, with
    // the gap it keeps from the button kept from the screen's edge too (and
    // room for a frame the system may draw around it).
    if (const QScreen *screen = m_button->screen()) {
        const QRect area = screen->availableGeometry();
        const QRect button(m_button->mapToGlobal(QPoint(0, 0)), m_button->size());
        constexpr int gap = 4 + 4;
        menu->fitWithin(std::max(area.bottom() - button.bottom() - gap, button.top() - gap - area.top()));
    }
    menu->move(menuPlace(menu->size()));
    menu->show();
    // Opened from the keyboard, the first kind takes the keys; opened with the
    // pointer, none does, so a Space meant for the field runs nothing.
    if (!menu->rows().isEmpty()) {
        if (m_pressedByPointer)
            menu->setFocus(Qt::PopupFocusReason);
        else
            menu->rows().first()->setFocus(Qt::PopupFocusReason);
    }
    refreshButton();
}

void AIEnhanceModifier::returnKeysToField()
{
    // The press moved the focus to the button; typing goes on in the field,
    // also once a kind was chosen: the button is Stop then, and a Space meant
    // for the field must not cancel the request. Asked of the window: while
    // it is not active (a popup closing can leave it so for a moment) the
    // button has no focus, yet it is the one that gets it back; and a menu
    // closed with Escape can leave the window with no focus at all, which
    // would drop the next keys.
    if (!m_rowGuard)
        return;
    const QWidget *focused = m_button->window()->focusWidget();
    if (focused && focused != m_button)
        return;
    if (QWidget *input = m_row->inputWidget())
        input->setFocus(Qt::PopupFocusReason);
}

QPoint AIEnhanceModifier::menuPlace(QSize menuSize) const
{
    // Under the button, its trailing edges lined up; above it where the
    // screen has no room below (a field low in the window); always inside
    // the screen's available area.
    QPoint place = m_button->mapToGlobal(QPoint(m_button->width() - menuSize.width(), m_button->height() + 4));
    const QScreen *screen = m_button->screen();
    if (!screen)
        return place;
    const QRect area = screen->availableGeometry();
    if (place.y() + menuSize.height() > area.bottom() + 1) {
        const int above = m_button->mapToGlobal(QPoint(0, -4 - menuSize.height())).y();
        const int roomAbove = above - area.top();
        const int roomBelow = area.bottom() + 1 - place.y() - menuSize.height();
        place.setY(roomAbove >= 0 || roomAbove > roomBelow ? above : place.y());
    }
    place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - menuSize.width())));
    place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - menuSize.height())));
    return place;
}

void AIEnhanceModifier::performEnhancement(AIEnhancementPtr enhancement)
{
    if (m_menu)
        m_menu->close();
    // Typing goes on in the field while the request is out, also when its
    // outcome opens a window before the menu is wholly gone.
    returnKeysToField();
    if (!m_fieldGuard)
        return;
    // One run at a time per field: a new choice replaces a run still out.
    if (m_cancellation)
        m_cancellation->cancel();
    m_cancellation = chat::Cancellation::create();
    m_suggestionWaiting = false;
    m_typedDuringRun = false;
    m_runningTitle = EnhancementOptionRow::title(enhancement, options().targetLanguage);
    const quint64 runId = ++m_runId;
    setProcessing(true);
    QPointer<AIEnhanceModifier> self(this);
    auto task = runEnhancement(
        self, std::move(enhancement), m_field->wrappedValue(), options().targetLanguage, m_cancellation,
        [self, runId](const EnhancementResult &result) {
            if (!self || self->m_runId != runId)
                return;
            self->m_result = result;
            self->setProcessing(false);
            // A sheet that opened under the user's typing would take the keys
            // meant for the field (a Space would accept it): while they type,
            // the suggestion waits behind the button until they open it.
            if (self->m_typedDuringRun) {
                self->m_suggestionWaiting = true;
                self->refreshButton();
                emit self->suggestionWaiting();
                return;
            }
            self->showPreview(false);
        },
        [self, runId](const QString &description) {
            if (!self || self->m_runId != runId)
                return;
            self->setProcessing(false);
            self->showError(description);
        });
    Q_UNUSED(task);
}

void AIEnhanceModifier::setProcessing(bool processing)
{
    if (m_processing == processing)
        return;
    m_processing = processing;
    m_busyScale->setTarget(processing ? 1 : 0);
    refreshButton();
    emit processingChanged(processing);
}

void AIEnhanceModifier::showPreview(bool chosen)
{
    if (!m_rowGuard || !m_result)
        return;
    if (m_sheet)
        m_sheet->close();
    const QString enhanced = m_result->enhancedText;
    // Typed on since the request left: the sheet compares with the text as it
    // reads now (which accepting replaces) and says the suggestion is for the
    // earlier one, so accepting is an informed choice.
    EnhancementResult shown = *m_result;
    const QString current = m_fieldGuard ? m_field->wrappedValue() : shown.originalText;
    const bool typedSince = current != shown.originalText;
    const QString earlier = shown.originalText;
    shown.originalText = current;
    // The sheet belongs to the window and may outlive this menu (the editor
    // rebuilds its rows): its choices reach the menu only while it lives.
    const QPointer<AIEnhanceModifier> self(this);
    m_previewOriginal = current;
    auto *sheet = new AIEnhancementPreviewSheet(
        shown, [self, enhanced] { return !self || self->acceptPreview(enhanced); },
        [self] {
            if (self)
                self->dismissPreview();
        },
        m_row->window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] { refreshButton(); });
    if (const kit::CharacterCountView *count = m_row->characterCount())
        sheet->setCharacterLimit(count->limit());
    if (typedSince)
        sheet->setMadeForEarlierText(earlier);
    m_sheet = sheet;
    // One that opened by itself came while the user may be typing, in this
    // field or another of the window: what they type in the next moment
    // still goes where they were typing, also when the reply came while no
    // window was active (a popup had just closed).
    if (!chosen)
        sheet->passKeysOpeningOver(m_row);
    sheet->open();
    refreshButton();
    emit previewShown();
}

bool AIEnhanceModifier::acceptPreview(const QString &enhanced)
{
    // Keys the sheet passed on to the field may have changed it since the
    // sheet opened: accepting then would replace text the sheet never showed.
    const QString current = m_fieldGuard ? m_field->wrappedValue() : m_previewOriginal;
    if (auto *sheet = previewSheet(); sheet && current != m_previewOriginal) {
        m_previewOriginal = current;
        sheet->setOriginalText(current);
        if (m_result)
            sheet->setMadeForEarlierText(m_result->originalText);
        return false;
    }
    applyEnhancement(enhanced);
    // Back in the field, where Ctrl+Z takes the replacement back; the sheet
    // closing gives the window back the focus it holds for it.
    if (QWidget *input = m_rowGuard ? m_row->inputWidget() : nullptr)
        input->setFocus(Qt::OtherFocusReason);
    return true;
}

void AIEnhanceModifier::showError(const QString &description)
{
    if (!m_rowGuard)
        return;
    if (m_alert)
        m_alert->close();
    auto *alert =
        new QMessageBox(QMessageBox::Warning, tr("Enhancement Error"), description, QMessageBox::Ok, m_row->window());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    m_alert = alert;
    // It opens by itself, while the user may be typing: what they type in the
    // next moment goes on where they were typing, and closes nothing unread.
    kit::KeyHandOver::openOver(alert, m_row);
    emit errorShown(description);
}

void AIEnhanceModifier::applyEnhancement(const QString &text)
{
    // The whole value is replaced as one edit of the field's own control, so
    // Ctrl+Z there brings back what stood before (and what was typed before
    // that stays in the control's history). The control reports the edit, so
    // the field re-validates and its entity reports the change.
    QWidget *input = m_rowGuard ? m_row->inputWidget() : nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(input); line && !line->isReadOnly()) {
        line->selectAll();
        line->insert(text);
    } else if (auto *editor = qobject_cast<QTextEdit *>(input); editor && !editor->isReadOnly()) {
        QTextCursor cursor(editor->document());
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        cursor.endEditBlock();
    }
    // A control that kept less (a length limit) or none at all: the field takes the whole value.
    if (m_fieldGuard && m_field->wrappedValue() != text)
        m_field->setWrappedValue(text);
    m_result.reset();
}

void AIEnhanceModifier::dismissPreview()
{
    m_result.reset();
}

} // namespace tessaro
