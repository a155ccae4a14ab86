#pragma once

#include "entity_section.h"
#include "app_story_description.h"
#include "submission_manager.h"
#include "support_contact.h"

#include <QPointer>
#include <QWidget>

namespace tessaro {

namespace kit {
class SectionHeader;
class TrackedEditableFieldRow;
class TrackedFormContainer;
} // namespace kit

// The "App Story & Description" section: the store texts of the current
// store language.
class AppStoryDescriptionSection final : public EntitySection<AppStoryDescription> {
public:
    using EntitySection::EntitySection;
    QWidget *makeView(bool canEdit) const override;
};

class AppStoryDescriptionView final : public QWidget {
    Q_OBJECT
public:
    AppStoryDescriptionView(AppStoryDescription *entity, bool isEditMode, QWidget *parent = nullptr);
    kit::TrackedFormContainer *formContainer() const { return m_form; }
    // Names the store language shown now.
    QString headerTitle() const;
    // The rows shown, in order ("App Description", "What's New", ...).
    QList<kit::TrackedEditableFieldRow *> rows() const { return m_rows; }

private:
    QPointer<AppStoryDescription> m_entity;
    kit::SectionHeader *m_header = nullptr;
    kit::TrackedFormContainer *m_form;
    QList<kit::TrackedEditableFieldRow *> m_rows;
};

// The "Support & Contact" section: support and marketing URLs.
class SupportContactSection final : public EntitySection<SupportContact> {
public:
    using EntitySection::EntitySection;
    // The usual id, order and title; registers the entity with the manager's tracker.
    SupportContactSection(std::shared_ptr<SupportContact> supportContact, SubmissionManager &manager);
    QWidget *makeView(bool canEdit) const override;
};

class SupportContactView final : public QWidget {
    Q_OBJECT
public:
    SupportContactView(SupportContact *entity, bool isEditMode, QWidget *parent = nullptr);
    kit::TrackedFormContainer *formContainer() const { return m_form; }

private:
    kit::TrackedFormContainer *m_form;
};

} // namespace tessaro
