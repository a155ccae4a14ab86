#include "keychain_secret_store.h"

#include "application_id.h"
#include "statistics_log.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QPromise>
#include <QThread>

#include <QCoroFuture>

#include <exception>
#include <memory>

namespace tessaro {

namespace {

// What a finished job leaves behind, copied out on the keychain thread.
struct JobOutcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QByteArray data;
};

QThread *s_keychainThread = nullptr;

void stopKeychainThread()
{
    s_keychainThread->quit();
    // A job still waiting for the service then ends unanswered. A thread stuck
    // in a blocking call is left behind rather than destroyed while running.
    s_keychainThread->wait(QDeadlineTimer(2000));
}

// Every job runs on one thread of its own. The library starts a job from the
// event loop of the thread that owns it, and the Secret Service client takes
// each of its round trips from there too: on the main thread, the read of the
// stored keys that start-up asks for before building the first window would
// only begin once the window is built and the event loop runs. One thread for
// all jobs, as the library keeps a single queue that must stay on one thread.
QObject *keychainContext()
{
    static QObject *context = [] {
        s_keychainThread = new QThread;
        s_keychainThread->setObjectName(QStringLiteral("keychain"));
        auto *object = new QObject;
        object->moveToThread(s_keychainThread);
        s_keychainThread->start();
        qAddPostRoutine(stopKeychainThread);
        return object;
    }();
    return context;
}

// Starts the job on the keychain thread at once, not on the caller's next
// pass through its event loop. `prepare` fills in what the job needs beyond its key.
template<typename Job, typename Prepare>
QFuture<JobOutcome> startJob(const QString &service, const QString &account, Prepare prepare)
{
    auto promise = std::make_shared<QPromise<JobOutcome>>();
    QFuture<JobOutcome> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        keychainContext(),
        [promise, service, account, prepare = std::move(prepare)] {
            // Deletes itself once it has finished.
            auto *job = new Job(service);
            job->setInsecureFallback(false);
            job->setKey(account);
            prepare(*job);
            QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job *done) {
                JobOutcome outcome{done->error(), done->errorString(), {}};
                if (const auto *read = qobject_cast<const QKeychain::ReadPasswordJob *>(done))
                    outcome.data = read->binaryData();
                promise->addResult(std::move(outcome));
                promise->finish();
            });
            job->start();
        },
        Qt::QueuedConnection);
    return future;
}

QCoro::Task<JobOutcome> outcomeOf(QFuture<JobOutcome> future)
{
    const QFuture<void> finished(future);
    co_await finished;
    if (future.resultCount() == 0)
        co_return JobOutcome{QKeychain::OtherError, QStringLiteral("The keychain stopped before answering"), {}};
    co_return future.result();
}

const auto keyOnly = [](QKeychain::Job &) {};

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(service.isEmpty() ? QString::fromLatin1(kApplicationId) : std::move(service))
{
}

QCoro::Task<std::optional<QByteArray>> KeychainSecretStore::read(QString account)
{
    const QFuture<JobOutcome> job = startJob<QKeychain::ReadPasswordJob>(m_service, account, keyOnly);
    const JobOutcome outcome = co_await outcomeOf(job);
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        throw SecretStoreError(SecretStoreError::Operation::Read, account, outcome.errorString);
    co_return outcome.data;
}

QCoro::Task<void> KeychainSecretStore::remove(QString account)
{
    const QFuture<JobOutcome> job = startJob<QKeychain::DeletePasswordJob>(m_service, account, keyOnly);
    const JobOutcome outcome = co_await outcomeOf(job);
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        throw SecretStoreError(SecretStoreError::Operation::Delete, account, outcome.errorString);
}

QCoro::Task<void> KeychainSecretStore::add(const QString &account, const QByteArray &secret)
{
    const QFuture<JobOutcome> job = startJob<QKeychain::WritePasswordJob>(
        m_service, account, [secret](QKeychain::WritePasswordJob &job) { job.setBinaryData(secret); });
    const JobOutcome outcome = co_await outcomeOf(job);
    if (outcome.error != QKeychain::NoError)
        throw SecretStoreError(SecretStoreError::Operation::Write, account, outcome.errorString);
}

QCoro::Task<void> KeychainSecretStore::write(QString account, QByteArray secret)
{
    const std::optional<QByteArray> previous = co_await read(account);
    co_await remove(account);
    std::exception_ptr addFailure;
    try {
        co_await add(account, secret);
    } catch (const SecretStoreError &) {
        addFailure = std::current_exception();
    }
    if (!addFailure)
        co_return;
    // The old item is already gone: put it back so a failed write loses nothing.
    if (previous) {
        try {
            co_await add(account, *previous);
        } catch (const SecretStoreError &restoreError) {
            qCWarning(lcStatistics).noquote()
                << "❌ Could not restore keychain item" << account << "after a failed write:" << restoreError.detail();
        }
    }
    std::rethrow_exception(addFailure);
}

} // namespace tessaro
