/*
 * Drives the AI settings model, the section registry and the settings screen through their public
 * methods. The model tests put an ini file in a temporary directory beside an in-memory secret
 * store, because the API key belongs in the secret store and the other values in the ini file. A
 * restart is played by building another settings object over the same file and store. Wrappers
 * around the memory store make reads fail or answers come late, while the registry and screen
 * tests use made-up sections in place of the model.
 */
#include "ai_enhancement_settings.h"
#include "memory_secret_store.h"
#include "pointer_events.h"
#include "settings_registry.h"
#include "settings_store.h"
#include "settings_view.h"
#include "wait_for.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTest>

#include <QCoroTimer>

using namespace tessaro;
using Op = SecretStoreError::Operation;
using Mode = AIEnhancementSettings::EnhancementMode;
using Severity = SettingsValidationError::ValidationSeverity;

namespace {

// Names both the entry in the ini file and the account in the secret store, so a test can look for
// the key in either place.
const QString kAccount = QStringLiteral("AISettings.openAIAPIKey");

// Fails each read but passes writes and removals on, so a test can change the key through this
// store and look at the result in the inner one.
class UnreadableStore final : public SecretStore {
public:
    explicit UnreadableStore(MemorySecretStore &inner)
        : m_inner(inner)
    {
    }
    QCoro::Task<std::optional<QByteArray>> read(QString account) override
    {
        throw SecretStoreError(Op::Read, account, QStringLiteral("keyring locked"));
        // Never reached, but a co_return makes read() a coroutine: the exception is kept in the
        // task and surfaces where it is awaited, not at the call itself.
        co_return std::nullopt;
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override { return m_inner.write(account, secret); }
    QCoro::Task<void> remove(QString account) override { return m_inner.remove(account); }

private:
    // Not owned. The tests declare the inner store first, so it outlives the wrapper.
    MemorySecretStore &m_inner;
};

// A keychain that answers late, as the real one does.
class LateStore final : public SecretStore {
public:
    explicit LateStore(MemorySecretStore &inner)
        : m_inner(inner)
    {
    }
    QCoro::Task<std::optional<QByteArray>> read(QString account) override
    {
        // Suspends back to the event loop, so the caller holds an unfinished task and gets its
        // answer only while events are being processed.
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        co_return co_await m_inner.read(account);
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override
    {
        // The inner store sees the secret only after this pause, by which time the settings object
        // that asked for the write may be gone.
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        co_await m_inner.write(account, secret);
    }
    QCoro::Task<void> remove(QString account) override { return m_inner.remove(account); }

private:
    // Used again after the sleep, so both this wrapper and the inner store have to live until
    // pending calls have finished.
    MemorySecretStore &m_inner;
};

// A section whose order, enabled state and number of problems are chosen by the test, and which
// counts its resets.
class FakeSection final : public SettingsSection {
public:
    FakeSection(QString id, QString title, int order, bool enabled = true, int problems = 0)
        : m_id(std::move(id))
        , m_title(std::move(title))
        , m_order(order)
        , m_enabled(enabled)
        , m_problems(problems)
    {
    }
    QString id() const override { return m_id; }
    QString title() const override { return m_title; }
    QString icon() const override { return QStringLiteral("sparkles"); }
    QColor color() const override { return Qt::magenta; }
    int displayOrder() const override { return m_order; }
    bool isEnabled() const override { return m_enabled; }
    // Each call gives a new label without a parent, so the caller has to take ownership.
    QWidget *makeView() override { return new QLabel(m_title); }
    QList<SettingsValidationError> validate() const override
    {
        QList<SettingsValidationError> result;
        // The entries are identical, as the tests look only at how many there are: `problems` = 2
        // gives two.
        for (int i = 0; i < m_problems; ++i)
            result.append({m_title, QStringLiteral("problem"), Severity::info});
        return result;
    }
    void resetToDefaults() override
    {
        ++resets;
        // Leaves validate() with nothing to report, which is how the screen test sees the issues
        // disappear after a reset.
        m_problems = 0;
    }
    int resets = 0;

private:
    QString m_id, m_title;
    int m_order;
    bool m_enabled;
    int m_problems;
};

// Keeps the order of the list, so comparing the result checks sorting as well as membership.
QStringList ids(const QList<SettingsSectionPtr> &sections)
{
    QStringList result;
    for (const auto &section : sections)
        result.append(section->id());
    return result;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The class has no fields, so no test depends on what another left behind.
class TstAISettingsModel : public QObject {
    Q_OBJECT
private slots:
    // Neither the ini file nor the secret store has been written to, so the values compared are
    // the model's own defaults.
    void firstStartReadsDefaults()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
        MemorySecretStore secrets;
        AIEnhancementSettings settings(store, secrets);
        testing::waitFor(settings.load());
        QCOMPARE(settings.openAIAPIKey(), QString());
        QCOMPARE(settings.openAIBaseURL(), QStringLiteral("https://api.openai.com/v1"));
        QCOMPARE(settings.openAIModel(), QStringLiteral("gpt-4"));
        QCOMPARE(settings.openAIMaxTokens(), 2048);
        QCOMPARE(settings.openAITemperature(), 0.7);
        QVERIFY(!settings.isAIEnhancementEnabled());
        QCOMPARE(settings.preferredEnhancementMode(), Mode::balanced);
        QVERIFY(!settings.autoDetectLanguage());
        QVERIFY(!settings.showConfidenceScores());
        QVERIFY(!settings.enableAnalytics());
    }

    void valuesSurviveARestart_data()
    {
        QTest::addColumn<double>("temperature");
        QTest::addColumn<qint64>("maxTokens");
        QTest::addColumn<QString>("storedMode");
        QTest::addColumn<int>("expectedMode");
        // Zero is a real value: it must not be taken for a missing entry and replaced by the
        // defaults 0.7 and 2048.
        QTest::newRow("zeros") << 0.0 << qint64(0) << "creative" << int(Mode::creative);
        QTest::newRow("ordinary") << 1.3 << qint64(512) << "conservative" << int(Mode::conservative);
        // modeFromRawValue() knows no "Balanced" with a capital, as resetRestoresAFirstStart()
        // checks. Balanced is also the first-start mode, so that is the expected result for this
        // text.
        QTest::newRow("capitalised mode") << 0.7 << qint64(2048) << "Balanced" << int(Mode::balanced);
    }
    void valuesSurviveARestart()
    {
        QFETCH(double, temperature);
        QFETCH(qint64, maxTokens);
        QFETCH(QString, storedMode);
        QFETCH(int, expectedMode);
        QTemporaryDir dir;
        MemorySecretStore secrets;
        {
            // The block ends the first store and settings before the second pair is built, so the
            // values read below can't come from objects still in use.
            SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
            AIEnhancementSettings settings(store, secrets);
            testing::waitFor(settings.load());
            settings.setOpenAITemperature(temperature);
            settings.setOpenAIMaxTokens(maxTokens);
            // Goes past the model straight into the store, so a row can hold text that is not a
            // valid mode.
            store.setValue(QStringLiteral("AISettings.preferredEnhancementMode"), storedMode);
            store.sync();
        }
        SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
        AIEnhancementSettings again(store, secrets);
        testing::waitFor(again.load());
        QCOMPARE(again.openAITemperature(), temperature);
        QCOMPARE(again.openAIMaxTokens(), maxTokens);
        QCOMPARE(int(again.preferredEnhancementMode()), expectedMode);
    }

    // Three starts over the same file and secret store: the first fails to move the key, the
    // second moves it, and the third finds it in its new place.
    void aPlainKeyMovesToTheKeychainOnce()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
        store.setValue(kAccount, QStringLiteral("sk-plain"));
        MemorySecretStore secrets;
        // Set before the first load, so that load's attempt to move the key is the one refused.
        secrets.failNext(Op::Write, QStringLiteral("keyring full"));
        {
            AIEnhancementSettings settings(store, secrets);
            testing::waitFor(settings.load());
            QCOMPARE(settings.openAIAPIKey(), QStringLiteral("sk-plain"));
            // The keychain refused: the only copy stays where it was.
            QVERIFY(store.contains(kAccount));
        }
        AIEnhancementSettings settings(store, secrets);
        testing::waitFor(settings.load());
        QCOMPARE(secrets.items().value(kAccount), QByteArray("sk-plain"));
        // The plain copy may go only once the secret store holds the key; removing it earlier
        // would lose the key when the write is refused.
        QVERIFY(!store.contains(kAccount));
        // With the ini entry gone, the secret store is the only place this start can get the key
        // from.
        AIEnhancementSettings third(store, secrets);
        testing::waitFor(third.load());
        QCOMPARE(third.openAIAPIKey(), QStringLiteral("sk-plain"));
    }

    void theKeyIsWrittenOnceTypingPauses()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
        MemorySecretStore secrets;
        AIEnhancementSettings settings(store, secrets);
        testing::waitFor(settings.load());
        for (const char *typed : {"s", "sk", "sk-", "sk-a", "sk-ab"})
            settings.setOpenAIAPIKey(QString::fromLatin1(typed));
        // No event has been processed since the typing began, so a count of 0 shows that the
        // setter itself does not write. The next line runs the event loop until the delayed write
        // arrives, one for all five changes.
        QCOMPARE(secrets.writeCount(), 0);
        QTRY_COMPARE(secrets.writeCount(), 1);
        QCOMPARE(secrets.items().value(kAccount), QByteArray("sk-ab"));
        QVERIFY(!store.fileName().isEmpty());
        // Reads the raw bytes on disk, so the key would be found under whatever entry it had been
        // saved.
        QFile file(store.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("sk-ab"));
        // Another setting changing writes no key again.
        settings.setOpenAIModel(QStringLiteral("gpt-4o"));
        // A flush writes a key that is still waiting, so an unchanged count shows that the model
        // change left none waiting.
        testing::waitFor(settings.flushAPIKey());
        QCOMPARE(secrets.writeCount(), 1);
    }

    // A key typed just before the settings go away (the app quits, the screen
    // closes) is written anyway, also by a keychain that answers late.
    void aKeyTypedJustBeforeClosingIsKept()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
        MemorySecretStore inner;
        // Counts as the first of the two writes expected at the end.
        testing::waitFor(inner.write(kAccount, "sk-old"));
        LateStore secrets(inner);
        {
            // The block closes right after the key is set, before any pause in typing can be
            // noticed. The write has to be started by the closing and then finish without the
            // settings object.
            AIEnhancementSettings settings(store, secrets);
            testing::waitFor(settings.load());
            settings.setOpenAIAPIKey(QStringLiteral("sk-new"));
        }
        QTRY_COMPARE(inner.items().value(kAccount), QByteArray("sk-new"));
        // Settings that go away before they were read leave the stored key alone.
        {
            // Never loaded, so this object does not know the stored key; writing its own empty one
            // on closing would wipe out "sk-new".
            AIEnhancementSettings settings(store, secrets);
            settings.setOpenAIModel(QStringLiteral("gpt-4o"));
        }
        // A stray write would take 30 ms to get through LateStore. Checking at once would miss it.
        QTest::qWait(100);
        QCOMPARE(inner.items().value(kAccount), QByteArray("sk-new"));
        // One write for "sk-old" and one for "sk-new"; a third would come from the settings that
        // were never loaded.
        QCOMPARE(inner.writeCount(), 2);
    }

    void anUnreadableKeychainKeepsTheStoredKey()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
        MemorySecretStore inner;
        testing::waitFor(inner.write(kAccount, "sk-stored"));
        UnreadableStore secrets(inner);
        AIEnhancementSettings settings(store, secrets);
        testing::waitFor(settings.load());
        // A failed read is reported as such, so it can be told apart from having no key at all.
        QVERIFY(settings.isAPIKeyUnavailable());
        settings.setOpenAIModel(QStringLiteral("gpt-4o"));
        // No key was typed, so even an explicit flush must not replace the stored key with the
        // empty one in memory.
        testing::waitFor(settings.flushAPIKey());
        QCOMPARE(inner.items().value(kAccount), QByteArray("sk-stored"));
        // Typing a key is a deliberate replacement, so it is written although the old one could
        // not be read.
        settings.setOpenAIAPIKey(QStringLiteral("sk-new"));
        testing::waitFor(settings.flushAPIKey());
        QCOMPARE(inner.items().value(kAccount), QByteArray("sk-new"));
    }

    void validation_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("base");
        QTest::addColumn<qint64>("tokens");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<QStringList>("fields");
        // The same bad values as in the next row, yet no errors, because the feature is switched
        // off.
        QTest::newRow("off checks nothing") << false << ""
                                            << "http://x" << qint64(50) << 2.5 << QStringList{};
        QTest::newRow("all four, in rule order")
            << true << ""
            << "http://x" << qint64(50) << 2.5
            << QStringList{"OpenAI API Key", "OpenAI Base URL", "Max Tokens", "Temperature"};
        // The accepted ranges are 100 to 4000 tokens and 0.0 to 2.0 for temperature, ends
        // included. This row sits on the lower ends and the next on the upper; 4001 and -0.1
        // further down fall just outside.
        QTest::newRow("bounds are inclusive") << true << "k"
                                              << "https://a" << qint64(100) << 0.0 << QStringList{};
        QTest::newRow("upper bounds") << true << "k"
                                      << "https://a" << qint64(4000) << 2.0 << QStringList{};
        QTest::newRow("capital scheme") << true << "k"
                                        << "HTTPS://a" << qint64(4001) << -0.1
                                        << QStringList{"OpenAI Base URL", "Max Tokens", "Temperature"};
        // The key is not trimmed before the check for emptiness, so three spaces pass.
        QTest::newRow("a key of spaces is a key") << true << "   "
                                                  << "https://a" << qint64(2048) << 0.7 << QStringList{};
    }
    void validation()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, key);
        QFETCH(QString, base);
        QFETCH(qint64, tokens);
        QFETCH(double, temperature);
        QFETCH(QStringList, fields);
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
        MemorySecretStore secrets;
        AIEnhancementSettings settings(store, secrets);
        testing::waitFor(settings.load());
        // The setters take values outside the ranges as they are; judging them is left to
        // validate().
        settings.setAIEnhancementEnabled(enabled);
        settings.setOpenAIAPIKey(key);
        settings.setOpenAIBaseURL(base);
        settings.setOpenAIMaxTokens(tokens);
        settings.setOpenAITemperature(temperature);
        QStringList found;
        const auto errors = settings.validate();
        for (const auto &error : errors)
            found.append(error.field);
        QCOMPARE(found, fields);
        // QCOMPARE leaves the test on a mismatch, so here `fields` equals `found` and first() has
        // an element whenever there are errors.
        if (!errors.isEmpty() && fields.first() == u"OpenAI API Key")
            QCOMPARE(errors.first().severity, Severity::error);
    }

    // A reset restores what a first start reads.
    void resetRestoresAFirstStart()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
        MemorySecretStore secrets;
        AIEnhancementSettings settings(store, secrets);
        testing::waitFor(settings.load());
        // A second, empty ini file gives the values of a first start, so the test follows the
        // model's defaults instead of repeating them.
        SettingsStore freshStore(dir.filePath(QStringLiteral("fresh.ini")));
        AIEnhancementSettings fresh(freshStore, secrets);
        testing::waitFor(fresh.load());
        settings.setOpenAIModel(QStringLiteral("other"));
        settings.setAutoDetectLanguage(true);
        settings.setShowConfidenceScores(true);
        settings.resetToDefaults();
        QCOMPARE(settings.autoDetectLanguage(), fresh.autoDetectLanguage());
        QCOMPARE(settings.showConfidenceScores(), fresh.showConfidenceScores());
        QCOMPARE(settings.enableAnalytics(), fresh.enableAnalytics());
        QCOMPARE(settings.openAIModel(), fresh.openAIModel());
        QCOMPARE(settings.openAIMaxTokens(), fresh.openAIMaxTokens());
        QCOMPARE(settings.openAITemperature(), fresh.openAITemperature());
        QCOMPARE(settings.preferredEnhancementMode(), fresh.preferredEnhancementMode());
        QCOMPARE(store.value(QStringLiteral("AISettings.autoDetectLanguage")).toBool(), false);
        // Raw mode names are matched with their case; the capitalised row of
        // valuesSurviveARestart() relies on this.
        QCOMPARE(AIEnhancementSettings::modeFromRawValue(QStringLiteral("Balanced")), std::nullopt);
    }

    void registryOrderAndCategories()
    {
        SettingsRegistry registry;
        QVERIFY(registry.sectionsByCategory().isEmpty());
        registry.registerSection(std::make_shared<FakeSection>(QStringLiteral("two"), QStringLiteral("Two"), 2));
        registry.registerSection(
            std::make_shared<FakeSection>(QStringLiteral("general-ai"), QStringLiteral("First"), 1));
        registry.registerSection(
            std::make_shared<FakeSection>(QStringLiteral("General"), QStringLiteral("Second"), 1, false));
        // Sorted by display order, with ties kept in order of registration: "two" came first but
        // has order 2, while "general-ai" and "General" share 1 and stay as they were added.
        QCOMPARE(ids(registry.sections()), (QStringList{"general-ai", "General", "two"}));
        QCOMPARE(ids(registry.enabledSections()), (QStringList{"general-ai", "two"}));
        const auto groups = registry.sectionsByCategory();
        // A section can belong to more than one category: "general-ai" is in this group and in the
        // next. "General", which is disabled, is in neither.
        QCOMPARE(ids(groups.value(SettingsCategory::general)), QStringList{"general-ai"});
        QCOMPARE(ids(groups.value(SettingsCategory::aiEnhancement)), QStringList{"general-ai"});
        // The raw value is the full display text, not the name of the enumerator.
        QCOMPARE(settingsCategoryFromRawValue(QStringLiteral("Privacy & Security")), SettingsCategory::privacy);
        QCOMPARE(settingsCategoryFromRawValue(QStringLiteral("privacy")), std::nullopt);
    }

    void settingsScreenListsSearchesAndCountsIssues()
    {
        SettingsRegistry registry;
        auto ai = std::make_shared<FakeSection>(QStringLiteral("ai-enhancement"), QStringLiteral("AI Enhancement"), 1,
                                                true, 2);
        auto other = std::make_shared<FakeSection>(QStringLiteral("about"), QStringLiteral("About"), 2, true, 1);
        registry.registerSection(ai);
        registry.registerSection(other);
        SettingsView view(registry);
        view.show();
        // Nothing was clicked yet, so the screen itself picks the section that comes first in
        // display order.
        QCOMPARE(view.selectedSectionId(), QStringLiteral("ai-enhancement"));
        QCOMPARE(view.detailTitle()->text(), QStringLiteral("AI Enhancement"));
        // The count is the sum over both sections, 2 + 1. The line break in the prefix makes the
        // check cover the whole first line.
        QVERIFY(view.issuesBanner()->text().startsWith(u"3 Configuration Issues\n"));
        // Capitals find "AI Enhancement" and leave out "About", so the search ignores case.
        QTest::keyClicks(view.searchField(), QStringLiteral("ENH"));
        QTRY_COMPARE(view.rows().size(), 1);
        // Selecting the old text lets the next keys replace it; otherwise the search would be for
        // "ENHzzz".
        QTest::keySequence(view.searchField(), QKeySequence::SelectAll);
        QTest::keyClicks(view.searchField(), QStringLiteral("zzz"));
        QTRY_COMPARE(view.rows().size(), 0);
        // A search without results empties the list but keeps the open section on show.
        QCOMPARE(view.detailTitle()->text(), QStringLiteral("AI Enhancement"));
        QVERIFY(testing::clickWhenReachable(view.issuesBanner()));
        QTRY_VERIFY(view.issuesSheet() && view.issuesSheet()->isVisible());
        QCOMPARE(view.issuesSheet()->cardCount(), 3);
        QVERIFY(testing::clickWhenReachable(view.issuesSheet()->closeButton()));
        QTRY_VERIFY(!view.issuesSheet());
        QVERIFY(testing::clickWhenReachable(view.resetButton()));
        QMessageBox *box = nullptr;
        // The condition is evaluated again until the dialog turns up, and it also stores the
        // pointer, so `box` is set once this line passes.
        QTRY_VERIFY((box = view.findChild<QMessageBox *>(QStringLiteral("resetAllDialog"))) && box->isVisible());
        QAbstractButton *reset = nullptr;
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                reset = button;
        QVERIFY(reset);
        QVERIFY(testing::clickWhenReachable(reset));
        QTRY_COMPARE(ai->resets, 1);
        // Empty only when both sections were reset, as "about" would otherwise still report its
        // one problem.
        QVERIFY(view.validationErrors().isEmpty());
        QVERIFY(!view.issuesBanner()->isVisible());
    }
};

// Supplies main() with an application object. The class is declared in this source file, so the
// moc output has to be included below it.
QTEST_MAIN(TstAISettingsModel)
#include "tst_ai_settings_model.moc"
