#include "symbol_table.h"
#include "symbols.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPalette>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

using namespace tessaro;

class TstSymbols : public QObject {
    Q_OBJECT
private slots:
    void everyTableEntryIsABundledRenderableIcon()
    {
        int count = 0;
        QString previous;
        for (const SymbolEntry &entry : symbolTable()) {
            const QString name = QString::fromLatin1(entry.name);
            QVERIFY2(previous < name, qPrintable(QStringLiteral("table not sorted or duplicated at ") + name));
            previous = name;
            QSvgRenderer renderer(Symbols::resourcePath(name));
            QVERIFY2(renderer.isValid(), entry.name);
            ++count;
        }
        QVERIFY(count > 100);
    }

    // The names the code asks for, found in its text: every literal shaped like a symbol
    // name ("xmark.octagon.fill") that is not a file or host name, and on lines that speak of
    // symbols the one-word names too. A name without an icon draws the neutral square.
    void everySymbolNameTheCodeUsesHasAnIcon()
    {
        const QString root = QStringLiteral(TESSARO_SOURCE_DIR);
        static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
        static const QRegularExpression shape(QStringLiteral("^[a-z][a-z0-9]*(?:\\.[a-z0-9]+)*$"));
        static const QStringList fileEndings{"svg", "h",   "cpp", "png", "jpg",   "jpeg", "mov", "json",
                                             "txt", "qrc", "md",  "pem", "plist", "html", "xml", "zip"};
        static const QStringList hostStarts{"com", "org", "dev", "io", "net", "tessaro", "data", "www"};
        QMap<QString, QStringList> used;
        for (const QString &top : {QStringLiteral("app"), QStringLiteral("platform"), QStringLiteral("showcase")}) {
            QDirIterator files(root + u'/' + top, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                // The table itself, and the neutral icon's file name beside it.
                if (path.startsWith(root + QStringLiteral("/platform/symbols/")))
                    continue;
                QFile file(path);
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                int number = 0;
                for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                    ++number;
                    const bool aboutSymbols = line.contains(QLatin1String("symbol"), Qt::CaseInsensitive);
                    for (auto it = literal.globalMatch(line); it.hasNext();) {
                        const QString text = it.next().captured(1);
                        if (!shape.match(text).hasMatch())
                            continue;
                        const QStringList parts = text.split(u'.');
                        if (parts.size() > 1) {
                            if (fileEndings.contains(parts.last()) || hostStarts.contains(parts.first()) ||
                                parts.contains(QLatin1String("example")))
                                continue;
                        } else if (!aboutSymbols || text == u"symbol" || text == u"symbols") {
                            continue;
                        }
                        used[text].append(QStringLiteral("%1:%2").arg(path.mid(root.size() + 1)).arg(number));
                    }
                }
            }
        }
        QVERIFY2(used.size() > 100, "the scan found too few symbol names to be looking at the code");
        QStringList missing;
        for (auto it = used.cbegin(); it != used.cend(); ++it)
            if (!Symbols::contains(it.key()))
                missing.append(it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + u')');
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no icon for: ") + missing.join(QStringLiteral("; "))));
    }

    void screensSymbolsAreKnown_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"checkmark.circle.fill",
                                 "exclamationmark.triangle.fill",
                                 "xmark.circle.fill",
                                 "info.circle",
                                 "key.horizontal",
                                 "key.fill",
                                 "lock.shield",
                                 "network",
                                 "doc.text",
                                 "arrow.clockwise",
                                 "chevron.down",
                                 "chevron.right",
                                 "cloud.fill",
                                 "folder.fill",
                                 "gear",
                                 "sparkles",
                                 "photo",
                                 "magnifyingglass",
                                 "plus.circle.fill",
                                 "trash",
                                 "eye",
                                 "eye.slash",
                                 "app.badge",
                                 "exclamationmark.octagon.fill",
                                 "wand.and.stars",
                                 "lightbulb.fill",
                                 "iphone",
                                 "globe"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void screensSymbolsAreKnown()
    {
        QFETCH(QString, name);
        QVERIFY(Symbols::contains(name));
        QVERIFY(!Symbols::icon(name).pixmap(QSize(16, 16)).isNull());
    }

    void unknownNameFallsBackToTheNeutralIconAndLogsOnce()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unknown symbol name.*no.such.symbol")));
        const QString first = Symbols::resourcePath(QStringLiteral("no.such.symbol"));
        const QString second = Symbols::resourcePath(QStringLiteral("no.such.symbol"));
        QCOMPARE(first, QStringLiteral(":/symbols/app.svg"));
        QCOMPARE(second, first);
        QVERIFY(!Symbols::contains(QStringLiteral("no.such.symbol")));
    }

    void tintColoursTheDrawnPixels()
    {
        const QImage image = Symbols::pixmap(QStringLiteral("circle.fill"), QSize(32, 32), QColor(Qt::red)).toImage();
        const QColor centre = image.pixelColor(16, 16);
        QCOMPARE(centre.red(), 255);
        QCOMPARE(centre.green(), 0);
        QCOMPARE(centre.alpha(), 255);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    // Painting asks again every frame; what comes back is the look asked for,
    // never another tint's or scale's drawn earlier.
    void eachLookIsDrawnOnceAndKeptApart()
    {
        const QString name = QStringLiteral("circle.fill");
        const QPixmap red = Symbols::pixmap(name, QSize(32, 32), QColor(Qt::red));
        QCOMPARE(Symbols::pixmap(name, QSize(32, 32), QColor(Qt::red)).cacheKey(), red.cacheKey());

        const QColor blue = Symbols::pixmap(name, QSize(32, 32), QColor(Qt::blue)).toImage().pixelColor(16, 16);
        QCOMPARE(blue.blue(), 255);
        QCOMPARE(blue.red(), 0);
        const QColor faint = Symbols::pixmap(name, QSize(32, 32), QColor(255, 0, 0, 128)).toImage().pixelColor(16, 16);
        QVERIFY(qAbs(faint.alpha() - 128) <= 2);

        const QPixmap sharp = Symbols::pixmap(name, QSize(32, 32), QColor(Qt::red), 2.0);
        QCOMPARE(sharp.size(), QSize(64, 64));
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        QCOMPARE(red.size(), QSize(32, 32));
    }

    void disabledIconsUseTheDisabledTextColour()
    {
        QPalette palette;
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0, 0, 255));
        QGuiApplication::setPalette(palette);
        const QIcon icon = Symbols::icon(QStringLiteral("circle.fill"), QColor(Qt::red));
        const QImage image = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
        QCOMPARE(image.pixelColor(16, 16).blue(), 255);
    }
};

QTEST_MAIN(TstSymbols)
#include "tst_symbols.moc"
