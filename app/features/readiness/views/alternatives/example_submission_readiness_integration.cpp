#include "example_submission_readiness_integration.h"

#include "app_information_submission_provider.h"
#include "submission_manager.h"
#include "submission_readiness_view.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

ExampleSubmissionReadinessIntegration::ExampleSubmissionReadinessIntegration(QWidget *parent)
    : QWidget(parent)
    , m_manager(std::make_shared<SubmissionManager>())
{
    setObjectName(QStringLiteral("readinessIntegrationExample"));
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    m_setup = new QPushButton(tr("Setup App Information"));
    m_setup->setObjectName(QStringLiteral("setupAppInformation"));
    m_setup->setDefault(true);
    connect(m_setup, &QPushButton::clicked, this, &ExampleSubmissionReadinessIntegration::setupProvider);
    column->addWidget(m_setup, 0, Qt::AlignCenter);
}

void ExampleSubmissionReadinessIntegration::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setupProvider();
}

void ExampleSubmissionReadinessIntegration::setupProvider()
{
    auto provider = std::make_shared<AppInformationSubmissionProvider>(m_manager, SubmissionReadinessConfiguration{});
    SubmissionReadinessController::Options options;
    auto controller = std::make_shared<SubmissionReadinessController>(std::move(provider), std::move(options));
    delete m_view;
    m_view = new SubmissionReadinessView(std::move(controller));
    m_view->setMaximumWidth(500);
    m_setup->hide();
    static_cast<QVBoxLayout *>(layout())->addWidget(m_view, 0, Qt::AlignCenter);
}

} // namespace tessaro
