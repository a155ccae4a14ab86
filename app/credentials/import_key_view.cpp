#include "import_key_view.h"

#include "symbols.h"
#include "theme.h"
#include "welcome_button.h"
#include "welcome_drop_overlay.h"
#include "welcome_style.h"
#include "welcome_view_model.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The dashed box; the overlay covers it exactly while a drag hovers.
class DropZone final : public QWidget {
public:
    explicit DropZone(QWidget *parent)
        : QWidget(parent)
    {
    }
    WelcomeDropOverlay *overlay = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.3), 2);
        pen.setDashPattern({4.0, 3.0}); // 8 on, 6 off at a 2 px line width
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    }
    void resizeEvent(QResizeEvent *) override
    {
        if (overlay)
            overlay->setGeometry(rect());
    }
};

ImportKeyView::UrlOpener &urlOpener()
{
    static ImportKeyView::UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

void ImportKeyView::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

QUrl ImportKeyView::apiKeysPage()
{
    return QUrl(QStringLiteral("https://appstoreconnect.apple.com/access/integrations"));
}

ImportKeyView::ImportKeyView(WelcomeViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("importKeyView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);

    auto *header = new QVBoxLayout;
    header->setSpacing(16);
    header->addWidget(
        welcome_style::symbolLabel(QStringLiteral("key.radiowaves.forward"), 50, theme::color(ColorRole::Blue), this));
    header->addWidget(
        welcome_style::textLabel(tr("Import Your API Key"), TextStyle::Title, ColorRole::PrimaryText, this, true));
    header->addWidget(
        welcome_style::textLabel(tr("To get started, you'll need to import your App Store Connect API key (.p8 file)"),
                                 TextStyle::Body, ColorRole::SecondaryText, this));
    column->addLayout(header);

    // Tinted like the window's other welcome notices; the item name can be selected and copied.
    m_undecodedKeysNotice = welcome_style::textLabel(QString(), TextStyle::Callout, ColorRole::PrimaryText, this);
    m_undecodedKeysNotice->setObjectName(QStringLiteral("undecodedKeysNotice"));
    m_undecodedKeysNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_undecodedKeysNotice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_undecodedKeysNotice->setContentsMargins(14, 10, 14, 10);
    m_undecodedKeysNotice->setAutoFillBackground(true);
    QPalette noticePalette = m_undecodedKeysNotice->palette();
    noticePalette.setColor(QPalette::Window, theme::withOpacity(theme::color(ColorRole::Orange), 0.18));
    m_undecodedKeysNotice->setPalette(noticePalette);
    column->addWidget(m_undecodedKeysNotice);

    auto *actions = new QWidget(this);
    auto *actionsColumn = new QVBoxLayout(actions);
    actionsColumn->setContentsMargins(0, 0, 0, 0);
    actionsColumn->setSpacing(16);
    auto *chooseFile = new WelcomeButton(tr("Choose API Key File"), actions);
    chooseFile->setIcon(Symbols::icon(QStringLiteral("folder.badge.plus"), Qt::white));
    chooseFile->setColors(theme::color(ColorRole::Blue), Qt::white);
    m_chooseFile = chooseFile;
    m_chooseFile->setObjectName(QStringLiteral("chooseFileButton"));
    auto *openKeysPage = new WelcomeButton(tr("Get API Key from App Store Connect"), actions);
    openKeysPage->setIcon(Symbols::icon(QStringLiteral("safari"), theme::color(ColorRole::PrimaryText)));
    openKeysPage->setColors(theme::color(ColorRole::CardBackground), theme::color(ColorRole::PrimaryText));
    m_openKeysPage = openKeysPage;
    m_openKeysPage->setObjectName(QStringLiteral("openKeysPageButton"));
    actionsColumn->addWidget(m_chooseFile);
    actionsColumn->addWidget(m_openKeysPage);
    // Where no browser opens (none installed, no desktop to ask), the address
    // is shown to be opened by hand.
    m_addressFallback = new QWidget(this);
    m_addressFallback->setObjectName(QStringLiteral("addressFallback"));
    auto *fallbackColumn = new QVBoxLayout(m_addressFallback);
    fallbackColumn->setContentsMargins(0, 0, 0, 0);
    fallbackColumn->setSpacing(8);
    QLabel *fallbackHint = welcome_style::textLabel(
        tr("No browser could be opened. Open this address in your browser:"), TextStyle::Callout,
        ColorRole::SecondaryText, m_addressFallback);
    fallbackColumn->addWidget(fallbackHint);
    QLabel *address = welcome_style::textLabel(apiKeysPage().toString(), TextStyle::Callout, ColorRole::PrimaryText,
                                               m_addressFallback);
    address->setObjectName(QStringLiteral("keysPageAddress"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    fallbackColumn->addWidget(address);
    m_copyAddress = new QPushButton(tr("Copy Address"), m_addressFallback);
    m_copyAddress->setObjectName(QStringLiteral("copyAddressButton"));
    m_copyAddress->setAutoDefault(true);
    fallbackColumn->addWidget(m_copyAddress, 0, Qt::AlignHCenter);
    m_addressFallback->hide();
    actionsColumn->addWidget(m_addressFallback);
    column->addLayout(welcome_style::centered(actions, 400));

    auto *zone = new DropZone(this);
    m_dropZone = zone;
    auto *zoneColumn = new QVBoxLayout(zone);
    zoneColumn->setContentsMargins(16, 32, 16, 32);
    zoneColumn->setSpacing(16);
    zoneColumn->addWidget(welcome_style::symbolLabel(QStringLiteral("arrow.down.doc.fill"), 26,
                                                     theme::color(ColorRole::SecondaryText), zone));
    zoneColumn->addWidget(welcome_style::textLabel(tr("Or drag and drop your .p8 file anywhere"), TextStyle::Body,
                                                   ColorRole::SecondaryText, zone));
    zoneColumn->addWidget(
        welcome_style::textLabel(tr("We'll automatically extract the Key ID from the filename when possible"),
                                 TextStyle::Caption, ColorRole::TertiaryText, zone));
    m_overlay = new WelcomeDropOverlay(zone);
    zone->overlay = m_overlay;
    m_overlay->hide();
    column->addWidget(zone);

    connect(m_chooseFile, &QPushButton::clicked, this, [this] { m_viewModel.setShowingFileImporter(true); });
    connect(m_openKeysPage, &QPushButton::clicked, this, [this] {
        const QUrl page = apiKeysPage();
        if (!page.isValid())
            return;
        const bool opened = urlOpener()(page);
        m_addressFallback->setVisible(!opened);
    });
    connect(m_copyAddress, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(apiKeysPage().toString());
        m_copyAddress->setText(tr("Address Copied"));
    });
    connect(&m_viewModel, &WelcomeViewModel::changed, this, &ImportKeyView::refresh);
    refresh();
}

void ImportKeyView::keyPressEvent(QKeyEvent *event)
{
    // Enter that no button took opens the file chooser, the step's main action.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        m_chooseFile->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ImportKeyView::refresh()
{
    const bool dropping = m_viewModel.isFileBeingDropped();
    if (dropping) {
        m_overlay->setGeometry(m_dropZone->rect());
        m_overlay->raise();
    }
    m_overlay->setVisible(dropping);
    const std::optional<QString> notice = m_viewModel.undecodedKeysNotice();
    m_undecodedKeysNotice->setText(notice.value_or(QString()));
    m_undecodedKeysNotice->setVisible(notice.has_value());
}

} // namespace tessaro
