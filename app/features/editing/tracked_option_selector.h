#pragma once

#include "tracked.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tessaro {

namespace kit {
class SymbolView;
class ValidationAnimationModifier;
}

// An editable field whose value is one of a fixed set of options: a small
// title with the changed and validation marks, one row per option drawn by the
// host's row builder, and while the field is invalid its message. Choosing a
// row writes that option into the field. Rows with a writable "selected"
// property keep their place and are told when the choice moves, so their
// own motion shows; other rows are built again.
class TrackedOptionSelector final : public QWidget {
    Q_OBJECT
public:
    template<typename T>
    using RowBuilder = std::function<QWidget *(const T &option, bool isSelected, std::function<void()> select)>;

    template<typename T>
    TrackedOptionSelector(const QString &title, vantro::Tracked<T> &trackedProperty, QList<T> options,
                          RowBuilder<T> optionRowBuilder, QWidget *parent = nullptr)
        : TrackedOptionSelector(title, trackedProperty, parent)
    {
        vantro::Tracked<T> *field = &trackedProperty;
        const QPointer<vantro::TrackedBase> guard(field);
        m_buildRows = [this, field, guard, options, optionRowBuilder] {
            QList<QWidget *> rows;
            if (!guard)
                return rows;
            for (const T &option : options) {
                const bool selected = field->wrappedValue() == option;
                rows.append(optionRowBuilder(option, selected, [field, guard, option] {
                    if (guard)
                        field->setWrappedValue(option);
                }));
            }
            return rows;
        };
        m_selectedFlags = [field, guard, options] {
            QList<bool> flags;
            for (const T &option : options)
                flags.append(guard && field->wrappedValue() == option);
            return flags;
        };
        refresh();
    }

    QList<QWidget *> rows() const { return m_rows; }
    bool showsChangedMark() const;
    bool showsValidationRow() const;
    kit::ValidationAnimationModifier *validationAnimation() const { return m_validationAnimation; }
    QString validationText() const;

protected:
    bool event(QEvent *event) override;

private:
    TrackedOptionSelector(const QString &title, vantro::TrackedBase &trackedProperty, QWidget *parent);
    void refresh();

    QPointer<vantro::TrackedBase> m_field;
    std::function<QList<QWidget *>()> m_buildRows;
    std::function<QList<bool>()> m_selectedFlags;
    QList<QWidget *> m_rows;
    kit::SymbolView *m_changedMark;
    kit::SymbolView *m_validationMark;
    kit::ValidationAnimationModifier *m_validationAnimation;
    QVBoxLayout *m_rowLayout;
    QWidget *m_validationRow;
    kit::SymbolView *m_validationIcon;
    QLabel *m_validationMessage;
    QLabel *m_validationFix;
    bool m_layingOut = false;
};

} // namespace tessaro
