#include "chat_completion_client.h"
#include "chat_error.h"
#include "fake_chat_server.h"
#include "wait_for.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>
#include <QTimer>
#include <QUuid>

using namespace tessaro::chat;
using namespace std::chrono_literals;

namespace {

ChatCompletionRequest twoMessages()
{
    ChatCompletionRequest request;
    request.messages = {ChatMessage::system(QStringLiteral("Be brief.")), ChatMessage::user(QStringLiteral("Hi"))};
    request.model = QStringLiteral("gpt-4o-mini");
    return request;
}

} // namespace

class TstChatClient : public QObject {
    Q_OBJECT

    std::unique_ptr<fakes::FakeChatServer> m_server;
    QString m_key;
    ChatEndpoint m_endpoint;

    std::shared_ptr<ChatCompletionClient> makeClient(std::chrono::milliseconds timeout = 60s)
    {
        return std::make_shared<ChatCompletionClient>(
            [this]() -> QCoro::Task<ChatEndpoint> {
                // A copy: g++ 12 moves from a member named in co_return.
                const ChatEndpoint endpoint = m_endpoint;
                co_return endpoint;
            },
            timeout);
    }

private slots:
    void init()
    {
        // A generated key, not a literal: faults in how the key travels stay visible.
        m_key = QStringLiteral("sk-") + QUuid::createUuid().toString(QUuid::Id128);
        m_server = std::make_unique<fakes::FakeChatServer>(m_key);
        QVERIFY(m_server->start());
        m_endpoint = {m_server->baseUrl().toString(), m_key};
    }
    void cleanup() { m_server.reset(); }

    void sendsBothMessagesWithTheKeyAndReadsTheFirstChoice()
    {
        m_server->setAnswer(QStringLiteral("Hello there"));
        const auto client = makeClient();
        const ChatCompletionReply reply = testing::waitFor(client->complete(twoMessages()));
        QCOMPARE(reply.choices.size(), 1);
        QCOMPARE(reply.choices.first().content, QStringLiteral("Hello there"));
        QCOMPARE(reply.model, QStringLiteral("gpt-4o-mini-2024-07-18"));

        const auto requests = m_server->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().path, QStringLiteral("/v1/chat/completions"));
        QCOMPARE(requests.first().authorization, "Bearer " + m_key.toUtf8());
        QCOMPARE(requests.first().contentType, QByteArray("application/json"));
        const QJsonObject body = requests.first().body;
        QCOMPARE(body.value(QStringLiteral("model")).toString(), QStringLiteral("gpt-4o-mini"));
        const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).toObject().value(QStringLiteral("role")).toString(), QStringLiteral("system"));
        QCOMPARE(messages.at(1).toObject().value(QStringLiteral("content")).toString(), QStringLiteral("Hi"));
        // Nothing else is set on the request.
        QCOMPARE(body.keys(), (QStringList{QStringLiteral("messages"), QStringLiteral("model")}));
    }

    void serviceErrorsCarryStatusAndMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // What the status means, as App Store Connect's errors tell it: only a refusal is one.
        QTest::addColumn<QString>("says");
        const QString later = QStringLiteral("; trying again later may help");
        QTest::newRow("rate limit") << 429 << QStringLiteral("rate_limit_exceeded")
                                    << QStringLiteral("the service is receiving too many requests") + later;
        QTest::newRow("prompt too long") << 400 << QStringLiteral("context_length_exceeded")
                                         << QStringLiteral("the request was refused");
        QTest::newRow("wrong key") << 401 << QStringLiteral("invalid_api_key")
                                   << QStringLiteral("the request was refused");
        QTest::newRow("server") << 503 << QString()
                                << QStringLiteral("the service is unavailable at the moment") + later;
        QTest::newRow("server failing") << 500 << QString()
                                        << QStringLiteral("the service is unavailable at the moment") + later;
    }
    void serviceErrorsCarryStatusAndMessage()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, says);
        m_server->failNext(QStringLiteral("/v1/chat/completions"), status, QStringLiteral("Service says no"), code);
        const auto client = makeClient();
        try {
            testing::waitFor(client->complete(twoMessages()));
            QFAIL("no error");
        } catch (const ChatError &error) {
            QCOMPARE(error.kind(), ChatError::Kind::Http);
            QCOMPARE(error.status(), status);
            QCOMPARE(error.serviceMessage(), QStringLiteral("Service says no"));
            QCOMPARE(error.serviceCode(), code.isEmpty() ? QStringLiteral("error") : code);
            // The error says what was asked, so a status alone never has to stand for itself.
            QCOMPARE(error.address().toString(), m_endpoint.baseUrl + QStringLiteral("/v1/chat/completions"));
            QVERIFY(QString::fromUtf8(error.what()).contains(error.address().toString()));
            QCOMPARE(error.detail(), says);
            // Told with the service's own words, never in place of them.
            const QString told = QString::fromUtf8(error.what());
            QVERIFY2(told.contains(says) && told.contains(error.serviceMessage()), qPrintable(told));
        }
    }

    // A base address may name the API version itself, as compatible services
    // document it: "/v1" is then not added a second time. A path before it stays.
    void endpointsBelowTheBaseAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("completions");
        QTest::addColumn<QString>("models");
        QTest::newRow("host") << "https://llm.example.com" << "https://llm.example.com/v1/chat/completions"
                              << "https://llm.example.com/v1/models";
        QTest::newRow("host and slash") << "https://llm.example.com/" << "https://llm.example.com/v1/chat/completions"
                                        << "https://llm.example.com/v1/models";
        QTest::newRow("with v1") << "https://llm.example.com/v1" << "https://llm.example.com/v1/chat/completions"
                                 << "https://llm.example.com/v1/models";
        QTest::newRow("with v1 and slashes") << "https://llm.example.com/v1//"
                                             << "https://llm.example.com/v1/chat/completions"
                                             << "https://llm.example.com/v1/models";
        QTest::newRow("prefix") << "https://gw.example.com/openai" << "https://gw.example.com/openai/v1/chat/completions"
                                << "https://gw.example.com/openai/v1/models";
        QTest::newRow("prefix and v1") << "https://gw.example.com/openai/v1"
                                       << "https://gw.example.com/openai/v1/chat/completions"
                                       << "https://gw.example.com/openai/v1/models";
        QTest::newRow("ends in v1 but is no version") << "https://gw.example.com/apiv1"
                                                      << "https://gw.example.com/apiv1/v1/chat/completions"
                                                      << "https://gw.example.com/apiv1/v1/models";
    }
    void endpointsBelowTheBaseAddress()
    {
        QFETCH(QString, base);
        QFETCH(QString, completions);
        QFETCH(QString, models);
        const QUrl checked = checkedBaseUrl(base);
        QCOMPARE(chatCompletionsUrl(checked).toString(), completions);
        QCOMPARE(modelsUrl(checked).toString(), models);
    }

    void aWrongKeyIsRefusedWithStatus401()
    {
        m_endpoint.apiKey = QStringLiteral("sk-wrong");
        const auto client = makeClient();
        try {
            testing::waitFor(client->complete(twoMessages()));
            QFAIL("no error");
        } catch (const ChatError &error) {
            QCOMPARE(error.status(), 401);
            QCOMPARE(error.serviceMessage(), QStringLiteral("Incorrect API key provided."));
        }
        QCOMPARE(testing::waitFor(client->modelsStatus(m_endpoint.baseUrl, m_endpoint.apiKey, 10s)), 401);
    }

    void unsafeEndpointsAreRefusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("key");
        const QString good = QStringLiteral("sk-abc");
        QTest::newRow("plain http to another host") << QStringLiteral("http://api.example.com") << good;
        QTest::newRow("not an address") << QStringLiteral("api example") << good;
        QTest::newRow("file url") << QStringLiteral("file:///etc/passwd") << good;
        QTest::newRow("line feed in base") << QStringLiteral("https://api.example.com\nX-Evil: 1") << good;
        QTest::newRow("line feed in key")
            << QStringLiteral("https://api.example.com") << QStringLiteral("sk\nX-Evil: 1");
        QTest::newRow("carriage return in key") << QStringLiteral("https://api.example.com") << QStringLiteral("sk\r");
    }
    void unsafeEndpointsAreRefusedBeforeAnythingIsSent()
    {
        QFETCH(QString, base);
        QFETCH(QString, key);
        m_endpoint = {base, key};
        const auto client = makeClient();
        try {
            testing::waitFor(client->complete(twoMessages()));
            QFAIL("no error");
        } catch (const ChatError &error) {
            QCOMPARE(error.kind(), ChatError::Kind::Configuration);
        }
        QCOMPARE(m_server->requests().size(), 0);
    }

    void loopbackMayUsePlainHttp()
    {
        QCOMPARE(checkedBaseUrl(QStringLiteral("http://localhost:8080")).port(), 8080);
        QCOMPARE(checkedBaseUrl(QStringLiteral("http://[::1]:9")).port(), 9);
        QCOMPARE(checkedBaseUrl(QStringLiteral("https://api.openai.com")).host(), QStringLiteral("api.openai.com"));
    }

    void cancellingAbortsASlowAnswerAtOnce()
    {
        m_server->setLatency(5s);
        const auto client = makeClient();
        const CancellationToken token = Cancellation::create();
        QTimer::singleShot(100ms, token.get(), [token] { token->cancel(); });
        QElapsedTimer clock;
        clock.start();
        try {
            testing::waitFor(client->complete(twoMessages(), token));
            QFAIL("no error");
        } catch (const ChatError &error) {
            QCOMPARE(error.kind(), ChatError::Kind::Cancelled);
        }
        QVERIFY2(clock.elapsed() < 3000, "the request ran on after Stop");
    }

    void aStalledAnswerTimesOut()
    {
        m_server->setLatency(3s);
        const auto client = makeClient(200ms);
        try {
            testing::waitFor(client->complete(twoMessages()));
            QFAIL("no error");
        } catch (const ChatError &error) {
            QCOMPARE(error.kind(), ChatError::Kind::Timeout);
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("The chat service did not answer in time; trying again may help"));
        }
    }

    void repliesAreDecodedLeniently()
    {
        const ChatCompletionReply missing = ChatCompletionClient::decodeReply(
            R"({"model":"m","choices":[{"message":{"content":null}},{"message":{"content":"x"}}]})");
        QCOMPARE(missing.choices.size(), 2);
        QVERIFY(!missing.choices.first().content);
        QCOMPARE(ChatCompletionClient::decodeReply(R"({"model":"m"})").choices.size(), 0);
        QVERIFY_THROWS_EXCEPTION(ChatError, ChatCompletionClient::decodeReply("not json"));
        QVERIFY_THROWS_EXCEPTION(ChatError, ChatCompletionClient::decodeReply(R"({"choices":{}})"));
    }
};

QTEST_GUILESS_MAIN(TstChatClient)
#include "tst_chat_client.moc"
