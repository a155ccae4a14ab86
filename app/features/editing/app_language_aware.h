#pragma once

#include "app_store_app.h"

#include "tracked.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <optional>

namespace vantro {
class TrackableEntity;
}

namespace tessaro {

// An entity that shows store texts of one language at a time: the app info's
// current locale. When that locale changes (or the app info is replaced) the
// entity reloads from the app model, dropping unsaved edits of the previous
// language and keeping those of its fields that belong to no language;
// whoever switches the language asks about languageBoundChanges() first.
//
// The texts of a language are declared with bindToShownLanguage() and loaded
// here, never by the entity: such a field holds the model's value of the
// language shown, or nothing while the model holds none, and takes up the
// language's value when its localization appears later (a language added,
// app information made), or nothing when it goes, unless it holds an edit.
//
//     MyEntity(AppStore::AppPtr app, ...) {
//         ...
//         bindToShownLanguage(name, [](const App &app) { return ...; });
//         loadData();
//         observeLanguageChanges(this);   // last, with the entity as context
//     }
class AppLanguageAware {
public:
    virtual ~AppLanguageAware() = default;

    virtual AppStore::AppPtr app() const = 0;
    // Replaces the tracked fields not bound to the shown language with the
    // model's values and marks them saved; the bound ones are loaded after it.
    // It runs on every change of the language shown too, which changes none
    // of those fields: one holding an unsaved edit keeps it
    // (loadUnlessEdited()).
    virtual void loadData() = 0;

    // What the model holds of one text in the language shown; none while it
    // holds nothing of that language.
    using LanguageText = std::function<std::optional<QString>(const AppStore::App &)>;
    // The same text in what saving the languages will create for a language
    // added and not saved yet.
    using CopiedLanguageText = std::function<std::optional<QString>(const LocalizationContent &)>;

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
    // Declares `field` as a text of the language shown, read by `text`.
    // observeLanguageChanges() loads those declared before it; one declared
    // after it is loaded at once. While the model holds none of a language
    // added and not saved yet, the field holds `copied` of what its save will
    // create, as the language's value: nothing is sent for it but with the
    // language, and what is typed over it is an edit. The copy follows the
    // additions and the language they copy, and gives way to what the store
    // holds once the language is saved.
    void bindToShownLanguage(vantro::Tracked<QString> &field, LanguageText text, CopiedLanguageText copied = {});
    // Gives every bound field holding no edit the model's value again (after
    // a discard, which goes back to the value last loaded).
    void settleShownLanguage() { loadShownLanguage(Reload::unedited); }

    // How loadData() loads a field that belongs to no language: with the
    // model's value unless it holds an edit, which a switch of the language
    // shown leaves as it is. The edit is then measured against the model's
    // value: one the model already holds is no change.
    template<typename T> static void loadUnlessEdited(vantro::Tracked<T> &field, const T &value)
    {
        if (!field.hasChanged())
            field.load(value);
        else if (!(field.originalValue() == value))
            field.markSaved(value);
    }

    // Follows the current locale while `context` lives. Every change is
    // answered by a reload before the signal returns: in the turn of the
    // change the bound fields already hold the new language's values, so what
    // is typed into one from then on is an edit of that language's text. A
    // fresh load of the app's details from the service is taken over too,
    // but only by an entity holding no language-bound edits: a reload never
    // drops what the user typed. Driven by the model's signals: nothing polls.
    void observeLanguageChanges(QObject *context);

private:
    friend class LanguageChangeObserver;
    struct BoundText {
        vantro::Tracked<QString> *field;
        LanguageText text;
        CopiedLanguageText copied;
        // Loaded with a value of the language, not with nothing.
        bool held = false;
        // That value is the copy a language added and not saved shows, not
        // what the store holds.
        bool copy = false;
    };
    enum class Reload {
        all,
        // Fields holding an edit keep it.
        unedited,
        // As `unedited`, and only where the model came to hold the language
        // or ceased to: a text written back keeps the field as typed.
        appeared,
    };
    // Every bound field gets the shown language's value, or nothing.
    void loadShownLanguage(Reload which);
    void loadShownText(BoundText &bound, Reload which);

    QList<BoundText> m_boundTexts;
    bool m_observing = false;
};

// Follows the app information `app` shows while `context` lives: `attach`
// is called with it now and again each time the app replaces it (never with
// none), and the connections it returns are dropped with the app information
// they were made to. `replaced` runs after each replacement.
using AppInfoAttach = std::function<QList<QMetaObject::Connection>(AppStore::AppInfo &info)>;
void followShownAppInfo(const AppStore::AppPtr &app, QObject *context, AppInfoAttach attach,
                        std::function<void()> replaced = {});

// The language-aware entities of `app` (those observing its language) that
// hold language-bound edits not saved yet: a switch of the store language
// would reload them.
QList<vantro::TrackableEntity *> languageBoundChanges(const AppStore::App &app);

// Drops the language-bound edits of those entities, nothing else.
void discardLanguageBoundChanges(const QList<vantro::TrackableEntity *> &entities);

// The language the editors show: the app info's current locale, else the
// app's primary language.
QString currentStoreLanguage(const AppStore::App &app);

// The languages the app keeps store texts in: those of the current version
// and of the app information, each once, the primary language among them.
QStringList appStoreLanguages(const AppStore::App &app);

// What every view says of a language App Store Connect holds no app
// information for (no name, subtitle or privacy URLs): the short status, and
// the sentence saying how it gets some.
QString noAppInformationStatus();
QString noAppInformationText(const QString &locale);

// A locale code in its own language ("de-DE" -> "Deutsch (Deutschland)"), or
// the code itself when the platform has no name for it.
QString localeDisplayName(const QString &code);

} // namespace tessaro
