/*
 * Shows and edits the connection settings of the object store, and runs its connection test. What
 * the user types goes straight into the shared R2Manager, whose changed signal brings refresh(),
 * and that draws fields, buttons, notes and warnings from the model again. The view itself
 * remembers little more than which fields were touched, whether a use was tried and whether the
 * last save succeeded. Test and Save both pass checkBeforeUse() first, and a save reports its end
 * to the leave guard, which may be waiting for it. The constructor calls refresh() last, once the
 * widgets it reaches for exist.
 */
#include "r2_settings_view.h"

#include "app_text_field.h"
#include "change_indicator.h"
#include "confirmation_question.h"
#include "field_validation_indicator.h"
#include "into_sight.h"
#include "kit_style.h"
#include "layout_now.h"
#include "modern_detail_view.h"
#include "panel_widget.h"
#include "r2_manager.h"
#include "r2_setting_checks.h"
#include "r2_settings_manager.h"
#include "save_key.h"
#include "section_card.h"
#include "small_progress_view.h"
#include "store_domains.h"
#include "symbols.h"
#include "theme.h"
#include "unsaved_changes_guard.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>
#include <array>
#include <utility>

namespace tessaro {

namespace {

// `checked` is false for the region, which has no validation: a field that never warns needs no
// room kept for a warning.
kit::AppTextField::Options fieldOptions(const QString &placeholder, const QString &hint, bool checked = true)
{
    kit::AppTextField::Options options;
    options.placeholder = placeholder;
    options.hint = hint;
    options.focusColor = theme::color(ColorRole::Blue);
    // Warnings come and go as the user types and leaves a field: the fields
    // below stay where the user is about to click.
    options.keepsValidationRoom = checked;
    return options;
}

// The field comes in without a parent; adding it to the column makes the group its parent, so the
// two are deleted together.
QWidget *fieldGroup(const QString &label, const QString &symbol, QWidget *field, QWidget *parent)
{
    auto *group = new QWidget(parent);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    auto *icon = new QLabel(group);
    icon->setPixmap(Symbols::pixmap(symbol, QSize(14, 14), theme::color(ColorRole::PrimaryText), 2.0));
    title->addWidget(icon);
    title->addWidget(
        kit::makeLabel(label, TextStyle::Headline, theme::color(ColorRole::PrimaryText), group, QFont::DemiBold));
    title->addStretch(1);
    column->addLayout(title);
    column->addWidget(field);
    return group;
}

// A prominent button is filled blue with white text whatever `foreground` is; for the others that
// colour gives the text, a border at 35 % and a fill at 6 %. The rule for the unavailable state is
// appended in both cases, because a plain QPushButton rule also applies to a disabled button,
// which would then look as if it could be clicked.
QPushButton *actionButton(const QString &symbol, const QString &text, const QColor &foreground, bool prominent,
                          QWidget *parent)
{
    auto *button = new QPushButton(Symbols::icon(symbol, prominent ? QColor(Qt::white) : foreground), text, parent);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(kit::font(TextStyle::Body, QFont::Medium));
    const QColor blue = theme::color(ColorRole::Blue);
    if (prominent) {
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; }")
                .arg(blue.name()) +
            kit::unavailableButtonRule(blue, QColor(Qt::white)));
    } else {
        const QColor border = theme::withOpacity(foreground, 0.35);
        const QColor fill = theme::withOpacity(foreground, 0.06);
        // HexArgb keeps the opacity of border and fill; the plain name() would drop it and paint
        // both solid.
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 8px; "
                                             "background: %3; }")
                                  .arg(foreground.name(), border.name(QColor::HexArgb), fill.name(QColor::HexArgb)) +
                              kit::unavailableButtonRule(fill, foreground, border));
    }
    return button;
}

// Writes the model's value into a field without echoing it back as an edit.
void showValue(kit::AppTextField *field, const QString &value)
{
    // When the field already holds the model's value, as after an edit the model has taken over,
    // it is left alone. That lets refresh() run in the middle of typing.
    if (field->text() != value)
        field->setText(value);
}

} // namespace

// Members are initialised in the order the class declares them, so m_settingsManager has to be
// declared before m_sharedManager, which is read through it.
R2SettingsView::R2SettingsView(R2Manager &sharedManager, QWidget *parent)
    : QWidget(parent)
    , m_settingsManager(new R2SettingsManager(sharedManager, this))
    , m_sharedManager(m_settingsManager->sharedManager())
{
    setObjectName(QStringLiteral("r2SettingsView"));
    auto *content = new QWidget;
    auto *cards = new QVBoxLayout(content);
    m_cards = cards;
    cards->setContentsMargins(20, 0, 20, 0);
    cards->setSpacing(20);

    // The keychain answers late: until it has, the form waits rather than take
    // edits that the stored values would overwrite. The wait is told in the
    // configuration card's corner, taking no room that its end would give
    // back from under the pointer.
    m_loading = new QWidget(content);
    m_loading->setObjectName(QStringLiteral("loadingState"));
    auto *loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    loadingRow->setSpacing(8);
    loadingRow->addWidget(new SmallProgressView(16, m_loading));
    loadingRow->addWidget(kit::makeLabel(tr("Loading settings..."), TextStyle::Callout,
                                         theme::color(ColorRole::SecondaryText), m_loading));
    m_loading->adjustSize();

    m_endpoint = new kit::AppTextField(
        fieldOptions(QStringLiteral("https://your-account-id") + QLatin1String(storedomains::kStoreAPIDomainSuffix),
                     tr("Your Cloudflare R2 endpoint URL")));
    m_bucket = new kit::AppTextField(fieldOptions(tr("my-bucket-name"), tr("The name of your R2 bucket")));
    m_accessKey = new kit::AppTextField(fieldOptions(tr("Your R2 access key ID"), tr("R2 API access key identifier")));
    m_secret = new kit::AppSecureField(fieldOptions(tr("Your R2 secret access key"), tr("R2 API secret access key")));
    m_region = new kit::AppTextField(fieldOptions(tr("auto (leave empty for auto-detect)"),
                                                  tr("Optional: Specify a specific region or leave empty for "
                                                     "auto-detect"),
                                                  false));
    m_endpoint->setObjectName(QStringLiteral("endpointField"));
    m_bucket->setObjectName(QStringLiteral("bucketNameField"));
    m_accessKey->setObjectName(QStringLiteral("accessKeyIdField"));
    m_secret->setObjectName(QStringLiteral("secretAccessKeyField"));
    m_region->setObjectName(QStringLiteral("regionField"));

    auto *configuration = new QWidget;
    auto *configurationColumn = new QVBoxLayout(configuration);
    configurationColumn->setContentsMargins(0, 0, 0, 0);
    configurationColumn->setSpacing(16);
    configurationColumn->addWidget(fieldGroup(tr("Endpoint URL"), QStringLiteral("link"), m_endpoint, configuration));
    configurationColumn->addWidget(fieldGroup(tr("Bucket Name"), QStringLiteral("folder"), m_bucket, configuration));
    configurationColumn->addWidget(fieldGroup(tr("Access Key ID"), QStringLiteral("key"), m_accessKey, configuration));
    configurationColumn->addWidget(
        fieldGroup(tr("Secret Access Key"), QStringLiteral("lock"), m_secret, configuration));
    m_configurationCard =
        makeSectionCard(tr("R2 Configuration"), tr("Enter your Cloudflare R2 credentials and settings"),
                        QStringLiteral("gear"), theme::color(ColorRole::Blue), configuration);
    cards->addWidget(m_configurationCard);
    // In the card's top trailing corner, as on every editor with unsaved changes.
    m_modified = new kit::ChangeIndicator(m_configurationCard);
    m_modified->setObjectName(QStringLiteral("modifiedMark"));
    m_modified->adjustSize();
    m_modified->hide();
    // It began under the content widget because the card did not exist yet. On the card it belongs
    // to no layout, so placeModifiedMark() positions it by hand. setParent() also hides a widget;
    // refresh() shows it again while the settings load.
    m_loading->setParent(m_configurationCard);
    // The marks in the card's corner follow its width through this filter, as no layout moves
    // them.
    m_configurationCard->installEventFilter(this);

    auto *advanced = new QWidget;
    auto *advancedColumn = new QVBoxLayout(advanced);
    advancedColumn->setContentsMargins(0, 0, 0, 0);
    advancedColumn->addWidget(fieldGroup(tr("Region"), QStringLiteral("globe"), m_region, advanced));
    cards->addWidget(makeSectionCard(tr("Advanced Settings"), tr("Optional configuration for advanced use cases"),
                                     QStringLiteral("slider.horizontal.3"), theme::color(ColorRole::Purple), advanced));

    auto *actions = new QWidget;
    m_actions = new QVBoxLayout(actions);
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(12);
    m_test =
        actionButton(QStringLiteral("network"), tr("Test Connection"), theme::color(ColorRole::Blue), true, actions);
    m_test->setObjectName(QStringLiteral("testButton"));
    m_testProgress = new SmallProgressView(16, m_test);
    m_testProgress->setObjectName(QStringLiteral("testProgress"));
    // The spinner lies on top of the button; without this a click on it would not reach the
    // button.
    m_testProgress->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_testProgress->hide();
    // Spinner and Stop are placed by hand from the button's geometry, so each move or resize of it
    // has to place them again.
    m_test->installEventFilter(this);
    m_save = actionButton(QStringLiteral("checkmark.circle"), tr("Save Settings"), theme::color(ColorRole::Blue), false,
                          actions);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_reset = actionButton(QStringLiteral("arrow.counterclockwise"), tr("Reset to Defaults"),
                           theme::color(ColorRole::Red), false, actions);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_savedRow = new QWidget(actions);
    auto *savedRow = new QHBoxLayout(m_savedRow);
    savedRow->setContentsMargins(0, 0, 0, 0);
    savedRow->setSpacing(6);
    auto *savedIcon = new QLabel(m_savedRow);
    savedIcon->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), QSize(16, 16),
                                         theme::color(ColorRole::Green), devicePixelRatioF()));
    savedRow->addWidget(savedIcon, 0, Qt::AlignTop);
    m_saved = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::Green), m_savedRow, QFont::Medium);
    m_saved->setObjectName(QStringLiteral("savedNote"));
    m_saved->setWordWrap(true);
    savedRow->addWidget(m_saved, 1);
    // Why Test is off, in plain words where the user looks: the field lines
    // only speak once a field was left or a use tried.
    m_testHint = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::SecondaryText), actions);
    m_testHint->setObjectName(QStringLiteral("testHint"));
    m_testHint->setWordWrap(true);
    m_testHint->setTextFormat(Qt::PlainText);
    // Coming and going, it moves nothing below it.
    QSizePolicy hintPolicy = m_testHint->sizePolicy();
    hintPolicy.setRetainSizeWhenHidden(true);
    m_testHint->setSizePolicy(hintPolicy);
    // The width decides how the wording wraps, so each resize measures the room to keep again.
    m_testHint->installEventFilter(this);
    m_problem = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::Red), actions);
    m_problem->setObjectName(QStringLiteral("storageProblem"));
    m_problem->setWordWrap(true);
    // A save's outcome, its problem or its confirmation, comes after the
    // last button, where appearing it pushes none of them.
    m_actions->addWidget(m_test);
    m_actions->addWidget(m_save);
    m_actions->addWidget(m_reset);
    m_actions->addWidget(m_testHint);
    m_actions->addWidget(m_problem);
    m_actions->addWidget(m_savedRow);
    cards->addWidget(makeSectionCard(tr("Actions"), tr("Test connection and save your settings"),
                                     QStringLiteral("play.circle"), theme::color(ColorRole::Green), actions));
    // The test's outcome comes below everything the user works with: showing
    // or clearing it moves no field and no button.
    m_statusSlot = new QWidget(content);
    m_statusSlot->setObjectName(QStringLiteral("statusSlot"));
    auto *slotLayout = new QVBoxLayout(m_statusSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    cards->addWidget(m_statusSlot);
    // Stop lies over the Test button but is its sibling, not its child: Qt disables the children
    // of a disabled widget, and Test is disabled for as long as the test runs, which is just when
    // Stop must work.
    m_stopTest = new QPushButton(tr("Stop"), actions);
    m_stopTest->setObjectName(QStringLiteral("stopTestButton"));
    m_stopTest->setCursor(Qt::PointingHandCursor);
    m_stopTest->setToolTip(tr("Stop the connection test"));
    m_stopTest->setFont(kit::font(TextStyle::Caption, QFont::Medium));
    m_stopTest->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border: none; "
                                             "border-radius: 6px; padding: 3px 12px; }")
                                  .arg(theme::color(ColorRole::Blue).name()));
    m_stopTest->hide();
    // refresh() enables these contents together once the stored settings are in.
    m_sections = {configuration, advanced, actions};

    m_page =
        new kit::ModernDetailView(tr("R2 Storage Settings"), tr("Configure Cloudflare R2 for file storage and uploads"),
                                  QStringLiteral("cloud.fill"), content, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    R2Manager &model = m_sharedManager;
    // An edit marks its field as touched before the model's change redraws the warnings.
    connect(m_endpoint, &kit::AppTextField::textEdited, this, [this](const QString &text) {
        m_touched.insert(m_endpoint);
        m_sharedManager.setEndpoint(text);
    });
    connect(m_bucket, &kit::AppTextField::textEdited, this, [this](const QString &text) {
        m_touched.insert(m_bucket);
        m_sharedManager.setBucketName(text);
    });
    connect(m_accessKey, &kit::AppTextField::textEdited, this, [this](const QString &text) {
        m_touched.insert(m_accessKey);
        m_sharedManager.setAccessKeyId(text);
    });
    connect(m_secret, &kit::AppTextField::textEdited, this, [this](const QString &text) {
        m_touched.insert(m_secret);
        m_sharedManager.setSecretAccessKey(text);
    });
    // The region is not marked as touched, since warningFor() has nothing to say about it.
    connect(m_region, &kit::AppTextField::textEdited, this,
            [this](const QString &text) { m_sharedManager.setRegion(text); });
    // Leaving a field counts as having been in it: its warning may show from then on.
    for (kit::AppTextField *field : {m_endpoint, m_bucket, m_accessKey, static_cast<kit::AppTextField *>(m_secret)})
        field->lineEdit()->installEventFilter(this);
    // A QCoro task starts running when it is called and goes on after its handle is dropped, so
    // nothing waits here. Progress and result come back through the model's changed signal.
    connect(m_test, &QPushButton::clicked, this, [this, &model] {
        if (!checkBeforeUse())
            return;
        auto task = model.testConnection();
        Q_UNUSED(task);
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        auto task = save();
        Q_UNUSED(task);
    });
    connect(m_reset, &QPushButton::clicked, this, &R2SettingsView::askToReset);
    connect(m_stopTest, &QPushButton::clicked, this, [&model] { model.stopConnectionTest(); });
    connect(&model, &R2Manager::changed, this, &R2SettingsView::refresh);

    // The shell asks this guard before another section or app is shown or
    // the window closes.
    kit::UnsavedChangesGuard::Editor parts;
    // Until the stored values are in, the fields are disabled and nothing can have been edited, so
    // there is nothing to hold a leave for.
    parts.hasUnsavedChanges = [this] { return m_sharedManager.isLoaded() && m_sharedManager.hasUnsavedChanges(); };
    parts.isSaving = [this] { return m_sharedManager.isSaving(); };
    parts.problems = [this] { return saveProblems(); };
    parts.changedNames = [] { return tr("the R2 settings"); };
    parts.whatSaveDoes = [] { return tr("keeps them on this computer, the secret access key in its keychain"); };
    parts.save = [this] {
        auto task = save();
        Q_UNUSED(task);
    };
    // False means nothing was discarded, because reading the stored values back would cross the
    // save still being written. True means the reload was started, not that it has ended.
    parts.discard = [this] {
        if (m_sharedManager.isSaving())
            return false;
        // Back to what is stored, for the next visit and for the browser.
        auto task = m_sharedManager.loadSettings();
        Q_UNUSED(task);
        return true;
    };
    m_leaveGuard = new kit::UnsavedChangesGuard(this, std::move(parts));
    // The platform's Save key does what Save Settings does, only while that is on.
    const QPointer<QPushButton> saveButton(m_save);
    // A save under way counts here too, unlike in the guard's hasUnsavedChanges. Save is disabled
    // during that time, so the second function then clicks nothing.
    new kit::SaveKey(this, kit::SaveKey::Editor{[this] {
                                                    return m_sharedManager.isSaving() ||
                                                           (m_sharedManager.isLoaded() &&
                                                            m_sharedManager.hasUnsavedChanges());
                                                },
                                                [saveButton] {
                                                    if (saveButton && saveButton->isEnabled())
                                                        saveButton->click();
                                                }});
    // The model is shared and may have been loaded before this view existed, with no change left
    // to announce; the first drawing cannot wait for its signal.
    refresh();
}

// Just the two fields with a format of their own can hold a save back. Missing keys are no problem
// here, though they keep the connection test off.
QStringList R2SettingsView::saveProblems() const
{
    QStringList problems;
    if (const std::optional<QString> problem = endpointProblem(m_endpoint->text()))
        problems.append(tr("Endpoint URL: %1").arg(*problem));
    if (const std::optional<QString> problem = bucketNameProblem(m_bucket->text()))
        problems.append(tr("Bucket Name: %1").arg(*problem));
    return problems;
}

QString R2SettingsView::whyTestIsOff() const
{
    // The order of the flags has to match the names in the overload below, which pairs them by
    // index. Blanks alone count as missing.
    const std::array<bool, 4> missing{m_endpoint->text().trimmed().isEmpty(), m_bucket->text().trimmed().isEmpty(),
                                      m_accessKey->text().trimmed().isEmpty(), m_secret->text().trimmed().isEmpty()};
    return whyTestIsOff(m_sharedManager.isLoaded(), missing);
}

// Works from its arguments alone, so keepTestHintRoom() can ask for wordings that do not apply at
// the moment. For a loaded model with the flags {false, true, false, true} it gives "To test the
// connection, fill in: Bucket Name, Secret Access Key".
QString R2SettingsView::whyTestIsOff(bool loaded, const std::array<bool, 4> &missing)
{
    if (!loaded)
        return tr("The stored settings are still being read");
    const std::array<QString, 4> names{tr("Endpoint URL"), tr("Bucket Name"), tr("Access Key ID"),
                                       tr("Secret Access Key")};
    QStringList left;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (missing.at(i))
            left.append(names.at(i));
    // With nothing missing the answer is empty, which refresh() takes as no hint to show.
    if (left.isEmpty())
        return {};
    return tr("To test the connection, fill in: %1").arg(left.join(QStringLiteral(", ")));
}

// Centres spinner and text as one group and puts Stop at the button's trailing edge. With a
// spinner 16 wide, a text of 70 and a button of 300, the group is 16 + 4 + 70 = 90 wide and starts
// at (300 - 90) / 2 = 105. The text must be set before this is called, as its width is measured
// here.
void R2SettingsView::placeTestProgress()
{
    // Where the button's (blank) icon sits, left of "Testing...".
    const int textWidth = m_test->fontMetrics().horizontalAdvance(m_test->text());
    const int group = m_testProgress->width() + 4 + textWidth;
    m_testProgress->move((m_test->width() - group) / 2, (m_test->height() - m_testProgress->height()) / 2);
    m_stopTest->adjustSize();
    // Both buttons have the same parent, so the geometry of Test can be used for Stop as it is.
    m_stopTest->move(m_test->geometry().right() - m_stopTest->width() - 8,
                     m_test->geometry().top() + (m_test->height() - m_stopTest->height()) / 2);
}

void R2SettingsView::closeEvent(QCloseEvent *event)
{
    // An approval holds for one close: reading it clears it, so a later close asks again.
    const bool approved = std::exchange(m_closeApproved, false);
    if (approved || !isWindow() || !m_leaveGuard->holdsUnsavedWork()) {
        QWidget::closeEvent(event);
        return;
    }
    // Closing takes two rounds when there is unsaved work. This one keeps the window open while
    // the guard asks; its go-ahead, which may come much later, sets the flag and calls close()
    // again, and that second event passes the test above. The QPointer covers a view deleted in
    // the meantime.
    event->ignore();
    m_leaveGuard->requestLeave([self = QPointer<R2SettingsView>(this)] {
        if (!self)
            return;
        self->m_closeApproved = true;
        self->close();
    });
}

// Both marks share one corner, as the loading row is shown before the settings are in and the
// modified mark is due only after. On a card 600 wide with an inset of 20, a mark 80 wide goes to
// 600 - 80 - 20 - 6 = 494. Both must have their final size by now, hence the adjustSize() calls in
// the constructor.
void R2SettingsView::placeModifiedMark()
{
    const int inset = kit::kShadowMargin + 8;
    m_modified->move(m_configurationCard->width() - m_modified->width() - inset - 6, inset);
    m_loading->move(m_configurationCard->width() - m_loading->width() - inset - 6, inset);
}

void R2SettingsView::keepTestHintRoom()
{
    // The room of the tallest of what the line may say: the wait for the stored settings,
    // or every field left to fill in (in a language of its own either may be the longer).
    const int width = std::max(1, m_testHint->contentsRect().width());
    // The wording is measured without the label's margins, so they are added back below. Wordings
    // 18 and 36 high with margins of 2 above and below keep a room of 36 + 4 = 40.
    const QMargins margins = m_testHint->contentsMargins();
    int tallest = 0;
    for (const QString &wording : {whyTestIsOff(false, {}), whyTestIsOff(true, {true, true, true, true})})
        tallest = std::max(tallest, m_testHint->fontMetrics()
                                        .boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), Qt::TextWordWrap, wording)
                                        .height());
    const int room = tallest + margins.top() + margins.bottom();
    // A new minimum height can resize the label, which leads back here through eventFilter(). The
    // room depends on the label's width and not on its height, so that second pass finds it
    // settled and the round ends.
    if (m_testHint->minimumHeight() != room)
        m_testHint->setMinimumHeight(room);
}

// Asks whether the note itself is hidden, not whether it can be seen: isVisible() would also be
// false while the whole page is off screen.
bool R2SettingsView::savedNoteShown() const
{
    return !m_savedRow->isHidden();
}

// Listens without holding anything back: each event goes on to the widget it was meant for.
bool R2SettingsView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        if (watched == m_test)
            placeTestProgress();
        else if (watched == m_configurationCard)
            placeModifiedMark();
    }
    if (event->type() == QEvent::Resize && watched == m_testHint)
        keepTestHintRoom();
    // Qt sends FocusOut also when the window loses activation, so switching to another application
    // counts as leaving the field. After the first time the field is in the set and nothing needs
    // drawing again.
    if (event->type() == QEvent::FocusOut) {
        for (kit::AppTextField *field :
             {m_endpoint, m_bucket, m_accessKey, static_cast<kit::AppTextField *>(m_secret)}) {
            if (watched == field->lineEdit() && !m_touched.contains(field)) {
                m_touched.insert(field);
                refreshWarnings();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString R2SettingsView::warningFor(kit::AppTextField *field) const
{
    const QString text = field->text();
    // Nothing is said on a field the user has not been in yet (nor while the
    // stored values are still on their way): a form nobody typed in is no
    // mistake. Test says on its own why it is off.
    if (!m_useTried && !m_touched.contains(field))
        return {};
    // An empty field is reported as missing rather than passed to a format check. Before the
    // settings are loaded, empty only means not read yet.
    if (text.isEmpty()) {
        if (!m_sharedManager.isLoaded())
            return {};
        if (field == m_endpoint)
            return tr("Endpoint URL is required");
        if (field == m_bucket)
            return tr("Bucket name is required");
        if (field == m_accessKey)
            return tr("Access key ID is required");
        if (field == m_secret)
            return tr("Secret access key is required");
        return {};
    }
    if (field == m_endpoint)
        return endpointProblem(text).value_or(QString());
    if (field == m_bucket)
        return bucketNameProblem(text).value_or(QString());
    // A key that holds any text at all gets no warning; no format is checked for the two keys.
    return {};
}

// Reads the texts from the fields, not from the model, so refresh() has to write the values into
// them first.
void R2SettingsView::refreshWarnings()
{
    for (kit::AppTextField *field : {m_endpoint, m_bucket, m_accessKey, static_cast<kit::AppTextField *>(m_secret)}) {
        const QString warning = warningFor(field);
        // This runs on each model change, so also while the user types; a field whose wording
        // stays the same keeps its indicator. A field not in the map yet reads as an empty string,
        // which matches having no warning.
        if (m_shownWarnings.value(field) == warning)
            continue;
        m_shownWarnings.insert(field, warning);
        field->setValidation(warning.isEmpty() ? nullptr : new kit::FieldValidationIndicator(false, warning, false));
    }
}

// Tells whether endpoint and bucket name may be used, and takes the user to the first that may
// not. With both wrong, the focus goes to the endpoint. The caller must stop on false.
bool R2SettingsView::checkBeforeUse()
{
    // From here until a reset, warnings show on untouched fields as well, so the user sees at once
    // everything that is missing or wrong.
    m_useTried = true;
    refreshWarnings();
    // Missing values may be saved (settings are often filled in over several
    // visits); values that could never work are neither sent nor stored.
    const QString endpoint = m_endpoint->text();
    const QString bucket = m_bucket->text();
    kit::AppTextField *wrong = endpointProblem(endpoint) ? m_endpoint : bucketNameProblem(bucket) ? m_bucket : nullptr;
    if (!wrong)
        return true;
    wrong->lineEdit()->setFocus(Qt::OtherFocusReason);
    m_page->ensureWidgetVisible(wrong);
    return false;
}

// Every path that ends with the view still alive calls saveEnded(), be the outcome refused, stored
// or failed. A new early return has to do the same, or a leave begun with Save would go on waiting
// for its answer.
QCoro::Task<void> R2SettingsView::save()
{
    // The confirmation of an earlier save must not stand beside a refusal of this one.
    m_justSaved = false;
    if (!checkBeforeUse()) {
        refresh();
        m_leaveGuard->saveEnded(kit::SaveOutcome::refused(
            tr("These fields need fixing before the settings can be saved:"), saveProblems()));
        co_return;
    }
    // The view may be deleted while the store is being written. The pointer lives in the
    // coroutine's own frame, so it can still be read then, and it has to be checked before any
    // member is used.
    QPointer<R2SettingsView> self(this);
    R2Manager &model = m_sharedManager;
    const bool stored = co_await model.saveSettings();
    if (!self)
        co_return;
    // Set before refresh(), which shows the note. If the user typed on while the save ran and the
    // model has unsaved changes again, refresh() clears the flag at once and no confirmation
    // appears.
    m_justSaved = stored;
    refresh();
    m_leaveGuard->saveEnded(stored
                                ? kit::SaveOutcome::saved()
                                : kit::SaveOutcome{kit::SaveOutcome::Kind::failed,
                                                   model.storageProblem().value_or(tr("The settings were not saved.")),
                                                   {}});
}

void R2SettingsView::askToReset()
{
    // A second click while the question is open must not put up another one.
    if (m_resetBox)
        return;
    m_resetBox = new QMessageBox(QMessageBox::Warning, tr("Reset to Defaults"), tr("Reset the R2 settings?"),
                                 QMessageBox::Cancel, this);
    QMessageBox *box = m_resetBox;
    box->setObjectName(QStringLiteral("resetConfirmation"));
    box->setInformativeText(tr("Every field is emptied, the secret access key included. The stored settings "
                               "are replaced when you save."));
    QPushButton *reset = kit::addDestructiveAnswer(box, tr("Reset"), box->button(QMessageBox::Cancel));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Comparing with the Reset button itself means that Cancel, Escape and closing the box all
    // leave the settings as they are.
    connect(box, &QDialog::finished, this, [this, box, reset] {
        if (box->clickedButton() != reset)
            return;
        // A fresh start: format warnings wait for the next touch again.
        m_touched.clear();
        m_useTried = false;
        m_justSaved = false;
        // The flags above have to be cleared first: the model's change runs refresh(), and with
        // them still set the emptied fields would light up as required.
        m_sharedManager.resetToDefaults();
        // The cleared flags alone may change what is to be shown, even if the model had nothing to
        // change and announced nothing.
        refreshWarnings();
    });
    box->open();
}

// Draws the whole form from the model and the view's own flags. It runs on every model change,
// often with nothing new, so the costlier or visible steps (icon, focus, animation, status card)
// first compare with what is already shown.
void R2SettingsView::refresh()
{
    R2Manager &model = m_sharedManager;
    const bool loaded = model.isLoaded();
    if (!loaded) {
        placeModifiedMark();
        m_loading->raise();
    }
    m_loading->setVisible(!loaded);
    // The contents are disabled, not the cards around them, so the loading row, which sits on the
    // card itself, is not greyed out with the fields.
    for (QWidget *section : std::as_const(m_sections))
        section->setEnabled(loaded);

    showValue(m_endpoint, model.endpoint());
    showValue(m_bucket, model.bucketName());
    showValue(m_accessKey, model.accessKeyId());
    showValue(m_secret, model.secretAccessKey());
    showValue(m_region, model.region());
    // Comes after the values were written, as the warnings are worked out from the texts in the
    // fields.
    refreshWarnings();

    const bool testing = model.isTestingConnection();
    const bool testable = loaded && model.currentConfiguration().isValid() && !testing;
    m_test->setText(testing ? tr("Testing...") : tr("Test Connection"));
    // The spinner's hidden state records what was last drawn. Testing with the spinner hidden
    // means a test has just begun; not testing with it shown means one has just ended. In the
    // other two cases the drawing is up to date and the focus is left alone.
    if (testing == m_testProgress->isHidden()) {
        // While testing, a blank icon keeps the place where the spinner turns.
        QPixmap blank(m_testProgress->size() * devicePixelRatioF());
        blank.setDevicePixelRatio(devicePixelRatioF());
        blank.fill(Qt::transparent);
        m_test->setIcon(testing ? QIcon(blank) : Symbols::icon(QStringLiteral("network"), QColor(Qt::white)));
        placeTestProgress();
        m_testProgress->setVisible(testing);
        // The focus stays where the click was. A focused button that goes
        // disabled or hidden hands it on, and the page scrolls to wherever it
        // lands: everything under the pointer would move.
        if (testing) {
            // Stop has to be visible to take the focus, and takes it while Test is still enabled;
            // Test is disabled further down, after the focus has moved.
            m_stopTest->show();
            m_stopTest->raise();
            if (m_test->hasFocus())
                m_stopTest->setFocus(Qt::OtherFocusReason);
        } else {
            // The same hand-over backwards, and the order matters: a disabled button cannot take
            // the focus, so Test is enabled first, then focused, and Stop is hidden last.
            const bool stopHadFocus = m_stopTest->hasFocus();
            m_test->setEnabled(testable);
            if (stopHadFocus && testable)
                m_test->setFocus(Qt::OtherFocusReason);
            m_stopTest->hide();
        }
    }
    // Covers all remaining cases, among them the start of a test and a field emptied or filled in
    // between tests.
    m_test->setEnabled(testable);
    const QString whyOff = testable || testing ? QString() : whyTestIsOff();
    m_test->setToolTip(whyOff);
    // While hidden the label keeps its last wording, so the text does not vanish or change the
    // size it asks for.
    if (!whyOff.isEmpty())
        m_testHint->setText(whyOff);
    m_testHint->setVisible(!whyOff.isEmpty());
    // A running save makes this false, so the button cannot start a second one on top of it.
    const bool savable = loaded && model.hasUnsavedChanges() && !model.isSaving();
    // Save goes disabled once saved; Qt would hand its focus to the next
    // button, Reset, where a Space would ask to wipe the settings.
    if (!savable && m_save->hasFocus())
        m_save->parentWidget()->setFocus(Qt::OtherFocusReason);
    m_save->setEnabled(savable);
    m_reset->setEnabled(loaded);

    // Clears the flag rather than just hiding the note: undoing the edit afterwards does not bring
    // an old confirmation back.
    if (model.hasUnsavedChanges())
        m_justSaved = false;
    m_savedRow->setVisible(m_justSaved);
    // Incomplete settings may be stored, so the note also tells when they are not yet enough to
    // connect.
    m_saved->setText(model.currentConfiguration().isValid()
                         ? tr("Settings saved")
                         : tr("Settings saved. Fill in the required fields to connect."));
    m_problem->setVisible(model.storageProblem().has_value());
    m_problem->setText(model.storageProblem().value_or(QString()));
    const bool modified = loaded && model.hasUnsavedChanges();
    // Only a change of state starts the animation; refreshes in between do not start it anew.
    if (m_modified->isShownTarget() != modified) {
        if (modified) {
            // The mark is in no layout, so it is put in the corner and above the card's contents
            // before it starts to show.
            placeModifiedMark();
            m_modified->raise();
        }
        m_modified->setShownAnimated(modified);
    }
    refreshStatusCard();
}

// Replaces the result card when the outcome differs from the one shown. The states are 1 for
// success, 0 for failure and -1 for no result, and the message is compared too, so two failures
// with different reasons count as different.
void R2SettingsView::refreshStatusCard()
{
    const auto &result = m_sharedManager.connectionTestResult();
    const int status = result ? (result->isSuccess() ? 1 : 0) : -1;
    const QString message = result ? result->message() : QString();
    // Without this, each keystroke would rebuild the card through refresh(), dropping a text
    // selection in its message and scrolling to it again.
    if (status == m_shownStatus && message == m_shownMessage)
        return;
    m_shownStatus = status;
    m_shownMessage = message;
    if (m_statusCard) {
        // The slot keeps the height it had, so taking the card out does not shorten the page and
        // shift what is in view. The minimum only grows: after a card 120 high the slot stays at
        // 120, even if the next one needs 90.
        m_statusSlot->setMinimumHeight(std::max(m_statusSlot->minimumHeight(), m_statusSlot->height()));
        m_statusSlot->layout()->removeWidget(m_statusCard);
        // deleteLater() waits for the event loop and removeWidget() leaves the card visible, so
        // without hide() the old one would stay on screen under the new.
        m_statusCard->hide();
        m_statusCard->deleteLater();
        m_statusCard = nullptr;
    }
    if (!result)
        return;
    const bool success = result->isSuccess();
    // A refusal is an answer: the store was reached and said no.
    const bool answered = result->storeAnswered();
    const QColor color = success ? theme::color(ColorRole::Green) : theme::color(ColorRole::Red);
    const QString symbol =
        success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill");
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    auto *icon = new QLabel(row);
    icon->setPixmap(Symbols::pixmap(symbol, QSize(22, 22), color, devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *headline = kit::makeLabel(success    ? tr("Connected")
                                    : answered ? tr("Store Answered with an Error")
                                               : tr("Connection Failed"),
                                    TextStyle::Headline, theme::color(ColorRole::PrimaryText), row, QFont::DemiBold);
    headline->setObjectName(QStringLiteral("statusHeadline"));
    texts->addWidget(headline);
    auto *detail = kit::makeLabel(success ? tr("Connection successful!") : result->message(), TextStyle::Subheadline,
                                  theme::color(ColorRole::SecondaryText), row);
    detail->setObjectName(QStringLiteral("statusMessage"));
    // The message is shown as it is: with automatic detection QLabel would render anything in it
    // that looks like markup.
    detail->setTextFormat(Qt::PlainText);
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    m_statusCard = makeSectionCard(tr("Connection Status"), tr("Current connection test result"), symbol, color, row);
    m_statusCard->setObjectName(QStringLiteral("connectionStatusCard"));
    m_statusSlot->layout()->addWidget(m_statusCard);
    // Shown now, not at the layout's next turn: it is laid out and scrolled to at once.
    m_statusCard->show();
    // Below everything else, the outcome may stand past the view's foot in a
    // small window: it comes up into sight as it arrives, by the kit's rule,
    // which moves nothing under a pointer resting on the page, nor a page not
    // shown yet: one already there when the screen is built has not just arrived.
    kit::bringIntoSight(m_page, kit::SightCause::later, [view = QPointer(this)] {
        if (view)
            view->scrollToStatusCard();
    });
}

void R2SettingsView::scrollToStatusCard()
{
    // The call may come after the card was made, and a refresh in between may have taken it away
    // again.
    if (!m_statusCard)
        return;
    // Where the card lands is known once the page has taken it in.
    kit::layOutNow(m_statusCard);
    QWidget *viewport = m_page->viewport();
    const QRect card(m_statusCard->mapTo(viewport, QPoint(0, 0)), m_statusCard->size());
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1. In a viewport 500 high, a card at 420 that is 130 high ends at 550, so 50 rows are
    // below the edge.
    const int below = card.bottom() + 1 - viewport->height();
    if (below <= 0)
        return;
    // No further than it takes; a card taller than the view shows from its top.
    QScrollBar *bar = m_page->verticalScrollBar();
    // In that example the page scrolls by min(50, 420) = 50. A card 600 high at the same place has
    // 520 rows below the edge, but scrolling stops at 420, where its top meets the top of the
    // view. If its top is already above the view, the negative value scrolls back up to it.
    bar->setValue(bar->value() + std::min(below, card.top()));
}

} // namespace tessaro
