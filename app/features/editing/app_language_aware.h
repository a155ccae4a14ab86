#pragma once

#include "app_store_app.h"

#include <QMetaObject>
#include <QObject>

#include <functional>

namespace vantro {
class TrackableEntity;
}

namespace tessaro {

// An entity that shows store texts of one language at a time: the app info's
// current locale. When that locale changes (or the app info is replaced) the
// entity reloads its fields from the app model through loadData(), dropping
// unsaved edits of the previous language; whoever switches the language asks
// about languageBoundChanges() first.
//
//     MyEntity(AppStore::AppPtr app, ...) {
//         ...
//         loadData();
//         observeLanguageChanges(this);   // last, with the entity as context
//     }
class AppLanguageAware {
public:
    virtual ~AppLanguageAware() = default;

    virtual AppStore::AppPtr app() const = 0;
    // Replaces the tracked fields with the model's values for the current
    // locale and marks every field saved.
    virtual void loadData() = 0;

    // The edits a switch of the store language would drop, and dropping just
    // those. An entity that also holds fields of no language keeps them: by
    // default every edit of the entity is bound to its language.
    virtual bool hasLanguageBoundChanges() const;
    virtual void discardLanguageBoundChanges();

    // The app information localizations changed while the language stayed
    // (a language was added, a save wrote one back): an entity may take up
    // what it could not show before. Called on the main thread after the
    // change returns; must never drop an edit. Does nothing by default.
    virtual void appInfoLocalizationsChanged() {}

protected:
    // Follows the current locale while `context` lives. Every change is
    // answered by one reload on the main thread after the signal returns;
    // changes in one burst are answered by one reload, which reads the model
    // as it is by then. A fresh load of the app's details from the service is
    // taken over too, but only by an entity holding no language-bound edits:
    // a reload never drops what the user typed. Driven by the model's
    // signals: nothing polls.
    void observeLanguageChanges(QObject *context);
};

// The language-aware entities of `app` (those observing its language) that
// hold language-bound edits not saved yet: a switch of the store language
// would reload them.
QList<vantro::TrackableEntity *> languageBoundChanges(const AppStore::App &app);

// Drops the language-bound edits of those entities, nothing else.
void discardLanguageBoundChanges(const QList<vantro::TrackableEntity *> &entities);

// The language the editors show: the app info's current locale, else the
// app's primary language.
QString currentStoreLanguage(const AppStore::App &app);

// A locale code in its own language ("de-DE" -> "Deutsch (Deutschland)"), or
// the code itself when the platform has no name for it.
QString localeDisplayName(const QString &code);

} // namespace tessaro
