#pragma once

#include "api_key_profile.h"
#include "key_settings_text.h"
#include "multi_key_app_store_connect_settings_entity.h"
#include "user_settings.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tessaro {

struct StoredKeyUpdate;

class APIKeyChecker;
class APIKeyProfileFormEntity;
class ConnectionStatusSection;
class EditKeySection;
class KeyDetailsSection;
class KeyFormSection;
class MultiKeyAppStoreConnectSettingsEntity;
class UserSettings;
class YourAPIKeysSection;

namespace kit {
class ModernDetailView;
} // namespace kit

// The screen on which the user manages the App Store Connect API keys the
// application signs in with: connection status, the searchable key list, the
// selected key's details and actions, the add and edit forms in place of the
// list, and tips. It stores nothing itself; every change goes through its
// entity to UserSettings, whose activeProfileIdChanged tells the shell to
// reconnect.
class AppStoreConnectSettingsView_MultiKey_Redesigned : public QWidget {
    Q_OBJECT
public:
    enum class ScreenMode { list, adding, editing };

    // Shows the removal confirmation and answers through `decide` (true:
    // remove). The default opens a window-modal message box and returns at once.
    using RemovalPresenter = std::function<void(QWidget *parent, const keysettings::RemovalDialogTexts &texts,
                                                std::function<void(bool remove)> decide)>;

    // `userSettings` and `checker` must outlive the screen.
    AppStoreConnectSettingsView_MultiKey_Redesigned(UserSettings &userSettings, APIKeyChecker &checker,
                                                    QWidget *parent = nullptr);
    ~AppStoreConnectSettingsView_MultiKey_Redesigned() override;

    void setRemovalPresenter(RemovalPresenter presenter) { m_presenter = std::move(presenter); }

    MultiKeyAppStoreConnectSettingsEntity &entity() const { return *m_entity; }
    ScreenMode screenMode() const;
    std::optional<QUuid> selectedKeyId() const { return m_selectedKeyId; }
    std::optional<QUuid> editingKeyId() const { return m_editingKeyId; }
    const std::optional<APIKeyProfile> &showingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    APIKeyProfileList filteredKeys() const;

    ConnectionStatusSection *connectionStatus() const { return m_status; }
    YourAPIKeysSection *keysSection() const { return m_keys; }
    // Null when the list is not shown or no key is selected.
    KeyDetailsSection *detailsSection() const;
    // The add or edit form while one is shown.
    KeyFormSection *formSection() const { return m_form; }
    // A keychain failure or a removal notice, when one is shown.
    QString errorBannerText() const;
    QString noticeText() const;
    // True while a removal (with the checks of the remaining keys) runs.
    bool isRemoving() const { return m_removing; }

    // The actions of the screen, as its buttons trigger them.
    void startAdding(bool fromStatusSection = false);
    void startEditing(const QUuid &id, QWidget *opener = nullptr);
    void select(const QUuid &id, bool byPointer = false);
    void requestRemoval(const APIKeyProfile &profile);
    void activate(const QUuid &id);
    void verify(const APIKeyProfile &profile);

protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

signals:
    // A removal ended; the screen's state is settled.
    void removalFinished();

private:
    void refresh();
    void refreshStatus();
    // What the screen shows of a stored key, wherever it shows it.
    MultiKeyAppStoreConnectSettingsEntity::KeyStanding shownStanding(const APIKeyProfile &stored) const;
    void refreshList();
    void refreshForm();
    // Brings the details of the key just selected into sight.
    void revealDetails(bool byPointer);
    void scrollToDetails();
    void showActiveKeysIdentifiers();
    // The page's keyboard stops in the order the page shows them.
    QList<QWidget *> tabStops() const;
    void closeForm();
    void resetNewKeyEntity();
    void showNotice(const QString &text);
    // Keeps the keys' list at `listAt` in the view while what stands above
    // it changes (the notices and the status card of a removal).
    void holdTheList(int listAt);
    void showError(const QString &text);
    // The active key is about to change from here: the page built anew with
    // the connection stands where this one does.
    void keepPlaceThroughReconnect(std::optional<UserSettings::KeyPagePlace::Focus> focus = std::nullopt);
    // Where the focus goes once the key `removed` has gone: the row of the
    // key below it in the list (else above it), never one of its buttons,
    // or, with no other key listed, none: giveFocus() then takes the button
    // that adds a key.
    UserSettings::KeyPagePlace::Focus focusAfterRemoving(const QUuid &removed) const;
    void giveFocus(const UserSettings::KeyPagePlace::Focus &focus);
    // Notes where the focus is as a form opens over the list, and puts it
    // back there once the form is cancelled.
    void rememberFocusBeforeForm(QWidget *opener);
    void restoreFocusBeforeForm(const QUuid &edited);
    // Whether the page may move the focus, now on `focused`, to a place of its own.
    bool mayPlaceFocus(const QWidget *focused) const;
    // Puts the window's focus chain through the page's controls in the order
    // tabStops() gives, once what a refresh made is shown.
    void orderFocusChainSoon();
    void orderFocusChain();
    // Asks whether the stored key takes the name and issuer ID typed for it again.
    QCoro::Task<void> offerUpdate(const StoredKeyUpdate &update);
    void closeAddedForm(const QUuid &shown);
    static QCoro::Task<void> completeAdd(QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> self,
                                         QPointer<MultiKeyAppStoreConnectSettingsEntity> entity, APIKeyProfile profile);
    static QCoro::Task<void> completeEdit(QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> self,
                                          QPointer<MultiKeyAppStoreConnectSettingsEntity> entity,
                                          APIKeyProfile profile);
    static QCoro::Task<void> removeConfirmed(QPointer<AppStoreConnectSettingsView_MultiKey_Redesigned> self,
                                             QPointer<MultiKeyAppStoreConnectSettingsEntity> entity,
                                             APIKeyProfile profile);

    UserSettings &m_settings;
    APIKeyChecker &m_checker;
    MultiKeyAppStoreConnectSettingsEntity *m_entity;
    RemovalPresenter m_presenter;

    std::optional<QUuid> m_selectedKeyId;
    bool m_isAddingNewKey = false;
    std::optional<QUuid> m_editingKeyId;
    QPointer<APIKeyProfileFormEntity> m_newKeyEntity;
    std::optional<APIKeyProfile> m_showingDeleteConfirmation;
    QString m_searchText;
    bool m_removing = false;
    // Where the user puts the focus while a removal that changes the active key runs.
    QMetaObject::Connection m_removalFocusWatch;
    // Where this page is to stand once laid out, until drawn at a height it kept.
    std::optional<int> m_pendingPlace;
    // Given once this page, built anew for a change of the active key, is shown.
    std::optional<UserSettings::KeyPagePlace::Focus> m_pendingFocus;
    bool m_chainOrderPending = false;
    bool m_placeRangeChanged = false;

    QVBoxLayout *m_column = nullptr;
    kit::ModernDetailView *m_page = nullptr;
    QWidget *m_errorBanner = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_noticeBanner = nullptr;
    QLabel *m_noticeText = nullptr;
    QWidget *m_statusCard = nullptr;
    ConnectionStatusSection *m_status = nullptr;
    std::optional<APIKeyProfile> m_shownActive;
    bool m_statusBuilt = false;
    bool m_shownKeysStored = false;
    std::optional<QString> m_shownUnjudged;
    std::optional<QDateTime> m_shownCheckPassedBefore;
    // Runs from a Verify pressed on the status card: the card shows the check
    // as running at least this long, across the rebuilds its outcome brings.
    QTimer m_cardCheckShown;
    std::optional<MultiKeyAppStoreConnectSettingsEntity::KeyStanding> m_cardCheck;
    QWidget *m_keysCard = nullptr;
    YourAPIKeysSection *m_keys = nullptr;
    QWidget *m_detailsCard = nullptr;
    KeyDetailsSection *m_details = nullptr;
    QWidget *m_formHost = nullptr;
    KeyFormSection *m_form = nullptr;
    ScreenMode m_formMode = ScreenMode::list;
    QUuid m_formKeyId;
    QPointer<QWidget> m_focusBeforeForm;
    // Where the page stood when a form took the list's place: closing the
    // form (saved, cancelled or discarded) brings the page back there.
    std::optional<int> m_scrollBeforeForm;
};

// The sidebar's "App Store Connect" page.
QWidget *makeAppStoreConnectSettingsView(UserSettings &userSettings, APIKeyChecker &checker, QWidget *parent = nullptr);

} // namespace tessaro
