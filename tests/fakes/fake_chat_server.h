#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace fakes {

// A loopback stand-in for a chat-completion service, started by a test on
// 127.0.0.1 with a free port.
//  - Every request must carry "Authorization: Bearer <key>" with the key it was
//    given; otherwise 401 with the service's error body.
//  - GET /v1/models lists two models; POST /v1/chat/completions answers one
//    choice whose content is the configured answer ("Enhanced text" unless
//    set), and names the model "gpt-4o-mini-2024-07-18".
//  - Tests may delay replies (a delay ends early when the server stops), hold
//    them until released, make the next requests fail with a status and error
//    body, or answer raw bytes.
//  - Every request is recorded with its body.
class FakeChatServer {
public:
    struct Request {
        QString method;
        QString path;
        QByteArray authorization;
        QByteArray contentType;
        QJsonObject body;
    };

    explicit FakeChatServer(QString apiKey);
    ~FakeChatServer();
    FakeChatServer(const FakeChatServer &) = delete;
    FakeChatServer &operator=(const FakeChatServer &) = delete;

    bool start();
    void stop();
    QUrl baseUrl() const;

    void setApiKey(const QString &apiKey);
    // The content of the first choice of every completion.
    void setAnswer(const QString &content);
    void setModelName(const QString &model);
    void setLatency(std::chrono::milliseconds delay);
    // From now on requests whose path starts with `pathPrefix` (empty: all) wait
    // unanswered until released, so a test sees the client while it waits without
    // racing a clock. A held request ends unanswered when the server stops.
    void holdReplies(const QString &pathPrefix = {});
    // How many requests wait now.
    int heldReplies() const;
    // Lets the `count` requests held longest go on (all, when negative); later
    // requests the hold names are held still.
    void releaseReplies(int count = -1);
    // Lets every held request go on and holds no more.
    void stopHolding();
    // The next `times` requests to `path` answer `status` with
    // {"error": {"message", "type", "code"}}.
    void failNext(const QString &path, int status, const QString &message, const QString &code = {}, int times = 1);
    // The next completion answers these bytes with status 200.
    void replyRawNext(const QByteArray &body);

    QList<Request> requests() const;
    // Requests whose handler finished writing an answer (a cancelled client may have gone).
    int completedCount() const;
    void clearRequests();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace fakes
