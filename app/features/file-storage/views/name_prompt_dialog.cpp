#include "name_prompt_dialog.h"

#include "kit_style.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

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
    m_field->setMinimumWidth(300);
    m_field->selectAll();
    column->addWidget(m_field);
    m_problem = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Red), this);
    m_problem->setObjectName(QStringLiteral("problemLabel"));
    m_problem->setWordWrap(true);
    m_problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its room is kept while no problem shows: the buttons under it stay
    // where the pointer may rest while the user types.
    m_problem->setMinimumHeight(2 * m_problem->fontMetrics().lineSpacing());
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
    m_problem->setText(shown ? *problem : QString());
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
