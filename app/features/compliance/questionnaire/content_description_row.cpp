#include "content_description_row.h"

#include "kit_style.h"
#include "pressable_panel.h"
#include "radio_mark.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessaro::compliance {

ContentDescriptionRow::ContentDescriptionRow(const QString &title, std::function<ContentFrequency()> read,
                                             std::function<void(ContentFrequency)> write, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_read(std::move(read))
    , m_write(std::move(write))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *label = kit::makeLabel(title, TextStyle::Callout, theme::color(ColorRole::PrimaryText), this);
    label->setContentsMargins(16, 12, 16, 12);
    row->addWidget(label, 1);
    for (const ContentFrequency frequency : allContentFrequencies()) {
        auto *column = new PressablePanel(this);
        column->setObjectName(contentFrequencyText(frequency));
        column->setAccessibleName(title + QStringLiteral(": ") + contentFrequencyText(frequency));
        column->setFixedWidth(kColumnWidth);
        auto *layout = new QHBoxLayout(column);
        layout->setContentsMargins(0, 12, 0, 12);
        auto *mark = new RadioMark(false, column);
        layout->addWidget(mark, 0, Qt::AlignCenter);
        row->addWidget(column);
        m_columns.append(column);
        m_marks.append(mark);
        connect(column, &PressablePanel::clicked, this, [this, frequency] { m_write(frequency); });
    }
    m_keys = new RadioGroupKeys(m_columns, this);
    refresh();
}

void ContentDescriptionRow::refresh()
{
    const ContentFrequency current = m_read();
    const QList<ContentFrequency> frequencies = allContentFrequencies();
    for (qsizetype i = 0; i < frequencies.size(); ++i)
        m_marks.at(i)->setSelected(frequencies.at(i) == current);
    m_keys->setMarked(frequencies.indexOf(current));
}

PressablePanel *ContentDescriptionRow::column(ContentFrequency frequency) const
{
    return m_columns.value(allContentFrequencies().indexOf(frequency));
}

RadioMark *ContentDescriptionRow::mark(ContentFrequency frequency) const
{
    return m_marks.value(allContentFrequencies().indexOf(frequency));
}

} // namespace tessaro::compliance
