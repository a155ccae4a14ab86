#pragma once

#include "age_rating_declaration.h"
#include "age_rating_selector_sheet.h"
#include "tracked.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace tessaro::kit {
class SymbolView;
}

namespace tessaro::compliance {

class PressablePanel;

// The App Store age rating as one clickable card. A click opens the
// questionnaire; every answer it writes stores the declaration and then the
// rating computed from it.
class TrackedAgeRatingField : public QWidget {
    Q_OBJECT
public:
    TrackedAgeRatingField(vantro::Tracked<QString> &trackedProperty,
                          vantro::Tracked<AgeRatingDeclaration> &ageRatingDeclaration, QWidget *parent = nullptr);

    PressablePanel *card() const { return m_card; }
    // The open questionnaire, if any.
    AgeRatingSelectorSheet *sheet() const { return m_sheet; }
    bool showsAgeRatingSelector() const { return m_sheet != nullptr; }

    // The rating App Store Connect has given, empty while none; without it
    // the card shows the tracked rating alone.
    void setGivenRating(std::function<QString()> given);
    // A word under the card on the rating shown (empty: none).
    void setRatingNote(const QString &note);
    QString ratingNote() const;
    // Reads the ratings again; call when the given rating changes.
    void refresh();

    QString shortLabel() const;
    QString ratingName() const;
    QString ratingDescription() const;
    bool showsChangeDot() const;
    QWidget *validationRow() const { return m_validationRow; }
    QString validationText() const;

    void openAgeRatingSelector();

private:
    void restyleCard();

    vantro::Tracked<QString> *m_rating;
    vantro::Tracked<AgeRatingDeclaration> *m_declaration;
    QPointer<vantro::TrackedBase> m_ratingGuard;
    QPointer<vantro::TrackedBase> m_declarationGuard;
    QPointer<AgeRatingSelectorSheet> m_sheet;
    std::function<QString()> m_given;

    PressablePanel *m_card;
    QLabel *m_badge;
    QLabel *m_name;
    QLabel *m_description;
    QLabel *m_note;
    kit::SymbolView *m_changeDot;
    QWidget *m_validationRow;
    kit::SymbolView *m_validationSymbol;
    QLabel *m_validationMessage;
    QLabel *m_validationFix;
};

} // namespace tessaro::compliance
