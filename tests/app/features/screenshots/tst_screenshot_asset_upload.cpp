// The live upload transfer over TLS, against a loopback host whose certificate is made for the
// run: the client uploads through it only when told to trust it.
#include "asset_upload_client.h"
#include "fake_upload_host.h"
#include "screenshot_upload_error.h"
#include "test_keys.h"
#include "wait_for.h"

#include <QTest>

using namespace tessaro;

class TestScreenshotAssetUpload : public QObject {
    Q_OBJECT

private slots:
    void uploadsOverTls_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("certificate trusted") << true;
        QTest::newRow("certificate untrusted") << false;
    }
    void uploadsOverTls()
    {
        QFETCH(bool, trusted);
        const fakes::TestCertificate certificate = fakes::generateServerCertificate();
        fakes::FakeUploadHost host(certificate);
        QVERIFY(host.start());
        QCOMPARE(host.baseUrl().scheme(), QStringLiteral("https"));
        const QList<QSslCertificate> extra =
            trusted ? QSslCertificate::fromData(certificate.certificatePem) : QList<QSslCertificate>{};
        NetworkAssetUploadClient client(std::chrono::seconds(20), extra);

        // A part of megabytes spans many TLS records; the small one after it goes over the
        // connection the first left idle.
        QByteArray asset(5 * 1024 * 1024 + 1000, Qt::Uninitialized);
        for (qsizetype i = 0; i < asset.size(); ++i)
            asset[i] = char((i * 7 + i / 251) & 0xff);
        const qint64 split = 5 * 1024 * 1024;
        QStringList failures;
        for (const auto &[offset, size] : {std::pair{qint64(0), split}, std::pair{split, asset.size() - split}}) {
            AssetUploadRequest request{"PUT",
                                       host.partUrl(QStringLiteral("asset-1"), offset),
                                       {{"Content-Type", "image/png"}},
                                       asset.mid(offset, size)};
            try {
                const AssetUploadReply reply = testing::waitFor(client.send(std::move(request)));
                QCOMPARE(reply.statusCode, 200);
            } catch (const AssetTransferError &error) {
                failures.append(QString::fromUtf8(error.what()));
            }
        }

        if (trusted) {
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
            QCOMPARE(host.bytes(QStringLiteral("asset-1")), asset);
            const QList<fakes::FakeUploadHost::Part> parts = host.parts();
            QCOMPARE(parts.size(), 2);
            QCOMPARE(parts.at(1).remotePort, parts.at(0).remotePort);
        } else {
            QCOMPARE(failures.size(), 2);
            for (const QString &failure : failures)
                QVERIFY2(failure.contains(QStringLiteral("certificate"), Qt::CaseInsensitive), qPrintable(failure));
            QVERIFY(host.parts().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestScreenshotAssetUpload)
#include "tst_screenshot_asset_upload.moc"
