#include "look_up_api.h"

#include <QJsonParseError>

#include <stdexcept>

namespace tessaro::kit {

QJsonDocument JsonDecoder::decode(const QByteArray &body) const
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(error.errorString().toStdString());
    return document;
}

} // namespace tessaro::kit
