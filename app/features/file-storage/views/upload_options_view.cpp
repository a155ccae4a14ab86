#include "upload_options_view.h"

#include "kit_style.h"
#include "panel_widget.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// A whole-width entry on a tinted rounded panel: symbol, title over
// description, and a chevron at the trailing edge.
class UploadOptionButton : public QPushButton {
public:
    UploadOptionButton(const QString &symbol, const QColor &accent, const QString &title, const QString &description,
                       QWidget *parent)
        : QPushButton(parent)
        , m_accent(accent)
    {
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setAccessibleName(title);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(12);
        auto *icon = new QLabel(this);
        icon->setPixmap(Symbols::pixmap(symbol, QSize(24, 24), accent, devicePixelRatioF()));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto *titleLabel =
            kit::makeLabel(title, TextStyle::Headline, theme::color(ColorRole::PrimaryText), this, QFont::DemiBold);
        titleLabel->setObjectName(QStringLiteral("title"));
        texts->addWidget(titleLabel);
        texts->addWidget(
            kit::makeLabel(description, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText), this));
        row->addLayout(texts, 1);
        auto *chevron = new QLabel(this);
        chevron->setPixmap(Symbols::pixmap(QStringLiteral("chevron.right"), QSize(12, 12),
                                           theme::color(ColorRole::SecondaryText), devicePixelRatioF()));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        for (QLabel *label : findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        setMinimumHeight(row->sizeHint().height());
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal fill = isDown() ? 0.2 : underMouse() ? 0.15 : 0.1;
        kit::paintPanel(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, theme::withOpacity(m_accent, fill),
                        theme::withOpacity(m_accent, 0.3));
        if (hasFocus()) {
            painter.setPen(QPen(theme::withOpacity(m_accent, 0.8), 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 11, 11);
        }
    }

private:
    QColor m_accent;
};

} // namespace

UploadOptionsView::UploadOptionsView(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_files = new UploadOptionButton(QStringLiteral("doc.badge.plus"), theme::color(ColorRole::Blue),
                                     tr("Upload Files"), tr("Select one or more files to upload"), this);
    m_files->setObjectName(QStringLiteral("uploadFilesButton"));
    m_folder = new UploadOptionButton(QStringLiteral("folder.badge.plus"), theme::color(ColorRole::Purple),
                                      tr("Upload Folder"), tr("Select a folder to upload with all its contents"), this);
    m_folder->setObjectName(QStringLiteral("uploadFolderButton"));
    column->addWidget(m_files);
    column->addWidget(m_folder);
    connect(m_files, &QPushButton::clicked, this, &UploadOptionsView::uploadFilesRequested);
    connect(m_folder, &QPushButton::clicked, this, &UploadOptionsView::uploadFolderRequested);
}

} // namespace tessaro
