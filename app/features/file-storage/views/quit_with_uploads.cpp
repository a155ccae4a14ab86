#include "quit_with_uploads.h"

#include "confirmation_question.h"
#include "default_r2_storage_service.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tessaro {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("QuitWithUploads", text);
}

bool uploadsRun()
{
    const QList<DefaultR2StorageService *> services = DefaultR2StorageService::instances();
    return std::any_of(services.cbegin(), services.cend(),
                       [](const DefaultR2StorageService *service) { return service->hasRunningUploads(); });
}

bool allIdle()
{
    const QList<DefaultR2StorageService *> services = DefaultR2StorageService::instances();
    return std::all_of(services.cbegin(), services.cend(),
                       [](const DefaultR2StorageService *service) { return service->isIdle(); });
}

// How long a stopped request may take to end before it is broken off again.
constexpr int kPatienceMs = 3000;

// Calls `proceed` once every service is idle: every stopped upload and
// request has ended, and no operation is left suspended, waiting for an
// answer that would never come once the application is gone. A stopped
// request answers at once; one that still has not after a while is broken
// off again rather than left behind.
void proceedWhenIdle(QWidget *window, std::function<void()> proceed)
{
    auto *waiter = new QObject(window);
    auto done = std::make_shared<bool>(false);
    const auto finish = [waiter, done, proceed] {
        if (*done)
            return;
        *done = true;
        waiter->deleteLater();
        proceed();
    };
    const auto check = [finish] {
        if (allIdle())
            finish();
    };
    for (DefaultR2StorageService *service : DefaultR2StorageService::instances())
        QObject::connect(service, &DefaultR2StorageService::idle, waiter, check, Qt::QueuedConnection);
    auto *patience = new QTimer(waiter);
    QObject::connect(patience, &QTimer::timeout, waiter, [check] {
        for (DefaultR2StorageService *service : DefaultR2StorageService::instances()) {
            if (!service->isIdle())
                service->stopEverything();
        }
        check();
    });
    patience->start(kPatienceMs);
    // Queued: what the stop resumed runs to its end first.
    QTimer::singleShot(0, waiter, check);
}

} // namespace

bool objectStoreWorkRuns()
{
    return uploadsRun() || !allIdle();
}

void stopObjectStoreWorkBeforeQuit(QWidget *window, std::function<void()> proceed)
{
    const QPointer<QWidget> owner(window);
    const auto stopThenProceed = [owner, proceed] {
        if (!owner)
            return;
        // Nothing running: the store stays usable should the close not happen.
        if (objectStoreWorkRuns()) {
            for (DefaultR2StorageService *service : DefaultR2StorageService::instances())
                service->stopEverything();
        }
        proceedWhenIdle(owner, proceed);
    };
    if (!uploadsRun()) {
        stopThenProceed();
        return;
    }
    auto *box =
        new QMessageBox(QMessageBox::Warning, tr("Uploads Running"),
                        tr("Files are still being uploaded to the object store."), QMessageBox::NoButton, window);
    box->setObjectName(QStringLiteral("quitWhileUploadingQuestion"));
    box->setInformativeText(tr("Quitting stops the uploads; files not sent yet are not stored."));
    QPushButton *keep = box->addButton(tr("Keep Uploading"), QMessageBox::RejectRole);
    QPushButton *stop = kit::addDestructiveAnswer(box, tr("Stop Uploads and Quit"), keep);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, window, [box, stop, stopThenProceed] {
        if (box->clickedButton() == stop)
            stopThenProceed();
    });
    box->open();
}

} // namespace tessaro
