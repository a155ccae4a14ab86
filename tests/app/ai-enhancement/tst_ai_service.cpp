/*
 * Tests the service that sends enhancement requests and the repository and entity that keep its
 * address and key. Service tests talk to the fixture's local server and check the request, the
 * answer and the wording of errors. Storage tests build a repository over a settings file in a
 * temporary directory and an in-memory keychain, make one of them fail on demand, then load, edit
 * and save an entity. The rule behind most of them is that the key belongs in the keychain, and
 * that a copy in the settings record goes away only once the keychain has it.
 */
#include "ai_fixture.h"
#include "log_capture.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace tessaro;
using Op = SecretStoreError::Operation;

namespace {

const QString kRecordKey = QStringLiteral("ai_enhancement_default");
// The account is the record's key plus the name of the JSON field that once held the key, so both
// places can be checked for the same secret.
const QString kAccount = QStringLiteral("ai_enhancement_default.openaiAPIKey");

QJsonObject storedRecord(const SettingsStore &store)
{
    // A missing or malformed record gives an empty object instead of an error. A check that a
    // field is absent therefore also passes when there is no record, so such tests look at another
    // field or at the keychain too.
    return QJsonDocument::fromJson(store.value(kRecordKey).toByteArray()).object();
}

// Fails every read, as a keyring that cannot be unlocked does.
class UnreadableStore final : public SecretStore {
public:
    explicit UnreadableStore(MemorySecretStore &inner)
        : m_inner(inner)
    {
    }
    // Reading throws while writing still works, which is the hard case: the caller can't learn
    // what is stored but could overwrite it.
    QCoro::Task<std::optional<QByteArray>> read(QString account) override
    {
        throw SecretStoreError(Op::Read, account, QStringLiteral("keyring locked"));
        // This is not reached, but a co_return is what makes the function a coroutine. The
        // exception is then stored in the task and raised when it is awaited, as with a real
        // asynchronous failure, and not at the call.
        co_return std::nullopt;
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override { return m_inner.write(account, secret); }
    QCoro::Task<void> remove(QString account) override { return m_inner.remove(account); }

private:
    // Held by reference, so the inner store has to outlive this one. Tests keep it at hand to look
    // at the items and count the writes that came through.
    MemorySecretStore &m_inner;
};

// Leaves target language and context unset, which the prompt builders treat differently from set
// but empty.
EnhancementRequest generalRequest(const QString &prompt)
{
    EnhancementRequest request;
    request.prompt = prompt;
    request.enhancementType = QStringLiteral("general");
    return request;
}

} // namespace

class TstAIService : public QObject {
    Q_OBJECT
private slots:
    void promptsOfTheService()
    {
        EnhancementRequest request = generalRequest(QStringLiteral("P"));
        QCOMPARE(OpenAIEnhancementService::systemPrompt(request),
                 QStringLiteral("You are a professional App Store content optimizer. Enhance the following content for "
                                "better clarity and impact."));
        QCOMPARE(OpenAIEnhancementService::userPrompt(request), QStringLiteral("P"));
        // Types are matched with their case: "Translation" is not a known type and falls back to
        // the general prompt.
        request.enhancementType = QStringLiteral("Translation");
        QVERIFY(OpenAIEnhancementService::systemPrompt(request).endsWith(u"better clarity and impact."));
        request.enhancementType = QStringLiteral("seo");
        // Being set is what counts, not having text: an empty language still adds its sentence,
        // ending in ": .". For the unset language above, no such sentence appears.
        request.targetLanguage = QString();
        QVERIFY(OpenAIEnhancementService::systemPrompt(request).endsWith(u"keyword ranking. Target language: ."));
        // The same rule holds for the context. Set but empty, it brings the two headings into the
        // user prompt, where an unset one leaves the bare prompt "P".
        request.context = QString();
        QCOMPARE(OpenAIEnhancementService::userPrompt(request), QStringLiteral("Context: \n\nContent to enhance:\nP"));
    }

    void answersAreTrimmedAndNameTheAnsweringModel()
    {
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("\n  Better text \n"));
        // The capture has to exist before the request runs, or the messages checked below would be
        // missed.
        LogCapture log;
        const EnhancementResponse response = testing::waitFor(ai.service->enhance(generalRequest(QStringLiteral("x"))));
        QCOMPARE(response.enhancedText, QStringLiteral("Better text"));
        // The model in the response is the dated one the server named in its answer, while the
        // request, checked below, asked for the undated name. The log reports the answering one as
        // well.
        QCOMPARE(response.model, QStringLiteral("gpt-4o-mini-2024-07-18"));
        QVERIFY(response.processingTime >= 0);
        QCOMPARE(ai.server.requests().last().body.value(QStringLiteral("model")).toString(),
                 QStringLiteral("gpt-4o-mini"));
        // The expected text stops after "Time: " because the duration differs from run to run.
        QVERIFY(log.messages().join(u'\n').contains(
            u"    Enhancement completed:\n    - Type: general\n    - Model: gpt-4o-mini-2024-07-18\n    - Time: "));
        // The key never reaches the log.
        QVERIFY(!log.messages().join(u'\n').contains(ai.key));
    }

    // The fake is a service of its own address, and is named by it ({service});
    // a bare status says what was asked ({url}).
    void failuresAreToldApart_data()
    {
        // A row gives the status, error code and message the fake server sends, and the sentence
        // the user is shown. Rows with the same status, such as the two with 400, show that the
        // code in the body counts too.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("wrong key")
            << 401 << "invalid_api_key"
            << "Incorrect API key provided."
            << "API error from {service}: The API key was rejected (HTTP 401): Incorrect API key provided.";
        QTest::newRow("rate limit") << 429 << "rate_limit_exceeded"
                                    << "Too many requests"
                                    << "Rate limit exceeded. Please try again later.";
        // Same status as the last row, but this code turns it into the token limit error. The
        // service's own wording is then dropped for a fixed sentence.
        QTest::newRow("token limit") << 400 << "context_length_exceeded"
                                     << "This model's maximum context length is 128000 tokens."
                                     << "Token limit exceeded. Please shorten your input.";
        QTest::newRow("failing service")
            << 500 << ""
            << "Internal error"
            << "API error from {service}: The service is unavailable at the moment (HTTP 500: Internal error); trying "
               "again later may help";
        // With no message from the service, the brackets hold the bare status. Compared with the
        // row above, the colon and the text after it have to disappear together.
        QTest::newRow("unavailable service")
            << 503 << ""
            << ""
            << "API error from {service}: The service is unavailable at the moment (HTTP 503); trying again later may "
               "help";
        QTest::newRow("other") << 400 << "invalid_request_error"
                               << "Unknown parameter"
                               << "API error from {service}: Failed to get response (HTTP 400 for {url}: Unknown "
                                  "parameter)";
    }
    void failuresAreToldApart()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        AIFixture ai;
        ai.server.failNext(QStringLiteral("/v1/chat/completions"), status, message, code);
        // The port is known only once the server runs, so the rows carry placeholders that are
        // filled in here. QFETCH makes a local copy, so replacing in "shown" doesn't touch the
        // row.
        const QUrl base = ai.server.baseUrl();
        shown.replace(QStringLiteral("{service}"), QStringLiteral("127.0.0.1:%1").arg(base.port()));
        shown.replace(QStringLiteral("{url}"), base.toString() + QStringLiteral("/v1/chat/completions"));
        try {
            testing::waitFor(ai.service->enhance(generalRequest(QStringLiteral("x"))));
            QFAIL("no error");
        } catch (const AIEnhancementError &error) {
            QCOMPARE(error.description(), shown);
        }
    }

    // Compatible services document their address with "/v1" or without it;
    // both reach the same endpoints, and a prefix before it is kept.
    void theBaseUrlMayEndInTheApiVersion_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("bare") << "";
        QTest::newRow("slash") << "/";
        QTest::newRow("v1") << "/v1";
        QTest::newRow("v1 and slash") << "/v1/";
    }
    void theBaseUrlMayEndInTheApiVersion()
    {
        QFETCH(QString, suffix);
        AIFixture ai;
        // The suffix is joined to an address that ends without a slash, so the rows give for
        // example "…:port/v1/". Whatever the ending, the path must hold "/v1" once and no double
        // slash.
        ai.configure(ai.server.baseUrl().toString() + suffix, ai.key);
        const EnhancementResponse response = testing::waitFor(ai.service->enhance(generalRequest(QStringLiteral("x"))));
        QCOMPARE(response.enhancedText, QStringLiteral("Enhanced text"));
        QCOMPARE(ai.server.requests().last().path, QStringLiteral("/v1/chat/completions"));
        // The connection test builds its address separately from the chat request, so it is
        // checked for the same suffixes.
        QVERIFY(testing::waitFor(ai.service->testConnection()));
        QCOMPARE(ai.server.requests().last().path, QStringLiteral("/v1/models"));
    }

    // A base URL that is not the service's answers 404: the error says which address that was.
    void aWrongBaseUrlSaysWhatWasAsked()
    {
        AIFixture ai;
        // The prefix "/api" is kept and the "/v1" at the end is not added again, giving
        // "/api/v1/chat/completions". The fake server doesn't know that path, hence the 404.
        const QString base = ai.server.baseUrl().toString() + QStringLiteral("/api/v1");
        ai.configure(base, ai.key);
        try {
            testing::waitFor(ai.service->enhance(generalRequest(QStringLiteral("x"))));
            QFAIL("no error");
        } catch (const AIEnhancementError &error) {
            QCOMPARE(error.kind(), AIEnhancementError::Kind::apiError);
            QVERIFY2(error.description().contains(QStringLiteral("HTTP 404 for ") + ai.server.baseUrl().toString() +
                                                  QStringLiteral("/api/v1/chat/completions")),
                     qPrintable(error.description()));
        }
        QCOMPARE(ai.server.requests().last().path, QStringLiteral("/api/v1/chat/completions"));
    }

    // Only the public service is called by its maker's name; any other by its address.
    void errorsNameTheServiceByItsAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("apiError");
        QTest::addColumn<QString>("noResponse");
        QTest::newRow("default (empty)") << "" << "OpenAI API error: m" << "No response from OpenAI API";
        // The host is compared without regard to case and the path is ignored, so this row is
        // named like the empty default.
        QTest::newRow("the public service with /v1")
            << "https://API.openai.com/v1" << "OpenAI API error: m" << "No response from OpenAI API";
        QTest::newRow("another host") << "https://llm.example.com/v1" << "API error from llm.example.com: m"
                                      << "No response from llm.example.com";
        // The port belongs to the name, as two services on one machine differ only in that.
        QTest::newRow("a port") << "http://127.0.0.1:8080" << "API error from 127.0.0.1:8080: m"
                                << "No response from 127.0.0.1:8080";
    }
    void errorsNameTheServiceByItsAddress()
    {
        QFETCH(QString, base);
        QFETCH(QString, apiError);
        QFETCH(QString, noResponse);
        // Pure text work, so no fixture is needed: the name is derived from the base URL and
        // handed to the error, which builds its sentence around it.
        const QString service = chatServiceName(base);
        QCOMPARE(AIEnhancementError::apiError(QStringLiteral("m"), service).description(), apiError);
        QCOMPARE(AIEnhancementError(AIEnhancementError::Kind::noResponse, {}, service).description(), noResponse);
    }

    void emptyOrBlankAnswersAreNoResponse_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The answer is trimmed before it is judged, so blanks and a newline count as nothing.
        QTest::newRow("blanks only") << QByteArray(
            "{\"model\":\"m\",\"choices\":[{\"message\":{\"content\":\"   \\n \"}}]}");
        QTest::newRow("empty") << QByteArray("{\"model\":\"m\",\"choices\":[{\"message\":{\"content\":\"\"}}]}");
        QTest::newRow("no choices") << QByteArray("{\"model\":\"m\",\"choices\":[]}");
        // Valid JSON of the wrong type is treated like a missing answer: the number is not turned
        // into the text "7".
        QTest::newRow("content not text")
            << QByteArray("{\"model\":\"m\",\"choices\":[{\"message\":{\"content\":7}}]}");
    }
    void emptyOrBlankAnswersAreNoResponse()
    {
        QFETCH(QByteArray, body);
        AIFixture ai;
        // A raw body replaces the server's usual reply for the next request only. The status is a
        // success, so the failure has to come from reading the body.
        ai.server.replyRawNext(body);
        try {
            testing::waitFor(ai.service->enhance(generalRequest(QStringLiteral("x"))));
            QFAIL("no error");
        } catch (const AIEnhancementError &error) {
            QCOMPARE(error.description(), QStringLiteral("No response from 127.0.0.1:%1").arg(ai.server.baseUrl().port()));
        }
    }

    void stopCancelsASlowRequest()
    {
        AIFixture ai;
        // Without cancelling, the answer would take 5 seconds. The token is cancelled after 100
        // ms, and the limit of 3000 ms below leaves room for a slow machine yet proves that the
        // reply was not waited for.
        ai.server.setLatency(std::chrono::seconds(5));
        const auto token = chat::Cancellation::create();
        QTimer::singleShot(100, token.get(), [token] { token->cancel(); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(EnhancementCancelled,
                                 testing::waitFor(ai.service->enhance(generalRequest(QStringLiteral("x")), token)));
        QVERIFY(clock.elapsed() < 3000);
    }

    // Plain HTTP works for the fake server on the local machine, so what is refused is the pair of
    // HTTP and a remote host. The check has to sit where requests are sent, because a stored
    // record can bypass the one made on saving.
    void plainHttpToARemoteHostNeverCarriesTheKey()
    {
        AIFixture ai;
        // Written past the screen's validation, as an older version might have.
        ai.defaults->setValue(kRecordKey, QByteArray("{\"openaiBaseURL\":\"http://api.example.com\"}"));
        try {
            testing::waitFor(ai.service->enhance(generalRequest(QStringLiteral("x"))));
            QFAIL("no error");
        } catch (const AIEnhancementError &error) {
            QCOMPARE(error.kind(), AIEnhancementError::Kind::configurationError);
            QVERIFY(error.description().contains(u"https"));
        }
        // For a refused address the connection test throws rather than returning false, so the
        // caller can show the reason.
        QVERIFY_THROWS_EXCEPTION(AIEnhancementError, testing::waitFor(ai.service->testConnection()));
        QCOMPARE(ai.server.requests().size(), 0);
    }

    void settingsSavedAfterTheServiceWasMadeAreUsedNext()
    {
        AIFixture ai;
        const QString newKey = QStringLiteral("sk-") + QUuid::createUuid().toString(QUuid::Id128);
        // The server now expects a key the service doesn't have yet, which sets up the rejection.
        // The key is random, so a match in the last line can't come from a leftover value.
        ai.server.setApiKey(newKey);
        QCOMPARE(testing::waitFor(ai.service->testConnectionStatus()), 401);
        // A rejected key is an ordinary outcome here and gives false, unlike an address that may
        // not be called at all.
        QVERIFY(!testing::waitFor(ai.service->testConnection()));
        // The service object stays the same. That the next call succeeds shows it reads the
        // settings for each request and keeps no key from when it was made.
        ai.configure(ai.server.baseUrl().toString(), newKey);
        QVERIFY(testing::waitFor(ai.service->testConnection()));
        const auto last = ai.server.requests().last();
        QCOMPARE(last.path, QStringLiteral("/v1/models"));
        QCOMPARE(last.authorization, "Bearer " + newKey.toUtf8());
    }

    // An empty "keychain" column means that nothing is stored there before the load. The expected
    // record is what the settings hold afterwards, which shows whether loading rewrote them.
    void loadingRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("keychain");
        QTest::addColumn<QString>("expectedBase");
        QTest::addColumn<QString>("expectedKey");
        QTest::addColumn<QString>("expectedRecord");
        // The default address is filled in for the entity alone; the record keeps its empty text,
        // so a later change of the default would still reach this user.
        QTest::newRow("empty base gives the default") << QByteArray("{\"openaiBaseURL\":\"\"}") << ""
                                                      << "https://api.openai.com"
                                                      << ""
                                                      << "{\"openaiBaseURL\":\"\"}";
        QTest::newRow("old key moves to the keychain")
            << QByteArray("{\"openaiBaseURL\":\"https://a.example\",\"openaiAPIKey\":\"sk-old\"}") << ""
            << "https://a.example"
            << "sk-old"
            << "{\"openaiBaseURL\":\"https://a.example\"}";
        // When both places hold a key, the keychain's is used and the old copy is dropped from the
        // record. It must not overwrite the newer one.
        QTest::newRow("keychain wins over the old key")
            << QByteArray("{\"openaiBaseURL\":\"\",\"openaiAPIKey\":\"sk-old\"}") << "sk-new"
            << "https://api.openai.com"
            << "sk-new"
            << "{\"openaiBaseURL\":\"\"}";
        // A field of the wrong type makes the whole record unusable: the entity gets the default
        // address and no key, even though the keychain holds one. The record itself is left as it
        // was.
        QTest::newRow("not an object of texts") << QByteArray("{\"openaiBaseURL\":5}") << "sk-kept"
                                                << "https://api.openai.com"
                                                << ""
                                                << "{\"openaiBaseURL\":5}";
    }
    void loadingRecords()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, keychain);
        QFETCH(QString, expectedBase);
        QFETCH(QString, expectedKey);
        QFETCH(QString, expectedRecord);
        // Declared first so that it is destroyed last, after the settings store has let go of the
        // file inside it.
        QTemporaryDir dir;
        auto defaults = std::make_shared<SettingsStore>(dir.filePath(QStringLiteral("s.ini")));
        defaults->setValue(kRecordKey, record);
        MemorySecretStore secrets;
        if (!keychain.isEmpty())
            testing::waitFor(secrets.write(kAccount, keychain.toUtf8()));
        // The repository works on this very secret store, not on a copy, so the test can look at
        // the items after a load. The store has to outlive the repository.
        const auto repository = std::make_shared<LocalAIEnhancementRepository>(defaults, secrets);

        AIEnhancementEntity entity(repository);
        testing::waitFor(repository->load(entity));
        QCOMPARE(entity.openaiBaseURL(), expectedBase);
        QCOMPARE(entity.openaiAPIKey(), expectedKey);
        // Filling in a default or moving a key is not an edit, so a freshly loaded entity must not
        // ask to be saved.
        QVERIFY(!entity.hasUnsavedChanges());
        // Both sides are parsed and written again in compact form, so spacing and the order of
        // fields can't make equal records differ.
        QCOMPARE(QJsonDocument(storedRecord(*defaults)).toJson(QJsonDocument::Compact),
                 QJsonDocument::fromJson(expectedRecord.toUtf8()).toJson(QJsonDocument::Compact));
        if (!expectedKey.isEmpty()) {
            QCOMPARE(secrets.items().value(kAccount), expectedKey.toUtf8());
            // A second load reads the same key back from the keychain.
            AIEnhancementEntity again(repository);
            testing::waitFor(repository->load(again));
            QCOMPARE(again.openaiAPIKey(), expectedKey);
        }
    }

    void anOldKeyStaysInTheRecordUntilTheKeychainTakesIt()
    {
        QTemporaryDir dir;
        auto defaults = std::make_shared<SettingsStore>(dir.filePath(QStringLiteral("s.ini")));
        const QByteArray record("{\"openaiBaseURL\":\"\",\"openaiAPIKey\":\"sk-only-copy\"}");
        defaults->setValue(kRecordKey, record);
        MemorySecretStore secrets;
        // The failure applies to the next write alone, which here is the attempt to move the key.
        // The second load below then finds a keychain that works.
        secrets.failNext(Op::Write, QStringLiteral("keyring full"));
        const auto repository = std::make_shared<LocalAIEnhancementRepository>(defaults, secrets);
        AIEnhancementEntity entity(repository);
        testing::waitFor(repository->load(entity));
        // The failed move doesn't fail the load: the user can go on working with the key from the
        // record, which is compared byte for byte to show it was not rewritten.
        QCOMPARE(entity.openaiAPIKey(), QStringLiteral("sk-only-copy"));
        QCOMPARE(defaults->value(kRecordKey).toByteArray(), record);
        // Told while it stays there.
        QVERIFY(entity.keyLeftInTheClear());
        // There are two levels of optional: the outer says whether a key is still in the record,
        // the inner whether a reason for it is known.
        QCOMPARE(entity.keyLeftInTheClear()->reason, std::optional<QString>(QStringLiteral("keyring full")));
        // The next start moves it.
        AIEnhancementEntity again(repository);
        testing::waitFor(repository->load(again));
        QVERIFY(!again.keyLeftInTheClear());
        QCOMPARE(secrets.items().value(kAccount), QByteArray("sk-only-copy"));
        QVERIFY(!storedRecord(*defaults).contains(QStringLiteral("openaiAPIKey")));
    }

    void anUnreadableKeychainNeverTurnsIntoNoKey()
    {
        QTemporaryDir dir;
        auto defaults = std::make_shared<SettingsStore>(dir.filePath(QStringLiteral("s.ini")));
        defaults->setValue(kRecordKey, QByteArray("{\"openaiBaseURL\":\"\",\"openaiAPIKey\":\"sk-old\"}"));
        MemorySecretStore inner;
        testing::waitFor(inner.write(kAccount, "sk-stored"));
        // The stored key is written to the inner store beforehand, so there is something to lose
        // if the failed read were taken for an empty keychain.
        UnreadableStore secrets(inner);
        const auto repository = std::make_shared<LocalAIEnhancementRepository>(defaults, secrets);

        AIEnhancementEntity entity(repository);
        testing::waitFor(repository->load(entity));
        // Not being able to read is kept as a state of its own. The old key stays in the record
        // too, as moving it could overwrite a different key that the keychain holds.
        QVERIFY(entity.isAPIKeyUnavailable());
        QVERIFY(storedRecord(*defaults).contains(QStringLiteral("openaiAPIKey")));

        // Saving another base URL leaves the stored key alone.
        const int writes = inner.writeCount();
        entity.setOpenaiBaseURL(QStringLiteral("https://b.example"));
        testing::waitFor(entity.saveChanges());
        QCOMPARE(inner.writeCount(), writes);
        QCOMPARE(inner.items().value(kAccount), QByteArray("sk-stored"));
        // A key the user typed does replace it.
        entity.setOpenaiAPIKey(QStringLiteral("sk-typed"));
        testing::waitFor(entity.saveChanges());
        QCOMPARE(inner.items().value(kAccount), QByteArray("sk-typed"));
    }

    void savingWritesTheKeyToTheKeychainOnly()
    {
        AIFixture ai;
        // The fixture has already saved its key through the repository, so the first two checks
        // look at the outcome of that save: the key is in the keychain and its bytes are nowhere
        // in the record.
        QCOMPARE(ai.secrets.items().value(kAccount), ai.key.toUtf8());
        QVERIFY(!ai.defaults->value(kRecordKey).toByteArray().contains(ai.key.toUtf8()));
        const int writes = ai.secrets.writeCount();

        AIEnhancementEntity entity(ai.repository);
        testing::waitFor(ai.repository->load(entity));
        entity.setOpenaiAPIKey(QStringLiteral("sk-a"));
        entity.setOpenaiAPIKey(QStringLiteral("sk-ab"));
        entity.setOpenaiAPIKey(QStringLiteral("sk-abc"));
        // The setters change the entity alone, so a key typed letter by letter doesn't put its
        // unfinished forms into the keychain.
        QCOMPARE(ai.secrets.writeCount(), writes); // typing writes nothing

        ai.secrets.failNext(Op::Write, QStringLiteral("denied"));
        try {
            testing::waitFor(entity.saveChanges());
            QFAIL("no error");
        } catch (const AIEnhancementError &error) {
            // The keychain's own error reaches the caller as a configuration error, with the
            // reason kept in the text.
            QCOMPARE(error.description(), QStringLiteral("Configuration error: denied"));
        }
        // A failed save has to leave the changes marked as unsaved. Otherwise the retry below
        // would find nothing to send and "sk-abc" would be lost.
        QVERIFY(entity.hasUnsavedChanges());
        testing::waitFor(entity.saveChanges());
        QVERIFY(!entity.hasUnsavedChanges());
        QCOMPARE(ai.secrets.items().value(kAccount), QByteArray("sk-abc"));
    }

    // A save sends only what changed: a new base URL alone writes nothing to the keychain,
    // so a keychain that would fail does not fail it. A key the record alone still holds
    // goes to the keychain then, as the record written drops it.
    void aBaseUrlAloneLeavesTheKeychainAlone()
    {
        AIFixture ai;
        AIEnhancementEntity entity(ai.repository);
        testing::waitFor(ai.repository->load(entity));
        const int writes = ai.secrets.writeCount();
        // Armed so that a needless write would show: if the save touched the keychain, it would
        // throw. The write count checked afterwards confirms that no attempt was made.
        ai.secrets.failWrite(1, QStringLiteral("keyring locked"));
        entity.setOpenaiBaseURL(QStringLiteral("https://b.example/v1"));
        testing::waitFor(entity.saveChanges());
        QVERIFY(!entity.hasUnsavedChanges());
        QCOMPARE(ai.secrets.writeCount(), writes);
        QCOMPARE(storedRecord(*ai.defaults).value(QStringLiteral("openaiBaseURL")).toString(),
                 QStringLiteral("https://b.example/v1"));
        QCOMPARE(ai.secrets.items().value(kAccount), ai.key.toUtf8());
    }
    void aKeyOnlyInTheRecordMovesWithABaseUrlSave_data()
    {
        // The keychain operation that fails during the load decides what is known at the save.
        // After a failed write the keychain is known to hold no key, so a move can be tried again;
        // after a failed read it may hold one.
        QTest::addColumn<Op>("failingAtLoad");
        QTest::addColumn<bool>("writeFailsAtSave");
        QTest::addColumn<QByteArray>("expectedKeychain");
        QTest::addColumn<QString>("expectedRecordKey");
        // Why the record still holds the key in the clear after the save, as the user is told.
        QTest::addColumn<QString>("expectedInTheClear");
        // The failure is used up at load, so the save of the base URL moves the key. The record
        // loses its copy and nothing is left to tell the user.
        QTest::newRow("keychain write fails")
            << Op::Write << false << QByteArray("sk-only-copy") << QString() << QString();
        // The keychain's key is unknown, so it is not overwritten and the record keeps its copy.
        QTest::newRow("keychain read fails") << Op::Read << false << QByteArray() << QStringLiteral("sk-only-copy")
                                             << QStringLiteral("keyring trouble");
        // The key did not change: a keychain that does not take it now fails
        // no save of the base URL, and the record keeps its copy.
        QTest::newRow("keychain write fails at save too")
            << Op::Write << true << QByteArray() << QStringLiteral("sk-only-copy") << QStringLiteral("keyring locked");
    }
    void aKeyOnlyInTheRecordMovesWithABaseUrlSave()
    {
        QFETCH(Op, failingAtLoad);
        QFETCH(bool, writeFailsAtSave);
        QFETCH(QByteArray, expectedKeychain);
        QFETCH(QString, expectedRecordKey);
        QFETCH(QString, expectedInTheClear);
        QTemporaryDir dir;
        auto defaults = std::make_shared<SettingsStore>(dir.filePath(QStringLiteral("s.ini")));
        defaults->setValue(kRecordKey, QByteArray("{\"openaiBaseURL\":\"\",\"openaiAPIKey\":\"sk-only-copy\"}"));
        MemorySecretStore secrets;
        // The first failure is spent by the load. The second is armed only after it, so that it
        // hits the save and not the load.
        secrets.failNext(failingAtLoad, QStringLiteral("keyring trouble"));
        const auto repository = std::make_shared<LocalAIEnhancementRepository>(defaults, secrets);
        AIEnhancementEntity entity(repository);
        testing::waitFor(repository->load(entity));
        QVERIFY(entity.keyLeftInTheClear());
        // The reason given at load is "keyring trouble". Where a second write fails, the reason
        // has to change to "keyring locked", so the user sees the latest cause.
        QCOMPARE(entity.keyLeftInTheClear()->reason, std::optional<QString>(QStringLiteral("keyring trouble")));
        if (writeFailsAtSave)
            secrets.failNext(Op::Write, QStringLiteral("keyring locked"));
        entity.setOpenaiBaseURL(QStringLiteral("https://b.example/v1"));
        testing::waitFor(entity.saveChanges());
        QVERIFY(!entity.hasUnsavedChanges());
        QCOMPARE(secrets.items().value(kAccount), expectedKeychain);
        QCOMPARE(storedRecord(*defaults).value(QStringLiteral("openaiAPIKey")).toString(), expectedRecordKey);
        // Three outcomes are folded into one text: empty when no key is in the clear, the reason
        // when it is, and "(not known)" when it is but without a reason, so that a missing reason
        // can't pass for a key that moved.
        QCOMPARE(entity.keyLeftInTheClear() ? entity.keyLeftInTheClear()->reason.value_or(QStringLiteral("(not known)"))
                                            : QString(),
                 expectedInTheClear);
        QCOMPARE(storedRecord(*defaults).value(QStringLiteral("openaiBaseURL")).toString(),
                 QStringLiteral("https://b.example/v1"));
        // Either way the key is still there for the next load.
        AIEnhancementEntity again(repository);
        testing::waitFor(repository->load(again));
        // This is the rule the rows share: wherever the key ended up, in the keychain or still in
        // the record, a working load finds it.
        QCOMPARE(again.openaiAPIKey(), QStringLiteral("sk-only-copy"));
    }

    void unsafeValuesAreRefusedOnSave_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain http") << "http://api.example.com"
                                    << "sk-1";
        // The key is sent in a header line, where a line break would end the value and start
        // another header, here "X: y". The base URL is empty and valid, so the key alone causes
        // the refusal.
        QTest::newRow("line break in key") << ""
                                           << "sk-1\nX: y";
        QTest::newRow("line break in base") << "https://a.example\r\n"
                                            << "sk-1";
    }
    void unsafeValuesAreRefusedOnSave()
    {
        QFETCH(QString, base);
        QFETCH(QString, key);
        AIFixture ai;
        AIEnhancementEntity entity(ai.repository);
        testing::waitFor(ai.repository->load(entity));
        entity.setOpenaiBaseURL(base);
        entity.setOpenaiAPIKey(key);
        // The same values are checked twice: validation tells the screen, and the save refuses on
        // its own, so a caller that skips validation still stores nothing.
        QVERIFY(!entity.validationResult().isValid());
        QVERIFY_THROWS_EXCEPTION(AIEnhancementError, testing::waitFor(entity.saveChanges()));
        // In the first and last rows the key is acceptable and the address is not. The old key has
        // to survive there too, so one bad field stops the whole save before the keychain is
        // written.
        QCOMPARE(ai.secrets.items().value(kAccount), ai.key.toUtf8());
    }

    void entityTracksBothFields()
    {
        AIFixture ai;
        AIEnhancementEntity entity(ai.repository);
        AIEnhancementEntity other(ai.repository);
        QVERIFY(entity.entityId().startsWith(u"ai-enhancement-"));
        // Entities of the same repository have different ids, so an id names the object and not
        // the stored record.
        QVERIFY(entity.entityId() != other.entityId());
        QCOMPARE(entity.changeDescription(), QStringLiteral("no changes"));
        testing::waitFor(ai.repository->load(entity));
        const QString saved = entity.openaiBaseURL();
        entity.setOpenaiAPIKey(QStringLiteral("sk-other"));
        QCOMPARE(entity.changeDescription(), QStringLiteral("OpenAI API Key"));
        entity.setOpenaiBaseURL(QStringLiteral("https://c.example"));
        // The address is listed first although the key was changed first: the order of the text is
        // fixed and doesn't follow the edits.
        QCOMPARE(entity.changeDescription(), QStringLiteral("OpenAI Base URL, OpenAI API Key"));
        // Setting the loaded value again removes the field from the list, so changes are found by
        // comparing with what was loaded, not by remembering that a setter was called.
        entity.setOpenaiBaseURL(saved);
        QCOMPARE(entity.changeDescription(), QStringLiteral("OpenAI API Key"));
        entity.discardChanges();
        QVERIFY(!entity.hasUnsavedChanges());
        // Discarding goes back to the loaded key, not to an empty one.
        QCOMPARE(entity.openaiAPIKey(), ai.key);
        // Both fields may be empty: an empty address means the default service, and an empty key
        // means that none is set.
        entity.setOpenaiBaseURL(QString());
        entity.setOpenaiAPIKey(QString());
        QVERIFY(entity.validationResult().isValid());
    }
};

// No window is needed, but the event loop is: the server, its delayed replies and the cancelling
// timer all run on it while waitFor waits.
QTEST_GUILESS_MAIN(TstAIService)
#include "tst_ai_service.moc"
