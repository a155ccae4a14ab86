#include "welcome_setup_content_view.h"

#include "configure_credentials_view.h"
#include "import_key_view.h"
#include "welcome_progress_indicator.h"
#include "welcome_style.h"
#include "welcome_view_model.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// A stack as tall as its current page, so the column scrolls only as far as needed.
class StepStack final : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;
    QSize sizeHint() const override { return currentWidget() ? currentWidget()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return currentWidget() ? currentWidget()->minimumSizeHint() : QSize(); }
};

} // namespace

WelcomeSetupContentView::WelcomeSetupContentView(WelcomeViewModel &viewModel, QWidget *parent)
    : QScrollArea(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("welcomeSetupContentView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    // Placed while still empty: the scroll area sizes what it is given at
    // once, and the window lays everything out again when it is shown.
    setWidget(content);
    auto *column = new QVBoxLayout(content);
    m_column = column;
    column->setContentsMargins(0, 40, 0, 0);
    column->setSpacing(40);

    m_progress = new WelcomeProgressIndicator(viewModel, content);
    column->addWidget(m_progress);

    m_steps = new StepStack(content);
    m_importKey = new ImportKeyView(viewModel, m_steps);
    m_steps->addWidget(m_importKey);
    auto *stepRow = new QVBoxLayout;
    stepRow->setContentsMargins(40, 0, 40, 0);
    stepRow->addWidget(m_steps);
    column->addLayout(stepRow);
    column->addStretch(1);
    column->addSpacing(40);

    connect(&m_viewModel, &WelcomeViewModel::changed, this, &WelcomeSetupContentView::refresh);
    refresh();
}

bool WelcomeSetupContentView::viewportEvent(QEvent *event)
{
    // The scroll bar's room is kept free while it is hidden, so the column
    // keeps its width and place when the bar comes and goes.
    if (event->type() == QEvent::Resize) {
        const int reserve = verticalScrollBar()->isVisibleTo(this)
                                ? 0
                                : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        if (m_column->contentsMargins().right() != reserve)
            m_column->setContentsMargins(0, 40, reserve, 0);
    }
    return QScrollArea::viewportEvent(event);
}

ConfigureCredentialsView *WelcomeSetupContentView::configureCredentialsView()
{
    if (!m_configure) {
        m_configure = new ConfigureCredentialsView(m_viewModel, m_steps);
        m_steps->addWidget(m_configure);
    }
    return m_configure;
}

QWidget *WelcomeSetupContentView::currentStepView() const
{
    return m_steps->currentWidget();
}

void WelcomeSetupContentView::refresh()
{
    QWidget *wanted = m_viewModel.currentStep() == WelcomeStep::importKey
                          ? static_cast<QWidget *>(m_importKey)
                          : static_cast<QWidget *>(configureCredentialsView());
    if (m_steps->currentWidget() == wanted)
        return;
    m_steps->setCurrentWidget(wanted);
    m_steps->updateGeometry();
    // A step starts at its top, not where the one before was scrolled to.
    verticalScrollBar()->setValue(0);
    if (!welcome_style::animationsEnabled())
        return;
    // The new step fades in; the effect is dropped afterwards so it costs nothing at rest.
    auto *effect = new QGraphicsOpacityEffect(wanted);
    effect->setOpacity(0);
    wanted->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(250);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade, &QPropertyAnimation::finished, wanted, [wanted] { wanted->setGraphicsEffect(nullptr); });
    fade->start();
}

void WelcomeSetupContentView::paintEvent(QPaintEvent *)
{
    // A wash too faint to read as a colour: it only keeps the long panel from
    // looking like a blank sheet. Drawn on the viewport, so it stays put while
    // the steps scroll over it.
    QPainter painter(viewport());
    const QRectF area(viewport()->rect());
    QLinearGradient wash(area.topLeft(), area.bottomLeft());
    wash.setColorAt(0, Qt::transparent);
    wash.setColorAt(1.0 / 3, QColor::fromRgbF(1, 1, 1, 0.02f));
    wash.setColorAt(2.0 / 3, theme::withOpacity(theme::color(ColorRole::Blue), 0.01));
    wash.setColorAt(1, Qt::transparent);
    painter.fillRect(area, wash);
}

} // namespace tessaro
