#pragma once

#include <QList>
#include <QString>

#include <memory>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace tessaro {

class AppLanguages;

// Makes `locale` the store language the editors show. A switch reloads every
// language-bound entity of the app (store texts, URLs, privacy URLs), so when
// any of them holds unsaved edits the user is asked first, window-modal over
// `parent`: save them and switch, discard them and switch, or stay. A failed
// save is shown and nothing is switched.
void switchStoreLanguage(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, const QString &locale);

// Takes back or marks for removal `locale`. Taking back an added language
// that the editors show moves them to the primary language, and is asked
// about first like any other switch.
void removeStoreLanguage(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, const QString &locale);

// Drops the pending language changes. When the language the editors show is
// one of the dropped additions they move to the primary language, and that
// is asked about first like any other switch.
void discardLanguageChanges(QWidget *parent, const std::shared_ptr<AppLanguages> &languages);

// What removing `locale` throws away besides the language itself: the
// unsaved edits the editors hold in it, when it is an addition not saved yet
// and the one they show, and not the primary language, which no removal
// drops. Empty when there are none. Whoever asks before dropping it says
// this, since those edits then go with it, unasked again.
QString editsDroppedWith(const AppLanguages &languages, const QString &locale);
// The same for discarding the pending language changes, which drops the
// addition shown even when it was made primary.
QString editsDiscardedWith(const AppLanguages &languages);

// Adds `locale`, or makes it the primary language, as asked for from
// `control` or from a confirmation over `parent`. While a save runs the
// languages refuse it: the control that asked is held, and the sheet it
// sits in says what was not done and why, on its own status line.
bool addStoreLanguage(QAbstractButton *control, const std::shared_ptr<AppLanguages> &languages,
                      const QString &locale);
void setStorePrimaryLanguage(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, const QString &locale);
// What the sheet says of an addition or a primary language that a running
// save held back.
QString notAddedBySave(const QString &locale);
QString notMadePrimaryBySave(const QString &locale);

// Turns a language's own actions (Set as Primary, Remove) off while a save
// runs, each saying when it can be used again, and back on after. A save on
// its way decides what the languages become: nothing changes them under it.
void holdLanguageActions(const QList<QToolButton *> &actions, bool held);

// Turns a control that adds `locale` off while a save runs, saying when it
// can be used, and back on after.
void holdLanguageAddition(QAbstractButton *control, const QString &locale, bool held);

} // namespace tessaro
