#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QStackedLayout;

namespace tessaro {

class APIKeyChecker;
class AppStoreConnectSettingsEntity;
class LocalAppStoreConnectRepository;
class PillButton;
class UserSettings;

namespace kit {
class SymbolView;
class TrackedFormContainer;
} // namespace kit

// One fact about how credentials are kept, on a faint panel.
class SecurityInfoRow : public QWidget {
    Q_OBJECT
public:
    SecurityInfoRow(const QString &icon, const QString &title, const QString &description, QWidget *parent = nullptr);
};

// The screen of the single stored key: key ID, issuer ID and private key,
// checked by a test request before Save, and a way to clear them.
class LegacyAppStoreConnectSettingsView : public QWidget {
    Q_OBJECT
public:
    // Shows the clear confirmation and answers through `decide` (true: clear).
    using ClearPresenter = std::function<void(QWidget *parent, std::function<void(bool clear)> decide)>;

    LegacyAppStoreConnectSettingsView(AppStoreConnectSettingsEntity &entity, LocalAppStoreConnectRepository &repository,
                                      QWidget *parent = nullptr);

    void setClearPresenter(ClearPresenter presenter) { m_presenter = std::move(presenter); }

    kit::TrackedFormContainer *container() const { return m_container; }
    PillButton *validateButton() const { return m_validate; }
    PillButton *clearButton() const { return m_clear; }
    // Empty while hidden.
    QString messageText() const;
    QString badgeText() const;
    QString errorText() const;

signals:
    void clearFinished();

private:
    void refresh();
    void requestClear();

    AppStoreConnectSettingsEntity &m_entity;
    LocalAppStoreConnectRepository &m_repository;
    ClearPresenter m_presenter;
    kit::TrackedFormContainer *m_container = nullptr;
    PillButton *m_validate = nullptr;
    QWidget *m_message = nullptr;
    QLabel *m_messageText = nullptr;
    QWidget *m_badge = nullptr;
    QLabel *m_badgeText = nullptr;
    kit::SymbolView *m_badgeSymbol = nullptr;
    PillButton *m_clear = nullptr;
    QLabel *m_error = nullptr;
};

// The sidebar's "App Store Connect" page: the multi-key screen, or the
// single-key screen while multi-key mode is off.
class AppStoreConnectSettingsView : public QWidget {
    Q_OBJECT
public:
    // `userSettings` and `checker` must outlive the view.
    AppStoreConnectSettingsView(UserSettings &userSettings, APIKeyChecker &checker, QWidget *parent = nullptr);
    ~AppStoreConnectSettingsView() override;

    bool useMultiKeyMode() const { return m_useMultiKeyMode; }
    void setUseMultiKeyMode(bool on);
    QWidget *shownScreen() const { return m_screen; }

private:
    void build();

    UserSettings &m_settings;
    APIKeyChecker &m_checker;
    AppStoreConnectSettingsEntity *m_legacyEntity;
    std::unique_ptr<LocalAppStoreConnectRepository> m_repository;
    bool m_useMultiKeyMode = true;
    QWidget *m_screen = nullptr;
};

} // namespace tessaro
