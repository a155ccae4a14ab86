#pragma once

#include "entity_section.h"
#include "submission_confirmation.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace tessaro {

namespace kit {
class SymbolView;
class TrackedFormContainer;
} // namespace kit

namespace motion {
class HoverMotion;
class Tween;
}

// The "Submission Confirmation" section: the last one of the screen.
class SubmissionConfirmationSection final : public EntitySection<SubmissionConfirmation> {
public:
    using EntitySection::EntitySection;
    QWidget *makeView(bool canEdit) const override;
};

// One requirement: the whole row flips its confirmation while enabled.
class TrackedRequirementRow final : public QAbstractButton {
    Q_OBJECT
public:
    TrackedRequirementRow(SubmissionRequirementType requirementType, vantro::Tracked<bool> &isConfirmed, bool isEnabled,
                          QWidget *parent = nullptr);
    SubmissionRequirementType requirementType() const { return m_type; }
    bool isConfirmed() const;
    bool isHovered() const;
    QString statusSymbol() const;
    QSize sizeHint() const override;
    // Its texts wrap on a narrow page and the row grows taller for them.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Room beside the painted row for it to grow into.
    static constexpr int kGrowMargin = 3;

    void refresh();
    void showTick();

    SubmissionRequirementType m_type;
    vantro::Tracked<bool> *m_field;
    QPointer<vantro::TrackedBase> m_guard;
    motion::HoverMotion *m_hover;
    kit::SymbolView *m_status;
    // 0 unticked, 1 ticked; eases the colours and swaps the symbol midway.
    motion::Tween *m_tick;
};

class SubmissionConfirmationView final : public QWidget {
    Q_OBJECT
public:
    SubmissionConfirmationView(SubmissionConfirmation *entity, bool isEditMode, QWidget *parent = nullptr);
    kit::TrackedFormContainer *formContainer() const { return m_form; }
    QList<TrackedRequirementRow *> rows() const { return m_rows; }
    bool showsReady() const;

private:
    void refresh();

    QPointer<SubmissionConfirmation> m_entity;
    kit::TrackedFormContainer *m_form;
    QList<TrackedRequirementRow *> m_rows;
    QWidget *m_ready;
};

} // namespace tessaro
