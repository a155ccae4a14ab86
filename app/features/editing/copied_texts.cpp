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

std::optional<QString> copiedText(const LocalizationContent &copy, CopiedText text)
{
    switch (text) {
    case CopiedText::description: return copy.description;
    case CopiedText::whatsNew: return copy.whatsNew;
    case CopiedText::keywords: return copy.keywords;
    case CopiedText::promotionalText: return copy.promotionalText;
    case CopiedText::appName: return copy.name;
    case CopiedText::subtitle: return copy.subtitle;
    default: return std::nullopt;
    }
}

std::optional<QString> languageText(const AppStore::App &app, const QString &locale, CopiedText text)
{
    if (isAppInfoText(text)) {
        if (!app.appInfo())
            return std::nullopt;
        for (const AppStore::AppInfoLocalization &localization : app.appInfo()->appInfoLocalizations())
            if (localization.locale == locale)
                return infoText(localization, text);
        return std::nullopt;
    }
    const AppStore::AppStoreVersionPtr version = app.currentVersion();
    if (!version)
        return std::nullopt;
    for (const AppStore::AppStoreVersionLocalization &localization : version->appStoreVersionLocalizations())
        if (localization.locale == locale)
            return versionText(localization, text);
    return std::nullopt;
}

struct CopiedSource {
    QString text;
    QString locale;
};

// The text the language shown was copied from, and that language's code: for
// a language added and not saved, the copy its save will make (from the
// language the languages editor chose); for one saved as an addition, the
// stored text of the language it was copied from. None where there is no
// text to copy, and for a language that had texts of its own: the copy's
// source among them, whichever language is primary now.
std::optional<CopiedSource> copiedSource(const AppStore::App &app, CopiedText text)
{
    const QString shown = currentStoreLanguage(app);
    std::optional<QString> source;
    QString from;
    if (const std::optional<LocalizationContent> copy = app.pendingLanguageCopy(shown)) {
        source = copiedText(*copy, text);
        from = copy->sourceLocale;
    } else {
        const AppStore::AppStoreVersionPtr version = app.currentVersion();
        if (isAppInfoText(text))
            from = app.appInfo() ? app.appInfoCopySource(shown) : QString();
        else
            from = version ? app.versionCopySource(version->id(), shown) : QString();
        source = languageText(app, from, text);
    }
    if (from.isEmpty() || from == shown || !source || source->isEmpty())
        return std::nullopt;
    return CopiedSource{*source, from};
}

} // namespace

kit::TrackedEditableFieldRow::Note copiedTextNote(const AppStore::AppPtr &app, CopiedText text)
{
    const std::weak_ptr<AppStore::App> weak = app;
    kit::TrackedEditableFieldRow::Note note;
    note.text = [weak, text](const QString &value) {
        const AppStore::AppPtr app = weak.lock();
        const std::optional<CopiedSource> source = app ? copiedSource(*app, text) : std::nullopt;
        if (value.isEmpty() || !source || source->text != value)
            return QString();
        return QCoreApplication::translate("CopiedTexts", "Copied from %1 — still to translate")
            .arg(localeDisplayName(source->locale));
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
          &AppStore::App::selectedVersionChanged, &AppStore::App::versionsChanged, &AppStore::App::detailsReloaded,
          &AppStore::App::pendingLanguageCopyChanged})
        QObject::connect(app.get(), signal, row, refresh);
}

} // namespace tessaro
