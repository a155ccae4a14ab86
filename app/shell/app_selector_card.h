#pragma once

#include "app_store_app.h"

#include <QAbstractButton>
#include <QUrl>

#include <optional>

class QLabel;

namespace tessaro {

class AppIconLoader;
class AppCardIcon;
class ElidingLabel;

// The icon address of an app: the first build of its current version carries
// it. None when any link is missing, the text is empty or does not parse.
std::optional<QUrl> appIconUrl(const AppStore::App *app);

// The compact card at the top of the sidebar: the selected app, or a note that
// none is selected. While the account has more apps to choose from it carries
// a chevron and a blue tint, and clicking it opens the picker.
class AppSelectorCard final : public QAbstractButton {
    Q_OBJECT
public:
    AppSelectorCard(AppIconLoader *iconLoader, QWidget *parent = nullptr);

    void setApp(AppStore::AppPtr app);
    AppStore::AppPtr app() const { return m_app; }
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }

    QString titleText() const;
    QString subtitleText() const;
    AppCardIcon *iconView() const { return m_icon; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    AppStore::AppPtr m_app;
    bool m_selectable = false;
    QMetaObject::Connection m_appConnections[5];
    AppCardIcon *m_icon;
    ElidingLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_chevron;
};

} // namespace tessaro
