#include "content_type_question.h"

#include "content_type_option_row.h"
#include "kit_style.h"
#include "theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro::compliance {

QString ContentTypeQuestion::subjectPhrase(const QString &title)
{
    if (title.contains(u"unrestricted web access"))
        return QStringLiteral("unrestricted web access");
    if (title.contains(u"gambling"))
        return QStringLiteral("instances of gambling");
    if (title.contains(u"loot boxes"))
        return QStringLiteral("purchasable loot boxes");
    return QStringLiteral("this content");
}

ContentTypeQuestion::ContentTypeQuestion(const QString &title, const std::optional<QString> &subtitle,
                                         std::function<bool()> read, std::function<void(bool)> write, QWidget *parent)
    : kit::PanelWidget(parent)
    , m_read(std::move(read))
{
    setPanel(8, kit::quaternaryFill(0.3));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(
        kit::makeLabel(title, TextStyle::Callout, theme::color(ColorRole::PrimaryText), this, QFont::Medium));
    if (subtitle)
        column->addWidget(kit::makeLabel(*subtitle, TextStyle::Caption, theme::color(ColorRole::SecondaryText), this));
    auto *answers = new QVBoxLayout;
    answers->setSpacing(8);
    const QString phrase = subjectPhrase(title);
    m_yes = new ContentTypeOptionRow(
        QCoreApplication::translate("ContentTypeQuestion", "Yes, this app contains ") + phrase, false, this);
    m_no = new ContentTypeOptionRow(
        QCoreApplication::translate("ContentTypeQuestion", "No, this app doesn't contain ") + phrase, true, this);
    answers->addWidget(m_yes);
    answers->addWidget(m_no);
    column->addLayout(answers);
    connect(m_yes, &PressablePanel::clicked, this, [write] { write(true); });
    connect(m_no, &PressablePanel::clicked, this, [write] { write(false); });
    m_keys = new RadioGroupKeys({m_yes, m_no}, this);
    refresh();
}

void ContentTypeQuestion::refresh()
{
    const bool yes = m_read();
    m_yes->setSelected(yes);
    m_no->setSelected(!yes);
    m_keys->setMarked(yes ? 0 : 1);
}

} // namespace tessaro::compliance
