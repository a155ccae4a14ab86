// One keystroke into a tracked text row inside a form container (the write
// into the field, its rule, the row's counter, message and border, and the
// container's marker and bar), against the same keystroke into a bare Qt text
// box of the same kind, size and font holding the same text. Both are typed in
// the same iterations, alternating, so a busy machine slows both alike; the
// figure that matters is the ratio. Typing has to stay close to the bare box:
// work per keystroke that grows with the text beyond what the box itself does
// shows up as a ratio that climbs with the text's length.
//
//     bench_field_row --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tessaro::kit;
using vantro::ValidationResult;
using vantro::ValidationSeverity;

namespace {

ValidationResult lengthRule(const QString &v)
{
    if (v.size() > 4000)
        return ValidationResult::invalid(ValidationSeverity::error, QStringLiteral("Too long"));
    return ValidationResult::valid();
}

class Description : public vantro::TrackableEntity {
public:
    vantro::Tracked<QString> text{this, QStringLiteral("_text"), QString(), {lengthRule}};
    QString entityId() const override { return QStringLiteral("description"); }
    QString entityName() const override { return QStringLiteral("Description"); }
    bool hasUnsavedChanges() const override { return text.hasChanged(); }
    QString changeDescription() const override { return text.changeDescription(); }
    ValidationResult validationResult() const override { return text.validationResult(); }
};

// A bare box of the kind the row shows, with the row's text, font and size.
std::unique_ptr<QWidget> bareTwin(QWidget *input, const QString &text)
{
    std::unique_ptr<QWidget> box;
    if (qobject_cast<QLineEdit *>(input)) {
        auto *line = new QLineEdit(text);
        line->setFrame(false);
        box.reset(line);
    } else {
        auto *edit = new QTextEdit;
        edit->setAcceptRichText(false);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setPlainText(text);
        edit->moveCursor(QTextCursor::End);
        box.reset(edit);
    }
    box->setFont(input->font());
    box->resize(input->size());
    box->show();
    return box;
}

qint64 nanosecondsToType(QWidget *target)
{
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(target, Qt::Key_B);
    QCoreApplication::processEvents();
    return timer.nsecsElapsed();
}

void keystrokeIntoRow(benchmark::State &state, TrackedFieldType type, bool inForm = true)
{
    const QString text(int(state.range(0)), QLatin1Char('a'));
    Description entity;
    entity.text.load(text);
    TrackedEditableFieldRow::Options options;
    options.label = QStringLiteral("Description");
    options.fieldType = type;
    options.characterLimit = 4000;
    auto *row = new TrackedEditableFieldRow(entity.text, options);
    TrackedFormContainer::Options opts;
    opts.showPendingChanges = inForm;
    TrackedFormContainer form(&entity, TrackedFormContainer::Mode::edit, row, opts);
    form.resize(700, 500);
    form.show();
    QWidget *input = row->inputWidget();
    input->setFocus();
    QCoreApplication::processEvents();
    const std::unique_ptr<QWidget> bare = bareTwin(input, text);
    QCoreApplication::processEvents();

    qint64 trackedNs = 0;
    qint64 bareNs = 0;
    bool bareFirst = false;
    for (auto _ : state) {
        // Alternating the order keeps whatever the first keystroke of a pair
        // pays (a cold cache, a pending timer) off one side's account.
        bareFirst = !bareFirst;
        qint64 tracked = 0;
        if (bareFirst)
            bareNs += nanosecondsToType(bare.get());
        tracked = nanosecondsToType(input);
        if (!bareFirst)
            bareNs += nanosecondsToType(bare.get());
        trackedNs += tracked;
        state.SetIterationTime(double(tracked) / 1e9);
    }
    const double n = double(state.iterations());
    state.counters["tracked_us"] = double(trackedNs) / n / 1e3;
    state.counters["bare_us"] = double(bareNs) / n / 1e3;
    state.counters["ratio"] = bareNs > 0 ? double(trackedNs) / double(bareNs) : 0;
}

void singleLine(benchmark::State &state)
{
    keystrokeIntoRow(state, TrackedFieldType::singleLine());
}
void singleLineNoBar(benchmark::State &state)
{
    keystrokeIntoRow(state, TrackedFieldType::singleLine(), false);
}
void textEditor(benchmark::State &state)
{
    keystrokeIntoRow(state, TrackedFieldType::textEditor(80, 300));
}

} // namespace

// A fixed count: every iteration adds two characters, and the text must stay
// under the field's limit for the row to show what it shows while typing.
BENCHMARK(singleLine)->Arg(100)->Arg(3000)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(singleLineNoBar)->Arg(100)->Arg(3000)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(textEditor)->Arg(100)->Arg(3000)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
