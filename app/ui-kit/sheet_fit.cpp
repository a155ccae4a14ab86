#include "sheet_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tessaro::kit {

namespace {

// What a window system typically adds around a dialog before it has a frame to ask about.
constexpr QSize kFrameAllowance(16, 48);

// The window a sheet opens over, while it shows.
const QWidget *openerOf(const QWidget *sheet)
{
    const QWidget *over = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr;
    return over && over != sheet && over->isVisible() ? over : nullptr;
}

QScreen *screenOf(const QWidget *widget)
{
    // A sheet opens on its window's screen, whichever it was made on.
    if (const QWidget *over = openerOf(widget))
        if (QScreen *screen = over->screen())
            return screen;
    if (QScreen *screen = widget->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

// Less than this of a window leaves a sheet no room to be used in.
constexpr QSize kLeastWindowRoom(480, 360);

// Where a sheet may lie, frame included: inside its screen's available area,
// and inside the window it opens over, which it belongs to. Across a window
// too small to hold a usable sheet (a lone widget shown as a window) it may
// reach over the window's edges, still inside the screen.
QRect roomFor(const QWidget *sheet)
{
    const QScreen *screen = screenOf(sheet);
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    const QWidget *over = openerOf(sheet);
    if (!over)
        return area;
    QRect inside = area.intersected(over->frameGeometry());
    if (inside.width() < kLeastWindowRoom.width()) {
        inside.setLeft(area.left());
        inside.setRight(area.right());
    }
    if (inside.height() < kLeastWindowRoom.height()) {
        inside.setTop(area.top());
        inside.setBottom(area.bottom());
    }
    return inside;
}

QMargins frameOf(const QWidget *widget)
{
    if (widget->isVisible() && widget->windowHandle()) {
        const QMargins margins = widget->windowHandle()->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    return {kFrameAllowance.width() / 2, kFrameAllowance.height() - kFrameAllowance.width() / 2,
            kFrameAllowance.width() / 2, kFrameAllowance.width() / 2};
}

class SheetFit final : public QObject {
public:
    SheetFit(QWidget *sheet, QSize preferred)
        : QObject(sheet)
        , m_sheet(sheet)
        , m_preferred(preferred)
    {
        sheet->installEventFilter(this);
    }

    void fit() { m_sheet->setFixedSize(m_preferred.boundedTo(sheetRoom(m_sheet))); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_sheet && event->type() == QEvent::Show) {
            // The screen is known now (the parent's, or the one it opens on).
            fit();
            placeInside();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A dialog centres itself over its window only while nothing has moved it,
    // and placing it inside the screen moves it; so unless its opener put it
    // somewhere on purpose, it is centred here first, as it would have been.
    QRect wantedFrame(const QMargins &frame) const
    {
        QRect whole = m_sheet->geometry().marginsAdded(frame);
        const bool placedByOpener = m_sheet->testAttribute(Qt::WA_Moved) && m_sheet->pos() != m_lastPlace;
        if (placedByOpener)
            return whole;
        if (const QWidget *over = openerOf(m_sheet))
            whole.moveCenter(over->frameGeometry().center());
        else if (const QScreen *screen = screenOf(m_sheet))
            whole.moveCenter(screen->availableGeometry().center());
        return whole;
    }

    void placeInside()
    {
        const QRect area = roomFor(m_sheet);
        if (area.isEmpty())
            return;
        const QMargins frame = frameOf(m_sheet);
        QRect whole = wantedFrame(frame);
        whole.moveLeft(std::clamp(whole.left(), area.left(), std::max(area.left(), area.right() - whole.width() + 1)));
        whole.moveTop(std::clamp(whole.top(), area.top(), std::max(area.top(), area.bottom() - whole.height() + 1)));
        const QPoint place = whole.topLeft() + QPoint(frame.left(), frame.top());
        if (place != m_sheet->geometry().topLeft())
            m_sheet->move(place - (m_sheet->geometry().topLeft() - m_sheet->pos()));
        m_lastPlace = m_sheet->pos();
    }

    QWidget *m_sheet;
    QSize m_preferred;
    QPoint m_lastPlace{-1, -1};
};

} // namespace

QSize sheetRoom(const QWidget *widget)
{
    const QRect area = roomFor(widget);
    if (area.isEmpty())
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = frameOf(widget);
    const QSize room = area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    return room.expandedTo(QSize(1, 1));
}

void fitSheetToScreen(QWidget *sheet, QSize preferred)
{
    auto *fit = new SheetFit(sheet, preferred);
    fit->fit();
}

} // namespace tessaro::kit
