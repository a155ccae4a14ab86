/*
 * Turns the view model's state into two step discs, a joining line and a caption. Each `changed`
 * signal runs refresh(), which reads the key, the step and the validation state anew and hands
 * them to those children, so no copy is kept here. The line fades between its own two colours.
 */
#include "welcome_progress_indicator.h"

#include "motion_painting.h"
#include "step_indicator.h"
#include "theme.h"
#include "tween.h"
#include "welcome_style.h"
#include "welcome_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The line between the discs; its colour fades when the key comes or goes.
class Connector final : public QWidget {
public:
    explicit Connector(QWidget *parent)
        : QWidget(parent)
        , fade(new motion::Tween(this, 1, std::chrono::milliseconds(350), motion::easeInOut()))
    {
    }

    // At fade value 0 this is the old colour, at 1 the new one.
    QColor painted() const { return motion::mix(from, color, fade->value()); }

    void setColor(const QColor &next)
    {
        if (next == color)
            return;
        // Comes before `color` and the fade are changed, since painted() reads both. Starting from
        // the blend now on screen keeps a change in mid-fade from jumping; for the first colour,
        // or while hidden, both ends are equal, so no fade shows.
        from = color.isValid() && isVisible() ? painted() : next;
        color = next;
        fade->setValue(0);
        fade->setTarget(1);
    }

    QColor color;
    QColor from;
    motion::Tween *fade;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // At the fixed height of 32 the line starts at (32 - 2) / 2 = 15.
        painter.fillRect(QRect(0, (height() - 2) / 2, width(), 2), painted());
    }
};

} // namespace

WelcomeProgressIndicator::WelcomeProgressIndicator(WelcomeViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("welcomeProgressIndicator"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *steps = new QHBoxLayout;
    steps->setContentsMargins(40, 0, 40, 0);
    steps->setSpacing(12);
    m_first = new StepIndicator(1, this);
    m_second = new StepIndicator(2, this);
    m_connector = new Connector(this);
    m_connector->setFixedHeight(32);
    m_connector->setMinimumWidth(40);
    steps->addWidget(m_first);
    steps->addWidget(m_connector, 1);
    steps->addWidget(m_second);
    column->addLayout(steps);

    m_caption = welcome_style::textLabel(QString(), TextStyle::Headline, ColorRole::SecondaryText, this);
    column->addWidget(m_caption);

    connect(&m_viewModel, &WelcomeViewModel::changed, this, &WelcomeProgressIndicator::refresh);
    // Connecting replays nothing, so the first state is fetched here, once the children it writes
    // to exist.
    refresh();
}

QColor WelcomeProgressIndicator::connectorColor() const
{
    // The member is a plain QWidget because Connector is local to this source; the constructor
    // stores nothing else in it, which makes the cast valid.
    return static_cast<Connector *>(m_connector)->color;
}

QColor WelcomeProgressIndicator::paintedConnectorColor() const
{
    return static_cast<Connector *>(m_connector)->painted();
}

bool WelcomeProgressIndicator::isChanging() const
{
    return static_cast<Connector *>(m_connector)->fade->isRunning() || m_first->isChanging() || m_second->isChanging();
}

QString WelcomeProgressIndicator::caption() const
{
    return m_caption->text();
}

void WelcomeProgressIndicator::refresh()
{
    const bool hasKey = !m_viewModel.key().isEmpty();
    const bool onCredentials = m_viewModel.currentStep() == WelcomeStep::configureCredentials;
    m_first->setState(!onCredentials, hasKey);
    m_second->setState(onCredentials, m_viewModel.credentialsValidated());
    static_cast<Connector *>(m_connector)
        ->setColor(hasKey ? theme::color(ColorRole::Blue) : welcome_style::quaternaryFill());
    m_caption->setText(onCredentials ? QStringLiteral("Configure Credentials") : QStringLiteral("Import API Key"));
}

} // namespace tessaro
