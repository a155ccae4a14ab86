#pragma once

#include <QColor>
#include <QWidget>

namespace tessaro::kit {

class DetailedSectionHeader;

// The section frame of the editors: a detailed header above the content, both
// inset 24 from the sides, 20 apart. No card, background or border.
class ContentSection : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `content`.
    ContentSection(const QString &title, const QString &subtitle, const QString &icon, const QColor &iconColor,
                   QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    DetailedSectionHeader *header() const { return m_header; }

private:
    DetailedSectionHeader *m_header;
    QWidget *m_content;
};

} // namespace tessaro::kit
