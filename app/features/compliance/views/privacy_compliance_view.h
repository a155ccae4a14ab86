#pragma once

#include <QWidget>

class QLabel;

namespace tessaro::kit {
class TrackedFormContainer;
class TrackedEditableFieldRow;
} // namespace tessaro::kit

namespace tessaro::compliance {

class PrivacyCompliance;
class TrackedAgeRatingField;
class TrackedContentRightsSelector;

// The two privacy URLs of the store language being edited.
class PrivacyURLsSection : public QWidget {
    Q_OBJECT
public:
    PrivacyURLsSection(PrivacyCompliance &entity, bool isEditMode, QWidget *parent = nullptr);

    kit::TrackedEditableFieldRow *policyRow() const { return m_policy; }
    kit::TrackedEditableFieldRow *choicesRow() const { return m_choices; }
    // Which store language the URLs belong to.
    QLabel *languageLabel() const { return m_language; }
    // Why the URLs cannot be edited; hidden while they can.
    QLabel *unavailableLabel() const { return m_unavailable; }

private:
    void showLanguage(const PrivacyCompliance &entity);

    kit::TrackedEditableFieldRow *m_policy;
    kit::TrackedEditableFieldRow *m_choices;
    QLabel *m_language;
    QLabel *m_unavailable;
};

// The age rating card.
class AgeRatingSection : public QWidget {
    Q_OBJECT
public:
    AgeRatingSection(PrivacyCompliance &entity, bool isEditMode, QWidget *parent = nullptr);

    TrackedAgeRatingField *field() const { return m_field; }

private:
    TrackedAgeRatingField *m_field;
};

// The third-party content declaration.
class ContentRightsSection : public QWidget {
    Q_OBJECT
public:
    ContentRightsSection(PrivacyCompliance &entity, bool isEditMode, QWidget *parent = nullptr);

    TrackedContentRightsSelector *selector() const { return m_selector; }

private:
    TrackedContentRightsSelector *m_selector;
};

// The editor of one PrivacyCompliance entity inside the kit's form container,
// whose pending-changes bar saves or discards the entity alone.
class PrivacyComplianceView : public QWidget {
    Q_OBJECT
public:
    PrivacyComplianceView(PrivacyCompliance &entity, bool isEditMode, QWidget *parent = nullptr);

    kit::TrackedFormContainer *container() const { return m_container; }
    PrivacyURLsSection *urls() const { return m_urls; }
    AgeRatingSection *ageRating() const { return m_ageRating; }
    ContentRightsSection *contentRights() const { return m_contentRights; }

private:
    kit::TrackedFormContainer *m_container;
    PrivacyURLsSection *m_urls;
    AgeRatingSection *m_ageRating;
    ContentRightsSection *m_contentRights;
};

// The section frame of the App Information screen around the editor.
QWidget *makePrivacyComplianceSectionView(PrivacyCompliance &entity, bool canEdit, QWidget *parent = nullptr);

} // namespace tessaro::compliance
