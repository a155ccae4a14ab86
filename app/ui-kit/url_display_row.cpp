#include "url_display_row.h"

#include "info_display_row.h"
#include "kit_style.h"
#include "symbol_view.h"
#include "symbols.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace tessaro::kit {

namespace {

// The link: elided host and the arrow symbol, painted so it can grow by 2 %
// under the pointer without disturbing the row's layout.
class LinkLabel : public QWidget {
public:
    LinkLabel(const QString &text, std::function<void()> activate, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_activate(std::move(activate))
    {
        setObjectName(QStringLiteral("link"));
        setCursor(Qt::PointingHandCursor);
        setFont(kit::font(TextStyle::Callout, QFont::Medium));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setToolTip(text);
        m_hover.setDuration(200);
        m_hover.setEasingCurve(QEasingCurve::InOutQuad);
        connect(&m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_scale = v.toReal();
            update();
        });
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(m_text) + 6 + 12 + 4, fm.height() + 2};
    }
    QSize minimumSizeHint() const override { return {60, sizeHint().height()}; }
    qreal scale() const { return m_scale; }

protected:
    void enterEvent(QEnterEvent *) override { animateTo(1.02); }
    void leaveEvent(QEvent *) override { animateTo(1.0); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_activate();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        p.translate(c);
        p.scale(m_scale, m_scale);
        p.translate(-c);
        const QColor blue = theme::color(ColorRole::Blue);
        const QFontMetrics fm(font());
        const int available = width() - 12 - 6 - 4;
        const QString shown = fm.elidedText(m_text, Qt::ElideMiddle, std::max(0, available));
        const int textWidth = fm.horizontalAdvance(shown);
        const int x0 = width() - (textWidth + 6 + 12) - 2; // hug the trailing edge
        p.setPen(blue);
        p.drawText(QRect(x0, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        const QPixmap arrow = Symbols::pixmap(QStringLiteral("arrow.up.right.square"), QSize(12, 12), faded(blue, 0.8),
                                              devicePixelRatioF());
        p.drawPixmap(QPointF(x0 + textWidth + 6, (height() - 12) / 2.0), arrow);
    }

private:
    void animateTo(qreal target)
    {
        m_hover.stop();
        m_hover.setStartValue(m_scale);
        m_hover.setEndValue(target);
        m_hover.start();
    }

    QString m_text;
    std::function<void()> m_activate;
    QVariantAnimation m_hover;
    qreal m_scale = 1.0;
};

} // namespace

QString URLDisplayRow::displayText(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() && !parsed.host().isEmpty()) {
        QString host = parsed.host();
        if (host.startsWith(QLatin1String("www.")))
            host.remove(0, 4);
        return host;
    }
    return url;
}

bool URLDisplayRow::isOpenableLink(const QString &url)
{
    if (url.isEmpty())
        return false;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}

URLDisplayRow::URLDisplayRow(const QString &label, const QString &url, const QString &icon, const QColor &iconColor,
                             QWidget *parent)
    : PanelWidget(parent)
    , m_opener([](const QUrl &u) { return QDesktopServices::openUrl(u); })
{
    setUpDisplayRowFrame(this);
    auto *layout = static_cast<QBoxLayout *>(this->layout());
    layout->addWidget(new SymbolView(icon, iconColor, 16, 20, true, this), 0, Qt::AlignVCenter);
    auto *labelText = makeLabel(label, TextStyle::Callout, theme::color(ColorRole::SecondaryText), this);
    labelText->setWordWrap(false);
    layout->addWidget(labelText);
    layout->addStretch(1);

    if (isOpenableLink(url)) {
        const QUrl target(url, QUrl::StrictMode);
        m_link = new LinkLabel(
            displayText(url), [this, target] { m_opener(target); }, this);
        layout->addWidget(m_link, 3);
    } else if (!url.isEmpty()) {
        // Not a web address: shown for what it is, never opened.
        auto *plain = makeLabel(url, TextStyle::Callout, theme::color(ColorRole::PrimaryText), this, QFont::Medium);
        plain->setObjectName(QStringLiteral("plainAddress"));
        plain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(plain, 3);
    } else {
        auto *missing = new QLabel(tr("Not provided"), this);
        missing->setObjectName(QStringLiteral("notProvided"));
        missing->setFont(kit::font(TextStyle::Callout, QFont::Normal, true));
        setTextColor(missing, theme::color(ColorRole::TertiaryText));
        layout->addWidget(missing);
    }
}

void URLDisplayRow::setOpener(Opener opener)
{
    m_opener = std::move(opener);
}

} // namespace tessaro::kit
