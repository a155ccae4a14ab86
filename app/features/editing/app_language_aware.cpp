#include "app_language_aware.h"

#include "statistics_log.h"
#include "trackable_entity.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>

#include <utility>

namespace tessaro {

// Watches one app's current locale for one entity and asks it to reload.
class LanguageChangeObserver final : public QObject {
public:
    LanguageChangeObserver(AppLanguageAware *entity, const AppStore::AppPtr &app, QObject *context)
        : QObject(context)
        , m_entity(entity)
        , m_app(app)
    {
        if (!app)
            return;
        followShownAppInfo(
            app, this,
            [this](AppStore::AppInfo &info) -> QList<QMetaObject::Connection> {
                // Not a reload on the localizations: a save of one editor
                // writes them back, and a reload would drop the other
                // editors' edits.
                return {connect(&info, &AppStore::AppInfo::currentLocaleChanged, this,
                                &LanguageChangeObserver::reload),
                        connect(&info, &AppStore::AppInfo::appInfoLocalizationsChanged, this,
                                &LanguageChangeObserver::scheduleLocalizationsChanged)};
            },
            [this] { reload(); });
        connect(app.get(), &AppStore::App::detailsReloaded, this, [this] {
            if (!m_entity->hasLanguageBoundChanges())
                reload();
        });
        // The texts of the language shown live in the current version's
        // localizations: another version, or its localizations replaced (a
        // language added, a save written back), may hold what the fields
        // could not show before. A language added and not saved shows what
        // its save will create, which follows the additions and the
        // language they copy.
        for (const auto signal : {&AppStore::App::selectedVersionChanged, &AppStore::App::versionsChanged})
            connect(app.get(), signal, this, [this, signal] {
                watchVersion();
                // Another version's texts are no text of this one: each
                // field holding no edit shows the version now selected.
                if (signal == &AppStore::App::selectedVersionChanged)
                    m_reloadUnedited = true;
                scheduleLocalizationsChanged();
            });
        connect(app.get(), &AppStore::App::pendingLanguageCopyChanged, this,
                &LanguageChangeObserver::scheduleLocalizationsChanged);
        watchVersion();
    }

private:
    void watchVersion()
    {
        disconnect(m_versionConnection);
        const AppStore::AppPtr app = m_app.lock();
        const AppStore::AppStoreVersionPtr version = app ? app->currentVersion() : nullptr;
        if (!version)
            return;
        m_versionConnection =
            connect(version.get(), &AppStore::AppStoreVersion::appStoreVersionLocalizationsChanged, this,
                    &LanguageChangeObserver::scheduleLocalizationsChanged);
    }

    void scheduleLocalizationsChanged()
    {
        if (m_localizationsPending)
            return;
        m_localizationsPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_localizationsPending = false;
                const bool unedited = std::exchange(m_reloadUnedited, false);
                m_entity->appInfoLocalizationsChanged();
                m_entity->loadShownLanguage(unedited ? AppLanguageAware::Reload::unedited
                                                     : AppLanguageAware::Reload::appeared);
            },
            Qt::QueuedConnection);
    }

    // At once, before the change returns: in the turn the language changes
    // the fields already show the new language's texts, so a key pressed
    // then edits those, never the texts of the language left.
    void reload()
    {
        const AppStore::AppPtr app = m_app.lock();
        const std::optional<QString> locale = app && app->appInfo() ? app->appInfo()->currentLocale() : std::nullopt;
        qCDebug(lcStatistics).noquote()
            << QStringLiteral("🌍 Language changed to: %1").arg(locale ? *locale : QStringLiteral("nil"));
        m_entity->loadData();
        m_entity->loadShownLanguage(AppLanguageAware::Reload::all);
    }

    AppLanguageAware *m_entity; // owns the context this observer is a child of
    std::weak_ptr<AppStore::App> m_app;
    QMetaObject::Connection m_versionConnection;
    bool m_localizationsPending = false;
    // A version selected since: the fields holding no edit all load again.
    bool m_reloadUnedited = false;
};

namespace {

class AppInfoFollower final : public QObject {
public:
    AppInfoFollower(const AppStore::AppPtr &app, QObject *context, AppInfoAttach attach,
                    std::function<void()> replaced)
        : QObject(context)
        , m_app(app)
        , m_attach(std::move(attach))
    {
        connect(app.get(), &AppStore::App::appInfoChanged, this, [this, replaced = std::move(replaced)] {
            reattach();
            if (replaced)
                replaced();
        });
        reattach();
    }

private:
    // Only the app information shown: one it replaced may still change.
    void reattach()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            disconnect(connection);
        m_connections.clear();
        const AppStore::AppPtr app = m_app.lock();
        if (app && app->appInfo() && m_attach)
            m_connections = m_attach(*app->appInfo());
    }

    std::weak_ptr<AppStore::App> m_app;
    AppInfoAttach m_attach;
    QList<QMetaObject::Connection> m_connections;
};

// Names one language-aware entity on its app, for languageBoundChanges(); goes
// with the entity.
class LanguageBoundLink final : public QObject {
public:
    LanguageBoundLink(vantro::TrackableEntity *entity, AppStore::App *app)
        : QObject(app)
        , m_entity(entity)
    {
        connect(entity, &QObject::destroyed, this, &QObject::deleteLater);
    }
    vantro::TrackableEntity *entity() const { return m_entity; }

private:
    QPointer<vantro::TrackableEntity> m_entity;
};

AppLanguageAware *languageAware(vantro::TrackableEntity *entity)
{
    return dynamic_cast<AppLanguageAware *>(entity);
}

} // namespace

bool AppLanguageAware::hasLanguageBoundChanges() const
{
    const auto *entity = dynamic_cast<const vantro::TrackableEntity *>(this);
    return entity && entity->hasUnsavedChanges();
}

void AppLanguageAware::discardLanguageBoundChanges()
{
    if (auto *entity = dynamic_cast<vantro::TrackableEntity *>(this))
        entity->discardChanges();
}

void AppLanguageAware::bindToShownLanguage(vantro::Tracked<QString> &field, LanguageText text,
                                           CopiedLanguageText copied)
{
    m_boundTexts.append(BoundText{&field, std::move(text), std::move(copied)});
    // Bound late, it holds the language shown from now on, as the others do.
    if (m_observing)
        loadShownText(m_boundTexts.last(), Reload::all);
}

void AppLanguageAware::loadShownLanguage(Reload which)
{
    for (BoundText &bound : m_boundTexts)
        loadShownText(bound, which);
}

void AppLanguageAware::loadShownText(BoundText &bound, Reload which)
{
    // Another language's value marked saved would be sent as this one's.
    const AppStore::AppPtr shown = app();
    std::optional<QString> text = shown ? bound.text(*shown) : std::nullopt;
    bool copy = false;
    if (!text && shown && bound.copied)
        if (const std::optional<LocalizationContent> pending = shown->pendingLanguageCopy(shown->shownLanguage())) {
            text = bound.copied(*pending);
            copy = true;
        }
    const bool heldCopy = bound.copy;
    if (which != Reload::all && bound.field->hasChanged()) {
        // An edit typed over a copy is kept, and measured against what the
        // language now reads: the store's value once it holds the language,
        // or the copy as it reads now.
        if (heldCopy && text) {
            bound.held = true;
            bound.copy = copy;
            if (!(bound.field->originalValue() == *text))
                bound.field->markSaved(*text);
        }
        return;
    }
    // A copy is never what the store holds: whatever it becomes, the field
    // takes it up.
    if (which == Reload::appeared && text.has_value() == bound.held && !copy && !heldCopy)
        return;
    bound.held = text.has_value();
    bound.copy = copy;
    const QString value = text.value_or(QString());
    if (which != Reload::all && value == bound.field->wrappedValue() && value == bound.field->originalValue())
        return;
    bound.field->load(value);
}

void AppLanguageAware::observeLanguageChanges(QObject *context)
{
    m_observing = true;
    loadShownLanguage(Reload::all);
    const AppStore::AppPtr bound = app();
    new LanguageChangeObserver(this, bound, context);
    if (auto *entity = qobject_cast<vantro::TrackableEntity *>(context); entity && bound)
        new LanguageBoundLink(entity, bound.get());
}

void followShownAppInfo(const AppStore::AppPtr &app, QObject *context, AppInfoAttach attach,
                        std::function<void()> replaced)
{
    if (app && context)
        new AppInfoFollower(app, context, std::move(attach), std::move(replaced));
}

QList<vantro::TrackableEntity *> languageBoundChanges(const AppStore::App &app)
{
    QList<vantro::TrackableEntity *> pending;
    for (const QObject *child : app.children()) {
        const auto *link = dynamic_cast<const LanguageBoundLink *>(child);
        vantro::TrackableEntity *entity = link ? link->entity() : nullptr;
        AppLanguageAware *aware = entity ? languageAware(entity) : nullptr;
        if (aware && aware->hasLanguageBoundChanges() && !pending.contains(entity))
            pending.append(entity);
    }
    return pending;
}

void discardLanguageBoundChanges(const QList<vantro::TrackableEntity *> &entities)
{
    for (vantro::TrackableEntity *entity : entities) {
        if (AppLanguageAware *aware = entity ? languageAware(entity) : nullptr)
            aware->discardLanguageBoundChanges();
    }
}

QString currentStoreLanguage(const AppStore::App &app)
{
    return app.shownLanguage();
}

QStringList appStoreLanguages(const AppStore::App &app)
{
    QStringList languages{app.primaryLanguage()};
    if (const AppStore::AppStoreVersionPtr version = app.currentVersion())
        for (const AppStore::AppStoreVersionLocalization &localization : version->appStoreVersionLocalizations())
            if (localization.locale)
                languages.append(*localization.locale);
    if (const AppStore::AppInfoPtr info = app.appInfo())
        for (const AppStore::AppInfoLocalization &localization : info->appInfoLocalizations())
            languages.append(localization.locale);
    languages.removeAll(QString());
    languages.removeDuplicates();
    return languages;
}

QString noAppInformationStatus()
{
    return QCoreApplication::translate("AppLanguageAware", "No app information yet");
}

QString noAppInformationText(const QString &locale)
{
    return QCoreApplication::translate("AppLanguageAware",
                                       "%1 has no app information on App Store Connect yet: no name, subtitle or "
                                       "privacy URLs. Save an app name for it in App Essentials to add it; the "
                                       "privacy URLs are copied from the primary language.")
        .arg(QStringLiteral("%1 (%2)").arg(localeDisplayName(locale), locale));
}

QString localeDisplayName(const QString &code)
{
    const QLocale locale(code);
    if (code.isEmpty() || locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return code;
    // The locale's own name of its language can carry the region ("American
    // English"); English is named plainly, as its other locales are.
    QString name = locale.language() == QLocale::English ? QStringLiteral("English") : locale.nativeLanguageName();
    if (name.isEmpty())
        return code;
    // Only a code that names a region gets the region, as the platform does.
    if (code.contains(QLatin1Char('-')) || code.contains(QLatin1Char('_'))) {
        const QString territory = locale.nativeTerritoryName();
        if (!territory.isEmpty())
            name += QStringLiteral(" (") + territory + QLatin1Char(')');
    }
    return name;
}

} // namespace tessaro
