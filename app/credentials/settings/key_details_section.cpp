#include "key_details_section.h"

#include "api_key_checker.h"

#include "key_display_rows.h"
#include "key_settings_text.h"
#include "leading_trailing_row.h"
#include "kit_style.h"
#include "pill_button.h"
#include "section_header.h"
#include "symbols.h"
#include "theme.h"
#include "validate_credentials_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace tessaro {

namespace {

void call(const std::function<void()> &action)
{
    if (action)
        action();
}

} // namespace

KeyDetailsSection::KeyDetailsSection(const APIKeyProfile &key, bool isActive, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
    , m_isActive(isActive)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("keyDetailsSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *header =
        new kit::SectionHeader(key.name, QStringLiteral("info.circle"), theme::color(ColorRole::Indigo), this);
    m_title = header->findChild<QLabel *>();
    layout->addWidget(header);

    m_rowsHost = new QWidget(this);
    auto *rows = new QVBoxLayout(m_rowsHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    layout->addWidget(m_rowsHost);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::color(ColorRole::Separator).name(QColor::HexArgb)));
    layout->addWidget(divider);

    // The check's actions at the start, the key's own at the end; on a page
    // too narrow for both on one line, the key's go under the check's.
    auto *actionsRow = new QHBoxLayout;
    actionsRow->setSpacing(8);
    auto *keyActions = new QHBoxLayout;
    keyActions->setSpacing(8);
    // Running, it says what the key's row and the status card say.
    m_verify = new ValidateCredentialsButton(tr("Verify"), this, tr("Checking\u2026"));
    m_verify->setObjectName(QStringLiteral("verifyButton"));
    actionsRow->addWidget(m_verify);
    m_activate =
        new ActionPillLabel(QStringLiteral("checkmark.circle"), tr("Activate"), theme::color(ColorRole::Blue), this);
    m_activate->setObjectName(QStringLiteral("activateButton"));
    actionsRow->addWidget(m_activate);
    m_edit = new ActionPillLabel(QStringLiteral("pencil"), tr("Edit"), theme::color(ColorRole::SecondaryText), this);
    m_edit->setObjectName(QStringLiteral("editButton"));
    keyActions->addWidget(m_edit);
    m_delete = new ActionPillLabel(QStringLiteral("trash"), tr("Delete"), theme::color(ColorRole::Red), this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    keyActions->addWidget(m_delete);
    m_eye = new QToolButton(this);
    m_eye->setObjectName(QStringLiteral("eyeButton"));
    m_eye->setAutoRaise(true);
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setIconSize(QSize(14, 14));
    m_eye->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    keyActions->addSpacing(8);
    keyActions->addWidget(m_eye);
    layout->addLayout(new LeadingTrailingRow(actionsRow, keyActions, 8));

    m_checkError = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Orange), this);
    m_checkError->setObjectName(QStringLiteral("checkError"));
    m_checkError->hide();
    layout->addWidget(m_checkError);

    connect(m_verify, &QAbstractButton::clicked, this, &KeyDetailsSection::verify);
    connect(m_activate, &QAbstractButton::clicked, this, [this] { call(m_actions.onMakeActive); });
    connect(m_edit, &QAbstractButton::clicked, this, [this] { call(m_actions.onEdit); });
    connect(m_delete, &QAbstractButton::clicked, this, [this] { call(m_actions.onDelete); });
    connect(m_eye, &QToolButton::clicked, this, [this] {
        m_showingDetails = !m_showingDetails;
        rebuildRows();
        emit identifiersShownChanged(m_showingDetails);
    });
    setKey(key, isActive, std::nullopt);
}

void KeyDetailsSection::setKey(const APIKeyProfile &key, bool isActive, const std::optional<QString> &checkError,
                               const std::optional<QDateTime> &unjudgedAt, bool checking)
{
    m_key = key;
    m_isActive = isActive;
    m_unjudgedAt = unjudgedAt;
    m_validating = checking;
    if (m_title)
        m_title->setText(key.name);
    // The active key can be checked again too; only activating it is moot.
    m_activate->setVisible(!isActive);
    // Verify only starts a check: what the last one found is the status
    // row's to tell, not a word on a button.
    m_verify->setFlags(true, m_validating, false, false);
    const FailedKeyCheckWords words = failedKeyCheckWords(checkError.value_or(QString()));
    // A check that runs after one that failed keeps the room of its words
    // until it tells its own outcome: the card above would take up the
    // height given back for a frame, and what is under the pointer moves.
    const bool shown = !m_checkError->isHidden();
    const bool keepRoom = checking && (shown || m_checkError->sizePolicy().retainSizeWhenHidden());
    QSizePolicy policy = m_checkError->sizePolicy();
    if (policy.retainSizeWhenHidden() != keepRoom) {
        policy.setRetainSizeWhenHidden(keepRoom);
        m_checkError->setSizePolicy(policy);
    }
    if (!keepRoom)
        m_checkError->setText(words.sentence);
    m_checkError->setToolTip(words.detail);
    m_checkError->setVisible(checkError.has_value());
    rebuildRows();
}

QString KeyDetailsSection::checkErrorText() const
{
    return m_checkError->isVisibleTo(this) ? m_checkError->text() : QString();
}

QList<KeyInfoRow *> KeyDetailsSection::infoRows() const
{
    QList<KeyInfoRow *> shown = m_infoRows;
    if (m_checkRow && !m_checkRow->isHidden())
        shown << m_checkRow;
    return shown;
}

void KeyDetailsSection::rebuildRows()
{
    const bool hidden = !m_showingDetails;
    if (m_infoRows.isEmpty()) {
        auto *rows = static_cast<QVBoxLayout *>(m_rowsHost->layout());
        for (const QString &label : {tr("Status"), tr("Key ID"), tr("Issuer ID"), tr("Created")}) {
            m_infoRows << new KeyInfoRow(label, QString(), false, m_rowsHost);
            rows->addWidget(m_infoRows.last());
        }
        // The outcome of the first check takes a row of its own: kept free
        // until then, it pushes neither Verify nor the other actions down.
        m_checkRow = new KeyInfoRow(tr("Last Check"), QString(), false, m_rowsHost);
        QSizePolicy policy = m_checkRow->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_checkRow->setSizePolicy(policy);
        rows->addWidget(m_checkRow);
    }
    // A check changes the status in place: the row keeps the room of the
    // longest, which takes another line in a narrow window, so Verify and
    // the actions under it stay where they were pressed.
    m_infoRows.at(0)->setValueRoom(keyStatusTexts(m_isActive));
    m_infoRows.at(0)->setValue(keyStatusText(), false);
    // Hidden, the identifiers read as in the list and on the status card
    // ("••••••4567"), so each can be told to be the same key.
    using profiles::Identifier;
    m_infoRows.at(1)->setValue(hidden ? profiles::maskedForDisplay(Identifier::keyID, m_key.keyID) : m_key.keyID,
                               false);
    m_infoRows.at(2)->setValue(
        hidden ? profiles::maskedForDisplay(Identifier::issuerID, m_key.issuerID) : m_key.issuerID, false);
    m_infoRows.at(3)->setValue(keysettings::keyDateText(m_key.createdAt), false);
    // The row keeps the room of the longest of its values, kept free or
    // not: a check that ends moves nothing under it.
    // The widest date of any month is counted too, so a check that ends in
    // a month with a longer name or a later hour widens nothing.
    QStringList dates{
        keysettings::keyDateText(m_unjudgedAt.value_or(m_key.lastValidated.value_or(QDateTime::currentDateTimeUtc())))};
    const int year = QDate::currentDate().year();
    for (int month = 1; month <= 12; ++month)
        dates << keysettings::keyDateText(QDateTime(QDate(year, month, 28), QTime(12, 59)));
    QStringList room;
    for (const QString &when : std::as_const(dates))
        room << when << tr("Refused on %1").arg(when) << tr("Could not be checked on %1").arg(when);
    m_checkRow->setValueRoom(room);
    // The time of a check that failed is no verification; an outage since
    // is the last word on the key.
    if (m_unjudgedAt) {
        m_checkRow->setLabel(tr("Last Check"));
        m_checkRow->setValue(tr("Could not be checked on %1").arg(keysettings::keyDateText(*m_unjudgedAt)), false);
    } else if (m_key.lastValidated && m_key.isValid) {
        m_checkRow->setLabel(tr("Last Verified"));
        m_checkRow->setValue(keysettings::keyDateText(*m_key.lastValidated), false);
    } else if (m_key.lastValidated) {
        m_checkRow->setLabel(tr("Last Check"));
        m_checkRow->setValue(tr("Refused on %1").arg(keysettings::keyDateText(*m_key.lastValidated)), false);
    }
    m_checkRow->setHidden(!m_key.lastValidated && !m_unjudgedAt);
    const QString eye = m_showingDetails ? QStringLiteral("eye.slash") : QStringLiteral("eye");
    m_eye->setIcon(Symbols::icon(eye, theme::color(ColorRole::SecondaryText)));
    m_eye->setToolTip(m_showingDetails ? tr("Hide identifiers") : tr("Show identifiers"));
    m_eye->setAccessibleName(m_eye->toolTip());
}

QStringList KeyDetailsSection::keyStatusTexts(bool isActive)
{
    const QString use = isActive ? tr("Active") : tr("Not active");
    return {tr("%1, not verified yet").arg(use),
            tr("%1, App Store Connect could not check it").arg(use),
            tr("%1, verified").arg(use),
            tr("%1, refused by App Store Connect").arg(use),
            tr("%1, checking\u2026").arg(use),
            tr("%1, connected, not verified yet").arg(use)};
}

QString KeyDetailsSection::keyStatusText() const
{
    const QStringList texts = keyStatusTexts(m_isActive);
    // As the key's row and the status card tell it.
    if (m_validating)
        return texts.at(4);
    if (m_unjudgedAt)
        return texts.at(1);
    // Requests signed with it went through, but no check of it has passed;
    // only the key in use is connected, whatever it loaded while it was.
    if (!m_key.lastValidated)
        return texts.at(m_key.isValid && m_isActive ? 5 : 0);
    return texts.at(m_key.isValid ? 2 : 3);
}

void KeyDetailsSection::verify()
{
    // The spinner is the check's own: it shows from setKey() as the check
    // starts, and stops the moment its outcome is shown.
    if (m_validating)
        return;
    call(m_actions.onValidate);
}

} // namespace tessaro
