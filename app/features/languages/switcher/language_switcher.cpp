#include "language_switcher.h"

#include "motion.h"
#include "still_pointer_guard.h"
#include "sheet_fit.h"

#include "app_language_aware.h"
#include "confirmation_question.h"
#include "elided_label.h"
#include "console.h"
#include "focus_ring.h"
#include "item_list_layout.h"
#include "language_switch_guard.h"
#include "moved_hover.h"
#include "stacking_row_layout.h"
#include "symbols.h"
#include "theme.h"
#include "tracked_form_container.h"

#include <QApplication>
#include <QCollator>
#include <QScrollBar>
#include <QCursor>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace tessaro {

namespace {

QString rgba(const QColor &color, qreal opacity = 1.0)
{
    const QColor c = theme::withOpacity(color, opacity * color.alphaF());
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QLabel *symbolLabel(const QString &name, const QColor &tint, int size)
{
    auto *label = new QLabel;
    label->setPixmap(Symbols::pixmap(name, QSize(size, size), tint, 2.0));
    label->setFixedSize(size, size);
    label->setScaledContents(true);
    return label;
}

// The button's chevron, turned by its tween: down at 0, up at 1.
class TurningChevron final : public QWidget {
public:
    explicit TurningChevron(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_pixmap(Symbols::pixmap(QStringLiteral("chevron.down"), QSize(10, 10),
                                   theme::color(ColorRole::SecondaryText), 2.0))
        , m_turn(new motion::Tween(this, 0, std::chrono::milliseconds(200), motion::easeInOut()))
    {
        setFixedSize(10, 10);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    motion::Tween *turn() const { return m_turn; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        motion::rotateAbout(painter, QRectF(rect()).center(), 180 * m_turn->value());
        painter.drawPixmap(rect(), m_pixmap);
    }

private:
    QPixmap m_pixmap;
    motion::Tween *m_turn;
};

// A card's name: one line while the card has room for it, wrapped only when
// it has not. A wrapping label otherwise asks for less than its one-line
// width, and a row that gives it what it asks wraps it in a wide card.
class NameLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        const int width = fontMetrics().boundingRect(QRect(), Qt::TextSingleLine, text()).width() + margins.left() +
                          margins.right() + 2 * margin() + 1;
        return {width, heightForWidth(width)};
    }
};

QLabel *textLabel(const QString &text, TextStyle style, const QColor &color, bool bold = false,
                  QLabel *label = nullptr)
{
    if (!label)
        label = new QLabel;
    label->setText(text);
    QFont font = theme::font(style);
    if (bold)
        font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(rgba(color)));
    return label;
}

QLabel *capsule(const QString &text, const QColor &color)
{
    QLabel *label = textLabel(text, TextStyle::Caption2, Qt::white, true);
    label->setStyleSheet(
        QStringLiteral("color:white;background:%1;border-radius:7px;padding:1px 5px;").arg(rgba(color)));
    return label;
}

// A circle with a symbol on it, as the cards' icons.
QLabel *circleIcon(const QString &symbol, const QColor &symbolColor, const QColor &circle)
{
    auto *label = new QLabel;
    label->setFixedSize(36, 36);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(Symbols::pixmap(symbol, QSize(18, 18), symbolColor, 2.0));
    label->setStyleSheet(QStringLiteral("background:%1;border-radius:18px;").arg(rgba(circle)));
    return label;
}

// A card's hover action: at 70 % while the card is at rest, and at full
// strength and 110 % while the pointer is on the card, eased over 0.2 s.
class HoverActionButton final : public QToolButton {
public:
    HoverActionButton()
        : m_emphasis(new motion::Tween(this, 0, std::chrono::milliseconds(200)))
    {
    }

    void setEmphasised(bool emphasised)
    {
        if (isVisible())
            m_emphasis->setTarget(emphasised ? 1 : 0);
        else
            m_emphasis->setValue(emphasised ? 1 : 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal t = m_emphasis->value();
        painter.setOpacity(motion::mix(0.7, 1.0, t));
        const QRectF area(rect());
        motion::scaleAbout(painter, area.center(), motion::mix(1.0, 1.1, t));
        const QSize size = iconSize();
        const QRect target(QPoint(int(area.center().x() - size.width() / 2.0),
                                  int(area.center().y() - size.height() / 2.0)),
                           size);
        icon().paint(&painter, target, Qt::AlignCenter, isDown() ? QIcon::Active : QIcon::Normal);
        if (hasFocus()) {
            painter.setOpacity(1);
            painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::Accent), 0.6), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(area.adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }

private:
    motion::Tween *m_emphasis;
};

QToolButton *hoverButton(const QString &symbol, const QColor &color, const QString &tip)
{
    auto *button = new HoverActionButton;
    button->setIcon(Symbols::icon(symbol, color));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Room beside a painted card for it to grow into under the pointer.
constexpr int kGrowMargin = 4;

// A language card's rounded body, grown about its centre by `scale`.
void paintCard(QWidget *card, qreal scale, const QColor &background, const QColor &border)
{
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(card->rect()).adjusted(kGrowMargin, 1, -kGrowMargin, -1);
    motion::scaleAbout(painter, shape.center(), scale);
    painter.setPen(border.alpha() > 0 ? QPen(border, 1) : QPen(Qt::NoPen));
    painter.setBrush(background);
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// Language names in the order a reader looks them up: by the reader's own
// collation, with a name's case no matter ("català" among the c's, not after
// every capital). Without a locale to read by (the C locale), English order.
bool nameLess(const QString &a, const QString &b)
{
    thread_local QLocale collatedIn = QLocale::c();
    thread_local QCollator collator;
    QLocale reader;
    if (reader.language() == QLocale::C)
        reader = QLocale(QLocale::English, QLocale::UnitedStates);
    if (collatedIn != reader) {
        collator = QCollator(reader);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collatedIn = reader;
    }
    return collator.compare(localeDisplayName(a), localeDisplayName(b)) < 0;
}

// Hands the events the application sees to `seen`, while it lives.
class EventWatch : public QObject {
public:
    EventWatch(QObject *parent, std::function<void(QEvent *)> seen) : QObject(parent), m_seen(std::move(seen)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_seen(event);
        return false;
    }

private:
    std::function<void(QEvent *)> m_seen;
};

// The cards of the sheet's sections, two to a row where every card has the
// room it needs in half the width, else one to a row: a narrow sheet stacks
// its cards rather than cut their texts or scroll sideways. The sections
// share the choice, so the cards of both stand alike.
class CardColumns final : public kit::ItemListLayout {
public:
    explicit CardColumns(int spacing)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(spacing);
    }

    // The layouts whose cards decide the columns with this one's.
    void shareColumnsWith(const QList<CardColumns *> &layouts)
    {
        m_sharing.clear();
        for (CardColumns *layout : layouts)
            if (layout != this)
                m_sharing.append(layout);
        invalidate();
    }

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    // The height follows the width given (heightForWidth): the minimum's
    // and the hint's are those at the hint's width, else a wide sheet would
    // keep the room its cards take one to a row below them.
    QSize minimumSize() const override { return {widestMinimum(), sizeHint().height()}; }
    QSize sizeHint() const override
    {
        int widest = 0;
        for (const QLayoutItem *item : m_items)
            widest = std::max(widest, item->sizeHint().width());
        const int width = 2 * widest + spacing();
        return {width, heightForWidth(width)};
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    int ownWidestMinimum() const
    {
        int widest = 0;
        for (const QLayoutItem *item : m_items)
            if (!item->isEmpty())
                widest = std::max(widest, item->minimumSize().width());
        return widest;
    }
    int widestMinimum() const
    {
        int widest = ownWidestMinimum();
        for (const QPointer<CardColumns> &other : m_sharing)
            if (other)
                widest = std::max(widest, other->ownWidestMinimum());
        return widest;
    }
    // The height the cards take in `rect`'s width; `place` puts them there.
    int arrange(const QRect &rect, bool place) const
    {
        const int columns = (rect.width() - spacing()) / 2 >= widestMinimum() ? 2 : 1;
        const int columnWidth = columns == 2 ? (rect.width() - spacing()) / 2 : rect.width();
        int y = rect.y();
        for (qsizetype first = 0; first < m_items.size(); first += columns) {
            const qsizetype end = std::min(first + columns, m_items.size());
            int rowHeight = 0;
            for (qsizetype i = first; i < end; ++i) {
                const QLayoutItem *item = m_items[i];
                rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                                                          : item->sizeHint().height());
            }
            if (place)
                for (qsizetype i = first; i < end; ++i)
                    m_items[i]->setGeometry(QRect(rect.x() + int(i - first) * (columnWidth + spacing()), y,
                                                  columnWidth, rowHeight));
            y += rowHeight + spacing();
        }
        return m_items.isEmpty() ? 0 : y - spacing() - rect.y();
    }

    QList<QPointer<CardColumns>> m_sharing;
};

} // namespace

void confirmLanguageChange(QWidget *parent, const QString &title, const QString &message, const QString &action,
                           bool destructive, std::function<void()> onConfirm, QWidget *keyboardTo)
{
    QMessageBox *box = kit::confirmationQuestion(parent, QMessageBox::Question, title, message, action, destructive,
                                                 std::move(onConfirm));
    box->setObjectName(QStringLiteral("languageConfirmation"));
    if (keyboardTo) {
        // Before the lists are built again for the change: the focus then
        // goes on to the same entry in the new lists.
        // The focus moved by code, maybe after a click: the ring shows where keys go now.
        QObject::connect(box, &QDialog::finished, keyboardTo, [target = QPointer<QWidget>(keyboardTo)] {
            if (target && target->isEnabled()) {
                target->setFocus(Qt::OtherFocusReason);
                FocusRings::showFocus();
            }
        });
    }
    box->open();
}

QString removalMessage(const AppLanguages &languages, const QString &locale)
{
    // A removal waits for Save like every language change; say so, and what
    // undoes it, rather than warn of something final.
    const QString name = localeDisplayName(locale);
    if (languages.isPendingAddition(locale)) {
        const QString message = QObject::tr("Remove %1? It has not been saved yet, so it only leaves the list.").arg(name);
        const QString edits = editsDroppedWith(languages, locale);
        return edits.isEmpty() ? message : message + QLatin1Char(' ') + edits;
    }
    return QObject::tr("Remove %1? Its store texts are deleted from App Store Connect when you save your language "
                       "changes. Until then, Discard brings it back.")
        .arg(name);
}

QString primaryMessage(const QString &locale)
{
    // Like every language change it waits for Save, which the question says
    // before the user answers it.
    return QObject::tr("Set %1 as the primary language for your app? It becomes primary when you save your "
                       "language changes. Until then, Discard takes it back.")
        .arg(localeDisplayName(locale));
}

bool matchesLanguageSearch(const QString &locale, const QString &searchText)
{
    if (searchText.isEmpty())
        return true;
    // Its own name, its English name ("French (France)"), which a reader of
    // any language may know it by, and the code.
    return localeDisplayName(locale).contains(searchText, Qt::CaseInsensitive) ||
           englishLocaleName(locale).contains(searchText, Qt::CaseInsensitive) ||
           locale.contains(searchText, Qt::CaseInsensitive);
}

QList<AppLanguage> filteredActiveLanguages(const AppLanguages &languages, const QString &searchText)
{
    QList<AppLanguage> listed;
    for (const AppLanguage &language : languages.availableLanguages.wrappedValue()) {
        if (matchesLanguageSearch(language.locale, searchText))
            listed.append(language);
    }
    std::stable_sort(listed.begin(), listed.end(), [](const AppLanguage &a, const AppLanguage &b) {
        if (a.isPrimary != b.isPrimary)
            return a.isPrimary;
        return nameLess(a.locale, b.locale);
    });
    return listed;
}

QStringList addableLocales(const AppLanguages &languages, const QString &searchText)
{
    QSet<QString> taken = languages.pendingRemovals.wrappedValue();
    for (const AppLanguage &language : languages.availableLanguages.wrappedValue())
        taken.insert(language.locale);
    QStringList addable;
    for (const QString &locale : allStoreLocales()) {
        if (!taken.contains(locale) && matchesLanguageSearch(locale, searchText))
            addable.append(locale);
    }
    std::stable_sort(addable.begin(), addable.end(), nameLess);
    return addable;
}

QString englishLocaleName(const QString &locale)
{
    const QLocale target(locale);
    if (target.language() == QLocale::C || target.language() == QLocale::AnyLanguage)
        return {};
    QString name = QLocale::languageToString(target.language());
    // "zh-Hans" names a script, "de-DE" a region; a bare "ja" neither.
    const QString qualifier = locale.section(QLatin1Char('-'), 1, 1);
    if (qualifier.size() == 4)
        name += QStringLiteral(" (") + QLocale::scriptToString(target.script()) + QLatin1Char(')');
    else if (!qualifier.isEmpty())
        name += QStringLiteral(" (") + QLocale::territoryToString(target.territory()) + QLatin1Char(')');
    return name;
}

QString localeNameForUser(const QString &locale)
{
    // Qt names other locales only in English; show that to English readers.
    if (QLocale().language() != QLocale::English && QLocale().language() != QLocale::C)
        return {};
    const QString name = englishLocaleName(locale);
    return name == localeDisplayName(locale) ? QString() : name;
}

LanguageSearchBar::LanguageSearchBar(QWidget *parent)
    : QFrame(parent)
    , m_field(new QLineEdit)
    , m_hint(new QLabel)
    , m_clear(new QToolButton)
{
    setObjectName(QStringLiteral("languageSearchBar"));
    // The blue outline fades in while the field has keyboard focus.
    m_focus = new motion::Tween(this, 0, std::chrono::milliseconds(200));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    row->addWidget(symbolLabel(QStringLiteral("magnifyingglass"), theme::color(ColorRole::SecondaryText), 16));
    m_field->setPlaceholderText(tr("Search languages..."));
    m_field->setFrame(false);
    m_field->setFont(theme::font(TextStyle::Callout));
    m_field->setStyleSheet(QStringLiteral("background:transparent;"));
    row->addWidget(m_field, 1);
    textLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Orange), true, m_hint);
    m_hint->setObjectName(QStringLiteral("searchHint"));
    m_hint->setVisible(false);
    row->addWidget(m_hint);
    m_clear->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), theme::color(ColorRole::SecondaryText)));
    m_clear->setAutoRaise(true);
    m_clear->setAccessibleName(tr("Clear search"));
    m_clear->setVisible(false);
    row->addWidget(m_clear);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        showHint(QString());
        emit searchTextChanged(text);
    });
    connect(m_clear, &QToolButton::clicked, m_field, &QLineEdit::clear);
    m_field->installEventFilter(this);
}

void LanguageSearchBar::showHint(const QString &hint, const QString &how)
{
    m_hint->setText(hint);
    m_hint->setToolTip(how);
    m_hint->setVisible(!hint.isEmpty());
    // Read out as well as shown, for those who do not see it appear.
    m_field->setAccessibleDescription(how.isEmpty() ? hint : tr("%1. %2", "a hint, then how to act on it").arg(hint, how));
}

QString LanguageSearchBar::hint() const
{
    return m_hint->isHidden() ? QString() : m_hint->text();
}

bool LanguageSearchBar::showsFocusOutline() const
{
    return m_focus->target() > 0;
}

bool LanguageSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_focus->setTarget(event->type() == QEvent::FocusIn ? 1 : 0);
    return QFrame::eventFilter(watched, event);
}

void LanguageSearchBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::withOpacity(theme::color(ColorRole::Gray), 0.12));
    painter.drawRoundedRect(shape, 12, 12);
    if (const qreal t = std::clamp<qreal>(m_focus->value(), 0, 1); t > 0) {
        painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::Blue), t), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape, 12, 12);
    }
}

void LanguageBadge::paintEvent(QPaintEvent *)
{
    // Painted, not styled by name: the sheet names each badge after its
    // place ("activeBadge", "addBadge"), which no selector can follow.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue = theme::color(ColorRole::Blue);
    painter.setPen(QPen(theme::withOpacity(blue, 0.2), 1));
    painter.setBrush(theme::withOpacity(blue, 0.08));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

LanguageBadge::LanguageBadge(qint64 count, const std::optional<QString> &selectedLanguage, QWidget *parent)
    : QFrame(parent)
    , m_shown(count)
    , m_total(count)
{
    setObjectName(QStringLiteral("languageBadge"));
    const QColor blue = theme::color(ColorRole::Blue);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(symbolLabel(QStringLiteral("globe"), blue, 12));
    if (selectedLanguage) {
        m_selected = textLabel(*selectedLanguage, TextStyle::Caption, blue, true);
        row->addWidget(m_selected);
    }
    m_count = textLabel(QString(), TextStyle::Caption2, theme::color(ColorRole::SecondaryText));
    row->addWidget(m_count);
    showCount();
}

void LanguageBadge::setTotal(qint64 total)
{
    m_total = total;
    showCount();
}

void LanguageBadge::setAdded(qint64 added)
{
    m_added = added;
    showCount();
}

void LanguageBadge::showCount()
{
    const QString count = m_total == m_shown ? tr("%n language(s)", nullptr, int(m_total))
                                             : tr("%1 of %n language(s)", nullptr, int(m_total)).arg(m_shown);
    m_count->setText(m_added > 0 ? tr("%1 · %n added", nullptr, int(m_added)).arg(count) : count);
}

QString LanguageBadge::text() const
{
    return m_selected ? m_selected->text() + QLatin1Char(' ') + m_count->text() : m_count->text();
}

ActiveLanguageCard::ActiveLanguageCard(AppLanguage language, std::shared_ptr<AppLanguages> appLanguages,
                                       bool isSelected, QWidget *parent)
    : QPushButton(parent)
    , m_language(std::move(language))
    , m_appLanguages(std::move(appLanguages))
    , m_selected(isSelected)
    , m_pendingRemoval(m_appLanguages->isMarkedForRemoval(m_language.locale))
{
    setObjectName(QStringLiteral("activeLanguageCard"));
    // A button keeps its one-line width and height; the card narrows with its
    // sheet instead and grows taller when its name wraps.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(m_pendingRemoval ? Qt::ArrowCursor : Qt::PointingHandCursor);
    const bool pendingAddition = m_appLanguages->isPendingAddition(m_language.locale);
    const QString name = localeDisplayName(m_language.locale);
    setAccessibleName(name);

    m_hover = new motion::Tween(this, 0, std::chrono::milliseconds(150));
    m_change = new motion::Tween(this, 1, std::chrono::milliseconds(200));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12 + kGrowMargin, 10, 12 + kGrowMargin, 10);
    row->setSpacing(12);
    m_icon = circleIcon(QStringLiteral("globe"), theme::color(ColorRole::PrimaryText),
                        theme::withOpacity(theme::color(ColorRole::Gray), 0.25));
    row->addWidget(m_icon);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    QLabel *nameLabel =
        textLabel(name, TextStyle::Body,
                  theme::color(m_pendingRemoval ? ColorRole::SecondaryText : ColorRole::PrimaryText), true,
                  new NameLabel);
    QFont nameFont = nameLabel->font();
    nameFont.setStrikeOut(m_pendingRemoval);
    nameLabel->setFont(nameFont);
    // Beside its tags in a narrow card the name wraps rather than lose its
    // end; with room it keeps one line.
    nameLabel->setObjectName(QStringLiteral("activeLanguageName"));
    nameLabel->setWordWrap(true);
    nameLine->addWidget(nameLabel);
    if (m_language.isPrimary)
        m_badges.append(tr("Primary"));
    if (pendingAddition)
        m_badges.append(tr("New"));
    if (m_pendingRemoval)
        m_badges.append(tr("Removing"));
    for (const QString &badge : std::as_const(m_badges)) {
        const ColorRole role = badge == tr("Primary") ? ColorRole::Blue
                               : badge == tr("New")   ? ColorRole::Green
                                                      : ColorRole::Red;
        nameLine->addWidget(capsule(badge, theme::color(role)), 0, Qt::AlignVCenter);
    }
    nameLine->addStretch(1);
    column->addLayout(nameLine);
    QString codeLine = m_language.locale;
    if (const QString userName = localeNameForUser(m_language.locale); !userName.isEmpty())
        codeLine += QStringLiteral(" · ") + userName;
    // Wrapped like the name where the card is too narrow for it on one line.
    QLabel *code = textLabel(codeLine, TextStyle::Caption, theme::color(ColorRole::SecondaryText), false,
                             new NameLabel);
    code->setWordWrap(true);
    QFont codeFont = code->font();
    codeFont.setStrikeOut(m_pendingRemoval);
    code->setFont(codeFont);
    // The hover actions sit beside the code and status lines, not beside the
    // name: the name line keeps the card's whole width, so a name and its
    // tags stay on one line wherever the card has room for them.
    auto *lower = new QHBoxLayout;
    lower->setSpacing(12);
    auto *details = new QVBoxLayout;
    details->setSpacing(2);
    details->addWidget(code);
    auto *status = new QHBoxLayout;
    status->setSpacing(4);
    QLabel *dot = new QLabel;
    dot->setFixedSize(6, 6);
    // A language added here is not on App Store Connect until the save.
    // One marked for removal is still on App Store Connect, but no longer for long.
    // One made primary here is primary there only once saved.
    const bool pendingPrimary = m_language.isPrimary && m_appLanguages->primaryLanguage.hasChanged();
    const ColorRole dotRole = m_pendingRemoval                    ? ColorRole::Red
                              : pendingAddition || pendingPrimary ? ColorRole::Orange
                                                                  : ColorRole::Green;
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;").arg(rgba(theme::color(dotRole))));
    status->addWidget(dot);
    const bool withoutInformation = m_appLanguages->lacksAppInformation(m_language.locale);
    const bool halfAdded = m_appLanguages->isHalfAdded(m_language.locale);
    // Seen by the save that reads it back, it is no longer "not seen": the
    // card says so at once, not once the rest of the save has gone out.
    const bool finishing = m_appLanguages->isBeingFinished(m_language.locale);
    const QString statusWords = m_pendingRemoval      ? tr("Removed when saved")
                                : finishing           ? tr("Arrived · finishing")
                                : halfAdded           ? tr("Not seen yet · may still arrive")
                                : pendingAddition     ? tr("Not saved yet")
                                : pendingPrimary      ? tr("Primary when saved")
                                : withoutInformation ? noAppInformationStatus()
                                                     : tr("Active");
    QLabel *statusText = textLabel(statusWords, TextStyle::Caption2, theme::color(ColorRole::SecondaryText));
    statusText->setObjectName(QStringLiteral("languageStatus"));
    if (withoutInformation)
        statusText->setToolTip(noAppInformationText(m_language.locale));
    status->addWidget(statusText);
    status->addStretch(1);
    details->addLayout(status);
    lower->addLayout(details, 1);
    column->addLayout(lower);
    row->addLayout(column, 1);

    if (!m_pendingRemoval && !m_language.isPrimary) {
        auto *actions = new QWidget;
        auto *actionRow = new QHBoxLayout(actions);
        actionRow->setContentsMargins(0, 0, 0, 0);
        actionRow->setSpacing(8);
        m_setPrimary =
            hoverButton(QStringLiteral("star.circle.fill"), theme::color(ColorRole::Yellow), tr("Set as Primary"));
        actionRow->addWidget(m_setPrimary);
        connect(m_setPrimary, &QToolButton::clicked, this, &ActiveLanguageCard::confirmPrimary);
        if (m_appLanguages->availableLanguages.wrappedValue().size() >= 2) {
            m_remove = hoverButton(QStringLiteral("minus.circle.fill"), theme::color(ColorRole::Red), tr("Remove"));
            actionRow->addWidget(m_remove);
            connect(m_remove, &QToolButton::clicked, this, &ActiveLanguageCard::confirmRemoval);
        }
        // In from the trailing edge under the pointer, with their room kept
        // while they are out so the card does not jump.
        m_actions = new motion::TrailingReveal(actions, std::chrono::milliseconds(200));
        lower->addWidget(m_actions, 0, Qt::AlignVCenter);
        for (QWidget *watched : {static_cast<QWidget *>(m_actions), actions, static_cast<QWidget *>(m_setPrimary),
                                 static_cast<QWidget *>(m_remove)})
            if (watched)
                watched->installEventFilter(this);
    }
    holdActions(m_appLanguages->isSaveRunning());

    applyLook();
    setHovered(false);
    m_pointer = new kit::MovedHover(this, [this](bool hovered) { setHovered(hovered); });

    connect(this, &QPushButton::clicked, this, [this] {
        // A language on its way out cannot be the one being edited.
        if (!m_pendingRemoval)
            switchStoreLanguage(window(), m_appLanguages, m_language.locale);
    });
}

ActiveLanguageCard::~ActiveLanguageCard()
{
    delete m_pointer;
}

void ActiveLanguageCard::holdActions(bool held)
{
    holdLanguageActions({m_setPrimary, m_remove}, held);
}

void ActiveLanguageCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_fromBackground = shownBackground();
    m_fromBorder = shownBorder();
    m_selected = selected;
    applyLook();
    if (isVisible()) {
        m_change->setValue(0);
        m_change->setTarget(1);
    }
    update();
}

QColor ActiveLanguageCard::shownBackground() const
{
    const QColor settled = motion::mix(m_background, m_hoverBackground, m_hover->value());
    return motion::mix(m_fromBackground, settled, m_change->value());
}

QColor ActiveLanguageCard::shownBorder() const
{
    return motion::mix(m_fromBorder, m_border, m_change->value());
}

void ActiveLanguageCard::applyLook()
{
    const bool pendingAddition = m_appLanguages->isPendingAddition(m_language.locale);
    if (m_selected) {
        m_icon->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), QSize(18, 18),
                                          theme::color(ColorRole::Blue), 2.0));
        m_icon->setStyleSheet(QStringLiteral("background:%1;border-radius:18px;")
                                  .arg(rgba(theme::withOpacity(theme::color(ColorRole::Blue), 0.2))));
    } else {
        m_icon->setPixmap(Symbols::pixmap(QStringLiteral("globe"), QSize(18, 18),
                                          theme::color(ColorRole::PrimaryText), 2.0));
        m_icon->setStyleSheet(QStringLiteral("background:%1;border-radius:18px;")
                                  .arg(rgba(theme::withOpacity(theme::color(ColorRole::Gray), 0.25))));
    }
    m_background = theme::withOpacity(theme::color(ColorRole::Gray), 0.12);
    m_hoverBackground = theme::withOpacity(theme::color(ColorRole::Gray), 0.24);
    m_border = Qt::transparent;
    if (m_pendingRemoval) {
        m_background = m_hoverBackground = theme::withOpacity(theme::color(ColorRole::Red), 0.1);
        m_border = theme::withOpacity(theme::color(ColorRole::Red), 0.3);
    } else if (pendingAddition) {
        m_background = m_hoverBackground = theme::withOpacity(theme::color(ColorRole::Green), 0.1);
        m_border = theme::withOpacity(theme::color(ColorRole::Green), 0.3);
    } else if (m_selected) {
        m_background = m_hoverBackground = theme::withOpacity(theme::color(ColorRole::Blue), 0.08);
        m_border = theme::withOpacity(theme::color(ColorRole::Blue), 0.5);
    }
}

QSize ActiveLanguageCard::sizeHint() const
{
    return layout()->sizeHint();
}

QSize ActiveLanguageCard::minimumSizeHint() const
{
    return layout()->minimumSize();
}

int ActiveLanguageCard::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void ActiveLanguageCard::setHovered(bool hovered)
{
    m_hover->setTarget(hovered ? 1 : 0);
    if (m_actions)
        m_actions->setRevealed(hovered);
    for (auto *button : {m_setPrimary, m_remove})
        if (auto *action = dynamic_cast<HoverActionButton *>(button))
            action->setEmphasised(hovered);
}

bool ActiveLanguageCard::isHovered() const
{
    return m_hover->target() > 0;
}

bool ActiveLanguageCard::hitButton(const QPoint &pos) const
{
    // The actions keep their room while they are out, so it is where they
    // show, once the card has been laid out.
    if (m_actions && layout()->geometry().isValid() && m_actions->geometry().contains(pos))
        return false;
    return QPushButton::hitButton(pos);
}

QToolButton *ActiveLanguageCard::actionShownAt(QWidget *from, const QPoint &pos) const
{
    QWidget *content = m_actions ? m_actions->content() : nullptr;
    if (!content || !m_actions->isRevealed())
        return nullptr;
    // Out, the actions stand at the reveal's leading edge.
    const QPoint at = from->mapTo(m_actions, pos) - QPoint(0, content->y());
    for (QToolButton *action : {m_setPrimary, m_remove})
        if (action && action->geometry().contains(at))
            return action;
    return nullptr;
}

bool ActiveLanguageCard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QPushButton::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    QToolButton *shown = actionShownAt(widget, mouse->position().toPoint());
    if (type == QEvent::MouseButtonRelease) {
        if (!m_pressedAction || mouse->button() != Qt::LeftButton)
            return QPushButton::eventFilter(watched, event);
        const QPointer<QToolButton> pressed = std::exchange(m_pressedAction, nullptr);
        if (shown == pressed && pressed->isEnabled())
            pressed->click();
        return true;
    }
    // Still sliding in, another action, or none yet, may lie there: the
    // press goes to the one that shows there once out.
    if (!shown || shown == watched)
        return QPushButton::eventFilter(watched, event);
    // The second press of a double-click is a press like the first.
    if (mouse->button() == Qt::LeftButton)
        m_pressedAction = shown;
    return true;
}

void ActiveLanguageCard::paintEvent(QPaintEvent *)
{
    paintCard(this, motion::mix(1.0, 1.01, m_hover->value()), shownBackground(), shownBorder());
}


void ActiveLanguageCard::confirmRemoval()
{
    const std::shared_ptr<AppLanguages> languages = m_appLanguages;
    const QString locale = m_language.locale;
    const QPointer<QWidget> parent = window();
    confirmLanguageChange(window(), tr("Remove Language"), removalMessage(*languages, locale), tr("Remove"), true,
                          [parent, languages, locale] { removeStoreLanguage(parent, languages, locale); }, this);
}

void ActiveLanguageCard::confirmPrimary()
{
    const std::shared_ptr<AppLanguages> languages = m_appLanguages;
    const QString locale = m_language.locale;
    const QPointer<QWidget> parent = window();
    confirmLanguageChange(window(), tr("Set Primary Language"), primaryMessage(locale), tr("Set as Primary"), false,
                          [parent, languages, locale] { setStorePrimaryLanguage(parent, languages, locale); }, this);
}

AvailableLanguageCard::AvailableLanguageCard(QString locale, std::shared_ptr<AppLanguages> appLanguages,
                                             QWidget *parent)
    : QPushButton(parent)
    , m_locale(std::move(locale))
    , m_appLanguages(std::move(appLanguages))
{
    setObjectName(QStringLiteral("availableLanguageCard"));
    // A click leaves the keyboard where the user types, in the search.
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(localeDisplayName(m_locale));
    m_hover = new motion::Tween(this, 0, std::chrono::milliseconds(150));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12 + kGrowMargin, 10, 12 + kGrowMargin, 10);
    row->setSpacing(12);
    m_icon = circleIcon(QStringLiteral("plus.circle.fill"), theme::color(ColorRole::Green),
                        theme::withOpacity(theme::color(ColorRole::Green), 0.2));
    row->addWidget(m_icon);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    // The name and the code line keep one line where the card has room, and
    // wrap in a card too narrow for them.
    QLabel *name =
        textLabel(localeDisplayName(m_locale), TextStyle::Body, theme::color(ColorRole::PrimaryText), true, new NameLabel);
    name->setWordWrap(true);
    column->addWidget(name);
    QString codeLine = m_locale;
    if (const QString userName = localeNameForUser(m_locale); !userName.isEmpty())
        codeLine += QStringLiteral(" · ") + userName;
    QLabel *code = textLabel(codeLine, TextStyle::Caption, theme::color(ColorRole::SecondaryText), false, new NameLabel);
    code->setWordWrap(true);
    column->addWidget(code);
    auto *status = new QHBoxLayout;
    status->setSpacing(4);
    QLabel *dot = new QLabel;
    dot->setFixedSize(6, 6);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;").arg(rgba(theme::color(ColorRole::Orange))));
    status->addWidget(dot);
    m_status = textLabel(tr("Available"), TextStyle::Caption2, theme::color(ColorRole::SecondaryText));
    status->addWidget(m_status);
    status->addStretch(1);
    column->addLayout(status);
    row->addLayout(column, 1);
    setHovered(false);
    m_pointer = new kit::MovedHover(this, [this](bool hovered) { setHovered(hovered); });
    hold(m_appLanguages->isSaveRunning());
    connect(this, &QPushButton::clicked, this, [this] {
        console::print(QStringLiteral("Adding language: ") + m_locale);
        // A save started since the card was built takes no addition.
        if (addStoreLanguage(this, m_appLanguages, m_locale))
            emit added(m_locale);
    });
}

void AvailableLanguageCard::showAdded()
{
    m_added = true;
    // Kept in place so the next card does not slide under the pointer, it
    // reads as what it is: done, not a card to press.
    m_status->setText(tr("Added"));
    m_icon->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), QSize(18, 18),
                                      theme::color(ColorRole::SecondaryText), 2.0));
    setToolTip(tr("Added to Active Languages"));
    unsetCursor();
    setHovered(false);
    setEnabled(false);
}

AvailableLanguageCard::~AvailableLanguageCard()
{
    delete m_pointer;
}

void AvailableLanguageCard::hold(bool held)
{
    // The place kept for a language just added stays off once the save
    // ends: it adds nothing, and its language is among the version's.
    if (m_added)
        return;
    holdLanguageAddition(this, m_locale, held);
}

QSize AvailableLanguageCard::sizeHint() const
{
    return layout()->sizeHint();
}

QSize AvailableLanguageCard::minimumSizeHint() const
{
    return layout()->minimumSize();
}

int AvailableLanguageCard::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void AvailableLanguageCard::setHovered(bool hovered)
{
    m_hover->setTarget(hovered && !m_added ? 1 : 0);
}

bool AvailableLanguageCard::isHovered() const
{
    return m_hover->target() > 0;
}

void AvailableLanguageCard::paintEvent(QPaintEvent *)
{
    const qreal t = m_hover->value();
    const QColor gray = theme::color(ColorRole::Gray);
    paintCard(this, motion::mix(1.0, 1.01, t), theme::withOpacity(gray, motion::mix(0.12, 0.24, t)),
              theme::withOpacity(theme::color(ColorRole::Green), 0.3 * t));
}


namespace {
// Below this height the sheet's header keeps less air.
constexpr int kShortSheet = 600;
constexpr QMargins kHeaderMargins(24, 24, 24, 20);
constexpr int kHeaderSpacing = 20;
constexpr QMargins kShortHeaderMargins(24, 14, 24, 12);
constexpr int kShortHeaderSpacing = 12;
} // namespace

LanguageSwitcherSheet::LanguageSwitcherSheet(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent)
    : LanguageListSheet(std::move(appLanguages), parent)
{
    setObjectName(QStringLiteral("languageSwitcherSheet"));
    setWindowTitle(tr("Language Manager"));
    kit::fitSheetToScreen(this, QSize(900, 700));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget;
    auto *headerColumn = new QVBoxLayout(header);
    m_headerColumn = headerColumn;
    fitHeader();
    auto *titleRow = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(textLabel(tr("Language Manager"), TextStyle::Title2, theme::color(ColorRole::PrimaryText), true));
    titles->addWidget(textLabel(tr("Manage languages and switch between them"), TextStyle::Subheadline,
                                theme::color(ColorRole::SecondaryText)));
    titleRow->addLayout(titles);
    titleRow->addStretch(1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(tr("Close"));
    close->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"),
                                 theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.7)));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    auto *closeHolder = new QWidget;
    auto *closeColumn = new QVBoxLayout(closeHolder);
    closeColumn->setContentsMargins(0, 0, 0, 0);
    closeColumn->addWidget(close);
    titleRow->addWidget(closeHolder, 0, Qt::AlignTop);
    headerColumn->addLayout(titleRow);
    headerColumn->addWidget(searchBar());
    column->addWidget(header);

    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:%1;").arg(rgba(theme::color(ColorRole::Separator), 0.3)));
    column->addWidget(divider);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("languageScroll"));
    // A click on a card, which takes no keyboard, leaves it in the search
    // rather than handing it to the view around the cards.
    scroll->setFocusPolicy(Qt::TabFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *scrolled = new QWidget;
    m_sections = new QVBoxLayout(scrolled);
    m_sections->setContentsMargins(20, 20, 20, 20);
    m_sections->setSpacing(16);
    m_sections->addStretch(1);
    scroll->setWidget(scrolled);
    column->addWidget(scroll, 1);
    // The user scrolling moves the cards anyway: the kept ones go with it.
    connect(scroll->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { dropKeptCards(); });
    // A search cleared lists every language again, the one just added among
    // the version's: a card kept for it among those to add would show it in
    // both lists until they settled. The lists come as they are at once.
    connect(searchBar(), &LanguageSearchBar::searchTextChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            dropKeptCards();
    });
    wrapInForm(content, kit::TrackedFormContainer::Options{true, true, false});
    keepClearOfChangeMark(closeHolder);
    fitHeader();
    rebuild();
}

void LanguageSwitcherSheet::resizeEvent(QResizeEvent *event)
{
    LanguageListSheet::resizeEvent(event);
    fitHeader();
}

void LanguageSwitcherSheet::fitHeader()
{
    if (!m_headerColumn)
        return;
    const bool tight = height() < kShortSheet;
    const QMargins margins = tight ? kShortHeaderMargins : kHeaderMargins;
    const int spacing = tight ? kShortHeaderSpacing : kHeaderSpacing;
    // Touched only on a change: each change asks for another layout.
    if (m_headerColumn->contentsMargins() != margins)
        m_headerColumn->setContentsMargins(margins);
    if (m_headerColumn->spacing() != spacing)
        m_headerColumn->setSpacing(spacing);
}

QWidget *LanguageSwitcherSheet::makeSection(const QString &title, LanguageBadge *badge, const QList<QWidget *> &cards)
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The badge goes under the title where the two do not fit side by side.
    auto *header = new kit::StackingRowLayout;
    header->setSpacing(8);
    header->addWidget(textLabel(title, TextStyle::Headline, theme::color(ColorRole::PrimaryText), true), 0,
                      Qt::AlignLeft | Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(badge, 0, Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(header);
    auto *grid = new CardColumns(12);
    grid->setObjectName(QStringLiteral("cardColumns"));
    // The column sets the width; the height follows it, so a name that
    // wraps in a narrow card gets its lines. A fixed height would hold the
    // card at one line and cut the name top and bottom.
    for (QWidget *card : cards)
        grid->addWidget(card);
    column->addLayout(grid);
    return section;
}

QString LanguageSwitcherSheet::listsKey() const
{
    const AppLanguages &languages = *m_appLanguages;
    QStringList parts;
    for (const AppLanguage &language : filteredActiveLanguages(languages, searchText()))
        parts.append(language.locale + (language.isPrimary ? QStringLiteral("+p") : QString()) +
                     (language.isPrimary && languages.primaryLanguage.hasChanged() ? QStringLiteral("+s")
                                                                                   : QString()) +
                     (languages.isPendingAddition(language.locale) ? QStringLiteral("+a") : QString()) +
                     (languages.pendingRemovals.wrappedValue().contains(language.locale) ? QStringLiteral("+r")
                                                                                          : QString()) +
                     (languages.isHalfAdded(language.locale) ? QStringLiteral("+h") : QString()) +
                     (languages.isBeingFinished(language.locale) ? QStringLiteral("+f") : QString()) +
                     (languages.lacksAppInformation(language.locale) ? QStringLiteral("+i") : QString()));
    parts.append(QString::number(languages.availableLanguages.wrappedValue().size()));
    parts.append(addableLocales(languages, searchText()).join(QLatin1Char(',')));
    parts.append(m_addedUnderPointer.join(QLatin1Char(',')));
    // The note names every addition, also one the search hides.
    parts.append(copiedTextsNote());
    // With nothing found, the lists are a message that quotes the search.
    if (filteredActiveLanguages(languages, searchText()).isEmpty() && addableLocales(languages, searchText()).isEmpty())
        parts.append(searchText());
    return parts.join(QLatin1Char(';'));
}

void LanguageSwitcherSheet::rebuild()
{
    // A switch of the current language alone moves the selection between
    // the cards in place, so it eases across instead of the lists being
    // built again at once.
    const QString key = listsKey();
    const QString current = m_appLanguages->currentLanguage().locale;
    if (lists() && key == m_builtKey) {
        const QList<ActiveLanguageCard *> cards = activeCards();
        for (ActiveLanguageCard *card : cards) {
            card->setSelected(card->locale() == current);
            card->holdActions(m_appLanguages->isSaveRunning());
        }
        for (AvailableLanguageCard *card : availableCards())
            card->hold(m_appLanguages->isSaveRunning());
        if (auto *badge = lists()->findChild<LanguageBadge *>(QStringLiteral("activeBadge"))) {
            auto *fresh = new LanguageBadge(cards.size(), localeDisplayName(current));
            fresh->setTotal(m_appLanguages->availableLanguages.wrappedValue().size());
            fresh->setObjectName(QStringLiteral("activeBadge"));
            if (QLayoutItem *replaced = badge->parentWidget()->layout()->replaceWidget(badge, fresh)) {
                delete replaced;
                badge->deleteLater();
                badge->setObjectName(QString());
            } else {
                delete fresh;
            }
        }
        return;
    }
    m_builtKey = key;
    // "Several match" answered an Enter pressed on the lists that were:
    // lists built anew (an addition, a save) make it a count of nothing shown.
    searchBar()->showHint(QString());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    const AppLanguages &languages = *m_appLanguages;
    const QList<AppLanguage> active = inShownOrder(filteredActiveLanguages(languages, searchText()));
    if (!active.isEmpty()) {
        QList<QWidget *> cards;
        const QString current = languages.currentLanguage().locale;
        for (const AppLanguage &language : active)
            cards.append(new ActiveLanguageCard(language, m_appLanguages, language.locale == current));
        auto *badge = new LanguageBadge(active.size(), localeDisplayName(current));
        badge->setTotal(languages.availableLanguages.wrappedValue().size());
        badge->setObjectName(QStringLiteral("activeBadge"));
        column->addWidget(makeSection(tr("Active Languages"), badge, cards));
    }
    QStringList kept;
    const QStringList addable = addSectionCards(searchText(), &kept);
    const bool keepsAdded = !kept.isEmpty();
    // Where the card just picked lies in the view, for the lists built anew
    // to keep it there as the active cards above it gain a row.
    auto *scroll = findChild<QScrollArea *>(QStringLiteral("languageScroll"));
    std::optional<int> pickedAt;
    if (AvailableLanguageCard *card = keepsAdded && scroll ? cardFor(kept.last()) : nullptr)
        pickedAt = card->mapTo(scroll->viewport(), QPoint()).y();
    if (!addable.isEmpty()) {
        QList<QWidget *> cards;
        for (const QString &locale : addable) {
            auto *card = new AvailableLanguageCard(locale, m_appLanguages);
            if (kept.contains(locale))
                card->showAdded();
            connect(card, &AvailableLanguageCard::added, this, [this, card](const QString &added) {
                // Picked again after it was taken back, it is the latest pick.
                // Under the pointer only where the pointer is on the card as
                // it shows: not on a window lying above it, nor beyond the
                // view's edge, whatever picked it.
                if (kit::StillPointerGuard::isOver(card)) {
                    m_addedUnderPointer.removeAll(added);
                    m_addedUnderPointer.append(added);
                }
            });
            cards.append(card);
        }
        // The count is of the cards the section shows, from the same list
        // they are built from: the kept ones among them, named apart.
        auto *badge = new LanguageBadge(addable.size(), std::nullopt);
        badge->setTotal(addSectionCards(QString()).size());
        badge->setAdded(kept.size());
        badge->setObjectName(QStringLiteral("addBadge"));
        column->addWidget(makeSection(tr("Add Language"), badge, cards));
    }
    if (active.isEmpty() && addable.isEmpty()) {
        QLabel *none = textLabel(tr("No language matches \"%1\". Search by name, in any language shown, or by "
                                    "code, such as \"fr\".")
                                     .arg(searchText()),
                                 TextStyle::Callout, theme::color(ColorRole::SecondaryText));
        none->setObjectName(QStringLiteral("noLanguageFound"));
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, 40, 0, 40);
        column->addWidget(none);
    }
    QList<CardColumns *> grids;
    for (QLayout *grid : content->findChildren<QLayout *>(QStringLiteral("cardColumns")))
        grids.append(static_cast<CardColumns *>(grid));
    for (CardColumns *grid : std::as_const(grids))
        grid->shareColumnsWith(grids);
    showLists(m_sections, content);
    if (!keepsAdded)
        return;
    // A pointer not resting over the lists holds nothing in place, and one
    // resting elsewhere once they are laid out needs no place kept.
    if (!holdsPlace()) {
        dropKeptCards();
        return;
    }
    const QPointer<AvailableLanguageCard> picked = cardFor(kept.last());
    QTimer::singleShot(0, this, [this, picked, pickedAt, scroll = QPointer<QScrollArea>(scroll), at = QCursor::pos()] {
        // Laid out now: a row of active cards gained above it pushed it
        // down, or the page's new end pulled the view up; the scroll takes
        // it back to where it was picked, for a pointer still resting there.
        // Lists too short to scroll that far (a search that leaves a card or
        // two) are given room at their end for it, until they settle.
        if (picked && scroll && pickedAt && !kit::StillPointerGuard::moved(at, QCursor::pos()))
            holdEntryAt(picked, *pickedAt);
        placeLetGo();
    });
}

QStringList LanguageSwitcherSheet::addSectionCards(const QString &search, QStringList *kept) const
{
    const AppLanguages &languages = *m_appLanguages;
    QStringList cards = addableLocales(languages, search);
    // The cards added from under the pointer stay where they were.
    for (const QString &locale : m_addedUnderPointer) {
        if (!languages.isPendingAddition(locale) || !matchesLanguageSearch(locale, search))
            continue;
        cards.insert(std::lower_bound(cards.cbegin(), cards.cend(), locale, nameLess), locale);
        if (kept)
            kept->append(locale);
    }
    return cards;
}

void LanguageSwitcherSheet::placeLetGo()
{
    if (m_addedUnderPointer.isEmpty())
        return;
    // On its way to the next card the pointer crosses the section: it
    // settles once the pointer has left it, or the user scrolls.
    const auto overSection = [this] {
        auto *card = lists() ? lists()->findChild<AvailableLanguageCard *>() : nullptr;
        return card && kit::StillPointerGuard::isOver(card->parentWidget());
    };
    if (!overSection()) {
        dropKeptCards();
        return;
    }
    QWindow *handle = window()->windowHandle();
    if (m_keptWatch || !handle)
        return;
    // The system window sees the pointer's moves over the sheet before any
    // widget does, and its leaving. A pointer that has not moved has not
    // left it, whatever the lists built anew under it send meanwhile.
    auto *watch = new EventWatch(this, [this, overSection, at = QCursor::pos()](QEvent *event) mutable {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseMove) ||
            !kit::StillPointerGuard::moved(at, QCursor::pos()))
            return;
        if (overSection())
            at = QCursor::pos();
        else
            dropKeptCards();
    });
    handle->installEventFilter(watch);
    m_keptWatch = watch;
    m_keptWatched = handle;
}

void LanguageSwitcherSheet::dropKeptCards()
{
    if (m_keptWatch) {
        if (m_keptWatched)
            m_keptWatched->removeEventFilter(m_keptWatch);
        m_keptWatch->deleteLater();
        m_keptWatch = nullptr;
    }
    if (m_addedUnderPointer.isEmpty())
        return;
    m_addedUnderPointer.clear();
    letGoOfEntry();
    scheduleRebuild();
}

AvailableLanguageCard *LanguageSwitcherSheet::cardFor(const QString &locale) const
{
    if (!lists())
        return nullptr;
    for (AvailableLanguageCard *card : lists()->findChildren<AvailableLanguageCard *>())
        if (card->locale() == locale)
            return card;
    return nullptr;
}

QList<QAbstractButton *> LanguageSwitcherSheet::searchEntries() const
{
    QList<QAbstractButton *> entries;
    for (ActiveLanguageCard *card : activeCards())
        entries.append(card);
    for (AvailableLanguageCard *card : availableCards())
        entries.append(card);
    return entries;
}

QList<ActiveLanguageCard *> LanguageSwitcherSheet::activeCards() const
{
    return lists() ? lists()->findChildren<ActiveLanguageCard *>() : QList<ActiveLanguageCard *>{};
}

QList<AvailableLanguageCard *> LanguageSwitcherSheet::availableCards() const
{
    // Not the place kept for a language just added: it adds nothing.
    QList<AvailableLanguageCard *> cards =
        lists() ? lists()->findChildren<AvailableLanguageCard *>() : QList<AvailableLanguageCard *>{};
    cards.removeIf([](const AvailableLanguageCard *card) { return card->showsAdded(); });
    return cards;
}

QString LanguageSwitcherSheet::activeBadgeText() const
{
    auto *badge =
        lists() ? lists()->findChild<LanguageBadge *>(QStringLiteral("activeBadge")) : nullptr;
    return badge ? badge->text() : QString();
}

QString LanguageSwitcherSheet::addBadgeText() const
{
    auto *badge =
        lists() ? lists()->findChild<LanguageBadge *>(QStringLiteral("addBadge")) : nullptr;
    return badge ? badge->text() : QString();
}

namespace {

// Between the button's count and its Unsaved mark.
constexpr int kCountLineSpacing = 6;

// The button's room around its content and between its parts, full and compact.
struct ButtonPadding {
    int side;
    int top;
    int spacing;
};
constexpr ButtonPadding kFullPadding{20, 12, 12};
constexpr ButtonPadding kCompactPadding{8, 8, 6};

void pad(QBoxLayout *row, bool compact)
{
    const ButtonPadding &padding = compact ? kCompactPadding : kFullPadding;
    row->setContentsMargins(padding.side + kGrowMargin, padding.top + 1, padding.side + kGrowMargin, padding.top + 1);
    row->setSpacing(padding.spacing);
}

} // namespace

LanguageSwitcherButton::LanguageSwitcherButton(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent)
    : QPushButton(parent)
    , m_appLanguages(std::move(appLanguages))
{
    setObjectName(QStringLiteral("languageSwitcherButton"));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard in the field typed in, for the sheet to
    // give back as it closes; Tab still reaches the button.
    setFocusPolicy(Qt::TabFocus);
    // Springs a little larger under the pointer.
    m_hover = motion::hoverScale(this, 1.02, std::chrono::milliseconds(250), motion::spring());
    auto *row = new QHBoxLayout(this);
    pad(row, m_compact);
    m_globe = symbolLabel(QStringLiteral("globe"), theme::color(ColorRole::Blue), 20);
    m_globe->setObjectName(QStringLiteral("languageGlobe"));
    row->addWidget(m_globe);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    // In a bar narrower than the whole name it takes a second line rather
    // than lose the end of the name; with room it keeps one.
    m_name = textLabel(QString(), TextStyle::Headline, theme::color(ColorRole::PrimaryText), true);
    m_name->setObjectName(QStringLiteral("languageName"));
    m_name->setWordWrap(true);
    column->addWidget(m_name);
    m_count = textLabel(QString(), TextStyle::Caption2, theme::color(ColorRole::Blue), true);
    m_count->setStyleSheet(
        QStringLiteral("color:%1;background:%2;border:1px solid %3;border-radius:8px;padding:1px 6px;")
            .arg(rgba(theme::color(ColorRole::Blue)), rgba(theme::color(ColorRole::Blue), 0.08),
                 rgba(theme::color(ColorRole::Blue), 0.2)));
    auto *countLine = new QHBoxLayout;
    countLine->setSpacing(kCountLineSpacing);
    countLine->addWidget(m_count);
    // Language changes wait for Save inside the sheet; once it is closed they
    // would show nowhere, so the button says they are there.
    m_unsaved = textLabel(tr("Unsaved"), TextStyle::Caption2, theme::color(ColorRole::Orange), true);
    m_unsaved->setObjectName(QStringLiteral("unsavedLanguageChanges"));
    m_unsaved->setStyleSheet(
        QStringLiteral("color:%1;background:%2;border:1px solid %3;border-radius:8px;padding:1px 6px;")
            .arg(rgba(theme::color(ColorRole::Orange)), rgba(theme::color(ColorRole::Orange), 0.1),
                 rgba(theme::color(ColorRole::Orange), 0.3)));
    countLine->addWidget(m_unsaved);
    countLine->addStretch(1);
    column->addLayout(countLine);
    row->addLayout(column);
    auto *chevron = new TurningChevron;
    m_chevron = chevron;
    m_chevronTurn = chevron->turn();
    row->addWidget(m_chevron);

    // A button keeps its one-line width and height; this one narrows with
    // its bar and grows taller when the name wraps.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    connect(this, &QPushButton::clicked, this, &LanguageSwitcherButton::openSheet);
    connect(m_appLanguages.get(), &vantro::TrackableEntity::changed, this, &LanguageSwitcherButton::refresh);
    connect(m_appLanguages.get(), &AppLanguages::currentLanguageChanged, this, &LanguageSwitcherButton::refresh);
    refresh();
}

qreal LanguageSwitcherButton::chevronAngle() const
{
    return 180 * m_chevronTurn->value();
}

QString LanguageSwitcherButton::languageName() const
{
    return m_name->text();
}

QString LanguageSwitcherButton::countText() const
{
    return m_count->text();
}

bool LanguageSwitcherButton::showsUnsavedChanges() const
{
    return !m_unsaved->isHidden();
}

void LanguageSwitcherButton::setCompact(bool compact)
{
    // Touched only on a change: each change asks for another layout.
    if (compact == m_compact)
        return;
    m_compact = compact;
    pad(static_cast<QBoxLayout *>(layout()), compact);
    m_globe->setVisible(!compact);
    updateGeometry();
}

QSize LanguageSwitcherButton::sizeHint() const
{
    // One width whichever of the app's languages is shown, with the Unsaved
    // mark or without, so what stands beside the button keeps its place as
    // the user switches: the column of the name and the count's line asks
    // for the longest of their names on one line, or the widest count's line
    // with the mark, where that is the wider. A wrapping label would ask for
    // less than its one line; the button wraps only where its bar gives it
    // less.
    const QFontMetrics names = m_name->fontMetrics();
    int widestName = names.horizontalAdvance(m_name->text()) + 1;
    for (const AppLanguage &language : m_appLanguages->availableLanguages.wrappedValue())
        widestName = std::max(widestName, names.horizontalAdvance(localeDisplayName(language.locale)) + 1);
    const QFontMetrics counts = m_count->fontMetrics();
    const int countRoom = m_count->sizeHint().width() - counts.horizontalAdvance(m_count->text());
    int widestCount = 0;
    for (const int count : {1, int(allStoreLocales().size())})
        widestCount = std::max(widestCount, counts.horizontalAdvance(tr("%n language(s)", nullptr, count)));
    const int widestCountLine = countRoom + widestCount + kCountLineSpacing + m_unsaved->sizeHint().width();
    QSize hint = layout()->sizeHint();
    const QLayoutItem *column = layout()->itemAt(1);
    const int columnWidth = column ? column->sizeHint().width() : m_name->sizeHint().width();
    hint.rwidth() += std::max(0, std::max(widestName, widestCountLine) - columnWidth);
    return hint;
}

QSize LanguageSwitcherButton::minimumSizeHint() const
{
    // One minimum whichever of the app's languages is shown, as the hint.
    // The bar asks for it more than once per layout; the names are measured
    // again only once the languages or the font have changed.
    if (!m_widestTwoLineName) {
        const QFontMetrics names = m_name->fontMetrics();
        int widest = kit::twoLineWidth(names, m_name->text());
        for (const AppLanguage &language : m_appLanguages->availableLanguages.wrappedValue())
            widest = std::max(widest, kit::twoLineWidth(names, localeDisplayName(language.locale)));
        m_widestTwoLineName = widest;
    }
    const int widestName = *m_widestTwoLineName;
    QSize least = layout()->minimumSize();
    const QLayoutItem *column = layout()->itemAt(1);
    const int columnLeast = column ? column->minimumSize().width() : m_name->minimumSizeHint().width();
    least.rwidth() += std::max(0, widestName - columnLeast);
    return least;
}

int LanguageSwitcherButton::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void LanguageSwitcherButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(kGrowMargin, 1, -kGrowMargin, -1);
    motion::scaleAbout(painter, shape.center(), m_hover->scale());
    const QRectF body = shape.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::PrimaryText), 0.1), 1));
    painter.setBrush(theme::color(ColorRole::ControlBackground));
    painter.drawRoundedRect(body, 16, 16);
    if (const qreal t = std::clamp<qreal>(m_hover->progress(), 0, 1); t > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::withOpacity(theme::color(ColorRole::Blue), 0.05 * t));
        painter.drawRoundedRect(body, 16, 16);
    }
}

void LanguageSwitcherButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_widestTwoLineName.reset();
    QPushButton::changeEvent(event);
}

void LanguageSwitcherButton::refresh()
{
    m_widestTwoLineName.reset();
    m_name->setText(localeDisplayName(m_appLanguages->currentLanguage().locale));
    m_count->setText(tr("%n language(s)", nullptr, int(m_appLanguages->availableLanguages.wrappedValue().size())));
    const bool unsaved = m_appLanguages->hasUnsavedChanges();
    m_unsaved->setVisible(unsaved);
    setToolTip(unsaved ? tr("Language changes are not saved yet. Open the Language Manager to save or discard them.")
                       : QString());
    setAccessibleName(unsaved ? tr("Language: %1, unsaved language changes").arg(m_name->text())
                              : tr("Language: %1").arg(m_name->text()));
    updateGeometry();
}

LanguageSwitcherButton::~LanguageSwitcherButton()
{
    closeSheet();
}

void LanguageSwitcherButton::hideEvent(QHideEvent *event)
{
    // Hidden with its screen, not with a minimised window.
    if (!event->spontaneous())
        closeSheet();
    QPushButton::hideEvent(event);
}

// The sheet is over the window, but belongs to the screen the button is on:
// a screen left, or built again, takes its sheet along, once a save it
// shows has ended.
void LanguageSwitcherButton::closeSheet()
{
    if (m_sheet)
        m_sheet->closeWithScreen();
}

void LanguageSwitcherButton::openSheet()
{
    if (m_sheet) {
        m_sheet->raise();
        return;
    }
    m_sheet = new LanguageSwitcherSheet(m_appLanguages, window());
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setOpener(this);
    m_chevronTurn->setTarget(1);
    const QPointer<motion::Tween> turn = m_chevronTurn;
    connect(m_sheet, &QDialog::finished, this, [turn] {
        if (turn)
            turn->setTarget(0);
    });
    m_sheet->open();
}

} // namespace tessaro
