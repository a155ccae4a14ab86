#pragma once

#include <QScrollArea>

namespace tessaro::kit {

// A vertically scrolling page: the detail head, the content 40 below it, then
// at least 60 of spacer and 40 of padding at the end.
class ModernDetailView : public QScrollArea {
    Q_OBJECT
public:
    // Takes ownership of `content`.
    ModernDetailView(const QString &title, const QString &subtitle, const QString &icon, QWidget *content,
                     QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

    // Keeps the bottom `inset` of the page clear of content, for something
    // floating over it there; content scrolls above it, never under it.
    void setBottomInset(int inset);
    int bottomInset() const { return viewportMargins().bottom(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_content;
};

} // namespace tessaro::kit
