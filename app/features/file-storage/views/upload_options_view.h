#pragma once

#include <QWidget>

class QPushButton;

namespace tessaro {

// The two entries of the "Upload Actions" card: pick files, pick a folder.
class UploadOptionsView : public QWidget {
    Q_OBJECT
public:
    explicit UploadOptionsView(QWidget *parent = nullptr);

    QPushButton *uploadFilesButton() const { return m_files; }
    QPushButton *uploadFolderButton() const { return m_folder; }

signals:
    void uploadFilesRequested();
    void uploadFolderRequested();

private:
    QPushButton *m_files;
    QPushButton *m_folder;
};

} // namespace tessaro
