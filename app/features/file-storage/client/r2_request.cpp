#include "r2_request.h"

namespace tessaro {

void R2Request::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &field : m_headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0) {
            field.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

std::optional<QByteArray> R2Request::header(const QByteArray &name) const
{
    for (const auto &field : m_headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return std::nullopt;
}

} // namespace tessaro
