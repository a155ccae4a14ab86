#include "r2_configuration.h"

namespace tessaro {

bool R2Configuration::isValid() const
{
    return !endpoint.isEmpty() && !accessKeyId.isEmpty() && !secretAccessKey.isEmpty() && !bucketName.isEmpty();
}

bool R2Configuration::hasControlCharacters() const
{
    return containsControlCharacter(endpoint) || containsControlCharacter(accessKeyId) ||
           containsControlCharacter(secretAccessKey) || containsControlCharacter(bucketName) ||
           containsControlCharacter(region);
}

bool containsControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace tessaro
