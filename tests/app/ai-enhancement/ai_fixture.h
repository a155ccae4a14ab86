#pragma once

#include "ai_enhancement_entity.h"
#include "fake_chat_server.h"
#include "local_ai_enhancement_repository.h"
#include "memory_secret_store.h"
#include "openai_enhancement_service.h"
#include "settings_store.h"
#include "wait_for.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

// A chat service on loopback, a settings file and an in-memory keychain, with
// the shared enhancement service installed over them and pointed at the fake.
struct AIFixture {
    AIFixture()
        : key(QStringLiteral("sk-") + QUuid::createUuid().toString(QUuid::Id128))
        , server(key)
    {
        server.start();
        defaults = std::make_shared<tessaro::SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
        repository = std::make_shared<tessaro::LocalAIEnhancementRepository>(defaults, secrets);
        service = std::make_shared<tessaro::OpenAIEnhancementService>(repository);
        tessaro::OpenAIEnhancementService::installShared(service);
        configure(server.baseUrl().toString(), key);
    }
    ~AIFixture()
    {
        tessaro::OpenAIEnhancementService::installShared(nullptr);
        service.reset();
        repository.reset();
        server.stop();
    }

    // Saves a base URL and key as the settings screen would.
    void configure(const QString &baseURL, const QString &apiKey)
    {
        tessaro::AIEnhancementEntity entity(repository);
        testing::waitFor(repository->load(entity));
        entity.setOpenaiBaseURL(baseURL);
        entity.setOpenaiAPIKey(apiKey);
        testing::waitFor(entity.saveChanges());
    }

    // The user message of the last completion the fake received.
    QString lastPrompt() const
    {
        const auto requests = server.requests();
        if (requests.isEmpty())
            return {};
        const QJsonArray messages = requests.last().body.value(QStringLiteral("messages")).toArray();
        return messages.size() < 2 ? QString() : messages.at(1).toObject().value(QStringLiteral("content")).toString();
    }

    QTemporaryDir dir;
    QString key;
    fakes::FakeChatServer server;
    std::shared_ptr<tessaro::SettingsStore> defaults;
    tessaro::MemorySecretStore secrets;
    std::shared_ptr<tessaro::LocalAIEnhancementRepository> repository;
    std::shared_ptr<tessaro::OpenAIEnhancementService> service;
};
