/*
 * Offers the stored keys for activation while the list is not empty and no profile in it is in
 * use. The constructor builds the fixed labels once; rebuild() then derives visibility, notice and
 * key rows from UserSettings, at the start and on each change it signals. A press on a row's
 * button runs use(), which starts a coroutine that activates the key and ends in another
 * rebuild(). m_activating links the two: while it is set, further presses are ignored and rebuilt
 * rows come out disabled.
 */
#include "stored_keys_panel.h"

#include "kit_style.h"
#include "panel_widget.h"
#include "secret_store.h"
#include "statistics_log.h"
#include "theme.h"
#include "user_settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace tessaro {

StoredKeysPanel::StoredKeysPanel(UserSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("storedKeysPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 4);
    auto *panel = new kit::PanelWidget(this);
    panel->setPanel(12, kit::quaternaryFill(0.3));
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    m_notice = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::PrimaryText), panel);
    m_notice->setObjectName(QStringLiteral("storedKeysNotice"));
    m_notice->setWordWrap(true);
    column->addWidget(m_notice);
    column->addWidget(kit::makeLabel(tr("Your stored API keys"), TextStyle::Headline,
                                     theme::color(ColorRole::PrimaryText), panel, QFont::DemiBold));
    column->addWidget(kit::makeLabel(tr("Choose the key to connect with; you can manage them all in the App Store "
                                        "Connect settings afterwards."),
                                     TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), panel));
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    column->addLayout(m_rows);
    m_error = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Red), panel);
    m_error->setObjectName(QStringLiteral("storedKeysError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    // Signals report only later changes, so the direct call below is needed to show the state the
    // settings already have.
    connect(&m_settings, &UserSettings::apiKeyProfilesChanged, this, &StoredKeysPanel::rebuild);
    connect(&m_settings, &UserSettings::keyNoticeChanged, this, &StoredKeysPanel::rebuild);
    rebuild();
}

void StoredKeysPanel::rebuild()
{
    const APIKeyProfileList &stored = m_settings.apiKeyProfiles();
    const bool stranded = !stored.isEmpty() && !profiles::profileInUse(stored);
    setVisible(stranded);
    m_notice->setText(m_settings.keyNotice());
    m_notice->setVisible(!m_settings.keyNotice().isEmpty());
    // takeAt() hands the layout item over but leaves its widget alone, so both are disposed of
    // here. The row goes through deleteLater() because rebuild() can run inside the click of a
    // button in that very row: use() clears the notice, and the signal for that leads straight
    // back here.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *row = item->widget())
            row->deleteLater();
        delete item;
    }
    if (!stranded)
        return;
    for (const APIKeyProfile &profile : stored) {
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(kit::makeLabel(profile.name, TextStyle::Body, theme::color(ColorRole::PrimaryText), row));
        line->addWidget(
            kit::makeLabel(profile.maskedKeyID(), TextStyle::Caption, theme::color(ColorRole::SecondaryText), row));
        line->addStretch(1);
        auto *useButton = new QPushButton(tr("Use This Key"), row);
        // useButton() finds the button by this name, so both must format the id alike.
        useButton->setObjectName(QStringLiteral("useKey-") + profile.id.toString(QUuid::WithoutBraces));
        // A rebuild in the middle of an activation must not bring back buttons that can be
        // pressed.
        useButton->setEnabled(!m_activating);
        // The id is copied: `profile` refers into the settings' list, which may be replaced before
        // the click.
        connect(useButton, &QPushButton::clicked, this, [this, id = profile.id] { use(id); });
        line->addWidget(useButton);
        m_rows->addWidget(row);
    }
}

QPushButton *StoredKeysPanel::useButton(const QUuid &id) const
{
    return findChild<QPushButton *>(QStringLiteral("useKey-") + id.toString(QUuid::WithoutBraces));
}

QString StoredKeysPanel::noticeText() const
{
    // isHidden() looks at the label's own flag, so the text is returned even while a parent widget
    // is not on screen.
    return m_notice->isHidden() ? QString() : m_notice->text();
}

QString StoredKeysPanel::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void StoredKeysPanel::use(const QUuid &id)
{
    if (m_activating)
        return;
    // Set before the coroutine starts, since it runs at once up to its first suspension and may
    // call rebuild() on the way.
    m_activating = true;
    m_error->hide();
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setEnabled(false);
    // The user's own choice: the application connects with it and the
    // service's answer to its requests tells whether it works.
    [](QPointer<StoredKeysPanel> self, UserSettings &settings, QUuid id) -> QCoro::Task<void> {
        // The lambda captures nothing and takes all it needs as parameters: those are copied into
        // the coroutine, while captures would vanish with the temporary lambda at the first
        // suspension.
        qCInfo(lcStatistics).noquote() << "Activating a stored API key from the welcome";
        std::optional<QString> failure;
        try {
            settings.setKeyNotice(QString());
            co_await settings.setActiveAPIKeyProfile(id);
            qCInfo(lcStatistics).noquote() << "Activated a stored API key from the welcome";
        } catch (const SecretStoreError &error) {
            failure = QString::fromUtf8(error.what());
            qCCritical(lcStatistics).noquote() << "❌ Activating a stored API key failed:" << *failure;
        }
        // The panel may have been destroyed while the keychain was working; the QPointer is null
        // then and no member may be touched.
        if (!self)
            co_return;
        // Cleared before rebuild(), which would otherwise create the rows disabled. The error
        // label is not touched by rebuild(), so a message set here stays until the next press.
        self->m_activating = false;
        if (failure) {
            self->m_error->setText(tr("The key could not be activated: %1").arg(*failure));
            self->m_error->show();
        }
        self->rebuild();
    }(QPointer(this), m_settings, id);
}

} // namespace tessaro
