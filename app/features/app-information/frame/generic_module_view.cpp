#include "generic_module_view.h"

#include "console.h"
#include "field_place.h"
#include "form_layout.h"
#include "readiness_slot.h"
#include "submission_readiness_view.h"
#include "vantro_save_prompt.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

GenericModuleView::GenericModuleView(Values values, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("moduleFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new kit::FormLayout(values.businessTitle, values.businessDescription, values.businessIcon, values.content);
    layout->addWidget(m_page);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("moduleFloatingBar"));
    m_bar->setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    if (values.allowSubmission) {
        const std::weak_ptr<vantro::UnifiedChangeTracker> tracker = values.changeTracker;
        m_prompt = new VantroSavePrompt(
            values.changeTracker,
            [tracker] {
                if (const auto alive = tracker.lock())
                    console::print(validationErrorsLine(alive->validationErrors()));
            },
            nullptr, values.saver);
        const QPointer<QWidget> fields = values.content;
        m_prompt->setFieldNavigation(
            [fields](const QString &name) { return kit::findFieldPlace(fields, name).title; },
            [fields](const QString &name) { kit::revealFieldPlace(kit::findFieldPlace(fields, name)); });
        row->addWidget(m_prompt, 0, Qt::AlignBottom);
    }
    const bool canCancel = values.currentReviewSubmission && values.currentReviewSubmission->canCancel();
    if (values.submissionAccessory || values.allowSubmission) {
        ReadinessSlotInputs inputs;
        inputs.changeTracker = values.changeTracker;
        inputs.appReleaseService = values.appReleaseService;
        inputs.appId = values.appId;
        inputs.versionId = values.versionId;
        inputs.accessory = values.submissionAccessory;
        inputs.currentReviewSubmission = values.currentReviewSubmission;
        inputs.showSubmissionButtons = values.allowSubmission || canCancel;
        inputs.fields = values.content;
        m_readiness = makeReadinessSlot(std::move(inputs));
        row->addWidget(m_readiness, 0, Qt::AlignBottom);
    }
    m_bar->installEventFilter(this);
    m_bar->raise();
    placeBar();
}

QString GenericModuleView::validationErrorsLine(const QStringList &errors)
{
    QStringList quoted;
    for (const QString &error : errors)
        quoted.append(QLatin1Char('"') + error + QLatin1Char('"'));
    return QStringLiteral("Show validation errors: [") + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void GenericModuleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBar();
}

bool GenericModuleView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar && event->type() == QEvent::LayoutRequest)
        placeBar();
    return QWidget::eventFilter(watched, event);
}

namespace {

// The width the row needs with its items side by side, measured from the
// items' own hints so the live layout is left as it is.
int sideBySideWidth(const QBoxLayout &row)
{
    int width = 0;
    int shown = 0;
    for (int i = 0; i < row.count(); ++i) {
        QLayoutItem *item = row.itemAt(i);
        if (item->isEmpty())
            continue;
        // A card squeezed below its minimum cuts its texts off: count what it needs at least.
        width += std::max(item->sizeHint().width(), item->minimumSize().width());
        ++shown;
    }
    const QMargins margins = row.contentsMargins();
    return width + std::max(0, shown - 1) * row.spacing() + margins.left() + margins.right();
}

bool hasVisibleItem(const QLayout &layout)
{
    for (int i = 0; i < layout.count(); ++i) {
        if (!layout.itemAt(i)->isEmpty())
            return true;
    }
    return false;
}

} // namespace

void GenericModuleView::placeBar()
{
    // Side by side while both fit; otherwise the prompt stands above the
    // readiness bar, so neither is cut off in a narrow window. Every change
    // to the row invalidates it and asks for another layout, so the row is
    // touched only when what it shows has to change; otherwise the frame
    // would lay the bar out again and again while nothing happens.
    // The readiness element's own accessory stands above its card when even
    // the two of them do not fit side by side.
    if (auto *readiness = qobject_cast<SubmissionReadinessView *>(m_readiness)) {
        readiness->setStacked(readiness->sideBySideWidth() > width() - 32);
    }
    if (auto *row = qobject_cast<QBoxLayout *>(m_bar->layout())) {
        const bool fits = sideBySideWidth(*row) <= width() - 32;
        const auto direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (row->direction() != direction)
            row->setDirection(direction);
        for (int i = 0; i < row->count(); ++i) {
            QLayoutItem *item = row->itemAt(i);
            QWidget *widget = item->widget();
            if (!widget)
                continue;
            // Stacked, wrapped text takes the bar's whole width: an aligned
            // item gets only its preferred width, while the bar's height is
            // worked out for the whole width, and its last lines would be cut.
            const Qt::Alignment alignment =
                fits ? Qt::AlignBottom : (widget->hasHeightForWidth() ? Qt::Alignment() : Qt::AlignRight);
            if (item->alignment() != alignment)
                row->setAlignment(widget, alignment);
        }
    }
    // Wrapped text grows taller as the bar gets narrower: give it the height
    // its width needs, or its letters are cut.
    const int barWidth = std::max(0, std::min(m_bar->sizeHint().width(), width() - 32));
    const int needed = m_bar->hasHeightForWidth() ? m_bar->heightForWidth(barWidth) : m_bar->sizeHint().height();
    const int barHeight = std::max(0, std::min(needed, height() - 32));
    const QRect place(width() - 16 - barWidth, height() - 16 - barHeight, barWidth, barHeight);
    if (m_bar->geometry() != place)
        m_bar->setGeometry(place);
    if (children().constLast() != m_bar)
        m_bar->raise();
    // The page ends above the bar, so the bar never hides a field.
    const bool barShown = barHeight > 0 && hasVisibleItem(*m_bar->layout());
    m_page->setBottomInset(barShown ? barHeight + 16 : 0);
}

} // namespace tessaro
