// The stand-ins that let the kit gallery show App Information pieces without
// an app, driven on the gallery's page where they have behaviour.
#include "app_categories_entity.h"
#include "app_category.h"
#include "app_information_samples_page.h"
#include "app_languages.h"
#include "console.h"
#include "mock_app.h"
#include "mock_category_application_service.h"
#include "mock_submission_entity.h"
#include "service_errors.h"
#include "store_text_sections.h"
#include "submission_manager.h"
#include "vantro_save_prompt.h"
#include "wait_for.h"

#include <QApplication>
#include <QJsonDocument>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tessaro;

class TstPreviewSamples : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> m_window;
    QWidget *m_page = nullptr;

private slots:
    void initTestCase()
    {
        m_window = std::make_unique<QMainWindow>();
        m_page = gallery::appInformationSamplesPage();
        m_window->setCentralWidget(m_page);
        m_window->resize(1400, 1000);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase() { m_window.reset(); }

    // The prompt appears with the sample's change, says so while the two-second
    // save runs, and leaves once it is done; a discard clears it at once.
    void savePromptOverTheSampleEntity()
    {
        QWidget *page = m_page;
        auto *change = page->findChild<QPushButton *>(QStringLiteral("makeSampleChange"));
        auto *prompt = page->findChild<VantroSavePrompt *>(QStringLiteral("samplePrompt"));
        QVERIFY(change && prompt);
        QVERIFY(!prompt->isVisible());

        QTest::mouseClick(change, Qt::LeftButton);
        QTRY_VERIFY(prompt->isVisible());
        QVERIFY2(prompt->messageText().contains(QStringLiteral("App Information")), qPrintable(prompt->messageText()));
        QTest::mouseClick(prompt->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(prompt->isSubmitting());
        QVERIFY(prompt->messageText().startsWith(QStringLiteral("Saving changes to ")));
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isVisible(), 6000);

        QTest::mouseClick(change, Qt::LeftButton);
        QTRY_VERIFY(prompt->isVisible());
        QTest::mouseClick(prompt->discardButton(), Qt::LeftButton);
        QMessageBox *confirmation = nullptr;
        QTRY_VERIFY((confirmation = prompt->discardConfirmation()));
        QAbstractButton *discard = nullptr;
        for (QAbstractButton *button : confirmation->buttons())
            if (confirmation->buttonRole(button) == QMessageBox::DestructiveRole)
                discard = button;
        QVERIFY(discard);
        QTest::mouseClick(discard, Qt::LeftButton);
        QTRY_VERIFY(!prompt->isVisible());
    }

    void mockSubmissionEntityAnswersAsTold()
    {
        MockSubmissionEntity entity;
        QVERIFY(!entity.hasUnsavedChanges());
        QCOMPARE(entity.changeDescription(), QStringLiteral("app information and language settings"));
        entity.setValidationResult(vantro::ValidationResult::invalid(vantro::ValidationSeverity::error, QStringLiteral("Broken")));
        QVERIFY(!entity.isValid());
        entity.setHasUnsavedChanges(true);
        entity.discardChanges();
        QVERIFY(!entity.hasUnsavedChanges());
    }

    // Category saves print the ids they would send; the one read it does not
    // answer fails rather than answering nothing.
    void categoryServicePrintsSavesAndRefusesTheRead()
    {
        auto service = std::make_shared<MockCategoryApplicationService>();
        AppCategoriesEntity entity(QStringLiteral("info-1"), QStringLiteral("Categories"), service,
                                   QStringLiteral("Productivity"), QString());
        entity.primaryCategory.setWrappedValue(QStringLiteral("Weather"));
        entity.secondaryCategory.setWrappedValue(QStringLiteral("Travel"));
        ConsoleCapture console;
        testing::waitFor(entity.saveChanges());
        QCOMPARE(console.lines(), QStringList{QStringLiteral("Updating categories - Primary: WEATHER, Secondary: TRAVEL")});
        QVERIFY(!entity.hasUnsavedChanges());

        // A saved secondary category cannot be cleared; an app without one sends none.
        console.clear();
        entity.secondaryCategory.setWrappedValue(QString());
        QVERIFY_THROWS_EXCEPTION(InvalidInputError, testing::waitFor(entity.saveChanges()));
        QVERIFY(console.lines().isEmpty());
        AppCategoriesEntity single(QStringLiteral("info-2"), QStringLiteral("Categories"), service,
                                   QStringLiteral("Productivity"), QString());
        single.primaryCategory.setWrappedValue(QStringLiteral("Weather"));
        testing::waitFor(single.saveChanges());
        QCOMPARE(console.lines(), QStringList{QStringLiteral("Updating categories - Primary: WEATHER, Secondary: none")});

        QVERIFY(!testing::waitFor(service->fetchAgeRatingDeclaration(QStringLiteral("info-1"))));
        QVERIFY_THROWS_EXCEPTION(MockCategoryApplicationService::Unsupported,
                                 testing::waitFor(service->fetchAppInfoLocalization(QStringLiteral("info-1"),
                                                                                    QStringLiteral("en-US"))));
    }

    void supportSectionMadeWithItsManagerRegistersTheEntity()
    {
        SubmissionManager manager;
        auto entity = std::make_shared<SupportContact>(makeMockApp(), std::make_unique<MockSupportContactRepository>());
        const SupportContactSection section(entity, manager);
        QCOMPARE(section.id(), QStringLiteral("support-contact"));
        QCOMPARE(section.displayOrder(), 700);
        QCOMPARE(section.title(), QStringLiteral("Support & Contact"));
        QCOMPARE(section.entity(), entity);
        QCOMPARE(manager.getEntity<SupportContact>(entity->entityId()), entity);
        entity->supportURL.setWrappedValue(QStringLiteral("https://example.com/help"));
        QVERIFY(manager.hasUnsavedChanges());
    }

    // One shared instance while held; a language added to it is saved through
    // the in-memory service.
    void sampleLanguages()
    {
        const std::shared_ptr<AppLanguages> languages = AppLanguages::sample();
        QCOMPARE(AppLanguages::sample(), languages);
        QCOMPARE(languages->entityId(), QStringLiteral("app_languages_mock_version_mock_app_info"));
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QCOMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("en-US"));
        QVERIFY(!languages->hasUnsavedChanges());

        languages->addLanguage(QStringLiteral("de-DE"));
        QVERIFY(languages->hasUnsavedChanges());
        ConsoleCapture console;
        testing::waitFor(languages->saveChanges());
        QVERIFY(!languages->hasUnsavedChanges());
        QVERIFY(console.lines().contains(
            QStringLiteral("Adding language with locale: de-DE to app store version ID: mock_version")));
        QStringList locales;
        for (const AppLanguage &language : languages->availableLanguages.wrappedValue())
            locales.append(language.locale);
        QVERIFY(locales.contains(QStringLiteral("de-DE")));
    }

    void categoryJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<QString>("apiID");
        QTest::addColumn<bool>("known");
        QTest::newRow("table row") << QJsonDocument(AppCategoryRegistry::category(QStringLiteral("GAMES"))->toJson())
                                          .toJson()
                                   << true << "GAMES" << true;
        QTest::newRow("placeholder") << QJsonDocument(AppCategoryRegistry::emptyCategory().toJson()).toJson() << true
                                     << "" << false;
        QTest::newRow("not in the table, extra key")
            << QByteArray(R"({"id":"pets","displayName":"Pets","apiID":"PETS","description":"Animals",)"
                          R"("icon":"pawprint","rank":3})")
            << true << "PETS" << false;
        QTest::newRow("missing icon") << QByteArray(
            R"({"id":"games","displayName":"Games","apiID":"GAMES","description":"Play"})") << false << "" << false;
        QTest::newRow("null name") << QByteArray(
            R"({"id":"games","displayName":null,"apiID":"GAMES","description":"Play","icon":"gamecontroller"})")
                                   << false << "" << false;
        QTest::newRow("number for a text") << QByteArray(
            R"({"id":7,"displayName":"Games","apiID":"GAMES","description":"Play","icon":"gamecontroller"})")
                                           << false << "" << false;
    }

    // Decoding takes what encoding gives back unchanged, keeps records the
    // table does not know, and refuses an object that lacks a field.
    void categoryJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(QString, apiID);
        QFETCH(bool, known);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        const std::optional<AppCategory> decoded = AppCategory::fromJson(object);
        QCOMPARE(decoded.has_value(), decodes);
        if (!decoded)
            return;
        QCOMPARE(decoded->apiID, apiID);
        QCOMPARE(decoded->isKnown(), known);
        QCOMPARE(AppCategory::fromJson(decoded->toJson()), decoded);
        QCOMPARE(decoded->toJson().keys(), (QStringList{QStringLiteral("apiID"), QStringLiteral("description"),
                                                        QStringLiteral("displayName"), QStringLiteral("icon"),
                                                        QStringLiteral("id")}));
    }
};

QTEST_MAIN(TstPreviewSamples)
#include "tst_preview_samples.moc"
