#pragma once

#include "upload_progress.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace tessaro {

class MiddleElidedLabel;

// One upload record: state symbol, file name, bar, percentage and the size or the error.
class UploadProgressRow : public QWidget {
    Q_OBJECT
public:
    explicit UploadProgressRow(const UploadProgress &record, QWidget *parent = nullptr);

    void setRecord(const UploadProgress &record);
    const UploadProgress &record() const { return m_record; }
    QProgressBar *bar() const { return m_bar; }
    MiddleElidedLabel *nameLabel() const { return m_name; }
    QLabel *percentLabel() const { return m_percent; }
    QLabel *detailLabel() const { return m_detail; }
    QString stateSymbol() const;
    // Shown while the upload runs.
    QToolButton *cancelButton() const { return m_cancel; }

signals:
    void cancelRequested(const QUuid &record);

private:
    UploadProgress m_record;
    std::optional<QString> m_shownError;
    qint64 m_shownTotal = -1;
    QLabel *m_symbol;
    MiddleElidedLabel *m_name;
    QProgressBar *m_bar;
    QLabel *m_percent;
    QLabel *m_detail;
    QToolButton *m_cancel;
};

} // namespace tessaro
