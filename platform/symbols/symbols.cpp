#include "symbols.h"

#include "symbol_table.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>
#include <QThread>

static void initSymbolResources()
{
    Q_INIT_RESOURCE(symbols);
}

namespace tessaro {

namespace {

Q_LOGGING_CATEGORY(lcSymbols, "tessaro.symbols")

constexpr char kFallbackFile[] = "app.svg";

const QHash<QString, QString> &fileByName()
{
    static const QHash<QString, QString> table = [] {
        initSymbolResources();
        QHash<QString, QString> result;
        for (const SymbolEntry &entry : symbolTable())
            result.insert(QString::fromLatin1(entry.name), QString::fromLatin1(entry.file));
        return result;
    }();
    return table;
}

void warnUnknownOnce(const QString &name)
{
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker lock(&mutex);
    if (reported.contains(name))
        return;
    reported.insert(name);
    qCWarning(lcSymbols) << "Unknown symbol name" << name << "- showing the neutral icon";
}

QByteArray svgSource(const QString &name)
{
    static QHash<QString, QByteArray> cache;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString path = Symbols::resourcePath(name);
    auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return *it;
    QFile file(path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    cache.insert(path, data);
    return data;
}

QByteArray tinted(const QByteArray &svg, const QColor &color)
{
    QByteArray result = svg;
    return result.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
}

void render(QPainter *painter, const QRect &rect, const QByteArray &svg, const QColor &color)
{
    QSvgRenderer renderer(tinted(svg, color));
    if (!renderer.isValid())
        return;
    // Keep the icon's aspect ratio inside the requested box.
    QSizeF size = renderer.defaultSize();
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.x() + (rect.width() - size.width()) / 2.0,
                        rect.y() + (rect.height() - size.height()) / 2.0, size.width(), size.height());
    QColor alphaColor = color;
    painter->save();
    painter->setOpacity(painter->opacity() * alphaColor.alphaF());
    renderer.render(painter, target);
    painter->restore();
}

class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QByteArray svg, QColor tint)
        : m_svg(std::move(svg))
        , m_tint(tint)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        render(painter, rect, m_svg, colorFor(mode));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine *clone() const override { return new SymbolIconEngine(m_svg, m_tint); }
    QString key() const override { return QStringLiteral("tessaro-symbol"); }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        const QPalette palette = QGuiApplication::palette();
        if (mode == QIcon::Disabled)
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        if (m_tint.isValid())
            return m_tint;
        return palette.color(mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::WindowText);
    }

    QByteArray m_svg;
    QColor m_tint;
};

} // namespace

bool Symbols::contains(const QString &name)
{
    return fileByName().contains(name);
}

QString Symbols::resourcePath(const QString &name)
{
    const auto &table = fileByName();
    const auto it = table.constFind(name);
    if (it == table.constEnd()) {
        warnUnknownOnce(name);
        return QStringLiteral(":/symbols/") + QLatin1String(kFallbackFile);
    }
    return QStringLiteral(":/symbols/") + *it;
}

QIcon Symbols::icon(const QString &name, const QColor &tint)
{
    return QIcon(new SymbolIconEngine(svgSource(name), tint));
}

QPixmap Symbols::pixmap(const QString &name, const QSize &size, const QColor &tint, qreal devicePixelRatio)
{
    const QSize device = (QSizeF(size) * devicePixelRatio).toSize();
    const QColor color = tint.isValid() ? tint : QGuiApplication::palette().color(QPalette::WindowText);
    // Views ask for their symbols while painting, every frame of an ease: each
    // look is drawn from its SVG once and then shared. The cache belongs to the
    // GUI thread; elsewhere the symbol is simply drawn.
    const QCoreApplication *application = QCoreApplication::instance();
    const bool cached = application && QThread::currentThread() == application->thread();
    const QString key = QStringLiteral("tessaro-symbol/%1/%2x%3/%4/%5")
                            .arg(name)
                            .arg(device.width())
                            .arg(device.height())
                            .arg(color.rgba())
                            .arg(devicePixelRatio);
    QPixmap pm;
    if (cached && QPixmapCache::find(key, &pm))
        return pm;
    pm = QPixmap(device);
    pm.fill(Qt::transparent);
    {
        QPainter painter(&pm);
        render(&painter, QRect(QPoint(0, 0), device), svgSource(name), color);
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    if (cached)
        QPixmapCache::insert(key, pm);
    return pm;
}

} // namespace tessaro
