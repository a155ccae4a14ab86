#include "detail_content_view.h"

#include "theme.h"
#include "tween.h"
#include "unsaved_changes_guard.h"

#include <QAbstractAnimation>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

// The screen being left, as a picture over the new one that fades away with
// an ease in and out, so a section change reads as one motion rather than a
// cut. It takes no input and removes itself once it is gone. It holds still
// until start(): building the new screen can take longer than the fade, and a
// clock running meanwhile would spend the fade on frames nobody sees. For the
// same reason its clock counts frames rather than the wall: a screen that goes
// on loading after its first frame blocks the event loop, and the time lost
// there counts as one frame, so the fade still shows whole afterwards.
class FadingSnapshot final : public QWidget {
public:
    FadingSnapshot(const QPixmap &picture, const QRect &geometry, QWidget *parent)
        : QWidget(parent)
        , m_picture(picture)
        , m_clock(this)
    {
        setObjectName(QStringLiteral("sectionFade"));
        // Until it fades, the picture is all the user sees: a click on it must
        // not reach the new screen beneath, which nobody has seen yet.
        setGeometry(geometry);
        show();
        raise();
    }

    bool isStarted() const { return m_clock.state() != QAbstractAnimation::Stopped || m_spent > 0; }

    void start()
    {
        if (isStarted())
            return;
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_clock.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(opacity());
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    // Runs with the animation timer, for as long as the fade lasts.
    class FrameClock final : public QAbstractAnimation {
    public:
        explicit FrameClock(FadingSnapshot *fade)
            : QAbstractAnimation(fade)
            , m_fade(fade)
        {
        }
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int time) override
        {
            const int step = std::clamp(time - m_last, 0, kLongestFrame);
            m_last = time;
            m_fade->advance(step);
        }

    private:
        FadingSnapshot *m_fade;
        int m_last = 0;
    };

    static constexpr int kDuration = 200;
    // Longer than any frame of a smooth fade; a longer gap is a stall.
    static constexpr int kLongestFrame = 40;

    qreal opacity() const
    {
        return 1.0 - motion::easeInOut().valueForProgress(std::min(1.0, qreal(m_spent) / kDuration));
    }

    void advance(int milliseconds)
    {
        if (milliseconds <= 0)
            return;
        m_spent += milliseconds;
        if (m_spent >= kDuration) {
            m_clock.stop();
            deleteLater();
            return;
        }
        update();
    }

    QPixmap m_picture;
    FrameClock m_clock;
    int m_spent = 0;
};

// Starts the fade once the screen beneath has been painted for the first
// time: the first frame that shows the new screen is the fade's first frame.
// A screen wholly covered by opaque children is never painted itself, only
// they are, so any of them counts; and a screen that paints nothing at all
// still gets its turn after a moment of idle event loop, so the change of
// section always completes.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget *screen, FadingSnapshot *fade)
        : QObject(screen)
        , m_fade(fade)
    {
        m_watched.append(screen);
        for (QWidget *child : screen->findChildren<QWidget *>())
            m_watched.append(child);
        for (const QPointer<QWidget> &widget : std::as_const(m_watched))
            widget->installEventFilter(this);
        m_fallback.setSingleShot(true);
        m_fallback.setInterval(kLongestWait);
        connect(&m_fallback, &QTimer::timeout, this, &FirstFrameWatch::startFade);
        m_fallback.start();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            // Queued: the paint this event starts is over (and on its way to
            // the screen) before the clock starts.
            m_done = true;
            QMetaObject::invokeMethod(this, &FirstFrameWatch::startFade, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // Counted in event loop time: a first frame that stalls the loop holds
    // the timer back with it, so this only fires where no frame is coming.
    static constexpr int kLongestWait = 150;

    void startFade()
    {
        m_fallback.stop();
        for (const QPointer<QWidget> &widget : std::as_const(m_watched))
            if (widget)
                widget->removeEventFilter(this);
        if (m_fade)
            static_cast<FadingSnapshot *>(m_fade.data())->start();
        deleteLater();
    }

    QPointer<QWidget> m_fade;
    QList<QPointer<QWidget>> m_watched;
    QTimer m_fallback;
    bool m_done = false;
};

} // namespace

DetailContentView::DetailContentView(EnvironmentValues environment, DetailScreenFactory factory, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("detailContent"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build(SidebarItem::screenshots);
}

void DetailContentView::setSelection(std::optional<SidebarItem> selection)
{
    // No selection and "Screenshots" are the same screen: no rebuild between them.
    const SidebarItem item = selection.value_or(SidebarItem::screenshots);
    if (m_screen && item == m_shown)
        return;
    build(item);
}

bool DetailContentView::holdsUnsavedWork() const
{
    const QList<kit::UnsavedChangesGuard *> guards = kit::UnsavedChangesGuard::within(m_screen);
    return std::any_of(guards.begin(), guards.end(), [](const auto *guard) { return guard->holdsUnsavedWork(); });
}

namespace {

// Each editor of the screen holding unsaved work asks in turn; the way out
// is taken once every one of them let it go.
void askEach(QList<QPointer<kit::UnsavedChangesGuard>> guards, std::function<void()> leave)
{
    while (!guards.isEmpty() && (!guards.first() || !guards.first()->holdsUnsavedWork()))
        guards.removeFirst();
    if (guards.isEmpty()) {
        leave();
        return;
    }
    const QPointer<kit::UnsavedChangesGuard> first = guards.takeFirst();
    first->requestLeave([guards, leave] { askEach(guards, leave); });
}

} // namespace

void DetailContentView::requestLeave(std::function<void()> leave)
{
    QList<QPointer<kit::UnsavedChangesGuard>> guards;
    for (kit::UnsavedChangesGuard *guard : kit::UnsavedChangesGuard::within(m_screen))
        guards.append(guard);
    askEach(std::move(guards), std::move(leave));
}

void DetailContentView::build(SidebarItem item)
{
    auto *fade = static_cast<FadingSnapshot *>(m_fade.data());
    if (m_screen) {
        // A fade still waiting for its screen keeps showing the screen the
        // user last saw; one under way gives way to a picture of where it got to.
        if (fade && fade->isStarted()) {
            delete fade;
            fade = nullptr;
        }
        if (!fade && m_screen->isVisible() && !m_screen->size().isEmpty())
            fade = new FadingSnapshot(m_screen->grab(), m_screen->geometry(), this);
        m_fade = fade;
        // The screen may itself have asked for the switch (a button inside it),
        // so it goes once the event that did so is over.
        layout()->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
        m_screen = nullptr;
    }
    m_shown = item;
    m_screen = m_factory(item, m_environment);
    if (m_screen) {
        m_screen->setParent(this);
        layout()->addWidget(m_screen);
        m_screen->show();
        m_screen->lower();
    }
    if (fade) {
        if (m_screen)
            new FirstFrameWatch(m_screen, fade);
        else
            fade->start();
    }
}

void DetailContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::color(ColorRole::WindowBackground));
}

} // namespace tessaro
