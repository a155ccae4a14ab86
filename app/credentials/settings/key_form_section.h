#pragma once

#include "api_key_profile.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace tessaro {

class APIKeyProfileFormEntity;
class ActionPillLabel;
class ValidateCredentialsButton;

namespace kit {
class TrackedEditableFieldRow;
class TrackedFormContainer;
} // namespace kit

// The strip at the end of a key form: the validate button, Cancel, the
// message of a failed check and the reminder to check before saving.
class ValidationSectionWithCancel : public QWidget {
    Q_OBJECT
public:
    ValidationSectionWithCancel(APIKeyProfileFormEntity &entity, std::function<void()> onCancel,
                                QWidget *parent = nullptr);

    ValidateCredentialsButton *validateButton() const { return m_validate; }
    ActionPillLabel *cancelButton() const { return m_cancel; }
    // Shown only while there is a message; likewise the reminder.
    QWidget *errorNotice() const { return m_errorNotice; }
    QString errorText() const;
    QWidget *reminderNotice() const { return m_reminderNotice; }
    // In the reminder's place once a check has passed.
    QWidget *passedNotice() const { return m_passedNotice; }
    QWidget *missingFieldsNotice() const { return m_missingNotice; }
    // The Save shown, off, while the form holds nothing to save yet; it says
    // why it waits. Once a value is typed the pending-changes bar's Save takes over.
    QAbstractButton *untouchedSaveButton() const { return m_untouchedSave; }
    // Tells in the passed check's place why a Save stored nothing, until a
    // value of the form changes.
    void showSaveEnding(const QString &text);
    QString saveEndingText() const;

private:
    void refresh();
    QByteArray valuesDigest() const;

    QPointer<APIKeyProfileFormEntity> m_entity;
    ValidateCredentialsButton *m_validate;
    ActionPillLabel *m_cancel;
    QWidget *m_errorNotice;
    QLabel *m_errorText;
    QLabel *m_reminderText;
    QWidget *m_reminderNotice;
    QWidget *m_passedNotice;
    QLabel *m_endingText;
    QWidget *m_endingNotice;
    // A digest of the form's values the ending was told for: enough to tell
    // an edit, without a second copy of the private key living on here.
    QByteArray m_endingFor;
    QLabel *m_missingText;
    QWidget *m_missingNotice;
    QAbstractButton *m_untouchedSave;
};

// The form of one key profile: name, key ID, issuer ID and private key in the
// kit's tracked form, then the validation strip. Save goes to the entity,
// which hands the profile to `onComplete` only after a passed check; Cancel
// and a discard end in `onCancel`.
class KeyFormSection : public QWidget {
    Q_OBJECT
public:
    using Completion = std::function<QCoro::Task<void>(APIKeyProfile)>;

    // Only while the form entity lives (see isOver()).
    APIKeyProfileFormEntity &entity() const { return *m_entity; }
    bool isOver(const APIKeyProfileFormEntity *entity) const { return m_entity && m_entity == entity; }
    kit::TrackedFormContainer *container() const { return m_container; }
    ValidationSectionWithCancel *validationSection() const { return m_validation; }
    kit::TrackedEditableFieldRow *row(int index) const { return m_rows.value(index); }

signals:
    // The user left the form by its Cancel (or Escape), after its question if
    // it asked one; a leave by the sidebar is no cancel.
    void cancelled();

protected:
    KeyFormSection(APIKeyProfileFormEntity *entity, const QString &title, const QString &icon, const QColor &iconColor,
                   std::function<void()> onCancel, Completion onComplete, QWidget *parent);
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<APIKeyProfileFormEntity> m_entity;
    kit::TrackedFormContainer *m_container = nullptr;
    ValidationSectionWithCancel *m_validation = nullptr;
    QList<kit::TrackedEditableFieldRow *> m_rows;
};

// The form for a new key, over a form entity the screen owns.
class AddNewKeySection : public KeyFormSection {
    Q_OBJECT
public:
    AddNewKeySection(APIKeyProfileFormEntity &entity, std::function<void()> onCancel, Completion onComplete,
                     QWidget *parent = nullptr);
};

// The form for a stored key; it owns its form entity, which starts from the
// stored values with no check result.
class EditKeySection : public KeyFormSection {
    Q_OBJECT
public:
    EditKeySection(const APIKeyProfile &key, APIKeyProfileFormEntity *editingEntity, std::function<void()> onCancel,
                   Completion onComplete, QWidget *parent = nullptr);
    const APIKeyProfile &key() const { return m_key; }

private:
    APIKeyProfile m_key;
};

} // namespace tessaro
