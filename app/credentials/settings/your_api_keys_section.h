#pragma once

#include "api_key_profile.h"
#include "multi_key_app_store_connect_settings_entity.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPoint>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWindow;

namespace tessaro {

namespace kit {
class StillPointerGuard;
}

// One stored key in the list: name, masked key ID, the "ACTIVE" badge and one
// of "Valid", "Refused" or "Not Checked", and edit and remove buttons. A
// click anywhere else selects it. The badges read the key's standing, as the
// status card and the details do.
class APIKeyRow : public QAbstractButton {
    Q_OBJECT
public:
    using KeyStanding = MultiKeyAppStoreConnectSettingsEntity::KeyStanding;
    APIKeyRow(const KeyStanding &standing, bool isSelected, QWidget *parent = nullptr);
    // A new standing of the same key, shown in place: the row keeps its
    // height whichever badge it wears.
    void setStanding(const KeyStanding &standing, bool isSelected);

    const APIKeyProfile &key() const { return m_standing.key; }
    bool isSelected() const { return m_selected; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    bool showsActiveBadge() const { return m_standing.inUse; }
    bool showsValidBadge() const { return key().isValid && key().lastValidated && !m_standing.unjudged; }
    bool showsCheckFailedBadge() const { return !key().isValid && key().lastValidated && !m_standing.unjudged; }
    bool showsUncheckedBadge() const { return m_standing.unjudged.has_value(); }
    // The words of the badges, left to right.
    QStringList badgeTexts() const;
    // After its form's Save brought the user back to the list: the row says
    // its changes were saved, until the next form opens.
    void setSavedNoteShown(bool shown);
    bool showsSavedNote() const;

    QSize sizeHint() const override;

signals:
    void editRequested();
    void deleteRequested();
    // Clicked, and whether the pointer clicked it rather than a key.
    void opened(bool byPointer);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    KeyStanding m_standing;
    bool m_selected;
    // While a pointer's release is clicking the row.
    bool m_releasing = false;
    QLabel *m_name = nullptr;
    QLabel *m_maskedKeyID = nullptr;
    QWidget *m_activeBadge = nullptr;
    QWidget *m_savedNote = nullptr;
    // One place for the badge of the key's standing, as wide as the widest:
    // a new verdict moves nothing beside or below it.
    QWidget *m_validBadge = nullptr;
    QWidget *m_refusedBadge = nullptr;
    QWidget *m_uncheckedBadge = nullptr;
    QWidget *m_checkingBadge = nullptr;
    QToolButton *m_edit;
    QToolButton *m_delete;
};

// The list of stored keys with its search field and the add button. The
// search field shows from four keys on, and stays while a query is entered.
class YourAPIKeysSection : public QWidget {
    Q_OBJECT
public:
    // A removed key's row goes the way list rows go by default: fading while
    // the rows below move up.
    static constexpr std::chrono::milliseconds kLeaveDuration{350};

    explicit YourAPIKeysSection(QWidget *parent = nullptr);

    // `storedCount`: how many keys are stored, whatever the query narrowed.
    // The rows of keys in `removed` that leave the list fade out while their
    // room closes up; other rows come and go at once.
    void setKeys(const QList<APIKeyRow::KeyStanding> &keys, const QUuid &selectedKeyId, qsizetype storedCount,
                 const QSet<QUuid> &removed = {});

    QLineEdit *searchField() const { return m_search; }
    QWidget *searchRow() const { return m_searchRow; }
    QList<APIKeyRow *> rows() const { return m_rows; }
    // Rows of removed keys still on their way out.
    QList<APIKeyRow *> leavingRows() const;
    QAbstractButton *addNewButton() const { return m_addNew; }

signals:
    void searchTextChanged(const QString &text);
    // `byPointer`: a pointer chose the row, which is then under it; else a key did.
    void selected(const QUuid &id, bool byPointer);
    void editRequested(const QUuid &id);
    void deleteRequested(const APIKeyProfile &key);
    void addNewRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startLeaving(APIKeyRow *row);
    // Whether a pointer at rest over the list lies on what the row's room
    // closing would move: below the row's top, and not on the row itself.
    bool pointerRestsBelow(const APIKeyRow *row) const;
    // The rooms of rows gone from under a resting pointer close now.
    void closeHeldRooms();

    QWidget *m_searchRow;
    // Holds the rows; watched only while a removed row is on its way out.
    QWidget *m_rowsHost;
    bool m_layingOut = false;
    QLineEdit *m_search;
    QVBoxLayout *m_rowsLayout;
    QList<APIKeyRow *> m_rows;
    QSet<APIKeyRow *> m_leaving;
    // Rows gone, or fading, above a pointer at rest on the list: their room
    // stays until it moves or leaves, so nothing comes up under it.
    QSet<APIKeyRow *> m_roomHeld;
    QPoint m_roomRestAt;
    // The system window, watched for the pointer's first move while a room is held.
    QPointer<QWindow> m_pointerWatched;
    QAbstractButton *m_addNew;
    // From a removal under a pointer at rest to the pointer's first move.
    QPointer<kit::StillPointerGuard> m_stillAfterRemoval;
};

} // namespace tessaro
