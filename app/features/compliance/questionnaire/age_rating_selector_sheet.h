#pragma once

#include "age_rating_questionnaire.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QScrollArea;

namespace tessaro::compliance {

class AgeCategoryOption;
class ContentDescriptionRow;
class ContentTypeQuestion;
class PressablePanel;
class RadioGroupKeys;

// The age rating questionnaire. Every answer is written through the binding
// the moment it is given; the sheet keeps nothing of its own, so every way of
// closing it (the close button, Escape, Save Age Rating) keeps every answer;
// they stay unsaved changes of the page, which its Discard takes back.
class AgeRatingSelectorSheet : public QDialog {
    Q_OBJECT
public:
    // Gives a declaration without answers an empty answer set once, here;
    // showing the sheet never writes.
    explicit AgeRatingSelectorSheet(DeclarationBinding declaration, QWidget *parent = nullptr);

    AgeRatingQuestionnaire &questionnaire() { return m_questionnaire; }

    const QList<ContentDescriptionRow *> &contentRows() const { return m_rows; }
    ContentDescriptionRow *contentRow(const QString &title) const;
    const QList<ContentTypeQuestion *> &questions() const { return m_questions; }
    const QList<AgeCategoryOption *> &ageCategoryOptions() const { return m_categories; }
    PressablePanel *closeButton() const { return m_close; }
    QPushButton *saveButton() const { return m_save; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Shows what the binding holds now.
    void refresh();

private:
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildFooter();
    QWidget *sectionHeading(const QString &title, const QString &subtitle, QWidget *parent);
    QWidget *buildContentTable(QWidget *parent);

    AgeRatingQuestionnaire m_questionnaire;
    QList<ContentDescriptionRow *> m_rows;
    QList<ContentTypeQuestion *> m_questions;
    QList<AgeCategoryOption *> m_categories;
    RadioGroupKeys *m_categoryKeys = nullptr;
    PressablePanel *m_close = nullptr;
    QPushButton *m_save = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace tessaro::compliance
