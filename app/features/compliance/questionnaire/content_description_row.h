#pragma once

#include "age_rating_values.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace tessaro::compliance {

class PressablePanel;
class RadioGroupKeys;
class RadioMark;

// How often one kind of content occurs: the title, then one radio column per
// frequency (120 points wide each). A click writes that column's frequency.
class ContentDescriptionRow : public QWidget {
    Q_OBJECT
public:
    ContentDescriptionRow(const QString &title, std::function<ContentFrequency()> read,
                          std::function<void(ContentFrequency)> write, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // Shows what the binding holds now.
    void refresh();

    PressablePanel *column(ContentFrequency frequency) const;
    RadioMark *mark(ContentFrequency frequency) const;

    static constexpr int kColumnWidth = 120;

private:
    QString m_title;
    std::function<ContentFrequency()> m_read;
    std::function<void(ContentFrequency)> m_write;
    QList<PressablePanel *> m_columns;
    QList<RadioMark *> m_marks;
    RadioGroupKeys *m_keys = nullptr;
};

} // namespace tessaro::compliance
