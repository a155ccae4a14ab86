#include "focus_ring.h"

#include "theme.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace tessaro {

namespace {

FocusRings *g_instance = nullptr;

// Drawn inside the focused control, above its children, and never in the way of the mouse.
class Ring final : public QWidget {
public:
    explicit Ring(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QVariant wanted = parentWidget() ? parentWidget()->property("focusRingRadius") : QVariant();
        const qreal radius = wanted.isValid() ? wanted.toReal() : 6.0;
        // A control that draws its shape inside a margin (room for a shadow
        // or a grow effect) has the ring drawn around that shape.
        const QVariant inset = parentWidget() ? parentWidget()->property("focusRingInset") : QVariant();
        const qreal margin = 1 + (inset.isValid() ? inset.toReal() : 0.0);
        const QRectF outer = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
        painter.setPen(QPen(theme::color(ColorRole::Accent), 2));
        painter.drawRoundedRect(outer, radius, radius);
        // The inner line keeps the ring visible on a fill of the accent colour.
        painter.setPen(QPen(theme::color(ColorRole::CardBackground), 1.5));
        painter.drawRoundedRect(outer.adjusted(1.75, 1.75, -1.75, -1.75), std::max(0.0, radius - 1.75),
                                std::max(0.0, radius - 1.75));
    }
};

bool isEnter(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

FocusRings::FocusRings(QObject *parent)
    : QObject(parent)
{
}

void FocusRings::install()
{
    if (g_instance || !qApp)
        return;
    g_instance = new FocusRings(qApp);
    qApp->installEventFilter(g_instance);
    connect(qApp, &QApplication::focusChanged, g_instance, &FocusRings::refresh);
}

QWidget *FocusRings::ringedWidget()
{
    return g_instance && g_instance->m_ring && g_instance->m_ring->isVisible() ? g_instance->m_target.data()
                                                                              : nullptr;
}

void FocusRings::showFocus()
{
    if (!g_instance || g_instance->m_keyboard)
        return;
    g_instance->m_keyboard = true;
    g_instance->refresh();
}

bool FocusRings::wantsRing(const QWidget *widget)
{
    // Text entry shows its own focused border and a caret.
    return widget && widget->isEnabled() && !qobject_cast<const QLineEdit *>(widget) &&
           !qobject_cast<const QTextEdit *>(widget) && !qobject_cast<const QPlainTextEdit *>(widget) &&
           !qobject_cast<const QAbstractSpinBox *>(widget) && !qobject_cast<const QComboBox *>(widget) &&
           // A control draws its own ring when it says so with focusRing = false.
           (!widget->property("focusRing").isValid() || widget->property("focusRing").toBool());
}

void FocusRings::refresh()
{
    QWidget *focus = QApplication::focusWidget();
    const bool show = m_keyboard && wantsRing(focus);
    if (!show) {
        if (m_ring)
            m_ring->hide();
        m_target = focus;
        return;
    }
    if (!m_ring || m_ring->parentWidget() != focus) {
        delete m_ring;
        m_ring = new Ring(focus);
    }
    m_target = focus;
    m_ring->setGeometry(focus->rect());
    m_ring->raise();
    m_ring->show();
}

bool FocusRings::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape too: a question closed with it hands the focus back by
        // code, and the user at the keys must see where it went.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Up ||
            key->key() == Qt::Key_Down || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
            key->key() == Qt::Key_Space || key->key() == Qt::Key_Escape || isEnter(*key)) {
            if (!m_keyboard) {
                m_keyboard = true;
                refresh();
            }
        }
        // Enter on a focused button is that button's action, as Space is.
        // Push buttons that answer Enter themselves, and check boxes (Enter
        // there means the dialog's default action), are left alone.
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (button && isEnter(*key) && !key->isAutoRepeat() && button == QApplication::focusWidget() &&
            button->isEnabled() && !qobject_cast<QCheckBox *>(button) && !qobject_cast<QRadioButton *>(button) &&
            (!button->property("enterPresses").isValid() || button->property("enterPresses").toBool())) {
            const auto *push = qobject_cast<QPushButton *>(button);
            if (!push || !push->autoDefault()) {
                button->click();
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (m_keyboard) {
            m_keyboard = false;
            refresh();
        }
        break;
    case QEvent::Resize:
        if (watched == m_target && m_ring)
            m_ring->setGeometry(m_target->rect());
        break;
    case QEvent::ChildAdded:
        // A child added later would cover the ring.
        if (watched == m_target && m_ring && m_ring->isVisible())
            m_ring->raise();
        break;
    case QEvent::EnabledChange:
        if (watched == m_target)
            refresh();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessaro
