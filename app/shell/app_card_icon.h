#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace tessaro {

class AppIconLoader;
class BusyIndicator;
class UndefinedAppIconView;

// An app's icon in a square of `side` points with rounded corners: the
// placeholder picture without an address, a small progress indicator while the
// image loads, the image once it is there, and the placeholder again when it
// cannot be loaded.
class AppCardIcon final : public QWidget {
    Q_OBJECT
public:
    enum class Shown { placeholder, progress, image };

    AppCardIcon(int side, int cornerRadius, AppIconLoader *loader, QWidget *parent = nullptr);

    void setIconUrl(const std::optional<QUrl> &url);
    Shown shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void show(Shown shown);

    int m_side;
    int m_radius;
    QPointer<AppIconLoader> m_loader;
    std::optional<QUrl> m_url;
    Shown m_shown = Shown::placeholder;
    QPixmap m_image;
    UndefinedAppIconView *m_placeholder;
    BusyIndicator *m_progress;
};

} // namespace tessaro
