/*
 * Plays App Store Connect's JSON API over loopback HTTP for tests, keeping resources as JSON
 * objects in memory. A worker thread parses a request and checks its token, then under one mutex
 * chooses an injected failure, a late write or the ordinary path through handle(), records the
 * request and may wait before it answers. handle() lets handleScreenshots() go first, then lists,
 * creates, patches or deletes, resolving relationships from either side. Tests seed and script the
 * same State through the public methods. Keys have to be added before start(), and stop() ends the
 * waits and joins the threads.
 */
#include "fake_asc_server.h"

#include "fake_upload_host.h"

#include <QCryptographicHash>
#include <QHash>

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QUrlQuery>

#include <httplib.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace fakes {

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;
using Params = QList<QPair<QString, QString>>;

// Splits first and decodes afterwards, so an encoded & or = inside a value does not cut it in two.
// Repeated names stay separate entries, in the order sent.
Params decodedQuery(const QString &raw)
{
    return QUrlQuery(raw).queryItems(QUrl::FullyDecoded);
}

// Tells a parameter sent empty from one not sent at all; value() returns an empty string for both.
bool has(const Params &params, const QString &name)
{
    return std::any_of(params.begin(), params.end(), [&name](const auto &item) { return item.first == name; });
}

// The first entry of that name counts, and a repeated one is ignored.
QString value(const Params &params, const QString &name)
{
    for (const auto &[key, value] : params)
        if (key == name)
            return value;
    return {};
}

// What a step answers before it becomes an httplib response. The order of the fields matters, as
// replies are built in place: {204, {}, {}} is an answer without content.
struct Reply {
    int status = 200;
    QByteArray body;
    Headers headers;
};

// A scripted answer, served instead of the store's. An empty method matches each method. Entries
// are not removed when used up: a `remaining` of 0 merely stops them from matching, so a later
// entry for the same path gets its turn.
struct Failure {
    QString method;
    QString path;
    int status;
    QByteArray body;
    Headers headers;
    int remaining;
    bool prefix = false; // `path` matches every raw path that starts with it
};

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Wraps a single error in a reply. The status goes into the HTTP status and, as text, into the
// document.
Reply error(int status, const QString &code, const QString &title, const QString &detail)
{
    return {status, json(FakeAscServer::errorDocument(status, code, title, detail)), {}};
}

// Turns a type into the name its children use for it: appInfos becomes appInfo, and a name without
// a final s stays as it is.
QString singular(const QString &type)
{
    return type.endsWith(u's') ? type.chopped(1) : type;
}

// The resource type behind a relationship or include name.
QString typeForName(const QString &name)
{
    // Names whose type is not just their plural come first; primaryCategory and
    // primarySubcategoryOne both lead to appCategories. What remains follows the last line, where
    // appStoreVersion gains an s and appScreenshots is kept.
    if (name == u"items")
        return QStringLiteral("reviewSubmissionItems");
    if (name == u"build")
        return QStringLiteral("builds");
    if (name == u"app")
        return QStringLiteral("apps");
    if (name == u"dataUsages")
        return QStringLiteral("appDataUsages");
    if (name.endsWith(u"Category") || name.contains(u"Subcategory"))
        return QStringLiteral("appCategories");
    return name.endsWith(u's') ? name : name + u's';
}

// Reads linkage of either shape into (type, id) pairs: an object gives one, an array one per
// entry, null or missing data none. Callers therefore test for an empty list and need not tell the
// shapes apart.
QList<QPair<QString, QString>> identifiers(const QJsonValue &relationship)
{
    QList<QPair<QString, QString>> result;
    const QJsonValue data = relationship.toObject().value(QStringLiteral("data"));
    const auto read = [&result](const QJsonValue &value) {
        const QJsonObject object = value.toObject();
        result.append({object.value(QStringLiteral("type")).toString(), object.value(QStringLiteral("id")).toString()});
    };
    if (data.isArray()) {
        for (const QJsonValue &item : data.toArray())
            read(item);
    } else if (data.isObject()) {
        read(data);
    }
    return result;
}

// Decodes strictly: by default Qt skips characters outside the alphabet, and a damaged token would
// still decode to something. `ok` reports failure separately, as an empty text decodes
// successfully to an empty result.
QByteArray base64UrlDecode(const QByteArray &text, bool *ok)
{
    auto result =
        QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    *ok = bool(result);
    return result ? *result : QByteArray();
}

} // namespace

// A rule for writes that are answered now and applied later. It matches by exact method and path
// prefix, and `remaining` goes down with each match, whether or not the write is then accepted.
struct LateWrite {
    QString method;
    QString prefix;
    std::optional<std::chrono::milliseconds> applyAfter; // none: when the test lands it
    int remaining;
};

// A write answered but not yet in the store: the request itself, so that when it lands it
// changes only what it sent, to the store as it is then.
struct PendingWrite {
    QString method;
    QStringList segments;
    QString rawPath;
    QString rawQuery;
    QJsonValue body;
    QString createdId; // the id its answer gave a created resource
};

// What the server's threads share. The methods take no lock on `mutex` themselves: the caller
// holds it, and since it is not recursive they must not call public methods that lock it.
// verifyToken() is the exception: it runs without that mutex and guards its cache with
// verifiedMutex.
struct FakeAscServer::State {
    // Each key the service knows, its public key parsed once: OpenSSL 3 takes
    // about half a millisecond to decode a PEM key, which, paid per request,
    // made the fake the slowest part of a load.
    struct KnownKey {
        Credentials credentials;
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey{nullptr, &EVP_PKEY_free};
    };
    // Filled before the server thread starts and read without a lock from then on. The unique_ptr
    // inside makes the entries move-only.
    std::vector<KnownKey> knownKeys;
    // Tokens whose signature verified: a client reuses its token for many
    // requests, and the check costs as much as the rest of a reply.
    mutable std::mutex verifiedMutex;
    // Holds whole tokens, signature included. It vouches for the signature alone: verifyToken()
    // looks at expiry and the other claims before it consults this set, so a remembered token
    // still expires.
    mutable QSet<QByteArray> verifiedTokens;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    socket_t listeningSocket = INVALID_SOCKET;

    mutable std::mutex mutex;
    // One condition serves delays, held replies and late writers. Each waits with its own
    // predicate, so a change has to be made under `mutex` and announced with notify_all;
    // notify_one could wake a waiter whose predicate is still false.
    std::condition_variable stopping;
    bool stopped = false;
    // A resource must be in both `store` and `order`, and just once in `order`: ofType() walks
    // `order` and looks each key up here. One missing from `order` is found by id but not listed,
    // and a key left behind there yields an empty object.
    QMap<QString, QMap<QString, QJsonObject>> store; // type -> id -> resource
    QList<QString> order;                            // insertion order of "type/id"
    int defaultPageSize = 50;
    std::optional<int> rateLimit;
    // Counts refused requests too and feeds the remaining figure of the rate-limit header.
    // clearRequests() does not reset it.
    int requestCount = 0;
    QList<QPair<QString, std::chrono::milliseconds>> latencies;
    QList<QPair<QString, QString>> holds;    // method, path prefix
    QList<std::shared_ptr<bool>> heldGates; // of the replies held now, oldest first; true lets one go
    QList<Failure> failures;
    QList<LateWrite> lateWrites;
    QList<std::shared_ptr<PendingWrite>> pendingWrites; // answered, not landed, oldest first
    QList<std::shared_ptr<PendingWrite>> heldLandings;  // of those, the ones the test lands
    std::vector<std::thread> lateWriters;               // joined by stop()
    std::optional<QString> createdId;                   // the id the write being worked on gives what it creates
    QList<RecordedRequest> recorded;
    // A number is not handed out again, even after a delete or a refused create.
    int nextId = 1;
    // Borrowed, not owned. Null means that new screenshots get no upload operations.
    FakeUploadHost *uploadHost = nullptr;
    qint64 uploadPartSize = 5 * 1024 * 1024;
    QStringList deliveryStates{QStringLiteral("UPLOAD_COMPLETE"), QStringLiteral("COMPLETE")};
    QHash<QString, QStringList> pendingDeliveryStates; // screenshot id -> states still to come
    int verifiedCommits = 0;
    QHash<QString, QString> givenRatings; // appInfo id -> the rating the service gives whatever the answers

    void rateAnswers(const QJsonObject &declaration);

    std::optional<Reply> handleScreenshots(const QString &method, const QStringList &segments, const QJsonValue &body);
    QString verifyToken(const QByteArray &authorization) const;
    Reply handle(const QString &method, const QStringList &segments, const QString &rawPath, const Params &query,
                 const QString &rawQuery, const QJsonValue &body);
    Reply list(QList<QJsonObject> items, const QString &rawPath, const Params &query, const QString &rawQuery,
               bool linkageOnly = false);
    QJsonObject present(const QJsonObject &resource, const Params &query, bool primary) const;
    QString newId();
    std::optional<QPair<QString, QString>> parentOf(const QJsonObject &resource) const;
    std::optional<Reply> duplicateOf(const QJsonObject &created) const;
    Reply answerLate(const QString &method, const QStringList &segments, const QString &rawPath,
                     const QString &rawQuery, const QJsonValue &body, std::shared_ptr<PendingWrite> pending);
    void land(const std::shared_ptr<PendingWrite> &pending);
    void moveSubmittedVersions(const QJsonObject &submission, const QString &state);
    std::optional<Reply> reviewRule(const QString &method, const QString &type, const QJsonObject &data,
                                    QJsonObject *target) const;
    QJsonArray included(const QList<QJsonObject> &primary, const Params &query) const;
    QList<QJsonObject> related(const QJsonObject &parent, const QString &name) const;
    void linkToParents(const QJsonObject &child);
    void nameVersionForReview(const QJsonObject &item);
    void unlinkEverywhere(const QString &type, const QString &id);
    QList<QJsonObject> ofType(const QString &type) const;
    bool matches(const QJsonObject &resource, const QString &name, const QStringList &values) const;
    QJsonObject *find(const QString &type, const QString &id);
    const QJsonObject *find(const QString &type, const QString &id) const;
};

namespace {

// The rating App Store Connect gives a declaration's answers: the highest
// tier any answer reaches (a frequency answer at its mild or its intense
// level, a yes to one of the questions that are 17+ on their own).
QString ratingOfAnswers(const QJsonObject &answers)
{
    // The order decides: the two ways to ask for 17+ beat all the rest, and a kids age band then
    // fixes the rating at 4+ before the individual answers are looked at.
    if (answers.value(QStringLiteral("ageRatingOverride")).toString() == u"SEVENTEEN_PLUS" ||
        answers.value(QStringLiteral("seventeenPlus")).toBool())
        return QStringLiteral("SEVENTEEN_PLUS");
    if (answers.contains(QStringLiteral("kidsAgeBand")) && !answers.value(QStringLiteral("kidsAgeBand")).isNull())
        return QStringLiteral("FOUR_PLUS");
    struct Frequency {
        const char *name;
        int mild;
        int intense;
    };
    // Each row gives the age for a mild and for an intense answer; 17 in both columns means that
    // either one reaches the top tier.
    static const Frequency frequencies[] = {
        {"violenceCartoonOrFantasy", 9, 12},
        {"profanityOrCrudeHumor", 9, 12},
        {"matureOrSuggestiveThemes", 9, 12},
        {"violenceRealistic", 12, 17},
        {"horrorOrFearThemes", 12, 17},
        {"sexualContentOrNudity", 12, 17},
        {"violenceRealisticProlongedGraphicOrSadistic", 17, 17},
        {"sexualContentGraphicAndNudity", 17, 17},
        {"alcoholTobaccoOrDrugUseOrReferences", 4, 17},
        {"gamblingSimulated", 4, 17},
    };
    int age = 4;
    // An absent answer, or one with another value, leaves the age alone. Mild
    // violenceCartoonOrFantasy (9) with mild violenceRealistic (12) gives 12, so TWELVE_PLUS; a
    // yes to gambling below would lift that to 17.
    for (const Frequency &frequency : frequencies) {
        const QString answer = answers.value(QLatin1String(frequency.name)).toString();
        if (answer == u"INFREQUENT_OR_MILD" || answer == u"INFREQUENT")
            age = std::max(age, frequency.mild);
        else if (answer == u"FREQUENT_OR_INTENSE" || answer == u"FREQUENT")
            age = std::max(age, frequency.intense);
    }
    for (const char *yes : {"gambling", "unrestrictedWebAccess"})
        if (answers.value(QLatin1String(yes)).toBool())
            age = 17;
    switch (age) {
    case 17: return QStringLiteral("SEVENTEEN_PLUS");
    case 12: return QStringLiteral("TWELVE_PLUS");
    case 9: return QStringLiteral("NINE_PLUS");
    default: return QStringLiteral("FOUR_PLUS");
    }
}

} // namespace

// The service rates the answers as they change: the app information they
// belong to carries the new rating from then on.
void FakeAscServer::State::rateAnswers(const QJsonObject &declaration)
{
    const QString id = declaration.value(QStringLiteral("id")).toString();
    const QString rating = ratingOfAnswers(declaration.value(QStringLiteral("attributes")).toObject());
    // Searches from the app information's side, where the link is kept: each one whose
    // ageRatingDeclaration names this id is updated. One without that linkage keeps the rating it
    // has.
    auto infos = store.find(QStringLiteral("appInfos"));
    if (infos == store.end())
        return;
    for (auto it = infos->begin(); it != infos->end(); ++it) {
        const QJsonObject link = it->value(QStringLiteral("relationships"))
                                     .toObject()
                                     .value(QStringLiteral("ageRatingDeclaration"))
                                     .toObject()
                                     .value(QStringLiteral("data"))
                                     .toObject();
        if (link.value(QStringLiteral("id")).toString() != id)
            continue;
        QJsonObject attributes = it->value(QStringLiteral("attributes")).toObject();
        // A rating set by the test beats the calculated one. If it is empty the attribute is
        // removed; the calculated rating is never empty.
        const QString given = givenRatings.contains(it.key()) ? givenRatings.value(it.key()) : rating;
        if (given.isEmpty())
            attributes.remove(QStringLiteral("appStoreAgeRating"));
        else
            attributes.insert(QStringLiteral("appStoreAgeRating"), given);
        // JSON values are copied out of the store, so nothing changes there until the edited copy
        // is put back.
        it->insert(QStringLiteral("attributes"), attributes);
    }
}

// Returns the resources in the order they were first stored, which lists and pages inherit; the
// map alone would sort them by id.
QList<QJsonObject> FakeAscServer::State::ofType(const QString &type) const
{
    QList<QJsonObject> result;
    const auto typeIt = store.constFind(type);
    if (typeIt == store.constEnd())
        return result;
    for (const QString &key : order) {
        // Cut at the first slash, so an id may contain one but a type may not.
        const qsizetype slash = key.indexOf(u'/');
        if (QStringView(key).left(slash) == type)
            result.append(typeIt->value(key.mid(slash + 1)));
    }
    return result;
}

// The pointer leads into the store, so writing through it changes the resource itself. It is good
// until that entry is removed or the store is replaced.
QJsonObject *FakeAscServer::State::find(const QString &type, const QString &id)
{
    auto typeIt = store.find(type);
    if (typeIt == store.end())
        return nullptr;
    auto it = typeIt->find(id);
    return it == typeIt->end() ? nullptr : &*it;
}

// Uses constFind so that a lookup does not detach the shared maps. Addresses from two lookups can
// then be compared, which reviewRule() relies on.
const QJsonObject *FakeAscServer::State::find(const QString &type, const QString &id) const
{
    const auto typeIt = store.constFind(type);
    if (typeIt == store.constEnd())
        return nullptr;
    const auto it = typeIt->constFind(id);
    return it == typeIt->constEnd() ? nullptr : &*it;
}

QString FakeAscServer::State::newId()
{
    // Set while a late write is worked out, replayed or landed, so that the resource gets the id
    // its answer named each time.
    if (createdId)
        return *createdId;
    return QStringLiteral("fake-%1").arg(nextId++);
}

// Finds resources in two ways. If the parent carries a relationship of that name, its linkage
// alone decides, even when empty, and ids with nothing stored behind them are skipped. Otherwise
// the resources of the type are searched for those that point back.
QList<QJsonObject> FakeAscServer::State::related(const QJsonObject &parent, const QString &name) const
{
    QList<QJsonObject> result;
    const QJsonObject relationships = parent.value(QStringLiteral("relationships")).toObject();
    if (relationships.contains(name)) {
        for (const auto &[type, id] : identifiers(relationships.value(name))) {
            // Looked up in place: a copy of the type's map would be detached
            // (copied whole) by find(), and its end() would belong to another copy.
            const auto typeIt = store.constFind(type);
            if (typeIt == store.constEnd())
                continue;
            const auto it = typeIt->constFind(id);
            if (it != typeIt->constEnd())
                result.append(*it);
        }
        return result;
    }
    // A submission names its version itself (set when its first version item
    // is added); it is never guessed from the items.
    if (name == u"appStoreVersionForReview")
        return result;
    // The child points to its parent: an appStoreVersion's "app", a localization's "appInfo".
    const QString back = singular(parent.value(QStringLiteral("type")).toString());
    const QString parentId = parent.value(QStringLiteral("id")).toString();
    // For an app and the name appInfos, this keeps the appInfos whose relationship `app` has the
    // parent's id. Only the first id of that relationship is compared.
    for (const QJsonObject &candidate : ofType(typeForName(name))) {
        const auto ids = identifiers(candidate.value(QStringLiteral("relationships")).toObject().value(back));
        if (!ids.isEmpty() && ids.first().second == parentId)
            result.append(candidate);
    }
    return result;
}

// A parent that lists its children by id (an app info's localizations, a
// version's localizations) lists a child created under it too, as App Store
// Connect does: read back through the parent, the new child is there.
void FakeAscServer::State::linkToParents(const QJsonObject &child)
{
    const QString childType = child.value(QStringLiteral("type")).toString();
    const QString childId = child.value(QStringLiteral("id")).toString();
    const QJsonObject relationships = child.value(QStringLiteral("relationships")).toObject();
    // Each to-one link of the child may name a parent. Lists, and links to something not stored,
    // are passed over.
    for (auto it = relationships.begin(); it != relationships.end(); ++it) {
        const QJsonValue target = it.value().toObject().value(QStringLiteral("data"));
        if (!target.isObject())
            continue;
        QJsonObject *parent = find(target.toObject().value(QStringLiteral("type")).toString(),
                                   target.toObject().value(QStringLiteral("id")).toString());
        if (!parent)
            continue;
        QJsonObject parentRelationships = parent->value(QStringLiteral("relationships")).toObject();
        for (auto list = parentRelationships.begin(); list != parentRelationships.end(); ++list) {
            QJsonObject linkage = list.value().toObject();
            // Only a list the parent already holds as an array is extended; where it has none,
            // related() searches by the link back. typeForName() maps the list's name, so `items`
            // accepts reviewSubmissionItems.
            if (typeForName(list.key()) != childType || !linkage.value(QStringLiteral("data")).isArray())
                continue;
            QJsonArray ids = linkage.value(QStringLiteral("data")).toArray();
            const QJsonObject entry{{QStringLiteral("type"), childType}, {QStringLiteral("id"), childId}};
            // Keeps an id from standing twice in the list, for instance when a child names the
            // same parent through two relationships.
            if (ids.contains(entry))
                continue;
            ids.append(entry);
            linkage.insert(QStringLiteral("data"), ids);
            list.value() = linkage;
        }
        parent->insert(QStringLiteral("relationships"), parentRelationships);
    }
}

// A submission is for the version its first version item adds, as App Store Connect names it.
void FakeAscServer::State::nameVersionForReview(const QJsonObject &item)
{
    const QJsonObject relationships = item.value(QStringLiteral("relationships")).toObject();
    const auto submission = identifiers(relationships.value(QStringLiteral("reviewSubmission")));
    const QJsonValue version = relationships.value(QStringLiteral("appStoreVersion"));
    QJsonObject *parent =
        submission.isEmpty() ? nullptr : find(QStringLiteral("reviewSubmissions"), submission.first().second);
    // An item without a stored submission, or without a version, changes nothing.
    if (!parent || identifiers(version).isEmpty())
        return;
    QJsonObject parentRelationships = parent->value(QStringLiteral("relationships")).toObject();
    // The first version stays: a later item with another one does not rename the submission.
    if (!identifiers(parentRelationships.value(QStringLiteral("appStoreVersionForReview"))).isEmpty())
        return;
    parentRelationships.insert(QStringLiteral("appStoreVersionForReview"), version);
    parent->insert(QStringLiteral("relationships"), parentRelationships);
}

// A deleted resource leaves every list that named it.
void FakeAscServer::State::unlinkEverywhere(const QString &type, const QString &id)
{
    // Entries are compared as whole objects, so one matches only if it holds exactly this type and
    // id.
    const QJsonObject entry{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
    for (auto typeIt = store.begin(); typeIt != store.end(); ++typeIt) {
        for (auto it = typeIt->begin(); it != typeIt->end(); ++it) {
            QJsonObject relationships = it->value(QStringLiteral("relationships")).toObject();
            bool changed = false;
            for (auto list = relationships.begin(); list != relationships.end(); ++list) {
                QJsonObject linkage = list.value().toObject();
                // Only lists are cleaned. A to-one link to the deleted resource stays, and
                // related() skips it because nothing is stored under that id.
                if (!linkage.value(QStringLiteral("data")).isArray())
                    continue;
                QJsonArray ids = linkage.value(QStringLiteral("data")).toArray();
                const qsizetype before = ids.size();
                // Backwards, so that removing an entry does not shift those still to be looked at.
                for (qsizetype i = ids.size() - 1; i >= 0; --i)
                    if (ids.at(i).toObject() == entry)
                        ids.removeAt(i);
                if (ids.size() == before)
                    continue;
                linkage.insert(QStringLiteral("data"), ids);
                list.value() = linkage;
                changed = true;
            }
            if (changed)
                it->insert(QStringLiteral("relationships"), relationships);
        }
    }
}

// Decides whether a resource passes one filter, where any of the values will do. The name is tried
// as a path, as the id, as an attribute and last as a relationship, so an attribute hides a
// relationship of the same name. A name that fits nothing fails.
bool FakeAscServer::State::matches(const QJsonObject &resource, const QString &name, const QStringList &values) const
{
    const qsizetype dot = name.indexOf(u'.');
    // The name appStoreVersion.versionString goes to the related appStoreVersion and compares
    // versionString there. One fitting relative is enough, and longer paths recurse a step at a
    // time.
    if (dot > 0) {
        for (const QJsonObject &other : related(resource, name.left(dot)))
            if (matches(other, name.mid(dot + 1), values))
                return true;
        return false;
    }
    if (name == u"id")
        return values.contains(resource.value(QStringLiteral("id")).toString());
    const QJsonObject attributes = resource.value(QStringLiteral("attributes")).toObject();
    // Compared as text, so a stored boolean true matches the value `true`.
    if (attributes.contains(name))
        return values.contains(attributes.value(name).toVariant().toString());
    const QJsonObject relationships = resource.value(QStringLiteral("relationships")).toObject();
    for (const auto &[type, id] : identifiers(relationships.value(name)))
        if (values.contains(id))
            return true;
    return false;
}

// As App Store Connect presents a resource: every relationship carries its links, and its
// linkage (`data`) only on a primary resource whose request names it in `include` (and, where
// `fields[type]` is given, lists it there). A resource brought along in `included` carries
// links alone. The linkage is also found where the store knows the link from the other side.
QJsonObject FakeAscServer::State::present(const QJsonObject &resource, const Params &query, bool primary) const
{
    const QString type = resource.value(QStringLiteral("type")).toString();
    const QString id = resource.value(QStringLiteral("id")).toString();
    const QString fieldsKey = QStringLiteral("fields[%1]").arg(type);
    // With fields[apps]=name an app keeps just the attribute `name` and shows no relationship,
    // since both are checked against the one list. Resources of other types are untouched, as the
    // key carries the type.
    const bool sparse = has(query, fieldsKey);
    const QStringList fields = value(query, fieldsKey).split(u',');
    const QStringList include =
        has(query, QStringLiteral("include")) ? value(query, QStringLiteral("include")).split(u',') : QStringList();
    const QString self = QStringLiteral("http://127.0.0.1:%1/v1/%2/%3").arg(port).arg(type, id);

    QJsonObject result{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
    if (resource.contains(QStringLiteral("attributes"))) {
        QJsonObject attributes = resource.value(QStringLiteral("attributes")).toObject();
        // keys() returns a list of its own, so the loop does not walk the object it removes from.
        if (sparse)
            for (const QString &name : attributes.keys())
                if (!fields.contains(name))
                    attributes.remove(name);
        result.insert(QStringLiteral("attributes"), attributes);
    }
    const QJsonObject stored = resource.value(QStringLiteral("relationships")).toObject();
    QStringList names = stored.keys();
    // A relationship asked for by `include` but not stored is added here, so that it can show
    // linkage found from the other side.
    if (primary)
        for (const QString &name : include)
            if (!names.contains(name))
                names.append(name);
    QJsonObject relationships;
    for (const QString &name : names) {
        if (sparse && !fields.contains(name))
            continue;
        QJsonObject relationship{{QStringLiteral("links"),
                                  QJsonObject{{QStringLiteral("self"), self + QStringLiteral("/relationships/") + name},
                                              {QStringLiteral("related"), self + u'/' + name}}}};
        if (primary && include.contains(name)) {
            const QJsonValue known = stored.value(name).toObject().value(QStringLiteral("data"));
            if (known.isArray() || known.isObject()) {
                relationship.insert(QStringLiteral("data"), known);
            } else {
                // Nothing usable is stored under this name, so the linkage is worked out by
                // related(). A name ending in s gives an array, which may be empty; another name
                // gives the first match or null.
                QJsonArray linkage;
                for (const QJsonObject &other : related(resource, name))
                    linkage.append(QJsonObject{{QStringLiteral("type"), other.value(QStringLiteral("type"))},
                                               {QStringLiteral("id"), other.value(QStringLiteral("id"))}});
                if (name.endsWith(u's'))
                    relationship.insert(QStringLiteral("data"), linkage);
                else
                    relationship.insert(QStringLiteral("data"),
                                        linkage.isEmpty() ? QJsonValue(QJsonValue::Null) : linkage.first());
            }
        }
        relationships.insert(name, relationship);
    }
    if (!relationships.isEmpty())
        result.insert(QStringLiteral("relationships"), relationships);
    result.insert(QStringLiteral("links"), QJsonObject{{QStringLiteral("self"), self}});
    return result;
}

// The relationship a resource belongs to its parent through, by type: a resource may name
// other relationships too (a localization its screenshot sets), and those are not its parent.
namespace {

// Gives an empty string for a type that is not in the table. parentOf() then reports no parent,
// and duplicateOf() has nothing to check.
QString parentRelationship(const QString &type)
{
    static const QHash<QString, QString> parents{
        {QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("appStoreVersion")},
        {QStringLiteral("appInfoLocalizations"), QStringLiteral("appInfo")},
        {QStringLiteral("appScreenshotSets"), QStringLiteral("appStoreVersionLocalization")},
        {QStringLiteral("appScreenshots"), QStringLiteral("appScreenshotSet")},
        {QStringLiteral("reviewSubmissionItems"), QStringLiteral("reviewSubmission")},
        {QStringLiteral("reviewSubmissions"), QStringLiteral("app")},
        {QStringLiteral("appStoreVersions"), QStringLiteral("app")},
        {QStringLiteral("appInfos"), QStringLiteral("app")},
        {QStringLiteral("betaAppLocalizations"), QStringLiteral("app")},
        {QStringLiteral("betaBuildLocalizations"), QStringLiteral("build")},
        {QStringLiteral("appStoreReviewDetails"), QStringLiteral("appStoreVersion")},
        {QStringLiteral("appStoreVersionPhasedReleases"), QStringLiteral("appStoreVersion")},
    };
    return parents.value(type);
}

} // namespace

// The parent a resource belongs to: named by its own relationship, or, for one seeded only in
// its parent's list, by the parent that lists it.
std::optional<QPair<QString, QString>> FakeAscServer::State::parentOf(const QJsonObject &resource) const
{
    const QString type = resource.value(QStringLiteral("type")).toString();
    const QString name = parentRelationship(type);
    if (name.isEmpty())
        return std::nullopt;
    const auto named = identifiers(resource.value(QStringLiteral("relationships")).toObject().value(name));
    if (!named.isEmpty())
        return named.first();
    const QString id = resource.value(QStringLiteral("id")).toString();
    const QString parentType = typeForName(name);
    // Reached only when the resource does not name its parent. Each resource of the parent type is
    // read through all its relationships, whatever their names, for an entry with this type and
    // id.
    for (const QJsonObject &parent : ofType(parentType)) {
        const QJsonObject relationships = parent.value(QStringLiteral("relationships")).toObject();
        for (auto it = relationships.begin(); it != relationships.end(); ++it)
            for (const auto &[childType, childId] : identifiers(it.value()))
                if (childType == type && childId == id)
                    return QPair<QString, QString>{parentType, parent.value(QStringLiteral("id")).toString()};
    }
    return std::nullopt;
}

// What App Store Connect refuses to create: a child of a parent that does not exist, a second
// localization of one locale under one parent, a second screenshot set of one display type
// under one localization.
std::optional<Reply> FakeAscServer::State::duplicateOf(const QJsonObject &created) const
{
    // Has to run before `created` is stored, as it would otherwise find itself. A type without a
    // known parent passes, and so does one without a unique attribute once its parent is found to
    // exist.
    const QString type = created.value(QStringLiteral("type")).toString();
    const auto parent = parentOf(created);
    if (parent && !find(parent->first, parent->second))
        return error(
            409, QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
            QStringLiteral("The provided entity includes a relationship with an invalid value"),
            QStringLiteral("There is no resource of type '%1' with id '%2'").arg(parent->first, parent->second));
    // A second appInfoLocalizations with locale en-US under appInfo 1 is refused, while en-US
    // under appInfo 2 or de-DE under appInfo 1 passes. Beta localizations are covered too, since
    // only the end of the type name is looked at.
    QString key;
    if (type.endsWith(QStringLiteral("Localizations")))
        key = QStringLiteral("locale");
    else if (type == u"appScreenshotSets")
        key = QStringLiteral("screenshotDisplayType");
    if (key.isEmpty() || !parent)
        return std::nullopt;
    const QString wanted = created.value(QStringLiteral("attributes")).toObject().value(key).toString();
    for (const QJsonObject &other : ofType(type))
        if (other.value(QStringLiteral("attributes")).toObject().value(key).toString() == wanted &&
            parentOf(other) == parent)
            return error(409, QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE"),
                         QStringLiteral("The provided entity includes an attribute with a value that has already "
                                        "been used"),
                         QStringLiteral("An attribute value has already been used: %1 '%2'").arg(key, wanted));
    return std::nullopt;
}

void FakeAscServer::State::moveSubmittedVersions(const QJsonObject &submission, const QString &state)
{
    // Versions are reached through the items and not through appStoreVersionForReview, so each
    // version in the submission moves, not just the first. Items without a version add nothing.
    QStringList versionIds;
    for (const QJsonObject &item : related(submission, QStringLiteral("items")))
        for (const auto &[type, id] : identifiers(
                 item.value(QStringLiteral("relationships")).toObject().value(QStringLiteral("appStoreVersion"))))
            versionIds.append(id);
    auto versions = store.find(QStringLiteral("appStoreVersions"));
    if (versions == store.end())
        return;
    for (const QString &id : versionIds) {
        auto version = versions->find(id);
        if (version == versions->end())
            continue;
        QJsonObject attributes = version->value(QStringLiteral("attributes")).toObject();
        // The state is kept under two attribute names, and both are set so that a reader of either
        // sees the move.
        attributes.insert(QStringLiteral("appVersionState"), state);
        attributes.insert(QStringLiteral("appStoreState"), state);
        version->insert(QStringLiteral("attributes"), attributes);
    }
}

// Review submissions move through their states as App Store Connect moves them: a new
// one is ready for review, items join only a ready one (each version once), submitting
// needs an item, and only a submitted one can be cancelled. `submitted` and `canceled`
// are requests, not stored attributes. Returns a refusal, or nothing after adjusting
// `target` (the resource about to be stored).
std::optional<Reply> FakeAscServer::State::reviewRule(const QString &method, const QString &type,
                                                      const QJsonObject &data, QJsonObject *target) const
{
    const auto refuse = [](const QString &detail) {
        return error(409, QStringLiteral("ENTITY_ERROR"), QStringLiteral("The request entity is not valid"), detail);
    };
    // Works on a copy that is written back at the end, so a refusal leaves `target` as it came.
    QJsonObject attributes = target->value(QStringLiteral("attributes")).toObject();
    if (type == u"reviewSubmissions" && method == u"POST") {
        attributes.insert(QStringLiteral("state"), QStringLiteral("READY_FOR_REVIEW"));
    } else if (type == u"reviewSubmissionItems" && method == u"POST") {
        const QJsonObject relationships = data.value(QStringLiteral("relationships")).toObject();
        const auto submission = identifiers(relationships.value(QStringLiteral("reviewSubmission")));
        const auto version = identifiers(relationships.value(QStringLiteral("appStoreVersion")));
        const QJsonObject *parent = nullptr;
        if (!submission.isEmpty()) {
            const auto typeIt = store.constFind(QStringLiteral("reviewSubmissions"));
            if (typeIt != store.constEnd() && typeIt->contains(submission.first().second))
                parent = &*typeIt->constFind(submission.first().second);
        }
        if (!parent)
            return refuse(QStringLiteral("The review submission does not exist"));
        if (parent->value(QStringLiteral("attributes")).toObject().value(QStringLiteral("state")).toString() !=
            u"READY_FOR_REVIEW")
            return refuse(QStringLiteral("Items can only be added to a submission that is ready for review"));
        // A version is an item of one open submission at a time: of this one, or of another
        // still being prepared or reviewed.
        static const QStringList open{QStringLiteral("READY_FOR_REVIEW"), QStringLiteral("WAITING_FOR_REVIEW"),
                                      QStringLiteral("IN_REVIEW"), QStringLiteral("UNRESOLVED_ISSUES")};
        // Each item holding the same version is judged by the submission it belongs to. If that
        // submission is gone or no longer in an open state, it does not block: after a cancel the
        // state is CANCELING, and the version can be added elsewhere.
        for (const QJsonObject &item : ofType(QStringLiteral("reviewSubmissionItems"))) {
            const QJsonObject itemRelationships = item.value(QStringLiteral("relationships")).toObject();
            const auto held = identifiers(itemRelationships.value(QStringLiteral("appStoreVersion")));
            if (version.isEmpty() || held.isEmpty() || held.first() != version.first())
                continue;
            const auto owner = identifiers(itemRelationships.value(QStringLiteral("reviewSubmission")));
            const QJsonObject *holder =
                owner.isEmpty() ? nullptr : find(QStringLiteral("reviewSubmissions"), owner.first().second);
            // Addresses can be compared because both come from const lookups in the same store.
            if (holder == parent)
                return refuse(QStringLiteral("The version is already an item of this submission"));
            if (holder &&
                open.contains(
                    holder->value(QStringLiteral("attributes")).toObject().value(QStringLiteral("state")).toString()))
                return refuse(QStringLiteral("The version is already an item of review submission '%1'")
                                  .arg(owner.first().second));
        }
        attributes.insert(QStringLiteral("state"), QStringLiteral("READY_FOR_REVIEW"));
    } else if (type == u"reviewSubmissions" && method == u"PATCH") {
        const QJsonObject changes = data.value(QStringLiteral("attributes")).toObject();
        const QString state = attributes.value(QStringLiteral("state")).toString();
        // The flags are read from the request itself. Submitting a ready submission with one item
        // gives WAITING_FOR_REVIEW, and cancelling it afterwards gives CANCELING, while handle()
        // sets its versions to DEVELOPER_REJECTED.
        if (changes.value(QStringLiteral("submitted")).toBool()) {
            if (state != u"READY_FOR_REVIEW")
                return refuse(QStringLiteral("Only a submission that is ready for review can be submitted"));
            if (related(*target, QStringLiteral("items")).isEmpty())
                return refuse(QStringLiteral("A submission needs at least one item"));
            attributes.insert(QStringLiteral("state"), QStringLiteral("WAITING_FOR_REVIEW"));
            attributes.insert(QStringLiteral("submittedDate"),
                              QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        }
        if (changes.value(QStringLiteral("canceled")).toBool()) {
            if (state != u"WAITING_FOR_REVIEW" && state != u"IN_REVIEW" && state != u"UNRESOLVED_ISSUES")
                return refuse(QStringLiteral("Only a submitted submission can be cancelled"));
            attributes.insert(QStringLiteral("state"), QStringLiteral("CANCELING"));
        }
        // The merge in handle() has already copied the flags into the attributes, so they are
        // taken out again before storing.
        attributes.remove(QStringLiteral("submitted"));
        attributes.remove(QStringLiteral("canceled"));
    } else {
        // Other types and methods have no review rule: nothing is refused and `target` is
        // untouched.
        return std::nullopt;
    }
    target->insert(QStringLiteral("attributes"), attributes);
    return std::nullopt;
}

// Collects what the page's resources bring along, in the order met and each only once: two
// versions of one app list that app a single time. What is brought along does not bring further
// resources with it.
QJsonArray FakeAscServer::State::included(const QList<QJsonObject> &primary, const Params &query) const
{
    QJsonArray result;
    if (!has(query, QStringLiteral("include")))
        return result;
    QSet<QString> seen;
    const QStringList names = value(query, QStringLiteral("include")).split(u',');
    for (const QJsonObject &resource : primary) {
        for (const QString &name : names) {
            for (const QJsonObject &other : related(resource, name)) {
                const QString key = other.value(QStringLiteral("type")).toString() + u'/' +
                                    other.value(QStringLiteral("id")).toString();
                if (seen.contains(key))
                    continue;
                seen.insert(key);
                result.append(present(other, query, false));
            }
        }
    }
    return result;
}

// Filters, sorts and then cuts the page, so `total` counts what the filters left and a page is a
// slice of the sorted list.
Reply FakeAscServer::State::list(QList<QJsonObject> items, const QString &rawPath, const Params &query,
                                 const QString &rawQuery, bool linkageOnly)
{
    for (const auto &[name, text] : query) {
        if (name.startsWith(u"filter[") && name.endsWith(u']')) {
            // Drops the 7 characters of `filter[` and the closing bracket, so filter[app] leaves
            // app. Filters run one after another, and an item has to pass each of them.
            const QString field = name.mid(7).chopped(1);
            const QStringList values = text.split(u',');
            items.removeIf([&](const QJsonObject &item) { return !matches(item, field, values); });
        }
    }
    if (has(query, QStringLiteral("sort"))) {
        // Only the first key is used, and a leading minus reverses it. Values compare as text, so
        // ISO dates in one form sort by time. Descending swaps the operands instead of reversing
        // the result, which leaves equal items in stored order.
        QString key = value(query, QStringLiteral("sort")).split(u',').first();
        const bool descending = key.startsWith(u'-');
        if (descending)
            key.remove(0, 1);
        std::stable_sort(items.begin(), items.end(), [&](const QJsonObject &a, const QJsonObject &b) {
            const QString x = a.value(QStringLiteral("attributes")).toObject().value(key).toVariant().toString();
            const QString y = b.value(QStringLiteral("attributes")).toObject().value(key).toVariant().toString();
            return descending ? y < x : x < y;
        });
    }
    int limit = defaultPageSize;
    // A limit that is 0, negative or not a number becomes 1; with a page of none, `next` would
    // point back at the same page.
    if (has(query, QStringLiteral("limit")))
        limit = std::max(1, value(query, QStringLiteral("limit")).toInt());
    // The cursor is the offset of the page's first item; missing, negative or unreadable, it means
    // 0. With 120 items and a limit of 50 the pages start at 0, 50 and 100, and the last has no
    // `next`, since 150 is not below 120.
    const int offset = std::max(0, value(query, QStringLiteral("cursor")).toInt());
    const QList<QJsonObject> page = items.mid(offset, limit);

    QJsonArray data;
    // Linkage entries go out bare, as present() would add links to them.
    for (const QJsonObject &item : page)
        data.append(linkageOnly ? item : present(item, query, true));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port) + rawPath;
    QJsonObject links{{QStringLiteral("self"), base + (rawQuery.isEmpty() ? QString() : u'?' + rawQuery)}};
    if (offset + limit < items.size()) {
        // Built on the request's own query, so filters, sort and limit carry over to the next
        // page. The old cursor is removed first, or there would be two.
        QUrlQuery next(rawQuery);
        next.removeAllQueryItems(QStringLiteral("cursor"));
        next.addQueryItem(QStringLiteral("cursor"), QString::number(offset + limit));
        links.insert(QStringLiteral("next"), base + u'?' + next.query(QUrl::FullyEncoded));
    }
    QJsonObject document{{QStringLiteral("data"), data},
                         {QStringLiteral("links"), links},
                         {QStringLiteral("meta"),
                          QJsonObject{{QStringLiteral("paging"), QJsonObject{{QStringLiteral("total"), items.size()},
                                                                             {QStringLiteral("limit"), limit}}}}}};
    const QJsonArray include = included(page, query);
    if (!include.isEmpty())
        document.insert(QStringLiteral("included"), include);
    return {200, json(document), {}};
}

// Answers one request against the store, with the mutex held by the caller. answerLate() and
// land() run it as well, so one create may be carried out more than once, under the same id.
Reply FakeAscServer::State::handle(const QString &method, const QStringList &segments, const QString &rawPath,
                                   const Params &query, const QString &rawQuery, const QJsonValue &body)
{
    if (segments.size() < 2 || segments.first() != u"v1")
        return error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                     QStringLiteral("The path provided does not match a defined resource type."));
    // A reply means the screenshot code has dealt with the request. An empty result means the
    // general code goes on, possibly with a store the screenshot code has just changed.
    if (auto reply = handleScreenshots(method, segments, body))
        return *reply;
    const QString type = segments.at(1);
    const auto notFound = [&](const QString &id) {
        return error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                     QStringLiteral("There is no resource of type '%1' with id '%2'").arg(type, id));
    };

    if (method == u"GET") {
        if (segments.size() == 2)
            return list(ofType(type), rawPath, query, rawQuery);
        const QString id = segments.at(2);
        const QJsonObject *resource = find(type, id);
        if (!resource)
            return notFound(id);
        if (segments.size() == 3) {
            QJsonObject document{
                {QStringLiteral("data"), present(*resource, query, true)},
                {QStringLiteral("links"),
                 QJsonObject{{QStringLiteral("self"), QStringLiteral("http://127.0.0.1:%1").arg(port) + rawPath}}}};
            const QJsonArray include = included({*resource}, query);
            if (!include.isEmpty())
                document.insert(QStringLiteral("included"), include);
            return {200, json(document), {}};
        }
        if (segments.size() == 4)
            return list(related(*resource, segments.at(3)), rawPath, query, rawQuery);
        if (segments.size() == 5 && segments.at(3) == u"relationships") {
            // The linkage alone: type and id of each related resource, paged.
            QList<QJsonObject> linkage;
            for (const QJsonObject &other : related(*resource, segments.at(4)))
                linkage.append(QJsonObject{{QStringLiteral("type"), other.value(QStringLiteral("type"))},
                                           {QStringLiteral("id"), other.value(QStringLiteral("id"))}});
            return list(linkage, rawPath, query, rawQuery, true);
        }
        return notFound(id);
    }

    const QJsonObject data = body.toObject().value(QStringLiteral("data")).toObject();
    const auto conflict = [](const QString &detail) {
        return error(409, QStringLiteral("ENTITY_ERROR"), QStringLiteral("The request entity is not valid"), detail);
    };

    if (method == u"POST" && segments.size() == 2) {
        // The type has to be in the body as well as in the path. A missing body gives an empty
        // type and so is refused here too.
        if (data.value(QStringLiteral("type")).toString() != type)
            return conflict(QStringLiteral("The resource type does not match the path"));
        // Type, attributes and relationships come from the request; an id sent by the client is
        // ignored. The id is drawn before the checks, so a refused create can use up a number.
        QJsonObject created{{QStringLiteral("type"), type},
                            {QStringLiteral("id"), newId()},
                            {QStringLiteral("attributes"), data.value(QStringLiteral("attributes")).toObject()},
                            {QStringLiteral("relationships"), data.value(QStringLiteral("relationships")).toObject()}};
        // Both checks come before the store is touched, so a refusal leaves nothing behind in it.
        if (const std::optional<Reply> refusal = reviewRule(method, type, data, &created))
            return *refusal;
        if (const std::optional<Reply> refusal = duplicateOf(created))
            return *refusal;
        const QString id = created.value(QStringLiteral("id")).toString();
        // The resource and its order entry go in together. Linking comes after, so a parent names
        // an id that can already be looked up.
        store[type].insert(id, created);
        order.append(type + u'/' + id);
        linkToParents(created);
        if (type == u"reviewSubmissionItems")
            nameVersionForReview(created);
        // Presented with an empty query, so the answer has all the attributes, and links but no
        // linkage.
        return {201, json(QJsonObject{{QStringLiteral("data"), present(created, {}, true)}}), {}};
    }
    if (segments.size() != 3)
        return error(405, QStringLiteral("METHOD_NOT_ALLOWED"), QStringLiteral("The request method is not allowed"),
                     QStringLiteral("This path does not allow %1").arg(method));
    const QString id = segments.at(2);
    QJsonObject *resource = find(type, id);
    if (!resource)
        return notFound(id);

    if (method == u"DELETE") {
        // The entry leaves both containers, and `resource` must not be used after this.
        store[type].remove(id);
        order.removeAll(type + u'/' + id);
        unlinkEverywhere(type, id);
        return {204, {}, {}};
    }
    if (method == u"PATCH") {
        if (data.value(QStringLiteral("type")).toString() != type || data.value(QStringLiteral("id")).toString() != id)
            return conflict(QStringLiteral("The resource type or id does not match the path"));
        // Attributes are merged one by one: those not sent keep their value, and one sent as null
        // is stored as null.
        QJsonObject attributes = resource->value(QStringLiteral("attributes")).toObject();
        const QJsonObject changes = data.value(QStringLiteral("attributes")).toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            attributes.insert(it.key(), it.value());
        QJsonObject relationships = resource->value(QStringLiteral("relationships")).toObject();
        const QJsonObject relationChanges = data.value(QStringLiteral("relationships")).toObject();
        // A relationship is replaced as a whole and not merged; one sent with null data is
        // removed.
        for (auto it = relationChanges.begin(); it != relationChanges.end(); ++it) {
            const QJsonObject change = it.value().toObject();
            if (!change.contains(QStringLiteral("data")))
                continue; // an empty relationship object changes nothing
            if (change.value(QStringLiteral("data")).isNull())
                relationships.remove(it.key());
            else
                relationships.insert(it.key(), change);
        }
        // The changes go into a copy, so that a refusal by reviewRule() leaves the stored resource
        // as it was.
        QJsonObject updated = *resource;
        updated.insert(QStringLiteral("attributes"), attributes);
        updated.insert(QStringLiteral("relationships"), relationships);
        if (const std::optional<Reply> refusal = reviewRule(method, type, data, &updated))
            return *refusal;
        *resource = updated;
        // A copy again, as the steps below write to the store while they read this.
        const QJsonObject stored = *resource;
        if (type == u"ageRatingDeclarations")
            rateAnswers(stored);
        if (type == u"reviewSubmissions") {
            // The versions of a submission move with it, as App Store Connect
            // moves them: submitted ones wait for review, withdrawn ones are
            // rejected by the developer.
            const QJsonObject changes = data.value(QStringLiteral("attributes")).toObject();
            const QString state =
                changes.value(QStringLiteral("submitted")).toBool()  ? QStringLiteral("WAITING_FOR_REVIEW")
                : changes.value(QStringLiteral("canceled")).toBool() ? QStringLiteral("DEVELOPER_REJECTED")
                                                                     : QString();
            if (!state.isEmpty())
                moveSubmittedVersions(stored, state);
        }
        return {200, json(QJsonObject{{QStringLiteral("data"), present(stored, {}, true)}}), {}};
    }
    return error(405, QStringLiteral("METHOD_NOT_ALLOWED"), QStringLiteral("The request method is not allowed"),
                 QStringLiteral("This path does not allow %1").arg(method));
}

// A late write is answered as the service answers it, against the store with every write
// answered before it (landed or not), and then held back. The store the answer was worked
// out on is thrown away: only the request is kept, to be applied when it lands.
Reply FakeAscServer::State::answerLate(const QString &method, const QStringList &segments, const QString &rawPath,
                                       const QString &rawQuery, const QJsonValue &body,
                                       std::shared_ptr<PendingWrite> pending)
{
    // Saves the members that handle() may change for a write, to put them back below. Qt
    // containers share their data until one is changed, so the copies cost little.
    const auto storeBefore = store;
    const auto orderBefore = order;
    const auto deliveryBefore = pendingDeliveryStates;
    const int commitsBefore = verifiedCommits;
    // Say a late create was answered with an id but has not landed, and a late patch of that id
    // follows. The bare store would give 404; after this replay the resource is there under the
    // same id, and the patch is answered with 200.
    for (const std::shared_ptr<PendingWrite> &earlier : std::as_const(pendingWrites)) {
        createdId = earlier->createdId;
        handle(earlier->method, earlier->segments, earlier->rawPath, decodedQuery(earlier->rawQuery), earlier->rawQuery,
               earlier->body);
    }
    createdId = pending->createdId;
    const Reply reply = handle(method, segments, rawPath, decodedQuery(rawQuery), rawQuery, body);
    // Has to be cleared, or each later create would get this same id.
    createdId.reset();
    store = storeBefore;
    order = orderBefore;
    pendingDeliveryStates = deliveryBefore;
    verifiedCommits = commitsBefore;
    // Only an accepted write is kept; a refused one has nothing to apply later.
    if (reply.status < 300)
        pendingWrites.append(std::move(pending));
    return reply;
}

// Landing, the write is the request again against the store as it is now: it changes only
// what it sent, and what the store refuses by now (a parent deleted since, a locale another
// write created) does not land. Called with the mutex held.
void FakeAscServer::State::land(const std::shared_ptr<PendingWrite> &pending)
{
    // Leaves the queue first, so that a late write answered afterwards does not replay it on a
    // store that already contains it.
    pendingWrites.removeAll(pending);
    createdId = pending->createdId;
    // The reply is dropped, since the client already has its answer.
    handle(pending->method, pending->segments, pending->rawPath, decodedQuery(pending->rawQuery), pending->rawQuery,
           pending->body);
    createdId.reset();
}

// Returns an empty string for a valid token, otherwise the reason, which becomes the detail of the
// 401. The signature comes last because it costs the most.
QString FakeAscServer::State::verifyToken(const QByteArray &authorization) const
{
    if (!authorization.startsWith("Bearer "))
        return QStringLiteral("no bearer token");
    const QList<QByteArray> parts = authorization.mid(7).split('.');
    if (parts.size() != 3)
        return QStringLiteral("the token is not a JWT");
    bool ok1 = false, ok2 = false, ok3 = false;
    const QJsonObject header = QJsonDocument::fromJson(base64UrlDecode(parts[0], &ok1)).object();
    const QJsonObject claims = QJsonDocument::fromJson(base64UrlDecode(parts[1], &ok2)).object();
    const QByteArray signature = base64UrlDecode(parts[2], &ok3);
    if (!ok1 || !ok2 || !ok3)
        return QStringLiteral("the token is not base64url");
    if (header.value(QStringLiteral("alg")).toString() != u"ES256")
        return QStringLiteral("alg is not ES256");
    if (header.value(QStringLiteral("typ")).toString() != u"JWT")
        return QStringLiteral("typ is not JWT");
    const QString kid = header.value(QStringLiteral("kid")).toString();
    const QString iss = claims.value(QStringLiteral("iss")).toString();
    const KnownKey *known = nullptr;
    bool kidKnown = false;
    // Goes on after a matching kid with another issuer, since a kid may be registered for several.
    // This also tells an unknown kid from an unknown issuer.
    for (const KnownKey &each : knownKeys) {
        if (each.credentials.keyId != kid)
            continue;
        kidKnown = true;
        if (each.credentials.issuerId == iss) {
            known = &each;
            break;
        }
    }
    if (!kidKnown)
        return QStringLiteral("unknown kid");
    if (!known)
        return QStringLiteral("unknown iss");
    if (claims.value(QStringLiteral("aud")).toString() != u"appstoreconnect-v1")
        return QStringLiteral("wrong aud");
    const QJsonValue iat = claims.value(QStringLiteral("iat"));
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    if (!iat.isDouble() || !exp.isDouble())
        return QStringLiteral("iat or exp missing");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // With an iat of 1000, an exp of 2200 is 1200 s later and passes, while 2201 is refused.
    // Below, an iat up to 60 s ahead of this clock is tolerated; exp gets no such allowance.
    if (exp.toInteger() - iat.toInteger() > 1200)
        return QStringLiteral("lifetime above 1200 s");
    if (exp.toInteger() <= now)
        return QStringLiteral("the token has expired");
    if (iat.toInteger() > now + 60)
        return QStringLiteral("the token is issued in the future");
    // An ES256 signature in a JWT is r and s side by side, 32 bytes each. The two reads below
    // count on this length.
    if (signature.size() != 64)
        return QStringLiteral("the signature is not 64 bytes");
    const QByteArray token = authorization.mid(7);
    {
        // The lock covers the lookup alone. Two requests with the same new token may both verify
        // it, and the second insert then changes nothing.
        std::lock_guard lock(verifiedMutex);
        if (verifiedTokens.contains(token))
            return {};
    }

    // EVP_DigestVerify takes an ECDSA signature in DER form, so r and s are put into an ECDSA_SIG
    // and encoded. ECDSA_SIG_set0 takes over r and s, which is why only `sig` is freed;
    // i2d_ECDSA_SIG allocates `der`, which is freed on its own.
    ECDSA_SIG *sig = ECDSA_SIG_new();
    BIGNUM *r = BN_bin2bn(reinterpret_cast<const unsigned char *>(signature.constData()), 32, nullptr);
    BIGNUM *s = BN_bin2bn(reinterpret_cast<const unsigned char *>(signature.constData()) + 32, 32, nullptr);
    ECDSA_SIG_set0(sig, r, s);
    unsigned char *der = nullptr;
    const int derLength = i2d_ECDSA_SIG(sig, &der);
    ECDSA_SIG_free(sig);

    EVP_PKEY *key = known->publicKey.get();
    // The signature covers the encoded text of the first two parts with the dot between them, not
    // the decoded JSON.
    const QByteArray signingInput = parts[0] + '.' + parts[1];
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // A key whose PEM could not be read is null and makes the check fail here.
    const bool valid = key && derLength > 0 &&
                       EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                       EVP_DigestVerify(context, der, size_t(derLength),
                                        reinterpret_cast<const unsigned char *>(signingInput.constData()),
                                        size_t(signingInput.size())) == 1;
    EVP_MD_CTX_free(context);
    OPENSSL_free(der);
    if (!valid)
        return QStringLiteral("the signature does not verify");
    // Only success is remembered; a token that failed is checked anew each time.
    std::lock_guard lock(verifiedMutex);
    verifiedTokens.insert(token);
    return {};
}

bool FakeAscServer::acceptKey(Credentials credentials)
{
    // The serving thread reads the list without a lock.
    if (d->thread.joinable())
        return false;
    // The BIO reads the PEM where it lies, without a copy, so the credentials are moved into the
    // entry only after the key has been parsed.
    State::KnownKey known;
    BIO *bio = BIO_new_mem_buf(credentials.publicKeyPem.constData(), int(credentials.publicKeyPem.size()));
    known.publicKey.reset(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    known.credentials = std::move(credentials);
    d->knownKeys.push_back(std::move(known));
    return true;
}

FakeAscServer::FakeAscServer(Credentials credentials)
    : d(std::make_unique<State>())
{
    acceptKey(std::move(credentials));
    // cpp-httplib turns away a body above 16 MiB itself.
    d->server.set_payload_max_length(16 * 1024 * 1024);
    // Headers and body leave in separate writes; without this, Nagle's algorithm
    // and the client's delayed acknowledgement hold many replies back by tens of ms.
    d->server.set_tcp_nodelay(true);
    // Remembers the socket, so start() can raise cpp-httplib's listen backlog of 5.
    d->server.set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        d->listeningSocket = socket;
    });
    // Runs on cpp-httplib's worker threads, several at a time. It captures `this`, so the server
    // has to be stopped before the object goes, which the destructor sees to.
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        const QString target = QString::fromStdString(request.target);
        const qsizetype mark = target.indexOf(u'?');
        const QString rawPath = mark < 0 ? target : target.left(mark);
        const QString rawQuery = mark < 0 ? QString() : target.mid(mark + 1);
        QStringList segments;
        // Split before decoding, so an id with an encoded slash stays one segment. Holds,
        // latencies, failures and late writes are compared with rawPath, which is still encoded.
        for (const QString &segment : rawPath.split(u'/', Qt::SkipEmptyParts))
            segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
        const QString method = QString::fromStdString(request.method);
        const QByteArray bodyBytes = QByteArray::fromStdString(request.body);
        QJsonValue body(QJsonValue::Null);
        if (!bodyBytes.isEmpty()) {
            const QJsonDocument document = QJsonDocument::fromJson(bodyBytes);
            body = document.isObject() ? QJsonValue(document.object())
                                       : QJsonValue(QString::fromUtf8(bodyBytes)); // kept for the failure message
        }
        const QByteArray authorization = QByteArray::fromStdString(request.get_header_value("Authorization"));

        // The known keys never change while serving, so the token is checked outside the
        // lock: requests in flight together are verified side by side.
        const QString tokenProblem = d->verifyToken(authorization);
        std::chrono::milliseconds delay{0};
        std::shared_ptr<bool> gate;
        Reply reply;
        {
            // In this block the request is decided and recorded under one lock, so requests take
            // effect one at a time, in the order they get it. The waits come later and do not
            // block the others.
            std::unique_lock lock(d->mutex);
            // A request gets one gate at most, even if several holds match. The gate is listed
            // from now on, so heldReplies() counts it while a latency is still running.
            for (const auto &[heldMethod, prefix] : d->holds)
                if (heldMethod == method && rawPath.startsWith(prefix) && !gate) {
                    gate = std::make_shared<bool>(false);
                    d->heldGates.append(gate);
                }
            // Where several prefixes match, the longest delay counts; they are not added up.
            for (const auto &[prefix, latency] : d->latencies)
                if (rawPath.startsWith(prefix))
                    delay = std::max(delay, latency);
            // The order of the branches is a rule: a bad token is answered first and uses up no
            // failure, and a failure uses up no late write and leaves the store alone.
            if (const QString &problem = tokenProblem; !problem.isEmpty()) {
                reply = error(401, QStringLiteral("NOT_AUTHORIZED"),
                              QStringLiteral("Authentication credentials are missing or invalid."), problem);
            } else if (auto failure =
                           std::find_if(d->failures.begin(), d->failures.end(),
                                        [&](const Failure &f) {
                                            return f.remaining > 0 &&
                                                   (f.prefix ? rawPath.startsWith(f.path) : f.path == rawPath) &&
                                                   (f.method.isEmpty() || f.method == method);
                                        });
                       failure != d->failures.end()) {
                reply = {failure->status, failure->body, failure->headers};
                --failure->remaining;
            } else if (auto late = std::find_if(d->lateWrites.begin(), d->lateWrites.end(),
                                                [&](const LateWrite &w) {
                                                    return w.remaining > 0 && w.method == method &&
                                                           rawPath.startsWith(w.prefix);
                                                });
                       late != d->lateWrites.end()) {
                --late->remaining;
                // The id is drawn for patches and deletes too, though only a create uses it.
                // Replay and landing both take it from here.
                auto pending =
                    std::make_shared<PendingWrite>(PendingWrite{method, segments, rawPath, rawQuery, body, d->newId()});
                reply = d->answerLate(method, segments, rawPath, rawQuery, body, pending);
                if (reply.status < 300 && !late->applyAfter) {
                    d->heldLandings.append(pending);
                } else if (reply.status < 300) {
                    // Counted from when the answer is worked out, so a latency on the reply does
                    // not postpone the landing.
                    const auto due = std::chrono::steady_clock::now() + *late->applyAfter;
                    // One thread per delayed write. wait_until returns the predicate: true means
                    // the server is stopping and the write is dropped, false means its time has
                    // come, with the lock held as land() needs it.
                    d->lateWriters.emplace_back([this, pending, due] {
                        std::unique_lock writerLock(d->mutex);
                        if (d->stopping.wait_until(writerLock, due, [this] { return d->stopped; }))
                            return;
                        d->land(pending);
                    });
                }
            } else {
                reply = d->handle(method, segments, rawPath, decodedQuery(rawQuery), rawQuery, body);
            }
            // Done before any wait, so a test can see a request whose reply is still held. Refused
            // and failed requests are recorded as well, with the status they got.
            ++d->requestCount;
            d->recorded.append({method, rawPath, segments, rawQuery, body, authorization, reply.status});
        }

        // The contract log holds the requests the client built; a follow-up of links.next
        // carries this server's own cursor and is not one of them.
        const QByteArray logPath = qgetenv("ASC_CONTRACT_LOG");
        // Without the variable nothing is written; with it, each request that passes adds one line
        // of compact JSON, refused ones included.
        if (!logPath.isEmpty() && !QUrlQuery(rawQuery).hasQueryItem(QStringLiteral("cursor"))) {
            const QJsonObject line{{QStringLiteral("method"), method},
                                   {QStringLiteral("path"), rawPath},
                                   {QStringLiteral("query"), rawQuery},
                                   {QStringLiteral("body"), body}};
            QFile file(QString::fromLocal8Bit(logPath));
            if (file.open(QIODevice::Append | QIODevice::WriteOnly))
                file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        }

        // Waiting releases the mutex, so other requests are served meanwhile, and stop() cuts the
        // delay short.
        if (delay.count() > 0) {
            std::unique_lock lock(d->mutex);
            d->stopping.wait_for(lock, delay, [this] { return d->stopped; });
        }
        if (gate) {
            std::unique_lock lock(d->mutex);
            // Comes after the latency, so a held reply waits for both. The gate is shared with the
            // list: releaseReplies() opens it there, and the handler that waited takes it out.
            d->stopping.wait(lock, [&] { return d->stopped || *gate; });
            d->heldGates.removeOne(gate);
        }
        {
            std::lock_guard lock(d->mutex);
            if (d->rateLimit) {
                // Worked out after the waits, so requests that came in meanwhile count too. With a
                // limit of 3 and 5 requests it says 0 and not -2. The figure is only reported; no
                // request is turned away for it.
                const int left = std::max(0, *d->rateLimit - d->requestCount);
                reply.headers.prepend(
                    {"X-Rate-Limit",
                     QStringLiteral("user-hour-lim:%1;user-hour-rem:%2;").arg(*d->rateLimit).arg(left).toLatin1()});
            }
        }
        response.status = reply.status;
        for (const auto &[name, value] : reply.headers)
            response.set_header(name.toStdString(), value.toStdString());
        if (!reply.body.isEmpty())
            // With the charset named, cpp-httplib leaves the body uncompressed: its
            // brotli at full quality costs far more than it saves on loopback, and
            // made the fake's own work dominate every timing taken against it.
            response.set_content(reply.body.toStdString(), "application/json; charset=utf-8");
    };
    // One handler takes each path for these four methods; the routing is done on the segments in
    // handle().
    const std::string pattern = "/.*";
    d->server.Get(pattern, handler);
    d->server.Post(pattern, handler);
    d->server.Patch(pattern, handler);
    d->server.Delete(pattern, handler);
}

FakeAscServer::~FakeAscServer()
{
    stop();
}

bool FakeAscServer::start()
{
    // The system picks a free port, known before the thread starts, so replies can put it in their
    // links.
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return false;
    // With a backlog of 5, a client that opens many connections at once (a front
    // passing on a load's multiplexed requests) has connection attempts dropped,
    // and each waits a second for its retry. Listening again only raises it.
    if (d->listeningSocket != INVALID_SOCKET)
        ::listen(d->listeningSocket, SOMAXCONN);
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // The socket already listens, so early connections wait in its backlog; this only
    // makes stop() right after start() well-defined.
    for (int i = 0; i < 5000 && !d->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Ends the waits first, since a worker still held would keep the server thread from finishing. The
// mutex is let go before the joins because the woken threads need it. A second call, as from the
// destructor, finds nothing to join. `stopped` is not set back, so an object serves for one run.
void FakeAscServer::stop()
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
    // Once the server thread has ended no handler can add a writer, so the list is read without
    // the lock.
    for (std::thread &writer : d->lateWriters)
        if (writer.joinable())
            writer.join();
    d->lateWriters.clear();
}

QUrl FakeAscServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(d->port));
}

// Kept for the next patch of the declaration, which applies it; the app information does not
// change at once. An empty rating makes that patch remove the attribute.
void FakeAscServer::giveAgeRating(const QString &appInfoId, const QString &rating)
{
    std::lock_guard lock(d->mutex);
    d->givenRatings.insert(appInfoId, rating);
}

// Stores the resource exactly as given and replaces one with the same id whole. Unlike a create
// over HTTP, no rule is applied and no parent's list is extended.
void FakeAscServer::put(const QJsonObject &resource)
{
    std::lock_guard lock(d->mutex);
    const QString type = resource.value(QStringLiteral("type")).toString();
    const QString id = resource.value(QStringLiteral("id")).toString();
    // A resource put again keeps its place; a second key would list it twice.
    if (!d->store.value(type).contains(id))
        d->order.append(type + u'/' + id);
    d->store[type].insert(id, resource);
}

void FakeAscServer::put(const QString &type, const QString &id, const QJsonObject &attributes,
                        const QJsonObject &relationships)
{
    QJsonObject resource{
        {QStringLiteral("type"), type}, {QStringLiteral("id"), id}, {QStringLiteral("attributes"), attributes}};
    if (!relationships.isEmpty())
        resource.insert(QStringLiteral("relationships"), relationships);
    // The lock is taken there and not here, as one thread cannot take the mutex twice.
    put(resource);
}

// Returns a copy of what is stored, with its linkage and without links, and so not what a client
// would be sent.
std::optional<QJsonObject> FakeAscServer::resource(const QString &type, const QString &id) const
{
    std::lock_guard lock(d->mutex);
    const auto typeIt = d->store.constFind(type);
    if (typeIt == d->store.constEnd() || !typeIt->contains(id))
        return std::nullopt;
    return typeIt->value(id);
}

QList<QJsonObject> FakeAscServer::resources(const QString &type) const
{
    std::lock_guard lock(d->mutex);
    return d->ofType(type);
}

// Clears the resources alone: scripted failures, pending writes and recorded requests remain.
void FakeAscServer::clearStore()
{
    std::lock_guard lock(d->mutex);
    d->store.clear();
    d->order.clear();
}

// Builds the value of a to-one relationship, ready to go under its name in a resource's
// relationships.
QJsonObject FakeAscServer::toOne(const QString &type, const QString &id)
{
    return QJsonObject{
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}}}};
}

// The status is text here because JSON:API defines it as a string.
QJsonObject FakeAscServer::errorDocument(int status, const QString &code, const QString &title, const QString &detail)
{
    return QJsonObject{
        {QStringLiteral("errors"), QJsonArray{QJsonObject{{QStringLiteral("status"), QString::number(status)},
                                                          {QStringLiteral("code"), code},
                                                          {QStringLiteral("title"), title},
                                                          {QStringLiteral("detail"), detail}}}}};
}

// cpp-httplib calls this factory when it begins to listen, so it has to be set before start(). A
// held or delayed reply keeps its worker, so the count limits how many can wait at once.
void FakeAscServer::setWorkerThreads(int count)
{
    const size_t workers = size_t(std::max(1, count));
    d->server.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
}

void FakeAscServer::setDefaultPageSize(int size)
{
    std::lock_guard lock(d->mutex);
    d->defaultPageSize = std::max(1, size);
}

void FakeAscServer::setRateLimit(std::optional<int> hourlyLimit)
{
    std::lock_guard lock(d->mutex);
    d->rateLimit = hourlyLimit;
}

// There is one entry per prefix: setting it again replaces the delay, and 0 ends it. Requests
// already waiting keep the delay they began with.
void FakeAscServer::setLatency(std::chrono::milliseconds delay, const QString &pathPrefix)
{
    std::lock_guard lock(d->mutex);
    for (auto &[prefix, latency] : d->latencies) {
        if (prefix == pathPrefix) {
            latency = delay;
            return;
        }
    }
    d->latencies.append({pathPrefix, delay});
}

// Applies to requests that arrive from now on and lasts until stopHolding(); releasing replies
// does not end it.
void FakeAscServer::holdReplies(const QString &method, const QString &pathPrefix)
{
    std::lock_guard lock(d->mutex);
    d->holds.append({method, pathPrefix});
}

int FakeAscServer::heldReplies() const
{
    std::lock_guard lock(d->mutex);
    // An opened gate stays in the list until its handler wakes, so only closed ones are counted.
    return int(std::count_if(d->heldGates.begin(), d->heldGates.end(), [](const auto &gate) { return !*gate; }));
}

void FakeAscServer::releaseReplies(int count)
{
    {
        std::lock_guard lock(d->mutex);
        // Goes from the oldest on, and gates already open do not use up the count. A negative
        // count never reaches 0 and so opens every gate.
        for (const std::shared_ptr<bool> &gate : d->heldGates) {
            if (count == 0)
                break;
            if (*gate)
                continue;
            *gate = true;
            --count;
        }
    }
    d->stopping.notify_all();
}

void FakeAscServer::stopHolding()
{
    {
        // The holds go before the release, so a request arriving in between is not held anew. The
        // lock ends with this block because releaseReplies() takes it itself.
        std::lock_guard lock(d->mutex);
        d->holds.clear();
    }
    releaseReplies();
}

// The path is the raw one, matched exactly and without its query. Failures for one path are served
// in the order added, each until its `times` is used up. With no errors given, a general one is
// made up.
void FakeAscServer::failNext(const QString &method, const QString &path, int status, QJsonArray errors,
                             QList<QPair<QByteArray, QByteArray>> headers, int times)
{
    const QJsonObject document =
        errors.isEmpty() ? errorDocument(status, QStringLiteral("FAKE_FAILURE"), QStringLiteral("Injected failure"),
                                         QStringLiteral("The test asked for this failure"))
                         : QJsonObject{{QStringLiteral("errors"), errors}};
    std::lock_guard lock(d->mutex);
    d->failures.append({method, path, status, json(document), std::move(headers), times});
}

// Works like failNext() for raw paths that begin with the prefix, so the id at the end need not be
// known beforehand.
void FakeAscServer::failNextUnder(const QString &method, const QString &pathPrefix, int status, int times)
{
    const QJsonObject document =
        errorDocument(status, QStringLiteral("FAKE_FAILURE"), QStringLiteral("Injected failure"),
                      QStringLiteral("The test asked for this failure"));
    std::lock_guard lock(d->mutex);
    d->failures.append({method, pathPrefix, status, json(document), {}, times, true});
}

// A matching write is answered first and applied once `applyAfter` has passed, or not at all if
// the server stops before then.
void FakeAscServer::setLateWrites(const QString &method, const QString &pathPrefix,
                                  std::chrono::milliseconds applyAfter, int times)
{
    std::lock_guard lock(d->mutex);
    d->lateWrites.append({method, pathPrefix, applyAfter, times});
}

// No delay is given, so accepted writes wait in heldLandings until landLateWrites().
void FakeAscServer::holdLateWrites(const QString &method, const QString &pathPrefix, int times)
{
    std::lock_guard lock(d->mutex);
    d->lateWrites.append({method, pathPrefix, std::nullopt, times});
}

int FakeAscServer::heldLateWrites() const
{
    std::lock_guard lock(d->mutex);
    return int(d->heldLandings.size());
}

void FakeAscServer::landLateWrites()
{
    std::lock_guard lock(d->mutex);
    // The list is emptied as it is taken, and the writes land oldest first under one lock, so no
    // request sees only part of them.
    for (const std::shared_ptr<PendingWrite> &pending : std::exchange(d->heldLandings, {}))
        d->land(pending);
}

// Shares the list with failNext(), but the body goes out as given, so a test can send broken JSON
// or a success status. It serves one request.
void FakeAscServer::replyRawNext(const QString &method, const QString &path, int status, const QByteArray &body)
{
    std::lock_guard lock(d->mutex);
    d->failures.append({method, path, status, body, {}, 1});
}

QList<RecordedRequest> FakeAscServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->recorded;
}

void FakeAscServer::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->recorded.clear();
}

// The host has to outlive its use here. A part size below 1 would keep the loop that cuts up the
// uploads from advancing, hence the minimum.
void FakeAscServer::setUploadHost(FakeUploadHost *host, qint64 partSize)
{
    std::lock_guard lock(d->mutex);
    d->uploadHost = host;
    d->uploadPartSize = std::max<qint64>(1, partSize);
}

// Applies to screenshots committed from now on; those committed before keep the list copied for
// them. With an empty list a screenshot stays at UPLOAD_COMPLETE.
void FakeAscServer::setDeliveryStates(const QStringList &states)
{
    std::lock_guard lock(d->mutex);
    d->deliveryStates = states;
}

int FakeAscServer::verifiedCommits() const
{
    std::lock_guard lock(d->mutex);
    return d->verifiedCommits;
}

namespace {

QJsonObject linkage(const QString &type, const QString &id)
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
}

// Width and height from a PNG's header; 0 for anything else.
QPair<int, int> pngSize(const QByteArray &bytes)
{
    // A PNG begins with 8 signature bytes, then the length and name of its IHDR chunk take 8 more.
    // Width is therefore at 16 and height at 20, 4 bytes each with the highest first, which makes
    // 24. The bytes 00 00 05 00 give 5 × 256 = 1280.
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG"))
        return {0, 0};
    const auto word = [&bytes](int at) {
        // Made unsigned first, as a char of 0x80 or more can be negative and would then set the
        // higher bits.
        return int((uchar(bytes[at]) << 24) | (uchar(bytes[at + 1]) << 16) | (uchar(bytes[at + 2]) << 8) |
                   uchar(bytes[at + 3]));
    };
    return {word(16), word(20)};
}

} // namespace

// Covers what sets screenshots apart: ordered sets, uploads in parts, the checked commit and the
// delivery states. A reply ends the request; nullopt hands it back to handle(), which has made
// sure that there are at least two segments.
std::optional<Reply> FakeAscServer::State::handleScreenshots(const QString &method, const QStringList &segments,
                                                             const QJsonValue &body)
{
    const QString type = segments.at(1);
    const QJsonObject data = body.toObject().value(QStringLiteral("data")).toObject();
    const auto conflict = [](const QString &detail) {
        return error(409, QStringLiteral("ENTITY_ERROR"), QStringLiteral("The request entity is not valid"), detail);
    };
    const auto setOf = [this](const QJsonObject &screenshot) -> QJsonObject * {
        const auto ids = identifiers(
            screenshot.value(QStringLiteral("relationships")).toObject().value(QStringLiteral("appScreenshotSet")));
        return ids.isEmpty() ? nullptr : find(QStringLiteral("appScreenshotSets"), ids.first().second);
    };
    const auto setList = [](const QJsonObject &set) {
        return set.value(QStringLiteral("relationships"))
            .toObject()
            .value(QStringLiteral("appScreenshots"))
            .toObject()
            .value(QStringLiteral("data"))
            .toArray();
    };
    const auto storeList = [](QJsonObject *set, const QJsonArray &list) {
        QJsonObject relationships = set->value(QStringLiteral("relationships")).toObject();
        relationships.insert(QStringLiteral("appScreenshots"), QJsonObject{{QStringLiteral("data"), list}});
        set->insert(QStringLiteral("relationships"), relationships);
    };

    // Replaces the set's whole list, so the order of the request becomes the order stored.
    if (type == u"appScreenshotSets" && method == u"PATCH" && segments.size() == 5 &&
        segments.at(3) == u"relationships" && segments.at(4) == u"appScreenshots") {
        QJsonObject *set = find(type, segments.at(2));
        if (!set)
            return error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                         QStringLiteral("There is no screenshot set with id '%1'").arg(segments.at(2)));
        const QJsonValue list = body.toObject().value(QStringLiteral("data"));
        if (!list.isArray())
            return conflict(QStringLiteral("The relationship data must be a list"));
        // Built in full before anything is stored, so one bad entry refuses the request and leaves
        // the set as it was. Entries are rebuilt from type and id, which drops anything else the
        // client sent.
        QJsonArray kept;
        QStringList ids;
        for (const QJsonValue &item : list.toArray()) {
            const QString id = item.toObject().value(QStringLiteral("id")).toString();
            if (item.toObject().value(QStringLiteral("type")).toString() != u"appScreenshots" ||
                !find(QStringLiteral("appScreenshots"), id))
                return conflict(QStringLiteral("'%1' is not a screenshot").arg(id));
            ids.append(id);
            kept.append(linkage(QStringLiteral("appScreenshots"), id));
        }
        // What the new list leaves out is no longer in the set.
        for (const QJsonValue &old : setList(*set)) {
            const QString id = old.toObject().value(QStringLiteral("id")).toString();
            // Only the link back to the set is removed; the screenshot itself stays in the store.
            if (QJsonObject *screenshot = find(QStringLiteral("appScreenshots"), id); screenshot && !ids.contains(id)) {
                QJsonObject relationships = screenshot->value(QStringLiteral("relationships")).toObject();
                relationships.remove(QStringLiteral("appScreenshotSet"));
                screenshot->insert(QStringLiteral("relationships"), relationships);
            }
        }
        storeList(set, kept);
        return Reply{204, {}, {}};
    }
    if (type != u"appScreenshots")
        return std::nullopt;

    if (method == u"POST" && segments.size() == 2) {
        const QJsonObject attributes = data.value(QStringLiteral("attributes")).toObject();
        const QString setId = data.value(QStringLiteral("relationships"))
                                  .toObject()
                                  .value(QStringLiteral("appScreenshotSet"))
                                  .toObject()
                                  .value(QStringLiteral("data"))
                                  .toObject()
                                  .value(QStringLiteral("id"))
                                  .toString();
        QJsonObject *set = find(QStringLiteral("appScreenshotSets"), setId);
        if (data.value(QStringLiteral("type")).toString() != type)
            return conflict(QStringLiteral("A screenshot needs the type appScreenshots"));
        // A set that is not there is refused as any relationship to nothing is.
        if (!set)
            return error(409, QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
                         QStringLiteral("The provided entity includes a relationship with an invalid value"),
                         QStringLiteral("There is no resource of type 'appScreenshotSets' with id '%1'").arg(setId));
        // The default of -1 makes a missing size fail like a negative one, while 0 is accepted and
        // gets no upload operations.
        const qint64 fileSize = attributes.value(QStringLiteral("fileSize")).toInteger(-1);
        if (fileSize < 0 || attributes.value(QStringLiteral("fileName")).toString().isEmpty())
            return conflict(QStringLiteral("fileName and fileSize are required"));
        const QString id = newId();
        QJsonArray operations;
        // Cuts the file into parts of uploadPartSize, the last one taking the rest. At the default
        // of 5 MiB, a file of 12 MiB gets the offsets 0, 5 and 10 MiB with the lengths 5, 5 and 2
        // MiB.
        for (qint64 offset = 0; uploadHost && offset < fileSize; offset += uploadPartSize) {
            operations.append(
                QJsonObject{{QStringLiteral("method"), QStringLiteral("PUT")},
                            {QStringLiteral("url"), uploadHost->partUrl(id, offset).toString()},
                            {QStringLiteral("length"), std::min(uploadPartSize, fileSize - offset)},
                            {QStringLiteral("offset"), offset},
                            {QStringLiteral("requestHeaders"),
                             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Content-Type")},
                                                    {QStringLiteral("value"), QStringLiteral("image/png")}}}}});
        }
        QJsonObject stored = attributes;
        stored.insert(QStringLiteral("uploadOperations"), operations);
        stored.insert(QStringLiteral("assetDeliveryState"),
                      QJsonObject{{QStringLiteral("state"), QStringLiteral("AWAITING_UPLOAD")}});
        const QJsonObject created{{QStringLiteral("type"), type},
                                  {QStringLiteral("id"), id},
                                  {QStringLiteral("attributes"), stored},
                                  {QStringLiteral("relationships"),
                                   QJsonObject{{QStringLiteral("appScreenshotSet"),
                                                FakeAscServer::toOne(QStringLiteral("appScreenshotSets"), setId)}}}};
        // `set` stays valid across this insert, as it points into the map of another type.
        store[type].insert(id, created);
        order.append(type + u'/' + id);
        // Set and screenshot have to name each other. The create in handle(), which would link
        // them, is not reached from here, so the new one is added to the end of the set's list by
        // hand.
        QJsonArray list = setList(*set);
        list.append(linkage(type, id));
        storeList(set, list);
        return Reply{201, json(QJsonObject{{QStringLiteral("data"), present(created, {}, true)}}), {}};
    }
    // What is left concerns one screenshot by id. Lists, deeper paths and unknown ids go back to
    // handle().
    if (segments.size() != 3)
        return std::nullopt;
    const QString id = segments.at(2);
    QJsonObject *screenshot = find(type, id);
    if (!screenshot)
        return std::nullopt;
    QJsonObject attributes = screenshot->value(QStringLiteral("attributes")).toObject();

    // Clears up around the screenshot only; handle() then takes it out of the store and answers.
    if (method == u"DELETE") {
        if (QJsonObject *set = setOf(*screenshot)) {
            QJsonArray list = setList(*set);
            for (qsizetype i = list.size() - 1; i >= 0; --i)
                if (list.at(i).toObject().value(QStringLiteral("id")).toString() == id)
                    list.removeAt(i);
            storeList(set, list);
        }
        pendingDeliveryStates.remove(id);
        return std::nullopt;
    }
    // A patch with `uploaded` true is the commit; any other patch is merged by handle().
    if (method == u"PATCH" &&
        data.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("uploaded")).toBool()) {
        const QString checksum =
            data.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("sourceFileChecksum")).toString();
        // The commit is checked against what the upload host received: the length must be the
        // announced fileSize and the checksum the bytes' MD5 in base64. Without a host the bytes
        // are empty.
        const QByteArray bytes = uploadHost ? uploadHost->bytes(id) : QByteArray();
        const QString expected =
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toBase64());
        if (bytes.size() != attributes.value(QStringLiteral("fileSize")).toInteger() || checksum != expected)
            return conflict(QStringLiteral("sourceFileChecksum does not match the uploaded bytes"));
        ++verifiedCommits;
        // The operations go once the bytes are in; a refused commit keeps them, so the client can
        // upload again.
        attributes.remove(QStringLiteral("uploadOperations"));
        attributes.insert(QStringLiteral("sourceFileChecksum"), checksum);
        attributes.insert(QStringLiteral("assetDeliveryState"),
                          QJsonObject{{QStringLiteral("state"), QStringLiteral("UPLOAD_COMPLETE")}});
        screenshot->insert(QStringLiteral("attributes"), attributes);
        pendingDeliveryStates.insert(id, deliveryStates);
        return Reply{200, json(QJsonObject{{QStringLiteral("data"), present(*screenshot, {}, true)}}), {}};
    }
    // Each read of the single screenshot moves it one state on; lists do not. With the default
    // states the first read shows UPLOAD_COMPLETE, the second and later ones COMPLETE, since the
    // last state is not taken out. The test uses value() because [] would create an entry.
    if (method == u"GET" && !pendingDeliveryStates.value(id).isEmpty()) {
        QStringList &states = pendingDeliveryStates[id];
        const QString state = states.size() > 1 ? states.takeFirst() : states.first();
        // NONE takes the attribute away, so the client reads a screenshot without any delivery
        // state.
        if (state == u"NONE") {
            attributes.remove(QStringLiteral("assetDeliveryState"));
        } else if (state == u"FAILED") {
            attributes.insert(QStringLiteral("assetDeliveryState"),
                              QJsonObject{{QStringLiteral("state"), state},
                                          {QStringLiteral("errors"),
                                           QJsonArray{QJsonObject{
                                               {QStringLiteral("code"), QStringLiteral("IMAGE_INCORRECT_DIMENSIONS")},
                                               {QStringLiteral("description"),
                                                QStringLiteral("The image dimensions are not allowed")}}}}});
        } else {
            attributes.insert(QStringLiteral("assetDeliveryState"), QJsonObject{{QStringLiteral("state"), state}});
        }
        if (state == u"COMPLETE") {
            // The size is read from the uploaded bytes and is 0 by 0 for anything but a PNG.
            const auto [width, height] = pngSize(uploadHost ? uploadHost->bytes(id) : QByteArray());
            // No image host answers here: a closed loopback port refuses the thumbnail at
            // once, where a made-up host name waited on the machine's name server, at times
            // longer than a test waits for the screen to rest.
            attributes.insert(QStringLiteral("imageAsset"),
                              QJsonObject{{QStringLiteral("templateUrl"),
                                           QStringLiteral("https://127.0.0.1:1/images/%1/{w}x{h}bb.{f}").arg(id)},
                                          {QStringLiteral("width"), width},
                                          {QStringLiteral("height"), height}});
            attributes.insert(QStringLiteral("assetToken"), QStringLiteral("token-") + id);
        }
        // Stored and not just shown, so that lists see the new state as well; handle() then
        // presents the screenshot with the request's own query.
        screenshot->insert(QStringLiteral("attributes"), attributes);
    }
    return std::nullopt;
}

} // namespace fakes
