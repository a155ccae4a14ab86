#include "app_screenshots_view.h"

#include "app_screenshots.h"
#include "device_and_screen_size_picker.h"
#include "screenshot_management_section.h"

#include "analytics_client.h"
#include "content_section.h"
#include "section_header.h"
#include "theme.h"
#include "tracked_form_container.h"

#include <QFrame>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessaro {

AppScreenshotsView::AppScreenshotsView(std::shared_ptr<AppScreenshots> entity, bool isEditMode,
                                       AnalyticsClient *analytics, QWidget *parent)
    : QWidget(parent)
    , m_entity(std::move(entity))
    , m_analytics(analytics)
{
    setObjectName(QStringLiteral("appScreenshotsView"));
    auto *inner = new QWidget;
    auto *stack = new QVBoxLayout(inner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(20);

    auto *deviceSection = new QWidget(inner);
    auto *deviceColumn = new QVBoxLayout(deviceSection);
    deviceColumn->setContentsMargins(0, 0, 0, 0);
    deviceColumn->setSpacing(12);
    deviceColumn->addWidget(new kit::SectionHeader(tr("Select Device & Screen Size"),
                                                   QStringLiteral("macbook.and.iphone"),
                                                   theme::color(ColorRole::Purple), deviceSection));
    m_picker = new DeviceAndScreenSizePicker(m_entity, deviceSection);
    deviceColumn->addWidget(m_picker);
    stack->addWidget(deviceSection);

    auto *divider = new QFrame(inner);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;")
                               .arg(theme::withOpacity(theme::color(ColorRole::Separator), 0.6).name(QColor::HexArgb)));
    stack->addWidget(divider);

    m_management = new ScreenshotManagementSection(m_entity, isEditMode, inner);
    stack->addWidget(m_management);

    m_form = new kit::TrackedFormContainer(
        m_entity.get(), isEditMode ? kit::TrackedFormContainer::Mode::edit : kit::TrackedFormContainer::Mode::readonly,
        inner);
    m_section = new kit::ContentSection(QString(), QString(), QStringLiteral("photo.on.rectangle.angled"),
                                        theme::color(ColorRole::Blue), m_form, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(m_section);
    connect(&m_entity->displayType, &vantro::TrackedBase::valueChanged, this, &AppScreenshotsView::updateTitles);
    updateTitles();
}

void AppScreenshotsView::updateTitles()
{
    const QString name = displaytypes::shortName(m_entity->displayType.wrappedValue());
    if (auto *title = m_section->findChild<QLabel *>(QStringLiteral("title")))
        title->setText(tr("%1 Screenshots").arg(name));
    if (auto *subtitle = m_section->findChild<QLabel *>(QStringLiteral("subtitle")))
        subtitle->setText(tr("Upload and manage screenshots for %1 devices.").arg(name));
}

void AppScreenshotsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        logViewAppear();
}

void AppScreenshotsView::logViewAppear()
{
    if (!m_analytics)
        return;
    m_analytics->logEvent(
        QStringLiteral("app_screenshots_view_appear"),
        {{QStringLiteral("display_type"), displaytypes::rawValue(m_entity->displayType.wrappedValue())},
         {QStringLiteral("screenshot_count"), qlonglong(m_entity->screenshots.wrappedValue().size())}});
}

} // namespace tessaro
