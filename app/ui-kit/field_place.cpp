#include "field_place.h"

#include "modern_detail_view.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "tracked_editable_field_row.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace tessaro::kit {

namespace {

// The name the field is tracked under; its entity knows it before any
// listing has named the field.
QString nameOf(const vantro::TrackedBase &field)
{
    if (const std::optional<QString> name = field.propertyName())
        return *name;
    if (const vantro::TrackableEntity *owner = field.owner()) {
        for (const vantro::TrackableEntity::NamedField &entry : owner->registeredFields()) {
            if (dynamic_cast<const vantro::TrackedBase *>(entry.field) == &field)
                return entry.name;
        }
    }
    return {};
}

} // namespace

FieldPlaceMark::FieldPlaceMark(QWidget *target, const vantro::TrackedBase *field, QString title,
                               QStringList sectionFields, QWidget *input)
    : QObject(target)
    , m_field(field)
    , m_title(std::move(title))
    , m_fields(std::move(sectionFields))
    , m_input(input)
    , m_isSection(!field)
{
    setObjectName(QStringLiteral("fieldPlaceMark"));
}

QWidget *FieldPlaceMark::target() const
{
    return qobject_cast<QWidget *>(parent());
}

bool FieldPlaceMark::names(const QString &fieldName) const
{
    if (m_isSection)
        return m_fields.contains(fieldName);
    return m_field && nameOf(*m_field) == fieldName;
}

QString readableFieldName(const QString &fieldName)
{
    QString words;
    for (qsizetype i = 0; i < fieldName.size(); ++i) {
        const QChar c = fieldName.at(i);
        if (c == u'_' || c == u'-') {
            if (!words.endsWith(u' '))
                words += u' ';
            continue;
        }
        const QChar previous = i > 0 ? fieldName.at(i - 1) : QChar();
        const QChar next = i + 1 < fieldName.size() ? fieldName.at(i + 1) : QChar();
        // A capital starts a word after a small letter or digit, and ends a
        // run of capitals when a small letter follows it ("URLField").
        const bool startsWord = c.isUpper() && !words.isEmpty() && !words.endsWith(u' ') &&
                                (previous.isLower() || previous.isDigit() || (previous.isUpper() && next.isLower()));
        if (startsWord)
            words += u' ';
        words += (words.isEmpty() || words.endsWith(u' ')) ? c.toUpper() : c;
    }
    // Abbreviations read as such, however the name spelled them ("supportUrl").
    QStringList parts = words.trimmed().split(u' ', Qt::SkipEmptyParts);
    for (QString &part : parts) {
        for (const QLatin1StringView abbreviation : {QLatin1StringView("URL"), QLatin1StringView("ID"),
                                                     QLatin1StringView("SKU")})
            if (part.compare(abbreviation, Qt::CaseInsensitive) == 0)
                part = abbreviation;
    }
    return parts.join(u' ');
}

void markFieldPlace(QWidget *control, const vantro::TrackedBase &field, const QString &title, QWidget *input)
{
    new FieldPlaceMark(control, &field, title, {}, input);
}

void markSectionFields(QWidget *section, const QStringList &fieldNames)
{
    new FieldPlaceMark(section, nullptr, QString(), fieldNames);
}

FieldPlace findFieldPlace(QWidget *root, const QString &fieldName)
{
    if (!root || fieldName.isEmpty())
        return {};
    if (TrackedEditableFieldRow *row = TrackedEditableFieldRow::find(root, fieldName))
        return {row, row->label(), false, {}};
    FieldPlace control;
    FieldPlace section;
    const auto marks = root->findChildren<FieldPlaceMark *>();
    for (FieldPlaceMark *mark : marks) {
        QWidget *target = mark->target();
        if (!target || !mark->names(fieldName))
            continue;
        if (mark->isSection()) {
            if (!section)
                section = {target, readableFieldName(fieldName), true, {}};
            continue;
        }
        // A screen's mark around a control that marks itself names the field
        // as that screen does; the keys still go to the part the control names.
        if (!control || target->isAncestorOf(control.widget)) {
            QWidget *input = mark->input() ? mark->input() : control.input.data();
            control = {target, mark->title(), false, input};
        } else if (control.widget->isAncestorOf(target) && !control.input) {
            control.input = mark->input();
        }
    }
    return control ? control : section;
}

namespace {

QWidget *firstFocusable(QWidget *widget)
{
    if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
        return widget;
    const auto children = widget->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->isVisibleTo(widget) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus))
            return child;
    }
    return nullptr;
}

} // namespace

bool revealClearOfCover(QWidget *widget)
{
    ModernDetailView *page = ModernDetailView::around(widget);
    return page && page->revealClearOfCover(widget);
}

namespace {

// Innermost first, so each outer area scrolls to the already placed widget.
void scrollAreasTo(QWidget *widget, bool fromTop)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        if (fromTop) {
            const int top = widget->mapTo(area->widget(), QPoint(0, 0)).y();
            area->verticalScrollBar()->setValue(top - 24);
        } else {
            area->ensureWidgetVisible(widget, 0, 24);
        }
    }
}

} // namespace

void showInPage(QWidget *widget)
{
    if (!widget)
        return;
    scrollAreasTo(widget, false);
    // A control of several parts (a choice of options) shows whole, clear of
    // what floats over the page, not just the part that takes the focus.
    revealClearOfCover(widget);
}

void revealFieldPlace(const FieldPlace &place)
{
    QWidget *widget = place.widget;
    if (!widget)
        return;
    if (auto *row = qobject_cast<TrackedEditableFieldRow *>(widget)) {
        row->reveal();
        return;
    }
    // A section is often taller than the view: show where it begins.
    if (place.isSection)
        scrollAreasTo(widget, true);
    else
        showInPage(widget);
    // The keys typed next are for the field: its first part that takes the
    // focus (a header's button) would take them instead.
    QWidget *input = place.input;
    if (!input || !input->isEnabled() || !input->isVisibleTo(widget))
        input = firstFocusable(widget);
    if (input)
        input->setFocus(Qt::OtherFocusReason);
}

} // namespace tessaro::kit
