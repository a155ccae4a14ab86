#pragma once

#include <QString>

namespace tessaro {

// What it takes to address and sign requests to one bucket of an S3-compatible store.
struct R2Configuration {
    QString endpoint;
    QString accessKeyId;
    QString secretAccessKey;
    QString bucketName;
    QString region;

    // Endpoint, access key id, secret and bucket all non-empty. The region may be
    // empty (it then signs as "auto").
    bool isValid() const;

    // A value that holds a line break or another control character would end up
    // in a header or a URL; such a configuration is never used to sign.
    bool hasControlCharacters() const;

    friend bool operator==(const R2Configuration &, const R2Configuration &) = default;
};

// True when `text` holds a character below U+0020 or DEL (CR and LF among them).
bool containsControlCharacter(const QString &text);

} // namespace tessaro
