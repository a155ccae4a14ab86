#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tessaro {

class WelcomeDropOverlay;
class WelcomeViewModel;

// The first step: header, the two buttons (choose a file, open the keys page
// in the browser) and the dashed drop zone. It reads no file itself: the
// welcome view owns the file dialog and the window-wide drop handling.
class ImportKeyView final : public QWidget {
    Q_OBJECT
public:
    // The page of the App Store Connect web site where API keys are made.
    static QUrl apiKeysPage();

    explicit ImportKeyView(WelcomeViewModel &viewModel, QWidget *parent = nullptr);

    QPushButton *chooseFileButton() const { return m_chooseFile; }
    QPushButton *openKeysPageButton() const { return m_openKeysPage; }
    WelcomeDropOverlay *dropOverlay() const { return m_overlay; }
    QLabel *undecodedKeysNotice() const { return m_undecodedKeysNotice; }

private:
    void refresh();

    WelcomeViewModel &m_viewModel;
    QPushButton *m_chooseFile;
    QPushButton *m_openKeysPage;
    QWidget *m_dropZone;
    WelcomeDropOverlay *m_overlay;
    QLabel *m_undecodedKeysNotice;
};

} // namespace tessaro
