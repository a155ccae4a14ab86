#include "aggregate_completion_guide.h"
#include "completion_error.h"
#include "log_capture.h"
#include "submission_fakes.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantro;
using namespace std::chrono_literals;
using testing::FakeFeature;
using testing::item;
using Priority = CompletionItem::Priority;
using ItemStatus = CompletionItem::CompletionStatus;

Q_DECLARE_METATYPE(vantro::CompletionStatus)
Q_DECLARE_METATYPE(QList<vantro::CompletionItem>)

namespace {

const QString kCategory = QStringLiteral("Vantro.CompletionGuide");

struct Guide {
    explicit Guide(std::chrono::milliseconds delay = 0ms)
        : guide(SubmissionConfiguration::defaultConfiguration(), delay)
    {
    }
    void add(const QString &entityId, const QList<CompletionItem> &items) { guide.add(items, FakeFeature(entityId)); }
    AggregateCompletionGuide guide;
};

} // namespace

class TestCompletionGuide : public QObject {
    Q_OBJECT
private slots:
    void newGuideIsEmpty()
    {
        Guide g;
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::notStarted());
        const CompletionProgress progress = g.guide.completionProgress();
        QCOMPARE(progress.totalItems + progress.completedItems + progress.requiredItems + progress.optionalItems +
                     progress.blockedItems,
                 0);
        QCOMPARE(g.guide.completionPercentage(), 0.0);
        QVERIFY(!g.guide.nextActionItem());
        QVERIFY(g.guide.canComplete());
        QVERIFY(g.guide.getItemsByCategory().isEmpty());
    }

    void statusFollowsTheItems_data()
    {
        QTest::addColumn<QList<CompletionItem>>("items");
        QTest::addColumn<CompletionStatus>("status");
        QTest::addColumn<bool>("canComplete");
        const auto done = ItemStatus::completed();
        const auto missing = ItemStatus::missing();
        QTest::newRow("required done, optional missing")
            << QList<CompletionItem>{item("r", done, Priority::required), item("o", missing, Priority::optional)}
            << CompletionStatus::hasOptionalItems(1) << true;
        QTest::newRow("only optional items, none done")
            << QList<CompletionItem>{item("o1", missing, Priority::optional),
                                     item("o2", missing, Priority::recommended)}
            << CompletionStatus::hasOptionalItems(2) << true;
        QTest::newRow("required and optional missing")
            << QList<CompletionItem>{item("r", missing, Priority::critical), item("o", missing, Priority::optional)}
            << CompletionStatus::inProgress(0, 2) << false;
        QTest::newRow("all done but one blocked optional")
            << QList<CompletionItem>{item("r", done, Priority::required),
                                     item("b", ItemStatus::blocked(QStringLiteral("waits")), Priority::optional)}
            << CompletionStatus::hasBlockingIssues(1) << false;
        QTest::newRow("all done") << QList<CompletionItem>{item("r", done, Priority::required),
                                                           item("o", done, Priority::optional)}
                                  << CompletionStatus::readyForSubmission() << true;
        QTest::newRow("status optional is not done")
            << QList<CompletionItem>{item("o", ItemStatus::optional(), Priority::required)}
            << CompletionStatus::inProgress(0, 1) << false;
        QTest::newRow("empty list registers the id")
            << QList<CompletionItem>{} << CompletionStatus::notStarted() << true;
    }
    void statusFollowsTheItems()
    {
        QFETCH(QList<CompletionItem>, items);
        QFETCH(CompletionStatus, status);
        QFETCH(bool, canComplete);
        Guide g;
        QSignalSpy statusWrites(&g.guide, &AggregateCompletionGuide::completionStatusChanged);
        g.add(QStringLiteral("entity"), items);
        QCOMPARE(g.guide.completionStatus(), status);
        QCOMPARE(g.guide.canComplete(), canComplete);
        QCOMPARE(g.guide.registeredEntityIds(), QStringList{QStringLiteral("entity")});
        // Observers hear every recomputation, also when the status kept its value.
        QCOMPARE(statusWrites.count(), 1);
    }

    void addReplacesAndRemoveRecomputes()
    {
        Guide g;
        g.add(QStringLiteral("a"), {item("old", ItemStatus::missing(), Priority::required)});
        g.add(QStringLiteral("a"), {item("new", ItemStatus::completed(), Priority::required)});
        QCOMPARE(testing::ids(g.guide.getItems(QStringLiteral("a"))), QStringList{QStringLiteral("new")});
        QCOMPARE(g.guide.completionProgress().totalItems, 1);
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::readyForSubmission());

        g.add(QStringLiteral("empty"), {});
        QVERIFY(!g.guide.hasIncompleteItems(QStringLiteral("empty")));
        QVERIFY(!g.guide.hasIncompleteItems(QStringLiteral("unknown")));
        QVERIFY(g.guide.getItems(QStringLiteral("unknown")).isEmpty());
        g.add(QStringLiteral("b"), {item("open", ItemStatus::inProgress(), Priority::optional)});
        QCOMPARE(g.guide.entitiesWithIncompleteItems(), QStringList{QStringLiteral("b")});

        g.guide.remove(QStringLiteral("a"));
        g.guide.remove(QStringLiteral("b"));
        g.guide.remove(QStringLiteral("empty"));
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::notStarted());
    }

    void nextActionIsFirstOfHighestPriority()
    {
        Guide g;
        g.add(QStringLiteral("a"), {item("done", ItemStatus::completed(), Priority::critical),
                                    item("rec", ItemStatus::missing(), Priority::recommended),
                                    item("crit1", ItemStatus::missing(), Priority::critical),
                                    item("crit2", ItemStatus::missing(), Priority::critical)});
        QCOMPARE(g.guide.nextActionItem()->id, QStringLiteral("crit1"));

        g.add(QStringLiteral("a"), {item("done", ItemStatus::completed(), Priority::critical)});
        QVERIFY(!g.guide.nextActionItem());
    }

    void itemsAreGroupedByCategory()
    {
        Guide g;
        const QString general = QStringLiteral("General");
        g.add(QStringLiteral("a"),
              {item("r1", ItemStatus::missing(), Priority::required),
               item("opt", ItemStatus::missing(), Priority::optional, general),
               item("r2", ItemStatus::missing(), Priority::required, general),
               item("crit", ItemStatus::missing(), Priority::critical),
               item("media", ItemStatus::missing(), Priority::recommended, QStringLiteral("Media")),
               item("blank", ItemStatus::missing(), Priority::optional, QString())});
        const auto groups = g.guide.getItemsByCategory();
        QCOMPARE(groups.keys(), (QStringList{QString(), general, QStringLiteral("Media")}));
        QCOMPARE(testing::ids(groups.value(general)), (QStringList{QStringLiteral("crit"), QStringLiteral("r1"),
                                                                   QStringLiteral("r2"), QStringLiteral("opt")}));
    }

    void executeCompletionRefusesWithoutChangingTheStatus()
    {
        Guide g;
        g.add(QStringLiteral("a"), {item("r", ItemStatus::missing(), Priority::required)});
        LogCapture log(kCategory);
        try {
            testing::waitFor(g.guide.executeCompletion());
            QFAIL("completion went ahead with a required item missing");
        } catch (const CompletionError &error) {
            QCOMPARE(error.kind(), CompletionError::Kind::requirementsNotMet);
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Cannot complete - not all requirements are met"));
        }
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::inProgress(0, 1));
        QCOMPARE(log.messages(),
                 QStringList{QStringLiteral("⚠️ Cannot execute completion - requirements not met")});
    }

    void executeCompletionSucceedsAfterItsPause()
    {
        Guide g;
        g.add(QStringLiteral("a"), {item("r", ItemStatus::completed(), Priority::required),
                                    item("o", ItemStatus::missing(), Priority::optional)});
        LogCapture log(kCategory);
        auto running = g.guide.executeCompletion();
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::inProgress(1, 2));
        testing::waitFor(std::move(running));
        // Ready even with an optional item open, until the next recomputation.
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::readyForSubmission());
        QCOMPARE(log.messages(), (QStringList{QStringLiteral("🚀 Executing completion for 1 entities"),
                                              QStringLiteral("🎉 Completion executed successfully")}));

        log.clear();
        testing::waitFor(g.guide.refreshCompletion());
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::hasOptionalItems(1));
        QCOMPARE(log.messages(), (QStringList{QStringLiteral("🔄 Refreshing completion state for 1 entities"),
                                              QStringLiteral("📊 Completion status updated: hasOptionalItems(count: 1)"),
                                              QStringLiteral("✅ Completion state refreshed")}));

        log.clear();
        g.guide.reset();
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::notStarted());
        QVERIFY(g.guide.registeredEntityIds().isEmpty());
        QCOMPARE(log.messages(), (QStringList{QStringLiteral("🔄 Resetting completion guide"),
                                              QStringLiteral("✅ Completion guide reset complete")}));
    }

    void executeCompletionOnAnEmptyGuide()
    {
        Guide g;
        auto running = g.guide.executeCompletion();
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::inProgress(0, 0));
        testing::waitFor(std::move(running));
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::readyForSubmission());
    }

    void cancellingTheWaitRethrowsAndRecomputes()
    {
        // A long pause that the test never sits through: cancelling ends it
        // on the next turn of the event loop.
        Guide g(1h);
        g.add(QStringLiteral("a"), {item("r", ItemStatus::completed(), Priority::required),
                                    item("o", ItemStatus::missing(), Priority::optional)});
        LogCapture log(kCategory);
        CancellationSource cancellation;
        auto running = g.guide.executeCompletion(cancellation.token());
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::inProgress(1, 2));
        cancellation.cancel();
        QElapsedTimer clock;
        clock.start();
        try {
            testing::waitFor(std::move(running));
            QFAIL("a cancelled completion finished normally");
        } catch (const CompletionError &) {
            QFAIL("the cancellation came back wrapped in a CompletionError");
        } catch (const CancelledError &) {
        }
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(g.guide.completionStatus(), CompletionStatus::hasOptionalItems(1));
        QCOMPARE(log.messages(),
                 (QStringList{QStringLiteral("🚀 Executing completion for 1 entities"),
                              QStringLiteral("❌ Completion execution failed: The operation was cancelled."),
                              QStringLiteral("📊 Completion status updated: hasOptionalItems(count: 1)")}));
    }

    void destroyingTheGuideDuringThePauseIsSafe()
    {
        // The owner goes away while the completion waits: the wait must not
        // touch the freed guide, and the caller must not hear "completed".
        auto guide = std::make_unique<AggregateCompletionGuide>(SubmissionConfiguration::defaultConfiguration(), 50ms);
        guide->add({item("r", ItemStatus::completed(), Priority::required)}, FakeFeature(QStringLiteral("a")));
        LogCapture log(kCategory);
        auto running = guide->executeCompletion();
        guide.reset();
        try {
            testing::waitFor(std::move(running));
            QFAIL("a completion whose guide was destroyed reported success");
        } catch (const CancelledError &) {
        }
        QVERIFY(log.messages().contains(
            QStringLiteral("❌ Completion execution failed: The operation was cancelled.")));
    }

    void changesAreLogged()
    {
        LogCapture log(kCategory);
        Guide g;
        g.add(QStringLiteral("app"), {item("r", ItemStatus::missing(), Priority::required),
                                      item("o", ItemStatus::completed(), Priority::optional)});
        g.guide.remove(QStringLiteral("nobody"));
        QCOMPARE(log.messages(),
                 (QStringList{QStringLiteral("🔧 AggregateCompletionGuide initialized"),
                              QStringLiteral("✅ Added 2 completion items for entity: app"),
                              QStringLiteral("📊 Completion status updated: inProgress(completed: 1, total: 2)"),
                              QStringLiteral("🗑️ Removed completion items for entity: nobody"),
                              QStringLiteral("📊 Completion status updated: inProgress(completed: 1, total: 2)")}));
    }

    void errorDescriptions()
    {
        const std::runtime_error cause("disk full");
        QCOMPARE(CompletionError::executionFailed(cause).errorDescription(),
                 QStringLiteral("Completion failed: disk full"));
        QCOMPARE(CompletionError::unknown(cause).errorDescription(),
                 QStringLiteral("Unknown completion error: disk full"));
        QCOMPARE(CompletionError::hasBlockingIssues().errorDescription(),
                 QStringLiteral("Cannot complete - there are blocking issues that need to be resolved"));
        QCOMPARE(CompletionError::timeout().errorDescription(), QStringLiteral("Completion timed out"));
        QCOMPARE(QString::fromUtf8(CompletionError::cancelled().what()), QStringLiteral("Completion was cancelled"));
    }
};

QTEST_GUILESS_MAIN(TestCompletionGuide)
#include "tst_completion_guide.moc"
