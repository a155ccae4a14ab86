#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace vantro {
class TrackedBase;
}

namespace tessaro::kit {

// Where a page lets the user change a tracked field, so that a message that
// names the field (an issue card, a line of the save prompt's details) can
// take the user there and call the field by the title the page shows.
// Editable text rows are found by themselves; other controls (a category
// card, a checklist row) are marked, and a page section can be marked as the
// place of its entity's fields that have no control of their own.
struct FieldPlace {
    QPointer<QWidget> widget;
    // The title the page shows for the field; for a field found only by its
    // section, its name made readable.
    QString title;
    bool isSection = false;
    // The part of a control of several parts that takes the keys.
    QPointer<QWidget> input;

    explicit operator bool() const { return !widget.isNull(); }
};

// A tracked field's name as words for people: "appName" -> "App Name",
// "supportURL" -> "Support URL".
QString readableFieldName(const QString &fieldName);

// Marks `control` as the place that edits `field`, titled `title`; `input`,
// when given, is the part of it the keys go to. The mark lives and dies with
// the control.
void markFieldPlace(QWidget *control, const vantro::TrackedBase &field, const QString &title,
                    QWidget *input = nullptr);
// Marks `section` as the place of the fields named, for those without a
// control of their own inside it.
void markSectionFields(QWidget *section, const QStringList &fieldNames);
// The place under `root` of the field tracked as `fieldName`: its own
// control when there is one, else the section that holds it; empty when
// the page does not show it.
FieldPlace findFieldPlace(QWidget *root, const QString &fieldName);
// Scrolls the page `widget` lies on, if it is one with bars floating over
// it, so that the widget shows whole and clear of them.
bool revealClearOfCover(QWidget *widget);
// Scrolls every scroll area around `widget` until it shows whole, clear of
// the bars floating over the page.
void showInPage(QWidget *widget);
// Scrolls every scroll area around the place until it shows (a section from
// its top, a control clear of the bars floating over the page) and gives the keyboard focus to its control, or to a
// section's first control that takes it.
void revealFieldPlace(const FieldPlace &place);

// The mark markFieldPlace() and markSectionFields() leave on a widget.
class FieldPlaceMark final : public QObject {
    Q_OBJECT
public:
    FieldPlaceMark(QWidget *target, const vantro::TrackedBase *field, QString title, QStringList sectionFields,
                   QWidget *input = nullptr);

    QWidget *target() const;
    bool names(const QString &fieldName) const;
    bool isSection() const { return m_isSection; }
    QString title() const { return m_title; }
    QWidget *input() const { return m_input; }

private:
    QPointer<const vantro::TrackedBase> m_field;
    QString m_title;
    QStringList m_fields;
    QPointer<QWidget> m_input;
    bool m_isSection;
};

} // namespace tessaro::kit
