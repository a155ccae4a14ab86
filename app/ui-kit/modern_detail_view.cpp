#include "modern_detail_view.h"

#include "modern_detail_header.h"

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro::kit {

ModernDetailView::ModernDetailView(const QString &title, const QString &subtitle, const QString &icon, QWidget *content,
                                   QWidget *parent)
    : QScrollArea(parent)
    , m_content(content)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Pages reflow down to their narrowest; a page that cannot scrolls
    // across rather than cut off what lies past the window's edge.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("detailPage"));
    page->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 40);
    column->setSpacing(40);
    column->addWidget(new ModernDetailHeader(title, subtitle, icon, page));
    if (content)
        column->addWidget(content);
    // Box layouts put no spacing next to a spacer, so this one carries the 40
    // of spacing and the 60 it must keep at least.
    column->addItem(new QSpacerItem(0, 40 + 60, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    setWidget(page);
    viewport()->installEventFilter(this);
}

bool ModernDetailView::eventFilter(QObject *watched, QEvent *event)
{
    // Floating bars that grow (an error line, a smaller window) shrink the
    // view from below: the field being typed in is brought back above them.
    if (watched == viewport() && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        QWidget *focus = QApplication::focusWidget();
        if (resize->size().height() < resize->oldSize().height() && focus && widget() &&
            widget()->isAncestorOf(focus)) {
            // Once the view has taken its new size and scroll range.
            QTimer::singleShot(0, this, [this, field = QPointer<QWidget>(focus)] {
                if (field && widget() && widget()->isAncestorOf(field))
                    ensureWidgetVisible(field, 0, 16);
            });
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void ModernDetailView::setBottomInset(int inset)
{
    if (viewportMargins().bottom() != inset)
        setViewportMargins(0, 0, 0, inset);
}

} // namespace tessaro::kit
