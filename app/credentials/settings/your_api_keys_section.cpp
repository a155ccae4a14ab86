#include "your_api_keys_section.h"

#include "key_settings_text.h"
#include "kit_style.h"
#include "fade_motion.h"
#include "layout_now.h"
#include "moved_hover.h"
#include "panel_widget.h"
#include "pill_button.h"
#include "pop_motion.h"
#include "section_header.h"
#include "stacking_row_layout.h"
#include "still_pointer_guard.h"
#include "symbol_view.h"
#include "symbols.h"
#include "theme.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <optional>

namespace tessaro {

namespace {

QToolButton *iconButton(const QString &symbol, const QColor &color, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(Symbols::icon(symbol, color));
    button->setIconSize(QSize(13, 13));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"));
    return button;
}

QWidget *badge(const QString &text, const QColor &color, QWidget *indicator, QWidget *parent)
{
    auto *panel = new kit::PanelWidget(parent);
    panel->setPanel(6, theme::withOpacity(color, 0.1));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    indicator->setParent(panel);
    layout->addWidget(indicator);
    auto *label = kit::makeLabel(text, TextStyle::Caption2, color, panel, QFont::Bold);
    label->setWordWrap(false);
    layout->addWidget(label);
    return panel;
}

// The blue dot of the active badge.
class Dot : public QWidget {
public:
    Dot(const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(6, 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

// A full-width plain button with a symbol and a title on a blue wash.
class AddNewKeyButton : public QAbstractButton {
public:
    explicit AddNewKeyButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(YourAPIKeysSection::tr("Add New API Key"));
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("addNewKeyButton"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    ~AddNewKeyButton() override { delete m_hover; }
    bool isHovered() const { return m_hover->isHovered(); }
    QSize sizeHint() const override
    {
        return {200, 24 + QFontMetrics(kit::font(TextStyle::Callout, QFont::Medium)).height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor blue = theme::color(ColorRole::Blue);
        kit::paintPanel(painter, rect(), 10, theme::withOpacity(blue, isHovered() ? 0.16 : 0.1), Qt::transparent, 0);
        const QPixmap icon =
            Symbols::pixmap(QStringLiteral("plus.circle.fill"), QSize(16, 16) * devicePixelRatioF(), blue);
        painter.drawPixmap(QRectF(16, (height() - 16) / 2.0, 16, 16), icon, icon.rect());
        painter.setFont(kit::font(TextStyle::Callout, QFont::Medium));
        painter.setPen(blue);
        painter.drawText(rect().adjusted(16 + 16 + 8, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    // The list above it changes under a pointer at rest (a key removed, a
    // check's badge): the button sliding under the pointer is no hover, and
    // one that slid away from under it keeps none.
    kit::MovedHover *m_hover = new kit::MovedHover(this, [this](bool) { update(); });
};

} // namespace

APIKeyRow::APIKeyRow(const KeyStanding &standing, bool isSelected, QWidget *parent)
    : QAbstractButton(parent)
    , m_standing(standing)
    , m_selected(isSelected)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new kit::StackingRowLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::PrimaryText), this, QFont::Medium);
    m_name->setWordWrap(false);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_name);
    auto *meta = new kit::StackingRowLayout;
    meta->setSpacing(12);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    auto *keyIcon = new kit::SymbolView(QStringLiteral("key.horizontal"), secondary, 11, 14, false, this);
    keyIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *keyLabel = new QHBoxLayout;
    keyLabel->setSpacing(4);
    keyLabel->addWidget(keyIcon);
    m_maskedKeyID = kit::makeLabel(QString(), TextStyle::Caption, secondary, this);
    m_maskedKeyID->setWordWrap(false);
    m_maskedKeyID->setAttribute(Qt::WA_TransparentForMouseEvents);
    keyLabel->addWidget(m_maskedKeyID);
    meta->addLayout(keyLabel);
    auto *badges = new QHBoxLayout;
    badges->setSpacing(8);
    const QColor blue = theme::color(ColorRole::Blue);
    m_activeBadge = badge(tr("ACTIVE"), blue, new Dot(blue, nullptr), this);
    m_activeBadge->setObjectName(QStringLiteral("activeBadge"));
    m_activeBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badges->addWidget(m_activeBadge);

    auto *standingPlace = new QWidget(this);
    standingPlace->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *standingRow = new QHBoxLayout(standingPlace);
    standingRow->setContentsMargins(0, 0, 0, 0);
    const QColor green = theme::color(ColorRole::Green);
    const QColor orange = theme::color(ColorRole::Orange);
    auto *validSymbol = new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), green, 11, 12, false, nullptr);
    m_validBadge = badge(tr("Valid"), green, validSymbol, standingPlace);
    m_validBadge->setObjectName(QStringLiteral("validBadge"));
    // A refused key says so, in the words the card and the details use.
    m_refusedBadge = badge(
        tr("Refused"), orange,
        new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"), orange, 11, 12, false, nullptr),
        standingPlace);
    m_refusedBadge->setObjectName(QStringLiteral("checkFailedBadge"));
    // An outage since the last check: the key is neither shown as working
    // nor as refused, as on the status card.
    m_uncheckedBadge = badge(
        tr("Not Checked"), orange,
        new kit::SymbolView(QStringLiteral("exclamationmark.circle.fill"), orange, 11, 12, false, nullptr),
        standingPlace);
    m_uncheckedBadge->setObjectName(QStringLiteral("uncheckedBadge"));
    // A check running: what the key was found before is no longer the word.
    m_checkingBadge = badge(
        tr("Checking\u2026"), blue,
        new kit::SymbolView(QStringLiteral("arrow.triangle.2.circlepath"), blue, 11, 12, false, nullptr),
        standingPlace);
    m_checkingBadge->setObjectName(QStringLiteral("checkingBadge"));
    QSize room;
    for (QWidget *each : {m_validBadge, m_refusedBadge, m_uncheckedBadge, m_checkingBadge}) {
        room = room.expandedTo(each->sizeHint());
        each->hide();
        standingRow->addWidget(each);
    }
    standingRow->addStretch(1);
    standingPlace->setMinimumSize(room);
    badges->addWidget(standingPlace);
    m_savedNote = badge(tr("Changes saved"), green,
                        new kit::SymbolView(QStringLiteral("checkmark"), green, 11, 12, false, nullptr), this);
    m_savedNote->setObjectName(QStringLiteral("savedNote"));
    m_savedNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_savedNote->hide();
    badges->addWidget(m_savedNote);
    meta->addLayout(badges);
    meta->addStretch(1);
    texts->addLayout(meta);
    layout->addLayout(texts, 1);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_edit = iconButton(QStringLiteral("pencil"), secondary, tr("Edit"), this);
    m_delete = iconButton(QStringLiteral("trash"), theme::color(ColorRole::Red), tr("Remove"), this);
    actions->addWidget(m_edit);
    actions->addWidget(m_delete);
    auto *chevron = new kit::SymbolView(QStringLiteral("chevron.right"), theme::color(ColorRole::TertiaryText), 11, 14,
                                        false, this);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    actions->addWidget(chevron);
    layout->addLayout(actions);

    connect(m_edit, &QToolButton::clicked, this, &APIKeyRow::editRequested);
    connect(m_delete, &QToolButton::clicked, this, &APIKeyRow::deleteRequested);
    connect(this, &QAbstractButton::clicked, this, [this] { emit opened(m_releasing); });
    setStanding(standing, isSelected);
}

void APIKeyRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The button clicks from within its release; every other click (Space,
    // or click() itself) is a key's.
    const QScopedValueRollback releasing(m_releasing, true);
    QAbstractButton::mouseReleaseEvent(event);
}

void APIKeyRow::setStanding(const KeyStanding &standing, bool isSelected)
{
    m_standing = standing;
    m_selected = isSelected;
    const APIKeyProfile &key = standing.key;
    setAccessibleName(key.name);
    if (m_name->text() != key.name)
        m_name->setText(key.name);
    if (m_maskedKeyID->text() != key.maskedKeyID())
        m_maskedKeyID->setText(key.maskedKeyID());
    m_activeBadge->setVisible(showsActiveBadge());
    QWidget *shown = nullptr; // not checked yet: the place stays free for the first verdict
    if (standing.checking) {
        shown = m_checkingBadge;
    } else if (showsUncheckedBadge()) {
        m_uncheckedBadge->setToolTip(tr("App Store Connect could not check this key: %1").arg(*standing.unjudged));
        shown = m_uncheckedBadge;
    } else if (showsValidBadge()) {
        shown = m_validBadge;
    } else if (showsCheckFailedBadge()) {
        m_refusedBadge->setToolTip(tr("Refused on %1").arg(keysettings::keyDateText(*key.lastValidated)));
        shown = m_refusedBadge;
    }
    // The one going first: the layout that showing one runs sees one badge.
    for (QWidget *each : {m_validBadge, m_refusedBadge, m_uncheckedBadge, m_checkingBadge}) {
        if (each != shown)
            each->hide();
    }
    if (shown)
        shown->show();
    update();
}

QSize APIKeyRow::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(300, 56);
}

void APIKeyRow::setSavedNoteShown(bool shown)
{
    m_savedNote->setVisible(shown);
    setAccessibleDescription(shown ? tr("Changes saved") : QString());
}

bool APIKeyRow::showsSavedNote() const
{
    return m_savedNote->isVisibleTo(this);
}

QStringList APIKeyRow::badgeTexts() const
{
    QStringList texts;
    for (const QWidget *badge : {m_activeBadge, m_validBadge, m_refusedBadge, m_uncheckedBadge, m_checkingBadge}) {
        if (!badge->isVisibleTo(this))
            continue;
        if (const auto *label = badge->findChild<QLabel *>())
            texts << label->text();
    }
    return texts;
}

void APIKeyRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue = theme::color(ColorRole::Blue);
    const QColor fill = m_selected ? theme::withOpacity(blue, 0.1) : kit::quaternaryFill(0.5);
    const QColor stroke = m_selected ? theme::withOpacity(blue, 0.3) : QColor(Qt::transparent);
    kit::paintPanel(painter, rect(), 10, fill, stroke, m_selected ? 1 : 0);
}

YourAPIKeysSection::YourAPIKeysSection(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("yourAPIKeysSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(
        new kit::SectionHeader(tr("Your API Keys"), QStringLiteral("key.fill"), theme::color(ColorRole::Blue), this));

    auto *searchPanel = new kit::PanelWidget(this);
    searchPanel->setPanel(8, kit::quaternaryFill(1.0));
    auto *searchLayout = new QHBoxLayout(searchPanel);
    searchLayout->setContentsMargins(8, 8, 8, 8);
    searchLayout->addWidget(new kit::SymbolView(QStringLiteral("magnifyingglass"),
                                                theme::color(ColorRole::SecondaryText), 12, 14, false, searchPanel));
    m_search = new QLineEdit(searchPanel);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(tr("Search keys..."));
    m_search->setFrame(false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    searchLayout->addWidget(m_search, 1);
    m_searchRow = searchPanel;
    layout->addWidget(searchPanel);

    auto *rowsHost = new QWidget(this);
    m_rowsHost = rowsHost;
    m_rowsLayout = new QVBoxLayout(rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    layout->addWidget(rowsHost);

    m_addNew = new AddNewKeyButton(this);
    layout->addWidget(m_addNew);

    connect(m_search, &QLineEdit::textChanged, this, &YourAPIKeysSection::searchTextChanged);
    connect(m_addNew, &QAbstractButton::clicked, this, &YourAPIKeysSection::addNewRequested);
}

void YourAPIKeysSection::setKeys(const QList<APIKeyRow::KeyStanding> &keys, const QUuid &selectedKeyId,
                                 qsizetype storedCount, const QSet<QUuid> &removed)
{
    QSet<QUuid> listed;
    for (const APIKeyRow::KeyStanding &standing : keys)
        listed.insert(standing.key.id);
    QList<APIKeyRow *> standing;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (auto *row = qobject_cast<APIKeyRow *>(m_rowsLayout->itemAt(i)->widget()))
            standing.append(row);
    }
    // A key still listed keeps its row, told its new standing in place: a
    // row made anew comes into the list a turn after the old one goes, and
    // all below the list would move up and back. It keeps the keyboard
    // focus too, which a row hidden would pass on down the page, and the
    // page would scroll to it from under the pointer.
    QHash<QUuid, APIKeyRow *> kept;
    QHash<QUuid, APIKeyRow::KeyStanding> standingOf;
    for (const APIKeyRow::KeyStanding &each : keys)
        standingOf.insert(each.key.id, each);
    // Told while still in the list: a badge shown lays the page out at
    // once, which must not find the list without its rows.
    for (APIKeyRow *row : std::as_const(standing)) {
        const QUuid id = row->key().id;
        if (!m_leaving.contains(row) && listed.contains(id) && !kept.contains(id)) {
            kept.insert(id, row);
            row->setStanding(standingOf.value(id), !selectedKeyId.isNull() && id == selectedKeyId);
        }
    }
    QList<APIKeyRow *> staying;
    QList<APIKeyRow *> going;
    for (APIKeyRow *row : std::as_const(standing)) {
        m_rowsLayout->removeWidget(row);
        const QUuid id = row->key().id;
        if (m_leaving.contains(row) || m_roomHeld.contains(row)) {
            staying.append(row);
        } else if (kept.value(id) == row) {
        } else if (removed.contains(id) && !listed.contains(id) && row->isVisible()) {
            startLeaving(row);
            staying.append(row);
        } else {
            going.append(row);
        }
    }

    m_rows.clear();
    QList<QWidget *> order;
    QHash<QUuid, QWidget *> rowOf;
    for (const APIKeyRow::KeyStanding &standing : keys) {
        const APIKeyProfile &key = standing.key;
        const bool isSelected = !selectedKeyId.isNull() && key.id == selectedKeyId;
        const QUuid id = key.id;
        APIKeyRow *row = kept.value(id);
        if (!row) {
            row = new APIKeyRow(standing, isSelected, this);
            connect(row, &APIKeyRow::opened, this, [this, id](bool byPointer) { emit selected(id, byPointer); });
            connect(row, &APIKeyRow::editRequested, this, [this, id] { emit editRequested(id); });
            // The key as it is stored when the remove button is pressed.
            connect(row, &APIKeyRow::deleteRequested, this, [this, row] { emit deleteRequested(row->key()); });
        }
        order.append(row);
        rowOf.insert(id, row);
        m_rows.append(row);
    }
    // A leaving row keeps its place: right after the row that stood above it.
    for (qsizetype at = 0; at < standing.size(); ++at) {
        APIKeyRow *row = standing[at];
        if (!staying.contains(row))
            continue;
        qsizetype insertAt = 0;
        for (qsizetype above = at - 1; above >= 0; --above) {
            QWidget *anchor =
                staying.contains(standing[above]) ? standing[above] : rowOf.value(standing[above]->key().id);
            if (anchor) {
                insertAt = order.indexOf(anchor) + 1;
                break;
            }
        }
        order.insert(insertAt, row);
    }
    for (QWidget *row : std::as_const(order))
        m_rowsLayout->addWidget(row);
    for (APIKeyRow *row : std::as_const(going)) {
        row->hide();
        row->deleteLater();
    }
    m_searchRow->setVisible(storedCount >= 4 || !m_search->text().isEmpty());
}

void YourAPIKeysSection::startLeaving(APIKeyRow *row)
{
    m_leaving.insert(row);
    // The pointer at rest was aimed at the row going, or at one the list
    // moves: what closes up under it (the next key's buttons, a row made
    // taller by a new badge) was not what the user meant to press.
    if (rect().contains(mapFromGlobal(QCursor::pos()))) {
        delete m_stillAfterRemoval;
        m_stillAfterRemoval = new kit::StillPointerGuard(this);
    }
    // Gone from the user's hands at once; only its picture lingers.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->setFocusPolicy(Qt::NoFocus);
    for (QWidget *child : row->findChildren<QWidget *>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        child->setFocusPolicy(Qt::NoFocus);
    }
    row->disconnect(this);
    // Its contents stay where they are while its room closes over them,
    // rather than squeezing together.
    if (row->layout())
        row->layout()->setEnabled(false);
    row->installEventFilter(this);
    // A pointer at rest below it: the row only fades, and its room waits for
    // the pointer to move or leave. The page cannot always scroll to make up
    // for the room closing (the list at the page's top), and what came up
    // under the pointer would be what the user meant to point at.
    if (pointerRestsBelow(row)) {
        m_roomHeld.insert(row);
        m_roomRestAt = QCursor::pos();
        QSizePolicy policy = row->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        row->setSizePolicy(policy);
        if (QWindow *handle = window()->windowHandle(); handle && handle != m_pointerWatched) {
            if (m_pointerWatched)
                m_pointerWatched->removeEventFilter(this);
            m_pointerWatched = handle;
            handle->installEventFilter(this);
        }
        motion::setRevealedInPlace(row, false, kLeaveDuration);
        return;
    }
    // Each step of its closing room reaches the levels above one turn of the
    // event loop at a time, and a frame painted between two turns shows the
    // list above moved and put back: while a row leaves, each step is laid
    // out through the page at once. Only then: an idle list is not watched.
    if (m_leaving.size() == 1)
        m_rowsHost->installEventFilter(this);
    motion::setRevealed(row, false, kLeaveDuration);
}

bool YourAPIKeysSection::pointerRestsBelow(const APIKeyRow *row) const
{
    if (!kit::StillPointerGuard::isOver(this))
        return false;
    const QPoint global = QCursor::pos();
    const QPoint at = mapFromGlobal(global);
    const QRect rowRect(row->mapTo(this, QPoint(0, 0)), row->size());
    return at.y() >= rowRect.top() && !rowRect.contains(at);
}

void YourAPIKeysSection::closeHeldRooms()
{
    if (m_pointerWatched)
        m_pointerWatched->removeEventFilter(this);
    m_pointerWatched = nullptr;
    const QSet<APIKeyRow *> held = std::exchange(m_roomHeld, {});
    for (APIKeyRow *row : held) {
        QSizePolicy policy = row->sizePolicy();
        policy.setRetainSizeWhenHidden(false);
        row->setSizePolicy(policy);
        // Still fading: it goes as the others do, its room closing with it.
        if (m_leaving.contains(row) && row->isVisible()) {
            motion::setExpanded(row, false, kLeaveDuration);
            m_rowsHost->installEventFilter(this);
            continue;
        }
        m_leaving.remove(row);
        row->removeEventFilter(this);
        m_rowsLayout->removeWidget(row);
        row->deleteLater();
    }
    m_rowsLayout->invalidate();
    kit::layOutNow(m_rowsHost);
}

bool YourAPIKeysSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pointerWatched) {
        const bool moved = event->type() == QEvent::MouseMove &&
                           kit::StillPointerGuard::moved(
                               m_roomRestAt, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        if (moved || event->type() == QEvent::Leave)
            closeHeldRooms();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_rowsHost && event->type() == QEvent::LayoutRequest && !m_layingOut) {
        const QScopedValueRollback layingOut(m_layingOut, true);
        QCoreApplication::sendEvent(m_rowsHost, event);
        kit::layOutNow(m_rowsHost);
        // The last row gone, its spacing given back was the last step.
        if (m_leaving.isEmpty())
            m_rowsHost->removeEventFilter(this);
        return true;
    }
    // The row's motion ends by hiding it: then it is gone for good.
    if (event->type() == QEvent::Hide) {
        auto *row = qobject_cast<APIKeyRow *>(watched);
        if (row && m_roomHeld.contains(row) && m_leaving.remove(row)) {
            // Faded out above the resting pointer: its room waits.
            return QWidget::eventFilter(watched, event);
        }
        if (row && m_leaving.remove(row)) {
            row->removeEventFilter(this);
            // The spacing it took goes with it: a last step of the list's
            // height, laid out through the page like the others (the filter
            // goes once it has been), or the page below the list would stand
            // a frame lower and come back.
            m_rowsLayout->removeWidget(row);
            m_rowsLayout->invalidate();
            row->deleteLater();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void YourAPIKeysSection::hideEvent(QHideEvent *event)
{
    // The list shown again stands where it was left: the guard was for the
    // removal alone.
    delete m_stillAfterRemoval;
    if (!m_roomHeld.isEmpty())
        closeHeldRooms();
    QWidget::hideEvent(event);
}

QList<APIKeyRow *> YourAPIKeysSection::leavingRows() const
{
    return QList<APIKeyRow *>(m_leaving.cbegin(), m_leaving.cend());
}

} // namespace tessaro
