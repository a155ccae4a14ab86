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

QScreen *screenOf(const QWidget *widget)
{
    if (QScreen *screen = widget->screen())
        return screen;
    return QGuiApplication::primaryScreen();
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
        const QWidget *over = m_sheet->parentWidget() ? m_sheet->parentWidget()->window() : nullptr;
        if (over && over->isVisible())
            whole.moveCenter(over->frameGeometry().center());
        else if (const QScreen *screen = screenOf(m_sheet))
            whole.moveCenter(screen->availableGeometry().center());
        return whole;
    }

    void placeInside()
    {
        const QScreen *screen = screenOf(m_sheet);
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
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
    const QScreen *screen = screenOf(widget);
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = frameOf(widget);
    const QSize room =
        screen->availableGeometry().size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    return room.expandedTo(QSize(1, 1));
}

void fitSheetToScreen(QWidget *sheet, QSize preferred)
{
    auto *fit = new SheetFit(sheet, preferred);
    fit->fit();
}

} // namespace tessaro::kit
