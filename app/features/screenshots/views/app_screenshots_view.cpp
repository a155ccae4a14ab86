/*
 * Builds the editing page for one AppScreenshots entity and keeps its wording in step with that
 * entity. The constructor stacks the picker, a divider and the screenshots on one inner widget,
 * wraps it in a form and a titled section, then ties the entity's signals to three update methods.
 * Each of these takes no argument and reads its state afresh from the entity, so they can run in
 * any order and repeatedly. A choice in the picker therefore comes back here as a signal of the
 * entity, not as a call from the picker.
 */
#include "app_screenshots_view.h"

#include "app_language_aware.h"
#include "app_screenshots.h"
#include "device_and_screen_size_picker.h"
#include "pending_changes_indicator.h"
#include "screenshot_management_section.h"

#include "analytics_client.h"
#include "content_section.h"
#include "kit_style.h"
#include "section_header.h"
#include "theme.h"
#include "tracked_form_container.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessaro {

// `entity` must not be null: it is dereferenced without a check. It is moved into m_entity, so the
// body has to use the member, as the parameter is empty by then. The edit mode is fixed here for
// the view's whole life.
AppScreenshotsView::AppScreenshotsView(std::shared_ptr<AppScreenshots> entity, bool isEditMode,
                                       AnalyticsClient *analytics, QWidget *parent)
    : QWidget(parent)
    , m_entity(std::move(entity))
    , m_analytics(analytics)
    , m_isEditMode(isEditMode)
{
    setObjectName(QStringLiteral("appScreenshotsView"));
    auto *inner = new QWidget;
    auto *stack = new QVBoxLayout(inner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(20);

    // Where the version has no store texts in the language, it has no screenshots in it
    // either: one line says so in place of the devices and the grid.
    m_noStoreTexts = kit::makeLabel(QString(), TextStyle::Body, theme::color(ColorRole::SecondaryText), inner);
    m_noStoreTexts->setObjectName(QStringLiteral("noStoreTexts"));
    m_noStoreTexts->setWordWrap(true);
    m_noStoreTexts->hide();
    stack->addWidget(m_noStoreTexts);

    auto *deviceSection = new QWidget(inner);
    // Heading, localization line and picker share one parent, so updateLocalization() hides all
    // three with a single call.
    m_deviceSection = deviceSection;
    auto *deviceColumn = new QVBoxLayout(deviceSection);
    deviceColumn->setContentsMargins(0, 0, 0, 0);
    deviceColumn->setSpacing(12);
    deviceColumn->addWidget(new kit::SectionHeader(tr("Select Device & Screen Size"),
                                                   QStringLiteral("macbook.and.iphone"),
                                                   theme::color(ColorRole::Purple), deviceSection));
    // The screenshots belong to one localization of the version; which one follows the
    // language chosen elsewhere, so it is named here.
    m_localization = kit::makeLabel(QString(), TextStyle::Footnote, theme::color(ColorRole::SecondaryText),
                                    deviceSection);
    m_localization->setObjectName(QStringLiteral("localization"));
    deviceColumn->addWidget(m_localization);
    m_picker = new DeviceAndScreenSizePicker(m_entity, deviceSection);
    deviceColumn->addWidget(m_picker);
    stack->addWidget(deviceSection);

    auto *divider = new QFrame(inner);
    m_divider = divider;
    divider->setFrameShape(QFrame::HLine);
    // HexArgb keeps the alpha in the style sheet's colour; the default name() would drop it and
    // draw the line at full strength.
    divider->setStyleSheet(QStringLiteral("color: %1;")
                               .arg(theme::withOpacity(theme::color(ColorRole::Separator), 0.6).name(QColor::HexArgb)));
    stack->addWidget(divider);

    // Nothing here connects the picker to this section: both are handed the same entity, and that
    // is what they have in common.
    m_management = new ScreenshotManagementSection(m_entity, isEditMode, inner);
    stack->addWidget(m_management);

    m_saveBlocked = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::Orange), inner);
    m_saveBlocked->setObjectName(QStringLiteral("saveBlockedReason"));
    m_saveBlocked->setWordWrap(true);
    m_saveBlocked->hide();
    stack->addWidget(m_saveBlocked);

    m_form = new kit::TrackedFormContainer(
        m_entity.get(), isEditMode ? kit::TrackedFormContainer::Mode::edit : kit::TrackedFormContainer::Mode::readonly,
        inner);
    // The form may come without a pending-changes bar, hence the check.
    if (kit::PendingChangesIndicator *bar = m_form->pendingChanges())
        bar->setSavingDetail(kit::PendingChangesIndicator::savingToAppStore());
    // Title and subtitle start empty; updateTitles() fills them in below.
    m_section = new kit::ContentSection(QString(), QString(), QStringLiteral("photo.on.rectangle.angled"),
                                        theme::color(ColorRole::Blue), m_form, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(m_section);
    connect(&m_entity->displayType, &vantro::TrackedBase::valueChanged, this, &AppScreenshotsView::updateTitles);
    connect(m_entity.get(), &AppScreenshots::loadingChanged, this, &AppScreenshotsView::updateLocalization);
    // Three signals lead to the blocked reason because it draws on three things: unsaved changes,
    // the validation result and the list itself. The list can change from uploading to failed
    // while staying invalid, and the sentence must then change too.
    connect(m_entity.get(), &vantro::TrackableEntity::changed, this, &AppScreenshotsView::updateSaveBlockedReason);
    connect(&m_entity->screenshots, &vantro::TrackedBase::validationResultChanged, this,
            &AppScreenshotsView::updateSaveBlockedReason);
    connect(&m_entity->screenshots, &vantro::TrackedBase::valueChanged, this,
            &AppScreenshotsView::updateSaveBlockedReason);
    // The signals tell only of later changes, so the present state is put on screen once here.
    // This has to stay after the widgets are made, as the updates use m_section, m_form and the
    // labels unchecked.
    updateTitles();
    updateLocalization();
    updateSaveBlockedReason();
}

void AppScreenshotsView::updateLocalization()
{
    const bool noStoreTexts = m_entity->lacksStoreTexts();
    if (noStoreTexts)
        m_noStoreTexts->setText(AppScreenshots::noStoreTextsMessage(m_entity->locale()));
    m_noStoreTexts->setVisible(noStoreTexts);
    m_deviceSection->setVisible(!noStoreTexts);
    m_divider->setVisible(!noStoreTexts);
    m_management->setVisible(!noStoreTexts);
    // Kept up even while the device section is hidden, so the line is right when the section comes
    // back.
    const std::optional<QString> locale = m_entity->shownLocale();
    // The line keeps its room while the screenshots load and the language becomes known:
    // it coming in then moved the picker and the grid under the pointer.
    QSizePolicy policy = m_localization->sizePolicy();
    // Three cases: no locale during a load hides the line but reserves its height; no locale after
    // the load hides it and gives the height up; a locale shows it. sizePolicy() returns a copy,
    // which takes effect only once set back.
    policy.setRetainSizeWhenHidden(!locale && m_entity->isLoadingAvailableTypes());
    m_localization->setSizePolicy(policy);
    m_localization->setVisible(locale.has_value());
    if (!locale)
        return;
    // Named as every other screen names a store language.
    m_localization->setText(tr("Localization: %1 (%2)").arg(localeDisplayName(*locale), *locale));
}

void AppScreenshotsView::updateSaveBlockedReason()
{
    // The form's Save stays greyed out while the list is not ready; a grey button alone does
    // not tell what to do about it.
    const vantro::ValidationResult result = m_entity->screenshots.validationResult();
    // A read-only version has nothing to save, and no way to do what the reason would ask.
    const bool blocked = m_isEditMode && m_entity->hasUnsavedChanges() && !result.isValid();
    QString reason;
    // The order matters: an empty list is told first, then failed uploads, and the last branch
    // takes whatever else makes the list invalid as uploads still running. A new validation rule
    // would need its own branch before that one.
    if (blocked) {
        const AppScreenshotList &list = m_entity->screenshots.wrappedValue();
        if (list.isEmpty())
            reason = tr("Save is unavailable: %1 has no screenshots \u2013 add one, or choose a display size that "
                        "has screenshots.")
                         .arg(displaytypes::shortName(m_entity->displayType.wrappedValue()));
        else if (!m_entity->failedScreenshots().isEmpty())
            reason = tr("Save is unavailable: %1 \u2013 retry the failed uploads or delete them.").arg(result.message());
        else
            reason = tr("Save is unavailable: %1 \u2013 it becomes available when the uploads have finished.")
                         .arg(result.message());
    }
    if (m_saveBlocked->text() != reason)
        m_saveBlocked->setText(reason);
    m_saveBlocked->setVisible(blocked);
    // The buttons are looked up by object name at each call. When nothing blocks, `reason` is
    // empty and clears the earlier tooltip.
    for (QPushButton *save : m_form->findChildren<QPushButton *>(QStringLiteral("saveButton")))
        save->setToolTip(reason);
}

void AppScreenshotsView::updateTitles()
{
    const QString name = displaytypes::shortName(m_entity->displayType.wrappedValue());
    // The section's labels are reached by object name; if a name no longer matches, that text is
    // left as it was, without an error.
    if (auto *title = m_section->findChild<QLabel *>(QStringLiteral("title")))
        title->setText(tr("%1 Screenshots").arg(name));
    if (auto *subtitle = m_section->findChild<QLabel *>(QStringLiteral("subtitle")))
        subtitle->setText(tr("Upload and manage screenshots for %1 devices.").arg(name));
}

void AppScreenshotsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored,
    // and do not count as a new appearance.
    if (!event->spontaneous())
        logViewAppear();
}

void AppScreenshotsView::logViewAppear()
{
    if (!m_analytics)
        return;
    // The count is the list's size at this moment, so a view shown before its screenshots have
    // loaded reports what is there by then.
    m_analytics->logEvent(
        QStringLiteral("app_screenshots_view_appear"),
        {{QStringLiteral("display_type"), displaytypes::rawValue(m_entity->displayType.wrappedValue())},
         {QStringLiteral("screenshot_count"), qlonglong(m_entity->screenshots.wrappedValue().size())}});
}

} // namespace tessaro
