#include "app_icon_view.h"

#include "app_icon_loader.h"
#include "kit_style.h"
#include "modern_loading_view.h"
#include "undefined_app_icon_view.h"

#include <QPainter>
#include <QPainterPath>

namespace tessaro::kit {

AppIconView::AppIconView(const std::optional<QString> &appIconUrlString, AppIconLoader *loader, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appIcon"));
    setFixedSize(32, 32);
    const QUrl url(appIconUrlString.value_or(QString()), QUrl::StrictMode);
    if (!appIconUrlString || appIconUrlString->isEmpty() || !AppIconLoader::isFetchable(url)) {
        showPlaceholder();
        return;
    }
    m_spinner = new Spinner(int(32 * 0.8 * 0.6), theme::color(ColorRole::SecondaryText), this);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    start(url, loader);
}

void AppIconView::showPlaceholder()
{
    if (m_spinner)
        m_spinner->hide();
    if (m_placeholder)
        return;
    auto *placeholder = new UndefinedAppIconView(this);
    // The 40-point placeholder is drawn inside this view's 32-point frame.
    placeholder->setFixedSize(32, 32);
    placeholder->show();
    m_placeholder = placeholder;
}

void AppIconView::start(const QUrl &url, AppIconLoader *loader)
{
    if (!loader)
        loader = new AppIconLoader(this);
    m_url = url;
    m_loading = true;
    connect(loader, &AppIconLoader::finished, this, [this, loader](const QUrl &finished) {
        if (finished == m_url)
            finish(loader);
    });
    loader->request(url);
    if (loader->state(url) == AppIconLoader::State::loaded || loader->state(url) == AppIconLoader::State::failed)
        finish(loader);
}

// A failed fetch shows no error text, but neither does it spin on for ever as
// if still loading: it falls back to the placeholder an app without an icon has.
void AppIconView::finish(AppIconLoader *loader)
{
    m_loading = false;
    const std::optional<QPixmap> image = loader->image(m_url);
    if (!image) {
        showPlaceholder();
        return;
    }
    m_image = *image;
    m_spinner->hide();
    update();
    emit imageLoaded();
}

void AppIconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = QRectF(rect());
    QPainterPath clip;
    clip.addRoundedRect(r, 8, 8);
    if (!m_image.isNull()) {
        p.save();
        p.setClipPath(clip);
        // Fill the square, keeping the aspect ratio; the clip crops the rest.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRectF(QPointF(r.center().x() - scaled.width() / 2, r.center().y() - scaled.height() / 2), scaled),
                     m_image, QRectF(m_image.rect()));
        p.restore();
    }
    p.setPen(QPen(faded(theme::color(ColorRole::PrimaryText), 0.1), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace tessaro::kit
