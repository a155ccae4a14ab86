#pragma once

#include "api_resource.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tessaro::compliance {

// The answers of an age rating declaration, under App Store Connect's own
// attribute names. Absent means "not answered". Enumerated answers are kept as
// the service's texts, so values the service adds later (such as "INFREQUENT")
// survive a round trip unchanged.
struct AgeRatingAttributes {
    std::optional<QString> alcoholTobaccoOrDrugUseOrReferences;
    std::optional<QString> contests;
    std::optional<bool> gamblingAndContests;
    std::optional<bool> gambling;
    std::optional<QString> gamblingSimulated;
    std::optional<QString> kidsAgeBand;
    std::optional<bool> lootBox;
    std::optional<QString> medicalOrTreatmentInformation;
    std::optional<QString> profanityOrCrudeHumor;
    std::optional<QString> sexualContentGraphicAndNudity;
    std::optional<QString> sexualContentOrNudity;
    std::optional<QString> horrorOrFearThemes;
    std::optional<QString> matureOrSuggestiveThemes;
    std::optional<bool> unrestrictedWebAccess;
    std::optional<QString> violenceCartoonOrFantasy;
    std::optional<QString> violenceRealisticProlongedGraphicOrSadistic;
    std::optional<QString> violenceRealistic;
    std::optional<QString> ageRatingOverride;
    std::optional<QString> koreaAgeRatingOverride;
    std::optional<bool> seventeenPlus;

    // Calls `visit(name, member)` for every attribute in storage order; the
    // member is a std::optional<QString> or std::optional<bool>.
    template<typename Self, typename Visitor> static void forEach(Self &self, Visitor &&visit)
    {
        visit(QStringLiteral("alcoholTobaccoOrDrugUseOrReferences"), self.alcoholTobaccoOrDrugUseOrReferences);
        visit(QStringLiteral("contests"), self.contests);
        visit(QStringLiteral("gamblingAndContests"), self.gamblingAndContests);
        visit(QStringLiteral("gambling"), self.gambling);
        visit(QStringLiteral("gamblingSimulated"), self.gamblingSimulated);
        visit(QStringLiteral("kidsAgeBand"), self.kidsAgeBand);
        visit(QStringLiteral("lootBox"), self.lootBox);
        visit(QStringLiteral("medicalOrTreatmentInformation"), self.medicalOrTreatmentInformation);
        visit(QStringLiteral("profanityOrCrudeHumor"), self.profanityOrCrudeHumor);
        visit(QStringLiteral("sexualContentGraphicAndNudity"), self.sexualContentGraphicAndNudity);
        visit(QStringLiteral("sexualContentOrNudity"), self.sexualContentOrNudity);
        visit(QStringLiteral("horrorOrFearThemes"), self.horrorOrFearThemes);
        visit(QStringLiteral("matureOrSuggestiveThemes"), self.matureOrSuggestiveThemes);
        visit(QStringLiteral("unrestrictedWebAccess"), self.unrestrictedWebAccess);
        visit(QStringLiteral("violenceCartoonOrFantasy"), self.violenceCartoonOrFantasy);
        visit(QStringLiteral("violenceRealisticProlongedGraphicOrSadistic"),
              self.violenceRealisticProlongedGraphicOrSadistic);
        visit(QStringLiteral("violenceRealistic"), self.violenceRealistic);
        visit(QStringLiteral("ageRatingOverride"), self.ageRatingOverride);
        visit(QStringLiteral("koreaAgeRatingOverride"), self.koreaAgeRatingOverride);
        visit(QStringLiteral("seventeenPlus"), self.seventeenPlus);
    }

    // Members of another JSON type than expected read as absent: one odd
    // answer must not make a whole app unreadable.
    static AgeRatingAttributes fromJson(const QJsonObject &json);
    // Present answers only; `seventeenPlus` is never written, because the
    // service does not accept it.
    QJsonObject toJson() const;
    // The names of the attributes whose answers differ from `saved`
    // (gamblingAndContests included), in storage order.
    QList<QString> differingFrom(const AgeRatingAttributes &saved) const;
    // Every attribute is absent.
    bool isEmpty() const;
    // The answers App Store Connect needs for a complete declaration: an
    // absent frequency or `ageRatingOverride` becomes "NONE", an absent
    // `gambling`, `lootBox` or `unrestrictedWebAccess` false. The editor
    // shows unanswered questions that way, so what it shows is what is sent.
    // `gamblingAndContests`, `kidsAgeBand`, `koreaAgeRatingOverride` and
    // `seventeenPlus` stay as they are.
    AgeRatingAttributes completed() const;
    // The names completed() fills, in storage order.
    QList<QString> unansweredNames() const;

    // Equal when every attribute but gamblingAndContests is equal.
    friend bool operator==(const AgeRatingAttributes &a, const AgeRatingAttributes &b);
};

// An app's age rating declaration, the ageRatingDeclarations resource.
struct AgeRatingDeclaration {
    QString id;
    std::optional<AgeRatingAttributes> attributes;
    QJsonObject links;

    // A fresh placeholder: id "empty-<uuid>", a present attribute set with
    // nothing answered, no links. Never equal to another read.
    static AgeRatingDeclaration empty();
    // Whether the id is one handed out by empty(), not the service's.
    bool hasPlaceholderId() const;

    static AgeRatingDeclaration fromResource(const ApiResource &resource);
    // The resource as the service layer carries it. `attributes` holds
    // exactly `only` when given, else every present answer.
    ApiResource toResource(const std::optional<QList<QString>> &only = std::nullopt) const;

    // Ids and attribute sets compare; links do not.
    friend bool operator==(const AgeRatingDeclaration &a, const AgeRatingDeclaration &b);
};

// A plain-text rendering for logs and the sample repository.
QString describeDeclaration(const AgeRatingDeclaration &declaration);

} // namespace tessaro::compliance
