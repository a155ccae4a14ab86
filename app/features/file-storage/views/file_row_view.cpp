#include "file_row_view.h"

#include "date_text.h"
#include "elided_label.h"
#include "file_size_text.h"
#include "file_thumbnail_view.h"
#include "kit_style.h"
#include "middle_elided_label.h"
#include "moved_hover.h"
#include "pointer_anchor.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QStyleOptionToolButton>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// A row's button whose hover look follows the kit's moved-hover rule: its
// row rebuilt or moved under a pointer at rest (a dialog closing over it),
// the window may be told the pointer is on it; a press there before the
// pointer moves is refused, and the button looks as it acts: not pointed at.
// A pointer that moves onto it, in one jump too, points at it at once.
class ActionButton final : public QToolButton {
public:
    explicit ActionButton(QWidget *parent)
        : QToolButton(parent)
        , m_pointer(new kit::MovedHover(this, [this](bool) { update(); }))
    {
    }
    ~ActionButton() override { delete m_pointer; }

protected:
    void initStyleOption(QStyleOptionToolButton *option) const override
    {
        QToolButton::initStyleOption(option);
        if (!m_pointer->isHovered())
            option->state &= ~QStyle::State_MouseOver;
    }

private:
    kit::MovedHover *m_pointer;
};

QToolButton *actionButton(const QString &symbol, const QColor &color, const QString &toolTip, QWidget *parent)
{
    auto *button = new ActionButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(Symbols::icon(symbol, color));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(toolTip);
    button->setProperty("symbol", symbol);
    // Enter goes on to the row: the focus may have come to the button by
    // itself (handed on from a row that went), unseen by a user who presses
    // Enter there.
    button->setProperty("enterPresses", false);
    return button;
}

} // namespace

FileRowView::Badge FileRowView::badgeFor(FileKind kind)
{
    switch (kind) {
    case FileKind::folder: return {tr("Folders"), QStringLiteral("folder.fill"), theme::color(ColorRole::Blue)};
    case FileKind::image: return {tr("Images"), QStringLiteral("photo.fill"), theme::color(ColorRole::Green)};
    case FileKind::video: return {tr("Videos"), QStringLiteral("video.fill"), theme::color(ColorRole::Purple)};
    case FileKind::document: return {tr("Documents"), QStringLiteral("doc.text.fill"), theme::color(ColorRole::Orange)};
    case FileKind::archive: return {tr("Archives"), QStringLiteral("archivebox.fill"), QColor(0xa2, 0x84, 0x5e)};
    case FileKind::audio: return {tr("Audio"), QStringLiteral("music.note"), theme::color(ColorRole::Pink)};
    case FileKind::other: return {tr("Other"), QStringLiteral("doc.fill"), theme::color(ColorRole::SecondaryText)};
    }
    return {};
}

FileRowView::FileRowView(const R2FileItem &item, const QString &endpoint, QNetworkAccessManager *network,
                         QWidget *parent)
    : kit::PanelWidget(parent)
    , m_item(item)
{
    setObjectName(QStringLiteral("fileRow"));
    setProperty("key", item.key);
    // Reached by Tab before its buttons: a place in the list where Enter is
    // the row's own action and Space presses nothing. A click on it takes
    // the focus too: Tab goes on from the row the user pointed at.
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", 8);
    setPanel(8, kit::quaternaryFill(0.5));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(new FileThumbnailView(item, endpoint, network, this), 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *name = new MiddleElidedLabel(item.name, this);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(kit::font(TextStyle::Callout, QFont::Medium));
    name->setColor(theme::color(ColorRole::PrimaryText));
    m_name = name;
    column->addWidget(name);

    auto *details = new QHBoxLayout;
    details->setSpacing(8);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    if (!item.isFolder) {
        auto *size = kit::makeLabel(fileSizeText(item.size), TextStyle::Caption, secondary, this);
        size->setObjectName(QStringLiteral("size"));
        size->setWordWrap(false);
        details->addWidget(size);
        m_details.append(size);
    }
    // A folder known only by its prefix has no date in the store.
    if (item.lastModified.isValid()) {
        auto *date = kit::makeLabel(kit::mediumDateTimeText(item.lastModified), TextStyle::Caption, secondary, this);
        date->setObjectName(QStringLiteral("date"));
        date->setWordWrap(false);
        details->addWidget(date);
        m_details.append(date);
    }
    // A failure told at the entry it concerns, where the user who asked for
    // it looks: in the place of the size and date, on their line, so the row
    // keeps its height and moves nothing. It takes the whole line, cut only
    // where the line ends, and is whole in its tooltip.
    m_problem = new kit::ElidedLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setFont(kit::font(TextStyle::Caption));
    m_problem->setColor(theme::color(ColorRole::Red));
    m_problem->hide();
    details->addWidget(m_problem, 1);
    m_underway = kit::makeLabel(QString(), TextStyle::Caption, secondary, this);
    m_underway->setObjectName(QStringLiteral("underway"));
    m_underway->setWordWrap(false);
    m_underway->hide();
    details->addWidget(m_underway);
    // As tall as the labels it stands in for, a line of text: the row keeps its height.
    m_problem->setFixedHeight(
        m_underway->fontMetrics().boundingRect(QRect(), Qt::AlignLeft, QStringLiteral("Xy")).height());
    // Stretch 0: while the problem shows, with its stretch, it takes all the
    // room the line has; otherwise the size and date keep to the left.
    details->addStretch(0);
    column->addLayout(details);

    const Badge badge = badgeFor(item.kind());
    auto *badgeView = new kit::PanelWidget(this);
    badgeView->setObjectName(QStringLiteral("kindBadge"));
    badgeView->setProperty("label", badge.label);
    badgeView->setPanel(4, theme::withOpacity(badge.color, 0.1));
    auto *badgeRow = new QHBoxLayout(badgeView);
    badgeRow->setContentsMargins(6, 2, 6, 2);
    badgeRow->setSpacing(4);
    auto *badgeIcon = new QLabel(badgeView);
    badgeIcon->setPixmap(Symbols::pixmap(badge.symbol, QSize(11, 11), badge.color, devicePixelRatioF()));
    badgeRow->addWidget(badgeIcon);
    badgeRow->addWidget(kit::makeLabel(badge.label, TextStyle::Caption2, badge.color, badgeView));
    auto *badgeLine = new QHBoxLayout;
    badgeLine->addWidget(badgeView);
    badgeLine->addStretch(1);
    column->addLayout(badgeLine);
    row->addLayout(column, 1);

    // The actions keep their room whatever the name: it is the name that gives way.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    if (item.isFolder) {
        m_open = actionButton(QStringLiteral("chevron.right.circle"), theme::color(ColorRole::Blue), tr("Open"), this);
        m_open->setObjectName(QStringLiteral("openButton"));
        actions->addWidget(m_open);
        connect(m_open, &QToolButton::clicked, this, [this] { emit openRequested(m_item); });
    } else {
        m_rename = actionButton(QStringLiteral("pencil.circle"), theme::color(ColorRole::Orange), tr("Rename"), this);
        m_rename->setObjectName(QStringLiteral("renameButton"));
        actions->addWidget(m_rename);
        connect(m_rename, &QToolButton::clicked, this, [this] { emit renameRequested(m_item); });
    }
    m_delete = actionButton(QStringLiteral("trash.circle"), theme::color(ColorRole::Red), tr("Delete"), this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    actions->addWidget(m_delete);
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_item); });
    row->addLayout(actions);
}

} // namespace tessaro

namespace tessaro {

void FileRowView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_item.isFolder && event->button() == Qt::LeftButton) {
        emit openRequested(m_item);
        return;
    }
    kit::PanelWidget::mouseDoubleClickEvent(event);
}

void FileRowView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        kit::PanelWidget::keyPressEvent(event);
        return;
    }
    // A file has no action of its own here; the key goes no further either.
    if (m_item.isFolder && !event->isAutoRepeat())
        emit openRequested(m_item);
    event->accept();
}

void FileRowView::setAim(const QString &entry)
{
    kit::PointerAnchor::setAim(this, entry);
    for (QToolButton *button : {m_open, m_rename, m_delete}) {
        if (button)
            kit::PointerAnchor::setAim(button, entry + u'\n' + button->objectName());
    }
}

void FileRowView::setProblem(const std::optional<QString> &problem)
{
    if (problem == m_problemText)
        return;
    m_problemText = problem;
    m_problem->setText(problem.value_or(QString()));
    m_problem->setToolTip(problem.value_or(QString()));
    showDetails();
}

void FileRowView::setUnderway(const std::optional<QString> &underway)
{
    if (underway == m_underwayText)
        return;
    m_underwayText = underway;
    m_underway->setText(underway.value_or(QString()));
    // Nothing to press twice, nor on the entry as it was before the store answers.
    for (QToolButton *button : {m_open, m_rename, m_delete}) {
        if (button)
            button->setEnabled(!underway);
    }
    showDetails();
}

void FileRowView::showDetails()
{
    // One line, one thing on it: what is underway, else what failed, else size and date.
    const bool underway = m_underwayText.has_value();
    const bool problem = !underway && m_problemText.has_value();
    for (QWidget *detail : std::as_const(m_details))
        detail->setVisible(!underway && !problem);
    m_problem->setVisible(problem);
    m_underway->setVisible(underway);
}

} // namespace tessaro
