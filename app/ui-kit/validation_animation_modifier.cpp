#include "validation_animation_modifier.h"

#include "symbol_view.h"

#include <QEvent>

namespace tessaro::kit {

namespace {
constexpr qreal kHiddenScale = 0.00001;
constexpr int kPulseBreaths = 3;
}

ValidationAnimationModifier::ValidationAnimationModifier(SymbolView *symbol)
    : QObject(symbol)
    , m_symbol(symbol)
{
    m_shown = symbol->isVisibleTo(symbol->parentWidget());
    // A pulse only runs while the symbol is on screen.
    symbol->installEventFilter(this);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (!m_symbol)
            return;
        const qreal t = v.toReal(); // 0 = rest, 1 = fully grown/pulsed
        if (m_type == AnimationType::pulse) {
            m_pulsing = t > 0.5;
            m_symbol->setScale(1.0 + 0.1 * t);
            m_symbol->setOpacity(1.0 - 0.2 * t);
        } else {
            m_symbol->setScale(std::max(kHiddenScale, t));
            m_symbol->setOpacity(t);
        }
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_symbol && !m_shown)
            m_symbol->hide();
    });
}

void ValidationAnimationModifier::setAnimationType(AnimationType type)
{
    if (type == m_type)
        return;
    m_type = type;
    applyStatic();
}

void ValidationAnimationModifier::setShown(bool shown, bool animated)
{
    if (!m_symbol)
        return;
    if (shown == m_shown && (shown == m_symbol->isVisibleTo(m_symbol->parentWidget())))
        return;
    m_shown = shown;
    if (m_type == AnimationType::subtle && animated) {
        m_animation.stop();
        m_animation.setLoopCount(1);
        m_animation.setDuration(200);
        m_animation.setEasingCurve(QEasingCurve::InOutQuad);
        m_animation.setKeyValues({});
        m_animation.setStartValue(shown ? 0.0 : 1.0);
        m_animation.setEndValue(shown ? 1.0 : 0.0);
        if (shown) {
            m_symbol->setScale(kHiddenScale);
            m_symbol->setOpacity(0);
            m_symbol->show();
        }
        m_animation.start();
        return;
    }
    m_symbol->setVisible(shown);
    applyStatic();
}

bool ValidationAnimationModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_symbol && m_type == AnimationType::pulse) {
        if (event->type() == QEvent::Hide && m_animation.state() == QAbstractAnimation::Running)
            m_animation.pause();
        else if (event->type() == QEvent::Show && m_animation.state() == QAbstractAnimation::Paused)
            m_animation.resume();
    }
    return QObject::eventFilter(watched, event);
}

void ValidationAnimationModifier::applyStatic()
{
    m_animation.stop();
    m_pulsing = false;
    if (!m_symbol)
        return;
    m_symbol->setScale(1.0);
    m_symbol->setOpacity(1.0);
    if (m_type == AnimationType::pulse && m_shown) {
        m_animation.setDuration(1600);
        m_animation.setEasingCurve(QEasingCurve::InOutSine);
        m_animation.setStartValue(0.0);
        m_animation.setKeyValueAt(0.5, 1.0);
        m_animation.setEndValue(0.0);
        // A few breaths draw the eye to a critical problem; a pulse that never
        // ends would keep the screen painting while nothing changes.
        m_animation.setLoopCount(kPulseBreaths);
        m_animation.start();
    }
}

} // namespace tessaro::kit
