#pragma once

#include "app_category.h"
#include "tracked.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tessaro {

namespace kit {
class SymbolView;
class ValidationAnimationModifier;
} // namespace kit

namespace motion {
class HoverMotion;
class Tween;
} // namespace motion

// One value a category picker offers, as the picker shows it.
struct CategoryOption {
    QString displayName;
    bool isEmpty = false;
    QString icon;
    QString description;

    bool operator==(const CategoryOption &) const = default;

    template<typename T> static CategoryOption of(const T &value)
    {
        using S = CategorySelectable<T>;
        return {S::displayName(value), S::isEmpty(value), S::icon(value), S::description(value)};
    }
};

// The indices of the options to list for a search: all for an empty text,
// else those whose name, or failing that description, contains the text as
// typed (not trimmed), ignoring case.
QList<int> filterCategories(const QList<CategoryOption> &options, const QString &searchText);

// The search field of the picker sheet, with a clear button while it holds text.
class GenericCategorySearchBar final : public QWidget {
    Q_OBJECT
public:
    explicit GenericCategorySearchBar(QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    QToolButton *clearButton() const { return m_clear; }
    QString searchText() const;

signals:
    void searchTextChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_field;
    QToolButton *m_clear;
};

// One option of the picker sheet: its symbol, name ("Not selected" for the
// empty option), description and a selection mark.
class GenericCategoryOptionCard final : public QAbstractButton {
    Q_OBJECT
public:
    // Room around the painted card for its shadow and for growing under the pointer.
    static constexpr int kShadowMargin = 6;

    GenericCategoryOptionCard(const CategoryOption &option, bool isSelected, bool isPrimary, QWidget *parent = nullptr);
    const CategoryOption &option() const { return m_option; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    // Eases the card into or out of its selected look, keeping the card.
    void setSelected(bool selected);
    // How far the card shows its selected look, 0 to 1 (eases on a change).
    qreal selectionProgress() const;
    QString stateSymbol() const;
    QColor stateColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    CategoryOption m_option;
    void showState();

    bool m_selected;
    bool m_primary;
    motion::HoverMotion *m_hover;
    motion::Tween *m_selection;
    bool m_hovered = false;
};

// The searchable sheet in which a category is picked. A pick is written at
// once; the sheet closes 0.3 seconds later, showing the new selection until
// then. The close button leaves the value as it was.
class GenericCategorySelectorSheet final : public QDialog {
    Q_OBJECT
public:
    GenericCategorySelectorSheet(const QString &title, QList<CategoryOption> options, int selectedIndex,
                                 CategoryOption emptyOption, bool isPrimary, std::function<void(int)> select,
                                 QWidget *parent = nullptr);

    GenericCategorySearchBar *searchBar() const { return m_search; }
    // The cards shown: the no-category card first (while offered), then one
    // per listed option.
    QList<GenericCategoryOptionCard *> cards() const;
    // Leaves the no-category card out, showing `note` in its place: for a
    // value that cannot be cleared once saved.
    void withholdEmptyOption(const QString &note);
    bool offersEmptyOption() const { return m_emptyNote.isEmpty(); }
    bool showsEmptySearch() const { return m_emptySearch != nullptr; }
    QToolButton *closeButton() const { return m_close; }
    // -1 picks the empty option.
    void selectCategory(int index);
    int selectedIndex() const { return m_selected; }

protected:
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void rebuild();

    QList<CategoryOption> m_options;
    CategoryOption m_emptyOption;
    int m_selected;
    bool m_primary;
    std::function<void(int)> m_select;
    GenericCategorySearchBar *m_search;
    QToolButton *m_close;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QPointer<QWidget> m_emptySearch;
    QString m_emptyNote;
};

// The width of a category card where the page has room for it.
inline constexpr int kCategoryCardWidth = 280;

// The editable form of a category field: a small title with the field's
// changed and validation marks, and a card showing the chosen category that
// opens the picker sheet.
class TrackedCategorySelector final : public QWidget {
    Q_OBJECT
public:
    QSize sizeHint() const override;
    template<typename T>
    TrackedCategorySelector(const QString &title, vantro::Tracked<T> &trackedProperty,
                            const QList<T> &availableCategories, bool isPrimary, QWidget *parent = nullptr)
        : TrackedCategorySelector(title, trackedProperty, isPrimary, parent)
    {
        QList<CategoryOption> options;
        for (const T &value : availableCategories)
            options.append(CategoryOption::of(value));
        vantro::Tracked<T> *field = &trackedProperty;
        const QPointer<vantro::TrackedBase> guard(field);
        m_options = options;
        m_emptyOption = CategoryOption::of(CategorySelectable<T>::emptyCategory());
        m_current = [field, guard] { return guard ? CategoryOption::of(field->wrappedValue()) : CategoryOption{}; };
        m_savedIsEmpty = [field, guard] { return guard && CategorySelectable<T>::isEmpty(field->originalValue()); };
        m_currentIndex = [field, guard, availableCategories] {
            return guard ? int(availableCategories.indexOf(field->wrappedValue())) : -1;
        };
        m_write = [field, guard, availableCategories](int index) {
            if (!guard)
                return;
            field->setWrappedValue(index >= 0 && index < availableCategories.size()
                                       ? availableCategories.at(index)
                                       : CategorySelectable<T>::emptyCategory());
        };
        refresh();
    }

    QString title() const { return m_title; }
    bool isPrimary() const { return m_primary; }
    QAbstractButton *card() const { return m_card; }
    // The open picker, if any.
    GenericCategorySelectorSheet *sheet() const { return m_sheet; }
    void openSelector();
    QString shownName() const;
    bool showsChangedMark() const;
    bool showsValidationMark() const;
    kit::ValidationAnimationModifier *validationAnimation() const { return m_validationAnimation; }
    QString validationText() const;

private:
    TrackedCategorySelector(const QString &title, vantro::TrackedBase &trackedProperty, bool isPrimary,
                            QWidget *parent);
    void refresh();

    QString m_title;
    bool m_primary;
    QPointer<vantro::TrackedBase> m_field;
    QList<CategoryOption> m_options;
    CategoryOption m_emptyOption;
    std::function<CategoryOption()> m_current;
    std::function<int()> m_currentIndex;
    std::function<bool()> m_savedIsEmpty;
    std::function<void(int)> m_write;

    kit::SymbolView *m_changedMark = nullptr;
    kit::SymbolView *m_validationMark = nullptr;
    kit::ValidationAnimationModifier *m_validationAnimation = nullptr;
    QAbstractButton *m_card = nullptr;
    kit::SymbolView *m_cardIcon = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_validationRow = nullptr;
    kit::SymbolView *m_validationIcon = nullptr;
    QLabel *m_validationMessage = nullptr;
    QLabel *m_validationFix = nullptr;
    QPointer<GenericCategorySelectorSheet> m_sheet;
};

// The read-only form of a category field: a small title over a card with the
// category's symbol, name ("Not selected" when empty) and description.
class CategoryDisplayView final : public QWidget {
    Q_OBJECT
public:
    CategoryDisplayView(const QString &title, const AppCategory &category, bool isPrimary, QWidget *parent = nullptr);
    QString shownName() const;
    bool showsDescription() const;
    QSize sizeHint() const override;

private:
    QLabel *m_name;
    QWidget *m_description = nullptr;
};

} // namespace tessaro
