#include "screenshot_management_section.h"

#include "app_screenshots.h"
#include "empty_screenshots_view.h"
#include "screenshots_grid.h"

#include "kit_style.h"
#include "section_header.h"
#include "symbols.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro {

ScreenshotManagementSection::ScreenshotManagementSection(std::shared_ptr<AppScreenshots> entity, bool isEditMode,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_entity(std::move(entity))
    , m_editMode(isEditMode)
{
    setObjectName(QStringLiteral("screenshotManagement"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *header =
        new kit::SectionHeader(QString(), QStringLiteral("photo.stack"), theme::color(ColorRole::Blue), this);
    m_title = header->findChild<QLabel *>(QStringLiteral("title"));
    column->addWidget(header);

    m_failureBar = new QWidget(this);
    m_failureBar->setObjectName(QStringLiteral("failureBar"));
    m_failureBar->setAttribute(Qt::WA_StyledBackground);
    m_failureBar->setStyleSheet(
        QStringLiteral("#failureBar { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(theme::withOpacity(theme::color(ColorRole::Red), 0.08).name(QColor::HexArgb),
                 theme::withOpacity(theme::color(ColorRole::Red), 0.3).name(QColor::HexArgb)));
    auto *bar = new QHBoxLayout(m_failureBar);
    bar->setContentsMargins(12, 8, 8, 8);
    auto *icon = new QLabel(m_failureBar);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), QSize(16, 16),
                                    theme::color(ColorRole::Red), devicePixelRatioF()));
    bar->addWidget(icon, 0, Qt::AlignTop);
    m_failure = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::PrimaryText), m_failureBar);
    m_failure->setObjectName(QStringLiteral("failureMessage"));
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(m_failure, 1);
    auto *dismiss = new QToolButton(m_failureBar);
    dismiss->setAutoRaise(true);
    dismiss->setIcon(Symbols::icon(QStringLiteral("xmark"), theme::color(ColorRole::SecondaryText)));
    dismiss->setAccessibleName(tr("Dismiss"));
    connect(dismiss, &QToolButton::clicked, m_failureBar, &QWidget::hide);
    bar->addWidget(dismiss, 0, Qt::AlignTop);
    m_failureBar->hide();
    column->addWidget(m_failureBar);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);

    connect(&m_entity->screenshots, &vantro::TrackedBase::valueChanged, this, &ScreenshotManagementSection::refresh);
    connect(m_entity.get(), &AppScreenshots::operationFailed, this, &ScreenshotManagementSection::showFailure);
    // A message about another display type's screenshots would only confuse.
    connect(&m_entity->displayType, &vantro::TrackedBase::valueChanged, m_failureBar, &QWidget::hide);
    if (const std::optional<QString> &failure = m_entity->loadFailure())
        showFailure(*failure);
    refresh();
}

QString ScreenshotManagementSection::title() const
{
    return m_title ? m_title->text() : QString();
}

QString ScreenshotManagementSection::failureMessage() const
{
    return m_failureBar->isHidden() ? QString() : m_failure->text();
}

void ScreenshotManagementSection::showFailure(const QString &message)
{
    m_failure->setText(message);
    m_failureBar->show();
}

void ScreenshotManagementSection::refresh()
{
    const qsizetype count = m_entity->screenshots.wrappedValue().size();
    if (m_title)
        m_title->setText(tr("Your Screenshots (%1 of 10)").arg(count));
    const bool empty = count == 0 && !m_editMode;
    const bool showsGrid = m_grid != nullptr;
    if (m_content && showsGrid == !empty)
        return;
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_grid = nullptr;
    if (empty) {
        m_content = new EmptyScreenshotsView(this);
    } else {
        m_grid = new ScreenshotsGrid(m_entity, m_editMode, this);
        m_content = m_grid;
    }
    m_body->addWidget(m_content);
}

} // namespace tessaro
