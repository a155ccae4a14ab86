#pragma once

#include "app_essentials.h"
#include "app_store_section.h"

#include <QPointer>
#include <QWidget>

namespace tessaro {

namespace kit {
class SectionHeader;
class TrackedEditableFieldRow;
class TrackedFormContainer;
} // namespace kit

// The "App Essentials" section of the App Information screen.
class AppEssentialsSection final : public AppStoreSection {
public:
    AppEssentialsSection(QString id, int displayOrder, QString title, std::shared_ptr<AppEssentials> appEssentials);

    QString id() const override { return m_id; }
    int displayOrder() const override { return m_displayOrder; }
    QString title() const override { return m_title; }
    QWidget *makeView(bool canEdit) const override;
    std::shared_ptr<vantro::TrackableEntity> entity() const override { return m_appEssentials; }
    const std::shared_ptr<AppEssentials> &appEssentials() const { return m_appEssentials; }

private:
    QString m_id;
    int m_displayOrder;
    QString m_title;
    std::shared_ptr<AppEssentials> m_appEssentials;
};

// The app's identifiers, read only.
class AppIdentifiersSectionV0 final : public QWidget {
    Q_OBJECT
public:
    explicit AppIdentifiersSectionV0(AppEssentials *entity, QWidget *parent = nullptr);
};

// The name and subtitle in the current store language: text rows in edit
// mode, display rows otherwise. Its title follows the store language.
class AppNameSection final : public QWidget {
    Q_OBJECT
public:
    AppNameSection(AppEssentials *entity, bool isEditMode, QWidget *parent = nullptr);
    QString headerTitle() const;
    kit::TrackedEditableFieldRow *nameRow() const { return m_nameRow; }
    kit::TrackedEditableFieldRow *subtitleRow() const { return m_subtitleRow; }

private:
    void rebuild();
    void retitle();

    QPointer<AppEssentials> m_entity;
    bool m_editMode;
    QWidget *m_body = nullptr;
    kit::SectionHeader *m_header = nullptr;
    kit::TrackedEditableFieldRow *m_nameRow = nullptr;
    kit::TrackedEditableFieldRow *m_subtitleRow = nullptr;
    QString m_headerTitle;
};

// The primary and secondary category: selectors in edit mode, displays
// otherwise.
class CategoriesSection final : public QWidget {
    Q_OBJECT
public:
    CategoriesSection(AppEssentials *entity, bool isEditMode, QWidget *parent = nullptr);

private:
    void rebuild();

    QPointer<AppEssentials> m_entity;
    bool m_editMode;
    QWidget *m_body = nullptr;
};

// The editor of the section: identifiers, name and subtitle, categories, in a
// tracked form container over the entity.
class AppEssentialsView final : public QWidget {
    Q_OBJECT
public:
    AppEssentialsView(AppEssentials *entity, bool isEditMode, QWidget *parent = nullptr);
    kit::TrackedFormContainer *formContainer() const { return m_form; }
    AppNameSection *nameSection() const { return m_names; }

private:
    kit::TrackedFormContainer *m_form;
    AppNameSection *m_names;
};

} // namespace tessaro
