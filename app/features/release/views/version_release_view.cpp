#include "version_release_view.h"

#include "app_store_content_section.h"
#include "build_views.h"
#include "kit_style.h"
#include "layout_now.h"
#include "modern_detail_view.h"
#include "motion.h"
#include "pending_changes_indicator.h"
#include "pointer_anchor.h"
#include "pop_motion.h"
#include "release_type_option_row.h"
#include "release_type_text.h"
#include "section_header.h"
#include "symbol_view.h"
#include "tracked_date_picker.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"
#include "tracked_option_selector.h"
#include "version_release.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace tessaro {

using namespace kit;

namespace {

// In a scroll area other than a detail page (whose own anchor holds what is
// pressed), keeps a picked build card where the pointer is while the page around it
// changes for a moment: choosing a build shows the pending-changes bar above
// the form and rebuilds the cards, and the page would otherwise move the
// picked card away from under the pointer. It follows the card by build id
// (the card itself is replaced), lets go once the page has stopped changing,
// and at once when the user scrolls, so it never fights the user and an idle
// page runs nothing.
class PickedCardAnchor final : public QObject {
public:
    PickedCardAnchor(QScrollArea *area, std::function<QWidget *()> card)
        : QObject(area->widget())
        , m_area(area)
        , m_card(std::move(card))
    {
        if (QWidget *current = m_card())
            m_y = current->mapTo(m_area->viewport(), QPoint()).y();
        area->widget()->installEventFilter(this);
        // Let go at once: a realignment already queued must not undo the user's scroll.
        connect(area->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
            m_area = nullptr;
            deleteLater();
        });
        m_release.setSingleShot(true);
        connect(&m_release, &QTimer::timeout, this, &QObject::deleteLater);
        // Time for the change to start; a busy machine may take a while.
        m_release.start(kFirstChange);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
            QTimer::singleShot(0, this, [this] { realign(); });
            m_release.start(std::max(m_release.remainingTime(), int(kSettled.count())));
        }
        return false;
    }

private:
    static constexpr std::chrono::milliseconds kFirstChange{1000};
    static constexpr std::chrono::milliseconds kSettled{400};

    void realign()
    {
        QWidget *card = m_area ? m_card() : nullptr;
        // A card just built is not placed until its layout shows it.
        if (!card || !card->isVisible() || !m_y)
            return;
        const int moved = card->mapTo(m_area->viewport(), QPoint()).y() - *m_y;
        if (moved != 0)
            m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->value() + moved);
    }

    QPointer<QScrollArea> m_area;
    std::function<QWidget *()> m_card;
    std::optional<int> m_y;
    QTimer m_release;
};

constexpr int kCardWidth = 220;
constexpr int kCardSpacing = 20;
// A little past the card's 0.2 s exit, so it is out of sight when it goes.
constexpr int kCardLeaveMs = 250;

// The faint rounded panel the release type options lie on.
class OptionPanel : public PanelWidget {
public:
    explicit OptionPanel(QWidget *parent)
        : PanelWidget(parent)
    {
        setPanel(8, quaternaryFill(0.1));
    }
};

} // namespace

VersionReleaseView::VersionReleaseView(VersionRelease *entity, bool isEditMode, QWidget *parent)
    : QWidget(parent)
    , m_entity(entity)
    , m_editMode(isEditMode)
{
    m_controls = new QWidget;
    auto *column = new QVBoxLayout(m_controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *header =
        new SectionHeader(QString(), QStringLiteral("cube.box.fill"), theme::color(ColorRole::Mint), m_controls);
    m_headerTitle = header->findChild<QLabel *>(QStringLiteral("title"));
    column->addWidget(header);
    auto *blocks = new QVBoxLayout;
    blocks->setSpacing(24);
    blocks->addWidget(makeBuildPicker());
    blocks->addWidget(makeVersionInformation());
    blocks->addWidget(makeReleaseSettings());
    column->addLayout(blocks);

    m_container = new TrackedFormContainer(
        entity, isEditMode ? TrackedFormContainer::Mode::edit : TrackedFormContainer::Mode::readonly, m_controls, this);
    if (PendingChangesIndicator *bar = m_container->pendingChanges())
        bar->setSavingDetail(PendingChangesIndicator::savingToAppStore());
    // Without editing rights nothing here may be changed, not even locally.
    m_controls->setEnabled(isEditMode);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_container);

    connect(&entity->primaryBuild, &vantro::TrackedBase::stateChanged, this, [this] {
        refreshHeader();
        rebuildBuilds();
    });
    connect(&entity->primaryBuild, &vantro::TrackedBase::originalValueChanged, this, &VersionReleaseView::refreshHeader);
    connect(entity, &VersionRelease::availableBuildsChanged, this, &VersionReleaseView::rebuildBuilds);
    connect(&entity->releaseType, &vantro::TrackedBase::stateChanged, this, &VersionReleaseView::refreshDateRow);
    connect(&entity->earliestReleaseDate, &vantro::TrackedBase::stateChanged, this,
            &VersionReleaseView::refreshDateRow);
    refreshHeader();
    rebuildBuilds();
    refreshDateRow();
}

VersionReleaseView::~VersionReleaseView()
{
    // The focus leaves a control while the widgets go, and a date typed there
    // still reaches the entity: by then this part of the view has gone.
    if (!m_entity)
        return;
    disconnect(m_entity, nullptr, this, nullptr);
    for (const vantro::TrackedBase *field : {static_cast<const vantro::TrackedBase *>(&m_entity->primaryBuild),
                                             static_cast<const vantro::TrackedBase *>(&m_entity->releaseType),
                                             static_cast<const vantro::TrackedBase *>(&m_entity->earliestReleaseDate)})
        disconnect(field, nullptr, this, nullptr);
}

QString VersionReleaseView::currentBuildTitle() const
{
    return m_headerTitle ? m_headerTitle->text() : QString();
}

QList<SelectableBuildColumn *> VersionReleaseView::buildCards() const
{
    return m_cards;
}

QList<ReleaseTypeOptionRow *> VersionReleaseView::releaseTypeRows() const
{
    QList<ReleaseTypeOptionRow *> rows;
    for (QWidget *row : m_releaseSelector->rows())
        if (auto *option = qobject_cast<ReleaseTypeOptionRow *>(row))
            rows.append(option);
    return rows;
}

QString VersionReleaseView::releaseTypeMessage() const
{
    return m_releaseSelector->showsValidationRow() ? m_releaseSelector->validationText() : QString();
}

QWidget *VersionReleaseView::makeBuildPicker()
{
    auto *picker = new QWidget(m_controls);
    auto *column = new QVBoxLayout(picker);
    column->setContentsMargins(0, 0, 0, 0);

    m_emptyBuilds = new QWidget(picker);
    auto *empty = new QVBoxLayout(m_emptyBuilds);
    empty->setContentsMargins(0, 32, 0, 32);
    empty->setSpacing(16);
    empty->addWidget(new SymbolView(QStringLiteral("cube.box"),
                                    theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.6), 48, 56),
                     0, Qt::AlignHCenter);
    auto *title = makeLabel(tr("No builds available"), TextStyle::Headline, theme::color(ColorRole::PrimaryText),
                            m_emptyBuilds, QFont::Medium);
    title->setAlignment(Qt::AlignHCenter);
    empty->addWidget(title);
    auto *explanation =
        makeLabel(tr("Builds will appear here once they are uploaded and processed by App Store Connect."),
                  TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), m_emptyBuilds);
    explanation->setAlignment(Qt::AlignHCenter);
    empty->addWidget(explanation);
    column->addWidget(m_emptyBuilds);

    m_buildsFailure = makeLabel(QString(), TextStyle::Subheadline, theme::color(ColorRole::Red), picker);
    m_buildsFailure->setObjectName(QStringLiteral("buildsFailure"));
    m_buildsFailure->hide();
    column->addWidget(m_buildsFailure);

    m_buildGrid = new QWidget(picker);
    m_buildGrid->installEventFilter(this);
    // The cards keep their own height; the page takes any room left.
    m_buildGrid->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_buildLayout = new QGridLayout(m_buildGrid);
    m_buildLayout->setContentsMargins(16, 12, 16, 12);
    m_buildLayout->setHorizontalSpacing(kCardSpacing);
    m_buildLayout->setVerticalSpacing(16);
    column->addWidget(m_buildGrid);
    m_buildMessage = makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Red), picker);
    m_buildMessage->setObjectName(QStringLiteral("buildMessage"));
    column->addWidget(m_buildMessage);
    return picker;
}

QWidget *VersionReleaseView::makeVersionInformation()
{
    auto *block = new QWidget(m_controls);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SectionHeaderView(tr("Version Information"), QStringLiteral("number.circle"),
                                            theme::color(ColorRole::Blue), block));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(8);

    TrackedEditableFieldRow::Options version;
    version.label = tr("Version Number");
    version.icon = QStringLiteral("number");
    version.iconColor = theme::color(ColorRole::Blue);
    version.placeholder = QStringLiteral("1.0.0");
    version.isRequired = true;
    version.subtitle = tr("Required • Follow semantic versioning (e.g., 1.0.0)");
    m_versionRow = new TrackedEditableFieldRow(m_entity->versionNumber, version, block);
    rows->addWidget(m_versionRow);

    TrackedEditableFieldRow::Options copyright;
    copyright.label = tr("Copyright");
    copyright.icon = QStringLiteral("c.circle");
    copyright.iconColor = theme::color(ColorRole::Purple);
    copyright.placeholder = tr("© %1 Your Company Name").arg(m_entity->clock()().date().year());
    copyright.subtitle = tr("Optional • Protects your intellectual property");
    copyright.characterLimit = 4000;
    m_copyrightRow = new TrackedEditableFieldRow(m_entity->copyright, copyright, block);
    rows->addWidget(m_copyrightRow);
    column->addLayout(rows);
    return block;
}

QWidget *VersionReleaseView::makeReleaseSettings()
{
    auto *block = new QWidget(m_controls);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        new SectionHeaderView(tr("Release Settings"), QStringLiteral("gear"), theme::color(ColorRole::Green), block));

    auto *panel = new OptionPanel(block);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(12, 0, 12, 0);
    QList<ReleaseType> offered;
    for (const ReleaseType type : allReleaseTypes())
        if (type != ReleaseType::None)
            offered.append(type);
    m_releaseSelector = new TrackedOptionSelector(
        tr("Release Type"), m_entity->releaseType, offered,
        TrackedOptionSelector::RowBuilder<ReleaseType>(
            [](const ReleaseType &type, bool selected, std::function<void()> select) -> QWidget * {
                // What the user clicked stays under the pointer: the date row
                // a scheduled release brings is brought clear of the floating
                // cards when it takes the focus, or as the user scrolls to it.
                return new ReleaseTypeOptionRow(type, selected, std::move(select));
            }),
        panel);
    panelLayout->addWidget(m_releaseSelector);
    column->addWidget(panel);

    TrackedDatePicker::Options date;
    date.label = tr("Earliest Release Date");
    date.icon = QStringLiteral("calendar");
    date.iconColor = theme::color(ColorRole::Orange);
    date.isRequired = true;
    date.subtitle = tr("App will be released on or after this date once approved");
    date.clock = m_entity->clock();
    date.displayedComponents = TrackedDatePicker::Component::date | TrackedDatePicker::Component::hourAndMinute;
    // App Store Connect keeps the whole UTC hour of the date: pick what will be sent.
    date.wholeHours = true;
    date.note = tr("Release times are whole hours in UTC: App Store Connect keeps only the hour.");
    // A stored date that has passed (or lies far ahead) warns without
    // blocking the save, with the row's own validation symbol.
    date.showsWarnings = true;
    m_datePicker = new TrackedDatePicker(m_entity->earliestReleaseDate, date, block);
    m_datePicker->installEventFilter(this);
    column->addWidget(m_datePicker);
    m_dateBlock = block;
    block->installEventFilter(this);

    return block;
}

void VersionReleaseView::refreshHeader()
{
    if (!m_entity || !m_headerTitle)
        return;
    // The build the version has is the saved one; a build chosen since is
    // named as the choice it is until the save sends it.
    const auto numberOf = [](const std::optional<AppBuild> &build) {
        return build && build->attributes.version ? *build->attributes.version : tr("None");
    };
    const QString saved = numberOf(m_entity->primaryBuild.originalValue());
    const QString chosen = numberOf(m_entity->primaryBuild.wrappedValue());
    m_headerTitle->setText(chosen == saved ? tr("Current Build: %1").arg(saved)
                                           : tr("Current Build: %1 (%2 chosen, not saved yet)").arg(saved, chosen));
    // No build attached: App Review will not take the version, say so here.
    const vantro::ValidationResult result = m_entity->primaryBuild.validationResult();
    QString text = result.message();
    if (result.businessReason())
        text += QStringLiteral(" • ") + *result.businessReason();
    m_buildMessage->setText(text);
    m_buildMessage->setVisible(!result.message().isEmpty());
}

QString VersionReleaseView::buildsFailureText() const
{
    return m_buildsFailure->isHidden() ? QString() : m_buildsFailure->text();
}

QString VersionReleaseView::buildMessage() const
{
    return m_buildMessage->isHidden() ? QString() : m_buildMessage->text();
}

void VersionReleaseView::orderTabsAsShown()
{
    // Widgets join the window's Tab chain in the order they are made, and
    // the cards are made again whenever the builds change, often after the
    // store has answered and the rest of the page stands: Tab would reach
    // them after everything else. The chain is laid again in the order the
    // page shows its parts, starting where the editor itself stands.
    QList<QWidget *> chain;
    for (QWidget *widget = m_controls->nextInFocusChain(); widget != m_controls; widget = widget->nextInFocusChain()) {
        if (m_controls->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
            chain.append(widget);
    }
    QList<QWidget *> order(m_cards.cbegin(), m_cards.cend());
    for (const QWidget *part : {static_cast<QWidget *>(m_versionRow), static_cast<QWidget *>(m_copyrightRow),
                                static_cast<QWidget *>(m_releaseSelector), static_cast<QWidget *>(m_datePicker)}) {
        for (QWidget *widget : std::as_const(chain))
            if (part->isAncestorOf(widget))
                order.append(widget);
    }
    for (QWidget *widget : std::as_const(chain))
        if (!order.contains(widget) && !m_buildGrid->isAncestorOf(widget))
            order.append(widget);
    // Qt links only widgets that take the focus; the editor's own widget
    // takes it for as long as the first link is made.
    const Qt::FocusPolicy policy = m_controls->focusPolicy();
    m_controls->setFocusPolicy(Qt::TabFocus);
    QWidget *previous = m_controls;
    for (QWidget *widget : std::as_const(order)) {
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    m_controls->setFocusPolicy(policy);
}

void VersionReleaseView::rebuildBuilds()
{
    if (!m_entity)
        return;
    const QList<AppBuild> builds = m_entity->availableBuilds();
    const std::optional<AppBuild> &primary = m_entity->primaryBuild.wrappedValue();
    // A list that could not be read is said so, never shown as no builds.
    const QString failure = m_entity->buildsFailure();
    m_buildsFailure->setText(failure.isEmpty()
                                 ? QString()
                                 : tr("The builds to choose from could not be loaded from App Store Connect: %1. "
                                      "Refresh the app details to try again.")
                                       .arg(failure.endsWith(u'.') ? failure.chopped(1) : failure));
    m_buildsFailure->setVisible(!failure.isEmpty());
    // The same builds keep their cards and only the choice moves, so the
    // pick springs across and the grid stays as it is.
    const bool sameBuilds = !m_cards.isEmpty() && m_cards.size() == builds.size() &&
                            std::equal(builds.cbegin(), builds.cend(), m_cards.cbegin(),
                                       [](const AppBuild &build, const SelectableBuildColumn *card) {
                                           return card->build().id == build.id;
                                       });
    if (sameBuilds) {
        for (SelectableBuildColumn *card : std::as_const(m_cards))
            card->setSelected(primary && primary->id == card->build().id);
        return;
    }
    // The new cards stand in the grid, shown, before the old ones leave, so
    // the grid is never empty in between. A card may be rebuilt from its own
    // click: it is deleted only once that click has finished.
    const QList<SelectableBuildColumn *> old = m_cards;
    for (SelectableBuildColumn *card : old)
        m_buildLayout->removeWidget(card);
    m_cards.clear();
    m_emptyBuilds->setVisible(builds.isEmpty() && failure.isEmpty());
    m_buildGrid->setVisible(!builds.isEmpty());
    const QDateTime now = m_entity->clock()();
    for (const AppBuild &build : builds) {
        auto *card = new SelectableBuildColumn(build, primary && primary->id == build.id, now, m_buildGrid);
        connect(card, &SelectableBuildColumn::tapped, this, [this, card] { toggleBuild(card); });
        // A page's anchor follows a picked card into the one built for its build.
        PointerAnchor::setAim(card, QStringLiteral("build ") + build.id);
        m_cards.append(card);
    }
    m_columns = 0;
    layOutBuilds();
    orderTabsAsShown();
    // A build new to the grid grows in from 80 % while it fades in; one
    // that was there already simply takes its old card's place.
    const bool animate = m_buildGrid->isVisible() && !old.isEmpty();
    for (SelectableBuildColumn *card : std::as_const(m_cards)) {
        const bool known = std::any_of(old.cbegin(), old.cend(), [card](const SelectableBuildColumn *previous) {
            return previous->build().id == card->build().id;
        });
        if (animate && !known)
            motion::popIn(card, 0.8);
        else
            card->show();
    }
    // The clicked card has the focus: hiding it would pass the focus on, and
    // a scroll area scrolls to whatever takes it. The same build's new card
    // takes it first, in place.
    for (SelectableBuildColumn *card : old) {
        if (!card->hasFocus())
            continue;
        for (SelectableBuildColumn *replacement : std::as_const(m_cards))
            if (replacement->build().id == card->build().id)
                replacement->setFocus(Qt::OtherFocusReason);
    }
    for (SelectableBuildColumn *card : old) {
        const bool kept = std::any_of(m_cards.cbegin(), m_cards.cend(), [card](const SelectableBuildColumn *next) {
            return next->build().id == card->build().id;
        });
        if (kept || !card->isVisible()) {
            card->hide();
            card->deleteLater();
            continue;
        }
        // A build that went shrinks to 80 % and fades where it stood; the
        // card goes once it has gone from sight, and Tab no longer stops there.
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        card->setFocusPolicy(Qt::NoFocus);
        card->raise();
        motion::popOut(card, 0.8);
        QTimer::singleShot(kCardLeaveMs, card, &QObject::deleteLater);
    }
}

void VersionReleaseView::layOutBuilds()
{
    const int available = std::max(kCardWidth, m_buildGrid->width() - 32);
    const int columns = std::max(1, (available + kCardSpacing) / (kCardWidth + kCardSpacing));
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (SelectableBuildColumn *card : std::as_const(m_cards))
        m_buildLayout->removeWidget(card);
    for (int c = 0; c < m_buildLayout->columnCount(); ++c)
        m_buildLayout->setColumnStretch(c, 0);
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_buildLayout->addWidget(m_cards[i], int(i / columns), int(i % columns));
    for (int c = 0; c < columns; ++c)
        m_buildLayout->setColumnStretch(c, 1);
}

void VersionReleaseView::keepFocusOffTheDate()
{
    // The date going with the type that needed it, the keyboard stays on
    // the type now chosen: hidden in the focus, the date would hand it on as
    // a Tab does, to the next section's first field with its text selected.
    // Its window's own focus counts too, as a question over the window may
    // be up, and the focus may come back to the date while it fades out.
    const QWidget *held = m_datePicker->window()->focusWidget();
    if (!held || !m_datePicker->isAncestorOf(held))
        return;
    chosenTypeControl()->setFocus(Qt::OtherFocusReason);
}

QWidget *VersionReleaseView::chosenTypeControl() const
{
    QWidget *chosen = m_releaseSelector;
    for (ReleaseTypeOptionRow *row : releaseTypeRows())
        if (m_entity && row->releaseType() == m_entity->releaseType.wrappedValue())
            chosen = row;
    return chosen;
}

bool VersionReleaseView::eventFilter(QObject *watched, QEvent *event)
{
    // Sent before the hidden date would hand the focus on.
    // Gone, the row hands no focus on: a type it named may be chosen no more.
    if (watched == m_datePicker && event->type() == QEvent::Hide) {
        keepFocusOffTheDate();
        if (!m_dateShown)
            m_datePicker->dateEdit()->setFocusProxy(nullptr);
    }
    // The date row coming or going, or its message closing up step by step,
    // changes the height of every level up to the page. Each level would
    // take it one turn of the event loop after the one inside it, and a
    // level still as tall as before gives the room to what stands above:
    // the release types would drop under the pointer for a frame, by as
    // much as the whole row. All levels take it in this one moment instead.
    if (watched == m_dateBlock && event->type() == QEvent::LayoutRequest && !m_layingOut) {
        m_layingOut = true;
        QCoreApplication::sendEvent(m_dateBlock, event);
        layOutNow(m_dateBlock);
        m_layingOut = false;
        return true;
    }
    // The grid learns its width only once the form around it is laid out.
    if (watched == m_buildGrid && event->type() == QEvent::Resize)
        layOutBuilds();
    return QWidget::eventFilter(watched, event);
}

// The version's build can be replaced but never removed (App Store Connect
// has no request for it), so clicking the chosen card keeps it chosen.
void VersionReleaseView::toggleBuild(SelectableBuildColumn *card)
{
    if (!m_entity)
        return;
    const std::optional<AppBuild> &primary = m_entity->primaryBuild.wrappedValue();
    if (primary && primary->id == card->build().id)
        return;
    const AppBuild build = card->build();
    // On a page that keeps what is pressed in place, the card (and the one
    // built anew for its build) is held there as every level around it
    // takes its new height, before any frame shows it moved.
    if (ModernDetailView *page = ModernDetailView::around(this)) {
        page->pointerAnchor()->holdPlaceOf(card);
        m_entity->selectBuild(build);
        return;
    }
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QPointer<VersionReleaseView> self(this);
        const QString id = build.id;
        new PickedCardAnchor(area, [self, id]() -> QWidget * {
            if (!self)
                return nullptr;
            for (SelectableBuildColumn *candidate : std::as_const(self->m_cards))
                if (candidate->build().id == id)
                    return candidate;
            return nullptr;
        });
        break;
    }
    m_entity->selectBuild(build);
}

void VersionReleaseView::refreshDateRow()
{
    if (!m_entity)
        return;
    const bool scheduled = m_entity->releaseType.wrappedValue() == ReleaseType::Scheduled;
    // The date row grows in from 95 % while it fades in, and leaves the same way.
    if (scheduled != m_dateShown) {
        m_dateShown = scheduled;
        if (scheduled) {
            m_datePicker->dateEdit()->setFocusProxy(nullptr);
            motion::popIn(m_datePicker, 0.95);
        } else {
            keepFocusOffTheDate();
            motion::popOut(m_datePicker, 0.95);
        }
    }
    // While it fades out, focus given back to the date (a discard answered
    // from a question) goes to the type chosen now, however often the type
    // changed since the row began to leave.
    if (!scheduled && !m_datePicker->isHidden())
        m_datePicker->dateEdit()->setFocusProxy(chosenTypeControl());
}

QString VersionReleaseView::dateWarning() const
{
    if (!m_entity)
        return QString();
    const vantro::ValidationResult result = m_entity->earliestReleaseDate.validationResult();
    const bool warns =
        result.isValid() && result.severity() >= vantro::ValidationSeverity::warning && !result.message().isEmpty();
    if (!warns || !motion::isRevealed(m_datePicker->messageLine()))
        return QString();
    const QString fix = m_datePicker->suggestedFixLabel();
    return fix.isEmpty() ? m_datePicker->messageText() : m_datePicker->messageText() + u' ' + fix;
}

QWidget *makeVersionReleaseSectionView(VersionRelease *entity, bool canEdit, QWidget *parent)
{
    return new AppStoreContentSection(
        VersionReleaseView::tr("Version & Release"),
        VersionReleaseView::tr("Configure version information and release settings for your app."),
        QStringLiteral("app.badge"),
        theme::color(ColorRole::Green), new VersionReleaseView(entity, canEdit), parent);
}

} // namespace tessaro
