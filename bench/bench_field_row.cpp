// One keystroke into a tracked text row inside a form container: the write
// into the field, its rule, the row's counter, message and border, and the
// container's marker and bar. Typing has to stay well under a frame.
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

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

void keystrokeIntoRow(benchmark::State &state, TrackedFieldType type, bool inForm = true)
{
    Description entity;
    entity.text.load(QString(int(state.range(0)), QLatin1Char('a')));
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
    for (auto _ : state) {
        QTest::keyClick(input, Qt::Key_B);
        QCoreApplication::processEvents();
    }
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

BENCHMARK(singleLine)->Arg(100)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(singleLineNoBar)->Arg(100)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(textEditor)->Arg(100)->Arg(3000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
