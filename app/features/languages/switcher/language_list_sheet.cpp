#include "language_list_sheet.h"

#include "language_switcher.h"
#include "search_list_keys.h"

#include <QAbstractButton>
#include <QLineEdit>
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

} // namespace tessaro
