#include "ai_enhancement_usage_examples.h"

#include "ai_enhance_modifier.h"
#include "ai_enhancement_registry.h"
#include "local_enhancements.h"
#include "tracked_editable_field_row.h"

#include <QVBoxLayout>

namespace tessaro {

namespace {

kit::TrackedEditableFieldRow *exampleRow(vantro::Tracked<QString> &field, const QString &title,
                                         const QString &placeholder)
{
    kit::TrackedEditableFieldRow::Options options;
    options.label = title;
    options.placeholder = placeholder;
    return new kit::TrackedEditableFieldRow(field, options);
}

} // namespace

AppStoryDescriptionExampleView::AppStoryDescriptionExampleView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    struct Example {
        QString title;
        QString placeholder;
        QString text;
        AIEnhanceOptions options;
    };
    const QString en = QStringLiteral("en");
    const QList<Example> examples{
        {tr("App Description"), tr("Enter app description"),
         QStringLiteral("Our app helps users stay organized and productive."),
         {en, true, std::nullopt, QSet{AIEnhancementCategory::translation, AIEnhancementCategory::writing}, {}, {}}},
        {tr("Promotional Text"), tr("Enter promotional text"), QStringLiteral("Download now to boost your productivity!"),
         {en, true, AIEnhancementRegistry::localMarketingEnhancements(), std::nullopt, {}, {}}},
        {tr("Keywords"), tr("Enter keywords"), QStringLiteral("productivity app organization"),
         {en, true, std::nullopt, QSet{AIEnhancementCategory::seo}, {QStringLiteral("add-cta")}, {}}},
        // The translation example starts from a text in another language: one
        // already in English would leave it nothing to show but that note.
        {tr("What's New"), tr("Enter what's new"),
         QStringLiteral("Wir haben neue Funktionen hinzugefügt und die Leistung verbessert."),
         {en, true, AIEnhancementRegistry::localTranslationEnhancements(), std::nullopt, {}, {}}},
    };
    for (const Example &example : examples) {
        m_fields.push_back(std::make_unique<vantro::Tracked<QString>>(example.text));
        auto *row = exampleRow(*m_fields.back(), example.title, example.placeholder);
        m_menus.append(AIEnhanceModifier::attach(row, *m_fields.back(), example.options));
        layout->addWidget(row);
    }
    layout->addStretch(1);
}

ContextSpecificUsageExample::ContextSpecificUsageExample(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = exampleRow(m_businessDescription, tr("Business App Description"), tr("Business description"));
    m_menu = AIEnhanceModifier::attach(row, m_businessDescription,
                                       {QStringLiteral("en"), true,
                                        AIEnhancementList{std::make_shared<DynamicTranslationEnhancement>(),
                                                          std::make_shared<ImproveWritingEnhancement>(),
                                                          std::make_shared<SEOOptimizeEnhancement>()},
                                        std::nullopt,
                                        {},
                                        {}});
    layout->addWidget(row);
}

void StreamingCodeLoader::setStatusText(const QString &text)
{
    m_status = text;
    emit changed();
}

void StreamingCodeLoader::setStreamingText(const QString &text)
{
    m_streaming = text;
    emit changed();
}

} // namespace tessaro
