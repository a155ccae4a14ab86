#pragma once

#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace tessaro {
class AppIconLoader;
}

namespace tessaro::kit {

// An app's icon from its web address as a 32-point rounded square: a spinner
// while it loads, the placeholder icon when there is no usable address or the
// fetch failed (without an error text). Only http and https are fetched.
class AppIconView : public QWidget {
    Q_OBJECT
public:
    // `loader` is used when given (it must outlive the view), so views of
    // one address share a fetch; otherwise the view owns one.
    explicit AppIconView(const std::optional<QString> &appIconUrlString, AppIconLoader *loader = nullptr,
                         QWidget *parent = nullptr);

    bool hasImage() const { return !m_image.isNull(); }
    bool isShowingPlaceholder() const { return m_placeholder != nullptr; }
    bool isLoading() const { return m_loading; }

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void start(const QUrl &url, AppIconLoader *loader);
    void finish(AppIconLoader *loader);
    void showPlaceholder();

    QWidget *m_placeholder = nullptr;
    QWidget *m_spinner = nullptr;
    QUrl m_url;
    bool m_loading = false;
    QPixmap m_image;
};

} // namespace tessaro::kit
