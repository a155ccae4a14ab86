#include "secret_store.h"

namespace tessaro {

namespace {

const char *operationName(SecretStoreError::Operation operation)
{
    switch (operation) {
    case SecretStoreError::Operation::Read: return "read";
    case SecretStoreError::Operation::Write: return "write";
    case SecretStoreError::Operation::Delete: return "delete";
    }
    return "access";
}

} // namespace

SecretStoreError::SecretStoreError(Operation operation, QString account, QString detail)
    : std::runtime_error(QStringLiteral("Keychain %1 of \"%2\" failed: %3")
                             .arg(QLatin1String(operationName(operation)), account, detail)
                             .toStdString())
    , m_operation(operation)
    , m_account(std::move(account))
    , m_detail(std::move(detail))
{
}

} // namespace tessaro
