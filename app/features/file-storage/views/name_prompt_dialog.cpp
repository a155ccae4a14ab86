#include "name_prompt_dialog.h"

#include "kit_style.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {
constexpr int kWidth = 300;
constexpr int kProblemLines = 2;

// `text` as much of it as `label` shows wrapped in its room, cut with an
// ellipsis where it needs more.
QString fittedProblem(const QLabel *label, const QString &text)
{
    const QFontMetrics metrics = label->fontMetrics();
    const auto fits = [&](const QString &shown) {
        return metrics.boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, shown).height() <=
               label->height();
    };
    if (fits(text))
        return text;
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(text.left(middle).trimmed() + QChar(0x2026)))
            low = middle;
        else
            high = middle - 1;
    }
    return text.left(low).trimmed() + QChar(0x2026);
}
} // namespace

NamePromptDialog::NamePromptDialog(const QString &title, const QString &placeholder, const QString &acceptLabel,
                                   const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    auto *column = new QVBoxLayout(this);
    // As tall and wide as what it shows: a dialog the desktop may resize
    // gets a resize strip along its foot, and a larger one only blank room.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(14);
    column->addWidget(
        kit::makeLabel(title, TextStyle::Headline, theme::color(ColorRole::PrimaryText), this, QFont::DemiBold));
    m_field = new QLineEdit(text, this);
    m_field->setObjectName(QStringLiteral("nameField"));
    m_field->setPlaceholderText(placeholder);
    // 340 wide with the margins around it.
    m_field->setMinimumWidth(kWidth);
    m_field->selectAll();
    column->addWidget(m_field);
    m_problem = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Red), this);
    m_problem->setObjectName(QStringLiteral("problemLabel"));
    m_problem->setWordWrap(true);
    m_problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its room is kept while no problem shows, and a long one wraps and is
    // cut within it (whole in its tooltip): the prompt keeps its size, and
    // the buttons under it stay where the pointer may rest while the user types.
    const QFontMetrics metrics = m_problem->fontMetrics();
    m_problem->setFixedSize(kWidth, std::max(kProblemLines * metrics.lineSpacing(),
                                             metrics.boundingRect(QRect(0, 0, kWidth, 10000), Qt::TextWordWrap,
                                                                  QString(kProblemLines - 1, u'\n') + u'X')
                                                 .height()));
    QSizePolicy keptRoom = m_problem->sizePolicy();
    keptRoom.setRetainSizeWhenHidden(true);
    m_problem->setSizePolicy(keptRoom);
    m_problem->hide();
    column->addWidget(m_problem);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_accept = new QPushButton(acceptLabel, this);
    m_accept->setObjectName(QStringLiteral("acceptButton"));
    m_accept->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_accept);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_field, &QLineEdit::textChanged, this, &NamePromptDialog::refreshProblem);
}

void NamePromptDialog::setCheck(Check check)
{
    m_check = std::move(check);
    refreshProblem();
}

void NamePromptDialog::refreshProblem()
{
    const std::optional<QString> problem = m_check ? m_check(m_field->text()) : std::nullopt;
    // An empty field needs no words: the disabled button says enough.
    const bool shown = problem && !m_field->text().isEmpty();
    m_problem->setText(shown ? fittedProblem(m_problem, *problem) : QString());
    m_problem->setToolTip(shown ? *problem : QString());
    m_problem->setVisible(shown);
    m_accept->setEnabled(!problem);
}

void NamePromptDialog::accept()
{
    if (m_check && m_check(m_field->text()))
        return;
    QDialog::accept();
}

QString NamePromptDialog::text() const
{
    return m_field->text();
}

} // namespace tessaro
