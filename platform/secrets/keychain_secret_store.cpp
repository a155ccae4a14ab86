#include "keychain_secret_store.h"

#include "application_id.h"
#include "statistics_log.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

#include <exception>
#include <memory>

namespace tessaro {

namespace {

// Owns a job for the duration of one await: the job must not delete itself
// while the coroutine still reads its result.
template<typename Job>
std::unique_ptr<Job> makeJob(const QString &service, const QString &account)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

template<typename Job>
QCoro::Task<void> run(Job &job)
{
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(service.isEmpty() ? QString::fromLatin1(kApplicationId) : std::move(service))
{
}

QCoro::Task<std::optional<QByteArray>> KeychainSecretStore::read(QString account)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, account);
    co_await run(*job);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw SecretStoreError(SecretStoreError::Operation::Read, account, job->errorString());
    co_return job->binaryData();
}

QCoro::Task<void> KeychainSecretStore::remove(QString account)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, account);
    co_await run(*job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecretStoreError(SecretStoreError::Operation::Delete, account, job->errorString());
}

QCoro::Task<void> KeychainSecretStore::add(const QString &account, const QByteArray &secret)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, account);
    job->setBinaryData(secret);
    co_await run(*job);
    if (job->error() != QKeychain::NoError)
        throw SecretStoreError(SecretStoreError::Operation::Write, account, job->errorString());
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
