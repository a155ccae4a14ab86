/*
 * Shows an app's icon by switching between two child widgets and an image it paints itself.
 * Setting an address asks the loader for the image, and refresh() then maps the loader's state to
 * what is shown. The loader's finished signal leads back to refresh().
 */
#include "app_card_icon.h"

#include "app_icon_loader.h"
#include "busy_indicator.h"
#include "undefined_app_icon_view.h"

#include <QPainter>
#include <QPainterPath>

namespace tessaro {

AppCardIcon::AppCardIcon(int side, int cornerRadius, AppIconLoader *loader, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_radius(cornerRadius)
    , m_loader(loader)
    , m_placeholder(new UndefinedAppIconView(this))
    , m_progress(new BusyIndicator(std::max(12, side / 4), this))
{
    setFixedSize(side, side);
    m_placeholder->move((side - UndefinedAppIconView::kSize) / 2, (side - UndefinedAppIconView::kSize) / 2);
    m_progress->move((side - m_progress->width()) / 2, (side - m_progress->height()) / 2);
    if (m_loader) {
        connect(m_loader, &AppIconLoader::finished, this, [this](const QUrl &url) {
            // The loader reports every address it finishes, so results for other icons, or for an
            // address since replaced, are ignored here.
            if (m_url && *m_url == url)
                refresh();
        });
    }
    show(Shown::placeholder);
}

void AppCardIcon::setIconUrl(const std::optional<QUrl> &url)
{
    m_url = url;
    if (m_url && m_loader)
        m_loader->request(*m_url);
    refresh();
}

void AppCardIcon::refresh()
{
    // m_loader is a QPointer and turns null when the loader is deleted, so this also covers a
    // loader that went away.
    if (!m_url || !m_loader) {
        show(Shown::placeholder);
        return;
    }
    switch (m_loader->state(*m_url)) {
    case AppIconLoader::State::loaded:
        // If there is no image after all, the null pixmap makes paintEvent draw nothing.
        m_image = m_loader->image(*m_url).value_or(QPixmap());
        show(Shown::image);
        break;
    case AppIconLoader::State::failed: show(Shown::placeholder); break;
    case AppIconLoader::State::none:
    case AppIconLoader::State::loading: show(Shown::progress); break;
    }
}

void AppCardIcon::show(Shown shown)
{
    m_shown = shown;
    m_placeholder->setVisible(shown == Shown::placeholder);
    m_progress->setVisible(shown == Shown::progress);
    setAccessibleName(shown == Shown::image ? tr("App icon") : QString());
    update();
}

void AppCardIcon::paintEvent(QPaintEvent *)
{
    if (m_shown != Shown::image || m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setClipPath(clip);
    // Fill the square, keeping the aspect ratio; the clip cuts the overflow.
    const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // Centres the enlarged image: 100 by 50 in a square of 40 scales to 80 by 40 and starts at x =
    // -20.
    const QRect target(QPoint((m_side - scaled.width()) / 2, (m_side - scaled.height()) / 2), scaled);
    painter.drawPixmap(target, m_image);
    // With the clip still on, the outer half of the outline would be cut off at the rounded
    // corners.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(128, 128, 128, 40), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(clip);
}

} // namespace tessaro
