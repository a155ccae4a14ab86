#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace tessaro {

namespace kit {
class TrackedDatePicker;
class TrackedEditableFieldRow;
class TrackedFormContainer;
} // namespace kit

class ReleaseTypeOptionRow;
class SelectableBuildColumn;
class TrackedOptionSelector;
class VersionRelease;

// The editor of one VersionRelease: the build to publish, version number,
// copyright, release type and, for a scheduled release, the earliest release
// date. Every control writes the entity's tracked fields; the form container
// around it saves or discards this entity alone. Read-only mode shows the
// same values with every control disabled.
class VersionReleaseView : public QWidget {
    Q_OBJECT
public:
    VersionReleaseView(VersionRelease *entity, bool isEditMode, QWidget *parent = nullptr);
    ~VersionReleaseView() override;

    kit::TrackedFormContainer *container() const { return m_container; }
    QString currentBuildTitle() const;
    QList<SelectableBuildColumn *> buildCards() const;
    QWidget *emptyBuildsView() const { return m_emptyBuilds; }
    // Why the version cannot go to App Review without a build; empty with one.
    QString buildMessage() const;
    // What the picker says when the builds could not be loaded; empty otherwise.
    QString buildsFailureText() const;
    TrackedOptionSelector *releaseTypeSelector() const { return m_releaseSelector; }
    QList<ReleaseTypeOptionRow *> releaseTypeRows() const;
    QString releaseTypeMessage() const;
    kit::TrackedEditableFieldRow *versionNumberRow() const { return m_versionRow; }
    kit::TrackedEditableFieldRow *copyrightRow() const { return m_copyrightRow; }
    // Shown only while the release type is scheduled.
    kit::TrackedDatePicker *datePicker() const { return m_datePicker; }
    int buildColumns() const { return m_columns; }
    // The date's warning, shown under it while the release is scheduled.
    QString dateWarning() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeBuildPicker();
    QWidget *makeVersionInformation();
    QWidget *makeReleaseSettings();
    void refreshHeader();
    void rebuildBuilds();
    void orderTabsAsShown();
    void layOutBuilds();
    void refreshDateRow();
    void keepFocusOffTheDate();
    // The control of the release type now chosen, which keeps the keyboard when the date goes.
    QWidget *chosenTypeControl() const;
    void toggleBuild(SelectableBuildColumn *card);

    QPointer<VersionRelease> m_entity;
    bool m_editMode;
    kit::TrackedFormContainer *m_container = nullptr;
    QLabel *m_headerTitle = nullptr;
    QWidget *m_buildGrid = nullptr;
    QGridLayout *m_buildLayout = nullptr;
    QWidget *m_emptyBuilds = nullptr;
    QLabel *m_buildMessage = nullptr;
    QLabel *m_buildsFailure = nullptr;
    QList<SelectableBuildColumn *> m_cards;
    int m_columns = 0;
    TrackedOptionSelector *m_releaseSelector = nullptr;
    kit::TrackedEditableFieldRow *m_versionRow = nullptr;
    kit::TrackedEditableFieldRow *m_copyrightRow = nullptr;
    kit::TrackedDatePicker *m_datePicker = nullptr;
    // Where the date row is heading; it stays visible while it leaves.
    bool m_dateShown = true;
    // The block the date row stands in, laid out up to the page in one
    // moment whenever its height changes.
    QWidget *m_dateBlock = nullptr;
    bool m_layingOut = false;
    QWidget *m_controls = nullptr;
};

// The "Version & Release" section frame over the editor, as the App
// Information screen lists it.
QWidget *makeVersionReleaseSectionView(VersionRelease *entity, bool canEdit, QWidget *parent = nullptr);

} // namespace tessaro
