#include "search_list_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>

namespace tessaro::kit {

SearchListKeys::SearchListKeys(QLineEdit *field, Entries entries)
    : QObject(field)
    , m_field(field)
    , m_entries(std::move(entries))
{
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, [this] { m_picked = false; });
}

SearchListKeys *SearchListKeys::attach(QLineEdit *field, Entries entries)
{
    return new SearchListKeys(field, std::move(entries));
}

void SearchListKeys::focusEntry(QAbstractButton *entry)
{
    entry->installEventFilter(this);
    entry->setFocus(Qt::TabFocusReason);
    for (QWidget *up = entry->parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            scroll->ensureWidgetVisible(entry, 0, 8);
            break;
        }
    }
}

bool SearchListKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::Show && !m_focusGiven) {
        // Shown with its sheet: the sheet's window hands the focus to it.
        m_focusGiven = true;
        m_field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_field)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QList<QAbstractButton *> entries = m_entries();
    if (watched == m_field) {
        if (key->key() == Qt::Key_Down && !entries.isEmpty()) {
            focusEntry(entries.first());
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter picks what the search left, if that is one entry; else it
            // does nothing, and never falls through to a button of the sheet.
            // Once it picked, it picks nothing more until the search changes:
            // what it picked, still listed or listed anew, is not clicked again.
            if (m_picked)
                return true;
            if (entries.size() == 1) {
                m_picked = true;
                entries.first()->click();
            } else if (entries.size() > 1) {
                emit severalMatch(int(entries.size()));
            }
            return true;
        }
        if (key->key() == Qt::Key_Escape && !m_field->text().isEmpty()) {
            // The search goes first; the next Escape is the sheet's.
            m_field->clear();
            return true;
        }
        return false;
    }
    const auto at = entries.indexOf(static_cast<QAbstractButton *>(watched));
    if (at < 0)
        return false;
    switch (key->key()) {
    case Qt::Key_Down:
        if (at + 1 < entries.size())
            focusEntry(entries.at(at + 1));
        return true;
    case Qt::Key_Up:
        if (at == 0)
            m_field->setFocus(Qt::BacktabFocusReason);
        else
            focusEntry(entries.at(at - 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: entries.at(at)->click(); return true;
    default: return false;
    }
}

} // namespace tessaro::kit
