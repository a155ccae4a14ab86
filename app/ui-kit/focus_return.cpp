#include "focus_return.h"

#include <QApplication>
#include <QWidget>

namespace tessaro::kit {

FocusReturn::FocusReturn(QWidget *area)
    : QObject(area)
    , m_area(area)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto inArea = [this](const QWidget *w) { return w && (w == m_area || m_area->isAncestorOf(w)); };
        const auto holdsArea = [this](const QWidget *w) { return w && w->isAncestorOf(m_area); };
        if (inArea(now) && old && !inArea(old))
            m_origin = old;
        if (holdsArea(now) && old && !inArea(old) && !holdsArea(old))
            m_originBeforeHolder = old;
    });
}

void FocusReturn::release(const QWidget *leaving)
{
    if (!leaving)
        return;
    const auto within = [leaving](const QWidget *w) { return w && (w == leaving || leaving->isAncestorOf(w)); };
    // While a question over the window holds the keyboard, the window still
    // keeps the control it goes back to: turned off, Qt would hand that on to
    // the next one in the chain unseen, and the first key typed once the
    // question has gone would press it.
    QWidget *focus = QApplication::focusWidget();
    if (!within(focus))
        focus = leaving->window()->focusWidget();
    if (!within(focus))
        return;
    if (m_origin && m_origin->window() == focus->window() && m_origin->isEnabled() && m_origin->isVisible() &&
        m_origin->focusPolicy() != Qt::NoFocus)
        m_origin->setFocus(Qt::OtherFocusReason);
    else
        focus->clearFocus();
}

} // namespace tessaro::kit
