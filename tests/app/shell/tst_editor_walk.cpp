// Seeded random walks through App Information, as a user clicks and types,
// against a fake App Store Connect that answers late, refuses writes or
// applies them after answering. After every step the editor's rules are
// checked:
//  - what the service holds for each language is what the screen last
//    showed as saved there;
//  - text the user typed is still shown until it is saved, or discarded by
//    an answer to a question;
//  - a field shows its own language's value (or its copy of the primary
//    language's, for a language not created yet), never another language's;
//  - a change of a localization sends only the fields typed in.
// A failure prints the seed and the steps so far; the same seed replays them.
// TESSARO_WALK_SEEDS (how many seeds, from 1) and TESSARO_WALK_STEPS make a
// longer run.
#include "signed_in_window.h"

#include "app_essentials.h"
#include "app_languages.h"
#include "app_store_information_view.h"
#include "app_story_description.h"
#include "application_service.h"
#include "form_layout.h"
#include "generic_module_view.h"
#include "language_switcher.h"
#include "pending_changes_indicator.h"
#include "pointer_events.h"
#include "privacy_compliance.h"
#include "submission_manager.h"
#include "support_contact.h"
#include "tinted_button.h"
#include "tracked_editable_field_row.h"
#include "tracked_entity_frame.h"
#include "tracked_form_container.h"
#include "tracked_save.h"
#include "vantro_save_prompt.h"

#include <QApplication>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QToolButton>

using namespace tessaro;

namespace {

// These two ids name the owners under which init() puts its localizations. held() compares a
// resource's parent with them, so localizations of another app info or version are passed over.
const QString kAppInfo = QStringLiteral("a1-info");
const QString kVersion = QStringLiteral("a1-v1");
// The language whose values a not yet created language may show as copies. problem() accepts such
// a copy in place of a value of the language's own.
const QString kPrimary = QStringLiteral("en-US");
// The languages the walk may add to the two it starts with.
const QStringList kAddable{QStringLiteral("fr-FR"), QStringLiteral("it")};

// One row of the table that ties a field on the screen to its place in the service. `row` is the
// object name input() searches for, `attribute` is the key inside the localization, and `appInfo`
// chooses which of the two localization types and parents held() reads.
struct Field {
    QString row;
    QString attribute;
    bool appInfo; // app info localization, else version localization
    // Marks a field that holds a link, so typeSomething() appends a path to it instead of a word.
    bool link = false;
};

// Every text field of the page, each with the attribute it is saved to.
const QList<Field> kFields{{QStringLiteral("appNameRow"), QStringLiteral("name"), true},
                           {QStringLiteral("subtitleRow"), QStringLiteral("subtitle"), true},
                           {QStringLiteral("privacyPolicyURLRow"), QStringLiteral("privacyPolicyUrl"), true, true},
                           {QStringLiteral("descriptionRow"), QStringLiteral("description"), false},
                           {QStringLiteral("whatsNewRow"), QStringLiteral("whatsNew"), false},
                           {QStringLiteral("keywordsRow"), QStringLiteral("keywords"), false},
                           {QStringLiteral("promotionalTextRow"), QStringLiteral("promotionalText"), false},
                           {QStringLiteral("supportURLRow"), QStringLiteral("supportUrl"), false, true},
                           {QStringLiteral("marketingURLRow"), QStringLiteral("marketingUrl"), false, true}};

// A variable that is unset, not a number, zero or negative gives the fallback, so a mistyped
// setting runs the default walk instead of an empty one.
int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

// Plays the user and keeps the book. Each step of walk() picks a fault, does one action, settles
// the screen and then lets problem() compare three things: the walk's own record, what the screen
// shows and what the fake service holds. The two tests after the walk replay fixed situations with
// the same helpers.
class TstEditorWalk : public QObject {
    Q_OBJECT

    fixtures::SignedInWindow m_shell;
    // The walk's random choices all draw from this one generator in turn: the fault, the action,
    // the field and the button that answers a question. A draw added, dropped or moved therefore
    // changes what a known seed does from that point on.
    QRandomGenerator m_random;
    // What the walk did so far, numbered by log() and printed by replay().
    QStringList m_steps;
    // Per language and row: what the walk typed and the screen has not shown
    // saved yet, and what the screen last showed as saved.
    QMap<QString, QMap<QString, QString>> m_typed;
    // Filled by problem() alone, and kept for languages that are no longer shown, so a later step
    // that damages them is still noticed.
    QMap<QString, QMap<QString, QString>> m_saved;
    // True once a question was answered with a button whose text contains "Discard". It covers the
    // whole step and is reset at the end of problem(). While it is set, typed text may be gone
    // from the screen without counting as lost.
    bool m_discardAnswered = false;
    // The requests already looked at for what they send.
    qsizetype m_requestsSeen = 0;

    // Null while the detail view shows another screen or none. saving() and init() allow for that;
    // the other helpers dereference the result, so App Information has to be open when they run.
    AppStoreInformationView *infoScreen() const
    {
        return qobject_cast<AppStoreInformationView *>(m_shell.view()->detail()->screen());
    }

    // Finds a tracked entity by its type among those the screen registered. The search is repeated
    // on each call, so the walk keeps no entity from one step to the next.
    template<typename Entity> std::shared_ptr<Entity> entity() const
    {
        for (const auto &registered : infoScreen()->submissionManager()->registeredEntities())
            if (auto typed = std::dynamic_pointer_cast<Entity>(registered))
                return typed;
        // changed() uses the result without a test, so the types it asks for must be registered by
        // the time the screen counts as loaded.
        return nullptr;
    }

    // The widget that takes the typing inside a named row, or null when the page has no such row.
    QWidget *input(const QString &rowName) const
    {
        auto *row = infoScreen()->findChild<kit::TrackedEditableFieldRow *>(rowName);
        return row ? row->inputWidget() : nullptr;
    }

    // Reads the text from the widget itself, not from the entity behind it, so the checks compare
    // what a user would see.
    QString shown(const QString &rowName) const
    {
        QWidget *widget = input(rowName);
        if (!widget)
            return QStringLiteral("<no field>");
        // A single-line edit has a `text` property and a plain text edit has `plainText`. Reading
        // a property that does not exist gives an invalid QVariant, and that is how the two kinds
        // are told apart.
        const QVariant line = widget->property("text");
        return line.isValid() ? line.toString() : widget->property("plainText").toString();
    }

    // Whether the entity behind a field counts it as an unsaved change. problem() pairs this with
    // the shown text: the same text with no change left means the typing was saved.
    bool changed(const Field &field) const
    {
        if (field.row == QLatin1String("appNameRow"))
            return entity<AppEssentials>()->appName.hasChanged();
        if (field.row == QLatin1String("subtitleRow"))
            return entity<AppEssentials>()->subtitle.hasChanged();
        if (field.row == QLatin1String("privacyPolicyURLRow"))
            return entity<compliance::PrivacyCompliance>()->privacyPolicyURL.hasChanged();
        if (field.row == QLatin1String("supportURLRow"))
            return entity<SupportContact>()->supportURL.hasChanged();
        if (field.row == QLatin1String("marketingURLRow"))
            return entity<SupportContact>()->marketingURL.hasChanged();
        const auto story = entity<AppStoryDescription>();
        if (field.row == QLatin1String("descriptionRow"))
            return story->description.hasChanged();
        if (field.row == QLatin1String("whatsNewRow"))
            return story->whatsNew.hasChanged();
        if (field.row == QLatin1String("promotionalTextRow"))
            return story->promotionalText.hasChanged();
        // The last case takes every row not named above, today just keywordsRow. A new entry in
        // kFields needs its own branch before this line, or it would report the state of the
        // keywords.
        return story->keywords.hasChanged();
    }

    // Asked from the screen on each call, like the entities, so the helpers work with the
    // languages object the screen has now.
    std::shared_ptr<AppLanguages> languages() const { return infoScreen()->appLanguages(); }
    QString shownLocale() const { return languages()->currentLanguage().locale; }

    // What the service holds for a field in a language; nullopt when the
    // language has no such localization.
    std::optional<QString> held(const Field &field, const QString &locale) const
    {
        // For example, keywordsRow in de-DE reads the appStoreVersionLocalizations whose
        // appStoreVersion is a1-v1, and after init() that gives "wetter,alpen".
        const QString type =
            field.appInfo ? QStringLiteral("appInfoLocalizations") : QStringLiteral("appStoreVersionLocalizations");
        const QString parent = field.appInfo ? QStringLiteral("appInfo") : QStringLiteral("appStoreVersion");
        for (const QJsonObject &resource : m_shell.server->resources(type)) {
            const QJsonObject attributes = resource.value("attributes").toObject();
            const QString owner = resource.value("relationships")
                                      .toObject()
                                      .value(parent)
                                      .toObject()
                                      .value("data")
                                      .toObject()
                                      .value("id")
                                      .toString();
            // Both parent and language must match, as one type holds the localizations of all
            // languages side by side.
            if (owner == (field.appInfo ? kAppInfo : kVersion) && attributes.value("locale").toString() == locale)
                return attributes.value(field.attribute).toString();
        }
        // Different from an empty string: a localization that exists but lacks the attribute gives
        // an empty text, while no localization at all gives nullopt. problem() relies on this to
        // tell a language not created yet, or removed, from an empty field.
        return std::nullopt;
    }

    // The first visible message box among the top-level windows, in no particular order. When two
    // are open, settle() meets the other one in its next round.
    static QMessageBox *openBox()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                return box;
        return nullptr;
    }

    // Whether anything is still under way that could change the screen: a save by the screen's
    // saver, a submission from the save prompt, the application loading, or a view that is not
    // loaded.
    bool saving() const
    {
        AppStoreInformationView *screen = infoScreen();
        // With no App Information screen in place there is nothing to check yet, so this counts as
        // busy and settle() goes on waiting.
        if (!screen)
            return true;
        if (screen->saver() && screen->saver()->isSaving())
            return true;
        if (screen->moduleFrame() && screen->moduleFrame()->savePrompt()->isSubmitting())
            return true;
        return m_shell.app->applicationService()->isLoading() ||
               screen->viewState() != AppStoreInformationView::ViewState::loaded;
    }

    // The step text is inserted last, so a percent sign in typed text or in a question is not
    // taken for a place marker.
    void log(const QString &step) { m_steps.append(QStringLiteral("%1. %2").arg(m_steps.size() + 1).arg(step)); }

    // Waits until `done` holds. Answers the service holds go one at a time,
    // oldest first, only while the walk waits: whatever the step did before
    // found them still out, however fast or slow the machine.
    template<typename Done> bool waitLettingAnswersGo(Done done, int timeout)
    {
        // qWaitFor runs the event loop between two looks, which is when a released answer reaches
        // the application and can make `done` true.
        return QTest::qWaitFor(
            [&] {
                // Looked at before an answer is released, so once the condition holds the
                // remaining answers stay held for the next wait.
                if (done())
                    return true;
                // One answer for each look. Letting them go together would skip the states in
                // between, such as a question that comes up after the first answer while the
                // second is still out.
                if (m_shell.server->heldReplies() > 0)
                    m_shell.server->releaseReplies(1);
                return false;
            },
            timeout);
    }

    // Answers every question and notice the step brought up, with a random
    // button, until the screen is at rest.
    void settle()
    {
        // The limit stops a screen that keeps asking from hanging the test. After 20 rounds
        // settle() simply returns, and the checks in problem() judge whatever state was reached.
        for (int round = 0; round < 20; ++round) {
            (void)waitLettingAnswersGo([this] { return openBox() || !saving(); }, 15000);
            QMessageBox *box = openBox();
            // Being idle once is not enough to stop. The queued work is run and both conditions
            // are looked at again; if that brought a question or a save, another round begins.
            if (!box) {
                // What the end of a save queued (a question, the next save) comes first.
                (void)testing::runQueuedWork();
                if (!openBox() && !saving())
                    return;
                continue;
            }
            const QList<QAbstractButton *> buttons = box->buttons();
            // Any button may be drawn, including one that cancels, so the action that raised the
            // question may not happen at all. The steps therefore look at the screen afterwards
            // instead of assuming success.
            QAbstractButton *button = buttons.at(int(m_random.bounded(quint32(buttons.size()))));
            // Logged before the click, while the box and its button surely still exist.
            log(QStringLiteral("answer \"%1\" with %2").arg(box->text().left(60), button->text()));
            // Added to the earlier value, so a later answer in the same step, such as a notice
            // closed with another button, does not wipe out a discard already chosen.
            m_discardAnswered = m_discardAnswered || button->text().contains(QLatin1String("Discard"));
            QTest::mouseClick(button, Qt::LeftButton);
            (void)QTest::qWaitFor([box = QPointer<QMessageBox>(box)] { return !box || !box->isVisible(); }, 5000);
        }
    }

    // Chooses how the service misbehaves during the coming step. Held answers from the step before
    // are let go first, so two choices of methods to hold do not add up.
    void chooseFaults()
    {
        m_shell.server->stopHolding();
        // The values 3 and 4 fall through to the default, so on average two steps in five bring no
        // new fault.
        switch (m_random.bounded(5)) {
        case 0: {
            // Reads alone, writes alone, or both together. Holding them separately lets a read
            // overtake a write and a write overtake a read.
            static const QList<QStringList> methods{{QStringLiteral("GET")},
                                                    {QStringLiteral("PATCH"), QStringLiteral("POST"),
                                                     QStringLiteral("DELETE")},
                                                    {QStringLiteral("GET"), QStringLiteral("PATCH"),
                                                     QStringLiteral("POST"), QStringLiteral("DELETE")}};
            const QStringList &held = methods.at(int(m_random.bounded(quint32(methods.size()))));
            for (const QString &method : held)
                m_shell.server->holdReplies(method, QStringLiteral("/v1/"));
            log(QStringLiteral("service answers %1 only while the walk waits").arg(held.join(u'/')));
            break;
        }
        case 1: {
            // A change of a localization, or a new one (a language saved, a
            // language's first texts).
            const QString method = m_random.bounded(2) ? QStringLiteral("PATCH") : QStringLiteral("POST");
            m_shell.server->failNextUnder(method, QStringLiteral("/v1/"), 500);
            log(QStringLiteral("service refuses the next %1").arg(method));
            break;
        }
        case 2: {
            const QString method = m_random.bounded(2) ? QStringLiteral("PATCH") : QStringLiteral("POST");
            // The service answers these writes at once but changes its resources later, so a read
            // in between still gets the old values. problem() lands them before it compares.
            m_shell.server->holdLateWrites(method, QStringLiteral("/v1/"), 3);
            log(QStringLiteral("service applies the next %1s only at the end of the step that sent them").arg(method));
            break;
        }
        default: break;
        }
    }

    // Scrolls the field into view, clicks near its top left corner and waits up to two seconds for
    // the focus. It does not report a focus that never came.
    void clickInto(QWidget *widget)
    {
        infoScreen()->moduleFrame()->page()->ensureWidgetVisible(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
        (void)QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000);
    }

    // Appends a word to a randomly chosen field and records the result as typed but not saved.
    void typeSomething()
    {
        const Field &field = kFields.at(int(m_random.bounded(quint32(kFields.size()))));
        QWidget *widget = input(field.row);
        // A field that is absent, disabled or hidden makes this an empty step with no log entry.
        // The random draw is spent all the same, so the sequence of the seed stays intact.
        if (!widget || !widget->isEnabled() || !widget->isVisible())
            return;
        static const QStringList words{QStringLiteral(" calm"), QStringLiteral(" Pro"), QStringLiteral(",snow"),
                                       QStringLiteral(" Neu"), QStringLiteral("x")};
        // A link stays a link: a path added to it, or a whole one in an empty field.
        static const QStringList paths{QStringLiteral("/a"), QStringLiteral("/neu"), QStringLiteral("-2")};
        QString word =
            (field.link ? paths : words).at(int(m_random.bounded(quint32((field.link ? paths : words).size()))));
        if (field.link && shown(field.row).isEmpty())
            word = QStringLiteral("https://example.com") + word;
        log(QStringLiteral("type \"%1\" at the end of %2 in %3").arg(word, field.row, shownLocale()));
        clickInto(widget);
        // Ctrl+End goes to the end of a text of several lines and End to the end of a line, so the
        // word is appended in either kind of field instead of landing where the click put the
        // cursor.
        QTest::keyClick(widget, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_End);
        QTest::keyClicks(widget, word);
        // Takes the field's whole text, not the word sent, because a field may cut or change what
        // is typed. Typing " calm" after "Forecasts" records "Forecasts calm", and a second word
        // replaces that entry with the longer text. The language must be read here, before
        // settle() can let it change.
        m_typed[shownLocale()][field.row] = shown(field.row);
    }

    // Opens the sheet the way a user does. When the button is missing or disabled the result is
    // null, and the walk's actions then skip their step without a log entry.
    LanguageSwitcherSheet *openSwitcher()
    {
        auto *button = infoScreen()->findChild<LanguageSwitcherButton *>();
        if (!button || !button->isEnabled())
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        (void)QTest::qWaitFor([button] { return button->sheet() && button->sheet()->isVisible(); }, 5000);
        return button->sheet();
    }

    // Does nothing when the button, the sheet or its close button is missing, so it may be called
    // after an action that could have replaced the screen or closed the sheet.
    void closeSwitcher()
    {
        auto *button = infoScreen()->findChild<LanguageSwitcherButton *>();
        if (button && button->sheet())
            if (auto *close = button->sheet()->findChild<QToolButton *>(QStringLiteral("closeButton")))
                QTest::mouseClick(close, Qt::LeftButton);
    }

    // Moves the editor to another active language, including one added but not saved yet.
    void switchLanguage()
    {
        LanguageSwitcherSheet *sheet = openSwitcher();
        if (!sheet)
            return;
        QList<ActiveLanguageCard *> others;
        // The language already shown would be no switch, and one marked for removal is left alone.
        for (ActiveLanguageCard *card : sheet->activeCards())
            if (card->locale() != shownLocale() && !languages()->isMarkedForRemoval(card->locale()))
                others.append(card);
        // The sheet is closed on this path too, or the next step would start with it still open.
        if (others.isEmpty()) {
            closeSwitcher();
            return;
        }
        ActiveLanguageCard *card = others.at(int(m_random.bounded(quint32(others.size()))));
        log(QStringLiteral("switch to %1%2")
                .arg(card->locale(),
                     languages()->isPendingAddition(card->locale()) ? QStringLiteral(" (not saved yet)") : QString()));
        QTest::mouseClick(card, Qt::LeftButton);
        // With typed text unsaved, the click can raise a question first, so it is answered before
        // the sheet is closed.
        settle();
        closeSwitcher();
    }

    // After a click on the languages' Save: until the save is over, saved
    // (the bar gone) or not (Save offered again).
    void waitForLanguagesSaved(kit::PendingChangesIndicator *bar)
    {
        // The bar may be deleted while the wait runs the event loop. The guarded pointer turns
        // null then, and the condition reads that as the end of the save.
        const QPointer<kit::PendingChangesIndicator> shown(bar);
        (void)testing::runQueuedWork();
        (void)waitLettingAnswersGo(
            [this, shown] {
                // A bar nobody has clicked meets this test as well, with no save running and Save
                // enabled. That is why queued work is run before the first look.
                return !shown ||
                       (!languages()->isSaveRunning() && (!shown->isVisible() || shown->saveButton()->isEnabled()));
            },
            15000);
    }

    // Adds one of the kAddable languages and, in half of the cases, saves the list of languages at
    // once. Otherwise the addition stays pending, so later steps can switch to it, type in it or
    // save it.
    void addLanguage()
    {
        LanguageSwitcherSheet *sheet = openSwitcher();
        if (!sheet)
            return;
        AvailableLanguageCard *card = nullptr;
        // The first match in the sheet's order is taken without a random draw.
        for (AvailableLanguageCard *candidate : sheet->availableCards())
            if (kAddable.contains(candidate->locale()) && !card)
                card = candidate;
        // Reached once the addable languages are no longer on offer, for instance after earlier
        // steps added them.
        if (!card) {
            closeSwitcher();
            return;
        }
        const bool save = m_random.bounded(2) == 0;
        log(QStringLiteral("add %1%2")
                .arg(card->locale(),
                     save ? QStringLiteral(" and save the languages") : QStringLiteral(", left pending")));
        QTest::mouseClick(card, Qt::LeftButton);
        if (save) {
            // The bar of the sheet's own form, not one of those under the page's sections: it
            // saves the list of languages, not the texts.
            kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
            (void)waitLettingAnswersGo([bar] { return bar->isVisible() && bar->saveButton()->isEnabled(); }, 5000);
            QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
            waitForLanguagesSaved(bar);
        }
        settle();
        closeSwitcher();
    }

    // Takes a language off the list, saved at once or left marked for removal. A marked language
    // still has its texts in the service, and problem() goes on checking them.
    void removeLanguage()
    {
        LanguageSwitcherSheet *sheet = openSwitcher();
        if (!sheet)
            return;
        QList<ActiveLanguageCard *> removable;
        // The shown language is spared so that the editor keeps its subject. A card without a
        // remove button cannot be removed, and a marked one has been dealt with already.
        for (ActiveLanguageCard *card : sheet->activeCards())
            if (card->locale() != shownLocale() && card->removeButton() &&
                !languages()->isMarkedForRemoval(card->locale()))
                removable.append(card);
        if (removable.isEmpty()) {
            closeSwitcher();
            return;
        }
        ActiveLanguageCard *card = removable.at(int(m_random.bounded(quint32(removable.size()))));
        const bool save = m_random.bounded(2) == 0;
        log(QStringLiteral("remove %1%2")
                .arg(card->locale(),
                     save ? QStringLiteral(" and save the languages") : QStringLiteral(", left pending")));
        // The pointer has to enter the card first, since the wait below is for the remove button
        // to become visible.
        testing::enter(card);
        (void)QTest::qWaitFor([card] { return card->removeButton()->isVisible(); }, 2000);
        QTest::mouseClick(card->removeButton(), Qt::LeftButton);
        // The click can raise a question, and its random answer may refuse the removal. So the bar
        // below is tested rather than waited for: with the removal refused it may have nothing to
        // save.
        settle();
        if (save) {
            kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
            if (bar->isVisible() && bar->saveButton()->isEnabled()) {
                QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
                waitForLanguagesSaved(bar);
            }
        }
        settle();
        closeSwitcher();
    }

    // Clicks Save on the floating prompt of the page. With nothing to save, or a save already
    // running, the prompt is hidden or its button disabled and the step does nothing. The wait for
    // the save is left to settle() in walk().
    void saveFromPrompt()
    {
        VantroSavePrompt *prompt = infoScreen()->moduleFrame()->savePrompt();
        if (!prompt->isVisible() || !prompt->saveButton()->isEnabled())
            return;
        log(QStringLiteral("click Save Changes"));
        (void)testing::clickWhenReachable(prompt->saveButton());
    }

    // A section's own Save, on the bar under its fields.
    void saveFromSection()
    {
        // Gathers the bars a user could click now, then draws one of them, so a section without
        // changes does not use up the step.
        QList<kit::PendingChangesIndicator *> bars;
        for (kit::TrackedEntityFrame *frame : infoScreen()->findChildren<kit::TrackedEntityFrame *>())
            if (kit::PendingChangesIndicator *bar = frame->pendingChanges();
                bar && bar->isVisible() && bar->saveButton()->isEnabled())
                bars.append(bar);
        if (bars.isEmpty())
            return;
        // Saving one section leaves typing in the others pending, and problem() must keep those
        // entries as unsaved.
        kit::PendingChangesIndicator *bar = bars.at(int(m_random.bounded(quint32(bars.size()))));
        log(QStringLiteral("click Save on the bar of %1").arg(bar->detail().left(60)));
        // Clear of the floating bars at the foot of the page.
        infoScreen()->moduleFrame()->page()->ensureWidgetVisible(bar->saveButton(), 50, 300);
        (void)testing::clickWhenReachable(bar->saveButton());
    }

    void saveWithTheKey()
    {
        // A key press goes to the widget with the focus, as it would for a user, or to the window
        // when none has it. It is sent even with nothing to save, which must then change nothing.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_shell.window.get();
        log(QStringLiteral("press the Save key"));
        QTest::keySequence(target, QKeySequence::Save);
    }

    // The click alone does not set m_discardAnswered; an answer given in settle() does. Text that
    // vanished without such a question is therefore reported as lost.
    void discardFromPrompt()
    {
        VantroSavePrompt *prompt = infoScreen()->moduleFrame()->savePrompt();
        if (!prompt->isVisible() || !prompt->discardButton()->isEnabled())
            return;
        log(QStringLiteral("click Discard"));
        (void)testing::clickWhenReachable(prompt->discardButton());
    }

    // With unsaved text this can raise the question whether to save or discard, which settle()
    // answers at random.
    void refresh()
    {
        log(QStringLiteral("click Refresh"));
        QTest::mouseClick(m_shell.view()->refreshButton(), Qt::LeftButton);
    }

    // A change of a localization sends only what was typed in its language
    // and not yet shown saved, never a field nobody touched.
    QString sentUntyped()
    {
        // Requests are looked at once, from where the step before stopped. The smaller of the two
        // positions keeps the start inside the list.
        const QList<fakes::RecordedRequest> requests = m_shell.server->requests();
        for (qsizetype i = std::min(m_requestsSeen, requests.size()); i < requests.size(); ++i) {
            const fakes::RecordedRequest &request = requests.at(i);
            // Changes of existing localizations are checked, not new ones sent with POST. In PATCH
            // /v1/appInfoLocalizations/a1-info-de, segment 1 is the type and segment 2 the id.
            if (request.method != QLatin1String("PATCH") || request.segments.size() < 3)
                continue;
            const QString type = request.segments.at(1);
            const bool appInfo = type == QLatin1String("appInfoLocalizations");
            if (!appInfo && type != QLatin1String("appStoreVersionLocalizations"))
                continue;
            // A change names its localization by id, so the language is looked up among the
            // service's resources.
            QString locale;
            for (const QJsonObject &resource : m_shell.server->resources(type))
                if (resource.value("id").toString() == request.segments.at(2))
                    locale = resource.value("attributes").toObject().value("locale").toString();
            const QJsonObject attributes =
                request.body.toObject().value("data").toObject().value("attributes").toObject();
            // An attribute is reported when kFields has a field for it and that field has no entry
            // in m_typed for this language. Attributes without a field on the page are passed
            // over.
            for (const QString &attribute : attributes.keys())
                for (const Field &field : kFields)
                    if (field.appInfo == appInfo && field.attribute == attribute &&
                        !m_typed.value(locale).contains(field.row))
                        return QStringLiteral("%1 %2 sent %3 for %4, which nobody changed")
                            .arg(request.method, request.path, attribute, locale);
        }
        // Moved forward just when nothing was found; a finding ends the walk anyway.
        m_requestsSeen = requests.size();
        return {};
    }

    // Settles the walk's record on what the screen shows and says why the
    // rules do not hold, or nothing.
    QString problem()
    {
        // Must come first: the code below removes saved fields from m_typed, and their requests
        // would then look as if nobody had typed in them.
        if (const QString sent = sentUntyped(); !sent.isEmpty())
            return sent;
        // Writes answered during the step land now, after whatever the step
        // read back meanwhile.
        m_shell.server->landLateWrites();
        const QString locale = shownLocale();
        // Typed in a language the editor no longer shows: the switch saved
        // it, or the user was asked and chose to drop it.
        for (const QString &other : m_typed.keys()) {
            if (other == locale)
                continue;
            // Without a discard the text has to have been saved, so it becomes the expected value,
            // and the last loop makes sure the service really holds it. After a discard the
            // earlier saved value stays expected.
            if (!m_discardAnswered)
                for (auto it = m_typed[other].cbegin(); it != m_typed[other].cend(); ++it)
                    m_saved[other][it.key()] = it.value();
            // keys() returned a copy of the list, so removing an entry inside the loop is allowed.
            m_typed.remove(other);
        }
        for (const Field &field : kFields) {
            const QString text = shown(field.row);
            // Typed text ends in one of three ways. Other text on the screen needs a discard to
            // explain it; the same text with no change left was saved; the same text still marked
            // as changed waits for a later step. "Forecasts Neu" goes from m_typed to m_saved in
            // the second case.
            if (m_typed[locale].contains(field.row)) {
                const QString typed = m_typed[locale].value(field.row);
                if (text != typed) {
                    // The comparison is exact, so a single character lost in a reload is reported,
                    // not just a field that was emptied.
                    if (!m_discardAnswered)
                        return QStringLiteral("%1 in %2 shows \"%3\", though \"%4\" was typed and no question "
                                              "offered to drop it")
                            .arg(field.row, locale, text, typed);
                    m_typed[locale].remove(field.row);
                } else if (!changed(field)) {
                    m_saved[locale][field.row] = typed;
                    m_typed[locale].remove(field.row);
                }
            }
            // Looked up again because the block above may have removed the entry. Text still
            // waiting to be saved has no counterpart in the service; the value saved before it is
            // checked in the last loop.
            if (m_typed[locale].contains(field.row))
                continue;
            // A field can count as changed without typing when a value from another language, or
            // an old one from a reload, is put in as if it were an edit.
            if (changed(field) && !m_discardAnswered)
                return QStringLiteral("%1 in %2 shows \"%3\" as a change nobody typed").arg(field.row, locale, text);
            if (changed(field))
                continue;
            // Shown as saved: the service holds it, for this language.
            if (!held(field, locale)) {
                // Late writes stay chosen for a few writes, past the step that
                // chose them: the language's own value, or the primary's that
                // a copy shows, may still be on its way to the service.
                const auto explained = [&] {
                    return held(field, locale) || text.isEmpty() || text == held(field, kPrimary).value_or(QString());
                };
                // qWaitFor tests the condition before it waits, so the three seconds are spent
                // just when the service does not agree yet.
                if (!QTest::qWaitFor(explained, 3000))
                    return QStringLiteral("%1 in %2, which the service does not have, shows \"%3\"")
                        .arg(field.row, locale, text);
                // The field shows a copy or nothing, which is right for a language not created
                // yet. It is not recorded as saved, since the service has nothing to compare it
                // with.
                if (!held(field, locale))
                    continue;
            }
            // Held against the language's own localization, so German text left in an English
            // field fails here even when German itself is unharmed.
            if (!QTest::qWaitFor([&] { return held(field, locale) == text; }, 3000))
                return QStringLiteral("%1 in %2 shows \"%3\" as saved, the service holds \"%4\"")
                    .arg(field.row, locale, text, held(field, locale).value_or(QStringLiteral("<nothing>")));
            // Recorded after the service agreed, so the value is known to be right when later
            // steps are measured against it.
            m_saved[locale][field.row] = text;
        }
        // The second pass covers the languages the editor is not showing. A save or a switch that
        // wrote into the wrong language is found here.
        QStringList active;
        for (const AppLanguage &language : languages()->activeLanguages())
            active.append(language.locale);
        for (auto language = m_saved.cbegin(); language != m_saved.cend(); ++language)
            for (const Field &field : kFields) {
                // Neither active nor marked means the removal was saved, so the service must not
                // have the localizations any more. A language that is just marked goes on to the
                // comparison below.
                if (!active.contains(language.key()) && !languages()->isMarkedForRemoval(language.key())) {
                    if (!QTest::qWaitFor([&] { return !held(field, language.key()); }, 3000))
                        return QStringLiteral("%1 is removed, the service still holds its %2")
                            .arg(language.key(), field.attribute);
                    continue;
                }
                // No value was ever seen as saved for this row, so there is nothing to expect.
                if (!language.value().contains(field.row))
                    continue;
                const QString expected = language.value().value(field.row);
                if (!QTest::qWaitFor([&] { return held(field, language.key()) == expected; }, 3000))
                    return QStringLiteral("the screen last showed \"%1\" saved for %2 in %3, the service holds "
                                          "\"%4\"")
                        .arg(expected, field.row, language.key(),
                             held(field, language.key()).value_or(QStringLiteral("<nothing>")));
            }
        // Cleared after the checks that depend on it, so a discard excuses losses in its own step
        // and not in the next.
        m_discardAnswered = false;
        return {};
    }

    // The seed and the numbered steps in the form the failure message and the final warning print
    // them.
    QString replay(quint32 seed) const
    {
        return QStringLiteral("seed %1, steps so far:\n  %2").arg(seed).arg(m_steps.join(QStringLiteral("\n  ")));
    }

private slots:
    // Qt Test calls this before each data row, so every seed starts with a new window and the same
    // texts in the service.
    void init()
    {
        // cleanup() ends the window after each row. Without this, closing the last window would
        // ask the application to quit while further rows are still to run.
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(m_shell.start());
        using fakes::FakeAscServer;
        // Two languages, each with everything the editor checks in order.
        m_shell.server->put(QStringLiteral("appInfoLocalizations"), QStringLiteral("a1-info-en"),
                            QJsonObject{{"locale", "en-US"},
                                        {"name", "Alpine Weather"},
                                        {"subtitle", "Forecasts"},
                                        {"privacyPolicyUrl", "https://example.com/privacy"}},
                            QJsonObject{{"appInfo", FakeAscServer::toOne("appInfos", kAppInfo)}});
        // The German texts differ from the English ones in each attribute, so a value shown under
        // the wrong language cannot pass unnoticed.
        m_shell.server->put(QStringLiteral("appInfoLocalizations"), QStringLiteral("a1-info-de"),
                            QJsonObject{{"locale", "de-DE"},
                                        {"name", "Alpenwetter"},
                                        {"subtitle", "Vorhersagen"},
                                        {"privacyPolicyUrl", "https://example.com/de/datenschutz"}},
                            QJsonObject{{"appInfo", FakeAscServer::toOne("appInfos", kAppInfo)}});
        // No promotional text or marketing link is given here. The keywords are what the pending
        // language test later looks for to know that German is shown.
        m_shell.server->put(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("a1-v1-de"),
                            QJsonObject{{"locale", "de-DE"},
                                        {"description", "Vorhersagen für die Berge, Stunde für Stunde."},
                                        {"keywords", "wetter,alpen"},
                                        {"whatsNew", "Schneller."},
                                        {"supportUrl", "https://example.com/de/support"}},
                            QJsonObject{{"appStoreVersion", FakeAscServer::toOne("appStoreVersions", kVersion)}});
        // A window that is not active cannot give its fields the keyboard focus, which clickInto()
        // waits for.
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        QVERIFY(m_shell.open(SidebarItem::appInformation));
        // The screen is opened and loaded over several turns of the event loop. The wait also asks
        // for the name field, since the rows have to exist before the first step.
        QTRY_VERIFY_WITH_TIMEOUT(infoScreen() &&
                                     infoScreen()->viewState() == AppStoreInformationView::ViewState::loaded &&
                                     input(QStringLiteral("appNameRow")),
                                 10000);
        // One object serves all rows, so the record of the previous seed has to go.
        m_steps.clear();
        m_typed.clear();
        m_saved.clear();
        m_discardAnswered = false;
        // Requests sent while the screen loaded are not part of the walk and are skipped.
        m_requestsSeen = m_shell.server->requests().size();
    }

    // Also runs after a failed row, which can leave answers held and questions open. Both are
    // cleared before the window is stopped, so they cannot disturb the next row.
    void cleanup()
    {
        // There may be no server when start() failed.
        if (m_shell.server)
            m_shell.server->stopHolding();
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(widget) && widget->isVisible())
                widget->close();
        m_shell.stop();
    }

    void walk_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        // Without settings, three seeds of 25 steps run. To replay seed 7, set the number of seeds
        // to at least 7 and run the row "walk:seed 7" with as many steps as the failure had.
        const int seeds = fromEnvironment("TESSARO_WALK_SEEDS", 3);
        const int steps = fromEnvironment("TESSARO_WALK_STEPS", 25);
        for (int seed = 1; seed <= seeds; ++seed)
            QTest::addRow("seed %d", seed) << quint32(seed) << steps;
    }

    void walk()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        // Seeded for each row, so a seed run alone makes the same draws as in a longer run.
        m_random.seed(seed);
        // Prints the steps however the function is left, so a failure that does not come from the
        // check at the end of a step can be replayed too.
        const auto report = qScopeGuard([&] {
            if (QTest::currentTestFailed())
                qWarning().noquote() << replay(seed);
        });
        for (int step = 0; step < steps; ++step) {
            chooseFaults();
            // Typing has four of the ten values, as the other actions mean little without unsaved
            // text. Values 4 and 5 are split by a second draw, so adding, removing and the two
            // kinds of Save each get one step in twenty.
            switch (m_random.bounded(10)) {
            case 0:
            case 1:
            case 2: typeSomething(); break;
            case 3: switchLanguage(); break;
            case 4: m_random.bounded(2) ? addLanguage() : removeLanguage(); break;
            case 5: m_random.bounded(2) ? saveFromPrompt() : saveFromSection(); break;
            case 6: saveWithTheKey(); break;
            case 7: discardFromPrompt(); break;
            case 8: refresh(); break;
            default: typeSomething(); break;
            }
            // The first settling runs with the fault still in force, so the questions are answered
            // while the service is slow or refusing.
            settle();
            // Whatever the step left out (a read nobody waits on) comes in before the checks.
            m_shell.server->stopHolding();
            // Answers let go just now can end a save or raise another question, so the screen is
            // brought to rest once more.
            settle();
            const QString found = problem();
            QVERIFY2(found.isEmpty(), qPrintable(found + u'\n' + replay(seed)));
        }
    }

    // Saved from the leave question on the way to a refresh, while the
    // service applies writes only after answering: the refresh reads
    // before the write lands, and the field must still show what was saved
    // (the service holds it once it lands).
    void aSaveOnTheWayToARefreshStaysShown_data()
    {
        // The row to edit, the path whose writes land late, and the text to append. The two cases
        // cover the two types of localization, which the service stores apart.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<QString>("typed");
        QTest::newRow("app information") << QStringLiteral("subtitleRow") << QStringLiteral("/v1/appInfoLocalizations/")
                                         << QStringLiteral(" Neu");
        QTest::newRow("store texts") << QStringLiteral("keywordsRow")
                                     << QStringLiteral("/v1/appStoreVersionLocalizations/") << QStringLiteral(",neu");
    }

    void aSaveOnTheWayToARefreshStaysShown()
    {
        QFETCH(QString, row);
        QFETCH(QString, writes);
        QFETCH(QString, typed);
        const auto field = std::find_if(kFields.cbegin(), kFields.cend(), [&](const Field &f) { return f.row == row; });
        QVERIFY(field != kFields.cend());
        const Field &edited = *field;
        // Kept to prove two things: that the refresh met the old value, and what the final text
        // must be, such as "Forecasts" and " Neu" giving "Forecasts Neu".
        const std::optional<QString> before = held(edited, kPrimary);
        QVERIFY(before);
        // Limited to the path of the edited type, so the count of late writes below is that of
        // this one save.
        m_shell.server->holdLateWrites(QStringLiteral("PATCH"), writes);
        QWidget *widget = input(edited.row);
        clickInto(widget);
        QTest::keyClick(widget, Qt::Key_End);
        QTest::keyClicks(widget, typed);
        QTest::mouseClick(m_shell.view()->refreshButton(), Qt::LeftButton);
        QMessageBox *box = nullptr;
        // The box is recognised by its object name, so another notice that happens to be open does
        // not pass for the question.
        QTRY_VERIFY((box = openBox()) && box->objectName() == QLatin1String("unsavedChangesQuestion"));
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("unsavedChangesSave")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!saving() && !openBox(), 10000);
        // The refresh has read the service before the write landed.
        QCOMPARE(m_shell.server->heldLateWrites(), 1);
        // The service still has the old text here, so the old text is what the refresh was given.
        QCOMPARE(held(edited, kPrimary), before);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(shown(edited.row), *before + typed);
        // The old value that was read must not turn the saved text back into an unsaved change
        // either.
        QVERIFY(!infoScreen()->submissionManager()->hasUnsavedChanges());
        m_shell.server->landLateWrites();
        // Once the write lands the service agrees with the screen, and the last two lines make
        // sure that this changes nothing on the page.
        QCOMPARE(held(edited, kPrimary), std::optional(*before + typed));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(shown(edited.row), *before + typed);
    }

    // Shown after German, a language added but not saved yet has no store
    // texts of its own: its fields show the primary language's copies or
    // nothing, never German's.
    void aPendingLanguageShowsNoOtherLanguagesTexts_data()
    {
        // The second case types in German first, so the switch goes through a save. An edited
        // German text has to stay out of the French fields just like an untouched one.
        QTest::addColumn<bool>("typed");
        QTest::newRow("nothing typed") << false;
        QTest::newRow("typed, saved and switched") << true;
    }

    void aPendingLanguageShowsNoOtherLanguagesTexts()
    {
        QFETCH(bool, typed);
        // Searches the active cards and then the available ones, because a language moves from one
        // group to the other when it is added. One lookup thus serves both clicks on French.
        const auto cardOf = [](LanguageSwitcherSheet *sheet, const QString &locale) -> QPushButton * {
            for (ActiveLanguageCard *card : sheet->activeCards())
                if (card->locale() == locale)
                    return card;
            for (AvailableLanguageCard *card : sheet->availableCards())
                if (card->locale() == locale)
                    return card;
            return nullptr;
        };
        LanguageSwitcherSheet *sheet = openSwitcher();
        QVERIFY(sheet);
        QTest::mouseClick(cardOf(sheet, QStringLiteral("de-DE")), Qt::LeftButton);
        // Waits until the German keywords are really on the screen. Otherwise French might follow
        // English, and the German texts could not show up by mistake.
        QTRY_COMPARE(shown(QStringLiteral("keywordsRow")), QStringLiteral("wetter,alpen"));
        closeSwitcher();
        QTRY_VERIFY((sheet = openSwitcher()));
        QTest::mouseClick(cardOf(sheet, QStringLiteral("fr-FR")), Qt::LeftButton);
        // The first click on French adds it without saving; the second, in the sheet opened again
        // below, switches to it.
        QTRY_VERIFY(languages()->isPendingAddition(QStringLiteral("fr-FR")));
        closeSwitcher();
        // The editor still shows German here, so the subtitle becomes "Vorhersagen Neu" as an
        // unsaved German change.
        if (typed) {
            QWidget *widget = input(QStringLiteral("subtitleRow"));
            clickInto(widget);
            QTest::keyClick(widget, Qt::Key_End);
            QTest::keyClicks(widget, QStringLiteral(" Neu"));
        }
        QTRY_VERIFY((sheet = openSwitcher()));
        QTest::mouseClick(cardOf(sheet, QStringLiteral("fr-FR")), Qt::LeftButton);
        // Unsaved text makes the switch ask first. The answer is fixed here instead of drawn,
        // since this case is about saving on the way.
        if (typed) {
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = openBox()) && box->objectName() == QLatin1String("languageSwitchQuestion"));
            for (QAbstractButton *button : box->buttons())
                if (button->text() == QLatin1String("Save and Switch"))
                    QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_COMPARE_WITH_TIMEOUT(shownLocale(), QStringLiteral("fr-FR"), 10000);
        QTRY_VERIFY(!saving());
        closeSwitcher();
        // Lists the fields whose text is neither empty nor the primary language's value.
        // "wetter,alpen" in the keywords would be listed, and so would any text in a field the
        // primary language has no localization for.
        const auto otherTexts = [this] {
            QStringList shownWrong;
            for (const Field &field : kFields)
                if (const QString text = shown(field.row); !text.isEmpty() && text != held(field, kPrimary))
                    shownWrong.append(QStringLiteral("%1 shows \"%2\"").arg(field.row, text));
            return shownWrong.join(QStringLiteral("; "));
        };
        // The editors take up the language shown on the next turn of the event loop.
        QTRY_VERIFY2(otherTexts().isEmpty(), qPrintable(otherTexts()));
    }
};

// The class is declared in a source file, so its generated moc code has to be included after it;
// without that, the members Q_OBJECT declares would have no definition.
QTEST_MAIN(TstEditorWalk)
#include "tst_editor_walk.moc"
