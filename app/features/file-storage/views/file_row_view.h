#pragma once

#include "r2_file_item.h"

#include "elided_label.h"
#include "panel_widget.h"

#include <optional>

class QLabel;
class QNetworkAccessManager;
class QToolButton;

namespace tessaro {

class MiddleElidedLabel;

// One entry of the file list: tile, name, size and date, kind badge, and the
// open (folders), rename (files) and delete buttons. A double-click on a
// folder's row opens it, and so does Enter on any of its buttons: Enter is
// the row's own action, never Rename or Delete (Space or a click press those).
class FileRowView : public kit::PanelWidget {
    Q_OBJECT
public:
    FileRowView(const R2FileItem &item, const QString &endpoint, QNetworkAccessManager *network,
                QWidget *parent = nullptr);

    const R2FileItem &item() const { return m_item; }
    QToolButton *openButton() const { return m_open; }
    QToolButton *renameButton() const { return m_rename; }
    QToolButton *deleteButton() const { return m_delete; }
    MiddleElidedLabel *nameLabel() const { return m_name; }
    // Why the last action on this entry failed, in its details line.
    kit::ElidedLabel *problemLabel() const { return m_problem; }
    void setProblem(const std::optional<QString> &problem);
    // What the store is still doing to the entry ("Renaming…"), in the same
    // line; its actions are off meanwhile. nullopt when nothing is underway.
    QLabel *underwayLabel() const { return m_underway; }
    void setUnderway(const std::optional<QString> &underway);
    // What a pointer at rest on the row was aimed at, for the rows built
    // anew in its place: `entry` names the entry, whatever row shows it,
    // and each button is that entry's action.
    void setAim(const QString &entry);

    // The badge's label, symbol and colour for a kind ("Folders", "folder.fill", blue…).
    struct Badge {
        QString label;
        QString symbol;
        QColor color;
    };
    static Badge badgeFor(FileKind kind);

signals:
    void openRequested(const R2FileItem &item);
    void renameRequested(const R2FileItem &item);
    void deleteRequested(const R2FileItem &item);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    R2FileItem m_item;
    MiddleElidedLabel *m_name = nullptr;
    QToolButton *m_open = nullptr;
    QToolButton *m_rename = nullptr;
    QToolButton *m_delete = nullptr;
    kit::ElidedLabel *m_problem = nullptr;
    QLabel *m_underway = nullptr;
    std::optional<QString> m_problemText;
    std::optional<QString> m_underwayText;
    QList<QWidget *> m_details;
    void showDetails();
};

} // namespace tessaro
