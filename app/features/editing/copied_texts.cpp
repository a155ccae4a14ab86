#include "copied_texts.h"

#include "app_language_aware.h"

#include <QCoreApplication>

namespace tessaro {

namespace {

std::optional<QString> versionText(const AppStore::AppStoreVersionLocalization &localization, CopiedText text)
{
    switch (text) {
    case CopiedText::description: return localization.description;
    case CopiedText::whatsNew: return localization.whatsNew;
    case CopiedText::keywords: return localization.keywords;
    case CopiedText::promotionalText: return localization.promotionalText;
    default: return std::nullopt;
    }
}

std::optional<QString> infoText(const AppStore::AppInfoLocalization &localization, CopiedText text)
{
    switch (text) {
    case CopiedText::appName: return localization.appName;
    case CopiedText::subtitle: return localization.subtitle;
    default: return std::nullopt;
    }
}

bool isAppInfoText(CopiedText text)
{
    return text == CopiedText::appName || text == CopiedText::subtitle;
}

// The primary language's text when the editors show another language and the
// primary one has a text to copy.
std::optional<QString> copiedSource(const AppStore::App &app, CopiedText text)
{
    if (currentStoreLanguage(app) == app.primaryLanguage())
        return std::nullopt;
    std::optional<QString> source = primaryLanguageText(app, text);
    if (source && source->isEmpty())
        return std::nullopt;
    return source;
}

} // namespace

std::optional<QString> primaryLanguageText(const AppStore::App &app, CopiedText text)
{
    const QString primary = app.primaryLanguage();
    if (isAppInfoText(text)) {
        if (!app.appInfo())
            return std::nullopt;
        for (const AppStore::AppInfoLocalization &localization : app.appInfo()->appInfoLocalizations())
            if (localization.locale == primary)
                return infoText(localization, text);
        return std::nullopt;
    }
    const AppStore::AppStoreVersionPtr version = app.currentVersion();
    if (!version)
        return std::nullopt;
    for (const AppStore::AppStoreVersionLocalization &localization : version->appStoreVersionLocalizations())
        if (localization.locale == primary)
            return versionText(localization, text);
    return std::nullopt;
}

kit::TrackedEditableFieldRow::Note copiedTextNote(const AppStore::AppPtr &app, CopiedText text)
{
    const std::weak_ptr<AppStore::App> weak = app;
    kit::TrackedEditableFieldRow::Note note;
    note.text = [weak, text](const QString &value) {
        const AppStore::AppPtr app = weak.lock();
        if (!app || value.isEmpty() || copiedSource(*app, text) != value)
            return QString();
        return QCoreApplication::translate("CopiedTexts", "Copied from %1 — still to translate")
            .arg(localeDisplayName(app->primaryLanguage()));
    };
    return note;
}

void followCopiedText(kit::TrackedEditableFieldRow *row, const AppStore::AppPtr &app)
{
    if (!row || !app)
        return;
    const auto refresh = [row] { row->refreshNote(); };
    for (const auto signal :
         {&AppStore::App::primaryLanguageChanged, &AppStore::App::appInfoChanged,
          &AppStore::App::selectedVersionChanged, &AppStore::App::versionsChanged, &AppStore::App::detailsReloaded})
        QObject::connect(app.get(), signal, row, refresh);
}

} // namespace tessaro
