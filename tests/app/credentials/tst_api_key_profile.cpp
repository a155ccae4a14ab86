#include "api_key_profile.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace tessaro;

namespace {

APIKeyProfile sampleProfile(bool withLastValidated)
{
    APIKeyProfile profile = APIKeyProfile::create(
        QStringLiteral("Team key"), QStringLiteral("ABC1234567"),
        QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"),
        QStringLiteral("-----BEGIN PRIVATE KEY-----\nMIGT/x+y\n-----END PRIVATE KEY-----\n"), true);
    if (withLastValidated)
        profile.markValidated(true);
    return profile;
}

QByteArray objectWithout(const char *key, const QJsonValue &replacement = QJsonValue::Undefined)
{
    QJsonObject object = sampleProfile(true).toJson();
    if (replacement.isUndefined())
        object.remove(QLatin1String(key));
    else
        object.insert(QLatin1String(key), replacement);
    return QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Compact);
}

} // namespace

class TstAPIKeyProfile : public QObject {
    Q_OBJECT
private slots:
    void roundTripsThroughStoredJson_data()
    {
        QTest::addColumn<bool>("withLastValidated");
        QTest::newRow("never validated") << false;
        QTest::newRow("validated") << true;
    }
    void roundTripsThroughStoredJson()
    {
        QFETCH(bool, withLastValidated);
        const APIKeyProfile profile = sampleProfile(withLastValidated);
        const QByteArray json = profiles::encode({profile});

        const QJsonObject object = QJsonDocument::fromJson(json).array().first().toObject();
        QCOMPARE(object.value(QLatin1String("id")).toString(), profile.id.toString(QUuid::WithoutBraces).toUpper());
        QVERIFY(object.value(QLatin1String("id")).toString().size() == 36);
        QCOMPARE(object.contains(QLatin1String("lastValidated")), withLastValidated);
        QVERIFY(object.value(QLatin1String("createdAt")).isDouble());
        QCOMPARE(object.keys().size(), withLastValidated ? 9 : 8);

        QCOMPARE(profiles::decode(json), APIKeyProfileList{profile});
    }

    void datesAreSecondsSinceTheStartOf2001()
    {
        QCOMPARE(toReferenceSeconds(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), QTimeZone::utc())), 1.5);
        QCOMPARE(fromReferenceSeconds(86400.25), QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 250), QTimeZone::utc()));
        QCOMPARE(toReferenceSeconds(QDateTime(QDate(2000, 12, 31), QTime(23, 59), QTimeZone::utc())), -60.0);
    }

    void decodingRequiresEveryKeyButLastValidated_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("lastValidated missing") << objectWithout("lastValidated") << true;
        QTest::newRow("lastValidated null") << objectWithout("lastValidated", QJsonValue::Null) << true;
        QTest::newRow("isValid missing") << objectWithout("isValid") << false;
        QTest::newRow("privateKey missing") << objectWithout("privateKey") << false;
        QTest::newRow("isActive as a string") << objectWithout("isActive", QStringLiteral("true")) << false;
        QTest::newRow("createdAt as text") << objectWithout("createdAt", QStringLiteral("2024-01-01")) << false;
        QTest::newRow("id not a UUID") << objectWithout("id", QStringLiteral("profile-1")) << false;
        QTest::newRow("unknown key ignored") << objectWithout("colour", QStringLiteral("blue")) << true;
        QTest::newRow("an object, not a list") << QByteArray(R"({"id":"x"})") << false;
        QTest::newRow("not JSON") << QByteArray("APIKeyProfiles") << false;
        QTest::newRow("empty list") << QByteArray("[]") << true;
    }
    void decodingRequiresEveryKeyButLastValidated()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        bool decoded = true;
        try {
            profiles::decode(json);
        } catch (const ProfileDecodeError &) {
            decoded = false;
        }
        QCOMPARE(decoded, decodes);
    }

    void masksIdsForDisplay_data()
    {
        QTest::addColumn<QString>("keyID");
        QTest::addColumn<QString>("maskedKeyID");
        QTest::addColumn<QString>("issuerID");
        QTest::addColumn<QString>("maskedIssuerID");
        // The short form a narrow badge shows: the ends around a few bullets.
        QTest::addColumn<QString>("compactIssuerID");
        const QString b(QChar(0x2022));
        // Too short for their ends to hide anything: bullets only, as many
        // whatever the length.
        QTest::newRow("one character") << "A" << b.repeated(8) << "1" << b.repeated(8) << b.repeated(8);
        QTest::newRow("four and eight") << "ABCD" << b.repeated(8) << "12345678" << b.repeated(8) << b.repeated(8);
        QTest::newRow("five and twelve") << "ABCDE" << b + "BCDE"
                                         << "123456789012" << b.repeated(8) << b.repeated(8);
        QTest::newRow("ten and thirteen") << "ABC1234567" << b.repeated(6) + "4567"
                                          << "1234567890123"
                                          << "12345678" + b + "0123"
                                          << "12345678" + b + "0123";
        QTest::newRow("nothing stored") << "" << "" << "" << "" << "";
        QTest::newRow("seventeen: compact from here") << "ABC1234567" << b.repeated(6) + "4567"
                                                      << "12345678901234567"
                                                      << "12345678" + b.repeated(5) + "4567"
                                                      << "12345678" + b.repeated(4) + "4567";
        QTest::newRow("uuid issuer") << "ABC1234567" << b.repeated(6) + "4567"
                                     << "69a6de7e-0000-47e3-e053-5b8c7c11a4d1"
                                     << "69a6de7e" + b.repeated(24) + "a4d1"
                                     << "69a6de7e" + b.repeated(4) + "a4d1";
    }
    void masksIdsForDisplay()
    {
        QFETCH(QString, keyID);
        QFETCH(QString, issuerID);
        APIKeyProfile profile;
        profile.keyID = keyID;
        profile.issuerID = issuerID;
        QTEST(profile.maskedKeyID(), "maskedKeyID");
        QTEST(profiles::maskIssuerID(issuerID), "maskedIssuerID");
        QTEST(profiles::compactIssuerID(issuerID), "compactIssuerID");
        // Whatever its length, a value shown hidden is never the value itself.
        using profiles::Identifier;
        for (const auto &[which, value] : {std::pair{Identifier::keyID, keyID}, {Identifier::issuerID, issuerID}}) {
            if (!value.isEmpty())
                QVERIFY2(profiles::maskedForDisplay(which, value) != value, qPrintable(value));
        }
    }

    void completenessTrimsOnlyForTheTest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("complete");
        QTest::newRow("letter between spaces") << " a " << true;
        QTest::newRow("spaces and newlines") << " \n\t " << false;
        QTest::newRow("empty") << "" << false;
    }
    void completenessTrimsOnlyForTheTest()
    {
        QFETCH(QString, name);
        APIKeyProfile profile = sampleProfile(false);
        profile.name = name;
        QTEST(profile.isComplete(), "complete");
        QCOMPARE(profile.name, name);
    }

    void updateDropsTheCheckResultOnlyForKeyMaterial()
    {
        APIKeyProfile profile = sampleProfile(true);
        profile.update(QStringLiteral("Renamed"));
        QVERIFY(profile.isValid);
        QVERIFY(profile.lastValidated);
        profile.update(std::nullopt, profile.keyID);
        QVERIFY(!profile.isValid);
        QVERIFY(!profile.lastValidated);
    }

    void listOperationsWorkById()
    {
        const APIKeyProfile a = sampleProfile(false);
        APIKeyProfile b = sampleProfile(false);
        b.isActive = false;
        const APIKeyProfile stranger = sampleProfile(false);

        QCOMPARE(profiles::replacingById({a, b}, stranger), (APIKeyProfileList{a, b}));
        QCOMPARE(profiles::removingById({a, b, a}, a.id), APIKeyProfileList{b});

        const APIKeyProfileList activated = profiles::activatingById({a, b}, b.id);
        QVERIFY(!activated.at(0).isActive);
        QVERIFY(activated.at(1).isActive);
        QCOMPARE(profiles::activeProfile(activated)->id, b.id);
        QVERIFY(!profiles::activeProfile(profiles::activatingById({a, b}, stranger.id)));
    }

    void loggableFormCarriesNoKey()
    {
        const APIKeyProfile profile = sampleProfile(false);
        const QString text = profiles::describe({profile});
        QVERIFY(text.contains(profile.idText()));
        QVERIFY(text.contains(profile.name));
        QVERIFY(!text.contains(QLatin1String("MIGT")));
    }
};

QTEST_GUILESS_MAIN(TstAPIKeyProfile)
#include "tst_api_key_profile.moc"
