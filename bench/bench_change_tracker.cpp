// One keystroke into a tracked text field of an entity registered with a
// tracker of N entities, through to the tracker's answers for the save button.
#include "console.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "unified_change_tracker.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vantro;

namespace {

class StoreTextEntity : public TrackableEntity {
public:
    explicit StoreTextEntity(int index)
        : m_id(QStringLiteral("store-text-%1").arg(index))
    {
    }

    QString entityId() const override { return m_id; }
    QString entityName() const override { return QStringLiteral("Store text"); }
    bool hasUnsavedChanges() const override
    {
        return name.hasChanged() || subtitle.hasChanged() || keywords.hasChanged();
    }
    QString changeDescription() const override { return name.changeDescription(); }
    ValidationResult validationResult() const override
    {
        return ValidationResult::combine(
            {name.validationResult(), subtitle.validationResult(), keywords.validationResult()});
    }

private:
    QString m_id;

public:
    Tracked<QString> name{this, QStringLiteral("_name"), QStringLiteral("Notes"), {appNameRule()}};
    Tracked<QString> subtitle{this, QStringLiteral("_subtitle"), QStringLiteral("Jot it down"), {subtitleRule()}};
    Tracked<QString> keywords{this, QStringLiteral("_keywords"), QStringLiteral("notes,todo"), {keywordsRule()}};
};

// Keeps the entity's diagnostic lines off the terminal while measuring.
class NullSink : public tessaro::ConsoleSink {
public:
    void writeLine(const QString &) override {}
};

void keystroke(benchmark::State &state)
{
    NullSink sink;
    tessaro::ConsoleSink *previous = tessaro::console::setSink(&sink);
    {
        UnifiedChangeTracker tracker({10000, false});
        std::vector<std::shared_ptr<StoreTextEntity>> entities;
        const int count = int(state.range(0));
        for (int i = 0; i < count; ++i) {
            entities.push_back(std::make_shared<StoreTextEntity>(i));
            tracker.registerEntity(entities.back());
        }
        StoreTextEntity &edited = *entities[std::size_t(count / 2)];
        const QString texts[] = {QStringLiteral("Notes Pro"), QStringLiteral("Notes Pr")};
        std::size_t next = 0;
        for (auto _ : state) {
            edited.name.setWrappedValue(texts[next]);
            next ^= 1;
            benchmark::DoNotOptimize(tracker.hasUnsavedChanges());
            benchmark::DoNotOptimize(tracker.canSubmit());
        }
        state.counters["entities"] = double(count);
    }
    tessaro::console::setSink(previous);
}

} // namespace

BENCHMARK(keystroke)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
