#include "app_language_aware.h"

#include "statistics_log.h"
#include "trackable_entity.h"

#include <QLocale>
#include <QPointer>

namespace tessaro {

namespace {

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
        connect(app.get(), &AppStore::App::appInfoChanged, this, [this] {
            watchAppInfo();
            scheduleReload();
        });
        connect(app.get(), &AppStore::App::detailsReloaded, this, [this] {
            if (!m_entity->hasLanguageBoundChanges())
                scheduleReload();
        });
        watchAppInfo();
    }

private:
    void watchAppInfo()
    {
        disconnect(m_infoConnection);
        disconnect(m_localizationsConnection);
        const AppStore::AppPtr app = m_app.lock();
        if (!app || !app->appInfo())
            return;
        m_infoConnection = connect(app->appInfo().get(), &AppStore::AppInfo::currentLocaleChanged, this,
                                   &LanguageChangeObserver::scheduleReload);
        // Not a reload: a save of one editor writes localizations back, and
        // a reload would drop the other editors' edits.
        m_localizationsConnection = connect(app->appInfo().get(), &AppStore::AppInfo::appInfoLocalizationsChanged, this,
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
                m_entity->appInfoLocalizationsChanged();
            },
            Qt::QueuedConnection);
    }

    void scheduleReload()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(this, &LanguageChangeObserver::reload, Qt::QueuedConnection);
    }

    void reload()
    {
        m_pending = false;
        const AppStore::AppPtr app = m_app.lock();
        const std::optional<QString> locale = app && app->appInfo() ? app->appInfo()->currentLocale() : std::nullopt;
        qCDebug(lcStatistics).noquote()
            << QStringLiteral("🌍 Language changed to: %1").arg(locale ? *locale : QStringLiteral("nil"));
        m_entity->loadData();
    }

    AppLanguageAware *m_entity; // owns the context this observer is a child of
    std::weak_ptr<AppStore::App> m_app;
    QMetaObject::Connection m_infoConnection;
    QMetaObject::Connection m_localizationsConnection;
    bool m_pending = false;
    bool m_localizationsPending = false;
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

void AppLanguageAware::observeLanguageChanges(QObject *context)
{
    const AppStore::AppPtr bound = app();
    new LanguageChangeObserver(this, bound, context);
    if (auto *entity = qobject_cast<vantro::TrackableEntity *>(context); entity && bound)
        new LanguageBoundLink(entity, bound.get());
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
    if (app.appInfo()) {
        if (const auto locale = app.appInfo()->currentLocale())
            return *locale;
    }
    return app.primaryLanguage();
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
