#pragma once

#include "openai_enhancements.h"

namespace tessaro::prompts {

const OpenAIEnhancement::PromptTexts &improveWriting();
const OpenAIEnhancement::PromptTexts &makeConcise();
const OpenAIEnhancement::PromptTexts &makeEngaging();
const OpenAIEnhancement::PromptTexts &fixGrammar();
const OpenAIEnhancement::PromptTexts &marketingOptimize();
const OpenAIEnhancement::PromptTexts &addCallToAction();
const OpenAIEnhancement::PromptTexts &seoOptimize();
const OpenAIEnhancement::PromptTexts &keywords();
const OpenAIEnhancement::PromptTexts &promotionalText();
const OpenAIEnhancement::PromptTexts &appName();
const OpenAIEnhancement::PromptTexts &appSubtitle();

// With an app context: `role` holds the context heading, `heading` the text heading.
const OpenAIEnhancement::PromptTexts &seoOptimizeWithContext();
const OpenAIEnhancement::PromptTexts &keywordsWithContext();
const OpenAIEnhancement::PromptTexts &marketingOptimizeWithContext();
const OpenAIEnhancement::PromptTexts &promotionalTextWithContext();
const OpenAIEnhancement::PromptTexts &appNameWithContext();
const OpenAIEnhancement::PromptTexts &appSubtitleWithContext();
QString translationFirstPart();
QString translationSecondPart();

} // namespace tessaro::prompts
