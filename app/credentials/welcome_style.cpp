/*
 * Builds the labels and centring rows of the welcome screens, holds their one animation switch,
 * and implements the clock that counts only unpaused time. Labels made by textLabel() remember
 * their wrapped heights, since layouts ask for them repeatedly. The switch is shared by the whole
 * process; each clock keeps its own time.
 */
#include "welcome_style.h"

#include "pausable_clock.h"

#include "symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace tessaro::welcome_style {

namespace {
bool g_animationsEnabled = true;

// A wrapped label that remembers its height for the few widths its layouts
// try. Qt's label shapes its whole text again for every width it is asked
// about, and the welcome column asks each label many times while the first
// window is laid out. Anything that changes the wrapped height (text, font,
// margins, wrapping) empties the memory.
class WrappedLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // Compares the label's present properties with those the heights were measured for, so no
    // setter has to clear the memory. A property that newly affects wrapping must be added to Key
    // as well.
    int heightForWidth(int width) const override
    {
        const Key key{text(), font(), contentsMargins(), margin(), indent(), wordWrap(), textFormat()};
        if (!(key == m_key)) {
            m_key = key;
            m_heights.clear();
        }
        for (const auto &[cachedWidth, height] : m_heights)
            if (cachedWidth == width)
                return height;
        const int height = QLabel::heightForWidth(width);
        // The oldest width goes first: after 300, 320, 340 and 360, asking for 400 drops 300.
        if (m_heights.size() >= 4)
            m_heights.removeFirst();
        m_heights.append({width, height});
        return height;
    }

private:
    struct Key {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = -1;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;
        bool operator==(const Key &) const = default;
    };
    mutable Key m_key;
    mutable QList<std::pair<int, int>> m_heights;
};

} // namespace

bool animationsEnabled()
{
    return g_animationsEnabled;
}

void setAnimationsEnabled(bool enabled)
{
    g_animationsEnabled = enabled;
}

QColor quaternaryFill()
{
    return theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.12);
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QLabel *textLabel(const QString &text, TextStyle style, ColorRole color, QWidget *parent, bool bold)
{
    auto *label = new WrappedLabel(text, parent);
    QFont font = theme::font(style);
    if (bold)
        font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Shows markup characters in the text as they are, instead of letting Qt guess at rich text.
    label->setTextFormat(Qt::PlainText);
    setTextColor(label, theme::color(color));
    return label;
}

QLabel *symbolLabel(const QString &symbol, int pointSize, const QColor &tint, QWidget *parent)
{
    auto *label = new QLabel(parent);
    const QSize size(pointSize, pointSize);
    label->setPixmap(Symbols::pixmap(symbol, size, tint, label->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(symbol);
    return label;
}

QHBoxLayout *centered(QWidget *widget, int maxWidth)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    widget->setMaximumWidth(maxWidth);
    widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
    row->addStretch(1);
    // The heavy stretch gives the widget nearly all the width until its maximum stops it: with
    // 1002 offered and a maximum of 400, about 301 is left on each side.
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

bool isWatched(const QWidget *widget)
{
    const QWidget *window = widget->window();
    // Qt still counts a minimised window's widgets as visible, hence the separate test.
    return widget->isVisible() && window->isActiveWindow() && !window->isMinimized();
}

void PausableClock::resume()
{
    m_started = true;
    // A second resume() must not restart a running span, or its time so far would be lost.
    if (!m_running.isValid())
        m_running.start();
}

void PausableClock::pause()
{
    if (!m_running.isValid())
        return;
    // Banked before invalidating, which ends the span; a repeated pause() then returns early and
    // adds nothing twice.
    m_banked += m_running.elapsed();
    m_running.invalidate();
}

double PausableClock::seconds() const
{
    // With 1500 ms banked and 700 ms in the running span this gives 2.2; while paused the value
    // stands still.
    return double(m_banked + (m_running.isValid() ? m_running.elapsed() : 0)) / 1000.0;
}

} // namespace tessaro::welcome_style
