#pragma once

#include "release_type.h"

#include <QAbstractButton>

namespace tessaro {

// One release type to choose: its symbol, name and summary, with a check
// and an arrow while it is the chosen one. A click anywhere on the row runs
// `action` once.
class ReleaseTypeOptionRow : public QAbstractButton {
    Q_OBJECT
public:
    ReleaseTypeOptionRow(ReleaseType releaseType, bool isSelected, std::function<void()> action,
                         QWidget *parent = nullptr);

    ReleaseType releaseType() const { return m_type; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ReleaseType m_type;
    bool m_selected;
    bool m_hovered = false;
};

// A sub-heading of the release editor: a title2 symbol and a title3 title.
class SectionHeaderView : public QWidget {
    Q_OBJECT
public:
    SectionHeaderView(const QString &title, const QString &icon, const QColor &iconColor, QWidget *parent = nullptr);
};

} // namespace tessaro
