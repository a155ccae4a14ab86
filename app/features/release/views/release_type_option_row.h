#pragma once

#include "release_type.h"

#include <QAbstractButton>

namespace tessaro::kit {
class SymbolView;
}
namespace tessaro::motion {
class HoverMotion;
class Tween;
} // namespace tessaro::motion
class QLabel;

namespace tessaro {

// One release type to choose: its symbol, name and summary, with a check
// and an arrow while it is the chosen one. A click anywhere on the row runs
// `action` once.
class ReleaseTypeOptionRow : public QAbstractButton {
    Q_OBJECT
    // Written by the option selector when the choice moves, so the row stays
    // and eases across rather than being built again.
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
public:
    ReleaseTypeOptionRow(ReleaseType releaseType, bool isSelected, std::function<void()> action,
                         QWidget *parent = nullptr);

    ReleaseType releaseType() const { return m_type; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const;
    // Moves the choice to or from this row in place, easing its look across.
    void setSelected(bool selected);
    QWidget *arrow() const;
    // Whether the release type's own symbol stands beside the check: a row
    // narrower than it needs with the symbol leaves the symbol out.
    bool showsTypeSymbol() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Its texts wrap on a narrow page and the row grows taller for them.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Room beside the painted row for it to grow into.
    static constexpr int kGrowMargin = 2;

    void applySelection();
    // What the type's symbol takes of the row's width, its spacing included.
    int typeSymbolRoom() const;

    ReleaseType m_type;
    bool m_selected;
    motion::HoverMotion *m_hover;
    motion::Tween *m_selection;
    kit::SymbolView *m_mark;
    kit::SymbolView *m_icon;
    QLabel *m_title;
    kit::SymbolView *m_arrow;
};

// A sub-heading of the release editor: a title2 symbol and a title3 title.
class SectionHeaderView : public QWidget {
    Q_OBJECT
public:
    SectionHeaderView(const QString &title, const QString &icon, const QColor &iconColor, QWidget *parent = nullptr);
};

} // namespace tessaro
