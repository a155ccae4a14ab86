#pragma once

#include "panel_widget.h"

#include <QUrl>

#include <functional>

class QVariantAnimation;

namespace tessaro::kit {

// A web address as a row: the host (without "www.") as a link that opens the
// full address in the browser. Only http and https addresses become links;
// anything else is shown as plain text and never handed to the system.
class URLDisplayRow : public PanelWidget {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl &)>;

    URLDisplayRow(const QString &label, const QString &url, const QString &icon, const QColor &iconColor,
                  QWidget *parent = nullptr);

    // The host without a leading "www." when the address has one, else the text unchanged.
    static QString displayText(const QString &url);
    // Whether the row shows `url` as a link that opens.
    static bool isOpenableLink(const QString &url);

    // Replaces the system's URL handler (tests).
    void setOpener(Opener opener);
    QWidget *link() const { return m_link; }

private:
    QWidget *m_link = nullptr;
    Opener m_opener;
};

} // namespace tessaro::kit
