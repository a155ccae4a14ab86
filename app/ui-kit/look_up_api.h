#pragma once

#include <QByteArray>
#include <QJsonDocument>

class QNetworkAccessManager;

namespace tessaro::kit {

// Turns a reply body into a JSON document; a body that is not JSON throws
// rather than passing on an empty document that would read as "no results".
class JsonDecoder {
public:
    QJsonDocument decode(const QByteArray &body) const;
};

// What a lookup against a web API needs: the session its requests go through
// and the decoder for their answers. Both are borrowed and must outlive it.
class LookUpAPI {
public:
    LookUpAPI(QNetworkAccessManager &session, const JsonDecoder &jsonDecoder)
        : m_session(session), m_jsonDecoder(jsonDecoder)
    {
    }

    QNetworkAccessManager &session() const { return m_session; }
    const JsonDecoder &jsonDecoder() const { return m_jsonDecoder; }

private:
    QNetworkAccessManager &m_session;
    const JsonDecoder &m_jsonDecoder;
};

} // namespace tessaro::kit
