#include "connection_status_section.h"

#include "api_key_checker.h"
#include "asc_error.h"
#include "key_display_rows.h"
#include "key_settings_text.h"
#include "kit_style.h"
#include "panel_widget.h"
#include "pill_button.h"
#include "section_header.h"
#include "symbol_view.h"
#include "symbols.h"
#include "theme.h"
#include "wrapping_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tessaro {

namespace {

// Words with an action level with their first line, where there is room for
// both; on a page too narrow for that the action goes under the words, so
// the card never asks for more width than its words' longest word. The
// action's room is counted whether it shows or not (when it keeps its size
// hidden), so the words wrap alike in every state at a given width.
class ActionBesideLayout final : public QLayout {
public:
    ActionBesideLayout(QLayout *words, QWidget *action, int spacing)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(spacing);
        addChildLayout(words);
        m_words = words;
        addChildWidget(action);
        m_action = new QWidgetItem(action);
    }
    ~ActionBesideLayout() override
    {
        delete m_action;
        // The words' layout is a child layout: it goes with this one.
    }

    void addItem(QLayoutItem *item) override { delete item; }
    int count() const override { return m_action ? 2 : 1; }
    QLayoutItem *itemAt(int index) const override
    {
        return index == 0 ? static_cast<QLayoutItem *>(m_words) : index == 1 ? m_action : nullptr;
    }
    // Only the action is ever taken (when its widget goes); the words stay.
    QLayoutItem *takeAt(int index) override { return index == 1 ? std::exchange(m_action, nullptr) : nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    QSize sizeHint() const override
    {
        const QSize words = m_words->sizeHint();
        const QSize action = actionSize();
        return {words.width() + spacing() + action.width(), std::max(words.height(), action.height())};
    }
    QSize minimumSize() const override
    {
        const QSize words = m_words->minimumSize();
        const QSize action = actionSize();
        return {std::max(words.width(), action.width()), words.height() + spacing() + action.height()};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return heightForWidthOf(width, [this](int wordsWidth) { return wordsHeight(wordsWidth); });
    }
    // As tall as it is with words `wordsHeight` takes at a width tall.
    // `asShown`: as laid out now, where a hidden action leaves the words its width.
    int heightForWidthOf(int width, const std::function<int(int)> &wordsHeight, bool asShown = false) const
    {
        const QSize action = actionSize();
        if (beside(width) && asShown && (!m_action || m_action->widget()->isHidden()))
            return std::max(wordsHeight(width), action.height());
        if (beside(width))
            return std::max(wordsHeight(width - spacing() - action.width()), action.height());
        return wordsHeight(width) + spacing() + action.height();
    }
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        const QSize action = actionSize();
        const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
        const auto place = [&](QLayoutItem *item, const QRect &at) {
            item->setGeometry(QStyle::visualRect(direction, rect, at));
        };
        if (beside(rect.width())) {
            // A hidden action leaves no blank column beside the words: they
            // take its width, and the height kept for it stays below them.
            const bool shown = m_action && !m_action->widget()->isHidden();
            const int wordsWidth = shown ? rect.width() - spacing() - action.width() : rect.width();
            place(m_words, QRect(rect.x(), rect.y(), wordsWidth, rect.height()));
            if (m_action)
                place(m_action, QRect(QPoint(rect.x() + wordsWidth + spacing(), rect.y()), action));
            return;
        }
        const int wordsHeight = this->wordsHeight(rect.width());
        place(m_words, QRect(rect.x(), rect.y(), rect.width(), wordsHeight));
        if (m_action)
            place(m_action, QRect(QPoint(rect.x(), rect.y() + wordsHeight + spacing()), action));
    }

private:
    QSize actionSize() const { return m_action ? m_action->sizeHint() : QSize(0, 0); }
    // Beside the words while they keep at least twice its width.
    bool beside(int width) const
    {
        const int action = actionSize().width();
        const int words = width - spacing() - action;
        return words >= std::max(m_words->minimumSize().width(), 2 * action);
    }
    int wordsHeight(int width) const
    {
        return m_words->hasHeightForWidth() ? m_words->heightForWidth(width) : m_words->sizeHint().height();
    }

    QLayout *m_words = nullptr;
    QWidgetItem *m_action = nullptr;
};

// A column as tall at a width as the tallest of the states its card may come
// to show, whichever it shows: a shorter state leaves its blank at the end.
class TallestStateColumn final : public QVBoxLayout {
public:
    // `tallest` tells the height of the tallest state at a width, margins included.
    explicit TallestStateColumn(QWidget *parent)
        : QVBoxLayout(parent)
    {
    }
    void setTallest(std::function<int(int)> tallest)
    {
        m_tallest = std::move(tallest);
        invalidate();
    }

    // Its states' height alone: whatever it shows now (on its way from one
    // state to the next, a part shown before the other hides) takes no more.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_tallest ? tallestAt(width) : QVBoxLayout::heightForWidth(width); }
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    // The lines take their own height from the top, as the tallest state
    // does: what a shorter one leaves is not shared out between them, so the
    // identifiers stay right under the words that say which key is in use.
    void setGeometry(const QRect &rect) override
    {
        QRect lines = rect;
        if (m_shown) {
            if (const int own = m_shown(rect.width()); own > 0 && own < rect.height())
                lines.setHeight(own);
        }
        QVBoxLayout::setGeometry(lines);
    }
    // `shown` tells the height of the state shown now at a width, margins included.
    void setShown(std::function<int(int)> shown) { m_shown = std::move(shown); }
    void invalidate() override
    {
        m_cachedWidth = -1;
        QVBoxLayout::invalidate();
    }

private:
    int tallestAt(int width) const
    {
        if (!m_tallest)
            return 0;
        if (width != m_cachedWidth) {
            m_cachedWidth = width;
            m_cachedHeight = m_tallest(width);
        }
        return m_cachedHeight;
    }

    std::function<int(int)> m_tallest;
    std::function<int(int)> m_shown;
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = 0;
};

// How tall `label` is with `text` at `width`, measured on an unshown label
// alike, so the label shown is never told a text it does not show.
int textHeight(QLabel &probe, const QLabel *label, const QString &text, int width)
{
    probe.setFont(label->font());
    probe.setAlignment(label->alignment());
    probe.setContentsMargins(label->contentsMargins());
    probe.setText(text);
    return probe.heightForWidth(width);
}

} // namespace

ConnectionStatusSection::ConnectionStatusSection(const std::optional<APIKeyProfile> &activeKey,
                                                 std::function<void()> onAddFirstKey, std::function<void()> onVerify,
                                                 QWidget *parent, bool keysStored, std::optional<QString> unjudged,
                                                 std::optional<QDateTime> checkPassedBefore)
    : QWidget(parent)
    , m_unjudged(std::move(unjudged))
    // An active key is no connection by itself: only a request it signed
    // that succeeded (recorded as its check result) says the service takes
    // it, and an outage since then says nothing of the kind.
    , m_connected(activeKey && activeKey->isValid && !m_unjudged)
    , m_activeKey(activeKey)
{
    m_tick.setParent(this);
    m_tick.setSingleShot(true);
    // Known to the idle checks as the clock of the shown times.
    m_tick.setProperty("displayClock", true);
    connect(&m_tick, &QTimer::timeout, this, &ConnectionStatusSection::refreshTimes);
    setObjectName(QStringLiteral("connectionStatusSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QColor green = theme::color(ColorRole::Green);
    const QColor orange = theme::color(ColorRole::Orange);
    auto *header =
        new kit::SectionHeader(tr("Connection Status"), QStringLiteral("network"), m_connected ? green : orange, this);
    m_headerSymbol = header->findChild<kit::SymbolView *>();
    layout->addWidget(header);

    if (!activeKey) {
        auto *body = new QWidget(this);
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(32, 32, 32, 32);
        column->setSpacing(16);
        column->addWidget(
            new kit::SymbolView(QStringLiteral("network.slash"), theme::withOpacity(orange, 0.8), 34, 40, false, body),
            0, Qt::AlignHCenter);
        m_headline = kit::makeLabel(tr("Not Connected to App Store Connect"), TextStyle::Headline,
                                    theme::color(ColorRole::PrimaryText), body, QFont::DemiBold);
        m_headline->setAlignment(Qt::AlignHCenter);
        column->addWidget(m_headline);
        if (keysStored)
            m_headline->setText(tr("No API Key Is Active"));
        auto *hint = kit::makeLabel(keysStored ? tr("Select one of your keys below and activate it, or add another")
                                               : tr("Add an API key to start managing your apps"),
                                    TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), body);
        hint->setAlignment(Qt::AlignHCenter);
        column->addWidget(hint);
        // The one prominent action of the empty state: white on the accent.
        const QColor blue = theme::color(ColorRole::Blue);
        const QString addText = keysStored ? tr("Add an API Key") : tr("Add Your First API Key");
        m_addFirstKey = new PillButton(QStringLiteral("plus.circle.fill"), addText, blue, body);
        m_addFirstKey->setObjectName(QStringLiteral("addFirstKeyButton"));
        m_addFirstKey->setLook(QStringLiteral("plus.circle.fill"), addText, Qt::white, blue);
        m_addFirstKey->setTitleFont(kit::font(TextStyle::Callout, QFont::Medium), 14, 7);
        column->addWidget(m_addFirstKey, 0, Qt::AlignHCenter);
        connect(m_addFirstKey, &QAbstractButton::clicked, this, [onAddFirstKey] {
            if (onAddFirstKey)
                onAddFirstKey();
        });
        layout->addWidget(body);
        return;
    }

    // With an active key the card is in one of several states (not yet
    // checked, refused, could not be checked, connected), and a check moves
    // it from one to the next. It is built once and its words are replaced
    // in place; the card keeps the height of the tallest of those states
    // and Verify keeps its place, so nothing on the page moves when a check
    // starts or ends.
    m_panel = new kit::PanelWidget(this);
    auto *column = new TallestStateColumn(m_panel);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto *top = new QHBoxLayout;
    m_symbol = new kit::SymbolView(QStringLiteral("exclamationmark.circle.fill"), orange, 22, 26, false, m_panel);
    m_symbol->setObjectName(QStringLiteral("statusSymbol"));
    top->addWidget(m_symbol, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // The lines keep no room of their own: the card keeps its tallest state's.
    auto *headline = new RoomKeepingLabel(QString(), {}, m_panel);
    headline->setFont(kit::font(TextStyle::Headline, QFont::DemiBold));
    kit::setTextColor(headline, theme::color(ColorRole::PrimaryText));
    m_headline = headline;
    m_headline->setObjectName(QStringLiteral("statusHeadline"));
    // The room a shorter text leaves goes below it, not around it.
    m_headline->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texts->addWidget(m_headline);
    // The sentences this card may come to show for this key; the times and
    // outages in them are long samples of their kind.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_why = new RoomKeepingLabel(QString(), {}, m_panel);
    m_why->setObjectName(QStringLiteral("statusReason"));
    m_why->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_why->setFont(kit::font(TextStyle::Subheadline));
    kit::setTextColor(m_why, theme::color(ColorRole::SecondaryText));
    texts->addWidget(m_why);
    texts->addStretch(1);
    // Level with the headline: the words beside and below it change with
    // every check, and may take more lines, while it stays where it was
    // pressed. Connected, it is not needed, and its place is kept.
    const QColor blue = theme::color(ColorRole::Blue);
    m_verifyButton = new PillButton(QStringLiteral("network"), tr("Verify Key"), blue, m_panel);
    m_verifyButton->setObjectName(QStringLiteral("verifyActiveKeyButton"));
    QSizePolicy kept = m_verifyButton->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_verifyButton->setSizePolicy(kept);
    top->addLayout(new ActionBesideLayout(texts, m_verifyButton, 12), 1);
    column->addLayout(top);
    connect(m_verifyButton, &QAbstractButton::clicked, this, [this, onVerify] {
        if (!offersVerify() || m_verifyButton->isBusy())
            return;
        if (onVerify)
            onVerify();
    });

    // Under them the key's masked identifiers in every state, for the card
    // says which key it tells of, an outage's included; under those the
    // words of a failed check.
    m_details = new QWidget(m_panel);
    auto *detailsRow = new WrappingRow(24, 12, m_details);
    detailsRow->setContentsMargins(0, 0, 0, 0);
    using profiles::Identifier;
    m_keyIDDetail = new ConnectionDetail(tr("Key ID"), profiles::maskedForDisplay(Identifier::keyID, activeKey->keyID),
                                         QStringLiteral("key.horizontal"), m_details);
    detailsRow->addWidget(m_keyIDDetail);
    // Masked as everywhere: its ends around a few bullets, short enough for
    // the smallest page; the whole issuer ID is its tooltip only while the
    // key's details show it, and until then it has none.
    auto *team = new ConnectionDetail(tr("Team"), profiles::maskedForDisplay(Identifier::issuerID, activeKey->issuerID),
                                      QStringLiteral("person.2"), m_details);
    m_team = team;
    detailsRow->addWidget(team);
    m_verified = new ConnectionDetail(tr("Verified"), keysettings::relativeTimeText(now, now),
                                      QStringLiteral("checkmark.shield"), m_details);
    QSizePolicy keptVerified = m_verified->sizePolicy();
    keptVerified.setRetainSizeWhenHidden(true);
    m_verified->setSizePolicy(keptVerified);
    detailsRow->addWidget(m_verified);
    column->addWidget(m_details);
    // The words of a refusal, as told to the user; the service's own are
    // its tooltip. The line keeps the room of the longer of the two kinds.
    m_failure = new RoomKeepingLabel(
        QString(),
        {failedKeyCheckWords(describeFailedKeyCheck(KeyRefused(401, "refused"))).sentence,
         failedKeyCheckWords(describeFailedKeyCheck(KeyRefused(403, "refused"))).sentence},
        m_panel);
    m_failure->setFont(kit::font(TextStyle::Caption));
    kit::setTextColor(m_failure, orange);
    m_failure->setObjectName(QStringLiteral("activeKeyCheckFailure"));
    column->addWidget(m_failure);
    auto *beside = static_cast<ActionBesideLayout *>(top->itemAt(top->count() - 1)->layout());
    // Every state the card may come to show for this key: its headline, its
    // words (the times and outages in them long samples of their kind), and
    // under them the identifiers, which say in every state which key it is,
    // and a refusal's words where there are some (an outage is told by the
    // words themselves).
    enum class Under { identifiers, refusal };
    struct State {
        QString headline;
        QString words;
        Under under;
    };
    const QString longAgo = keysettings::relativeTimeText(now.addSecs(-59 * 60), now);
    const QString &name = activeKey->name;
    const QStringList titles = headlines();
    QList<State> states{{titles.at(0), usingText(name), Under::identifiers},
                        {titles.at(6), usingText(name), Under::identifiers},
                        {titles.at(5), checkingText(name), Under::identifiers},
                        {titles.at(2), refusedAppsText(name, longAgo, longAgo), Under::refusal},
                        {titles.at(3), refusedText(name, longAgo), Under::refusal},
                        {titles.at(4), waitingText(name), Under::identifiers}};
    for (const QString &outage : outageSamples())
        states.append({titles.at(1), unjudgedText(name, outage), Under::identifiers});
    auto probe = std::make_shared<QLabel>();
    probe->setTextFormat(Qt::PlainText);
    probe->setWordWrap(true);
    const auto stateHeight = [this, column, top, texts, beside, probe](const State &state, int width,
                                                                       bool asShown = false) {
        const QMargins margins = column->contentsMargins();
        const int inner = width - margins.left() - margins.right();
        const int besideWidth = inner - m_symbol->width() - std::max(0, top->spacing());
        const int words = beside->heightForWidthOf(besideWidth, [&](int wordsWidth) {
            return textHeight(*probe, m_headline, state.headline, wordsWidth) + texts->spacing() +
                   textHeight(*probe, m_why, state.words, wordsWidth);
        }, asShown);
        const int under = m_details->heightForWidth(inner) +
                          (state.under == Under::refusal ? column->spacing() + m_failure->heightForWidth(inner) : 0);
        return std::max(words, m_symbol->height()) + column->spacing() + under + margins.top() + margins.bottom();
    };
    column->setTallest([states, stateHeight](int width) {
        int tallest = 0;
        for (const State &state : states)
            tallest = std::max(tallest, stateHeight(state, width));
        return tallest;
    });
    column->setShown([this, stateHeight](int width) {
        return stateHeight({m_headline->text(), m_why->text(), m_failure->isHidden() ? Under::identifiers : Under::refusal},
                           width, true);
    });
    layout->addWidget(m_panel);
    applyState(checkPassedBefore);
}

bool ConnectionStatusSection::showState(const std::optional<APIKeyProfile> &activeKey, bool keysStored,
                                        const std::optional<QString> &unjudged,
                                        const std::optional<QDateTime> &checkPassedBefore)
{
    Q_UNUSED(keysStored) // told only by the card without an active key
    // Another key, or none, is another card.
    if (!m_panel || !activeKey || activeKey->id != m_activeKey->id || activeKey->name != m_activeKey->name ||
        activeKey->keyID != m_activeKey->keyID || activeKey->issuerID != m_activeKey->issuerID)
        return false;
    m_activeKey = activeKey;
    m_unjudged = unjudged;
    m_connected = activeKey->isValid && !m_unjudged;
    m_checkPassedBefore.reset();
    applyState(checkPassedBefore);
    return true;
}

void ConnectionStatusSection::applyState(const std::optional<QDateTime> &checkPassedBefore)
{
    const QColor tone = theme::color(m_connected ? ColorRole::Green : ColorRole::Orange);
    m_panel->setPanel(12, theme::withOpacity(tone, 0.05), theme::withOpacity(tone, 0.2));
    if (m_headerSymbol)
        m_headerSymbol->setSymbol(QStringLiteral("network"), tone);
    // A key the service judged and turned down is no key waiting for its
    // first answer: the card says which of the two it is.
    const bool refused = m_activeKey->lastValidated.has_value() && !m_activeKey->isValid;
    // A check that passed, then the apps were refused with the same key: the
    // key is not what the service turned down in so many words.
    if (!m_connected && refused && !m_unjudged)
        m_checkPassedBefore = checkPassedBefore;
    showWords();
    m_verifyButton->setVisible(offersVerify());
    if (!offersVerify())
        m_verifyButton->setBusy(false);
    m_verified->setVisible(m_activeKey->lastValidated.has_value());
    if (m_connected)
        setTextInPlace(m_failure, QString());
    showFailure();
    refreshTimes();
}

void ConnectionStatusSection::showWords()
{
    // The mark says what the words say: a check running is no warning, and
    // the tick is for a key a check passed; requests that went through with
    // it leave it connected, not verified.
    if (m_checking)
        m_symbol->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"), theme::color(ColorRole::Blue));
    else if (m_connected && m_activeKey->lastValidated)
        m_symbol->setSymbol(QStringLiteral("checkmark.circle.fill"), theme::color(ColorRole::Green));
    else if (m_connected)
        m_symbol->setSymbol(QStringLiteral("info.circle.fill"), theme::color(ColorRole::Gray));
    else
        m_symbol->setSymbol(QStringLiteral("exclamationmark.circle.fill"), theme::color(ColorRole::Orange));
    const bool refused = m_activeKey->lastValidated.has_value() && !m_activeKey->isValid;
    const QStringList titles = headlines();
    // Requests signed with the key went through, but no check of it has
    // passed: connected, and not verified, as the key's details say.
    setTextInPlace(m_headline, m_checking            ? titles.at(5)
                               : m_connected         ? titles.at(m_activeKey->lastValidated ? 0 : 6)
                               : m_unjudged          ? titles.at(1)
                               : m_checkPassedBefore ? titles.at(2)
                               : refused             ? titles.at(3)
                                                     : titles.at(4));
    const QString &name = m_activeKey->name;
    // A refusal's words carry its time: refreshTimes() writes them.
    const FailedKeyCheckWords outage = m_unjudged ? failedKeyCheckWords(*m_unjudged) : FailedKeyCheckWords{};
    setTextInPlace(m_why, m_checking    ? checkingText(name)
                          : m_connected ? usingText(name)
                          : m_unjudged  ? unjudgedText(name, outage.sentence)
                                        : waitingText(name));
    const QString detail = !m_checking && !m_connected ? outage.detail : QString();
    if (m_why->toolTip() != detail)
        m_why->setToolTip(detail);
}

void ConnectionStatusSection::showFailure()
{
    // The card keeps the room of its tallest state: a line with nothing to
    // tell goes, and nothing outside the card moves with it.
    m_failure->setVisible(!m_connected && !m_failure->text().isEmpty());
}

void ConnectionStatusSection::setTextInPlace(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

QStringList ConnectionStatusSection::headlines()
{
    return {tr("Connected to App Store Connect"), tr("App Store Connect Could Not Check the Active Key"),
            tr("App Store Connect Refused Loading the Apps"), tr("App Store Connect Refused the Active Key"),
            tr("Not Yet Connected to App Store Connect"), tr("Checking the Active Key\u2026"),
            tr("Connected, Not Verified Yet")};
}

bool ConnectionStatusSection::offersVerify() const
{
    return m_activeKey && (!m_connected || !m_activeKey->lastValidated);
}

QString ConnectionStatusSection::usingText(const QString &name)
{
    return tr("Using: ") + name;
}

QString ConnectionStatusSection::checkingText(const QString &name)
{
    return tr("Checking the active key \"%1\" with App Store Connect\u2026").arg(name);
}

QString ConnectionStatusSection::waitingText(const QString &name)
{
    return tr("No request with the active key \"%1\" has succeeded yet.").arg(name);
}

void ConnectionStatusSection::refreshTimes()
{
    if (!m_activeKey || !m_activeKey->lastValidated)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString ago = keysettings::relativeTimeText(*m_activeKey->lastValidated, now);
    if (m_verified && m_connected)
        m_verified->setValue(ago);
    if (m_why && !m_connected && !m_checking && !m_unjudged && !m_activeKey->isValid) {
        const QString text =
            m_checkPassedBefore
                ? refusedAppsText(m_activeKey->name, keysettings::relativeTimeText(*m_checkPassedBefore, now), ago)
                : refusedText(m_activeKey->name, ago);
        if (m_why->text() != text)
            m_why->setText(text);
    }
    // Only while shown, and only when the words would change.
    if (isVisible()) {
        int next = keysettings::msecsUntilRelativeTimeChanges(*m_activeKey->lastValidated, now);
        if (m_checkPassedBefore)
            next = std::min(next, keysettings::msecsUntilRelativeTimeChanges(*m_checkPassedBefore, now));
        m_tick.start(next);
    }
}

void ConnectionStatusSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshTimes();
}

void ConnectionStatusSection::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_tick.stop();
}

void ConnectionStatusSection::setCheckState(bool checking, const std::optional<QString> &failure)
{
    if (!m_verifyButton)
        return;
    // With a check that passed, Verify is not shown, but a check started
    // elsewhere (from the key's details) is told all the same.
    if (offersVerify())
        m_verifyButton->setBusy(checking);
    if (checking != m_checking) {
        m_checking = checking;
        showWords();
        refreshTimes();
    }
    if (m_connected)
        return;
    // Replaced in place: its line keeps its room while a check runs.
    const FailedKeyCheckWords words = failedKeyCheckWords(checking ? QString() : failure.value_or(QString()));
    if (m_failure->text() != words.sentence)
        m_failure->setText(words.sentence);
    if (m_failure->toolTip() != words.detail)
        m_failure->setToolTip(words.detail);
    showFailure();
}

QString ConnectionStatusSection::checkFailureText() const
{
    return m_failure && !m_connected ? m_failure->text() : QString();
}

QString ConnectionStatusSection::checkFailureDetail() const
{
    return m_failure && !m_connected ? m_failure->toolTip() : QString();
}

QString ConnectionStatusSection::refusedText(const QString &name, const QString &ago)
{
    return tr("App Store Connect refused the active key \"%1\" %2.").arg(name, ago);
}

QString ConnectionStatusSection::refusedAppsText(const QString &name, const QString &passedAgo, const QString &ago)
{
    return tr("The active key \"%1\" passed its check %2, but App Store Connect refused loading the apps with it "
              "%3.")
        .arg(name, passedAgo, ago);
}

QString ConnectionStatusSection::unjudgedText(const QString &name, const QString &outage)
{
    // A check that a busy service turned away, or that never reached it, is
    // told in one sentence with the key's name: its own words would say
    // again that the key could not be checked.
    if (outage == failedKeyCheckWords(describeFailedKeyCheck(KeyCheckUnavailable(""))).sentence)
        return tr("App Store Connect is unavailable just now, so the active key \"%1\" could not be checked; "
                  "trying again later may help.")
            .arg(name);
    if (outage == failedKeyCheckWords(describeFailedKeyCheck(KeyCheckUnreachable(""))).sentence)
        return tr("App Store Connect could not be reached, so the active key \"%1\" could not be checked. Check "
                  "your internet connection, then try again.")
            .arg(name);
    // The outage's own words name the service: told once.
    // The service may have answered (busy, failing): the key was not judged,
    // which says nothing of whether an answer came.
    return tr("The active key \"%1\" could not be checked with the last requests made with it. %2").arg(name, outage);
}

QStringList ConnectionStatusSection::outageSamples()
{
    // What a check that could not reach the service, or that a busy service
    // turned away, tells the user, and what the app's own requests tell of a
    // busy service; the details go in the tooltip.
    return {failedKeyCheckWords(describeFailedKeyCheck(KeyCheckUnreachable("unreachable"))).sentence,
            failedKeyCheckWords(describeFailedKeyCheck(KeyCheckUnavailable("unavailable"))).sentence,
            failedKeyCheckWords(QString::fromUtf8(AscError(AscError::Kind::Status, QString(), 503).what())).sentence};
}

QString ConnectionStatusSection::verifiedText() const
{
    return m_verified && m_connected && !m_verified->isHidden() ? m_verified->value() : QString();
}

void ConnectionStatusSection::showIdentifiers(bool shown)
{
    if (m_team)
        m_team->setToolTip(shown ? m_activeKey->issuerID : QString());
}

QStringList ConnectionStatusSection::identifierTexts() const
{
    if (!m_keyIDDetail || !m_team || !m_keyIDDetail->isVisibleTo(this) || !m_team->isVisibleTo(this))
        return {};
    return {m_keyIDDetail->value(), m_team->value()};
}

QString ConnectionStatusSection::teamToolTip() const
{
    return m_team ? m_team->toolTip() : QString();
}

QString ConnectionStatusSection::reasonText() const
{
    return m_why && !m_connected ? m_why->text() : QString();
}

QString ConnectionStatusSection::headline() const
{
    return m_headline ? m_headline->text() : QString();
}

} // namespace tessaro
