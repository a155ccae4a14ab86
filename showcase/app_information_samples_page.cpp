#include "app_information_samples_page.h"

#include "app_categories_entity.h"
#include "category_selector.h"
#include "kit_style.h"
#include "mock_app.h"
#include "mock_category_application_service.h"
#include "mock_submission_entity.h"
#include "store_text_sections.h"
#include "submission_manager.h"
#include "theme.h"
#include "tracked_form_container.h"
#include "vantro_save_prompt.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace tessaro::gallery {

namespace {

// Keeps the sample entities alive as long as the page that shows them.
class SampleHolder final : public QObject {
public:
    using QObject::QObject;
    std::shared_ptr<vantro::UnifiedChangeTracker> promptTracker;
    std::shared_ptr<MockSubmissionEntity> submissionEntity;
    std::shared_ptr<AppCategoriesEntity> categories;
    std::shared_ptr<SubmissionManager> manager;
    std::shared_ptr<SupportContact> supportContact;
    std::shared_ptr<SupportContactSection> supportSection;
};

QLabel *heading(const QString &text)
{
    return kit::makeLabel(text, TextStyle::Title3, theme::color(ColorRole::PrimaryText), nullptr,
                          QFont::DemiBold);
}

} // namespace

QWidget *appInformationSamplesPage()
{
    auto *page = new QWidget;
    auto *holder = new SampleHolder(page);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    // The save prompt over the sample entity: it shows once there is a change.
    holder->promptTracker = std::make_shared<vantro::UnifiedChangeTracker>(
        vantro::UnifiedChangeTracker::Configuration{SubmissionManager::kMaxEntities, false});
    holder->submissionEntity = std::make_shared<MockSubmissionEntity>();
    holder->promptTracker->registerEntity(holder->submissionEntity);
    column->addWidget(heading(QStringLiteral("Save Prompt")));
    auto *change = new QPushButton(QStringLiteral("Make a Change"));
    change->setObjectName(QStringLiteral("makeSampleChange"));
    const std::weak_ptr<MockSubmissionEntity> sample = holder->submissionEntity;
    QObject::connect(change, &QPushButton::clicked, page, [sample] {
        if (const auto entity = sample.lock())
            entity->setHasUnsavedChanges(true);
    });
    column->addWidget(change, 0, Qt::AlignLeft);
    auto *prompt = new VantroSavePrompt(holder->promptTracker);
    prompt->setObjectName(QStringLiteral("samplePrompt"));
    column->addWidget(prompt);

    // A categories-only editor; saves print what they would send.
    holder->categories = std::make_shared<AppCategoriesEntity>(
        QStringLiteral("mock_app_info_id"), QObject::tr("Categories"),
        std::make_shared<MockCategoryApplicationService>(), QStringLiteral("Productivity"), QString());
    column->addWidget(heading(QStringLiteral("Categories")));
    auto *pickers = new QWidget;
    auto *pickerRow = new QHBoxLayout(pickers);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(16);
    const QStringList names = AppCategoriesEntity::availableCategoryNames();
    pickerRow->addWidget(new TrackedCategorySelector(QStringLiteral("Primary Category"),
                                                     holder->categories->primaryCategory, names, true),
                       1, Qt::AlignTop);
    pickerRow->addWidget(new TrackedCategorySelector(QStringLiteral("Secondary Category"),
                                                     holder->categories->secondaryCategory, names, false),
                       1, Qt::AlignTop);
    auto *categoriesForm =
        new kit::TrackedFormContainer(holder->categories.get(), kit::TrackedFormContainer::Mode::edit, pickers);
    categoriesForm->setObjectName(QStringLiteral("sampleCategories"));
    column->addWidget(categoriesForm);

    // The support section, made with its manager, which registers the entity.
    holder->manager = std::make_shared<SubmissionManager>();
    holder->supportContact =
        std::make_shared<SupportContact>(makeMockApp(), std::make_unique<MockSupportContactRepository>());
    holder->supportSection = std::make_shared<SupportContactSection>(holder->supportContact, *holder->manager);
    column->addWidget(heading(holder->supportSection->title()));
    column->addWidget(holder->supportSection->makeView(true));
    column->addStretch(1);
    return page;
}

} // namespace tessaro::gallery
