#include "field_validation_grouped_view.h"

#include "motion.h"

#include "kit_style.h"
#include "panel_widget.h"
#include "readiness_style.h"
#include "submission_issues_card.h"
#include "symbol_view.h"
#include "symbols.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tessaro {

namespace {

constexpr std::chrono::milliseconds kExpandDuration(300);

// A group card's header: a tinted panel whose tint and shadow deepen under
// the pointer.
class GroupHeader final : public QPushButton {
public:
    static constexpr int kRoom = 6;

    explicit GroupHeader(const QColor &color)
        : m_color(color)
        , m_hover(motion::hoverMotion(this, std::chrono::milliseconds(200)))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal t = m_hover->progress();
        const QRectF r = QRectF(rect()).adjusted(kRoom, kRoom - 2, -kRoom, -kRoom - 2);
        motion::paintSoftShadow(p, r, 12, theme::withOpacity(m_color, motion::mix(0.1, 0.2, t)), motion::mix(4, 8, t),
                                QPointF(0, motion::mix(2, 3, t)));
        kit::paintPanel(p, r, 12, theme::withOpacity(m_color, motion::mix(0.08, 0.12, t)),
                        theme::withOpacity(m_color, 0.2), 1.0);
        if (hasFocus()) {
            p.setPen(QPen(theme::color(ColorRole::Accent), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 11, 11);
        }
    }

private:
    QColor m_color;
    motion::HoverMotion *m_hover;
};

// The chevron of a card header: pointing down while the card is closed, it
// turns to point up as the card opens, and back.
class TurningChevron final : public QWidget {
public:
    TurningChevron(bool up, const QColor &color)
        : m_color(color)
        , m_turn(new motion::Tween(this, up ? 1 : 0, std::chrono::milliseconds(200)))
    {
        setObjectName(QStringLiteral("groupChevron"));
        setFixedSize(14, 14);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setUp(bool up) { m_turn->setTarget(up ? 1 : 0); }
    bool isUp() const { return m_turn->target() > 0; }
    qreal turn() const { return m_turn->value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre = QRectF(rect()).center();
        p.translate(centre);
        p.rotate(180 * m_turn->value());
        p.translate(-centre);
        const QPixmap pm = Symbols::pixmap(QStringLiteral("chevron.down"), QSize(11, 11), m_color, devicePixelRatioF());
        const QSizeF logical = QSizeF(pm.size()) / pm.devicePixelRatio();
        p.drawPixmap(QPointF(centre.x() - logical.width() / 2, centre.y() - logical.height() / 2), pm);
    }

private:
    QColor m_color;
    motion::Tween *m_turn;
};

// A field that passed: the green check and its name on a green capsule.
QWidget *validFieldChip(const QString &name)
{
    auto *chip = new QFrame;
    chip->setObjectName(QStringLiteral("validFieldChip"));
    const QFont font = kit::font(TextStyle::Caption, QFont::Medium);
    const int height = QFontMetrics(font).height() + 8;
    chip->setStyleSheet(QStringLiteral("#validFieldChip { background: %1; border-radius: %2px; }")
                            .arg(theme::withOpacity(theme::color(ColorRole::Green), 0.1).name(QColor::HexArgb))
                            .arg(height / 2));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    auto *check = new kit::SymbolView(QStringLiteral("checkmark.circle.fill"), theme::color(ColorRole::Green), 10, 12);
    check->setObjectName(QStringLiteral("validFieldCheck"));
    row->addWidget(check);
    auto *label = kit::makeLabel(name, TextStyle::Caption, theme::color(ColorRole::PrimaryText), chip, QFont::Medium);
    label->setObjectName(QStringLiteral("validFieldName"));
    row->addWidget(label);
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

} // namespace

QString FieldValidationGroupedView::groupTitle(ValidationGroup group)
{
    switch (group) {
    case ValidationGroup::mustFix: return QStringLiteral("Must Fix");
    case ValidationGroup::shouldFix: return QStringLiteral("Should Fix");
    case ValidationGroup::couldImprove: return QStringLiteral("Could Improve");
    }
    return {};
}

std::optional<FieldValidationGroupedView::ValidationGroup>
FieldValidationGroupedView::groupFromTitle(const QString &title)
{
    for (auto group : {ValidationGroup::mustFix, ValidationGroup::shouldFix, ValidationGroup::couldImprove}) {
        if (groupTitle(group) == title)
            return group;
    }
    return std::nullopt;
}

QString FieldValidationGroupedView::countText(qsizetype n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" field") : QStringLiteral(" fields"));
}

FieldValidationGroupedView::FieldValidationGroupedView(SubmissionReadinessReport report,
                                                       std::shared_ptr<SubmissionReadinessProvider> provider,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_report(std::move(report))
    , m_provider(std::move(provider))
{
    setObjectName(QStringLiteral("fieldValidationOverview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    rebuild();
}

void FieldValidationGroupedView::setReport(SubmissionReadinessReport report)
{
    m_report = std::move(report);
    rebuild();
}

void FieldValidationGroupedView::showExpanded(const QString &title, bool expanded)
{
    for (auto *card : findChildren<QWidget *>(QStringLiteral("validationGroupCard"), Qt::FindDirectChildrenOnly)) {
        if (card->property("deleting").toBool() || card->property("cardTitle").toString() != title)
            continue;
        if (auto *chevron = card->findChild<TurningChevron *>(QStringLiteral("groupChevron")))
            chevron->setUp(expanded);
        if (auto *holder = card->findChild<QWidget *>(QStringLiteral("groupPanelHolder"))) {
            // Opening and closing take the same time; the list fades as it goes.
            if (!expanded && holder->isVisible())
                motion::fadeOut(holder, kExpandDuration);
            motion::setExpanded(holder, expanded, kExpandDuration);
        }
    }
}

void FieldValidationGroupedView::toggle(ValidationGroup group)
{
    const bool expanded = !m_expanded.contains(group);
    if (expanded)
        m_expanded.insert(group);
    else
        m_expanded.remove(group);
    showExpanded(groupTitle(group), expanded);
}

void FieldValidationGroupedView::toggleValidFields()
{
    m_validExpanded = !m_validExpanded;
    showExpanded(QStringLiteral("Valid Fields"), m_validExpanded);
}

bool FieldValidationGroupedView::chevronPointsUp(const QString &title) const
{
    for (auto *card : findChildren<QWidget *>(QStringLiteral("validationGroupCard"), Qt::FindDirectChildrenOnly)) {
        if (!card->property("deleting").toBool() && card->property("cardTitle").toString() == title)
            if (auto *chevron = card->findChild<TurningChevron *>(QStringLiteral("groupChevron")))
                return chevron->isUp();
    }
    return false;
}

QStringList FieldValidationGroupedView::cardTitles() const
{
    QStringList titles;
    for (auto *card : findChildren<QWidget *>(QStringLiteral("validationGroupCard"), Qt::FindDirectChildrenOnly))
        if (!card->property("deleting").toBool())
            titles << card->property("cardTitle").toString();
    return titles;
}

QWidget *FieldValidationGroupedView::makeCard(const QString &title, const QString &subtitle, const QString &symbol,
                                              ColorRole color, bool expanded, QWidget *body,
                                              std::function<void()> onToggle)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("validationGroupCard"));
    card->setProperty("cardTitle", title);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QColor c = theme::color(color);
    auto *header = new GroupHeader(c);
    header->setObjectName(QStringLiteral("groupHeader"));
    header->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16 + GroupHeader::kRoom, 16 + GroupHeader::kRoom, 16 + GroupHeader::kRoom,
                            16 + GroupHeader::kRoom);
    row->setSpacing(12);
    row->addWidget(new kit::SymbolView(symbol, c, 18, 24));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        kit::makeLabel(title, TextStyle::Headline, theme::color(ColorRole::PrimaryText), nullptr, QFont::Medium));
    texts->addWidget(kit::makeLabel(subtitle, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText)));
    row->addLayout(texts, 1);
    row->addWidget(new TurningChevron(expanded, theme::color(ColorRole::SecondaryText)));
    for (auto *child : header->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->setMinimumHeight(row->sizeHint().height());
    connect(header, &QPushButton::clicked, this,
            [this, onToggle] { QMetaObject::invokeMethod(this, onToggle, Qt::QueuedConnection); });
    column->addWidget(header);
    if (body) {
        // The list and the gap above it open and close together.
        auto *holder = new QWidget;
        holder->setObjectName(QStringLiteral("groupPanelHolder"));
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 6, 0, 0);
        auto *panel = new kit::PanelWidget;
        panel->setObjectName(QStringLiteral("groupPanel"));
        panel->setPanel(12, theme::withOpacity(theme::color(ColorRole::CardBackground), 0.8));
        auto *inner = new QVBoxLayout(panel);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->addWidget(body);
        holderLayout->addWidget(panel);
        if (!expanded)
            holder->hide();
        column->addWidget(holder);
    }
    return card;
}

void FieldValidationGroupedView::rebuild()
{
    QLayout *column = layout();
    // A header that has the focus keeps it across the rebuild: hiding it would
    // hand the focus to the next control, and the scroll area around would
    // jump to show that one.
    QString focusedCard;
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
        for (QWidget *w = focus; w && w != this; w = w->parentWidget())
            if (w->objectName() == u"validationGroupCard")
                focusedCard = w->property("cardTitle").toString();
        focus->clearFocus();
    }
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->setProperty("deleting", true);
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Shown at once: a card left to the queued show would be missing from
    // the next layout, and the list would shrink and lose its scroll position.
    const auto addCard = [this, column](QWidget *card) {
        column->addWidget(card);
        if (isVisible())
            card->show();
    };
    struct Group {
        ValidationGroup group;
        const QList<SubmissionIssue> *issues;
        QString symbol;
        ColorRole color;
    };
    const Group groups[] = {
        {ValidationGroup::mustFix, &m_report.mustFix, QStringLiteral("exclamationmark.octagon.fill"), ColorRole::Red},
        {ValidationGroup::shouldFix, &m_report.shouldFix, QStringLiteral("exclamationmark.triangle.fill"),
         ColorRole::Orange},
        {ValidationGroup::couldImprove, &m_report.couldImprove, QStringLiteral("wand.and.stars"), ColorRole::Blue},
    };
    for (const Group &g : groups) {
        if (g.issues->isEmpty())
            continue;
        auto *body = new QWidget;
        auto *list = new QVBoxLayout(body);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(8);
        for (qsizetype i = 0; i < g.issues->size(); ++i) {
            list->addWidget(new SubmissionIssueRow(g.issues->at(i), false, {}));
            if (i < g.issues->size() - 1) {
                // A faint line inset from the rows; a bare frame line draws
                // in the text colour.
                auto *inset = new QHBoxLayout;
                inset->setContentsMargins(16, 0, 16, 0);
                auto *divider = new QWidget;
                divider->setObjectName(QStringLiteral("groupDivider"));
                divider->setFixedHeight(1);
                divider->setAutoFillBackground(true);
                QPalette palette = divider->palette();
                palette.setColor(QPalette::Window, theme::withOpacity(theme::color(ColorRole::Separator), 0.2));
                divider->setPalette(palette);
                inset->addWidget(divider);
                list->addLayout(inset);
            }
        }
        const ValidationGroup group = g.group;
        addCard(makeCard(groupTitle(group), countText(g.issues->size()), g.symbol, g.color, m_expanded.contains(group),
                         body, [this, group] { toggle(group); }));
    }
    if (!m_report.validatedFields.isEmpty()) {
        auto *body = new QWidget;
        auto *grid = new QGridLayout(body);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(8);
        for (qsizetype i = 0; i < m_report.validatedFields.size(); ++i) {
            grid->addWidget(validFieldChip(m_report.validatedFields[i]), int(i / 3), int(i % 3), Qt::AlignCenter);
        }
        const qsizetype n = m_report.validatedFields.size();
        addCard(makeCard(QStringLiteral("Valid Fields"), countText(n) + QStringLiteral(" passed validation"),
                         QStringLiteral("checkmark.circle.fill"), ColorRole::Green, m_validExpanded, body,
                         [this] { toggleValidFields(); }));
    }
    if (!focusedCard.isEmpty()) {
        for (auto *card : findChildren<QWidget *>(QStringLiteral("validationGroupCard"), Qt::FindDirectChildrenOnly))
            if (!card->property("deleting").toBool() && card->property("cardTitle").toString() == focusedCard)
                if (auto *header = card->findChild<QPushButton *>(QStringLiteral("groupHeader")))
                    header->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace tessaro
