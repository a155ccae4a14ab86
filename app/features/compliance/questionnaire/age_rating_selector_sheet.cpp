#include "age_rating_selector_sheet.h"

#include "age_category_option.h"
#include "age_rating_calculator.h"
#include "content_description_row.h"
#include "content_type_question.h"
#include "kit_style.h"
#include "panel_widget.h"
#include "pressable_panel.h"
#include "sheet_fit.h"
#include "symbol_view.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessaro::compliance {

AgeRatingSelectorSheet::AgeRatingSelectorSheet(DeclarationBinding declaration, QWidget *parent)
    : QDialog(parent)
    , m_questionnaire(std::move(declaration))
{
    setWindowTitle(tr("Age Rating Declaration"));
    setWindowModality(Qt::WindowModal);
    kit::fitSheetToScreen(this, QSize(800, 700));
    setAutoFillBackground(true);
    m_questionnaire.ensureAttributes();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(makeDivider(0.3, this));
    column->addWidget(buildBody(), 1);
    column->addWidget(makeDivider(0.3, this));
    column->addWidget(buildFooter());
    refresh();
}

QWidget *AgeRatingSelectorSheet::buildHeader()
{
    auto *header = new kit::PanelWidget(this);
    header->setPanel(0, theme::color(ColorRole::CardBackground));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 20);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(kit::makeLabel(tr("Age Rating Declaration"), TextStyle::Title2,
                                    theme::color(ColorRole::PrimaryText), header, QFont::DemiBold));
    texts->addWidget(
        kit::makeLabel(tr("Select the level of frequency for each content description that best describes your app"),
                       TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), header));
    row->addLayout(texts, 1);
    m_close = new PressablePanel(header);
    m_close->setAccessibleName(tr("Close"));
    auto *closeLayout = new QHBoxLayout(m_close);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    closeLayout->addWidget(new kit::SymbolView(QStringLiteral("xmark.circle.fill"),
                                               kit::faded(theme::color(ColorRole::SecondaryText), 0.7), 22, 28, false,
                                               m_close));
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &PressablePanel::clicked, this, &QDialog::reject);
    return header;
}

QWidget *AgeRatingSelectorSheet::sectionHeading(const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *heading = new QWidget(parent);
    auto *column = new QVBoxLayout(heading);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        kit::makeLabel(title, TextStyle::Title3, theme::color(ColorRole::PrimaryText), heading, QFont::DemiBold));
    column->addWidget(kit::makeLabel(subtitle, TextStyle::Callout, theme::color(ColorRole::SecondaryText), heading));
    return heading;
}

QWidget *AgeRatingSelectorSheet::buildContentTable(QWidget *parent)
{
    auto *table = new kit::PanelWidget(parent);
    table->setPanel(8, Qt::transparent, kit::faded(theme::color(ColorRole::PrimaryText), 0.2), 1.0);
    auto *column = new QVBoxLayout(table);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *headerRow = new kit::PanelWidget(table);
    headerRow->setPanel(7, kit::quaternaryFill(0.3));
    auto *header = new QHBoxLayout(headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    auto *description = kit::makeLabel(tr("Apple Content Description"), TextStyle::Callout,
                                       theme::color(ColorRole::PrimaryText), headerRow, QFont::Medium);
    description->setContentsMargins(16, 12, 16, 12);
    header->addWidget(description, 1);
    for (const ContentFrequency frequency : allContentFrequencies()) {
        // A zero-width space after the slash lets "Frequent/Intense" wrap
        // there instead of running into the next column.
        QString text = contentFrequencyText(frequency);
        text.replace(u'/', QStringLiteral("/\u200B"));
        auto *label =
            kit::makeLabel(text, TextStyle::Callout, theme::color(ColorRole::PrimaryText), headerRow, QFont::Medium);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFixedWidth(ContentDescriptionRow::kColumnWidth);
        label->setContentsMargins(0, 12, 0, 12);
        header->addWidget(label);
    }
    column->addWidget(headerRow);
    column->addWidget(makeDivider(1.0, table));

    const QStringList titles = AgeRatingCalculator::contentTitles();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString title = titles.at(i);
        auto *row = new ContentDescriptionRow(
            title, [this, title] { return m_questionnaire.frequency(title); },
            [this, title](ContentFrequency frequency) {
                m_questionnaire.setFrequency(title, frequency);
                refresh();
            },
            table);
        m_rows.append(row);
        column->addWidget(row);
        if (i + 1 < titles.size())
            column->addWidget(makeDivider(0.3, table));
    }
    return table;
}

QWidget *AgeRatingSelectorSheet::buildBody()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(m_scroll);
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, theme::color(ColorRole::WindowBackground));
    body->setPalette(palette);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(32);

    auto section = [body](QWidget *heading) {
        auto *widget = new QWidget(body);
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
        layout->addWidget(heading);
        return std::pair(widget, layout);
    };

    auto [frequencies, frequenciesLayout] = section(sectionHeading(
        tr("Content Frequency"),
        tr("The app's age rating that will appear on the App Store is the same across all platforms."), body));
    frequenciesLayout->addWidget(buildContentTable(frequencies));
    column->addWidget(frequencies);
    column->addWidget(makeDivider(0.2, body));

    auto [types, typesLayout] = section(sectionHeading(
        tr("Content Types"), tr("Select whether or not your app contains the following content:"), body));
    const struct {
        QString title;
        std::optional<QString> subtitle;
        AgeRatingQuestionnaire::Question question;
    } questions[] = {
        {tr("Does your app contain unrestricted web access, such as with an embedded browser?"), std::nullopt,
         AgeRatingQuestionnaire::Question::unrestrictedWebAccess},
        {tr("Does your app contain instances of gambling?"), std::nullopt, AgeRatingQuestionnaire::Question::gambling},
        {tr("Does your app contain purchasable loot boxes?"),
         tr("These virtual containers provide players with in-game items, including functional cards or cosmetic "
            "modifications, based on random chance."),
         AgeRatingQuestionnaire::Question::lootBox},
    };
    auto *questionColumn = new QVBoxLayout;
    questionColumn->setSpacing(16);
    for (const auto &entry : questions) {
        const AgeRatingQuestionnaire::Question question = entry.question;
        auto *widget = new ContentTypeQuestion(
            entry.title, entry.subtitle, [this, question] { return m_questionnaire.answer(question); },
            [this, question](bool yes) {
                m_questionnaire.setAnswer(question, yes);
                refresh();
            },
            types);
        m_questions.append(widget);
        questionColumn->addWidget(widget);
    }
    typesLayout->addLayout(questionColumn);
    column->addWidget(types);
    column->addWidget(makeDivider(0.2, body));

    auto [categories, categoriesLayout] = section(
        sectionHeading(tr("Age Categories (Optional)"),
                       tr("If your app is designed for certain age groups, you can select an option below."), body));
    auto *categoryColumn = new QVBoxLayout;
    categoryColumn->setSpacing(12);
    for (const AgeCategory category : allAgeCategories()) {
        auto *option = new AgeCategoryOption(category, false, categories);
        connect(option, &PressablePanel::clicked, this, [this, category] {
            m_questionnaire.setSelectedAgeCategory(category);
            refresh();
        });
        m_categories.append(option);
        categoryColumn->addWidget(option);
    }
    categoriesLayout->addLayout(categoryColumn);
    m_categoryKeys = new RadioGroupKeys({m_categories.cbegin(), m_categories.cend()}, this);
    column->addWidget(categories);

    m_scroll->setWidget(body);
    return m_scroll;
}

QWidget *AgeRatingSelectorSheet::buildFooter()
{
    // Below the questions, outside what scrolls: on a small or magnified
    // screen Save stays in sight while the questions scroll above it.
    auto *footer = new kit::PanelWidget(this);
    footer->setPanel(0, theme::color(ColorRole::CardBackground));
    auto *saveRow = new QHBoxLayout(footer);
    saveRow->setContentsMargins(24, 12, 24, 12);
    saveRow->addStretch(1);
    m_save = new QPushButton(tr("Save Age Rating"), footer);
    m_save->setDefault(true);
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumHeight(32);
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                       " padding: 6px 18px; font-weight: 600; }"
                       "QPushButton:pressed { background: %2; }")
            .arg(theme::color(ColorRole::Blue).name(), theme::color(ColorRole::Blue).darker(120).name()));
    saveRow->addWidget(m_save);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    return footer;
}

ContentDescriptionRow *AgeRatingSelectorSheet::contentRow(const QString &title) const
{
    for (ContentDescriptionRow *row : m_rows)
        if (row->title() == title)
            return row;
    return nullptr;
}

void AgeRatingSelectorSheet::refresh()
{
    for (ContentDescriptionRow *row : m_rows)
        row->refresh();
    for (ContentTypeQuestion *question : m_questions)
        question->refresh();
    const AgeCategory selected = m_questionnaire.selectedAgeCategory();
    qsizetype marked = -1;
    for (qsizetype i = 0; i < m_categories.size(); ++i) {
        m_categories.at(i)->setSelected(m_categories.at(i)->category() == selected);
        if (m_categories.at(i)->isSelected())
            marked = i;
    }
    if (m_categoryKeys)
        m_categoryKeys->setMarked(marked);
}

} // namespace tessaro::compliance
