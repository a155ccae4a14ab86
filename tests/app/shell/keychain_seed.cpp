// Stores one active API key profile (a freshly generated key) in the live
// keychain, so the application can be started as a returning user.
//   keychain_seed [--broken]   (--broken stores a key that does not decode)
#include "keychain_secret_store.h"
#include "test_keys.h"
#include "user_settings.h"
#include "wait_for.h"

#include <QCoreApplication>

using namespace tessaro;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool broken = app.arguments().contains(QStringLiteral("--broken"));
    KeychainSecretStore secrets;
    UserSettings settings(secrets);
    testing::waitFor(settings.load());
    const QString key =
        broken ? QStringLiteral("not a key") : QString::fromLatin1(fakes::generateEcKey().privateKeyPem);
    testing::waitFor(settings.saveAPIKeyProfiles({APIKeyProfile::create(
        QStringLiteral("Seeded"), QStringLiteral("KEY1234567"), QStringLiteral("issuer-1"), key, true)}));
    return settings.apiKeyProfiles().size() == 1 ? 0 : 1;
}
