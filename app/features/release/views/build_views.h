#pragma once

#include "app_build.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QWidget>

class QLabel;

namespace tessaro {

namespace kit {
class SymbolView;
} // namespace kit
namespace motion {
class HoverMotion;
class Tween;
} // namespace motion

// The small state capsule of a build card's header.
class BuildProcessingStateBadge : public QWidget {
    Q_OBJECT
public:
    explicit BuildProcessingStateBadge(const QString &state, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QString symbolName() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QString m_symbol;
    QColor m_color;
};

// One labelled value of a build card.
class BuildInfoRow : public QWidget {
    Q_OBJECT
public:
    BuildInfoRow(const QString &icon, const QColor &iconColor, const QString &label, const QString &value,
                 bool isCompact, QWidget *parent = nullptr);
    QString iconName() const { return m_icon; }
    QColor iconColor() const { return m_color; }
    QString value() const { return m_value; }

private:
    QString m_icon;
    QColor m_color;
    QString m_value;
};

// Upload date, expiry, minimum system and audience, each only when present.
class BuildDetailsView : public QWidget {
    Q_OBJECT
public:
    BuildDetailsView(const AppBuild &build, bool isExpiredOrExpiring, const QDateTime &now, QWidget *parent = nullptr);
};

// The build's icon, number, processing state and selection mark.
class BuildHeaderView : public QWidget {
    Q_OBJECT
public:
    BuildHeaderView(const AppBuild &build, bool isSelected, QWidget *parent = nullptr);
};

// Marks the card of the build that will be published.
class PrimaryBuildIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PrimaryBuildIndicator(QWidget *parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int wholeTextWidth() const;

    QLabel *m_label = nullptr;
};

// One build as a selectable card. It reports clicks (and Space) through
// tapped() and never changes its own selection: the editor decides.
class SelectableBuildColumn : public QAbstractButton {
    Q_OBJECT
public:
    SelectableBuildColumn(const AppBuild &build, bool isSelected, const QDateTime &now, QWidget *parent = nullptr);

    const AppBuild &build() const { return m_build; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const;
    bool showsDetails() const { return m_details != nullptr; }
    bool showsPrimaryIndicator() const;
    // Why the build cannot be chosen, as the card says it; empty when it can.
    QString unavailableReason() const;
    // Moves the choice to or from this card in place: it springs to its
    // chosen size and the "Primary Build" capsule pops in or out.
    void setSelected(bool selected);
    // The painted card's scale about its centre, hover and choice together.
    qreal scale() const;
    // Where the card itself is drawn, before its scale: inside the room kept
    // around it for its grown size and shadow.
    QRect cardRect() const;

    QSize sizeHint() const override;

    PrimaryBuildIndicator *primaryIndicator() const { return m_indicator; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Room around the painted card for its grown size and its shadow.
    static constexpr int kRoom = 8;
    // However wide its grid column, the card stops at this width.
    static constexpr int kMaximumCardWidth = 240;

    AppBuild m_build;
    bool m_selected;
    motion::HoverMotion *m_hover;
    motion::Tween *m_selection;
    QWidget *m_details = nullptr;
    PrimaryBuildIndicator *m_indicator = nullptr;
    kit::SymbolView *m_mark = nullptr;
    QLabel *m_reason = nullptr;
};

} // namespace tessaro
