#include "tracked_age_rating_field.h"

#include "age_rating_rules.h"
#include "age_rating_selector_sheet.h"
#include "kit_style.h"
#include "motion.h"
#include "pop_motion.h"
#include "pressable_panel.h"
#include "privacy_compliance.h"
#include "section_header.h"
#include "symbol_view.h"
#include "theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro::compliance {

namespace {

// Room beside the painted card for it to grow into under the pointer.
constexpr int kGrowMargin = 4;
constexpr std::chrono::milliseconds kHoverDuration{150};

// The rating card: under the pointer it grows to 101 % while its tint and
// outline deepen, all eased over 0.15 s.
class AgeRatingCard final : public PressablePanel {
public:
    explicit AgeRatingCard(QWidget *parent)
        : PressablePanel(parent)
        , m_hover(motion::hoverScale(this, 1.01, kHoverDuration))
    {
        setObjectName(QStringLiteral("ageRatingCard"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal h = m_hover->progress();
        const QRectF shape = QRectF(rect()).adjusted(kGrowMargin, 1, -kGrowMargin, -1);
        motion::scaleAbout(painter, shape.center(), m_hover->scale());
        kit::paintPanel(painter, shape, 12, kit::quaternaryFill(motion::mix(0.1, 0.2, h)),
                        theme::withOpacity(theme::color(ColorRole::Green), motion::mix(0.2, 0.4, h)), 1.0);
    }

private:
    motion::HoverMotion *m_hover;
};

} // namespace

TrackedAgeRatingField::TrackedAgeRatingField(vantro::Tracked<QString> &trackedProperty,
                                             vantro::Tracked<AgeRatingDeclaration> &ageRatingDeclaration,
                                             QWidget *parent)
    : QWidget(parent)
    , m_rating(&trackedProperty)
    , m_declaration(&ageRatingDeclaration)
    , m_ratingGuard(&trackedProperty)
    , m_declarationGuard(&ageRatingDeclaration)
{
    const QColor green = theme::color(ColorRole::Green);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new kit::SectionHeader(privacyCompliancePartName(PrivacyCompliancePart::ageRating),
                                             QStringLiteral("person.crop.circle.badge.checkmark"), green, this));

    auto *inner = new QVBoxLayout;
    inner->setSpacing(8);
    m_card = new AgeRatingCard(this);
    m_card->setAccessibleName(privacyCompliancePartName(PrivacyCompliancePart::ageRating));
    auto *cardRow = new QHBoxLayout(m_card);
    cardRow->setContentsMargins(16 + kGrowMargin, 12 + 1, 16 + kGrowMargin, 12 + 1);
    cardRow->setSpacing(12);
    m_badge = new QLabel(m_card);
    m_badge->setFixedSize(32, 32);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFont(kit::font(TextStyle::Callout, QFont::DemiBold));
    cardRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::PrimaryText), m_card, QFont::Medium);
    texts->addWidget(m_name);
    texts->addWidget(kit::makeLabel(tr("Age Rating"), TextStyle::Caption2, secondary, m_card));
    m_description = kit::makeLabel(QString(), TextStyle::Caption2, secondary, m_card);
    texts->addWidget(m_description);
    cardRow->addLayout(texts, 1);
    m_changeDot =
        new kit::SymbolView(QStringLiteral("circle.fill"), theme::color(ColorRole::Orange), 6, 8, false, m_card);
    cardRow->addWidget(m_changeDot, 0, Qt::AlignVCenter);
    cardRow->addWidget(new kit::SymbolView(QStringLiteral("chevron.right"), secondary, 12, 14, false, m_card), 0,
                       Qt::AlignVCenter);
    inner->addWidget(m_card);
    m_note = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Orange), this);
    m_note->setWordWrap(true);
    m_note->hide();
    inner->addWidget(m_note);

    auto *hint = new QHBoxLayout;
    hint->setSpacing(6);
    hint->addWidget(new kit::SymbolView(QStringLiteral("info.circle"), secondary, 12, 14, false, this));
    hint->addWidget(kit::makeLabel(tr("Click to select the appropriate age rating for your app's content"),
                                   TextStyle::Caption, secondary, this),
                    1);
    inner->addLayout(hint);

    m_validationRow = new QWidget(this);
    auto *validation = new QHBoxLayout(m_validationRow);
    validation->setContentsMargins(0, 0, 0, 0);
    validation->setSpacing(4);
    m_validationSymbol = new kit::SymbolView(QStringLiteral("info.circle"), secondary, 12, 14, false, m_validationRow);
    validation->addWidget(m_validationSymbol);
    m_validationMessage = kit::makeLabel(QString(), TextStyle::Caption, secondary, m_validationRow);
    m_validationMessage->setWordWrap(false);
    validation->addWidget(m_validationMessage);
    m_validationFix = kit::makeLabel(QString(), TextStyle::Caption2, secondary, m_validationRow);
    validation->addWidget(m_validationFix, 1);
    inner->addWidget(m_validationRow);
    column->addLayout(inner);

    connect(m_card, &PressablePanel::clicked, this, &TrackedAgeRatingField::openAgeRatingSelector);
    connect(m_card, &PressablePanel::hoveredChanged, this, &TrackedAgeRatingField::restyleCard);
    connect(&trackedProperty, &vantro::TrackedBase::stateChanged, this, &TrackedAgeRatingField::refresh);
    connect(&ageRatingDeclaration, &vantro::TrackedBase::stateChanged, this, &TrackedAgeRatingField::refresh);
    restyleCard();
    refresh();
}

QString TrackedAgeRatingField::shortLabel() const
{
    return m_badge->text();
}

QString TrackedAgeRatingField::ratingName() const
{
    return m_name->text();
}

QString TrackedAgeRatingField::ratingDescription() const
{
    return m_description->text();
}

bool TrackedAgeRatingField::showsChangeDot() const
{
    return !m_changeDot->isHidden();
}

QString TrackedAgeRatingField::validationText() const
{
    return motion::isRevealed(m_validationRow) ? m_validationMessage->text() : QString();
}

void TrackedAgeRatingField::restyleCard()
{
    const QColor green = theme::color(ColorRole::Green);
    const bool hovered = m_card->isHovered();
    m_card->setPanel(12, kit::quaternaryFill(hovered ? 0.2 : 0.1), theme::withOpacity(green, hovered ? 0.4 : 0.2), 1.0);
}

void TrackedAgeRatingField::setGivenRating(std::function<QString()> given)
{
    m_given = std::move(given);
    refresh();
}

void TrackedAgeRatingField::setRatingNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

QString TrackedAgeRatingField::ratingNote() const
{
    return m_note->isHidden() ? QString() : m_note->text();
}

void TrackedAgeRatingField::refresh()
{
    if (!m_ratingGuard || !m_declarationGuard)
        return;
    // What the card says: the rating App Store Connect gave and the one the
    // answers give, both when they differ, so the card tells the same after
    // a save as after a reload of the same answers.
    const AgeRatingDeclaration declaration = m_declaration->wrappedValue();
    const bool answered = !PrivacyCompliance::isDeclarationNotSet(declaration);
    const QString answers = answered ? AgeRatingRules::computedRating(declaration) : QString();
    const QString because = AgeRatingRules::reasons(declaration).join(QStringLiteral("; "));
    QString rating = m_rating->wrappedValue();
    QString name = AgeRatingRules::displayName(rating);
    QString description = AgeRatingRules::ratingDescription(rating);
    if (answered && m_given) {
        // One wording before and after a save: what App Store Connect gives
        // beside what the answers give, and why they give it. Until saved the
        // badge follows the answers; once saved it is the service's to give.
        const QString given = m_given();
        const QString gives = because.isEmpty()
                                  ? AgeRatingRules::shortLabel(answers)
                                  : tr("%1 (%2)").arg(AgeRatingRules::shortLabel(answers), because);
        if (given.isEmpty())
            description = tr("App Store Connect has not given a rating yet; your answers give %1").arg(gives);
        else if (given != answers)
            description =
                tr("App Store Connect gives %1; your answers give %2").arg(AgeRatingRules::shortLabel(given), gives);
        else if (!because.isEmpty())
            description = because;
        if (!(m_rating->hasChanged() && rating == answers)) {
            rating = given;
            name = AgeRatingRules::displayName(given);
            if (given == answers && because.isEmpty())
                description = AgeRatingRules::ratingDescription(given);
        }
    } else if (answered && rating == answers && !because.isEmpty()) {
        description = because;
    }
    const QString label = AgeRatingRules::shortLabel(rating);
    // "12+" and "17+" would touch the badge's edges at the callout size.
    // Longer words of the service ("Unrated", "18+") widen the badge rather
    // than shrink below a readable size.
    QFont font = kit::font(TextStyle::Callout, QFont::DemiBold);
    while (QFontMetrics(font).horizontalAdvance(label) > 28 && font.pointSizeF() > 9)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    m_badge->setFixedWidth(std::max(32, QFontMetrics(font).horizontalAdvance(label) + 10));
    m_badge->setFont(font);
    m_badge->setText(label);
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 6px; }")
                               .arg(kit::colorFromName(AgeRatingRules::badgeColor(rating)).name()));
    m_name->setText(name);
    m_description->setText(description);
    m_changeDot->setVisible(m_rating->hasChanged());

    const vantro::ValidationResult result = m_rating->validationResult();
    const bool invalid = !result.isValid();
    const bool messageChanged = invalid && m_validationMessage->text() != result.uiPresentation().displayMessage;
    if (!result.isValid()) {
        const vantro::ValidationResult::UIPresentation presentation = result.uiPresentation();
        const QColor color = kit::colorFromName(presentation.colorName);
        m_validationSymbol->setSymbol(presentation.iconName, color);
        m_validationMessage->setText(presentation.displayMessage);
        kit::setTextColor(m_validationMessage, color);
        const QString fix = result.suggestedFix().value_or(QString());
        m_validationFix->setText(fix.isEmpty() ? QString() : QStringLiteral("• ") + fix);
        m_validationFix->setVisible(!fix.isEmpty());
        kit::setTextColor(m_validationFix, kit::faded(color, 0.8));
    }
    motion::showMessage(m_validationRow, invalid, messageChanged);
}

void TrackedAgeRatingField::openAgeRatingSelector()
{
    if (m_sheet || !m_ratingGuard || !m_declarationGuard)
        return;
    QPointer<vantro::TrackedBase> ratingGuard = m_ratingGuard;
    QPointer<vantro::TrackedBase> declarationGuard = m_declarationGuard;
    vantro::Tracked<QString> *rating = m_rating;
    vantro::Tracked<AgeRatingDeclaration> *declaration = m_declaration;
    DeclarationBinding binding{[declaration, declarationGuard] {
                                   return declarationGuard ? declaration->wrappedValue() : AgeRatingDeclaration{};
                               },
                               [declaration, rating, declarationGuard, ratingGuard](const AgeRatingDeclaration &value) {
                                   if (!declarationGuard || !ratingGuard)
                                       return;
                                   declaration->setWrappedValue(value);
                                   rating->setWrappedValue(AgeRatingRules::computedRating(value));
                               }};
    m_sheet = new AgeRatingSelectorSheet(std::move(binding), window());
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

} // namespace tessaro::compliance
