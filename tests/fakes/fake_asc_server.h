#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace fakes {

class FakeUploadHost;

// One request as the fake received it. `path` and `query` are raw (still percent-encoded),
// `segments` the decoded path segments, `body` the parsed JSON body or null.
struct RecordedRequest {
    QString method;
    QString path;
    QStringList segments;
    QString query;
    QJsonValue body;
    QByteArray authorization;
    int status = 0;
};

// A loopback stand-in for App Store Connect, started by a test on 127.0.0.1 with a free port.
//  - Every request must carry a bearer JWT signed with the key whose public half it was given
//    (ES256, kid, iss, aud "appstoreconnect-v1", unexpired, exp - iat <= 1200); else 401.
//  - GET serves JSON:API documents from an in-memory store: /v1/{type}, /v1/{type}/{id},
//    /v1/{type}/{id}/{related}, with filter[...], sort, include, fields[...] and limit,
//    and /v1/{type}/{id}/relationships/{related} (the linkage, with meta.paging.total);
//    long lists are paged with links.next. PATCH, POST and DELETE change the store.
//  - As App Store Connect does, a relationship carries its linkage ("data": type and id) only on
//    a primary resource whose request names it in `include` (and, with fields[type], lists it);
//    otherwise, and on every resource in "included", it carries only its links (self, related).
//  - PATCH changes only the attributes and relationships it sends. A POST that creates what the
//    service holds once (a second localization of a locale under one parent, a second screenshot
//    set of a display type) or under a parent that does not exist is refused with 409.
//  - Tests may add latency, make requests fail, answer raw bytes, or apply a write only some
//    time after it was answered, per path.
//  - Every request is recorded; when ASC_CONTRACT_LOG names a file, each request the client
//    built itself is appended there as one JSON line {"method","path","query","body"}.
//
// Resources are stored as JSON:API resource objects: {"type","id","attributes","relationships"}.
// A child is found under its parent through its to-one relationship named after the parent's
// type in the singular (an appStoreVersion's "app"), or through the parent's own relationship.
class FakeAscServer {
public:
    struct Credentials {
        QString issuerId;
        QString keyId;
        QByteArray publicKeyPem;
    };

    explicit FakeAscServer(Credentials credentials);
    ~FakeAscServer();
    FakeAscServer(const FakeAscServer &) = delete;
    FakeAscServer &operator=(const FakeAscServer &) = delete;

    // Another key the service knows, as a team with several API keys has:
    // requests signed with it are let through like those of the first. Only
    // before start(): once serving, the key is refused (false).
    bool acceptKey(Credentials credentials);

    // Binds 127.0.0.1 on a free port and serves on a thread of its own.
    bool start();
    // How many requests the fake works on at once (each open connection holds
    // one worker); call before start(). The default suits a single client.
    void setWorkerThreads(int count);
    void stop();
    QUrl baseUrl() const;

    // Store. `put` inserts or replaces.
    void put(const QJsonObject &resource);
    // The service rates a declaration's answers whenever they change; from
    // now on it gives the app information `appInfoId` `rating` whatever they
    // are (its own rules, which an app's guess may not follow), or none for
    // an empty `rating`.
    void giveAgeRating(const QString &appInfoId, const QString &rating);
    void put(const QString &type, const QString &id, const QJsonObject &attributes,
             const QJsonObject &relationships = {});
    std::optional<QJsonObject> resource(const QString &type, const QString &id) const;
    QList<QJsonObject> resources(const QString &type) const;
    void clearStore();

    // {"data": {"type", "id"}}, for seeding relationships.
    static QJsonObject toOne(const QString &type, const QString &id);
    static QJsonObject errorDocument(int status, const QString &code, const QString &title, const QString &detail);

    // Behaviour.
    void setDefaultPageSize(int size);
    // "X-Rate-Limit" on every reply: "user-hour-lim:<limit>;user-hour-rem:<left>;", counting down.
    void setRateLimit(std::optional<int> hourlyLimit);
    // Delay every reply whose raw path starts with `pathPrefix` (empty: all);
    // the longest delay of the matching prefixes holds. Setting a prefix again
    // replaces its delay, so zero takes it back.
    void setLatency(std::chrono::milliseconds delay, const QString &pathPrefix = {});
    // From now on the replies to requests with this method whose raw path starts with
    // `pathPrefix` are worked out as the request arrives but held back until released, so
    // a test can order what the client hears without waiting on a clock.
    void holdReplies(const QString &method, const QString &pathPrefix);
    // How many replies are held now.
    int heldReplies() const;
    // Lets the `count` replies held longest go (all, when negative); later requests the
    // hold names are held still.
    void releaseReplies(int count = -1);
    // Lets every held reply go and holds no more.
    void stopHolding();
    // The next `times` requests with this method and raw path answer `status` with an error
    // document (or `errors` when given) and the extra headers.
    void failNext(const QString &method, const QString &path, int status, QJsonArray errors = {},
                  QList<QPair<QByteArray, QByteArray>> headers = {}, int times = 1);
    // The same for paths that start with `pathPrefix`, for resources whose id the server makes.
    void failNextUnder(const QString &method, const QString &pathPrefix, int status, int times = 1);
    // The next request with this method and raw path answers these bytes as JSON.
    void replyRawNext(const QString &method, const QString &path, int status, const QByteArray &body);
    // The next `times` writes (PATCH, POST or DELETE as `method`) under `pathPrefix` answer as if
    // applied, but what they change reaches the store only `applyAfter` after the request
    // arrived: a read made in between still sees the old state, as with a service that
    // confirms a write before every replica has it. Combined with setLatency, the answer can
    // come after the client gave up and the write land after the client read back.
    // The answer takes every write answered before into account (a duplicate of a pending
    // creation is refused); landing, the write applies only what it sent to the store as it is
    // then, and does not land where the store now refuses it (its parent was deleted).
    void setLateWrites(const QString &method, const QString &pathPrefix, std::chrono::milliseconds applyAfter,
                       int times = 1);
    // The same, but what they change reaches the store only when landLateWrites() is called,
    // so a test orders the landing against what the client does without waiting on a clock.
    void holdLateWrites(const QString &method, const QString &pathPrefix, int times = 1);
    // How many answered writes wait to land.
    int heldLateWrites() const;
    // Lands every write held by holdLateWrites, oldest first.
    void landLateWrites();

    // Screenshot uploads. A reservation (POST /v1/appScreenshots) joins its set's list and
    // answers upload operations on `host`, cut into parts of `partSize` bytes; a commit
    // checks its sourceFileChecksum (Base64 of the MD5 digest) against the bytes the host
    // received and answers 409 on a mismatch. Each later GET of that screenshot moves its
    // delivery state one step along `states` (the last one stays); "NONE" leaves the state
    // out, FAILED carries an error, COMPLETE adds an image asset of the PNG's size.
    void setUploadHost(FakeUploadHost *host, qint64 partSize = 5 * 1024 * 1024);
    void setDeliveryStates(const QStringList &states);
    // Commits whose checksum matched the uploaded bytes.
    int verifiedCommits() const;

    QList<RecordedRequest> requests() const;
    void clearRequests();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace fakes
