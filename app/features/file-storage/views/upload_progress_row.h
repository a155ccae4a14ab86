#pragma once

#include "upload_progress.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace tessaro {

// One upload record: state symbol, file name, bar, percentage and the size or the error.
class UploadProgressRow : public QWidget {
    Q_OBJECT
public:
    explicit UploadProgressRow(const UploadProgress &record, QWidget *parent = nullptr);

    void setRecord(const UploadProgress &record);
    const UploadProgress &record() const { return m_record; }
    QProgressBar *bar() const { return m_bar; }
    QLabel *percentLabel() const { return m_percent; }
    QLabel *detailLabel() const { return m_detail; }
    QString stateSymbol() const;

private:
    UploadProgress m_record;
    QLabel *m_symbol;
    QLabel *m_name;
    QProgressBar *m_bar;
    QLabel *m_percent;
    QLabel *m_detail;
};

} // namespace tessaro
