#include "language_list_sheet.h"
#include "list_text.h"

#include "app_language_aware.h"
#include "language_switch_guard.h"
#include "language_switcher.h"
#include "save_discard_flow.h"
#include "search_list_keys.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

LanguageListSheet::LanguageListSheet(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent)
    : QDialog(parent)
    , m_appLanguages(std::move(appLanguages))
    , m_searchBar(new LanguageSearchBar)
{
    setModal(true);
    connect(m_searchBar, &LanguageSearchBar::searchTextChanged, this, [this](const QString &text) {
        m_searchText = text;
        scheduleRebuild();
    });
    kit::SearchListKeys::attach(m_searchBar->field(), [this] { return searchEntries(); });
    connect(m_appLanguages.get(), &vantro::TrackableEntity::changed, this, &LanguageListSheet::scheduleRebuild);
    connect(m_appLanguages.get(), &AppLanguages::currentLanguageChanged, this, &LanguageListSheet::scheduleRebuild);
}

void LanguageListSheet::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
    });
}

void LanguageListSheet::wrapInForm(QWidget *content, const kit::TrackedFormContainer::Options &options)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_form = new kit::TrackedFormContainer(m_appLanguages.get(), kit::TrackedFormContainer::Mode::edit, content,
                                           options);
    // Dropping an added language the editors show moves them to another
    // language, which is asked about like every switch.
    const QPointer<LanguageListSheet> self(this);
    m_form->flow()->setOnDiscard([self](vantro::TrackableEntity &) {
        if (self)
            discardLanguageChanges(self, self->m_appLanguages);
    });
    outer->addWidget(m_form);
}

void LanguageListSheet::showLists(QVBoxLayout *holder, QWidget *lists)
{
    if (m_lists) {
        holder->removeWidget(m_lists);
        m_lists->deleteLater();
    }
    holder->insertWidget(0, lists);
    m_lists = lists;
}

QString LanguageListSheet::copiedTextsNote() const
{
    // Saving creates an added language with the primary language's texts:
    // said before the save, so nobody publishes one language under another's
    // name unawares.
    const AppLanguages &languages = *m_appLanguages;
    QStringList added;
    for (const AppLanguage &language : languages.availableLanguages.wrappedValue())
        if (languages.isPendingAddition(language.locale))
            added.append(localeDisplayName(language.locale));
    if (added.isEmpty())
        return {};
    return tr("Saving creates %1 with a copy of the %2 texts: name, subtitle, description, keywords, what's new, "
              "promotional text and links. Translate them there afterwards.")
        .arg(listText(added), localeDisplayName(languages.primaryLanguage.wrappedValue().locale));
}

} // namespace tessaro
