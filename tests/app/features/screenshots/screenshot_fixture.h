#pragma once

#include "asc_fixture.h"
#include "fake_upload_host.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

namespace fixtures {

// The fake App Store Connect with one app, one editable iOS version, its en-US localization
// and a loopback upload host for the asset parts.
struct ScreenshotFixture : AscFixture {
    fakes::FakeUploadHost uploads;
    QTemporaryDir files;

    bool start(qint64 partSize = 64 * 1024)
    {
        if (!AscFixture::start() || !uploads.start())
            return false;
        server->setUploadHost(&uploads, partSize);
        server->put(QStringLiteral("apps"), QStringLiteral("app-1"),
                    QJsonObject{{QStringLiteral("name"), QStringLiteral("Pixel Garden")},
                                {QStringLiteral("bundleId"), QStringLiteral("com.example.garden")},
                                {QStringLiteral("primaryLocale"), QStringLiteral("en-US")}});
        server->put(QStringLiteral("appStoreVersions"), QStringLiteral("ver-1"),
                    QJsonObject{{QStringLiteral("platform"), QStringLiteral("IOS")},
                                {QStringLiteral("versionString"), QStringLiteral("2.0")},
                                {QStringLiteral("appVersionState"), QStringLiteral("PREPARE_FOR_SUBMISSION")}},
                    to(QStringLiteral("app"), QStringLiteral("apps"), QStringLiteral("app-1")));
        server->put(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("loc-en"),
                    QJsonObject{{QStringLiteral("locale"), QStringLiteral("en-US")},
                                {QStringLiteral("description"), QStringLiteral("Grow pixels.")}},
                    to(QStringLiteral("appStoreVersion"), QStringLiteral("appStoreVersions"), QStringLiteral("ver-1")));
        return true;
    }

    // A set of `type` in the localization `localizationId` (the en-US one unless told)
    // holding `screenshotIds`, each stored too.
    // Their thumbnails point at a closed loopback port, which refuses them at once: a
    // made-up host name waited on the machine's name server, longer than a screen is
    // given to settle.
    void putSet(const QString &setId, const QString &type, const QStringList &screenshotIds,
                const QString &localizationId = QStringLiteral("loc-en"))
    {
        QJsonArray list;
        for (const QString &id : screenshotIds) {
            list.append(
                QJsonObject{{QStringLiteral("type"), QStringLiteral("appScreenshots")}, {QStringLiteral("id"), id}});
            server->put(
                QStringLiteral("appScreenshots"), id,
                QJsonObject{{QStringLiteral("fileName"), id + QStringLiteral(".png")},
                            {QStringLiteral("assetToken"), QStringLiteral("token-") + id},
                            {QStringLiteral("imageAsset"),
                             QJsonObject{{QStringLiteral("templateUrl"),
                                          QStringLiteral("https://127.0.0.1:1/images/%1/{w}x{h}bb.{f}").arg(id)},
                                         {QStringLiteral("width"), 1290},
                                         {QStringLiteral("height"), 2796}}},
                            {QStringLiteral("assetDeliveryState"),
                             QJsonObject{{QStringLiteral("state"), QStringLiteral("COMPLETE")}}}},
                to(QStringLiteral("appScreenshotSet"), QStringLiteral("appScreenshotSets"), setId));
        }
        QJsonObject relationships = to(QStringLiteral("appStoreVersionLocalization"),
                                       QStringLiteral("appStoreVersionLocalizations"), localizationId);
        relationships.insert(QStringLiteral("appScreenshots"), QJsonObject{{QStringLiteral("data"), list}});
        server->put(QStringLiteral("appScreenshotSets"), setId,
                    QJsonObject{{QStringLiteral("screenshotDisplayType"), type}}, relationships);
    }

    // A PNG with a band of noise (so it does not compress to almost nothing); by default of
    // a size an iPhone 6.7" set accepts.
    QUrl pngFile(const QString &name, int width = 1290, int height = 2796)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 160));
        auto *random = QRandomGenerator::global();
        const int noisyRows = std::min(height, std::max(1, 80000 / width));
        for (int y = 0; y < noisyRows; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, random->generate());
        const QString path = files.filePath(name);
        image.save(path, "PNG");
        return QUrl::fromLocalFile(path);
    }

    QUrl rawFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    QList<fakes::RecordedRequest> requestsTo(const QString &method, const QString &pathPrefix) const
    {
        QList<fakes::RecordedRequest> result;
        for (const auto &request : server->requests())
            if (request.method == method && request.path.startsWith(pathPrefix))
                result.append(request);
        return result;
    }
};

} // namespace fixtures
