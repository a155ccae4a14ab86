#pragma once

#include "app_store_app.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace tessaro {

class AppIconLoader;
class AppSelectionCard;
class ApplicationState;

namespace motion {
class Tween;
}

// The search field of the app picker.
class SearchBar final : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(QWidget *parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString &text);
    QLineEdit *field() const { return m_field; }
    QToolButton *clearButton() const { return m_clear; }
    // How far the focused look (blue symbol, ring) is shown: 0 to 1, easing.
    qreal focusProgress() const;

signals:
    void searchTextChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshFocusLook();

    QLabel *m_icon;
    QLineEdit *m_field;
    QToolButton *m_clear;
    motion::Tween *m_focus;
};

// What the picker shows when a search matches no app.
class EmptySearchResultsView final : public QWidget {
    Q_OBJECT
public:
    explicit EmptySearchResultsView(QWidget *parent = nullptr);
    void setSearchText(const QString &text);
    QString messageText() const;

private:
    QLabel *m_message;
};

// The sheet in which the user picks the app to manage. Choosing a card makes
// its app the selected one at once and closes the sheet a moment later.
class AppSelectorSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDismissDelayMs = 300;

    AppSelectorSheet(QList<AppStore::AppPtr> apps, ApplicationState &appState, AppIconLoader *iconLoader,
                     QWidget *parent = nullptr);

    // The apps whose display name or, failing that, bundle identifier contains
    // `searchText`, letter case ignored, in the given order. No trimming: a
    // search of blanks is a search.
    static QList<AppStore::AppPtr> filteredApps(const QList<AppStore::AppPtr> &apps, const QString &searchText);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    std::optional<QString> hoveredAppId() const { return m_hoveredAppId; }

    SearchBar *searchBar() const { return m_searchBar; }
    QList<AppSelectionCard *> cards() const;
    EmptySearchResultsView *emptyResults() const { return m_emptyResults; }
    QToolButton *closeButton() const { return m_close; }

private:
    void rebuildList();
    void refreshFlags();
    void choose(const AppStore::AppPtr &app);

    QList<AppStore::AppPtr> m_apps;
    ApplicationState &m_appState;
    QPointer<AppIconLoader> m_iconLoader;
    QString m_searchText;
    std::optional<QString> m_hoveredAppId;
    SearchBar *m_searchBar = nullptr;
    QToolButton *m_close;
    QVBoxLayout *m_list;
    QWidget *m_listContent;
    EmptySearchResultsView *m_emptyResults;
    QList<AppSelectionCard *> m_cards;
};

} // namespace tessaro
