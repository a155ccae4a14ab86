#pragma once

#include <QPointer>
#include <QRegion>
#include <QScrollArea>

#include <optional>

class QVBoxLayout;

namespace tessaro::kit {

class PointerAnchor;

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
    // The innermost page `widget` stands in, if any.
    static ModernDetailView *around(const QWidget *widget);
    // What keeps the page still under the pointer; the page's owner tells it
    // when the page is about to change under a pointer at rest.
    PointerAnchor *pointerAnchor() const { return m_anchor; }

    // What floats over the page, in the viewport's coordinates (empty: nothing).
    // The page keeps its whole height and scrolls beneath it; its end gets
    // padding as tall as the cover reaches up from the bottom of the
    // viewport, so the last field can still be scrolled clear of it. The
    // field with the keyboard focus is scrolled clear whenever the cover
    // comes to lie over it: as it grows, and when the focus moves under it;
    // with it the field after it, where the user may be about to click.
    void setFloatingCover(const QRegion &cover);
    QRegion floatingCover() const { return m_cover; }
    // The padding the cover adds at the page's end.
    int bottomPadding() const { return m_bottomPadding; }
    // A band at the view's foot that the page never scrolls into, for what
    // floats there: nothing on the page can lie under it. The band gives
    // back room only as far as that leaves the page where it stands.
    // A page just scrolled down from `scrolledFrom` may stop short at its
    // new end instead, but never above where it was scrolled from.
    void setFootRoom(int height, std::optional<int> scrolledFrom = std::nullopt);
    int footRoom() const { return m_footRoom; }

    // The page is about to shrink inside (a section's bar closing): what
    // the user works in stays where it is in the view, the field with the
    // focus while it is in sight (also while the focus is on what floats
    // over the page).
    void holdWorkInPlace();

    // Scrolls the least that shows `field` whole, clear of the floating cover
    // (when the viewport can hold it), with its section's open bar beneath it
    // where both fit. Returns whether it moved the page.
    bool revealClearOfCover(QWidget *field);
    // Shows the field being typed in within `section` clear of the cover
    // again, now that the section's own bar has opened beneath it; a field
    // only clicked stays where it is. With no cover reaching the view, the
    // page moves only to bring the bar whole into sight with the field, and
    // not while the pointer rests over the view.
    // Returns whether it moved the page.
    bool revealEditingWithin(QWidget *section);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the pointer was brought to rest over the view where it shows.
    bool pointerRestsOverView() const;
    bool isOnPage(const QWidget *widget) const;
    // The field the user works in: the one with the focus, or the one the
    // focus left for what floats over the page (Save clicked there).
    QWidget *fieldWorkedIn() const;
    // That field, while any of it is in sight.
    QWidget *fieldInSight() const;
    void keepPlaceThroughResize(const QSize &before, const QSize &after);
    // A control the keys reached, not wholly in sight, is brought whole into
    // it by the one rule for that (bringIntoSight()): at once, or once a
    // pointer resting over the view moves.
    void bringReachedIntoSight(QWidget *control);
    // Where the control's field stands on the page, in the viewport.
    QRect placeOf(QWidget *control) const;
    // Shows the field being edited whole and clear of the cover, with the
    // field after it where both fit.
    bool revealEdited(QWidget *focus);
    // Remembers the field the focus came to by a click, until a key is typed in it.
    void noteClicked(QWidget *field);
    bool revealArea(const QRect &area);
    // `area` and the open bar of the section holding `inside` beneath it,
    // where both fit clear of the cover; else `area` alone.
    QRect withSectionBar(const QWidget *inside, const QRect &area) const;
    // Where the view stops being clear over `area`'s column: the cover's top
    // there, else the view's bottom. The view's top is 0, so it is also the
    // clear height.
    int clearBottomOver(const QRect &area) const;
    // Scrolls `area` (in the view's coordinates) up into sight above what
    // floats over the view's foot, never its top out of sight.
    void revealRectAboveFoot(const QRect &area);

    QWidget *m_content;
    QVBoxLayout *m_column = nullptr;
    QRegion m_cover;
    int m_bottomPadding = 0;
    int m_footRoom = 0;
    PointerAnchor *m_anchor = nullptr;
    QMetaObject::Connection m_focusWatch;
    QPointer<QWidget> m_clicked;
    // The view itself is being resized (the window is), not only its
    // viewport (a scroll bar coming or going, a band at its foot).
    bool m_resizing = false;
    // The field the focus last left the page from.
    QPointer<QWidget> m_left;
    // Where the pointer was as the page last came into sight.
    std::optional<QPoint> m_pointerAtShow;
    // Where a window's resize is to hold the field typed in, until the hold
    // is taken after the area's layout step.
    struct ResizeHold {
        QPointer<QWidget> field;
        int atY = 0;
    };
    std::optional<ResizeHold> m_resizeHold;
};

} // namespace tessaro::kit
