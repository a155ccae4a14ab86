#include "generic_module_view.h"

#include "console.h"
#include "form_layout.h"
#include "readiness_slot.h"
#include "vantro_save_prompt.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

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
        m_prompt = new VantroSavePrompt(values.changeTracker, [tracker] {
            if (const auto alive = tracker.lock())
                console::print(validationErrorsLine(alive->validationErrors()));
        });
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

void GenericModuleView::placeBar()
{
    // Side by side while both fit; otherwise the prompt stands above the
    // readiness bar, so neither is cut off in a narrow window.
    if (auto *row = qobject_cast<QBoxLayout *>(m_bar->layout())) {
        row->setDirection(QBoxLayout::LeftToRight);
        const bool fits = row->sizeHint().width() <= width() - 32;
        row->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (int i = 0; i < row->count(); ++i)
            row->setAlignment(row->itemAt(i)->widget(), fits ? Qt::AlignBottom : Qt::AlignRight);
    }
    const QSize hint = m_bar->sizeHint().boundedTo(size() - QSize(32, 32)).expandedTo(QSize(0, 0));
    m_bar->setGeometry(width() - 16 - hint.width(), height() - 16 - hint.height(), hint.width(), hint.height());
    m_bar->raise();
}

} // namespace tessaro
