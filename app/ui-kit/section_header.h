#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace tessaro::kit {

// A small inline header inside a section: a 16-point symbol and a title.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(const QString &title, const QString &icon, const QColor &iconColor, QWidget *parent = nullptr);
    QString title() const;
    void setTitle(const QString &title);

private:
    QLabel *m_title;
};

} // namespace tessaro::kit
