#pragma once

#include "screenshot_display_type.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <optional>

#include <memory>
#include <utility>

class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

namespace tessaro {

class AppScreenshots;
class ScreenshotsGrid;

// "Your Screenshots (n of 10)" above the grid (or, read-only and empty, the empty view),
// with a message bar for the operations that failed here (upload start, delete, create)
// and for the report of what did not get into a set, which the entity keeps.
class ScreenshotManagementSection final : public QWidget {
    Q_OBJECT
public:
    ScreenshotManagementSection(std::shared_ptr<AppScreenshots> entity, bool isEditMode, QWidget *parent = nullptr);

    QString title() const;
    QString failureMessage() const;
    // The report told beside the Add card while the bar above the grid is out of sight;
    // null while it is not shown.
    QLabel *noteBesideAdd() const;
    ScreenshotsGrid *grid() const { return m_grid; }

private:
    void refresh();
    void refreshTitle();
    void showFailure(const QString &message);
    static QString retryLabel(bool loading);
    // Retry's words and whether it takes a press follow whether a load is under way.
    void followLoading();
    QString triedAgain() const;
    QString triedAgain(int retries) const;
    void followReport(ScreenshotDisplayType type);
    void showReport(ScreenshotDisplayType type);
    void followDisplayType();
    void dismiss();
    // Shows the report's bar without moving the grid in its scroll area.
    void showStill(const QString &message);
    void placeNote();
    // Whether the pointer rests on the grid where the page shows it.
    bool pointerOnGrid() const;
    // The bar above the grid is about to change: the grid stays where it stands in sight.
    // False when there is no page to hold it in.
    bool holdGridInPlace();
    // The bar above the held grid has changed: the grid is put back before anything paints.
    void settleHeldGrid();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_note = nullptr;
    bool m_watchedScroll = false;

    std::shared_ptr<AppScreenshots> m_entity;
    bool m_editMode;
    QLabel *m_title;
    QWidget *m_failureBar;
    QTextEdit *m_failure;
    QPushButton *m_retryLoad;
    // The Retries pressed since the load last got through, and when the last one was.
    int m_retries = 0;
    QTime m_lastRetry;
    // The set whose report the bar shows, if it shows one.
    std::optional<ScreenshotDisplayType> m_shownBatch;
    QVBoxLayout *m_body;
    QWidget *m_content = nullptr;
    ScreenshotsGrid *m_grid = nullptr;
};

} // namespace tessaro
