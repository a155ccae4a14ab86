#include "pending_changes_indicator.h"

#include "discard_question.h"
#include "kit_style.h"
#include "rule_line.h"
#include "still_pointer_guard.h"
#include "symbol_view.h"
#include "tinted_button.h"
#include "tracked_save.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessaro::kit {

namespace {

// The one link of the save blocker's line, by pointer and by Return alike.
constexpr QLatin1StringView kFieldLink("field");

// Out and back over one cycle, each half an ease in and out of its own: the
// icon comes to rest at its largest size before it turns back.
qreal outAndBack(qreal progress)
{
    const QEasingCurve half(QEasingCurve::InOutSine);
    return progress < 0.5 ? half.valueForProgress(2 * progress) : half.valueForProgress(2 - 2 * progress);
}

// The bar's second line, as tall as the saving line would be. A bar that
// keeps its room while it is away comes back with another line than the
// saving one it left with; were it shorter then, the room it kept would go
// for a frame to what stands above it.
class DetailLabel : public QLabel {
public:
    explicit DetailLabel(QWidget *parent)
        : QLabel(parent)
    {
    }

    void setOtherTexts(const QStringList &texts)
    {
        if (texts == m_others)
            return;
        m_others = texts;
        updateGeometry();
    }

    // Empty, it still keeps the room of the saving line.
    bool hasHeightForWidth() const override { return true; }

    // Asks for room for the saving line on one line too, so the bar is no
    // taller at its own preferred width than it was.
    QSize sizeHint() const override
    {
        QSize hint = QLabel::sizeHint();
        const QMargins margins = contentsMargins();
        const int extra = margins.left() + margins.right() + 2 * margin();
        for (const QString &text : m_others)
            hint.setWidth(std::max(hint.width(), fontMetrics().horizontalAdvance(text) + 1 + extra));
        if (const int height = heightForWidth(hint.width()); height > 0)
            hint.setHeight(std::max(hint.height(), height));
        return hint;
    }

    int heightForWidth(int width) const override
    {
        int height = QLabel::heightForWidth(width);
        const QMargins margins = contentsMargins();
        const int room = width - margins.left() - margins.right() - 2 * margin();
        if (room <= 0)
            return height;
        const int extra = margins.top() + margins.bottom() + 2 * margin();
        // Measured the way the label measures its own words.
        for (const QString &text : m_others)
            height = std::max(
                height,
                fontMetrics().boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap | int(alignment()), text).height() +
                    extra);
        return height;
    }

private:
    QStringList m_others;
};

// The line that says why Save stays off: one line, under the title and the
// summary. Said once, it keeps its room until the bar goes: a bar that shrank
// as a rule was mended would lift what stands below it, and at the page's
// end bring everything above down under the pointer. Where the bar is too
// narrow for the whole reason it ends in an ellipsis, never wraps into more
// room; its tooltip then says it whole.
class BlockerLabel : public QLabel {
public:
    explicit BlockerLabel(QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::RichText);
        setWordWrap(false);
        // Its width is the bar's to give, never one it asks for.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setProperty("focusRingRadius", 4);
        keepOneLine();
    }

    // Whether its room stays taken while it says nothing.
    void keepRoom(bool keep)
    {
        QSizePolicy policy = sizePolicy();
        if (policy.retainSizeWhenHidden() == keep)
            return;
        policy.setRetainSizeWhenHidden(keep);
        setSizePolicy(policy);
    }

    void say(const QString &title, const QString &message, bool reachable)
    {
        m_title = title;
        m_message = message;
        m_reachable = reachable;
        fit();
    }

    // The whole reason, as the user reads it when it is not cut.
    QString whole() const
    {
        if (m_message.isEmpty())
            return {};
        return ruleLine(m_title, m_message).whole();
    }

    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    // The line is one link, taken by the keys as a whole: the focus ring
    // around it is the sign of the focus, and Return follows it. The label's
    // own keyboard links would draw a second, dotted frame hard against the
    // words as well.
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (enter && m_reachable && !m_message.isEmpty()) {
            event->accept();
            emit linkActivated(kFieldLink);
            return;
        }
        QLabel::keyPressEvent(event);
    }

    // The line is one stop, whatever links it holds: Tab and Shift+Tab go on
    // from it, never from link to link within it.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            keepOneLine();
            fit();
        }
    }

private:
    void keepOneLine()
    {
        // Measured the way the label lays out a line of its words.
        QTextDocument line;
        line.setDefaultFont(font());
        line.setDocumentMargin(0);
        line.setPlainText(QStringLiteral("M"));
        const QMargins margins = contentsMargins();
        setFixedHeight(int(std::ceil(line.size().height())) + margins.top() + margins.bottom() + 2 * margin());
    }

    void fit()
    {
        const QFontMetrics metrics = fontMetrics();
        // A little slack for the rich text's own rounding of advances.
        const int room = std::max(0, contentsRect().width() - 2 * margin() - 2);
        // The field named once: by the message's own first words where they
        // name it, else before it.
        const RuleLine said = ruleLine(m_title, m_message);
        QString title = said.name;
        QString message = said.rest;
        const QString whole = this->whole();
        const bool cut = !whole.isEmpty() && metrics.horizontalAdvance(whole) > room;
        if (cut && !title.isEmpty()) {
            const int titleWidth = metrics.horizontalAdvance(title);
            if (titleWidth + metrics.horizontalAdvance(QStringLiteral(": M…")) > room) {
                // Even the field's name is cut: the name alone, still a link.
                title = metrics.elidedText(title, Qt::ElideRight, room);
                message.clear();
            } else {
                message = metrics.elidedText(message, Qt::ElideRight, room - titleWidth);
            }
        } else if (cut) {
            message = metrics.elidedText(message, Qt::ElideRight, room);
        }
        QString html = message.toHtmlEscaped();
        if (!m_message.isEmpty() && !title.isEmpty())
            html = title.toHtmlEscaped() + html;
        // The whole line is the link where the field can be shown: red words
        // that lead somewhere only where they name the field would leave a
        // click on the rest of them doing nothing.
        if (m_reachable && !m_message.isEmpty())
            html = QStringLiteral("<a href=\"%1\" style=\"color:%2;\">%3</a>")
                       .arg(kFieldLink, theme::color(ColorRole::Red).name(), html);
        if (html != text())
            setText(html);
        const QString tip = cut ? whole : m_reachable ? PendingChangesIndicator::tr("Show %1").arg(m_title) : QString();
        if (tip != toolTip())
            setToolTip(tip);
    }

    QString m_title;
    QString m_message;
    bool m_reachable = false;
};

QColor barFill()
{
    return faded(theme::color(ColorRole::Orange), 0.1);
}

} // namespace

PendingChangesIndicator::PendingChangesIndicator(QWidget *parent)
    : PanelWidget(parent)
    , m_pulse(new QVariantAnimation(this))
{
    m_pulse->setObjectName(QStringLiteral("savingPulse"));
    setObjectName(QStringLiteral("pendingChanges"));
    // It opens by itself as the entity changes, where a pointer may rest: a
    // press there before the pointer moves was aimed at what stood there.
    new StillPointerGuard(this);
    const QColor orange = theme::color(ColorRole::Orange);
    setPanel(12, barFill(), faded(orange, 0.3), 1);
    m_savingDetail = tr("Saving\u2026");
    // The icon and the buttons stand centred on the title and the summary:
    // the line under them that says why Save stays off moves none of them.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    m_icon = new SymbolView(QStringLiteral("clock.fill"), orange, 14, 18, false, this);
    grid->addWidget(m_icon, 0, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title =
        makeLabel(tr("Pending Changes"), TextStyle::Callout, theme::color(ColorRole::PrimaryText), this, QFont::Medium);
    m_title->setObjectName(QStringLiteral("title"));
    // The summary is read whole: it wraps where the bar is narrow. It changes
    // only when what is changed does, not with every keystroke.
    m_detail = new DetailLabel(this);
    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setFont(kit::font(TextStyle::Caption2));
    setTextColor(m_detail, theme::color(ColorRole::SecondaryText));
    updateOtherDetails();
    // An empty line measures shorter than one with words: the bar is as tall
    // with nothing to say (before its first state, or told nothing) as with
    // one line, for a frame that keeps its room.
    // Measured the way the label measures a line of its words.
    m_detail->setMinimumHeight(
        m_detail->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, QStringLiteral("M")).height());
    // Save turned off by a broken rule says which, beside it: the button's
    // tooltip alone is found by nobody, and the field may be out of sight.
    m_blocker = new BlockerLabel(this);
    m_blocker->setObjectName(QStringLiteral("saveBlocker"));
    m_blocker->setFont(kit::font(TextStyle::Caption2, QFont::Medium));
    setTextColor(m_blocker, theme::color(ColorRole::Red));
    m_blocker->hide();
    connect(m_blocker, &QLabel::linkActivated, this, &PendingChangesIndicator::saveBlockerActivated);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    grid->addLayout(texts, 0, 1);
    grid->setColumnStretch(1, 1);
    // Under the summary, on into the buttons' column where it is long.
    grid->addWidget(m_blocker, 1, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const QColor red = theme::color(ColorRole::Red);
    const QColor blue = theme::color(ColorRole::Blue);
    m_discard = new TintedButton(tr("Discard"), red, red, this);
    m_discard->setObjectName(QStringLiteral("discardButton"));
    m_save = new TintedButton(tr("Save"), blue, blue, this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(m_discard);
    buttons->addWidget(m_save);
    grid->addLayout(buttons, 0, 2, Qt::AlignVCenter);
    // The keys go as the bar is drawn and read: Discard, then Save beside
    // it, then the line under them. A Tab that reached Save first would
    // leave the eyes going back to the left for Discard.
    setTabOrder(m_discard, m_save);
    connect(m_discard, &QPushButton::clicked, this, &PendingChangesIndicator::discardClicked);
    connect(m_save, &QPushButton::clicked, this, &PendingChangesIndicator::saveClicked);

    connect(m_pulse, &QVariantAnimation::valueChanged, m_icon,
            [this](const QVariant &v) { m_icon->setScale(v.toReal()); });
}

PendingChangesIndicator::PendingChangesIndicator(const QString &changedFiledsDescription, bool saveDisabled,
                                                 bool discardDisabled, bool isSaving, QWidget *parent)
    : PendingChangesIndicator(parent)
{
    setState(changedFiledsDescription, saveDisabled, discardDisabled, isSaving);
}

void PendingChangesIndicator::setState(const QString &changedFiledsDescription, bool saveDisabled, bool discardDisabled,
                                       bool isSaving, bool isWaiting, bool isReadingBack)
{
    // The check before a Discard sends nothing: the changes are still
    // pending, and the bar says what it waits for in the words the save
    // prompt uses, not that a save runs or is waited for.
    if (isReadingBack)
        isSaving = isWaiting = false;
    setSaving(isSaving);
    // Held back, nothing of this section is on its way: it says so, without the pulse.
    // A save of this section that did not go through is told here too,
    // whichever control started it, until its changes are saved or gone.
    const bool failureShown = !m_failure.isEmpty() && !isSaving && !isWaiting && !isReadingBack;
    m_title->setText(isSaving       ? tr("Saving Changes\u2026")
                     : isWaiting    ? tr("Waiting to Save")
                     : failureShown ? m_failure
                                    : tr("Pending Changes"));
    if (failureShown != m_failureShown) {
        m_failureShown = failureShown;
        setTextColor(m_title, theme::color(failureShown ? ColorRole::Red : ColorRole::PrimaryText));
        if (!isSaving)
            m_icon->setSymbol(failureShown ? QStringLiteral("exclamationmark.triangle.fill")
                                           : QStringLiteral("clock.fill"),
                              theme::color(failureShown ? ColorRole::Red : ColorRole::Orange));
    }
    m_changes = changedFiledsDescription;
    m_readingBack = isReadingBack;
    const QString detail = isSaving        ? m_savingDetail
                           : isReadingBack ? readingBackLine()
                           : isWaiting     ? tr("Waiting for the save of other sections to end")
                                           : changedFiledsDescription;
    m_detail->setText(detail);
    // A disabled button keeps its colours, dimmed, and says why in its tooltip.
    m_save->setEnabled(!saveDisabled && !isReadingBack);
    m_save->setTint(saveDisabled || isReadingBack ? theme::color(ColorRole::SecondaryText)
                                                  : theme::color(ColorRole::Blue));
    m_save->setToolTip(isReadingBack ? tr("App Store Connect is being checked; this section can be saved once that "
                                          "ends.")
                       : !saveDisabled ? QString()
                       : isWaiting     ? tr("Another save runs; this section can be saved once it ends.")
                       : isSaving      ? tr("Your changes are being saved.")
                                       : tr("Correct the fields marked as invalid to save your changes."));
    if (isReadingBack) {
        m_discard->setEnabled(false);
        m_discard->setToolTip(tr("App Store Connect is being checked before discarding."));
    } else if (discardDisabled && (isSaving || isWaiting)) {
        holdDiscardWhileSaving(m_discard, true);
    } else {
        m_discard->setEnabled(!discardDisabled);
        m_discard->setToolTip(discardDisabled ? tr("There is nothing to discard right now.") : QString());
    }
}

void PendingChangesIndicator::setSaveBlocker(const QString &fieldTitle, const QString &message, bool reachable)
{
    auto *line = static_cast<BlockerLabel *>(m_blocker);
    line->say(message.isEmpty() ? QString() : fieldTitle, message, reachable);
    if (!message.isEmpty())
        line->keepRoom(true);
    // The keys take the line as one stop of its own (see BlockerLabel).
    const Qt::TextInteractionFlags flags = reachable ? Qt::LinksAccessibleByMouse : Qt::NoTextInteraction;
    const Qt::FocusPolicy policy = reachable ? Qt::StrongFocus : Qt::NoFocus;
    if (m_blocker->textInteractionFlags() != flags || m_blocker->focusPolicy() != policy) {
        m_blocker->setTextInteractionFlags(flags);
        m_blocker->setFocusPolicy(policy);
        // The reason stands on the line under the buttons: it follows them,
        // as the next line follows the one above it. (Qt orders only
        // widgets that take the focus.)
        if (reachable)
            setTabOrder(m_save, m_blocker);
    }
    m_blocker->setVisible(!message.isEmpty());
}

QString PendingChangesIndicator::saveBlockerText() const
{
    if (m_blocker->isHidden())
        return {};
    return static_cast<const BlockerLabel *>(m_blocker)->whole();
}

void PendingChangesIndicator::updateOtherDetails()
{
    static_cast<DetailLabel *>(m_detail)->setOtherTexts({m_savingDetail});
}

QString PendingChangesIndicator::savingToAppStore()
{
    return tr("Saving to App Store Connect\u2026");
}

void PendingChangesIndicator::setSaveFailure(const QString &headline)
{
    m_failure = headline;
}

void PendingChangesIndicator::setSavingDetail(const QString &detail)
{
    m_savingDetail = detail;
    updateOtherDetails();
    if (!m_readingBack)
        m_detail->setText(m_saving ? m_savingDetail : m_changes);
}

void PendingChangesIndicator::standOn(const QColor &ground)
{
    const QColor fill = barFill();
    const qreal a = fill.alphaF();
    const auto over = [a](qreal top, qreal under) { return top * a + under * (1 - a); };
    m_icon->setBackdrop(QColor::fromRgbF(float(over(fill.redF(), ground.redF())),
                                         float(over(fill.greenF(), ground.greenF())),
                                         float(over(fill.blueF(), ground.blueF())), float(ground.alphaF())));
}

void PendingChangesIndicator::setSaving(bool saving)
{
    if (saving == m_saving && (m_pulse->state() == QAbstractAnimation::Running) == saving)
        return;
    m_saving = saving;
    const QColor orange = theme::color(ColorRole::Orange);
    m_icon->setSymbol(saving ? QStringLiteral("arrow.triangle.2.circlepath") : QStringLiteral("clock.fill"), orange);
    m_title->setText(saving ? tr("Saving Changes\u2026") : tr("Pending Changes"));
    m_pulse->stop();
    if (saving) {
        // 0.6 s out to 110 % and 0.6 s back, for as long as the save runs.
        m_pulse->setDuration(1200);
        QEasingCurve cycle;
        cycle.setCustomType(outAndBack);
        m_pulse->setEasingCurve(cycle);
        m_pulse->setStartValue(1.0);
        m_pulse->setEndValue(1.1);
        m_pulse->setLoopCount(-1);
    } else {
        m_pulse->setDuration(250);
        m_pulse->setEasingCurve(QEasingCurve::InOutQuad);
        m_pulse->setStartValue(m_icon->scale());
        m_pulse->setEndValue(1.0);
        m_pulse->setLoopCount(1);
    }
    m_pulse->start();
    if (!isVisible())
        m_pulse->pause();
}

// The saving pulse loops for as long as the save runs; nobody sees it while
// the bar is hidden, so it rests until the bar shows again.
void PendingChangesIndicator::showEvent(QShowEvent *event)
{
    PanelWidget::showEvent(event);
    if (m_pulse->state() == QAbstractAnimation::Paused)
        m_pulse->resume();
}

void PendingChangesIndicator::hideEvent(QHideEvent *event)
{
    PanelWidget::hideEvent(event);
    // Gone, the bar comes back as tall as what it then says, also when it
    // went while the line still said why (a Discard with the rule broken).
    static_cast<BlockerLabel *>(m_blocker)->keepRoom(false);
    if (m_pulse->state() == QAbstractAnimation::Running)
        m_pulse->pause();
}

QString PendingChangesIndicator::title() const
{
    return m_title->text();
}

QString PendingChangesIndicator::detail() const
{
    return m_detail->text();
}

QString PendingChangesIndicator::statusSymbol() const
{
    return m_icon->symbolName();
}

} // namespace tessaro::kit
