/*
 * Builds the small display widgets of the key screen: a label that reserves height, a caption and
 * value row, a captioned value badge, and the tips. The reserving label feeds its room into the
 * height and size hints that Qt's layouts ask for, so the surrounding layout already allows for
 * texts not yet shown. The row puts its value in such a label and passes new texts and room on to
 * it, while the badge and tips use plain kit labels. Child widgets are created in the
 * constructors, and later setters only change them in place.
 */
#include "key_display_rows.h"

#include "key_settings_text.h"
#include "kit_style.h"
#include "panel_widget.h"
#include "section_header.h"
#include "symbol_view.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

RoomKeepingLabel::RoomKeepingLabel(const QString &text, QStringList room, QWidget *parent)
    : QLabel(text, parent)
    , m_room(std::move(room))
{
    // The room is measured as plain text, so the label must show it as such; markup would take a
    // different height from the one measured.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void RoomKeepingLabel::setRoom(QStringList room)
{
    // An equal list changes no measurement, so the surrounding layout is not disturbed. Otherwise
    // updateGeometry() is needed, because layouts keep the hints they last read.
    if (room == m_room)
        return;
    m_room = std::move(room);
    updateGeometry();
}

// Measures each text wrapped at the given width and keeps the tallest, then adds the vertical
// margins. With no margins and texts that wrap to 16, 48 and 32 pixels, the room is 48. An empty
// list reserves nothing beyond the margins.
int RoomKeepingLabel::roomFor(int width) const
{
    const QMargins margins = contentsMargins();
    // Margins wider than the label would leave a negative width to wrap in, so at least one pixel
    // is kept.
    const int inner = std::max(1, width - margins.left() - margins.right());
    int height = 0;
    for (const QString &text : m_room)
        height = std::max(
            height, fontMetrics()
                        .boundingRect(QRect(0, 0, inner, QWIDGETSIZE_MAX), int(alignment()) | Qt::TextWordWrap, text)
                        .height());
    return height + margins.top() + margins.bottom();
}

int RoomKeepingLabel::heightForWidth(int width) const
{
    // The text shown need not be among those in the room; if it is taller than all of them, its
    // own height wins.
    return std::max(QLabel::heightForWidth(width), roomFor(width));
}

QSize RoomKeepingLabel::sizeHint() const
{
    // As wide as a wrapping label would like to be for the longest of its
    // texts (about 80 characters at most), and as tall as that takes.
    QSize hint = QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    int widest = 0;
    for (const QString &text : m_room)
        widest = std::max(widest, fontMetrics().horizontalAdvance(text));
    // The cap applies to the text before the margins are added. With an average character of 7
    // pixels, a text of 900 pixels counts as 560.
    widest = std::min(widest, fontMetrics().averageCharWidth() * 80) + margins.left() + margins.right();
    hint.setWidth(std::max(hint.width(), widest));
    // Comes after the width is set, since the room is measured at the width the hint finally asks
    // for.
    hint.setHeight(std::max(hint.height(), roomFor(hint.width())));
    return hint;
}

QSize RoomKeepingLabel::minimumSizeHint() const
{
    // Once laid out, its room at its width is the least it takes: a page
    // short of height squeezes what it holds, and this would shrink first.
    QSize hint = QLabel::minimumSizeHint();
    // Before the first resize or show, width() is only Qt's default, and a height measured at it
    // could be far too large or too small.
    if (testAttribute(Qt::WA_Resized) || testAttribute(Qt::WA_WState_Visible))
        hint.setHeight(std::max(hint.height(), roomFor(width())));
    return hint;
}

void RoomKeepingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Its least height follows its width. Told later: a change told while
    // the layout that resized it is still at work is lost with its pass.
    if (event->size().width() != event->oldSize().width())
        QMetaObject::invokeMethod(this, &QWidget::updateGeometry, Qt::QueuedConnection);
}

KeyInfoRow::KeyInfoRow(const QString &label, const QString &value, bool isSecure, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_caption = kit::makeLabel(label, TextStyle::Callout, theme::color(ColorRole::SecondaryText), this);
    m_caption->setWordWrap(false);
    // One width for every caption lines up the values of rows placed under each other.
    m_caption->setFixedWidth(100);
    layout->addWidget(m_caption);
    m_value = new RoomKeepingLabel(QString(), {}, this);
    m_value->setFont(kit::font(TextStyle::Callout));
    kit::setTextColor(m_value, theme::color(ColorRole::PrimaryText));
    // A long status wraps in a narrow window rather than widening the page.
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_value, 1);
    // Has to come after m_value exists. It also sets the font and text interaction again, to suit
    // a secure or plain value.
    setValue(value, isSecure);
}

void KeyInfoRow::setLabel(const QString &label)
{
    if (m_caption->text() != label)
        m_caption->setText(label);
}

void KeyInfoRow::setValue(const QString &value, bool isSecure)
{
    // A secure value never reaches the label, so neither shownText() nor a selection can give it
    // away.
    m_value->setText(isSecure ? keysettings::hiddenValueText() : value);
    // The room is measured in the label's current font, so switching between secure and plain can
    // change the height reserved as well.
    m_value->setFont(kit::font(TextStyle::Callout, isSecure ? QFont::Normal : QFont::Medium));
    m_value->setTextInteractionFlags(isSecure ? Qt::NoTextInteraction : Qt::TextSelectableByMouse);
}

void KeyInfoRow::setValueRoom(const QStringList &values)
{
    m_value->setRoom(values);
}

QString KeyInfoRow::shownText() const
{
    return m_value->text();
}

// The accent is chosen from the label once, before the body runs, and colours the symbol, the
// caption and the badge. A later setValue() leaves it as it is.
ConnectionDetail::ConnectionDetail(const QString &label, const QString &value, const QString &icon, QWidget *parent)
    : QWidget(parent)
    , m_accent(keysettings::connectionDetailAccent(label))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(4);
    head->addWidget(new kit::SymbolView(icon, m_accent, 10, 16, true, this));
    auto *caption = kit::makeLabel(label, TextStyle::Caption, m_accent, this, QFont::DemiBold);
    caption->setWordWrap(false);
    head->addWidget(caption);
    head->addStretch(1);
    layout->addLayout(head);

    auto *badge = new kit::PanelWidget(this);
    badge->setPanel(6, kit::quaternaryFill(0.5), theme::withOpacity(m_accent, 0.2));
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(8, 4, 8, 4);
    m_value = kit::makeLabel(value, TextStyle::Caption, theme::color(ColorRole::PrimaryText), badge, QFont::Medium);
    m_value->setWordWrap(false);
    badgeLayout->addWidget(m_value);
    // With Maximum the badge never grows past its content's width, and the left alignment below
    // keeps it under the caption instead of stretching across.
    badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    layout->addWidget(badge, 0, Qt::AlignLeft);
}

QString ConnectionDetail::value() const
{
    return m_value->text();
}

void ConnectionDetail::setValue(const QString &value)
{
    if (m_value->text() != value)
        m_value->setText(value);
}

TipRow::TipRow(const QString &icon, const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Top alignment keeps the symbol beside the title when the texts grow taller than it.
    layout->addWidget(new kit::SymbolView(icon, theme::color(ColorRole::Blue), 16, 24, false, this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *heading =
        kit::makeLabel(title, TextStyle::Callout, theme::color(ColorRole::PrimaryText), this, QFont::Medium);
    texts->addWidget(heading);
    texts->addWidget(kit::makeLabel(description, TextStyle::Caption, theme::color(ColorRole::SecondaryText), this));
    layout->addLayout(texts, 1);
}

HelpfulTipsSection::HelpfulTipsSection(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(
        new kit::SectionHeader(tr("Helpful Tips"), QStringLiteral("lightbulb"), theme::color(ColorRole::Yellow), this));
    // A layout of its own lets the tips stand 16 apart while the heading keeps its 12 above them.
    auto *tips = new QVBoxLayout;
    tips->setSpacing(16);
    tips->addWidget(new TipRow(QStringLiteral("key.horizontal"), tr("Multiple Keys for Different Purposes"),
                               tr("Create separate keys for development, testing, and production environments"), this));
    tips->addWidget(new TipRow(QStringLiteral("lock.shield"), tr("Keys Are Stored Securely"),
                               tr("Your API keys are encrypted and stored in the system keychain"), this));
    tips->addWidget(new TipRow(QStringLiteral("arrow.triangle.2.circlepath"), tr("Easy Key Switching"),
                               tr("Switch between keys instantly without re-entering credentials"), this));
    tips->addWidget(new TipRow(QStringLiteral("doc.on.doc"), tr("Where to Find Your API Key"),
                               tr("Get your API key from App Store Connect \u2192 Users and Access \u2192 Keys"),
                               this));
    layout->addLayout(tips);
}

} // namespace tessaro
