#include "generic_module_view.h"

#include "console.h"
#include "field_place.h"
#include "form_layout.h"
#include "kit_style.h"
#include "motion.h"
#include "pop_motion.h"
#include "readiness_slot.h"
#include "save_key.h"
#include "submission_readiness_floating_button.h"
#include "submission_readiness_view.h"
#include "vantro_save_prompt.h"
#include "wheel_forward.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QMargins>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace tessaro {

namespace {
constexpr int kSideBySideSpacing = SubmissionReadinessView::kSideBySideSpacing;
// Stacked, the room each card keeps for its shadow already parts them.
constexpr int kStackedSpacing = 6;
// How long a card that has just come up, or moved, takes no click: one aimed
// at what stood there before it is on its way already.
constexpr std::chrono::milliseconds kArrivalGrace{500};
} // namespace

// Takes the clicks that land on it and does nothing with them.
class ClickShield final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
};

// The shadows of the cards on the bar, painted under it. The bar's mask holds
// only the drawn cards, so that a click on a shadow reaches the page the
// shadow falls on; a shadow a card painted itself would be cut off by that
// mask along the card's edges. Each card is shown as it stands now: grown
// under the pointer, or on its way in or out.
class CardShadowLayer final : public QWidget {
public:
    explicit CardShadowLayer(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("moduleCardShadows"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    // The cards standing on `bar`, whose shadows this layer paints from now on.
    void setCards(QWidget *bar, const QList<QWidget *> &cards)
    {
        m_bar = bar;
        QList<QPointer<QWidget>> kept;
        for (QWidget *card : cards) {
            auto *caster = dynamic_cast<motion::ShadowCaster *>(card);
            if (!caster)
                continue;
            kept.append(card);
            if (m_cards.contains(card))
                continue;
            caster->setShadowHosted(true);
            card->installEventFilter(this);
        }
        for (const QPointer<QWidget> &gone : std::as_const(m_cards))
            if (gone && !kept.contains(gone)) {
                gone->removeEventFilter(this);
                if (auto *caster = dynamic_cast<motion::ShadowCaster *>(gone.data()))
                    caster->setShadowHosted(false);
            }
        m_cards = kept;
        refresh();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const Cast &cast : casts()) {
            painter.save();
            // Within the card's own place, as the card itself is drawn. A card
            // sliding in or out of its place is seen only within its drawn
            // shape's place (the mask): it goes down behind that foot line,
            // and its shadow with it.
            painter.setClipRect(cast.place.adjusted(0, 0, 0, cast.pop.withinPlace ? -cast.footRoom : 0));
            painter.translate(QPointF(cast.place.topLeft()) + cast.pop.offset);
            painter.setOpacity(cast.pop.opacity);
            motion::scaleAbout(painter, QRectF(QPointF(), QSizeF(cast.place.size())).center(), cast.pop.scale);
            motion::paintCardShadow(painter, cast.shadow);
            painter.restore();
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A card paints itself again whenever it looks different (it grew
        // under the pointer); it moves, comes, goes, or slides a step.
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::DynamicPropertyChange:
            if (event->type() != QEvent::DynamicPropertyChange || motion::isPopStep(event))
                refresh();
            break;
        default: break;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    struct Cast {
        QRect place;
        // The room kept below the drawn card for its shadow.
        int footRoom = 0;
        motion::PopPlacement pop;
        motion::CardShadow shadow;
        bool operator==(const Cast &) const = default;
    };

    QList<Cast> casts() const
    {
        QList<Cast> found;
        if (!m_bar)
            return found;
        for (const QPointer<QWidget> &card : m_cards) {
            if (!card || !card->isVisibleTo(m_bar))
                continue;
            const auto *caster = dynamic_cast<const motion::ShadowCaster *>(card.data());
            found.append({QRect(card->mapTo(m_bar, QPoint(0, 0)), card->size()),
                          card->property(kit::kShadowMarginsProperty).value<QMargins>().bottom(),
                          motion::popPlacement(card), caster->cardShadow()});
        }
        return found;
    }

    // Painted again only when a shadow changed: the cards paint themselves
    // again as this layer does beneath them.
    void refresh()
    {
        QList<Cast> now = casts();
        if (now == m_shown)
            return;
        m_shown = std::move(now);
        update();
    }

    QPointer<QWidget> m_bar;
    QList<QPointer<QWidget>> m_cards;
    QList<Cast> m_shown;
};

GenericModuleView::GenericModuleView(Values values, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("moduleFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new kit::FormLayout(values.businessTitle, values.businessDescription, values.businessIcon, values.content);
    layout->addWidget(m_page);

    m_shadows = new CardShadowLayer(this);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("moduleFloatingBar"));
    m_bar->setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSideBySideSpacing);
    m_changeTracker = values.changeTracker;
    m_content = values.content;
    m_saver = values.saver;
    if (values.allowSubmission)
        addPrompt();
    const std::optional<AppStore::ReviewSubmissionInfo> submission =
        values.version ? values.version->reviewSubmission() : std::nullopt;
    const bool canCancel = submission && submission->canCancel();
    if (values.submissionAccessory || values.allowSubmission) {
        ReadinessSlotInputs inputs;
        inputs.changeTracker = values.changeTracker;
        inputs.appReleaseService = values.appReleaseService;
        inputs.appId = values.appId;
        inputs.accessory = values.submissionAccessory;
        inputs.version = values.version;
        inputs.showSubmissionButtons = values.allowSubmission || canCancel;
        inputs.fields = values.content;
        inputs.saver = values.saver;
        m_readiness = makeReadinessSlot(std::move(inputs));
        row->addWidget(m_readiness, 0, Qt::AlignBottom);
    }
    m_shield = new ClickShield(m_bar);
    m_shield->hide();
    m_arrivalGrace = new QTimer(this);
    m_arrivalGrace->setSingleShot(true);
    m_arrivalGrace->setInterval(kArrivalGrace);
    connect(m_arrivalGrace, &QTimer::timeout, this, [this] {
        if (!m_pressHeld)
            releaseArrivals();
    });
    m_bar->installEventFilter(this);
    // The readiness card settles what it asks for only as it is shown: its
    // parts, told while hidden to go compact, tell nobody, and the bar
    // placed before would keep their full-padded height as a taller card.
    if (m_readiness)
        m_readiness->installEventFilter(this);
    m_bar->raise();
    // Scrolled, the page's own end blank comes to stand where the prompt
    // would, or leaves it to the fields above it. A scroll down that brings
    // the page's end up as the view grows stops there, short of where it
    // was going, never back above where it started: how far one turn of the
    // wheel goes does not decide whether the view reaches down to the cards.
    m_scrollWatch = connect(m_page->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const int from = m_scrolledFrom;
        m_scrolledFrom = value;
        if (m_restFoot < m_keptFoot)
            placeFootRoom(value > from ? std::optional<int>(from) : std::nullopt);
        m_scrolledFrom = m_page->verticalScrollBar()->value();
    });
    placeBar();
}

bool GenericModuleView::keepsPromptRoom() const
{
    // The keyboard on the page keeps no room for a prompt that is not there:
    // the room is given to the page only while nothing but its own end blank
    // stands where the prompt comes, so the prompt a key brings takes it back
    // from below over that blank alone, and the field typed in, like all
    // else in the view, stays where it is, whole in sight.
    if (!m_prompt)
        return false;
    if (!m_prompt->isHidden())
        return true;
    const auto tracker = m_changeTracker;
    return tracker && (tracker->hasUnsavedChanges() || tracker->isSubmitting());
}

void GenericModuleView::placeFootRoom(std::optional<int> scrolledFrom)
{
    // At rest the prompt's room may go to the page only where the page has
    // nothing but its own end blank to show there: no field then stands
    // where the prompt comes, so the room taken back as the prompt comes
    // covers nothing anyone could have clicked, and moves nothing. The page
    // itself grows its view only by what it has below it, never sliding.
    int room = m_keptFoot;
    if (m_restFoot < m_keptFoot && m_content && !keepsPromptRoom()) {
        const int promptTop = height() - m_keptFoot;
        const int blankTop = m_content->mapTo(this, QPoint(0, m_content->height())).y();
        if (blankTop <= promptTop)
            room = m_restFoot;
    }
    m_page->setFootRoom(room, scrolledFrom);
}

void GenericModuleView::addPrompt()
{
    const std::weak_ptr<vantro::UnifiedChangeTracker> tracker = m_changeTracker;
    m_prompt = new VantroSavePrompt(
        m_changeTracker,
        [tracker] {
            if (const auto alive = tracker.lock())
                console::print(validationErrorsLine(alive->validationErrors()));
        },
        nullptr, m_saver);
    const QPointer<QWidget> fields = m_content;
    m_prompt->setFieldNavigation(
        [fields](const QString &name) { return kit::findFieldPlace(fields, name).title; },
        [fields](const QString &name) { kit::revealFieldPlace(kit::findFieldPlace(fields, name)); });
    // Before the readiness element, whenever it comes.
    static_cast<QBoxLayout *>(m_bar->layout())->insertWidget(0, m_prompt, 0, Qt::AlignBottom);
    m_prompt->installEventFilter(this);
    // A save's outcome comes to the prompt by itself, however long after the
    // last key: the band takes the room it says it in at once. Its room was
    // kept from the press (VantroSavePrompt::keptHeight()), so the page
    // stays where it is under a pointer at rest.
    connect(m_prompt, &VantroSavePrompt::saveFinished, this, [this] { placeBar(); });
    // The platform's Save key does what Save Changes does, through the
    // same save, for the whole page over its sections' own.
    const QPointer<VantroSavePrompt> prompt(m_prompt);
    kit::SaveKey::Editor page;
    page.pending = [tracker, prompt] {
        const auto alive = tracker.lock();
        return (alive && (alive->hasUnsavedChanges() || alive->isSubmitting())) ||
               (prompt && prompt->saveButton()->isEnabled());
    };
    page.save = [prompt] {
        if (prompt && prompt->saveButton()->isEnabled())
            prompt->save();
    };
    m_saveKey = new kit::SaveKey(this, std::move(page));
}

bool GenericModuleView::setAllowSubmission(bool allow,
                                           const std::optional<AppStore::ReviewSubmissionInfo> &currentReviewSubmission)
{
    const bool canCancel = currentReviewSubmission && currentReviewSubmission->canCancel();
    auto *readiness = qobject_cast<SubmissionReadinessView *>(m_readiness);
    if (!readiness && (allow || canCancel))
        return false;
    if (allow && !m_prompt) {
        addPrompt();
    } else if (!allow && m_prompt) {
        // Nothing can be saved on a read-only version: the prompt goes with
        // its key, and a save still running lives on in the shared saver.
        m_prompt->hide();
        m_prompt->deleteLater();
        m_prompt = nullptr;
        delete m_saveKey;
        m_saveKey = nullptr;
    }
    if (readiness)
        readiness->controller()->setShowSubmissionButtons(allow || canCancel);
    placeBar();
    return true;
}

GenericModuleView::~GenericModuleView()
{
    if (m_watchingPointer)
        qApp->removeEventFilter(this);
    // A page going may scroll when what this frame was is gone.
    disconnect(m_scrollWatch);
}

void GenericModuleView::noteArrivals(const QRegion &cardsOnScreen)
{
    const QRegion fresh = cardsOnScreen - m_cardsOnScreen;
    m_cardsOnScreen = cardsOnScreen;
    if (fresh.isEmpty() || !isVisible())
        return;
    // Only what is on screen now can be clicked.
    m_arriving = (m_arriving + fresh) & cardsOnScreen;
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        m_pressHeld = true;
    m_arrivalGrace->start();
    if (!m_watchingPointer) {
        m_watchingPointer = true;
        qApp->installEventFilter(this);
    }
}

bool GenericModuleView::holdsArrivals() const
{
    return !m_arriving.isEmpty() && (m_arrivalGrace->isActive() || m_pressHeld);
}

void GenericModuleView::releaseArrivals()
{
    m_pressHeld = false;
    if (m_watchingPointer) {
        m_watchingPointer = false;
        qApp->removeEventFilter(this);
    }
    if (m_arriving.isEmpty())
        return;
    m_arriving = QRegion();
    placeBar();
}

bool GenericModuleView::filterPointer(QObject *watched, QEvent *event)
{
    // A press while the cards are held is held to its end, even when that
    // comes after the moment; the end itself still goes where the press went.
    auto *window = qobject_cast<QWindow *>(watched);
    if (!window || window != this->window()->windowHandle())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressHeld = true;
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressHeld &&
               static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
        m_pressHeld = false;
        if (!m_arrivalGrace->isActive()) {
            // After the release has reached whatever took the press.
            QTimer::singleShot(0, this, [self = QPointer<GenericModuleView>(this)] {
                if (self && !self->m_pressHeld && !self->m_arrivalGrace->isActive())
                    self->releaseArrivals();
            });
        }
    }
    return false;
}

QString GenericModuleView::validationErrorsLine(const QStringList &errors)
{
    QStringList quoted;
    for (const QString &error : errors)
        quoted.append(QLatin1Char('"') + error + QLatin1Char('"'));
    return QStringLiteral("Show validation errors: [") + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void GenericModuleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The room held through a save was the prompt's at the width before.
    if (event->size().width() != event->oldSize().width())
        m_savingRoom = 0;
    placeBar();
}

void GenericModuleView::wheelEvent(QWheelEvent *event)
{
    // The band the page keeps at its foot, beside and between the cards, is
    // the page's own margin, which passes the wheel on unscrolled.
    const QWidget *viewport = m_page->viewport();
    if (!m_passingWheel && event->position().y() >= viewport->mapTo(this, QPoint(0, viewport->height())).y()) {
        scrollPageBy(event);
        return;
    }
    QWidget::wheelEvent(event);
}

void GenericModuleView::scrollPageBy(QWheelEvent *event)
{
    // A wheel the page cannot take (at its end) comes back up through this
    // frame: it goes no further than once round.
    kit::forwardWheel(event, m_page, m_passingWheel);
}

bool GenericModuleView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watchingPointer && watched != m_bar && filterPointer(watched, event))
        return true;
    // The prompt takes its whole height the moment it shows: a click may
    // come before the bar's own layout request has been dealt with.
    if ((watched == m_prompt || watched == m_readiness) && event->type() == QEvent::Show)
        placeBar();
    // Gone, the prompt gives back the room it held through a save.
    if (watched == m_prompt && event->type() == QEvent::Hide)
        placeBar();
    if (watched == m_bar) {
        if (event->type() == QEvent::LayoutRequest)
            placeBar();
        // The page goes on beneath the bars: a wheel turned over them scrolls it.
        if (event->type() == QEvent::Wheel) {
            scrollPageBy(static_cast<QWheelEvent *>(event));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

constexpr int kEdge = 16;
// Side by side again only with this much to spare: at a width on the edge of
// fitting, a hint that moves by a pixel must not flip the bars back and forth.
constexpr int kStackingSlack = 24;
// The language button beside its card counts as narrow as its name goes on
// two lines, which a narrow window leaves only a little more room than:
// its card and it side by side again with a smaller, still steady, slack.
constexpr int kAccessorySlack = SubmissionReadinessView::kAccessorySlack;
// Below this much room across, the cards are compact.
constexpr int kCompactBelow = 760;
// Below this much room down, too: a short window keeps most of its height
// for the page.
constexpr int kCompactHeightBelow = 720;

bool stackedAt(bool stackedNow, int sideBySideWidth, int room, int slack = kStackingSlack)
{
    return stackedNow ? sideBySideWidth + slack > room : sideBySideWidth > room;
}

// What a card asks for, read from the card itself: the row's own record of
// it may still be the one from before the card last changed. A card squeezed
// below its minimum cuts its texts off, so that counts too.
int wantedWidth(const QWidget *card)
{
    const int hint = std::max(card->sizeHint().width(), card->minimumSizeHint().width());
    return std::clamp(hint, card->minimumWidth(), std::max(card->minimumWidth(), card->maximumWidth()));
}

} // namespace

void GenericModuleView::placeBar()
{
    // Side by side while both fit; otherwise the prompt stands above the
    // readiness bar, so neither is cut off in a narrow window. The readiness
    // element's own accessory likewise stands above its card when even the
    // two of them do not fit side by side. Each choice is made from widths
    // that do not depend on how the bars stand now, and the row is touched
    // only when what it shows has to change: every change asks for another
    // layout, which must find nothing more to do.
    const int room = std::max(0, width() - 2 * kEdge);
    auto *readiness = qobject_cast<SubmissionReadinessView *>(m_readiness);
    // A narrow or short page gets the compact cards, so the bars over it
    // leave most of it free. Decided from the frame's size alone: the cards'
    // own sizes change with it.
    const bool compact = room < kCompactBelow || height() < kCompactHeightBelow;
    if (m_prompt) {
        m_prompt->setCompact(compact);
        m_prompt->setAvailableWidth(room);
    }
    // The accessory (the language button) only in a bar too narrow for it
    // at full padding beside the card: compact, it stands beside it still.
    if (readiness) {
        readiness->setCompact(compact);
        // Measured against the widest the card may become, not what it says
        // now: the language button keeps its look and width as the card changes.
        readiness->setAccessoryRoom(room, compact);
    }
    if (readiness)
        readiness->setStacked(
            stackedAt(readiness->isStacked(), readiness->narrowestSideBySideWidth(), room, kAccessorySlack));
    bool promptAlone = false;
    if (auto *row = qobject_cast<QBoxLayout *>(m_bar->layout())) {
        int sideBySide = 0;
        int shown = 0;
        for (int i = 0; i < row->count(); ++i) {
            const QWidget *card = row->itemAt(i)->widget();
            // The prompt counts while hidden too: the cards stand as they
            // will once it comes, so its coming moves neither of the others.
            if (!card || (card->isHidden() && card != m_prompt))
                continue;
            if (card == readiness)
                sideBySide += readiness->isStacked() ? readiness->stackedWidth() : readiness->sideBySideWidth();
            else
                sideBySide += wantedWidth(card);
            ++shown;
        }
        sideBySide += std::max(0, shown - 1) * kSideBySideSpacing;
        const bool stacked = shown > 1 && stackedAt(row->direction() == QBoxLayout::TopToBottom, sideBySide, room);
        promptAlone = m_prompt && (stacked || shown == 1);
        const auto direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        if (row->direction() != direction)
            row->setDirection(direction);
        if (const int spacing = stacked ? kStackedSpacing : kSideBySideSpacing; row->spacing() != spacing)
            row->setSpacing(spacing);
        for (int i = 0; i < row->count(); ++i) {
            QLayoutItem *item = row->itemAt(i);
            QWidget *widget = item->widget();
            if (!widget)
                continue;
            // Stacked, wrapped text takes the bar's whole width: an aligned
            // item gets only its preferred width, while the bar's height is
            // worked out for the whole width, and its last lines would be cut.
            const Qt::Alignment alignment =
                !stacked ? Qt::AlignBottom : (widget->hasHeightForWidth() ? Qt::Alignment() : Qt::AlignRight);
            if (item->alignment() != alignment)
                row->setAlignment(widget, alignment);
        }
    }
    // Wrapped text grows taller as the bar gets narrower: give it the height
    // its width needs, or its letters are cut.
    int barWidth = std::max(0, std::min(m_bar->sizeHint().width(), room));
    // A compact prompt on a row of its own takes the whole width it may,
    // whether shown or not: its message wraps no sooner than it must, and
    // neither what it says nor its coming moves the bar's edge.
    if (compact && promptAlone)
        barWidth = std::max(barWidth, std::min(room, m_prompt->maximumWidth()));
    const auto neededAt = [this](int width) {
        return m_bar->hasHeightForWidth() ? m_bar->heightForWidth(width) : m_bar->sizeHint().height();
    };
    // The room the band keeps at the page's foot, with room for the prompt
    // before it comes and for all it comes to say by itself: the page never
    // lies under a card, and nothing the prompt comes up with (a longer
    // line, its issue row) moves the page's foot. Worked out from the
    // window's size alone, never from what it says. The list Details opens
    // comes only by a click on the prompt: its room is taken from the foot
    // of the view while it is open, so the view gets shorter and nothing on
    // the page moves.
    int reserved = 0;
    // The band while the prompt is not up and no key can bring it.
    int resting = 0;
    int promptKept = 0;
    if (m_prompt) {
        promptKept = m_prompt->keptHeight(std::min(wantedWidth(m_prompt), barWidth));
        // From the press of Save until the prompt has left, one room for all
        // it says on the way (saving, the outcome, its resting line): the
        // tallest of them, so the view's foot stays where the press found
        // it, however the prompt's own measure goes as the outcome rests.
        if (m_prompt->isHidden())
            m_savingRoom = 0;
        else if (m_savingRoom > 0 || m_prompt->isSubmitting())
            m_savingRoom = promptKept = std::max(m_savingRoom, promptKept);
        if (m_prompt->isBlockerListOpen())
            promptKept += m_prompt->listRoom();
        const auto *row = qobject_cast<QBoxLayout *>(m_bar->layout());
        int others = 0;
        if (m_readiness && !m_readiness->isHidden()) {
            const int width = std::min(wantedWidth(m_readiness), room);
            others = m_readiness->hasHeightForWidth() ? m_readiness->heightForWidth(width)
                                                      : m_readiness->sizeHint().height();
        }
        resting = others;
        if (others == 0)
            reserved = promptKept;
        else if (row && row->direction() == QBoxLayout::TopToBottom)
            reserved = others + row->spacing() + promptKept;
        else
            reserved = std::max(others, promptKept);
    }
    // The list Details opens scrolls within the prompt rather than have it
    // outgrow the room kept for it.
    int needed = neededAt(barWidth);
    if (m_prompt && m_prompt->isVisible()) {
        const int promptWidth = std::max(0, std::min(wantedWidth(m_prompt), barWidth));
        const int promptNow =
            m_prompt->hasHeightForWidth() ? m_prompt->heightForWidth(promptWidth) : m_prompt->sizeHint().height();
        if (m_prompt->limitBlockerList(promptNow - promptKept)) {
            m_prompt->updateGeometry();
            needed = neededAt(barWidth);
        }
    }
    if (!m_prompt)
        reserved = resting = needed;
    const int barHeight = std::max(0, std::min(needed, height() - 2 * kEdge));
    // No card, none to come: the page goes down to the frame's foot.
    const auto footFor = [this](int cards) { return cards > 0 ? std::min(cards + kEdge + kEdge / 2, height()) : 0; };
    m_keptFoot = footFor(reserved);
    m_restFoot = std::min(footFor(resting), m_keptFoot);
    placeFootRoom();
    const QRect place(width() - kEdge - barWidth, height() - kEdge - barHeight, barWidth, barHeight);
    if (m_bar->geometry() != place)
        m_bar->setGeometry(place);
    if (children().constLast() != m_bar)
        m_bar->raise();
    if (m_shadows->geometry() != place)
        m_shadows->setGeometry(place);
    // Right under the bar: restacked only once something came between (the
    // bar raised over a sibling added), not at every placing.
    if (const QObjectList &stack = children(); stack.indexOf(m_shadows) + 1 != stack.indexOf(m_bar))
        m_shadows->stackUnder(m_bar);
    // The cards where they stand now, not after the next turn of the event loop.
    if (m_bar->layout())
        m_bar->layout()->activate();

    // Only the cards take the pointer: between and beside them the page
    // beneath is seen, so it is clicked there too.
    QRegion cards;
    QList<QWidget *> cardWidgets;
    const auto addCard = [&cards, &cardWidgets, this](QWidget *card) {
        // A card's shadow lies around what it draws, and clicks there belong
        // to the page the shadow falls on.
        const auto shadow = card->property(kit::kShadowMarginsProperty).value<QMargins>();
        cards += QRect(card->mapTo(m_bar, QPoint(0, 0)), card->size()).marginsRemoved(shadow);
        cardWidgets.append(card);
    };
    for (QWidget *child : m_bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isHidden() || child->isWindow() || child == m_shield)
            continue;
        if (child != readiness) {
            addCard(child);
            continue;
        }
        for (QWidget *part : child->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!part->isHidden() && !part->isWindow())
                addCard(part);
    }
    cards &= m_bar->rect();
    m_shadows->setCards(m_bar, cardWidgets);
    const QPoint barOnScreen = m_bar->mapToGlobal(QPoint(0, 0));
    noteArrivals(cards.translated(barOnScreen));
    if (m_bar->mask() != cards)
        m_bar->setMask(cards);
    // With no card shown an empty mask would let the whole bar take the pointer.
    if (m_bar->testAttribute(Qt::WA_TransparentForMouseEvents) != cards.isEmpty())
        m_bar->setAttribute(Qt::WA_TransparentForMouseEvents, cards.isEmpty());
    // Over what is still arriving lies a shield that takes the clicks and
    // does nothing with them; it draws nothing, so the cards show through.
    const QRegion held = holdsArrivals() ? m_arriving.translated(-barOnScreen) & cards : QRegion();
    m_shield->setVisible(!held.isEmpty());
    if (!held.isEmpty()) {
        const QRect box = held.boundingRect();
        if (m_shield->geometry() != box)
            m_shield->setGeometry(box);
        if (const QRegion own = held.translated(-box.topLeft()); m_shield->mask() != own)
            m_shield->setMask(own);
        m_shield->raise();
    }
    // Where the cards stand for the page, which keeps whatever of them
    // would reach into its view clear of the field being edited.
    const QPoint toViewport = m_page->viewport()->mapFrom(this, m_bar->pos());
    m_page->setFloatingCover(cards.translated(toViewport));
}

} // namespace tessaro

