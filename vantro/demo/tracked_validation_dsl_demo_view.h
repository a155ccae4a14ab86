#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace vantro {

class AppEssentialsWithDSL;
class ValidationDemoField;

// Lets the user type into the five fields of a rule-language sample entity
// and shows, live, each field's result, the declaration behind it and the
// entity's combined result. It neither saves nor discards.
class TrackedValidationDSLDemoView : public QWidget {
    Q_OBJECT
public:
    explicit TrackedValidationDSLDemoView(QWidget *parent = nullptr);
    ~TrackedValidationDSLDemoView() override;

    AppEssentialsWithDSL &entity() const { return *m_entity; }

private:
    void refresh();

    std::shared_ptr<AppEssentialsWithDSL> m_entity;
    QList<ValidationDemoField *> m_rows;
    QLabel *m_overallDot = nullptr;
    QLabel *m_overallMessage = nullptr;
    QLabel *m_overallImpact = nullptr;
};

} // namespace vantro
