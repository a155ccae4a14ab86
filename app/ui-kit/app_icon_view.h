#pragma once

#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QNetworkAccessManager;

namespace tessaro::kit {

// An app's icon from its web address as a 32-point rounded square: a spinner
// while it loads (and after a failure, without an error text), the
// placeholder icon when there is no address. Only http and https are fetched.
class AppIconView : public QWidget {
    Q_OBJECT
public:
    // `network` is used when given (it must outlive the view); otherwise the
    // view owns one.
    explicit AppIconView(const std::optional<QString> &appIconUrlString, QNetworkAccessManager *network = nullptr,
                         QWidget *parent = nullptr);
    ~AppIconView() override;

    bool hasImage() const { return !m_image.isNull(); }
    bool isShowingPlaceholder() const { return m_placeholder != nullptr; }
    bool isLoading() const { return m_reply != nullptr; }

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void start(const QUrl &url, QNetworkAccessManager *network);

    QWidget *m_placeholder = nullptr;
    QWidget *m_spinner = nullptr;
    QPointer<QNetworkReply> m_reply;
    QPixmap m_image;
};

} // namespace tessaro::kit
