#include "connection_status_section.h"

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
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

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
    layout->addWidget(
        new kit::SectionHeader(tr("Connection Status"), QStringLiteral("network"), m_connected ? green : orange, this));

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

    if (!m_connected) {
        auto *panel = new kit::PanelWidget(this);
        panel->setPanel(12, theme::withOpacity(orange, 0.05), theme::withOpacity(orange, 0.2));
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(12);
        auto *top = new QHBoxLayout;
        top->addWidget(
            new kit::SymbolView(QStringLiteral("exclamationmark.circle.fill"), orange, 22, 26, false, panel), 0,
            Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        // A key the service judged and turned down is no key waiting for its
        // first answer: the card says which of the two it is.
        const bool refused = activeKey->lastValidated.has_value() && !activeKey->isValid;
        // A check that passed, then the apps refused with the same key: the
        // key is not what the service turned down in so many words.
        if (refused && !m_unjudged)
            m_checkPassedBefore = checkPassedBefore;
        m_headline = kit::makeLabel(m_unjudged            ? tr("App Store Connect Could Not Check the Active Key")
                                    : m_checkPassedBefore ? tr("App Store Connect Refused Loading the Apps")
                                    : refused             ? tr("App Store Connect Refused the Active Key")
                                                          : tr("Not Yet Connected to App Store Connect"),
                                    TextStyle::Headline, theme::color(ColorRole::PrimaryText), panel, QFont::DemiBold);
        texts->addWidget(m_headline);
        m_why = kit::makeLabel(m_unjudged ? tr("The last requests with the active key \"%1\" got no answer on it: %2")
                                                .arg(activeKey->name, *m_unjudged)
                                          : tr("No request with the active key \"%1\" has succeeded yet.")
                                                .arg(activeKey->name),
                               TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), panel);
        m_why->setWordWrap(true);
        m_why->setObjectName(QStringLiteral("notConnectedReason"));
        texts->addWidget(m_why);
        top->addLayout(texts, 1);
        // Level with the headline: the words beside and below it change
        // with every check, and may take more lines, while it stays where
        // it was pressed.
        const QColor blue = theme::color(ColorRole::Blue);
        m_verify = new PillButton(QStringLiteral("network"), tr("Verify Key"), blue, panel);
        m_verify->setObjectName(QStringLiteral("verifyActiveKeyButton"));
        top->addWidget(m_verify, 0, Qt::AlignTop);
        column->addLayout(top);
        m_failure = kit::makeLabel(QString(), TextStyle::Caption, orange, panel);
        m_failure->setObjectName(QStringLiteral("activeKeyCheckFailure"));
        m_failure->hide();
        column->addWidget(m_failure);
        connect(m_verify, &QAbstractButton::clicked, this, [this, onVerify] {
            if (m_verify->isBusy())
                return;
            if (onVerify)
                onVerify();
        });
        layout->addWidget(panel);
        refreshTimes();
        return;
    }

    auto *panel = new kit::PanelWidget(this);
    panel->setPanel(12, theme::withOpacity(green, 0.05), theme::withOpacity(green, 0.2));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto *top = new QHBoxLayout;
    top->addWidget(new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), green, 22, 26, false, panel));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_headline = kit::makeLabel(tr("Connected to App Store Connect"), TextStyle::Headline,
                                theme::color(ColorRole::PrimaryText), panel, QFont::DemiBold);
    texts->addWidget(m_headline);
    texts->addWidget(kit::makeLabel(tr("Using: ") + activeKey->name, TextStyle::Subheadline,
                                    theme::color(ColorRole::SecondaryText), panel));
    top->addLayout(texts, 1);
    column->addLayout(top);
    // On a narrow page the details go onto a second line rather than widen it.
    auto *details = new WrappingRow(24, 12);
    details->addWidget(
        new ConnectionDetail(tr("Key ID"), activeKey->maskedKeyID(), QStringLiteral("key.horizontal"), panel));
    details->addWidget(
        new ConnectionDetail(tr("Team"), activeKey->maskedIssuerID(), QStringLiteral("person.2"), panel));
    if (activeKey->lastValidated) {
        m_verified = new ConnectionDetail(tr("Verified"), QString(), QStringLiteral("checkmark.shield"), panel);
        details->addWidget(m_verified);
    }
    column->addLayout(details);
    layout->addWidget(panel);
    refreshTimes();
}

void ConnectionStatusSection::refreshTimes()
{
    if (!m_activeKey || !m_activeKey->lastValidated)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString ago = keysettings::relativeTimeText(*m_activeKey->lastValidated, now);
    if (m_verified)
        m_verified->setValue(ago);
    if (m_why && !m_unjudged && !m_activeKey->isValid) {
        const QString text =
            m_checkPassedBefore
                ? tr("The active key \"%1\" passed its check %2, but App Store Connect refused loading the apps "
                     "with it %3.")
                      .arg(m_activeKey->name, keysettings::relativeTimeText(*m_checkPassedBefore, now), ago)
                : tr("App Store Connect refused the active key \"%1\" %2.").arg(m_activeKey->name, ago);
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
    if (!m_verify)
        return;
    m_verify->setBusy(checking);
    m_failure->setText(failure.value_or(QString()));
    m_failure->setVisible(failure.has_value() && !checking);
}

QString ConnectionStatusSection::checkFailureText() const
{
    return m_failure && !m_failure->isHidden() ? m_failure->text() : QString();
}

QString ConnectionStatusSection::verifiedText() const
{
    return m_verified ? m_verified->value() : QString();
}

QString ConnectionStatusSection::reasonText() const
{
    return m_why ? m_why->text() : QString();
}

QString ConnectionStatusSection::headline() const
{
    return m_headline ? m_headline->text() : QString();
}

} // namespace tessaro
