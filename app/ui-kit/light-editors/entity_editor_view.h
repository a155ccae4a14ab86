#pragma once

#include "bindable.h"
#include "change_tracking_entity.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLabel;

class QPushButton;

namespace tessaro::kit {

class ChangeIndicator;
class PanelWidget;
class ValidationIndicator;

// A frame over one entity of the lightweight model: its name and id, the
// "Modified" and "Invalid" markers, and while it has unsaved changes a box
// that describes them with Discard (behind a confirmation) and Save. A failed
// save is shown in the box, so the user can correct and try again.
class EntityEditorView : public QWidget {
    Q_OBJECT
public:
    explicit EntityEditorView(light::ChangeTrackingEntity *entity, QWidget *parent = nullptr);

    bool isSaving() const { return m_isSaving; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *discardButton() const { return m_discardButton; }
    QWidget *changesBox() const;
    QLabel *saveErrorLabel() const { return m_saveError; }
    ChangeIndicator *changeIndicator() const { return m_changeIndicator; }
    ValidationIndicator *validationIndicator() const { return m_validationIndicator; }
    // The open discard confirmation, if any.
    QMessageBox *discardAlert() const { return m_discardAlert; }

    void save();
    void confirmDiscard();

protected:
    // What stands where the entity's fields go, in place of the frame's
    // placeholder text: a view made for one kind of entity puts its form here.
    void setContent(QWidget *content);

private:
    void refresh();
    QCoro::Task<void> runSave();

    light::BindableProtocol<QPointer<light::ChangeTrackingEntity>> m_entity;
    bool m_isSaving = false;
    QLabel *m_name;
    QLabel *m_id;
    QWidget *m_content;
    ChangeIndicator *m_changeIndicator;
    ValidationIndicator *m_validationIndicator;
    PanelWidget *m_box;
    QLabel *m_description;
    QLabel *m_saveError;
    QPushButton *m_discardButton;
    QPushButton *m_saveButton;
    QPointer<QMessageBox> m_discardAlert;
};

} // namespace tessaro::kit
