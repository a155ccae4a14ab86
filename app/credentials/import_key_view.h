#pragma once

#include <QWidget>

#include <functional>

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

    // Opens an address in the user's browser; false when none opened it.
    // Replaceable so that tests need no browser.
    using UrlOpener = std::function<bool(const QUrl &)>;
    static void setUrlOpener(UrlOpener opener);

    explicit ImportKeyView(WelcomeViewModel &viewModel, QWidget *parent = nullptr);

    QPushButton *chooseFileButton() const { return m_chooseFile; }
    QPushButton *openKeysPageButton() const { return m_openKeysPage; }
    WelcomeDropOverlay *dropOverlay() const { return m_overlay; }
    QLabel *undecodedKeysNotice() const { return m_undecodedKeysNotice; }
    // Shown when no browser opened the keys page: its address and a copy button.
    QWidget *addressFallback() const { return m_addressFallback; }
    QPushButton *copyAddressButton() const { return m_copyAddress; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    WelcomeViewModel &m_viewModel;
    QPushButton *m_chooseFile;
    QPushButton *m_openKeysPage;
    QWidget *m_dropZone;
    WelcomeDropOverlay *m_overlay;
    QLabel *m_undecodedKeysNotice;
    QWidget *m_addressFallback;
    QPushButton *m_copyAddress;
};

} // namespace tessaro
