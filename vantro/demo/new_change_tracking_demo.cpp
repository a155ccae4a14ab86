/*
 * Draws a form for one app entity, with panels below it for the change tracker and the validation
 * cache. The constructor builds the sections first, then connects the signals and refreshes once.
 * From there data runs in a circle: typing calls a setter on the entity, a changed signal from the
 * entity or the tracker runs refresh(), and that writes their state back into the widgets. Writes
 * to the inputs skip equal text and block the input's signals, which keeps the circle from feeding
 * itself. The entities get their tracker in setupDemo(), when the widget is shown.
 */
#include "new_change_tracking_demo.h"

#include "console.h"
#include "demo_widgets.h"
#include "flow_layout.h"
#include "showcase_entities.h"
#include "theme.h"
#include "unified_change_tracker.h"
#include "validation_cache.h"

#include <QAbstractTextDocumentLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>

#include <exception>

namespace vantro {

using tessaro::ColorRole;
using tessaro::TextStyle;
using namespace vantro::demo;
namespace theme = tessaro::theme;

namespace {

QColor color(ColorRole role)
{
    return theme::color(role);
}

// Packs the children to the left by a stretch at the end. With `stretchBeforeLast` the stretch
// goes in front of the last child instead: for three children it is added at i == 2, so two stay
// left and the third sits at the right edge. addWidget() moves each child under the new widget,
// whatever its parent was.
QWidget *row(QWidget *parent, int spacing, const QList<QWidget *> &children, bool stretchBeforeLast = false)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (stretchBeforeLast && i == children.size() - 1)
            layout->addStretch(1);
        layout->addWidget(children[i]);
    }
    if (!stretchBeforeLast)
        layout->addStretch(1);
    return widget;
}

QLabel *fieldTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(styledFont(TextStyle::Body, QFont::Medium));
    return label;
}

QLabel *requiredMark(QWidget *parent)
{
    auto *mark = new QLabel(QStringLiteral("*"), parent);
    setTextColor(mark, ColorRole::Red);
    return mark;
}

// Starts hidden and empty, because layouts give hidden widgets no space. The field keeps its
// compact height until showMessage() has something to report.
QLabel *captionLabel(QWidget *parent)
{
    auto *label = textLabel(QString(), TextStyle::Caption, parent);
    label->hide();
    return label;
}

// Shows `text` in `label` when `visible`, in the given colour.
void showMessage(QLabel *label, bool visible, const QString &text, const QColor &tint)
{
    label->setVisible(visible);
    // A hidden label keeps its old text and colour. That does no harm, since both are set again
    // whenever the label is shown.
    if (!visible)
        return;
    label->setText(text);
    setTextColor(label, tint);
}

void setInputText(QLineEdit *input, const QString &text)
{
    // setText() moves the cursor to the end and drops the undo history. While the user types, the
    // entity already holds the same text when the refresh arrives, so this return keeps the cursor
    // where it was.
    if (input->text() == text)
        return;
    // setText() emits textChanged but not textEdited; the blocker holds back the former, so a
    // refresh looks like no edit to listeners.
    const QSignalBlocker blocker(input);
    input->setText(text);
}

// The fixed width is what lines up the values in the column beside these cells, whatever the
// length of the text. `icon` may be null, as in the cache statistics, and the text then starts at
// the left edge.
QWidget *statusLabelCell(QLabel *icon, const QString &text, int width, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    cell->setFixedWidth(width);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (icon)
        layout->addWidget(icon);
    auto *label = new QLabel(text, cell);
    label->setFont(theme::font(TextStyle::Subheadline));
    layout->addWidget(label);
    layout->addStretch(1);
    return cell;
}

QLabel *secondaryValue(QWidget *parent)
{
    auto *label = textLabel(QString(), TextStyle::Subheadline, parent);
    setTextColor(label, ColorRole::SecondaryText);
    return label;
}

QLabel *statValue(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setFont(styledFont(TextStyle::Subheadline, QFont::Medium));
    label->setObjectName(objectName);
    return label;
}

} // namespace

// The order matters: refresh() and the connected slots use the widget pointers that the build
// functions set, so sections come first, connections second and the first refresh last.
NewChangeTrackingDemo::NewChangeTrackingDemo(std::chrono::milliseconds entitySaveDelay, QWidget *parent)
    : QWidget(parent)
    , m_tracker(std::make_unique<UnifiedChangeTracker>(UnifiedChangeTracker::Configuration{10000, false}))
    , m_appEntity(std::make_shared<ShowcaseAppEntity>(entitySaveDelay))
    , m_userEntity(std::make_shared<ShowcaseUserEntity>())
    , m_cache(ValidationCache::shared())
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The content follows the width of the viewport. With the horizontal bar switched off,
    // anything wider would be out of reach.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar's width is reserved at all times, so the column does not change width when chips or
    // error lines make the page longer.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(content);
    column->setMaximumWidth(700);
    centring->addStretch(1);
    // The 1:100:1 stretches give the column nearly the whole width until it reaches its maximum of
    // 700; the rest is then split evenly. At 510 the parts are 5, 500 and 5; at 1100 the column
    // stops at 700 and 200 is left on each side.
    centring->addWidget(column, 100);
    centring->addStretch(1);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(24);
    const QList<QWidget *> sections{buildHeader(), buildAppInformation(), buildSystemStatus(), buildCacheStatistics(),
                                    buildActions()};
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // Dividers go between sections only, so five sections get four.
        if (i > 0)
            layout->addWidget(divider(column));
        // The build functions return widgets without a parent. From here on the column owns them
        // and deletes them with itself.
        sections[i]->setParent(column);
        layout->addWidget(sections[i]);
    }
    layout->addStretch(1);

    connect(m_appEntity.get(), &TrackableEntity::changed, this, &NewChangeTrackingDemo::refresh);
    connect(m_tracker.get(), &UnifiedChangeTracker::changed, this, &NewChangeTrackingDemo::refresh);
    // The cache signals update the statistics alone. Going through refresh() would validate the
    // fields again for every counter change.
    connect(&m_cache, &ValidationCache::requestCountersChanged, this, &NewChangeTrackingDemo::refreshCacheStatistics);
    connect(&m_cache, &ValidationCache::sizeChanged, this, &NewChangeTrackingDemo::refreshCacheStatistics);
    // No signal has been sent for the initial state, so the widgets are filled once by hand.
    refresh();
}

NewChangeTrackingDemo::~NewChangeTrackingDemo() = default;

QWidget *NewChangeTrackingDemo::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *title = textLabel(tr("🚀 NEW ChangeTracking System Showcase"), TextStyle::LargeTitle, header);
    title->setFont(styledFont(TextStyle::LargeTitle, QFont::Bold));
    layout->addWidget(title);
    auto *subtitle = textLabel(tr("Revolutionary @Tracked properties with ValidationCache and UnifiedChangeTracker"),
                               TextStyle::Subheadline, header);
    setTextColor(subtitle, ColorRole::SecondaryText);
    layout->addWidget(subtitle);

    QList<QWidget *> badges;
    const QList<std::pair<QString, QString>> features{
        {tr("90% Less Code"), QStringLiteral("swift")},
        {tr("100x Faster Validation"), QStringLiteral("speedometer")},
        {tr("O(1) Change Detection"), QStringLiteral("chart.line.uptrend.xyaxis")}};
    for (const auto &[text, symbol] : features) {
        auto *icon = new QLabel(header);
        setSymbol(icon, symbol, color(ColorRole::TertiaryText), TextStyle::Caption);
        auto *label = textLabel(text, TextStyle::Caption, header);
        // A badge must stay on one line, as three of them share a row.
        label->setWordWrap(false);
        setTextColor(label, ColorRole::TertiaryText);
        badges.append(row(header, 4, {icon, label}));
    }
    layout->addWidget(row(header, 16, badges));
    return header;
}

QWidget *NewChangeTrackingDemo::buildAppInformation()
{
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(textLabel(tr("App Information"), TextStyle::Headline, section));

    // Groups the parts of one field with a spacing of 4, against 12 between the fields of the
    // section, so that a title and a message visibly belong to their input.
    const auto block = [section](const QList<QWidget *> &rows) {
        auto *widget = new QWidget(section);
        auto *column = new QVBoxLayout(widget);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        for (QWidget *child : rows) {
            child->setParent(widget);
            column->addWidget(child);
        }
        return widget;
    };
    // An icon goes last and is pushed to the right edge; title and required mark stay together on
    // the left. Without an icon the row is simply packed to the left.
    const auto header = [section](const QString &title, bool required, QLabel *icon) {
        QList<QWidget *> parts{fieldTitle(title, section)};
        if (required)
            parts.append(requiredMark(section));
        if (icon)
            parts.append(icon);
        return row(section, 4, parts, icon != nullptr);
    };

    // App name
    m_appNameIcon = new QLabel(section);
    m_appNameInput = new QLineEdit(section);
    m_appNameInput->setObjectName(QStringLiteral("appNameInput"));
    m_appNameInput->setPlaceholderText(tr("Enter app name"));
    m_appNameMessage = captionLabel(section);
    m_appNameMessage->setObjectName(QStringLiteral("appNameMessage"));
    // textEdited reports the user's typing only, never a setText() call, so values written by
    // refreshFields() are not sent back to the entity as edits. The other two line inputs for
    // entity fields work the same way.
    connect(m_appNameInput, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_appEntity->setAppName(text); });
    layout->addWidget(block({header(tr("App Name"), true, m_appNameIcon), m_appNameInput, m_appNameMessage}));

    // Subtitle
    m_subtitleIcon = new QLabel(section);
    m_subtitleInput = new QLineEdit(section);
    m_subtitleInput->setObjectName(QStringLiteral("subtitleInput"));
    m_subtitleInput->setPlaceholderText(tr("Enter subtitle (optional)"));
    connect(m_subtitleInput, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_appEntity->setSubtitle(text); });
    // There is no message label here: refreshFields() shows the state of the subtitle in this form
    // by its icon alone.
    layout->addWidget(block({header(tr("Subtitle"), false, m_subtitleIcon), m_subtitleInput}));

    // Version
    m_versionIcon = new QLabel(section);
    m_versionInput = new QLineEdit(section);
    m_versionInput->setObjectName(QStringLiteral("versionInput"));
    m_versionInput->setPlaceholderText(QStringLiteral("1.0.0"));
    m_versionMessage = captionLabel(section);
    m_versionMessage->setObjectName(QStringLiteral("versionMessage"));
    connect(m_versionInput, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_appEntity->setVersion(text); });
    layout->addWidget(block({header(tr("Version"), true, m_versionIcon), m_versionInput, m_versionMessage}));

    // Keywords
    m_keywordInput = new QLineEdit(section);
    m_keywordInput->setObjectName(QStringLiteral("keywordInput"));
    m_keywordInput->setPlaceholderText(tr("Add keyword"));
    m_addKeywordButton = new QPushButton(tr("Add"), section);
    m_addKeywordButton->setObjectName(QStringLiteral("addKeywordButton"));
    connect(m_keywordInput, &QLineEdit::returnPressed, this, &NewChangeTrackingDemo::addKeyword);
    // This needs textChanged, not textEdited: addKeyword() empties the field with clear(), which
    // counts as no edit, and the button must be disabled then too.
    connect(m_keywordInput, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_addKeywordButton->setEnabled(!text.isEmpty()); });
    connect(m_addKeywordButton, &QPushButton::clicked, this, &NewChangeTrackingDemo::addKeyword);
    // The field starts empty without a textChanged signal, so the first state is set by hand.
    m_addKeywordButton->setEnabled(false);
    auto *inputRow = new QWidget(section);
    auto *inputLayout = new QHBoxLayout(inputRow);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->addWidget(m_keywordInput, 1);
    inputLayout->addWidget(m_addKeywordButton);
    m_chipArea = new QWidget(section);
    m_chipArea->setObjectName(QStringLiteral("keywordChips"));
    // Passing the widget as parent installs the layout on it and hands over ownership.
    // refreshKeywords() finds it again through m_chipArea->layout(), so no pointer is kept.
    new FlowLayout(8, m_chipArea);
    m_keywordCounter = textLabel(QString(), TextStyle::Caption, section);
    m_keywordCounter->setObjectName(QStringLiteral("keywordCounter"));
    setTextColor(m_keywordCounter, ColorRole::SecondaryText);
    layout->addWidget(block({fieldTitle(tr("Keywords"), section), inputRow, m_chipArea, m_keywordCounter}));

    // Description
    m_descriptionInput = new QPlainTextEdit(section);
    m_descriptionInput->setObjectName(QStringLiteral("descriptionInput"));
    m_descriptionInput->setPlaceholderText(tr("Enter app description (optional)"));
    // Tab leaves the field, as in every other field: a description has no
    // use for tab characters, and the keyboard must reach what follows.
    m_descriptionInput->setTabChangesFocus(true);
    m_descriptionInput->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const auto fitDescription = [input = m_descriptionInput] {
        // Grows with its text from 3 to 6 lines, then scrolls.
        const int lineHeight = input->fontMetrics().lineSpacing();
        // The layout of a QPlainTextEdit document measures its height in lines, not in pixels, and
        // wrapped lines count. This is why the value can be clamped as a line count: 2 gives 3, 5
        // stays 5 and 9 gives 6.
        const int lines = int(input->document()->documentLayout()->documentSize().height());
        const int shown = std::clamp(lines, 3, 6);
        const int chrome = 2 * (input->frameWidth() + int(input->document()->documentMargin())) + 4;
        input->setFixedHeight(shown * lineHeight + chrome);
    };
    // QPlainTextEdit has no textEdited signal, so this also hears changes that no user made. The
    // comparison with the entity lets through only text that really differs.
    connect(m_descriptionInput, &QPlainTextEdit::textChanged, this, [this, fitDescription] {
        fitDescription();
        if (m_descriptionInput->toPlainText() != m_appEntity->appDescription())
            m_appEntity->setAppDescription(m_descriptionInput->toPlainText());
    });
    // Sets the height for the empty field, before any text change can do it.
    fitDescription();
    layout->addWidget(block({fieldTitle(tr("Description"), section), m_descriptionInput}));
    return section;
}

QWidget *NewChangeTrackingDemo::buildSystemStatus()
{
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(textLabel(tr("🚀 System Status (Real-time)"), TextStyle::Headline, section));

    auto *gridWidget = new QWidget(section);
    auto *grid = new QGridLayout(gridWidget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_changesIcon = new QLabel(gridWidget);
    m_changesValue = secondaryValue(gridWidget);
    m_changesValue->setObjectName(QStringLiteral("changesValue"));
    // The top alignment keeps the label beside the first line of its value. It matters most in the
    // validation row, which grows by one line per error.
    grid->addWidget(statusLabelCell(m_changesIcon, tr("Changes:"), 120, gridWidget), 0, 0, Qt::AlignTop);
    grid->addWidget(m_changesValue, 0, 1);

    m_validationIcon = new QLabel(gridWidget);
    auto *validationValue = new QWidget(gridWidget);
    validationValue->setObjectName(QStringLiteral("validationValue"));
    // Kept as a member because refreshStatus() empties and refills this layout on each run; the
    // other rows change the text of a single label.
    m_validationLines = new QVBoxLayout(validationValue);
    m_validationLines->setContentsMargins(0, 0, 0, 0);
    m_validationLines->setSpacing(2);
    grid->addWidget(statusLabelCell(m_validationIcon, tr("Validation:"), 120, gridWidget), 1, 0, Qt::AlignTop);
    grid->addWidget(validationValue, 1, 1);

    m_canSubmitIcon = new QLabel(gridWidget);
    m_canSubmitValue = secondaryValue(gridWidget);
    m_canSubmitValue->setObjectName(QStringLiteral("canSubmitValue"));
    grid->addWidget(statusLabelCell(m_canSubmitIcon, tr("Can Submit:"), 120, gridWidget), 2, 0, Qt::AlignTop);
    grid->addWidget(m_canSubmitValue, 2, 1);

    auto *entitiesIcon = new QLabel(gridWidget);
    setSymbol(entitiesIcon, QStringLiteral("cube.box"), color(ColorRole::PrimaryText), TextStyle::Subheadline);
    m_entitiesValue = secondaryValue(gridWidget);
    m_entitiesValue->setObjectName(QStringLiteral("entitiesValue"));
    grid->addWidget(statusLabelCell(entitiesIcon, tr("Entities:"), 120, gridWidget), 3, 0, Qt::AlignTop);
    grid->addWidget(m_entitiesValue, 3, 1);
    // The value column takes the spare width, so the label column stays at its fixed 120.
    grid->setColumnStretch(1, 1);

    layout->addWidget(gridWidget);
    return section;
}

QWidget *NewChangeTrackingDemo::buildCacheStatistics()
{
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(textLabel(tr("🎯 Simple Cache Stats"), TextStyle::Headline, section));

    auto *gridWidget = new QWidget(section);
    auto *grid = new QGridLayout(gridWidget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    m_validationsValue = statValue(gridWidget, QStringLiteral("validationsValue"));
    m_cacheHitsValue = statValue(gridWidget, QStringLiteral("cacheHitsValue"));
    m_hitRateValue = statValue(gridWidget, QStringLiteral("hitRateValue"));
    m_cacheSizeValue = statValue(gridWidget, QStringLiteral("cacheSizeValue"));
    const QList<std::pair<QString, QLabel *>> rows{{tr("Validations:"), m_validationsValue},
                                                   {tr("Cache Hits:"), m_cacheHitsValue},
                                                   {tr("Hit Rate:"), m_hitRateValue},
                                                   {tr("Cache Size:"), m_cacheSizeValue}};
    for (int i = 0; i < rows.size(); ++i) {
        // These rows have no icon, hence the null pointer, and a narrower label column of 100.
        grid->addWidget(statusLabelCell(nullptr, rows[i].first, 100, gridWidget), i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(gridWidget);

    auto *note =
        textLabel(tr("✨ First principles: @Observable + direct properties = zero setup"), TextStyle::Caption, section);
    setTextColor(note, ColorRole::TertiaryText);
    layout->addWidget(note);
    return section;
}

QWidget *NewChangeTrackingDemo::buildActions()
{
    auto *section = new QWidget;
    auto *layout = new QHBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_discardButton = new QPushButton(tr("Discard All Changes"), section);
    m_discardButton->setObjectName(QStringLiteral("discardButton"));
    m_discardButton->setFlat(true);
    m_testCacheButton = new QPushButton(tr("Test Cache"), section);
    m_testCacheButton->setObjectName(QStringLiteral("testCacheButton"));
    m_submitButton = new QPushButton(tr("Submit All"), section);
    m_submitButton->setObjectName(QStringLiteral("submitButton"));
    const QColor accent = color(ColorRole::Accent);
    // The single arg() call with three strings fills the places in one pass, so an inserted text
    // is never searched for further markers. HexArgb is needed for the disabled background: the
    // plain name() drops the alpha value and would give a solid grey.
    m_submitButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 5px;"
                       " padding: 5px 14px; font-weight: 600; }"
                       "QPushButton:disabled { background: %2; color: %3; }")
            .arg(accent.name(), theme::withOpacity(color(ColorRole::Gray), 0.25).name(QColor::HexArgb),
                 color(ColorRole::TertiaryText).name()));
    // Nothing is updated by hand here. The inputs and the status follow when a changed signal runs
    // refresh().
    connect(m_discardButton, &QPushButton::clicked, this, [this] { m_tracker->discardAll(); });
    connect(m_testCacheButton, &QPushButton::clicked, this, &NewChangeTrackingDemo::testCache);
    connect(m_submitButton, &QPushButton::clicked, this, &NewChangeTrackingDemo::submitAllChanges);
    layout->addWidget(m_discardButton);
    layout->addWidget(m_testCacheButton);
    layout->addStretch(1);
    layout->addWidget(m_submitButton);
    return section;
}

// Qt sends this event each time the widget is shown, for example on return to its tab, not just
// the first time. setupDemo() and its two console lines therefore run again each time.
void NewChangeTrackingDemo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setupDemo();
}

void NewChangeTrackingDemo::setupDemo()
{
    // The entities receive a plain pointer; the tracker itself stays in the ownership of this
    // widget.
    m_appEntity->setChangeTracker(m_tracker.get());
    m_userEntity->setChangeTracker(m_tracker.get());
    m_tracker->registerEntity(m_appEntity);
    tessaro::console::print(QStringLiteral("🎯 Simple demo initialized!"));
    tessaro::console::print(QStringLiteral("✨ First principles: Just what we need, nothing more"));
}

// Serves both the Add button and the Enter key. The list is copied, extended and set as a whole,
// so the entity sees one change per keyword. Duplicates and keywords made of spaces are accepted,
// as only the empty text is turned away.
void NewChangeTrackingDemo::addKeyword()
{
    const QString keyword = m_keywordInput->text();
    // The disabled button does not stop the Enter key, which comes here with an empty field as
    // well.
    if (keyword.isEmpty())
        return;
    QStringList keywords = m_appEntity->keywords();
    keywords.append(keyword);
    m_appEntity->setKeywords(keywords);
    // Clearing the field also disables the Add button through its textChanged connection.
    m_keywordInput->clear();
}

// `index` is the position in the keyword list, as captured by the chip's button in
// refreshKeywords(). With duplicates the position decides, not the text. An index outside the list
// changes nothing.
void NewChangeTrackingDemo::removeKeyword(qsizetype index)
{
    QStringList keywords = m_appEntity->keywords();
    if (index < 0 || index >= keywords.size())
        return;
    keywords.removeAt(index);
    m_appEntity->setKeywords(keywords);
}

void NewChangeTrackingDemo::testCache()
{
    tessaro::console::print(QStringLiteral("🎯 Testing simple cache..."));
    // This is the shared cache and not one of this widget's own, so whatever else uses it loses
    // its entries too.
    m_cache.clear();
    // The same unchanged field is validated eleven times in a row. The results are dropped on
    // purpose, as only the cache counters matter here.
    for (int i = 0; i < 11; ++i)
        (void)m_appEntity->appNameField().validateCached();
    // The rate is a fraction and the cast cuts off the decimals: 10 hits in 11 requests are 0.909
    // and print as 90%.
    tessaro::console::print(QStringLiteral("✨ Cache stats: %1/%2 hits (%3%)")
                                .arg(m_cache.cacheHits())
                                .arg(m_cache.totalRequests())
                                .arg(qint64(m_cache.hitRate() * 100)));
    tessaro::console::print(QStringLiteral("🎯 UI updates automatically - first principles!"));
}

void NewChangeTrackingDemo::submitAllChanges()
{
    // Runs on; the screen follows the tracker's state through its signals.
    runSubmission();
}

// submitAllChanges() drops the returned task. A QCoro task starts at once and continues without
// anyone awaiting it, but an exception leaving it would reach no caller. So a failure of
// submitAll() is caught here and ends as a console line.
QCoro::Task<void> NewChangeTrackingDemo::runSubmission()
{
    std::exception_ptr failure;
    try {
        co_await m_tracker->submitAll();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        tessaro::console::print(QStringLiteral("🎉 All entities submitted successfully!"));
        co_return;
    }
    QString description;
    try {
        // Throwing the stored exception again is the way to sort it by type. A std::exception
        // gives its own text, read as UTF-8; any other thrown type has no text to ask for.
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        description = QString::fromUtf8(error.what());
    } catch (...) {
        description = QStringLiteral("unknown error");
    }
    tessaro::console::print(QStringLiteral("❌ Submission failed: ") + description);
}

// Rewrites the whole screen, whichever signal came in. The statistics are last, so they show the
// counters as they stand after the fields have been validated.
void NewChangeTrackingDemo::refresh()
{
    refreshFields();
    refreshKeywords();
    refreshStatus();
    refreshCacheStatistics();
}

void NewChangeTrackingDemo::refreshFields()
{
    ShowcaseAppEntity &entity = *m_appEntity;
    setInputText(m_appNameInput, entity.appName());
    setInputText(m_subtitleInput, entity.subtitle());
    setInputText(m_versionInput, entity.version());
    // Same rule as in setInputText(): setPlainText() would reset the cursor and the undo history,
    // so equal text is left alone. The blocker keeps the textChanged handler from running for text
    // that has just come from the entity.
    if (m_descriptionInput->toPlainText() != entity.appDescription()) {
        const QSignalBlocker blocker(m_descriptionInput);
        m_descriptionInput->setPlainText(entity.appDescription());
    }

    const ValidationResult name = entity.appNameField().validate();
    // An empty name shows no icon, but if it fails validation the message below still appears,
    // because that depends on the result alone.
    m_appNameIcon->setVisible(!entity.appName().isEmpty());
    if (name.isValid())
        setSymbol(m_appNameIcon, QStringLiteral("checkmark.circle.fill"), color(ColorRole::Green), TextStyle::Caption);
    else
        setSymbol(m_appNameIcon, QStringLiteral("exclamationmark.circle.fill"), color(ColorRole::Red),
                  TextStyle::Caption);
    // The severity picks the colour: red for an error, orange for anything milder.
    showMessage(m_appNameMessage, !name.isValid(), name.message(),
                color(name.severity() == ValidationSeverity::error ? ColorRole::Red : ColorRole::Orange));

    // The subtitle is optional, so a failed check gives an orange triangle where the other fields
    // show a red circle, and an empty one shows no icon.
    const ValidationResult subtitle = entity.subtitleField().validate();
    m_subtitleIcon->setVisible(!entity.subtitle().isEmpty());
    if (subtitle.isValid())
        setSymbol(m_subtitleIcon, QStringLiteral("checkmark.circle.fill"), color(ColorRole::Green), TextStyle::Caption);
    else
        setSymbol(m_subtitleIcon, QStringLiteral("exclamationmark.triangle.fill"), color(ColorRole::Orange),
                  TextStyle::Caption);

    // Unlike the other two, this icon is never hidden, so an empty version shows its result as
    // well.
    const ValidationResult version = entity.versionField().validate();
    if (version.isValid())
        setSymbol(m_versionIcon, QStringLiteral("checkmark.circle.fill"), color(ColorRole::Green), TextStyle::Caption);
    else
        setSymbol(m_versionIcon, QStringLiteral("exclamationmark.circle.fill"), color(ColorRole::Red),
                  TextStyle::Caption);
    showMessage(m_versionMessage, !version.isValid(), version.message(), color(ColorRole::Red));
}

void NewChangeTrackingDemo::refreshKeywords()
{
    const QStringList keywords = m_appEntity->keywords();
    m_keywordCounter->setText(tr("%1/100 keywords").arg(keywords.size()));
    // An empty area is hidden so that the block leaves no gap for it.
    m_chipArea->setVisible(!keywords.isEmpty());
    // refresh() runs on every keystroke in any field, so the chips are rebuilt only when the list
    // differs from the one last shown. The counter and the visibility above are cheap and set each
    // time.
    if (keywords == m_shownChips)
        return;
    m_shownChips = keywords;
    QLayout *flow = m_chipArea->layout();
    while (QLayoutItem *item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor blue = color(ColorRole::Blue);
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        auto *chip = new QFrame(m_chipArea);
        chip->setObjectName(QStringLiteral("keywordChip"));
        // The alpha value runs from 0 to 255, so 26 is a tint of about 10%. The #keywordChip
        // selector limits the style to the frame; without it the label and the button inside would
        // get the background and the rounded corners too.
        chip->setStyleSheet(QStringLiteral("#keywordChip { background: rgba(%1, %2, %3, 26); border-radius: 8px; }")
                                .arg(blue.red())
                                .arg(blue.green())
                                .arg(blue.blue()));
        auto *chipLayout = new QHBoxLayout(chip);
        chipLayout->setContentsMargins(8, 4, 8, 4);
        chipLayout->setSpacing(4);
        auto *text = new QLabel(keywords[i], chip);
        text->setFont(theme::font(TextStyle::Caption));
        auto *remove = new QToolButton(chip);
        remove->setText(QStringLiteral("×"));
        remove->setAutoRaise(true);
        remove->setFont(theme::font(TextStyle::Caption));
        remove->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: none; padding: 0; }").arg(color(ColorRole::Red).name()));
        // The button's text is only a cross, so screen readers get the keyword it removes.
        remove->setAccessibleName(tr("Remove %1").arg(keywords[i]));
        // The index is captured by value and stays right because any change to the list rebuilds
        // all chips. After removing 1 from three keywords, the old 2 gets a new chip with index 1.
        connect(remove, &QToolButton::clicked, this, [this, i] { removeKeyword(i); });
        chipLayout->addWidget(text);
        chipLayout->addWidget(remove);
        flow->addWidget(chip);
    }
}

void NewChangeTrackingDemo::refreshStatus()
{
    const UnifiedChangeTracker &tracker = *m_tracker;
    const bool changed = tracker.hasUnsavedChanges();
    setSymbol(m_changesIcon, changed ? QStringLiteral("circle.fill") : QStringLiteral("circle"),
              color(changed ? ColorRole::Orange : ColorRole::Green), TextStyle::Subheadline);
    m_changesValue->setText(changed ? tracker.changeDescription() : tr("No changes"));

    const bool valid = tracker.isValid();
    setSymbol(m_validationIcon,
              valid ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.circle.fill"),
              color(valid ? ColorRole::Green : ColorRole::Red), TextStyle::Subheadline);
    // takeAt() hands over the item, and deleting an item does not delete its widget, so both are
    // deleted. The loop ends when the layout is empty and takeAt() returns null.
    while (QLayoutItem *item = m_validationLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget *linesParent = m_validationLines->parentWidget();
    if (valid) {
        auto *line = secondaryValue(linesParent);
        line->setText(tr("✅ All valid"));
        m_validationLines->addWidget(line);
    } else {
        const QStringList errors = tracker.validationErrors();
        auto *summary = secondaryValue(linesParent);
        // Two errors give three labels: this summary and one bulleted line for each.
        summary->setText(tr("❌ %1 error(s)").arg(errors.size()));
        m_validationLines->addWidget(summary);
        for (const QString &error : errors) {
            auto *line = textLabel(QStringLiteral("• ") + error, TextStyle::Caption, linesParent);
            setTextColor(line, ColorRole::Red);
            m_validationLines->addWidget(line);
        }
    }

    const bool canSubmit = tracker.canSubmit();
    setSymbol(m_canSubmitIcon, canSubmit ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("clock.circle"),
              color(canSubmit ? ColorRole::Green : ColorRole::Orange), TextStyle::Subheadline);
    m_canSubmitValue->setText(canSubmit ? tr("✅ Ready") : tr("⏳ Not ready"));
    m_entitiesValue->setText(tr("%1 registered, %2 with changes")
                                 .arg(tracker.registeredEntities().size())
                                 .arg(tracker.entitiesWithChanges().size()));

    // Discarding needs only an unsaved change, valid or not, while submitting depends on the
    // tracker's own canSubmit().
    m_discardButton->setEnabled(changed);
    m_submitButton->setEnabled(canSubmit);
}

void NewChangeTrackingDemo::refreshCacheStatistics()
{
    const double rate = m_cache.hitRate();
    m_validationsValue->setText(QString::number(m_cache.totalRequests()));
    m_cacheHitsValue->setText(QString::number(m_cache.cacheHits()));
    setTextColor(m_cacheHitsValue, ColorRole::Green);
    // Decimals are cut off, not rounded: a rate of 0.666 shows 66%.
    m_hitRateValue->setText(QStringLiteral("%1%").arg(qint64(rate * 100)));
    // Exactly half is still orange. The test uses the uncut rate, so 0.504 shows 50% in green.
    setTextColor(m_hitRateValue, rate > 0.5 ? ColorRole::Green : ColorRole::Orange);
    m_cacheSizeValue->setText(QString::number(m_cache.cacheSize()));
}

} // namespace vantro
