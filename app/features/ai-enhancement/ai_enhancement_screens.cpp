#include "ai_enhancement_screens.h"

#include "ai_enhancement_section.h"
#include "llm_chat_view.h"
#include "local_ai_enhancement_repository.h"
#include "openai_enhancement_service.h"
#include "settings_store.h"

namespace tessaro {

std::shared_ptr<LocalAIEnhancementRepository> installAIEnhancement(SecretStore &secrets,
                                                                   std::shared_ptr<SettingsStore> defaults)
{
    if (!defaults)
        defaults = std::make_shared<SettingsStore>();
    auto repository = std::make_shared<LocalAIEnhancementRepository>(std::move(defaults), secrets);
    OpenAIEnhancementService::installShared(std::make_shared<OpenAIEnhancementService>(repository));
    return repository;
}

QWidget *makeAIChatScreen()
{
    return new LLMChatView;
}

QWidget *makeAIEnhancementScreen(std::shared_ptr<LocalAIEnhancementRepository> repository)
{
    return new AIEnhancementSection(std::move(repository));
}

} // namespace tessaro
