#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace tessaro {

class AppScreenshots;
class ScreenshotsGrid;

// "Your Screenshots (n of 10)" above the grid (or, read-only and empty, the empty view),
// with a message bar for the operations that failed here (upload start, delete, create).
class ScreenshotManagementSection final : public QWidget {
    Q_OBJECT
public:
    ScreenshotManagementSection(std::shared_ptr<AppScreenshots> entity, bool isEditMode, QWidget *parent = nullptr);

    QString title() const;
    QString failureMessage() const;
    ScreenshotsGrid *grid() const { return m_grid; }

private:
    void refresh();
    void showFailure(const QString &message);

    std::shared_ptr<AppScreenshots> m_entity;
    bool m_editMode;
    QLabel *m_title;
    QWidget *m_failureBar;
    QLabel *m_failure;
    QVBoxLayout *m_body;
    QWidget *m_content = nullptr;
    ScreenshotsGrid *m_grid = nullptr;
};

} // namespace tessaro
