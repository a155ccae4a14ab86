#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace tessaro::kit {

// Keyboard paths of a sheet that narrows a list by a search field: the field
// has the focus when the sheet opens, so typing right away searches; Down
// moves into the list and Up and Down walk it (Up from the first entry goes
// back to the field); Enter in the field picks the entry when the search left
// exactly one, and otherwise picks nothing (severalMatch() tells the sheet
// when several are left, so it can say why); Escape in a field with text
// clears the search, and only Escape in an empty field reaches the sheet.
// What Enter picked is all it picks until the search text changes: a pick
// may change the list (an addition joins the languages), and what the search
// then leaves is no entry the user chose, nor one they may have seen.
// `entries` lists the entries shown now, top to bottom; it is asked on every
// key, so lists built afresh need no notice.
class SearchListKeys final : public QObject {
    Q_OBJECT
public:
    using Entries = std::function<QList<QAbstractButton *>()>;

    SearchListKeys(QLineEdit *field, Entries entries);

    // Installs the keys on `field`, which takes the focus when its sheet
    // first shows. Owned by the field.
    static SearchListKeys *attach(QLineEdit *field, Entries entries);

signals:
    // Enter was pressed in the field while `count` entries (more than one)
    // matched, so nothing was picked.
    void severalMatch(int count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusEntry(QAbstractButton *entry);

    QPointer<QLineEdit> m_field;
    Entries m_entries;
    bool m_focusGiven = false;
    // Whether Enter picked since the search text last changed.
    bool m_picked = false;
};

} // namespace tessaro::kit
