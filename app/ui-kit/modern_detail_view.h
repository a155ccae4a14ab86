#pragma once

#include <QRegion>
#include <QScrollArea>

class QVBoxLayout;

namespace tessaro::kit {

// A vertically scrolling page: the detail head, the content 40 below it, then
// at least 60 of spacer and 40 of padding at the end.
class ModernDetailView : public QScrollArea {
    Q_OBJECT
public:
    // Takes ownership of `content`.
    ModernDetailView(const QString &title, const QString &subtitle, const QString &icon, QWidget *content,
                     QWidget *parent = nullptr);
    ~ModernDetailView() override;

    QWidget *content() const { return m_content; }

    // What floats over the page, in the viewport's coordinates (empty: nothing).
    // The page keeps its whole height and scrolls beneath it; its end gets
    // padding as tall as the cover reaches up from the bottom of the
    // viewport, so the last field can still be scrolled clear of it. The
    // field with the keyboard focus is scrolled clear whenever the cover
    // comes to lie over it: as it grows, and when the focus moves under it.
    void setFloatingCover(const QRegion &cover);
    QRegion floatingCover() const { return m_cover; }
    // The padding the cover adds at the page's end.
    int bottomPadding() const { return m_bottomPadding; }

    // Scrolls the least that shows `field` whole, clear of the floating cover
    // (when the viewport can hold it). Returns whether it moved the page.
    bool revealClearOfCover(QWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOnPage(const QWidget *widget) const;

    QWidget *m_content;
    QVBoxLayout *m_column = nullptr;
    QRegion m_cover;
    int m_bottomPadding = 0;
    QMetaObject::Connection m_focusWatch;
};

} // namespace tessaro::kit
