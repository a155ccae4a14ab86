/*
 * Drives a page through its no-app, loading, failed and loaded states and rebuilds its body for
 * each one. reload starts a numbered load, run awaits the subclass's fetch, and showState clears
 * the body and fills it for the new state, calling the subclass's render once the data is stored.
 * A change of the selected app starts a new load, while a change of its version only draws again
 * from what was fetched. The generation counter ties these together: a result whose number is no
 * longer current is dropped.
 */
#include "app_overview_screen.h"

#include "application_state.h"
#include "kit_style.h"
#include "modern_detail_view.h"
#include "modern_loading_view.h"
#include "service_errors.h"
#include "symbol_view.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

using namespace kit;

namespace {

class Capsule : public QLabel {
public:
    Capsule(const QString &text, const QColor &fill, QWidget *parent)
        : QLabel(text, parent)
        , m_fill(fill)
    {
        setFont(kit::font(TextStyle::Caption2, QFont::DemiBold));
        setTextColor(this, Qt::white);
        setContentsMargins(6, 2, 6, 2);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        // The fill lies under the text, so it is drawn before QLabel's own painting. This painter
        // must end first, because QLabel opens another on the same widget and Qt allows only one
        // at a time.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    QColor m_fill;
};

} // namespace

QWidget *makeCapsuleLabel(const QString &text, const QColor &fill, QWidget *parent)
{
    return new Capsule(text, fill, parent);
}

AppOverviewScreen::AppOverviewScreen(EnvironmentValues environment, const QString &title, const QString &subtitle,
                                     const QString &icon, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    auto *content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(40);
    m_page = new ModernDetailView(title, subtitle, icon, content, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);
    if (m_environment.applicationState)
        connect(m_environment.applicationState.get(), &ApplicationState::selectedAppChanged, this, [this] {
            followApp();
            reload();
        });
    followApp();
    // Subclasses are complete only once this constructor returns.
    QMetaObject::invokeMethod(this, &AppOverviewScreen::reload, Qt::QueuedConnection);
}

AppStore::AppPtr AppOverviewScreen::selectedApp() const
{
    return m_environment.applicationState ? m_environment.applicationState->selectedApp() : nullptr;
}

void AppOverviewScreen::followApp()
{
    // Cuts each connection from the old app to this screen, whatever the signal. Without it the
    // former app's version changes would still redraw the page.
    if (m_followedApp)
        disconnect(m_followedApp, nullptr, this, nullptr);
    const AppStore::AppPtr app = selectedApp();
    m_followedApp = app.get();
    if (app)
        connect(app.get(), &AppStore::App::selectedVersionChanged, this, &AppOverviewScreen::rerender);
}

void AppOverviewScreen::reload()
{
    // Counted up before the check for an app, so a load under way goes stale even when the
    // selection becomes empty. If load 1 is waiting when load 2 starts, its reply finds
    // m_generation at 2 and is dropped.
    const quint64 generation = ++m_generation;
    if (!selectedApp() || !m_environment.apiProvider) {
        showState(State::noApp);
        return;
    }
    showState(State::loading);
    run(generation);
}

QCoro::Task<void> AppOverviewScreen::run(quint64 generation)
{
    const QPointer<AppOverviewScreen> self(this);
    const AppStore::AppPtr app = selectedApp();
    std::exception_ptr failure;
    Commit commit;
    try {
        QCoro::Task<Commit> load = fetch(m_environment.apiProvider, app);
        commit = co_await std::move(load);
    } catch (...) {
        failure = std::current_exception();
    }
    // The screen may have been destroyed during the await, so self is tested before any member is
    // read. A stale load's failure ends here too, since the catch block only stored the exception.
    if (!self || generation != m_generation)
        co_return;
    if (failure) {
        m_errorText = describeError(failure);
        showState(State::failed);
    } else {
        // Stored before the state changes, since render reads the data that commit puts in place.
        // An empty Commit is allowed.
        if (commit)
            commit();
        showState(State::loaded);
    }
}

void AppOverviewScreen::clearBody()
{
    while (QLayoutItem *item = m_body->takeAt(0)) {
        // Deletion waits for the event loop because Retry's click reaches this code through reload
        // while the button is still sending its signal. Only widgets lying directly in m_body are
        // found, so render must add widgets, not bare layouts.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

void AppOverviewScreen::rerender()
{
    if (m_state == State::loaded)
        showState(State::loaded);
}

void AppOverviewScreen::showState(State state)
{
    m_state = state;
    clearBody();
    switch (state) {
    case State::noApp: {
        auto *note = makeLabel(noAppText(), TextStyle::Body, theme::color(ColorRole::SecondaryText));
        note->setObjectName(QStringLiteral("noAppNote"));
        m_body->addWidget(note);
        break;
    }
    case State::loading: m_body->addWidget(new ModernLoadingView); break;
    case State::failed: {
        auto *panel = new PanelWidget;
        panel->setCardLook();
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(28, 28, 28, 28);
        column->setSpacing(12);
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(
            new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), theme::color(ColorRole::Red), 18, 20));
        head->addWidget(makeLabel(tr("Could not load from App Store Connect"), TextStyle::Headline,
                                  theme::color(ColorRole::PrimaryText), panel, QFont::DemiBold),
                        1);
        column->addLayout(head);
        auto *detail = makeLabel(m_errorText, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), panel);
        detail->setObjectName(QStringLiteral("errorText"));
        column->addWidget(detail);
        auto *retry = new QPushButton(tr("Retry"), panel);
        retry->setObjectName(QStringLiteral("retry"));
        connect(retry, &QPushButton::clicked, this, &AppOverviewScreen::reload);
        column->addWidget(retry, 0, Qt::AlignLeft);
        m_body->addWidget(panel);
        break;
    }
    case State::loaded: render(m_body, selectedApp()); break;
    }
    m_body->addStretch(1);
    emit stateChanged();
}

} // namespace tessaro
