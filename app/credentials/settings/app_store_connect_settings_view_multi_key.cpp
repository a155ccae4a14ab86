#include "app_store_connect_settings_view_multi_key.h"
#include "user_settings.h"

#include "api_key_profile_form_entity.h"
#include "base_card.h"
#include "confirmation_question.h"
#include "connection_status_section.h"
#include "content_section.h"
#include "form_layout.h"
#include "into_sight.h"
#include "key_details_section.h"
#include "key_display_rows.h"
#include "key_form_section.h"
#include "kit_style.h"
#include "layout_now.h"
#include "modern_detail_view.h"
#include "multi_key_app_store_connect_settings_entity.h"
#include "panel_widget.h"
#include "pointer_anchor.h"
#include "pop_motion.h"
#include "save_discard_flow.h"
#include "statistics_log.h"
#include "still_pointer_guard.h"
#include "stored_key_update.h"
#include "symbol_view.h"
#include "theme.h"
#include "tracked_editable_field_row.h"
#include "validate_credentials_button.h"
#include "your_api_keys_section.h"

#include <QApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPromise>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tessaro {

namespace {

using Screen = AppStoreConnectSettingsView_MultiKey_Redesigned;

void presentRemovalBox(QWidget *parent, const keysettings::RemovalDialogTexts &texts, std::function<void(bool)> decide)
{
    auto *box = new QMessageBox(QMessageBox::Warning, texts.title, texts.message, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("removeKeyDialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *keep = box->addButton(texts.keepButton, QMessageBox::RejectRole);
    QPushButton *remove = kit::addDestructiveAnswer(box, texts.removeButton, keep);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, remove, decide = std::move(decide)] { decide(box->clickedButton() == remove); });
    box->open();
}

QWidget *makeBanner(const QString &symbol, const QColor &color, QLabel *&text, QWidget *parent,
                    std::function<void()> onDismiss = {})
{
    auto *banner = new kit::PanelWidget(parent);
    banner->setPanel(8, theme::withOpacity(color, 0.1), theme::withOpacity(color, 0.3));
    auto *layout = new QHBoxLayout(banner);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(new kit::SymbolView(symbol, color, 14, 16, false, banner), 0, Qt::AlignTop);
    text = kit::makeLabel(QString(), TextStyle::Callout, theme::color(ColorRole::PrimaryText), banner);
    layout->addWidget(text, 1);
    auto *close = new QToolButton(banner);
    close->setText(QStringLiteral("\u00D7"));
    close->setAutoRaise(true);
    close->setToolTip(Screen::tr("Dismiss"));
    close->setAccessibleName(close->toolTip());
    layout->addWidget(close, 0, Qt::AlignTop);
    QObject::connect(close, &QToolButton::clicked, banner, [banner, onDismiss = std::move(onDismiss)] {
        banner->hide();
        if (onDismiss)
            onDismiss();
    });
    banner->hide();
    return banner;
}

} // namespace

AppStoreConnectSettingsView_MultiKey_Redesigned::AppStoreConnectSettingsView_MultiKey_Redesigned(
    UserSettings &userSettings, APIKeyChecker &checker, QWidget *parent)
    : QWidget(parent)
    , m_settings(userSettings)
    , m_checker(checker)
    , m_entity(new MultiKeyAppStoreConnectSettingsEntity(userSettings, checker, this))
    , m_presenter(presentRemovalBox)
{
    setObjectName(QStringLiteral("appStoreConnectSettings"));
    resetNewKeyEntity();
    m_cardCheckShown.setSingleShot(true);
    m_cardCheckShown.setInterval(keysettings::kCheckShownAtLeast);
    connect(&m_cardCheckShown, &QTimer::timeout, this, &Screen::refresh);

    auto *column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(20);

    m_errorBanner =
        makeBanner(QStringLiteral("exclamationmark.triangle.fill"), theme::color(ColorRole::Red), m_errorText, column);
    m_errorBanner->setObjectName(QStringLiteral("errorBanner"));
    m_column->addWidget(m_errorBanner);
    m_statusCard = new kit::BaseCard(column);
    m_column->addWidget(m_statusCard);

    m_keys = new YourAPIKeysSection;
    m_keysCard = kit::baseCardStyle(m_keys, true);
    m_keysCard->setParent(column);
    m_column->addWidget(m_keysCard);
    // What a change of the keys left to tell, right under the list the user
    // changed them in: the page comes back with the list where it was, so a
    // notice at the page's top would lie out of sight.
    m_noticeBanner = makeBanner(QStringLiteral("exclamationmark.circle.fill"), theme::color(ColorRole::Orange),
                                m_noticeText, column, [this] { m_settings.setKeyNotice(QString()); });
    m_noticeBanner->setObjectName(QStringLiteral("noticeBanner"));
    m_column->addWidget(m_noticeBanner);
    m_detailsCard = new kit::BaseCard(column);
    m_column->addWidget(m_detailsCard);

    m_formHost = new QWidget(column);
    auto *formLayout = new QVBoxLayout(m_formHost);
    formLayout->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_formHost);

    m_column->addWidget(kit::baseCardStyle(new HelpfulTipsSection, true));

    auto *section =
        new kit::ContentSection(tr("API Key Management"), tr("Configure and manage your App Store Connect API keys"),
                                QStringLiteral("key.fill"), theme::color(ColorRole::Blue), column);
    auto *page = new kit::FormLayout(tr("App Store Connect Access"),
                                     tr("Manage your API keys to connect with App Store Connect"),
                                     QStringLiteral("app.connected.to.app.below.fill"), section, this);
    m_page = page;
    // A click makes the page change (a message's room closing as its field
    // loses the focus, a notice going when a check passes); what the user
    // clicked stays under the pointer meanwhile.
    page->pointerAnchor()->setHoldsWhatIsPressed(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);

    connect(m_keys, &YourAPIKeysSection::searchTextChanged, this, [this](const QString &text) {
        m_searchText = text;
        refreshList();
    });
    connect(m_keys, &YourAPIKeysSection::selected, this, &Screen::select);
    connect(m_keys, &YourAPIKeysSection::editRequested, this, [this](const QUuid &id) {
        // Opened from the key's row: that row is the place to come back to.
        QWidget *row = nullptr;
        for (APIKeyRow *each : m_keys->rows())
            if (each->key().id == id)
                row = each;
        startEditing(id, row);
    });
    connect(m_keys, &YourAPIKeysSection::deleteRequested, this, &Screen::requestRemoval);
    connect(m_keys, &YourAPIKeysSection::addNewRequested, this, [this] { startAdding(false); });

    connect(m_entity, &MultiKeyAppStoreConnectSettingsEntity::profilesChanged, this, &Screen::refresh);
    connect(m_entity, &MultiKeyAppStoreConnectSettingsEntity::validationStateChanged, this, &Screen::refresh);
    connect(m_entity, &MultiKeyAppStoreConnectSettingsEntity::errorOccurred, this, &Screen::showError);
    if (const auto &failure = m_entity->lastError())
        showError(*failure);
    // What the last change of the active key left to tell, also when this
    // screen was built anew for the connection that change made.
    showNotice(m_settings.keyNotice());
    connect(&m_settings, &UserSettings::keyNoticeChanged, this, [this] {
        if (!m_removing)
            showNotice(m_settings.keyNotice());
    });
    refresh();
    // Built anew for the connection a change of the active key made from
    // the page before: this one stands where that one was, as far as its
    // height lets it while it is laid out, and once drawn settled it lets go
    // (it never jumps later, when it grows).
    if (const std::optional<UserSettings::KeyPagePlace> place = m_settings.takeKeyPagePlace();
        place && place->activeBefore != m_settings.activeProfileId()) {
        m_pendingPlace = place->scrolled;
        m_pendingFocus = place->focus;
        QScrollBar *bar = m_page->verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, [this, bar, listAt = place->listAt](int, int maximum) {
            if (!m_pendingPlace)
                return;
            m_placeRangeChanged = true;
            // The list's place is known once the page is laid out: each new
            // range asks again, until the page is drawn settled.
            if (listAt && m_keysCard->isVisibleTo(this)) {
                int value = std::max(0, m_keysCard->mapTo(m_page->widget(), QPoint(0, 0)).y() - *listAt);
                // The notice under the list tells what the change did: a
                // notice cut by the page's foot comes up into sight, unless
                // the pointer rests on the page, where that would move what
                // is under it.
                const QWidget *viewport = m_page->viewport();
                if (m_noticeBanner->isVisibleTo(this) &&
                    !viewport->rect().contains(viewport->mapFromGlobal(QCursor::pos()))) {
                    const int noticeFoot =
                        m_noticeBanner->mapTo(m_page->widget(), QPoint(0, m_noticeBanner->height())).y();
                    value = std::max(value, noticeFoot - viewport->height());
                }
                bar->setValue(std::min(value, maximum));
                // Held there as the page before held it: what else the new
                // page does as it settles (the window's layout resizing the
                // view, the focus given to the next key's row, the removed
                // row closing) moves nothing under the pointer.
                m_page->pointerAnchor()->holdPlaceOfField(
                    m_keysCard, m_keysCard->mapTo(m_page->widget(), QPoint(0, 0)).y() - bar->value());
                return;
            }
            bar->setValue(std::min(*m_pendingPlace, maximum));
            if (maximum >= *m_pendingPlace)
                m_pendingPlace.reset();
        });
        m_page->widget()->installEventFilter(this);
    }
}

bool AppStoreConnectSettingsView_MultiKey_Redesigned::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page->widget() && event->type() == QEvent::Paint && m_pendingPlace &&
        !std::exchange(m_placeRangeChanged, false)) {
        m_pendingPlace.reset();
        m_page->widget()->removeEventFilter(this);
    }
    return QWidget::eventFilter(watched, event);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::orderFocusChainSoon()
{
    if (std::exchange(m_chainOrderPending, true))
        return;
    // Controls a refresh made show on the next turn (a layout shows what is
    // added to it then).
    QMetaObject::invokeMethod(this, &Screen::orderFocusChain, Qt::QueuedConnection);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::orderFocusChain()
{
    m_chainOrderPending = false;
    // Tab coming into the page from the rest of the window follows the
    // window's chain, which keeps the order the controls were made in: it
    // came to the add button first, made before the rows and the status
    // card above it, and went on out of the page past them all.
    const QList<QWidget *> stops = tabStops();
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    orderFocusChain();
    // Shown with its rows: the window that let the old page go gives the
    // focus to whatever this page holds it on, not to its own first control
    // (the page before kept none where the user put it elsewhere).
    if (const auto focus = std::exchange(m_pendingFocus, std::nullopt))
        giveFocus(*focus);
}

bool AppStoreConnectSettingsView_MultiKey_Redesigned::mayPlaceFocus(const QWidget *focused) const
{
    // Nowhere, or still on this page: where the user went since is theirs.
    return !focused || isAncestorOf(focused);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::keepPlaceThroughReconnect(
    std::optional<UserSettings::KeyPagePlace::Focus> focus)
{
    std::optional<int> listAt;
    if (m_keysCard->isVisible())
        listAt = m_keysCard->mapTo(m_page->viewport(), QPoint(0, 0)).y();
    m_settings.setKeyPagePlace({m_settings.activeProfileId(), m_page->verticalScrollBar()->value(), listAt, focus});
}

UserSettings::KeyPagePlace::Focus
AppStoreConnectSettingsView_MultiKey_Redesigned::focusAfterRemoving(const QUuid &removed) const
{
    const QList<APIKeyRow *> rows = m_keys->rows();
    const auto at = std::find_if(rows.cbegin(), rows.cend(), [&removed](const APIKeyRow *row) {
        return row->key().id == removed;
    });
    UserSettings::KeyPagePlace::Focus focus;
    if (at == rows.cend())
        return focus;
    if (at + 1 != rows.cend())
        focus.key = (*(at + 1))->key().id;
    else if (at != rows.cbegin())
        focus.key = (*(at - 1))->key().id;
    return focus;
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::giveFocus(const UserSettings::KeyPagePlace::Focus &focus)
{
    QWidget *target = nullptr;
    for (APIKeyRow *row : m_keys->rows()) {
        if (!focus.key.isNull() && row->key().id == focus.key)
            target = row;
    }
    // No key listed: where the user adds one.
    if (!target)
        target = motion::isRevealed(m_keysCard) ? m_keys->addNewButton()
                 : m_status                     ? m_status->addFirstKeyButton()
                                                : nullptr;
    if (target && target->isVisibleTo(this) && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
}

AppStoreConnectSettingsView_MultiKey_Redesigned::~AppStoreConnectSettingsView_MultiKey_Redesigned()
{
    QObject::disconnect(m_removalFocusWatch);
    // Checks may still run; the entity goes once they have ended.
    m_entity->releaseWhenIdle();
}

Screen::ScreenMode AppStoreConnectSettingsView_MultiKey_Redesigned::screenMode() const
{
    if (m_isAddingNewKey)
        return ScreenMode::adding;
    if (m_editingKeyId)
        return ScreenMode::editing;
    return ScreenMode::list;
}

APIKeyProfileList AppStoreConnectSettingsView_MultiKey_Redesigned::filteredKeys() const
{
    return keysettings::filteredKeys(m_entity->profiles(), m_searchText);
}

KeyDetailsSection *AppStoreConnectSettingsView_MultiKey_Redesigned::detailsSection() const
{
    return m_detailsCard->isVisibleTo(this) ? m_details : nullptr;
}

QString AppStoreConnectSettingsView_MultiKey_Redesigned::errorBannerText() const
{
    return m_errorBanner->isVisibleTo(this) ? m_errorText->text() : QString();
}

QString AppStoreConnectSettingsView_MultiKey_Redesigned::noticeText() const
{
    return m_noticeBanner->isVisibleTo(this) ? m_noticeText->text() : QString();
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::showError(const QString &text)
{
    m_errorText->setText(text);
    m_errorBanner->show();
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::showNotice(const QString &text)
{
    m_noticeText->setText(text);
    m_noticeBanner->setVisible(!text.isEmpty());
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::holdTheList(int listAt)
{
    if (!m_keysCard->isVisible())
        return;
    // A pointer resting on the list below the removed row (where the
    // question over the page was answered) keeps what it is on: the page
    // scrolls as the row's room closes, so the next row or "Add New API
    // Key" does not move up under it. On the row leaving, nothing can stay
    // under it but that row's room; there the list stands still.
    QWidget *viewport = m_page->viewport();
    QWidget *under = kit::StillPointerGuard::isOver(viewport)
                         ? viewport->childAt(viewport->mapFromGlobal(QCursor::pos()))
                         : nullptr;
    if (under && m_keysCard->isAncestorOf(under)) {
        const QList<APIKeyRow *> leaving = m_keys->leavingRows();
        const bool onLeaving = std::any_of(leaving.cbegin(), leaving.cend(), [under](const APIKeyRow *row) {
            return row == under || row->isAncestorOf(under);
        });
        if (!onLeaving) {
            m_page->pointerAnchor()->holdPlaceOfField(under, under->mapTo(viewport, QPoint(0, 0)).y());
            kit::layOutNow(m_keysCard);
            return;
        }
    }
    // Held as a field is: wherever the pointer goes, until the user scrolls
    // or works elsewhere on the page.
    m_page->pointerAnchor()->holdPlaceOfField(m_keysCard, listAt);
    // What changed above it is laid out and the list put back before the
    // window draws its next frame, not after one drawn with the list moved.
    kit::layOutNow(m_keysCard);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::resetNewKeyEntity()
{
    if (m_newKeyEntity)
        m_newKeyEntity->deleteLater();
    m_newKeyEntity = new APIKeyProfileFormEntity(m_settings, m_checker, std::nullopt, this);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::rememberFocusBeforeForm(QWidget *opener)
{
    // A form opened over another form keeps the place noted for the first.
    if (screenMode() != ScreenMode::list)
        return;
    m_scrollBeforeForm = m_page->verticalScrollBar()->value();
    // What the last form saved is old news once the next one opens.
    for (APIKeyRow *row : m_keys->rows())
        row->setSavedNoteShown(false);
    // The user's place is the control that opened the form: a click on a
    // button that takes no focus from it leaves the focus wherever it was,
    // maybe outside this page. Focus on a control within the opener (a
    // row's Edit, pressed by key) is the more exact place.
    QWidget *focused = QApplication::focusWidget();
    if (opener && !(focused && (focused == opener || opener->isAncestorOf(focused))))
        m_focusBeforeForm = opener;
    else
        m_focusBeforeForm = focused && isAncestorOf(focused) ? focused : nullptr;
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::restoreFocusBeforeForm(const QUuid &edited)
{
    const QPointer<QWidget> before = std::exchange(m_focusBeforeForm, nullptr);
    // The leave question is a window of its own over this page: the focus
    // in it is still the page's, and comes back here once it has gone.
    // Focus elsewhere in this window (where Qt handed it on as the form
    // went) is no choice of the user's.
    const QWidget *focused = QApplication::focusWidget();
    if (focused && focused->window() != window())
        return;
    if (before && before->isVisibleTo(this) && before->isEnabled()) {
        before->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Opened by the pointer, or from a control gone since: the edited key's
    // row, else where keys are added.
    UserSettings::KeyPagePlace::Focus focus;
    focus.key = edited;
    giveFocus(focus);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::startAdding(bool fromStatusSection)
{
    rememberFocusBeforeForm(fromStatusSection ? (m_status ? m_status->addFirstKeyButton() : nullptr)
                                              : m_keys->addNewButton());
    m_isAddingNewKey = true;
    m_selectedKeyId.reset();
    if (!fromStatusSection)
        m_editingKeyId.reset();
    refresh();
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::startEditing(const QUuid &id, QWidget *opener)
{
    rememberFocusBeforeForm(opener);
    m_editingKeyId = id;
    m_selectedKeyId.reset();
    m_isAddingNewKey = false;
    refresh();
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::select(const QUuid &id, bool byPointer)
{
    // Details already open take the other key's in place: the page stays
    // where it is under the pointer.
    const bool opens = !m_detailsCard->isVisible();
    m_selectedKeyId = id;
    refresh();
    if (!opens)
        return;
    // Opened, they come below the list, often below the fold: they are laid
    // out now and scrolled into sight before the page is drawn again, no
    // further than it takes, unless that would move the page under the
    // pointer.
    revealDetails(byPointer);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::revealDetails(bool byPointer)
{
    if (!m_detailsCard->isVisible())
        return;
    // By the kit's rule: nothing moves under the pointer that clicked the
    // row, the details wait below for the user to scroll to them; opened
    // from the keyboard they come into sight wherever the pointer rests.
    kit::bringIntoSight(m_page, byPointer ? kit::SightCause::pointer : kit::SightCause::key,
                        [screen = QPointer(this)] {
                            if (screen)
                                screen->scrollToDetails();
                        });
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::scrollToDetails()
{
    // What the details hold lays itself out first, then each level from the
    // card out to the page takes the size the one inside it asks for, as
    // often as a new size reaches the next level; nothing else waiting in
    // the application is delivered.
    QList<QWidget *> laidOut = m_detailsCard->findChildren<QWidget *>();
    std::reverse(laidOut.begin(), laidOut.end());
    for (QWidget *w = m_detailsCard; w; w = w == m_page->widget() ? nullptr : w->parentWidget())
        laidOut.append(w);
    for (int pass = 0; pass < 4; ++pass) {
        for (QWidget *w : std::as_const(laidOut))
            QCoreApplication::sendPostedEvents(w, QEvent::LayoutRequest);
    }
    QWidget *viewport = m_page->viewport();
    const QRect card(m_detailsCard->mapTo(viewport, QPoint(0, 0)), m_detailsCard->size());
    constexpr int gap = 16;
    const int below = card.bottom() + 1 + gap - viewport->height();
    if (below <= 0)
        return;
    // A card taller than the view shows from its top.
    const int delta = std::min(below, card.top() - gap);
    if (delta <= 0)
        return;
    m_page->verticalScrollBar()->setValue(m_page->verticalScrollBar()->value() + delta);
    // The place held for the press on the row is where the page stands now.
    m_page->pointerAnchor()->release();
    m_page->pointerAnchor()->holdPlace();
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::requestRemoval(const APIKeyProfile &profile)
{
    // One removal at a time: the next may depend on which key the last one activated.
    if (m_removing || m_showingDeleteConfirmation)
        return;
    m_showingDeleteConfirmation = profile;
    const std::optional<APIKeyProfile> successor = m_entity->successorOf(profile.id);
    const auto texts =
        keysettings::removalDialogTexts(profile, m_entity->profiles().size(), successor ? successor->name : QString());
    m_presenter(this, texts, [self = QPointer(this), profile](bool remove) {
        if (!self)
            return;
        if (!remove) {
            self->m_showingDeleteConfirmation.reset();
            return;
        }
        removeConfirmed(self, self->m_entity, profile);
    });
}

QCoro::Task<void> AppStoreConnectSettingsView_MultiKey_Redesigned::removeConfirmed(
    QPointer<Screen> self, QPointer<MultiKeyAppStoreConnectSettingsEntity> entity, APIKeyProfile profile)
{
    try {
        const auto active = entity->activeProfile();
        const bool replacing = active && active->id == profile.id && entity->profiles().size() > 1;
        // The removed key's row takes the focus with it, and a change of the
        // active key the whole page: the focus stays in the list meanwhile.
        const UserSettings::KeyPagePlace::Focus focusAfter = self->focusAfterRemoving(profile.id);
        if (replacing) {
            self->keepPlaceThroughReconnect(focusAfter);
            // The user may go on elsewhere in the window while the keychain
            // answers: the page built anew then leaves the focus there. The
            // screen's own destructor ends the watch: the focus leaves its
            // children as they go, before the screen is a QObject no more.
            self->m_removalFocusWatch =
                connect(qApp, &QApplication::focusChanged, self, [screen = self.data()](QWidget *, QWidget *now) {
                    if (!screen->m_removing || !screen->isVisible() || !now || now->window() != screen->window() ||
                        screen->mayPlaceFocus(now))
                        return;
                    if (std::optional<UserSettings::KeyPagePlace> place = screen->m_settings.takeKeyPagePlace()) {
                        place->focus.reset();
                        screen->m_settings.setKeyPagePlace(*place);
                    }
                });
        }
        // The notices and the status card above the list change while the
        // remaining keys are checked; the list stays where the user saw it.
        const int listAt = self->m_keysCard->mapTo(self->m_page->viewport(), QPoint(0, 0)).y();
        self->m_removing = true;
        // Held before the notice comes: showing it lays the page out at once,
        // and what the pointer rests on is found as it stands now, not where
        // that layout left it.
        self->holdTheList(listAt);
        self->showNotice(
            replacing ? tr("Removing \"%1\" and checking the remaining keys for a new active key...").arg(profile.name)
                      : QString());
        kit::layOutNow(self->m_keysCard);
        const auto outcome = co_await entity->removeProfile(profile);
        if (!self)
            co_return;
        QObject::disconnect(self->m_removalFocusWatch);
        // Kept only for a change of the active key that happened.
        if (replacing && !outcome.removed)
            self->m_settings.takeKeyPagePlace();
        self->m_removing = false;
        if (outcome.removed && self->m_selectedKeyId == profile.id)
            self->m_selectedKeyId.reset();
        self->m_showingDeleteConfirmation.reset();
        self->showNotice(self->m_settings.keyNotice());
        const QPointer<QWidget> focused = self->window()->focusWidget();
        const bool focusOnPage = self->mayPlaceFocus(focused);
        self->refresh();
        // The focus on the removed row, or in the details that closed with
        // it, goes on to the next key's row rather than out of the page.
        if (outcome.removed && focusOnPage &&
            (!focused || !focused->isVisible() || (focused->focusPolicy() & Qt::TabFocus) != Qt::TabFocus))
            self->giveFocus(focusAfter);
        // The details closing with the removed key took the focus from the
        // page, and the hold with it.
        self->holdTheList(listAt);
        emit self->removalFinished();
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote() << "❌ Removing an API key failed:" << error.what();
        if (self) {
            QObject::disconnect(self->m_removalFocusWatch);
            self->m_settings.takeKeyPagePlace();
            self->m_removing = false;
            self->m_showingDeleteConfirmation.reset();
            self->showNotice(QString());
            self->showError(tr("\"%1\" could not be removed: %2").arg(profile.name, QString::fromUtf8(error.what())));
            emit self->removalFinished();
        }
    }
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::activate(const QUuid &id)
{
    keepPlaceThroughReconnect();
    [](QPointer<Screen> self, QPointer<MultiKeyAppStoreConnectSettingsEntity> entity, QUuid id) -> QCoro::Task<void> {
        UserSettings *settings = &self->m_settings;
        const QUuid before = settings->activeProfileId();
        std::optional<QString> failure;
        try {
            if (entity)
                co_await entity->validateProfile(id);
        } catch (const std::exception &error) {
            qCCritical(lcStatistics).noquote() << "❌ Activating an API key failed:" << error.what();
            failure = QString::fromUtf8(error.what());
        }
        // The page is rebuilt only for a key that became active; a refused or
        // failed activation must leave no place for a later change to jump to.
        if (!self)
            co_return;
        if (settings->activeProfileId() == before)
            settings->takeKeyPagePlace();
        if (failure)
            self->showError(tr("The key could not be made active: %1").arg(*failure));
    }(this, m_entity, id);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::verify(const APIKeyProfile &profile)
{
    [](QPointer<MultiKeyAppStoreConnectSettingsEntity> entity, APIKeyProfile profile) -> QCoro::Task<void> {
        try {
            if (entity)
                co_await entity->validateProfileValue(std::move(profile));
        } catch (const std::exception &error) {
            qCCritical(lcStatistics).noquote() << "❌ Verifying an API key failed:" << error.what();
        }
    }(m_entity, profile);
}

QCoro::Task<void> AppStoreConnectSettingsView_MultiKey_Redesigned::completeAdd(
    QPointer<Screen> self, QPointer<MultiKeyAppStoreConnectSettingsEntity> entity, APIKeyProfile profile)
{
    if (!entity)
        throw std::runtime_error("The key settings were closed before the key could be saved.");
    const QUuid newId = profile.id;
    const APIKeyProfile typed = profile;
    const std::optional<QUuid> stored = co_await entity->addProfile(std::move(profile));
    // A refused write keeps the form open with its values; the form's alert
    // says why.
    if (!stored)
        throw std::runtime_error(entity ? entity->lastError().value_or(QString()).toStdString()
                                        : std::string("The API key could not be saved."));
    if (!self)
        co_return;
    // The same key is kept once. When what was typed differs from what is
    // stored, the form stays with it until the user says whether to store
    // it; the page keeps its place meanwhile.
    if (*stored != newId && entity) {
        if (const auto existing = entity->profile(*stored)) {
            if (const std::optional<StoredKeyUpdate> update = storedKeyUpdate(*existing, typed, true)) {
                co_await self->offerUpdate(*update);
                co_return;
            }
            self->showNotice(tr("This key is already stored as \"%1\".").arg(existing->name));
        }
    }
    self->closeAddedForm(*stored);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::closeAddedForm(const QUuid &shown)
{
    m_isAddingNewKey = false;
    m_selectedKeyId = shown;
    resetNewKeyEntity();
    refresh();
}

QCoro::Task<void> AppStoreConnectSettingsView_MultiKey_Redesigned::offerUpdate(const StoredKeyUpdate &update)
{
    const QPointer<Screen> self(this);
    // A question that goes unanswered (its screen closed) keeps the stored
    // values, and this save still ends.
    const auto answerOnce = [](QPromise<bool> *promise, bool apply) {
        if (promise->future().isFinished())
            return;
        promise->addResult(apply);
        promise->finish();
    };
    std::shared_ptr<QPromise<bool>> answer(new QPromise<bool>, [answerOnce](QPromise<bool> *promise) {
        answerOnce(promise, false);
        delete promise;
    });
    answer->start();
    QFuture<bool> answered = answer->future();
    askToUpdateStoredKey(this, update,
                         [answer = std::move(answer), answerOnce](bool apply) { answerOnce(answer.get(), apply); });
    const bool apply = co_await answered;
    if (!self)
        co_return;
    if (!apply) {
        // What was typed stays in the form, still to be saved, changed or
        // cancelled; nothing was stored, as the user chose: no failure.
        // Told under the buttons, where the passed check was: the form does not move.
        if (m_form)
            m_form->validationSection()->showSaveEnding(
                tr("Nothing was saved: this key is already stored as \"%1\", and its stored values were kept.")
                    .arg(update.stored.name));
        throw kit::SaveEndedByChoice();
    }
    const QPointer<MultiKeyAppStoreConnectSettingsEntity> entity = m_entity;
    const APIKeyProfile replacement = update.replacement;
    qCInfo(lcStatistics).noquote() << "Updating a stored API key with the values typed again:"
                                   << replacement.describe();
    const bool stored = entity && co_await entity->updateProfile(replacement);
    qCInfo(lcStatistics).noquote() << (stored ? "Updated the stored API key"
                                              : "❌ The stored API key was not updated");
    if (!stored)
        throw std::runtime_error(entity ? entity->lastError().value_or(QString()).toStdString()
                                        : std::string("The API key could not be saved."));
    if (!self)
        co_return;
    self->showNotice(tr("\"%1\" was updated.").arg(replacement.name));
    self->closeAddedForm(replacement.id);
}

QCoro::Task<void> AppStoreConnectSettingsView_MultiKey_Redesigned::completeEdit(
    QPointer<Screen> self, QPointer<MultiKeyAppStoreConnectSettingsEntity> entity, APIKeyProfile profile)
{
    if (!entity)
        throw std::runtime_error("The key settings were closed before the key could be saved.");
    const QUuid id = profile.id;
    const bool stored = co_await entity->updateProfile(std::move(profile));
    if (!stored)
        throw std::runtime_error(entity ? entity->lastError().value_or(QString()).toStdString()
                                        : std::string("The API key could not be saved."));
    if (!self)
        co_return;
    self->m_editingKeyId.reset();
    self->m_selectedKeyId = id;
    self->refresh();
    // Back at the list, the user's eyes are on the key's row: it says the
    // change went through.
    for (APIKeyRow *row : self->m_keys->rows())
        row->setSavedNoteShown(row->key().id == id);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::refresh()
{
    refreshStatus();
    refreshList();
    refreshForm();
    showActiveKeysIdentifiers();
    if (isVisible())
        orderFocusChainSoon();
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::showActiveKeysIdentifiers()
{
    if (!m_status)
        return;
    const std::optional<APIKeyProfile> active = m_entity->activeProfile();
    m_status->showIdentifiers(active && m_details && m_details->key().id == active->id &&
                              m_details->isShowingDetails());
}

QList<QWidget *> AppStoreConnectSettingsView_MultiKey_Redesigned::tabStops() const
{
    // The controls as the page shows them: card by card from the top, and in
    // a card line by line, left to right. The creation order Qt's chain keeps
    // would put cards rebuilt later (the status, the details, a form) and the
    // rows made after the add button in the wrong place.
    QList<QWidget *> stops;
    for (int i = 0; i < m_column->count(); ++i) {
        QWidget *card = m_column->itemAt(i)->widget();
        if (!card || !card->isVisible())
            continue;
        struct Stop {
            QWidget *widget;
            QRect rect;
        };
        QList<Stop> found;
        for (QWidget *w : card->findChildren<QWidget *>()) {
            if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() || !w->isEnabled() ||
                !w->isVisible())
                continue;
            found.append({w, QRect(w->mapTo(card, QPoint(0, 0)), w->size())});
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const Stop &a, const Stop &b) { return a.rect.center().y() < b.rect.center().y(); });
        // Controls centred on one line (a row and its buttons) go left to right.
        for (qsizetype start = 0; start < found.size();) {
            qsizetype end = start + 1;
            while (end < found.size() && found[end].rect.center().y() - found[start].rect.center().y() <= 4)
                ++end;
            std::stable_sort(found.begin() + start, found.begin() + end,
                             [](const Stop &a, const Stop &b) { return a.rect.x() < b.rect.x(); });
            start = end;
        }
        for (const Stop &stop : std::as_const(found))
            stops.append(stop.widget);
    }
    return stops;
}

bool AppStoreConnectSettingsView_MultiKey_Redesigned::focusNextPrevChild(bool next)
{
    const QList<QWidget *> stops = tabStops();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    if (at < 0 || stops.isEmpty())
        return QWidget::focusNextPrevChild(next);
    const qsizetype to = at + (next ? 1 : -1);
    if (to >= 0 && to < stops.size()) {
        stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Past the page's last control (or before its first): on to what the
    // window has beyond the page, or round the page when it is all there is.
    for (QWidget *w = next ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isAncestorOf(w) || w->window() != window())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled() && w->isVisible()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    stops[next ? 0 : stops.size() - 1]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

MultiKeyAppStoreConnectSettingsEntity::KeyStanding
AppStoreConnectSettingsView_MultiKey_Redesigned::shownStanding(const APIKeyProfile &stored) const
{
    MultiKeyAppStoreConnectSettingsEntity::KeyStanding standing = m_entity->standing(stored);
    // A check pressed on the status card shows as running for a moment
    // however soon it is answered, and wherever the key shows: the card, its
    // row and its details tell one thing, and its outcome comes to all of
    // them at once. One that connected is over the moment it is told.
    const bool connected = standing.key.isValid && !standing.unjudged;
    if (!m_cardCheckShown.isActive() || !m_cardCheck || m_cardCheck->key.id != stored.id || connected)
        return standing;
    const MultiKeyAppStoreConnectSettingsEntity::KeyStanding &running = *m_cardCheck;
    standing.key.isValid = running.key.isValid;
    standing.key.lastValidated = running.key.lastValidated;
    standing.failure = running.failure;
    standing.unjudged = running.unjudged;
    standing.failureUnjudged = running.failureUnjudged;
    standing.checkPassedBefore = running.checkPassedBefore;
    standing.checking = true;
    return standing;
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::refreshStatus()
{
    std::optional<APIKeyProfile> active;
    std::optional<QString> failure;
    std::optional<QString> unjudged;
    std::optional<QDateTime> checkPassedBefore;
    bool failureUnjudged = false;
    bool checking = false;
    if (const std::optional<APIKeyProfile> stored = m_entity->activeProfile()) {
        MultiKeyAppStoreConnectSettingsEntity::KeyStanding standing = shownStanding(*stored);
        active = std::move(standing.key);
        checking = standing.checking;
        failure = std::move(standing.failure);
        unjudged = std::move(standing.unjudged);
        checkPassedBefore = standing.checkPassedBefore;
        failureUnjudged = standing.failureUnjudged;
    }
    const auto showCheck = [this, &active, &failure, failureUnjudged, checking] {
        // An outage is told once, by the card's own reason.
        if (m_status && active)
            m_status->setCheckState(checking, failureUnjudged ? std::nullopt : failure);
    };
    const bool keysStored = m_entity->hasProfiles();
    if (m_statusBuilt && active == m_shownActive && keysStored == m_shownKeysStored && unjudged == m_shownUnjudged &&
        checkPassedBefore == m_shownCheckPassedBefore) {
        showCheck();
        return;
    }
    const bool sameCard =
        m_statusBuilt && m_status && m_status->showState(active, keysStored, unjudged, checkPassedBefore);
    m_statusBuilt = true;
    m_shownActive = active;
    m_shownKeysStored = keysStored;
    m_shownUnjudged = unjudged;
    m_shownCheckPassedBefore = checkPassedBefore;
    // A check of the same key changes the card's words in place.
    if (sameCard) {
        showCheck();
        return;
    }
    if (m_status) {
        m_status->hide();
        m_status->deleteLater();
    }
    m_status = new ConnectionStatusSection(
        active,
        [self = QPointer(this)] {
            if (self)
                self->startAdding(true);
        },
        [self = QPointer(this), active] {
            if (!self || !active)
                return;
            self->m_cardCheck.reset();
            self->m_cardCheckShown.start();
            self->verify(*active);
            // What the screen shows of the key while the check runs, kept
            // for as long as the card shows it running.
            if (const std::optional<APIKeyProfile> stored = self->m_entity->profile(active->id))
                self->m_cardCheck = self->m_entity->standing(*stored);
        },
        nullptr, keysStored, unjudged, checkPassedBefore);
    static_cast<kit::BaseCard *>(m_statusCard)->addContent(m_status);
    showCheck();
    showActiveKeysIdentifiers();
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::refreshList()
{
    const bool listMode = screenMode() == ScreenMode::list;
    const APIKeyProfileList &profiles = m_entity->profiles();
    // Rows whose key is no longer stored were removed: they leave with motion.
    QSet<QUuid> removed;
    for (const APIKeyRow *row : m_keys->rows()) {
        if (!m_entity->profile(row->key().id))
            removed.insert(row->key().id);
    }
    QList<APIKeyRow::KeyStanding> shown;
    for (const APIKeyProfile &key : filteredKeys())
        shown.append(shownStanding(key));
    m_keys->setKeys(shown, m_selectedKeyId.value_or(QUuid()), profiles.size(), removed);
    // The last key's removal takes the whole list card away at once: the
    // status card above changes with it in the same step, and a card closing
    // its room over frames would drag the page under the pointer meanwhile.
    const bool showList = listMode && !profiles.isEmpty();
    motion::setRevealed(m_keysCard, showList, std::chrono::milliseconds(0));

    std::optional<APIKeyProfile> selected;
    if (listMode && m_selectedKeyId)
        selected = m_entity->profile(*m_selectedKeyId);
    if (!selected) {
        m_detailsCard->hide();
        if (m_details) {
            m_details->deleteLater();
            m_details = nullptr;
        }
        return;
    }
    MultiKeyAppStoreConnectSettingsEntity::KeyStanding standing = shownStanding(*selected);
    const bool isActive = standing.inUse;
    if (!m_details || m_details->key().id != selected->id) {
        if (m_details)
            m_details->deleteLater();
        const QUuid id = selected->id;
        KeyDetailsSection::Actions actions;
        actions.onMakeActive = [this, id] { activate(id); };
        actions.onValidate = [this, id] {
            // The key as the section shows it now.
            if (m_details && m_details->key().id == id)
                verify(m_details->key());
        };
        actions.onEdit = [this, id] { startEditing(id); };
        actions.onDelete = [this, id] {
            if (const auto key = m_entity->profile(id))
                requestRemoval(*key);
        };
        m_details = new KeyDetailsSection(standing.key, isActive, std::move(actions));
        connect(m_details, &KeyDetailsSection::identifiersShownChanged, this, &Screen::showActiveKeysIdentifiers);
        static_cast<kit::BaseCard *>(m_detailsCard)->addContent(m_details);
    }
    m_details->setKey(standing.key, isActive, standing.failure, standing.unjudgedAt, standing.checking);
    m_detailsCard->show();
    // Each level above the details lays itself out in the size it had until
    // the one above resizes it, a turn of the event loop later: a frame
    // drawn between them shows the details squeezed, their actions higher,
    // for the outcome's reason taking its line under them.
    kit::layOutNow(m_details);
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::closeForm()
{
    if (!m_form)
        return;
    m_form->hide();
    m_form->deleteLater();
    m_form = nullptr;
    m_formMode = ScreenMode::list;
    m_formKeyId = QUuid();
}

void AppStoreConnectSettingsView_MultiKey_Redesigned::refreshForm()
{
    const ScreenMode mode = screenMode();
    if (mode == ScreenMode::list) {
        const bool closing = m_form != nullptr;
        closeForm();
        m_formHost->hide();
        // The list comes back where it was left, not at the foot of a page
        // that shrank by the form's height.
        if (const std::optional<int> before = std::exchange(m_scrollBeforeForm, std::nullopt); closing && before) {
            kit::layOutNow(m_page->widget());
            m_page->verticalScrollBar()->setValue(*before);
        }
        return;
    }
    const QPointer<Screen> self(this);
    if (mode == ScreenMode::adding) {
        if (m_form && m_formMode == ScreenMode::adding && m_form->isOver(m_newKeyEntity.data()))
            return;
        closeForm();
        m_form = new AddNewKeySection(
            *m_newKeyEntity,
            [self] {
                // Discarding from the leave question closes the form, and the
                // question then goes on its way out: only the first closes.
                if (!self || !self->m_isAddingNewKey)
                    return;
                self->m_isAddingNewKey = false;
                self->resetNewKeyEntity();
                self->refresh();
            },
            [self, entity = QPointer(m_entity)](APIKeyProfile profile) {
                return completeAdd(self, entity, std::move(profile));
            });
        m_formMode = ScreenMode::adding;
    } else {
        const std::optional<APIKeyProfile> key = m_entity->profile(*m_editingKeyId);
        if (m_form && m_formMode == ScreenMode::editing && m_formKeyId == *m_editingKeyId)
            return;
        closeForm();
        if (!key) {
            m_formHost->hide();
            return;
        }
        auto *formEntity = new APIKeyProfileFormEntity(m_settings, m_checker, *key);
        m_form = new EditKeySection(
            *key, formEntity,
            [self, id = key->id] {
                if (!self || self->m_isAddingNewKey || self->m_editingKeyId != id)
                    return;
                self->m_editingKeyId.reset();
                self->refresh();
            },
            [self, entity = QPointer(m_entity)](APIKeyProfile profile) {
                return completeEdit(self, entity, std::move(profile));
            });
        m_formMode = ScreenMode::editing;
        m_formKeyId = key->id;
    }
    connect(m_form, &KeyFormSection::cancelled, this, [this, edited = m_formKeyId] {
        restoreFocusBeforeForm(edited);
    });
    // The check's outcome changes the form around the button pressed.
    connect(m_form->validationSection()->validateButton(), &QAbstractButton::pressed, m_page,
            [page = m_page, button = m_form->validationSection()->validateButton()] {
                page->pointerAnchor()->holdPlaceOf(button);
            });
    m_formHost->layout()->addWidget(m_form);
    m_formHost->show();
    // The form takes the place of the list (and of the focus that may have
    // been in it): typing starts in its first field.
    if (QWidget *first = m_form->row(0)->inputWidget())
        first->setFocus(Qt::OtherFocusReason);
}

QWidget *makeAppStoreConnectSettingsView(UserSettings &userSettings, APIKeyChecker &checker, QWidget *parent)
{
    return new AppStoreConnectSettingsView_MultiKey_Redesigned(userSettings, checker, parent);
}

} // namespace tessaro
