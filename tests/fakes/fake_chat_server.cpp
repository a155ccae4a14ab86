#include "fake_chat_server.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace fakes {

namespace {

struct Failure {
    QString path;
    int status;
    QString message;
    QString code;
    int remaining;
};

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray errorBody(const QString &message, const QString &type, const QString &code)
{
    QJsonObject error{{QStringLiteral("message"), message}, {QStringLiteral("type"), type}};
    error.insert(QStringLiteral("code"), code.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(code));
    return json(QJsonObject{{QStringLiteral("error"), error}});
}

} // namespace

struct FakeChatServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    QString apiKey;
    QString answer = QStringLiteral("Enhanced text");
    QString model = QStringLiteral("gpt-4o-mini-2024-07-18");
    std::chrono::milliseconds latency{0};
    std::optional<QString> holdPrefix;
    // Held requests take tickets in arrival order; those below `releasedBelow` may go on.
    quint64 nextTicket = 0;
    quint64 releasedBelow = 0;
    int held = 0;
    QList<Failure> failures;
    std::optional<QByteArray> raw;
    QList<Request> requests;
    int completed = 0;

    void handle(const httplib::Request &request, httplib::Response &response);
};

void FakeChatServer::State::handle(const httplib::Request &request, httplib::Response &response)
{
    const QString path = QString::fromStdString(request.path);
    Request recorded;
    recorded.method = QString::fromStdString(request.method);
    recorded.path = path;
    recorded.authorization = QByteArray::fromStdString(request.get_header_value("Authorization"));
    recorded.contentType = QByteArray::fromStdString(request.get_header_value("Content-Type"));
    recorded.body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();

    std::unique_lock lock(mutex);
    requests.append(recorded);
    if (holdPrefix && path.startsWith(*holdPrefix)) {
        const quint64 ticket = nextTicket++;
        ++held;
        stopping.wait(lock, [&] { return stopped || ticket < releasedBelow; });
        --held;
        if (stopped)
            return;
    }
    if (latency.count() > 0) {
        stopping.wait_for(lock, latency, [this] { return stopped; });
        if (stopped)
            return;
    }
    const auto reply = [&](int status, const QByteArray &body) {
        response.status = status;
        response.set_content(body.toStdString(), "application/json");
        ++completed;
    };

    if (recorded.authorization != "Bearer " + apiKey.toUtf8()) {
        reply(401, errorBody(QStringLiteral("Incorrect API key provided."), QStringLiteral("invalid_request_error"),
                             QStringLiteral("invalid_api_key")));
        return;
    }
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        if (it->path != path)
            continue;
        const Failure failure = *it;
        if (--it->remaining <= 0)
            failures.erase(it);
        reply(failure.status, errorBody(failure.message, QStringLiteral("error"), failure.code));
        return;
    }
    if (request.method == "GET" && path == u"/v1/models") {
        QJsonArray data;
        for (const char *id : {"gpt-4o-mini", "gpt-4o"})
            data.append(QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                                    {QStringLiteral("object"), QStringLiteral("model")}});
        reply(200,
              json(QJsonObject{{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), data}}));
        return;
    }
    if (request.method == "POST" && path == u"/v1/chat/completions") {
        if (raw) {
            const QByteArray body = *raw;
            raw.reset();
            reply(200, body);
            return;
        }
        const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                  {QStringLiteral("content"), answer}};
        const QJsonObject choice{{QStringLiteral("index"), 0},
                                 {QStringLiteral("message"), message},
                                 {QStringLiteral("finish_reason"), QStringLiteral("stop")}};
        reply(200, json(QJsonObject{{QStringLiteral("id"), QStringLiteral("chatcmpl-1")},
                                    {QStringLiteral("object"), QStringLiteral("chat.completion")},
                                    {QStringLiteral("model"), model},
                                    {QStringLiteral("choices"), QJsonArray{choice}}}));
        return;
    }
    reply(404, errorBody(QStringLiteral("Unknown request"), QStringLiteral("invalid_request_error"), {}));
}

FakeChatServer::FakeChatServer(QString apiKey)
    : d(std::make_unique<State>())
{
    d->apiKey = std::move(apiKey);
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        d->handle(request, response);
    };
    // One request per connection: a client that keeps its connection open
    // would otherwise hold stop() until the keep-alive timeout.
    d->server.set_keep_alive_max_count(1);
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
}

FakeChatServer::~FakeChatServer()
{
    stop();
}

bool FakeChatServer::start()
{
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return false;
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    for (int i = 0; i < 5000 && !d->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void FakeChatServer::stop()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopped = true;
    }
    d->stopping.notify_all();
    if (d->thread.joinable()) {
        d->server.stop();
        d->thread.join();
    }
}

QUrl FakeChatServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(d->port));
}

void FakeChatServer::setApiKey(const QString &apiKey)
{
    std::lock_guard lock(d->mutex);
    d->apiKey = apiKey;
}

void FakeChatServer::setAnswer(const QString &content)
{
    std::lock_guard lock(d->mutex);
    d->answer = content;
}

void FakeChatServer::setModelName(const QString &model)
{
    std::lock_guard lock(d->mutex);
    d->model = model;
}

void FakeChatServer::setLatency(std::chrono::milliseconds delay)
{
    std::lock_guard lock(d->mutex);
    d->latency = delay;
}

void FakeChatServer::holdReplies(const QString &pathPrefix)
{
    std::lock_guard lock(d->mutex);
    d->holdPrefix = pathPrefix;
}

int FakeChatServer::heldReplies() const
{
    std::lock_guard lock(d->mutex);
    return d->held;
}

void FakeChatServer::releaseReplies(int count)
{
    {
        std::lock_guard lock(d->mutex);
        d->releasedBelow = count < 0 ? d->nextTicket : std::min(d->nextTicket, d->releasedBelow + quint64(count));
    }
    d->stopping.notify_all();
}

void FakeChatServer::stopHolding()
{
    {
        std::lock_guard lock(d->mutex);
        d->holdPrefix.reset();
        d->releasedBelow = d->nextTicket;
    }
    d->stopping.notify_all();
}

void FakeChatServer::failNext(const QString &path, int status, const QString &message, const QString &code, int times)
{
    std::lock_guard lock(d->mutex);
    d->failures.append({path, status, message, code, times});
}

void FakeChatServer::replyRawNext(const QByteArray &body)
{
    std::lock_guard lock(d->mutex);
    d->raw = body;
}

QList<FakeChatServer::Request> FakeChatServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

int FakeChatServer::completedCount() const
{
    std::lock_guard lock(d->mutex);
    return d->completed;
}

void FakeChatServer::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

} // namespace fakes
