#include "motion_sample.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace tessaro::gallery {

MotionSample::MotionSample(QWidget *sample, std::chrono::milliseconds playFor, QWidget *parent)
    : QWidget(parent)
    , m_sample(sample)
    , m_still(new QLabel)
    , m_stack(new QStackedLayout)
    , m_replay(new QPushButton(tr("Replay")))
    , m_playFor(playFor)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(m_stack);
    // Always there, so the page does not move; it acts once the motion rests.
    m_replay->setObjectName(QStringLiteral("replayMotion"));
    m_replay->setEnabled(false);
    column->addWidget(m_replay, 0, Qt::AlignLeft);
    connect(m_replay, &QPushButton::clicked, this, &MotionSample::play);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_sample);
    m_stack->addWidget(m_still);
    m_still->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_still->setCursor(Qt::PointingHandCursor);
    m_still->setToolTip(tr("Click to play the motion again"));
    m_still->installEventFilter(this);
}

bool MotionSample::isPlaying() const
{
    return m_stack->currentWidget() == m_sample && m_timer != 0;
}

void MotionSample::play()
{
    m_played = true;
    m_stack->setCurrentWidget(m_sample);
    m_replay->setEnabled(false);
    if (m_timer)
        killTimer(m_timer);
    m_timer = startTimer(m_playFor);
    emit played();
}

void MotionSample::rest()
{
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
    // The still has the sample's size, so the page does not move when it swaps.
    m_still->setPixmap(m_sample->grab());
    m_still->setMinimumSize(m_sample->size());
    m_stack->setCurrentWidget(m_still);
    m_replay->setEnabled(true);
}

void MotionSample::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_played)
        play();
}

void MotionSample::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer)
        rest();
    else
        QWidget::timerEvent(event);
}

bool MotionSample::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_still && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        play();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessaro::gallery
