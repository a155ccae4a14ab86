#include "upload_progress_row.h"

#include "file_size_text.h"
#include "kit_style.h"
#include "middle_elided_label.h"
#include "object_names.h"
#include "symbols.h"
#include "theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

// The row's last line, one line whatever it says: a failure's reason that
// would wrap makes the row no taller, and nothing under the pointer moves
// as a file fails. Cut at its end where it does not fit; the whole of it is
// its text, its tooltip and the report under the rows.
class OneLineLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

} // namespace

UploadProgressRow::UploadProgressRow(const UploadProgress &record, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("uploadProgressRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    m_symbol = new QLabel(this);
    // Fixed, as the percentage is: a new state changes no row's layout.
    m_symbol->setFixedSize(20, 20);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    m_name = new MiddleElidedLabel(QString(), this);
    m_name->setFont(kit::font(TextStyle::Callout, QFont::Medium));
    m_name->setColor(theme::color(ColorRole::PrimaryText));
    column->addWidget(m_name);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    // An ended row without its bar keeps its height: the rows under it stay.
    QSizePolicy keptPlace = m_bar->sizePolicy();
    keptPlace.setRetainSizeWhenHidden(true);
    m_bar->setSizePolicy(keptPlace);
    column->addWidget(m_bar);
    auto *details = new QHBoxLayout;
    m_percent = kit::makeLabel(QString(), TextStyle::Caption, secondary, this);
    m_percent->setObjectName(QStringLiteral("percent"));
    // Of a fixed size: a tick that changes the percentage lays out nothing,
    // nor does a failure that says so in its place.
    const QFontMetrics metrics = m_percent->fontMetrics();
    m_percent->setFixedSize(
        std::max(metrics.horizontalAdvance(QStringLiteral("100%")), metrics.horizontalAdvance(tr("Failed"))) + 2,
        metrics.height());
    details->addWidget(m_percent);
    details->addStretch(1);
    m_detail = new OneLineLabel(this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setFont(kit::font(TextStyle::Caption));
    kit::setTextColor(m_detail, secondary);
    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    details->addWidget(m_detail);
    column->addLayout(details);
    row->addLayout(column, 1);
    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("cancelUploadButton"));
    m_cancel->setAutoRaise(true);
    // A click focuses it, as it does the page's push buttons: the focus then
    // goes on from the row the user acted on as the row's ✕ goes.
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), secondary));
    m_cancel->setIconSize(QSize(18, 18));
    m_cancel->setToolTip(tr("Cancel Upload"));
    m_cancel->setAccessibleName(tr("Cancel Upload"));
    connect(m_cancel, &QToolButton::clicked, this, [this] { emit cancelRequested(m_record.id); });
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    setRecord(record);
}

QString UploadProgressRow::stateSymbol() const
{
    switch (m_record.state) {
    case UploadState::cancelled:
    case UploadState::stopped: return QStringLiteral("xmark.circle");
    case UploadState::failed: return QStringLiteral("exclamationmark.circle.fill");
    case UploadState::completed: return QStringLiteral("checkmark.circle.fill");
    case UploadState::waiting:
    case UploadState::sending: break;
    }
    return QStringLiteral("arrow.up.circle");
}

void UploadProgressRow::setRecord(const UploadProgress &record)
{
    const bool stateChanged = record.state != m_record.state || m_symbol->pixmap().isNull();
    const bool nameChanged = record.key != m_record.key || record.fileName != m_record.fileName || stateChanged;
    m_record = record;
    if (stateChanged) {
        const QColor color = record.isCompleted() ? theme::color(ColorRole::Green)
                             : record.isFailed()  ? theme::color(ColorRole::Red)
                                                  : theme::color(ColorRole::Blue);
        m_symbol->setPixmap(Symbols::pixmap(stateSymbol(), QSize(20, 20), color, devicePixelRatioF()));
        m_cancel->setVisible(record.isRunning());
    }
    // The key, not the bare name: two files of one name in different folders
    // of a batch are told apart.
    if (nameChanged)
        m_name->setText(visibleName(record.key.isEmpty() ? record.fileName : record.key));
    m_bar->setValue(int(record.fraction() * 1000));
    // A bar and a percentage say how far a file got. A failed one says it
    // failed in their place, and one stopped or cancelled before any of it
    // went shows neither: at 0% either would read as still waiting.
    const bool ended = !record.isRunning() && !record.isCompleted();
    const bool showsHowFar = !ended || (!record.isFailed() && record.uploadedBytes > 0);
    m_percent->setText(record.isFailed() ? tr("Failed") : QString::number(record.percent()) + u'%');
    if (m_bar->isHidden() == showsHowFar)
        m_bar->setVisible(showsHowFar);
    if (const bool percentShown = showsHowFar || record.isFailed(); m_percent->isHidden() == percentShown)
        m_percent->setVisible(percentShown);
    if (!stateChanged && record.error == m_shownError && record.totalBytes == m_shownTotal)
        return;
    m_shownError = record.error;
    m_shownTotal = record.totalBytes;
    kit::setTextColor(m_percent, theme::color(record.isFailed() ? ColorRole::Red : ColorRole::SecondaryText));
    m_detail->setToolTip(QString());
    // Each end told as what it is: stopped, cancelled or failed.
    switch (record.state) {
    case UploadState::stopped:
        m_detail->setText(record.reason.value_or(UploadProgress::stoppedReason()));
        kit::setTextColor(m_detail, theme::color(ColorRole::SecondaryText));
        break;
    case UploadState::cancelled:
        m_detail->setText(tr("Cancelled"));
        kit::setTextColor(m_detail, theme::color(ColorRole::SecondaryText));
        break;
    case UploadState::waiting:
        m_detail->setText(tr("Waiting"));
        kit::setTextColor(m_detail, theme::color(ColorRole::SecondaryText));
        break;
    case UploadState::failed:
        // The symbol, the colour and the word in place of the percentage say
        // it failed; the line says why, as the
        // report of files not uploaded does, not "failed" twice over.
        m_detail->setText(record.reason.value_or(record.error.value_or(QString())));
        kit::setTextColor(m_detail, theme::color(ColorRole::Red));
        m_detail->setToolTip(m_detail->text());
        break;
    case UploadState::sending:
    case UploadState::completed:
        m_detail->setText(fileSizeText(record.totalBytes));
        kit::setTextColor(m_detail, theme::color(ColorRole::SecondaryText));
        break;
    }
}

} // namespace tessaro
