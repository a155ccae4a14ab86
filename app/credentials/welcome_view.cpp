#include "welcome_view.h"

#include "key_hand_over.h"
#include "message_box_titles.h"
#include "statistics_log.h"
#include "stored_key_update.h"
#include "welcome_background.h"
#include "welcome_hero_section.h"
#include "welcome_setup_content_view.h"
#include "welcome_style.h"
#include "welcome_view_model.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>

#include <algorithm>

namespace tessaro {

namespace {

QByteArray droppedBytes(const QMimeData &mime)
{
    if (mime.hasText())
        return mime.text().toUtf8();
    const QStringList formats = mime.formats();
    return formats.isEmpty() ? QByteArray() : mime.data(formats.first());
}

} // namespace

WelcomeView::WelcomeView(UserSettings &userSettings, APIKeyChecker &checker, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(new WelcomeViewModel(userSettings, checker, this))
{
    setObjectName(QStringLiteral("welcomeView"));
    setAcceptDrops(true);
    // As small as the main window may become on a screen short of room: the
    // welcome lays itself out in what it is given, never clipped.
    setMinimumSize(640, 480);

    m_background = new WelcomeBackground(this);
    m_hero = new WelcomeHeroSection(m_background);
    m_setup = new WelcomeSetupContentView(*m_viewModel, m_background);

    connect(m_viewModel, &WelcomeViewModel::changed, this, &WelcomeView::syncFileDialog);
    connect(m_viewModel, &WelcomeViewModel::errorRaised, this, &WelcomeView::showAlert);
    connect(m_viewModel, &WelcomeViewModel::setupCompleted, this, &WelcomeView::setupCompleted);
    connect(m_viewModel, &WelcomeViewModel::storedKeyUpdateOffered, this, [this](const StoredKeyUpdate &update) {
        askToUpdateStoredKey(this, update, [model = QPointer(m_viewModel)](bool apply) {
            if (!model)
                return;
            // The model reports the outcome itself; nothing to await here.
            auto task = model->answerStoredKeyUpdate(apply);
            Q_UNUSED(task);
        });
    });
}

WelcomeView::~WelcomeView() = default;

QFileDialog *WelcomeView::fileDialog() const
{
    return m_fileDialog;
}

QMessageBox *WelcomeView::errorAlert() const
{
    return m_alert;
}

void WelcomeView::setAnimationsEnabled(bool enabled)
{
    welcome_style::setAnimationsEnabled(enabled);
}

void WelcomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
    // Two fifths for the hero, but never so little that its words break
    // apart: a narrow window halves itself.
    const int heroWidth = std::max(int(width() * 0.4), std::min(m_hero->minimumWidth(), width() / 2));
    m_hero->setGeometry(0, 0, heroWidth, height());
    m_setup->setGeometry(heroWidth, 0, width() - heroWidth, height());
}

void WelcomeView::logDropTarget() const
{
    qCInfo(lcStatistics).noquote() << (m_dragCarriesFiles ? "Drop destination for URL activated"
                                                          : "Drop destination for Data activated");
}

void WelcomeView::dragEnterEvent(QDragEnterEvent *event)
{
    m_dragCarriesFiles = event->mimeData()->hasUrls();
    logDropTarget();
    const bool importing = m_viewModel->currentStep() == WelcomeStep::importKey;
    m_viewModel->setFileBeingDropped(importing);
    // On the credentials step a drop is refused outright, so the pointer says so.
    if (importing)
        event->acceptProposedAction();
    else
        event->ignore();
}

void WelcomeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_viewModel->currentStep() == WelcomeStep::importKey)
        event->acceptProposedAction();
    else
        event->ignore();
}

void WelcomeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    logDropTarget();
    m_viewModel->setFileBeingDropped(false);
    event->accept();
}

void WelcomeView::dropEvent(QDropEvent *event)
{
    logDropTarget();
    m_viewModel->setFileBeingDropped(false);
    if (m_viewModel->currentStep() != WelcomeStep::importKey) {
        event->ignore();
        return;
    }
    const QMimeData &mime = *event->mimeData();
    const bool accepted =
        mime.hasUrls() ? m_viewModel->loadKeyFile(mime.urls()) : m_viewModel->handleDroppedData({droppedBytes(mime)});
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

void WelcomeView::syncFileDialog()
{
    if (!m_viewModel->isShowingFileImporter() || m_fileDialog)
        return;
    auto *dialog = new QFileDialog(this, tr("Choose API Key File"));
    dialog->setObjectName(QStringLiteral("keyFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(tr("App Store Connect API keys (*.p8)"));
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QFileDialog::fileSelected, m_viewModel,
            [this](const QString &path) { m_viewModel->handleFileImport(QUrl::fromLocalFile(path)); });
    connect(dialog, &QFileDialog::rejected, m_viewModel, [this] { m_viewModel->setShowingFileImporter(false); });
    m_fileDialog = dialog;
    dialog->open();
}

void WelcomeView::showAlert(const QString &message)
{
    // A newer error replaces an alert still on screen; closing the old one
    // must not mark the new error as dismissed.
    if (QMessageBox *previous = m_alert) {
        m_alert = nullptr;
        previous->close();
    }
    // The title says what failed and the text what happened. Where alerts
    // show no window title the title leads the text, else the text would
    // only repeat the title bar.
    const QString title = m_viewModel->errorTitle().isEmpty() ? tr("Error") : m_viewModel->errorTitle();
#ifdef Q_OS_MACOS
    auto *alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, this);
#else
    auto *alert = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, this);
#endif
    alert->setObjectName(QStringLiteral("welcomeErrorAlert"));
    // Wide enough for its whole title, as every message box is.
    kit::MessageBoxTitles::install(QCoreApplication::instance());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setTextFormat(Qt::PlainText);
#ifdef Q_OS_MACOS
    alert->setInformativeText(message);
    if (auto *info = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        info->setTextFormat(Qt::PlainText);
#endif
    connect(alert, &QMessageBox::finished, m_viewModel, [this, alert] {
        if (m_alert == alert)
            m_viewModel->dismissError();
    });
    m_alert = alert;
    // It opens when a check or an import ends, while the user may be typing.
    kit::KeyHandOver::openOver(alert, this);
}

} // namespace tessaro
