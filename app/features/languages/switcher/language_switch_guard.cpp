#include "language_switch_guard.h"

#include "app_language_aware.h"
#include "app_languages.h"
#include "statistics_log.h"
#include "trackable_entity.h"

#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <QCoroTask>

namespace tessaro {

namespace {

QString namesOf(const QList<QPointer<vantro::TrackableEntity>> &entities)
{
    QStringList names;
    for (const auto &entity : entities)
        if (entity)
            names.append(entity->entityName());
    return QLocale().createSeparatedList(names);
}

void showSaveFailure(QWidget *parent, const QString &entityName, const QString &reason)
{
    auto *box = new QMessageBox(
        QMessageBox::Warning, QObject::tr("Could Not Save"),
        QObject::tr("The changes to %1 could not be saved, so the language was not switched.").arg(entityName),
        QMessageBox::Ok, parent);
    box->setInformativeText(reason + QLatin1Char('\n') +
                            QObject::tr("Your changes are still there: try again, or discard them."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Saves one entity after the other, then switches; the first failure stops it.
QCoro::Task<void> saveThenSwitch(QPointer<QWidget> parent, std::weak_ptr<AppLanguages> weakLanguages, QString locale,
                                 QList<QPointer<vantro::TrackableEntity>> entities)
{
    for (const QPointer<vantro::TrackableEntity> &entity : entities) {
        if (!entity || !entity->hasUnsavedChanges())
            continue;
        const QString name = entity->entityName();
        QString failure;
        try {
            co_await entity->saveChanges();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!failure.isEmpty()) {
            qCWarning(lcStatistics).noquote()
                << QStringLiteral("❌ Saving %1 before a language switch failed: %2").arg(name, failure);
            showSaveFailure(parent, name, failure);
            co_return;
        }
    }
    if (const std::shared_ptr<AppLanguages> languages = weakLanguages.lock())
        languages->setCurrentLanguage(locale);
}

} // namespace

void switchStoreLanguage(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, const QString &locale)
{
    if (!languages)
        return;
    const AppStore::AppPtr app = languages->app();
    const QList<vantro::TrackableEntity *> pending =
        app ? languageBoundChanges(*app) : QList<vantro::TrackableEntity *>();
    if (pending.isEmpty() || languages->currentLanguage().locale == locale) {
        languages->setCurrentLanguage(locale);
        return;
    }
    QList<QPointer<vantro::TrackableEntity>> entities;
    for (vantro::TrackableEntity *entity : pending)
        entities.append(entity);

    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("languageSwitchQuestion"));
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QObject::tr("Unsaved Changes"));
    box->setText(QObject::tr("Your changes to %1 are not saved yet.").arg(namesOf(entities)));
    box->setInformativeText(
        QObject::tr("Switching to %1 shows that language's texts instead. Save your changes "
                    "first, discard them, or stay on %2.")
            .arg(localeDisplayName(locale), localeDisplayName(languages->currentLanguage().locale)));
    QPushButton *save = box->addButton(QObject::tr("Save and Switch"), QMessageBox::AcceptRole);
    QPushButton *discard = box->addButton(QObject::tr("Discard and Switch"), QMessageBox::DestructiveRole);
    QPushButton *stay = box->addButton(QObject::tr("Stay"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(stay);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    const std::weak_ptr<AppLanguages> weakLanguages = languages;
    const QPointer<QWidget> guardedParent(parent);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [save, discard, weakLanguages, locale, entities, guardedParent](QAbstractButton *clicked) {
                         if (clicked == save) {
                             auto task = saveThenSwitch(guardedParent, weakLanguages, locale, entities);
                             Q_UNUSED(task);
                         } else if (clicked == discard) {
                             for (const QPointer<vantro::TrackableEntity> &entity : entities)
                                 if (entity)
                                     entity->discardChanges();
                             if (const std::shared_ptr<AppLanguages> languages = weakLanguages.lock())
                                 languages->setCurrentLanguage(locale);
                         }
                     });
    box->open();
}

} // namespace tessaro
