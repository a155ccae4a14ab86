// The storage screens driven through their widgets, headless, against s3rver.
#include "app_list_status.h"
#include "app_text_field.h"
#include "application_state.h"
#include "box_answerer.h"
#include "button_ink.h"
#include "change_indicator.h"
#include "console.h"
#include "destructive_answer.h"
#include "detailed_section_header.h"
#include "error_banner.h"
#include "event_turns.h"
#include "field_container.h"
#include "field_validation_indicator.h"
#include "file_list_section.h"
#include "file_row_view.h"
#include "file_thumbnail_view.h"
#include "file_upload_section_manager.h"
#include "file_upload_view.h"
#include "focus_ring.h"
#include "focus_walk.h"
#include "frozen_hand_over_clock.h"
#include "idle_work.h"
#include "key_hand_over.h"
#include "late_secret_store.h"
#include "memory_secret_store.h"
#include "middle_elided_label.h"
#include "modern_detail_view.h"
#include "name_prompt_dialog.h"
#include "place_log.h"
#include "pointer_anchor.h"
#include "pointer_events.h"
#include "r2_manager.h"
#include "r2_settings_view.h"
#include "s3rver_process.h"
#include "screen_factory.h"
#include "scripted_store.h"
#include "section_card.h"
#include "settings_store.h"
#include "sidebar_view.h"
#include "small_progress_view.h"
#include "store_relay.h"
#include "taken_name_question.h"
#include "tessaro_view.h"
#include "theme.h"
#include "typing.h"
#include "unsaved_changes_guard.h"
#include "upload_options_view.h"
#include "upload_progress_row.h"
#include "wait_for.h"

#include <algorithm>
#include <atomic>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFile>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>
#include <QWindow>

#include <QCoroSignal>

#include <functional>
#include <optional>

using namespace tessaro;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool requiredShown(kit::AppTextField *field)
{
    const auto *indicator = field->findChild<kit::FieldValidationIndicator *>();
    return indicator && indicator->isShown();
}

// The warning under a field, empty while none shows.
QString warningOf(kit::AppTextField *field)
{
    const auto *indicator = field->findChild<kit::FieldValidationIndicator *>();
    if (!indicator || !indicator->isShown())
        return {};
    return indicator->findChild<QLabel *>(QStringLiteral("message"))->text();
}

// A keychain that holds every read until release(), as the real one answers
// only after the screen is up.
class LateSecretStore final : public QObject, public SecretStore {
    Q_OBJECT
public:
    MemorySecretStore inner;
    void release()
    {
        m_released = true;
        emit released();
    }
    QCoro::Task<std::optional<QByteArray>> read(QString account) override
    {
        if (!m_released)
            co_await qCoro(this, &LateSecretStore::released);
        co_return co_await inner.read(std::move(account));
    }
    QCoro::Task<void> write(QString account, QByteArray secret) override
    {
        return inner.write(std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString account) override { return inner.remove(std::move(account)); }

signals:
    void released();

private:
    bool m_released = false;
};

// A keychain that reads at once and holds every write until the test lets
// it through with answer(): a save is under way for exactly as long as the
// test needs, however busy the machine.
class HeldWriteSecretStore final : public QObject, public SecretStore {
    Q_OBJECT
public:
    explicit HeldWriteSecretStore(MemorySecretStore &inner)
        : m_inner(inner)
    {
    }
    // The writes and removals that wait for answer().
    int waiting() const { return m_waiting; }
    void answer() { emit answered(); }
    QCoro::Task<std::optional<QByteArray>> read(QString account) override { return m_inner.read(std::move(account)); }
    QCoro::Task<void> write(QString account, QByteArray secret) override
    {
        co_await held();
        co_await m_inner.write(std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString account) override
    {
        co_await held();
        co_await m_inner.remove(std::move(account));
    }

signals:
    void answered();

private:
    QCoro::Task<void> held()
    {
        ++m_waiting;
        co_await qCoro(this, &HeldWriteSecretStore::answered);
        --m_waiting;
    }

    MemorySecretStore &m_inner;
    int m_waiting = 0;
};

QStringList rowNames(FileUploadView &view)
{
    QStringList names;
    for (FileRowView *row : view.fileList()->rows())
        names << row->item().name;
    return names;
}

// Types `text` key by key, as a keyboard (or an input method) would, also
// characters outside Latin-1.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Whether every pixel of `widget` can be seen (nothing clips it).
bool whollyVisible(QWidget *widget)
{
    return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

// Types `folder` into the chooser's name field and presses Return, as the user takes it
// to a folder; true once it shows that folder's files. The field has the focus as each
// character comes, by a click once the chooser's widgets know their window is active:
// the chooser marks every folder the path typed so far names and unmarks the one
// before only while the field has the focus, and Return would open the first marked.
bool goToFolder(QFileDialog *dialog, const QString &folder)
{
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!field || !model)
        return false;
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->activateWindow();
    if (!QTest::qWaitFor([&] { return dialog->isActiveWindow(); }, 5000))
        return false;
    QTest::mouseClick(field, Qt::LeftButton);
    if (!field->hasFocus())
        return false;
    QTest::keyClicks(field, folder);
    QTest::keyClick(field, Qt::Key_Return);
    const QString wanted = QDir(folder).canonicalPath();
    if (!QTest::qWaitFor([&] { return QDir(dialog->directory()).canonicalPath() == wanted; }, 5000)) {
        qWarning("goToFolder: the chooser shows %s, its field holds \"%s\"", qPrintable(dialog->directory().path()),
                 qPrintable(field->text()));
        return false;
    }
    return QTest::qWaitFor([&] { return !loaded.isEmpty() || model->rowCount(model->index(folder)) > 0; }, 5000);
}

// The files a report of files not uploaded names, line by line after its count: each
// line is a reason, its count, and the files it names after the last "): ".
QStringList reportedNames(const QString &report)
{
    QStringList names;
    for (const QString &line : report.split(u'\n').mid(1))
        names << line.section(QStringLiteral("): "), -1).split(QStringLiteral(", "));
    return names;
}

// Clicks the button of the next message box that carries `text`, and keeps the box's question.
class ButtonAnswerer final : public QObject {
public:
    explicit ButtonAnswerer(const QString &text)
    {
        connect(&m_poll, &QTimer::timeout, this, [this, text] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                auto *taken = qobject_cast<TakenNameQuestion *>(widget);
                if ((!box && !taken) || !widget->isVisible())
                    continue;
                for (QAbstractButton *button : widget->findChildren<QAbstractButton *>()) {
                    if (button->text() == text) {
                        m_poll.stop();
                        question = box ? box->text() + u'\n' + box->informativeText()
                                       : readerText(taken->textLabel()->text()) + u'\n' +
                                             readerText(taken->informativeLabel()->text());
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
                }
            }
        });
        m_poll.start(10);
    }
    QString question;

private:
    QTimer m_poll;
};

// Answers every "Replace File?" that shows with `button`, ticking "the same
// for the others" first when asked to, and keeps each question.
class TakenNameAnswerer final : public QObject {
public:
    TakenNameAnswerer(const QString &button, bool forAll)
    {
        connect(&m_poll, &QTimer::timeout, this, [this, button, forAll] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<TakenNameQuestion *>(widget);
                if (!box || !box->isVisible() || box == m_answered)
                    continue;
                m_answered = box;
                questions << readerText(box->textLabel()->text());
                if (forAll && box->sameForOthers()) {
                    forAllOffered << box->sameForOthers()->text();
                    QTest::mouseClick(box->sameForOthers(), Qt::LeftButton, {},
                                      QPoint(4, box->sameForOthers()->height() / 2));
                }
                for (QAbstractButton *candidate : {box->replaceButton(), box->keepBothButton(), box->cancelButton()}) {
                    if (candidate->text() == button)
                        QTest::mouseClick(candidate, Qt::LeftButton);
                }
            }
        });
        m_poll.start(10);
    }
    QStringList questions;
    QStringList forAllOffered;

private:
    QTimer m_poll;
    QPointer<TakenNameQuestion> m_answered;
};

// A listing of the bucket "uploads" with the folders A and B.
ScriptedStore::Answer listingWithTwoFolders()
{
    return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                      "<Name>uploads</Name><IsTruncated>false</IsTruncated>"
                      "<CommonPrefixes><Prefix>A/</Prefix></CommonPrefixes>"
                      "<CommonPrefixes><Prefix>B/</Prefix></CommonPrefixes></ListBucketResult>"};
}

// A listing of the bucket "uploads" holding `names`, each a file of one byte.
ScriptedStore::Answer listingOf(const QStringList &names)
{
    QByteArray contents;
    for (const QString &name : names)
        contents += "<Contents><Key>" + name.toUtf8() +
                    "</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                    "<ETag>\"e\"</ETag><Size>1</Size></Contents>";
    return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                      "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
                          contents + "</ListBucketResult>"};
}

QStringList detailTexts(FileUploadView &view)
{
    QStringList texts;
    for (UploadProgressRow *row : view.progressRows())
        texts << row->detailLabel()->text();
    return texts;
}

// Brings the pointer to rest at `at` in `view`: its last move, sent to what
// is under it, as the window sends a real pointer's.
void restPointer(QWidget *view, QPoint at)
{
    QTest::mouseMove(view, at);
    QTRY_COMPARE(QCursor::pos(), view->mapToGlobal(at));
}

// Turns the wheel over `area`'s view a notch at a time (down, or up for a
// positive `delta`) until `done`, as far as it scrolls.
template <typename Done> bool wheelUntil(QAbstractScrollArea *area, Done done, int delta = -120)
{
    QWidget *viewport = area->viewport();
    const QPoint at = viewport->rect().center();
    for (int notches = 0; notches < 400 && !done(); ++notches) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        // Rows built as the list nears its end lengthen it with the next layout.
        QCoreApplication::sendPostedEvents();
    }
    return done();
}

using testing::tabTo;

FileRowView *row(FileUploadView &view, const QString &name)
{
    for (FileRowView *candidate : view.fileList()->rows()) {
        if (candidate->item().name == name)
            return candidate;
    }
    return nullptr;
}

// Each key at the root of the bucket with its size, as the store has them.
QStringList storedSizes(DefaultR2StorageService &store)
{
    QStringList entries;
    for (const R2FileItem &item : testing::waitFor(store.listFiles(std::nullopt, std::nullopt)).files)
        entries << QStringLiteral("%1 (%2)").arg(item.key).arg(item.size);
    return entries;
}

// The open "Replace File?" question of `view` other than `answered`, if one shows.
QDialog *openTakenNameQuestion(QWidget &view, const QDialog *answered = nullptr)
{
    for (QDialog *dialog : view.findChildren<QDialog *>(QStringLiteral("takenNameQuestion"))) {
        if (dialog != answered && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QAbstractButton *buttonLabelled(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Why `name`, shown between quotes in one of `dialog`'s texts, is not shown
// as it should be: whole or cut in the middle (the whole name its tooltip),
// and on one line of its text however the text wraps. Empty when it is.
QString nameShownWhole(QWidget *dialog, const QString &name)
{
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        const QString text = label->text();
        const qsizetype open = text.indexOf(QChar(0x201C));
        const qsizetype close = text.indexOf(QChar(0x201D), open + 1);
        if (open < 0 || close < 0)
            continue;
        const QString shown = readerText(text.mid(open + 1, close - open - 1));
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        if (shown != name) {
            if (cut < 0 || !name.startsWith(shown.left(cut)) || !name.endsWith(shown.mid(cut + 1)))
                continue;
            if (label->toolTip() != name)
                return QStringLiteral("cut to “%1” without the whole name as its tooltip").arg(shown);
            if (!label->accessibleName().contains(QChar(0x201C) + name + QChar(0x201D)))
                return QStringLiteral("cut to “%1” and read out so").arg(shown);
        }
        // Laid out as strictly as a wrapping text can be: at word boundaries,
        // or anywhere a word does not fit.
        QTextLayout layout(text, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const int width = label->contentsRect().width();
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const qsizetype start = line.textStart();
            const qsizetype end = start + line.textLength();
            if (start > open && start <= close)
                return QStringLiteral("split after “%1” in “%2”")
                    .arg(readerText(text.mid(open, start - open)), readerText(text));
            if (start <= open && end > close && line.naturalTextWidth() > width + 1)
                return QStringLiteral("wider than its text (%1 > %2)").arg(line.naturalTextWidth()).arg(width);
        }
        layout.endLayout();
        return {};
    }
    return QStringLiteral("not shown");
}
} // namespace

// Counts the focus-out events `watched` gets.
class FocusOutCounter final : public QObject {
public:
    explicit FocusOutCounter(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            ++count;
        return false;
    }
};

class TestFileStorageViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settingsOnFirstLaunch();
    void aTestThatIsOffSaysWhyUnderTheButtons();
    void theTestHintKeepsOneRoomForAllItSays();
    void theUploadChoosersOpenWhereTheUserLastChose();
    void settingsEditSaveTestAndReset();
    void typedValuesAreCheckedBeforeASave_data();
    void typedValuesAreCheckedBeforeASave();
    void aStoredSecretIsMaskedUntilTheEyeIsPressed();
    void testingShowsItsProgress();
    void aClickIntoTheNextFieldTakesAtOnce_data();
    void aClickIntoTheNextFieldTakesAtOnce();
    void aSaveOutcomeMovesNoButton();
    void leavingUnsavedSettingsAsks_data();
    void leavingUnsavedSettingsAsks();
    void settingsWaitForTheKeychain();
    void theSaveKeySavesTheSettings();
    void typingDuringASaveStaysUnsaved_data();
    void typingDuringASaveStaysUnsaved();
    void enterInTheResetQuestionResetsNothing_data();
    void enterInTheResetQuestionResetsNothing();
    void aFieldLooksUneditableUntilTheSettingsAreIn();

    void aFilesSizeReadsAsCounted_data();
    void aFilesSizeReadsAsCounted();
    void aFirstOpenListsOnceTheKeychainAnswers();
    void withoutSettingsTheBrowserLeadsToThem();
    void browserNavigates();
    void withoutAStoreItsActionsAreOffAndSayWhy_data();
    void withoutAStoreItsActionsAreOffAndSayWhy();
    void browserCreatesRenamesAndDeletes();
    void aNamePromptRefusesATakenName_data();
    void aNamePromptRefusesATakenName();
    void aRenameReplacesTheNameButNotItsExtension_data();
    void aRenameReplacesTheNameButNotItsExtension();
    void aRefusedRenameIsToldAtItsRow();
    void renameAndDeleteKeepThePageWhereItWas_data();
    void renameAndDeleteKeepThePageWhereItWas();
    void aDeleteLeavesTheFocusInSight_data();
    void aDeleteLeavesTheFocusInSight();
    void aReloadKeepsTheFocusOnItsRow_data();
    void aReloadKeepsTheFocusOnItsRow();
    void aRenameKeepsTheFocusOnTheRenamedRow_data();
    void aRenameKeepsTheFocusOnTheRenamedRow();
    void aMouseDeleteShowsWhereTheFocusWent();
    void aClickWhereADeletedRowWasAsksNothing_data();
    void aClickWhereADeletedRowWasAsksNothing();
    void enterOnARowNeverAsksToDelete_data();
    void enterOnARowNeverAsksToDelete();
    void tabGoesThroughEveryRow();
    void tabAndBacktabReachEveryRowOfALongList_data();
    void tabAndBacktabReachEveryRowOfALongList();
    void rowsOfALongListStandInOrderAtEveryWidth();
    void aRowThatChangesRestacksTheRowsBelowIt_data();
    void aRowThatChangesRestacksTheRowsBelowIt();
    void picturesLoadAsTheirRowsComeIntoView();
    void aClickOnARowFocusesItAndTabGoesOn_data();
    void aClickOnARowFocusesItAndTabGoesOn();
    void aPointerThatJumpsOntoARowButtonPointsAtIt_data();
    void aPointerThatJumpsOntoARowButtonPointsAtIt();
    void theListScrollsExactlyWhenItsRowsDoNotFit();
    void aFailureToldAtAFolderRowLeavesItWhole();
    void aRefusedDeleteIsToldAtItsRow_data();
    void aRefusedDeleteIsToldAtItsRow();
    void aFailureWhoseRowWentIsToldInTheBanner_data();
    void aFailureWhoseRowWentIsToldInTheBanner();
    void aRenamedRowLeavesNoOtherButtonUnderThePointer();
    void aRowsRenameOpensAgainAfterARenameByEnter();
    void aHeldFocusWaitsForItsOwnAction();
    void anEntryActedOnSaysSoUntilTheStoreAnswers_data();
    void anEntryActedOnSaysSoUntilTheStoreAnswers();
    void aRefusedRenameKeepsWhatWasTyped_data();
    void aRefusedRenameKeepsWhatWasTyped();
    void refreshKeepsTheFocusThroughItsListing();
    void refreshSaysSoUntilItsListingEnds_data();
    void refreshSaysSoUntilItsListingEnds();
    void theBreadcrumbsFocusRingLeavesItsLettersClear();
    void aCancelledRowHandsItsFocusToTheNearestCancel_data();
    void aCancelledRowHandsItsFocusToTheNearestCancel();
    void aRowThatFailsMovesNothingUnderThePointer();
    void anUploadCutByAStoreThatWentAwayIsToldAsLost();
    void aFailedListingIsToldAsAFailureNotAnEmptyFolder_data();
    void aFailedListingIsToldAsAFailureNotAnEmptyFolder();
    void theDeleteQuestionsDeleteLooksLikeWhatItDoes();
    void aRenamedRowThatMovesTakesTheFocusIntoSight_data();
    void aRenamedRowThatMovesTakesTheFocusIntoSight();
    void aRenameThatSendsNothingLeavesTheFocusWhereItWas();
    void aRenameToTheSameNameSendsNothing();
    void anEarlierDeleteLeavesTheFocusOfALaterOne();
    void aListingLeavesTheFocusOnARowItKeeps();
    void anotherBucketListsFromItsTop();
    void aFolderOpenedFromAScrolledListOpensAtItsTop();
    void aHeldFocusStaysOutOfAnotherStoresList_data();
    void aHeldFocusStaysOutOfAnotherStoresList();
    void deletingAFolderAsksWithItsCount_data();
    void deletingAFolderAsksWithItsCount();
    void aFolderDeletesOnlyWhatItsQuestionCounted_data();
    void aFolderDeletesOnlyWhatItsQuestionCounted();
    void theDeleteQuestionSaysWhenTheFolderGoesToo_data();
    void theDeleteQuestionSaysWhenTheFolderGoesToo();
    void aGoneFolderLeavesTheFocusOnItsNeighbour_data();
    void aGoneFolderLeavesTheFocusOnItsNeighbour();
    void uploadsShowProgressAndReload();
    void failuresShowInTheBanner();
    void failedRowsAndTheReportTellTheSame();
    void aStoreThatCouldNotTakeAFileSaysWhy_data();
    void aStoreThatCouldNotTakeAFileSaysWhy();
    void aRowsDateReadsAsTheLocalesMediumDate_data();
    void aRowsDateReadsAsTheLocalesMediumDate();
    void theShellBuildsBothScreensOverOneModel();
    void typedNamesStayInTheirFolder_data();
    void typedNamesStayInTheirFolder();
    void aNamePromptKeepsItsButtonsWhileTyping();
    void aNamePromptHasNoRoomToResize_data();
    void aNamePromptHasNoRoomToResize();
    void anUploadOntoATakenNameAsks_data();
    void anUploadOntoATakenNameAsks();
    void theTakenNameQuestionTakesNoKeyTypedElsewhere();
    void aFolderOverTakenNamesAsks_data();
    void aFolderOverTakenNamesAsks();
    void theQuestionsOfABatchOpenInOnePlace();
    void theTakenNameQuestionOpensOnKeepBoth();
    void replaceWithTheFocusIsTheOneFramedAnswer_data();
    void replaceWithTheFocusIsTheOneFramedAnswer();
    void aQuestionTakesNoPressBeforeThePointerMoves_data();
    void aQuestionTakesNoPressBeforeThePointerMoves();
    void theNextQuestionTakesNoKeyMeantForTheLast_data();
    void theNextQuestionTakesNoKeyMeantForTheLast();
    void aNameInAQuestionIsNeverSplit_data();
    void aNameInAQuestionIsNeverSplit();
    void aQuestionsTextStandsClearOfItsButtons_data();
    void aQuestionsTextStandsClearOfItsButtons();
    void theDeleteQuestionCutsOnlyANameThatDoesNotFit_data();
    void theDeleteQuestionCutsOnlyANameThatDoesNotFit();
    void aBatchGoesToTheFolderItWasChosenFor();
    void aBatchAndItsReportOutliveTheScreen();
    void aQuestionNobodySawIsNoCancel();
    void aReportThePageCannotShowStaysCounted();
    void anUnavailableSettingsButtonReadsAsUnavailable_data();
    void anUnavailableSettingsButtonReadsAsUnavailable();
    void aFileSentAgainLeavesTheReportItsRowsAgree();
    void theCardSaysWhatTheRecordsSayAtEveryStep();
    void failedChecksAreFailuresNotStops();
    void aReportSaysOnlyWhatIsStillTrue();
    void stopEndsSlowNameChecksAtOnce();
    void aRunningUploadCanBeCancelled();
    void anEndedRowSaysHowItEnded_data();
    void anEndedRowSaysHowItEnded();
    void theProgressCardIsAsTallAsWhatItShows_data();
    void theProgressCardIsAsTallAsWhatItShows();
    void stopUploadsShowsAPlainStopSymbol();
    void everyBatchStopsAtOnce();
    void aStopIsToldApartFromFailures_data();
    void aStopIsToldApartFromFailures();
    void aStopEndsTheBatchWhileItsCleanUpWaits();
    void aBatchsNoteStandsUnderItsRows();
    void removedSettingsStopTheBatchAndSendNothingMore();
    void aStopDuringTheNameChecksIsToldAtOnce_data();
    void aStopDuringTheNameChecksIsToldAtOnce();
    void aNoteOfTwoBatchesTellsEachAlike_data();
    void aNoteOfTwoBatchesTellsEachAlike();
    void unsavedSettingsAddressNothing_data();
    void unsavedSettingsAddressNothing();
    void aFolderQuestionTakesNoKeyTypedBeforeIt_data();
    void aFolderQuestionTakesNoKeyTypedBeforeIt();
    void theReportSaysWhichBatchEachFileCameFrom();
    void aBatchKeepsTheOrderItsFilesWereChosenIn();
    void nothingMovesUnderAPointerAtRest_data();
    void nothingMovesUnderAPointerAtRest();
    void theEndOfABatchMovesNothingUnderARestingPointer_data();
    void theEndOfABatchMovesNothingUnderARestingPointer();
    void theEndOfADeleteMovesNothingUnderARestingPointer();
    void rowsArrivingAboveLeaveTheRowUnderThePointer_data();
    void rowsArrivingAboveLeaveTheRowUnderThePointer();
    void theCardsBelowStayAsTheListLosesItsLastRows_data();
    void theCardsBelowStayAsTheListLosesItsLastRows();
    void rowsThatGoMoveNothingUnderAStillPointer_data();
    void rowsThatGoMoveNothingUnderAStillPointer();
    void aPageShownUnderAStillPointerOpensAtItsTop();
    void aPressOnWhatMovedUnderThePointerIsNotAClick();
    void aDoubleClickOnARowThatMovedUnderThePointerOpensNothing();
    void anEntryListedTwiceLeavesNoRowBehind();
    void aFolderBatchRunsUntilItsLastFile();
    void theListAndTheActionsKeepTheirPlaceThroughABatch();
    void aLargeFolderWaitsInOneLine();
    void aBatchNamesEveryFileItDidNotUpload();
    void aLongReportNamesEveryFileNewestFirst();
    void errorsShowWhereTheActionWasTaken();
    void longNamesLeaveEveryRowsActionsInReach();
    void aTestResultSpeaksForWhatItTested();
    void aTestResultComesIntoSight_data();
    void aTestResultComesIntoSight();
    void aTestResultFromBeforeTheWindowOpenedStaysPut();
    void closingTheSettingsWindowAsks();

private:
    void storeSettings(const QString &bucket, SecretStore &secrets);
    std::unique_ptr<R2Manager> makeManager(const QString &bucket);
    std::unique_ptr<R2Manager> managerAt(const ScriptedStore &store);
    // A manager for `bucket` of the test server, reached through `relay`.
    std::unique_ptr<R2Manager> managerThrough(const StoreRelay &relay, const QString &bucket);
    QString put(R2Manager &manager, const QString &key);
    QStringList seedFiles(R2Manager &manager, int count);

    fakes::S3rverProcess m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<MemorySecretStore> m_secrets;
};

void TestFileStorageViews::initTestCase()
{
    // As the application does: the ring shows keyboard focus, Enter presses the focused button.
    FocusRings::install();
    QVERIFY2(
        m_server.start({"screens", "still", "retitle", "edits", "folders", "uploads", "late", "names", "taken", "typing", "long", "batch", "errors", "over",
                       "again", "clash", "split", "rested", "focus", "steady", "refused", "shelf", "other-shelf", "handed", "stacked", "gone",
                       "arrive", "shrink", "opening", "held", "extension", "ended", "framed", "halted", "removed", "twofold", "ordered", "checked", "unsaved", "elsewhere", "unasked", "hung", "notes", "grown", "chosen",
                       "deep", "twice"}),
        qPrintable(m_server.errorString()));
}

void TestFileStorageViews::init()
{
    QFile::remove(m_dir.filePath(QStringLiteral("settings.ini")));
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("settings.ini")));
    m_secrets = std::make_unique<MemorySecretStore>();
    // Each test starts with the pointer off every window: one left resting
    // over a page by the test before holds that page still.
    QCursor::setPos(-100, -100);
}

void TestFileStorageViews::cleanup()
{
    // Closed dialogs are deleted later: before the next test looks for its own.
    QVERIFY(testing::runQueuedWork());
    m_settings.reset();
    m_secrets.reset();
}

void TestFileStorageViews::storeSettings(const QString &bucket, SecretStore &secrets)
{
    m_settings->setValue(QStringLiteral("r2_endpoint"), m_server.endpoint());
    m_settings->setValue(QStringLiteral("r2_access_key_id"), QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
    m_settings->setValue(QStringLiteral("r2_bucket_name"), bucket);
    testing::waitFor(secrets.write(QStringLiteral("r2_secret_access_key"), fakes::S3rverProcess::secretAccessKey));
}

std::unique_ptr<R2Manager> TestFileStorageViews::makeManager(const QString &bucket)
{
    if (!bucket.isEmpty())
        storeSettings(bucket, *m_secrets);
    auto manager = std::make_unique<R2Manager>(*m_secrets, *m_settings);
    testing::waitFor(manager->loadSettings());
    return manager;
}

// A manager for the bucket "uploads" of a scripted store.
std::unique_ptr<R2Manager> TestFileStorageViews::managerAt(const ScriptedStore &store)
{
    storeSettings(QStringLiteral("uploads"), *m_secrets);
    m_settings->setValue(QStringLiteral("r2_endpoint"), store.endpoint());
    auto manager = std::make_unique<R2Manager>(*m_secrets, *m_settings);
    testing::waitFor(manager->loadSettings());
    return manager;
}

std::unique_ptr<R2Manager> TestFileStorageViews::managerThrough(const StoreRelay &relay, const QString &bucket)
{
    storeSettings(bucket, *m_secrets);
    m_settings->setValue(QStringLiteral("r2_endpoint"), relay.endpoint());
    auto manager = std::make_unique<R2Manager>(*m_secrets, *m_settings);
    testing::waitFor(manager->loadSettings());
    return manager;
}

QString TestFileStorageViews::put(R2Manager &manager, const QString &key)
{
    DefaultR2StorageService seeder;
    seeder.setConfiguration(manager.currentConfiguration());
    const QString local = m_dir.filePath(QStringLiteral("seed"));
    writeFile(local, key.toUtf8());
    testing::waitFor(seeder.uploadFile(local, key));
    return key;
}

// The manager's bucket holding the files f00.txt, f01.txt … and nothing else; their names.
QStringList TestFileStorageViews::seedFiles(R2Manager &manager, int count)
{
    DefaultR2StorageService store;
    store.setConfiguration(manager.currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << put(manager, QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

void TestFileStorageViews::settingsOnFirstLaunch()
{
    const auto manager = makeManager({});
    R2SettingsView view(*manager);
    view.show();
    QApplication::setActiveWindow(&view);
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QVERIFY(view.loadingState()->isHidden());
    const QList<kit::AppTextField *> required{view.endpointField(), view.bucketNameField(), view.accessKeyIdField(),
                                              view.secretAccessKeyField()};
    // A form nobody typed in is no mistake: no field says anything yet. Test is off and
    // says why, naming what is missing; the region is optional.
    for (kit::AppTextField *field : required)
        QVERIFY2(!requiredShown(field), qPrintable(field->objectName() + u' ' + warningOf(field)));
    QVERIFY(!requiredShown(view.regionField()));
    QVERIFY(!view.modifiedMark()->isShownTarget());
    QVERIFY(!view.testButton()->isEnabled());
    QCOMPARE(view.testButton()->toolTip(),
             QStringLiteral("To test the connection, fill in: Endpoint URL, Bucket Name, Access Key ID, "
                            "Secret Access Key"));
    // A field the user has been in says so once they leave it.
    QTest::mouseClick(view.endpointField()->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(view.endpointField()->lineEdit()->hasFocus());
    QVERIFY(!requiredShown(view.endpointField()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(warningOf(view.endpointField()), QStringLiteral("Endpoint URL is required"));
    QVERIFY(!requiredShown(view.bucketNameField()));
    QVERIFY(!view.saveButton()->isEnabled());
    QVERIFY(view.resetButton()->isEnabled());
    QVERIFY(!view.statusCard());
    QVERIFY(view.secretAccessKeyField()->lineEdit()->echoMode() == QLineEdit::Password);

    // Typing into a field takes its message away at once.
    QTest::keyClicks(view.accessKeyIdField()->lineEdit(), QStringLiteral("K"));
    QVERIFY(!requiredShown(view.accessKeyIdField()));
    QTest::keyClick(view.accessKeyIdField()->lineEdit(), Qt::Key_Backspace);
    QVERIFY(requiredShown(view.accessKeyIdField()));

    // A save shows every warning, and says it saved what there was.
    QTest::keyClicks(view.regionField()->lineEdit(), QStringLiteral("auto"));
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(view.savedNoteShown());
    QCOMPARE(view.savedNote()->text(), QStringLiteral("Settings saved. Fill in the required fields to connect."));
    for (kit::AppTextField *field : required)
        QVERIFY2(requiredShown(field), qPrintable(field->objectName()));
    QCOMPARE(warningOf(view.bucketNameField()), QStringLiteral("Bucket name is required"));
    QCOMPARE(warningOf(view.accessKeyIdField()), QStringLiteral("Access key ID is required"));
    QCOMPARE(warningOf(view.secretAccessKeyField()), QStringLiteral("Secret access key is required"));
    QVERIFY(!requiredShown(view.regionField()));
    QCOMPARE(m_settings->value(QStringLiteral("r2_region")).toString(), QStringLiteral("auto"));
}

// While Test Connection is off, a plain line under the buttons names what is left to fill
// in, from the start, with no field touched; it takes the same room shown or not.
void TestFileStorageViews::aTestThatIsOffSaysWhyUnderTheButtons()
{
    const auto manager = makeManager({});
    R2SettingsView view(*manager);
    view.resize(640, 1400);
    view.show();
    QApplication::setActiveWindow(&view);
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(view.loadingState()->isHidden());
    QLabel *hint = view.testHint();
    QTRY_VERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("To test the connection, fill in: Endpoint URL, Bucket Name, Access Key "
                                          "ID, Secret Access Key"));
    QVERIFY(!view.testButton()->isEnabled());
    // Below the buttons, not on a field: nothing red is said yet.
    QVERIFY(hint->mapTo(&view, QPoint(0, 0)).y() > view.resetButton()->mapTo(&view, QPoint(0, 0)).y());
    QVERIFY(!requiredShown(view.endpointField()));
    auto *slot = view.findChild<QWidget *>(QStringLiteral("statusSlot"));
    QVERIFY(slot);
    const auto slotTop = [&] { return slot->mapTo(&view, QPoint(0, 0)).y(); };
    const int top = slotTop();

    const auto typeInto = [](kit::AppTextField *field, const QString &text) {
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        QTest::keyClicks(field->lineEdit(), text);
    };
    typeInto(view.endpointField(), QStringLiteral("https://account.example.com"));
    QTRY_COMPARE(hint->text(),
                 QStringLiteral("To test the connection, fill in: Bucket Name, Access Key ID, Secret Access Key"));
    typeInto(view.bucketNameField(), QStringLiteral("bucket"));
    typeInto(view.accessKeyIdField(), QStringLiteral("key"));
    QTRY_COMPARE(hint->text(), QStringLiteral("To test the connection, fill in: Secret Access Key"));
    QCOMPARE(slotTop(), top);
    typeInto(view.secretAccessKeyField(), QStringLiteral("secret"));
    QTRY_VERIFY(view.testButton()->isEnabled());
    QVERIFY(hint->isHidden());
    QCOMPARE(slotTop(), top);
    // Emptied again, it says so again.
    QTest::keyClick(view.secretAccessKeyField()->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.secretAccessKeyField()->lineEdit(), Qt::Key_Backspace);
    QTRY_VERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("To test the connection, fill in: Secret Access Key"));
    QVERIFY(!view.testButton()->isEnabled());
    QCOMPARE(slotTop(), top);
}

// The choosers of files and of a folder to upload open where the user last chose from,
// also once the app has started again; a folder is chosen from the one around it.
void TestFileStorageViews::theUploadChoosersOpenWhereTheUserLastChose()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QString picked = m_dir.filePath(QStringLiteral("picked"));
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
    writeFile(picked + QStringLiteral("/first.txt"), "1");
    writeFile(elsewhere + QStringLiteral("/shots/second.txt"), "2");
    writeFile(m_dir.filePath(QStringLiteral("other/third.txt")), "3");
    // Types the whole of `path` into the open chooser's name field, as the user does, and
    // presses Open (or Choose).
    const auto choose = [](QFileDialog *dialog, const QString &path) {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        dialog->activateWindow();
        QTRY_VERIFY(dialog->isActiveWindow());
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, path);
        QPushButton *open =
            dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open);
        QTRY_VERIFY(open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
    };
    {
        const auto manager = makeManager(QStringLiteral("chosen"));
        FileUploadView view(*manager);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
        QTest::mouseClick(view.uploadOptions()->uploadFilesButton(), Qt::LeftButton);
        QTRY_VERIFY(view.fileImporter() && view.fileImporter()->isVisible());
        QVERIFY(QDir(view.fileImporter()->directory()) != QDir(picked));
        choose(view.fileImporter(), picked + QStringLiteral("/first.txt"));
        QTRY_COMPARE(rowNames(view), QStringList{"first.txt"});
        QTRY_VERIFY(!view.fileImporter());

        QTest::mouseClick(view.uploadOptions()->uploadFolderButton(), Qt::LeftButton);
        QTRY_VERIFY(view.folderImporter() && view.folderImporter()->isVisible());
        QCOMPARE(QDir(view.folderImporter()->directory()), QDir(picked));
        choose(view.folderImporter(), elsewhere + QStringLiteral("/shots"));
        QTRY_VERIFY(rowNames(view).contains(QStringLiteral("shots")));
        QTRY_VERIFY(!view.folderImporter());
        QTRY_VERIFY(!view.fileManager().isBusy() && !view.fileManager().isLoading());
    }
    // Another chooser of the app went to a folder of its own since: the upload choosers
    // keep to theirs.
    {
        QFileDialog other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QVERIFY(goToFolder(&other, m_dir.filePath(QStringLiteral("other"))));
        other.reject();
    }
    // Started again: the settings kept the folder around the one chosen last.
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("settings.ini")));
    const auto manager = makeManager(QStringLiteral("chosen"));
    FileUploadView view(*manager);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(!view.fileManager().isLoading() && rowNames(view).contains(QStringLiteral("first.txt")));
    QTest::mouseClick(view.uploadOptions()->uploadFilesButton(), Qt::LeftButton);
    QTRY_VERIFY(view.fileImporter() && view.fileImporter()->isVisible());
    QCOMPARE(QDir(view.fileImporter()->directory()), QDir(elsewhere));
    view.fileImporter()->reject();
    QTRY_VERIFY(!view.fileManager().isBusy() && !view.fileManager().isLoading());
}

void TestFileStorageViews::settingsEditSaveTestAndReset()
{
    const auto manager = makeManager({});
    R2SettingsView view(*manager);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QTest::keyClicks(view.endpointField()->lineEdit(), QStringLiteral("   "));
    QVERIFY(!requiredShown(view.endpointField())); // blanks are text to the hint...
    QVERIFY(view.saveButton()->isEnabled());
    view.endpointField()->lineEdit()->clear();
    QTest::keyClicks(view.endpointField()->lineEdit(), m_server.endpoint());
    QTest::keyClicks(view.bucketNameField()->lineEdit(), QStringLiteral("screens"));
    QTest::keyClicks(view.accessKeyIdField()->lineEdit(), QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
    QVERIFY(!view.testButton()->isEnabled());
    QTest::keyClicks(view.secretAccessKeyField()->lineEdit(), QStringLiteral("S3RVER"));
    QVERIFY(view.testButton()->isEnabled()); // the region may stay empty
    QCOMPARE(manager->endpoint(), m_server.endpoint());

    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_VERIFY(view.statusCard());
    QCOMPARE(view.statusCard()->findChild<QLabel *>(QStringLiteral("statusHeadline"))->text(),
             QStringLiteral("Connected"));
    QCOMPARE(view.statusCard()->findChild<QLabel *>(QStringLiteral("statusMessage"))->text(),
             QStringLiteral("Connection successful!"));
    // The outcome is a section of its own below the actions, where it pushes nothing.
    QTRY_VERIFY(view.statusCard()->isVisible());
    QTRY_VERIFY(view.statusCard()->mapTo(&view, QPoint()).y() >
                view.resetButton()->mapTo(&view, QPoint(0, view.resetButton()->height())).y());
    QVERIFY(view.statusCard()->findChild<QLabel *>(QStringLiteral("title")) ||
            view.statusCard()->objectName() == QStringLiteral("connectionStatusCard"));

    QVERIFY(!view.savedNoteShown());
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.saveButton()->isEnabled());
    QVERIFY(view.savedNoteShown());
    // The focus does not pass to Reset: a Space typed next asks nothing.
    QTRY_VERIFY(view.savedNote()->isVisible());
    QVERIFY(view.window()->focusWidget() != view.resetButton());
    QTest::keyClick(view.window()->focusWidget() ? view.window()->focusWidget() : &view, Qt::Key_Space);
    QVERIFY(testing::runQueuedWork());
    QVERIFY(!view.resetConfirmation());
    QCOMPARE(view.savedNote()->text(), QStringLiteral("Settings saved"));
    QCOMPARE(m_settings->value(QStringLiteral("r2_bucket_name")).toString(), QStringLiteral("screens"));
    QCOMPARE(m_secrets->items().value(QStringLiteral("r2_secret_access_key")), QByteArray("S3RVER"));

    view.accessKeyIdField()->lineEdit()->clear();
    QTest::keyClicks(view.accessKeyIdField()->lineEdit(), QStringLiteral("NOT-A-KEY"));
    QVERIFY(!view.savedNoteShown()); // an edit since: no longer what is stored
    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_COMPARE(view.statusCard() ? view.statusCard()->findChild<QLabel *>(QStringLiteral("statusHeadline"))->text()
                                   : QString(),
                 QStringLiteral("Store Answered with an Error"));

    // Reset asks first; "Cancel" keeps everything.
    {
        BoxAnswerer cancel(false);
        QTest::mouseClick(view.resetButton(), Qt::LeftButton);
        QTRY_COMPARE(cancel.question, QStringLiteral("Reset the R2 settings?"));
        QTRY_VERIFY(!view.resetConfirmation());
    }
    QCOMPARE(view.endpointField()->text(), m_server.endpoint());
    QVERIFY(view.statusCard());
    BoxAnswerer reset(true);
    QTest::mouseClick(view.resetButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.statusCard());
    QVERIFY(view.endpointField()->text().isEmpty());
    QVERIFY(view.secretAccessKeyField()->text().isEmpty());
    // Emptied but not stored: Save stores the empty values, leaving would ask.
    QVERIFY(view.saveButton()->isEnabled());
    QVERIFY(view.modifiedMark()->isShownTarget());
    // A fresh start: no field has been typed in since, and none says anything yet; Test
    // says why it is off.
    QVERIFY(!requiredShown(view.endpointField()));
    QVERIFY(!requiredShown(view.secretAccessKeyField()));
    QVERIFY(!view.testButton()->isEnabled());
    QVERIFY(view.testButton()->toolTip().startsWith(QStringLiteral("To test the connection, fill in: Endpoint URL")));
    QCOMPARE(m_settings->value(QStringLiteral("r2_bucket_name")).toString(), QStringLiteral("screens"));
}

void TestFileStorageViews::typedValuesAreCheckedBeforeASave_data()
{
    QTest::addColumn<QString>("endpoint"); // "server": the test server's
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<QString>("endpointWarning");
    QTest::addColumn<QString>("bucketWarning");
    const QString url = QStringLiteral("Use an https:// address with a host");
    const QString characters = QStringLiteral("Use only a–z, 0–9, dots and hyphens");
    QTest::newRow("neither fits") << "not a url"
                                  << "My Bucket!" << url << characters;
    QTest::newRow("the bucket does not fit") << "server"
                                             << "My Bucket!" << QString() << characters;
    QTest::newRow("plain http to another host") << "http://s3.example.com"
                                                << "screens" << url << QString();
    QTest::newRow("both fit") << "server"
                              << "screens" << QString() << QString();
}

void TestFileStorageViews::typedValuesAreCheckedBeforeASave()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, bucket);
    QFETCH(QString, endpointWarning);
    QFETCH(QString, bucketWarning);
    const auto manager = makeManager({});
    R2SettingsView view(*manager);
    view.show();
    QApplication::setActiveWindow(&view);
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTest::keyClicks(view.endpointField()->lineEdit(), endpoint == u"server" ? m_server.endpoint() : endpoint);
    QTest::keyClicks(view.bucketNameField()->lineEdit(), bucket);
    // Checked as typed, before any save.
    QCOMPARE(warningOf(view.endpointField()), endpointWarning);
    QCOMPARE(warningOf(view.bucketNameField()), bucketWarning);

    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    const bool fits = endpointWarning.isEmpty() && bucketWarning.isEmpty();
    QTRY_COMPARE(view.savedNoteShown(), fits);
    QCOMPARE(m_settings->contains(QStringLiteral("r2_bucket_name")), fits);
    QCOMPARE(manager->hasUnsavedChanges(), !fits);
    QVERIFY(requiredShown(view.accessKeyIdField())); // the save was tried
    if (!fits) {
        // The first value in question is where the user continues.
        kit::AppTextField *wrong = endpointWarning.isEmpty() ? view.bucketNameField() : view.endpointField();
        QTRY_VERIFY(wrong->lineEdit()->hasFocus());
    }
}

void TestFileStorageViews::aStoredSecretIsMaskedUntilTheEyeIsPressed()
{
    const auto manager = makeManager(QStringLiteral("screens"));
    R2SettingsView view(*manager);
    view.show();
    QLineEdit *secret = view.secretAccessKeyField()->lineEdit();
    QCOMPARE(secret->text(), QStringLiteral("S3RVER"));
    QCOMPARE(secret->echoMode(), QLineEdit::Password);
    // The stored key is shown on the user's own request, and masked again.
    QToolButton *eye = view.secretAccessKeyField()->visibilityToggle();
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(secret->echoMode(), QLineEdit::Normal);
    // A change elsewhere on the screen keeps what the user chose to see.
    QTest::keyClicks(view.regionField()->lineEdit(), QStringLiteral("auto"));
    QCOMPARE(secret->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(secret->echoMode(), QLineEdit::Password);
}

void TestFileStorageViews::testingShowsItsProgress()
{
    // A store that takes the test and never answers, until it goes away.
    auto slow = std::make_unique<ScriptedStore>(
        [](const QByteArray &, const QString &) -> ScriptedStore::Answer { return {}; });
    storeSettings(QStringLiteral("screens"), *m_secrets);
    m_settings->setValue(QStringLiteral("r2_endpoint"), slow->endpoint());
    auto manager = std::make_unique<R2Manager>(*m_secrets, *m_settings);
    testing::waitFor(manager->loadSettings());
    R2SettingsView view(*manager);
    view.resize(900, 1400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.testProgress()->isHidden());
    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_VERIFY(view.testProgress()->isVisible());
    QCOMPARE(view.testButton()->text(), QStringLiteral("Testing..."));
    QVERIFY(!view.testButton()->isEnabled());
    QVERIFY(!view.statusCard());
    QVERIFY(view.testButton()->rect().contains(view.testProgress()->geometry()));
    QTRY_VERIFY(!slow->requests().isEmpty());
    // The test can be stopped from where it was started; no outcome then.
    QVERIFY(whollyVisible(view.stopTestButton()));
    QVERIFY(view.testButton()->geometry().contains(view.stopTestButton()->geometry()));
    QTest::mouseClick(view.stopTestButton(), Qt::LeftButton);
    QTRY_VERIFY(view.testProgress()->isHidden());
    QVERIFY(view.stopTestButton()->isHidden());
    QVERIFY(!view.statusCard());
    QCOMPARE(view.testButton()->text(), QStringLiteral("Test Connection"));
    QTRY_COMPARE(slow->abandoned(), 1);

    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_COMPARE(slow->requests().size(), 2);
    slow.reset();
    QTRY_VERIFY(view.statusCard());
    QCOMPARE(view.statusCard()->findChild<QLabel *>(QStringLiteral("statusHeadline"))->text(),
             QStringLiteral("Connection Failed"));
    QVERIFY(view.testProgress()->isHidden());
    QCOMPARE(view.testButton()->text(), QStringLiteral("Test Connection"));

    // A store that never answers: the detail says why, once, as a sentence.
    ScriptedStore silent([](const QByteArray &, const QString &) -> ScriptedStore::Answer { return {}; });
    manager->r2Service().setTransferTimeout(1000);
    view.endpointField()->lineEdit()->selectAll();
    QTest::keyClicks(view.endpointField()->lineEdit(), silent.endpoint());
    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_VERIFY(view.statusCard());
    QCOMPARE(view.statusCard()->findChild<QLabel *>(QStringLiteral("statusHeadline"))->text(),
             QStringLiteral("Connection Failed"));
    QCOMPARE(view.statusCard()->findChild<QLabel *>(QStringLiteral("statusMessage"))->text(),
             QStringLiteral("The store did not answer in time (within 1 second); trying again may help."));
}

void TestFileStorageViews::aClickIntoTheNextFieldTakesAtOnce_data()
{
    QTest::addColumn<QString>("stored"); // the endpoint stored before, none when empty
    QTest::addColumn<QString>("typed");  // into the endpoint, after a click on it
    QTest::addColumn<bool>("onTheFrame"); // the click on Bucket Name's frame, beside its text
    // The first keys take "required" away, and what follows is an address that works.
    QTest::newRow("typed address, click on the text") << QString() << "https://acct.example.com" << false;
    QTest::newRow("typed address, click on the frame") << QString() << "https://acct.example.com" << true;
    QTest::newRow("typed address that cannot work, click on the frame") << QString() << "acct" << true;
    // Its warning comes as the field is left.
    QTest::newRow("stored address that cannot work, left untyped") << "http://s3.example.com" << QString() << true;
}

// A single click into Bucket Name right after the endpoint takes: the field
// stays where the user saw it while the endpoint's warning comes and goes,
// its whole frame takes the click, and the keys that follow go into it and
// then on along the form, none into the endpoint.
void TestFileStorageViews::aClickIntoTheNextFieldTakesAtOnce()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, onTheFrame);
    if (!stored.isEmpty())
        m_settings->setValue(QStringLiteral("r2_endpoint"), stored);
    const auto manager = makeManager({});
    R2SettingsView view(*manager);
    view.resize(900, 700);
    view.show();
    QApplication::setActiveWindow(&view);
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QWindow *window = view.windowHandle();
    QLineEdit *endpoint = view.endpointField()->lineEdit();
    QLineEdit *bucket = view.bucketNameField()->lineEdit();
    QWidget *frame = view.bucketNameField()->container();
    // What the changes posted: layouts above all.
    const auto settle = [] {
        for (int round = 0; round < 8; ++round)
            QCoreApplication::sendPostedEvents();
    };
    settle();
    const QPoint bucketAt = frame->mapTo(&view, QPoint());
    // Where the user aims, as the form looks before the first key.
    const QPoint aim = onTheFrame ? frame->mapTo(&view, QPoint(frame->width() / 2, frame->height() - 4))
                                  : bucket->mapTo(&view, bucket->rect().center());
    QVERIFY(!onTheFrame || !bucket->geometry().contains(bucket->parentWidget()->mapFrom(&view, aim)));

    const QPoint endpointAt = endpoint->mapTo(&view, endpoint->rect().center());
    QTest::mouseMove(window, endpointAt);
    QTest::mouseClick(window, Qt::LeftButton, {}, endpointAt);
    QTRY_VERIFY(endpoint->hasFocus());
    for (const QChar c : typed)
        QTest::keyClick(window, c.toLatin1());
    settle();
    QCOMPARE(frame->mapTo(&view, QPoint()), bucketAt);

    QTest::mouseMove(window, aim);
    QTest::mouseClick(window, Qt::LeftButton, {}, aim);
    QTRY_VERIFY(bucket->hasFocus());
    for (const QChar c : QStringLiteral("photos"))
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Tab);
    QTRY_VERIFY(view.accessKeyIdField()->lineEdit()->hasFocus());
    for (const QChar c : QStringLiteral("KEY1"))
        QTest::keyClick(window, c.toLatin1());
    settle();
    QCOMPARE(frame->mapTo(&view, QPoint()), bucketAt);
    QCOMPARE(view.endpointField()->text(), stored.isEmpty() ? typed : stored);
    QCOMPARE(view.bucketNameField()->text(), QStringLiteral("photos"));
    QCOMPARE(view.accessKeyIdField()->text(), QStringLiteral("KEY1"));
    QCOMPARE(manager->bucketName(), QStringLiteral("photos"));
    if (!stored.isEmpty()) // the warning did come, where there was room for it
        QCOMPARE(warningOf(view.endpointField()), QStringLiteral("Use an https:// address with a host"));
}

// A save's outcome, a failure first and then a success, shows below the
// buttons: none of them moves as it comes or goes.
void TestFileStorageViews::aSaveOutcomeMovesNoButton()
{
    const auto manager = makeManager(QStringLiteral("edits"));
    R2SettingsView view(*manager);
    view.resize(900, 1400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto settle = [] {
        for (int round = 0; round < 8; ++round)
            QCoreApplication::sendPostedEvents();
    };
    const auto places = [&view] {
        QList<QPoint> points;
        for (QWidget *button : {view.testButton(), view.saveButton(), view.resetButton()})
            points << button->mapTo(&view, QPoint());
        return points;
    };
    settle();
    const QList<QPoint> before = places();
    QTest::keyClicks(view.bucketNameField()->lineEdit(), QStringLiteral("-two"));
    m_secrets->failNext(SecretStoreError::Operation::Write, QStringLiteral("The keychain is locked"));
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(view.storageProblemLabel()->isVisible());
    QVERIFY2(view.storageProblemLabel()->text().contains(QStringLiteral("The keychain is locked")),
             qPrintable(view.storageProblemLabel()->text()));
    settle();
    QCOMPARE(places(), before);

    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(view.savedNote()->isVisible());
    QVERIFY(view.storageProblemLabel()->isHidden());
    settle();
    QCOMPARE(places(), before);
}

void TestFileStorageViews::leavingUnsavedSettingsAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("storedBucket"); // after the answer
    QTest::addColumn<QString>("modelBucket");
    QTest::newRow("save") << "Save" << true << "edited"
                          << "edited";
    QTest::newRow("discard") << "Discard" << true << "screens"
                             << "screens";
    QTest::newRow("stay") << "Stay" << false << "screens"
                          << "edited";
}

void TestFileStorageViews::leavingUnsavedSettingsAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, left);
    QFETCH(QString, storedBucket);
    QFETCH(QString, modelBucket);
    const auto manager = makeManager(QStringLiteral("screens"));
    R2SettingsView view(*manager);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The shell finds the screen's guard as it finds every editor's.
    const QList<kit::UnsavedChangesGuard *> guards = kit::UnsavedChangesGuard::within(&view);
    QCOMPARE(guards.size(), 1);
    kit::UnsavedChangesGuard *guard = guards.first();
    QVERIFY(!guard->holdsUnsavedWork());
    bool gone = false;
    guard->requestLeave([&gone] { gone = true; });
    QVERIFY(gone); // nothing held: no question

    view.bucketNameField()->lineEdit()->selectAll();
    QTest::keyClicks(view.bucketNameField()->lineEdit(), QStringLiteral("edited"));
    QTRY_VERIFY(view.modifiedMark()->isVisible());
    QVERIFY(guard->holdsUnsavedWork());
    gone = false;
    ButtonAnswerer answerer(answer);
    guard->requestLeave([&gone] { gone = true; });
    QTRY_VERIFY(!answerer.question.isEmpty());
    QVERIFY2(answerer.question.contains(QStringLiteral("R2 settings")), qPrintable(answerer.question));
    // These settings stay on this computer: the question says where Save
    // puts them, not where an editor of the store's data sends its edits.
    QVERIFY2(answerer.question.contains(QStringLiteral("on this computer")) &&
                 answerer.question.contains(QStringLiteral("keychain")),
             qPrintable(answerer.question));
    QVERIFY2(!answerer.question.contains(QStringLiteral("App Store Connect")), qPrintable(answerer.question));
    QTRY_COMPARE(gone, left);
    QTRY_COMPARE(manager->bucketName(), modelBucket);
    QCOMPARE(m_settings->value(QStringLiteral("r2_bucket_name")).toString(), storedBucket);
    QTRY_COMPARE(view.bucketNameField()->text(), modelBucket);
    QCOMPARE(guard->holdsUnsavedWork(), !left);

    // A reset not saved yet is held too.
    if (!left)
        return;
    BoxAnswerer reset(true);
    QTest::mouseClick(view.resetButton(), Qt::LeftButton);
    QTRY_VERIFY(view.bucketNameField()->text().isEmpty());
    QVERIFY(guard->holdsUnsavedWork());
}

// The line under the buttons keeps one room for whatever it says, in any language: the wait
// for the stored settings, worded longer than the fields left to fill in, moves nothing
// below as it gives way to them.
void TestFileStorageViews::theTestHintKeepsOneRoomForAllItSays()
{
    struct Words final : QTranslator {
        QString translate(const char *, const char *source, const char *, int) const override
        {
            if (qstrcmp(source, "The stored settings are still being read") == 0)
                return QStringLiteral("Les r\u00e9glages enregistr\u00e9s sont encore en cours de lecture dans le "
                                      "trousseau de cet ordinateur ; la connexion pourra \u00eatre test\u00e9e "
                                      "d\u00e8s que tous les champs n\u00e9cessaires seront remplis");
            return {};
        }
        bool isEmpty() const override { return false; }
    };
    Words words;
    QCoreApplication::installTranslator(&words);
    const auto removed = qScopeGuard([&words] { QCoreApplication::removeTranslator(&words); });
    LateSecretStore keychain;
    R2Manager manager(keychain, *m_settings);
    R2SettingsView view(manager);
    view.resize(640, 1400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QLabel *hint = view.testHint();
    QTRY_VERIFY(hint->isVisible() && hint->text().startsWith(QStringLiteral("Les r")));
    auto *slot = view.findChild<QWidget *>(QStringLiteral("statusSlot"));
    QVERIFY(slot);
    const auto settle = [] {
        for (int round = 0; round < 8; ++round)
            QCoreApplication::sendPostedEvents();
    };
    settle();
    const int top = slot->mapTo(&view, QPoint(0, 0)).y();

    keychain.release();
    QTRY_VERIFY(view.loadingState()->isHidden());
    QTRY_VERIFY(hint->text().startsWith(QStringLiteral("To test the connection, fill in: ")));
    settle();
    QCOMPARE(slot->mapTo(&view, QPoint(0, 0)).y(), top);
}

void TestFileStorageViews::settingsWaitForTheKeychain()
{
    LateSecretStore keychain;
    storeSettings(QStringLiteral("late"), keychain.inner);
    R2Manager manager(keychain, *m_settings);
    R2SettingsView view(manager);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.loadingState()->isVisible());

    // Typing and "Reset to Defaults" before the stored values arrive would be
    // undone, or half undone, by their arrival: the form takes neither.
    QTest::keyClicks(view.endpointField()->lineEdit(), QStringLiteral("https://typed.early"));
    QVERIFY(view.endpointField()->text().isEmpty());
    QTest::mouseClick(view.resetButton(), Qt::LeftButton);
    QVERIFY(!view.resetConfirmation());
    QVERIFY(!view.testButton()->isEnabled());
    // The fields stay where they are once the wait ends.
    const auto settle = [] {
        for (int round = 0; round < 8; ++round)
            QCoreApplication::sendPostedEvents();
    };
    settle();
    const QPoint fieldsAt = view.endpointField()->mapTo(&view, QPoint());

    keychain.release();
    QTRY_VERIFY(view.loadingState()->isHidden());
    settle();
    QCOMPARE(view.endpointField()->mapTo(&view, QPoint()), fieldsAt);
    QCOMPARE(view.endpointField()->text(), m_server.endpoint());
    QCOMPARE(view.bucketNameField()->text(), QStringLiteral("late"));
    QCOMPARE(view.secretAccessKeyField()->text(), QStringLiteral("S3RVER"));
    QVERIFY(!manager.hasUnsavedChanges());
    QVERIFY(view.testButton()->isEnabled());
    QTest::keyClicks(view.regionField()->lineEdit(), QStringLiteral("auto"));
    QCOMPARE(manager.region(), QStringLiteral("auto"));
    QVERIFY(view.saveButton()->isEnabled());
}

// The platform's Save key saves the settings as "Save Settings" does, the
// secret into the keychain.
void TestFileStorageViews::theSaveKeySavesTheSettings()
{
    LateSecretStore keychain;
    storeSettings(QStringLiteral("late"), keychain.inner);
    R2Manager manager(keychain, *m_settings);
    R2SettingsView view(manager);
    view.resize(900, 600);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    keychain.release();
    QTRY_VERIFY(view.loadingState()->isHidden());
    QTest::mouseClick(view.bucketNameField()->lineEdit(), Qt::LeftButton);
    QTest::keyClick(view.bucketNameField()->lineEdit(), Qt::Key_End);
    QTest::keyClicks(view.bucketNameField()->lineEdit(), QStringLiteral("-2"));
    QTest::mouseClick(view.secretAccessKeyField()->lineEdit(), Qt::LeftButton);
    QTest::keyClick(view.secretAccessKeyField()->lineEdit(), Qt::Key_End);
    QTest::keyClicks(view.secretAccessKeyField()->lineEdit(), QStringLiteral("X"));
    QTRY_VERIFY(manager.hasUnsavedChanges() && view.saveButton()->isEnabled());

    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Save);
    QTRY_VERIFY(!manager.hasUnsavedChanges() && !manager.isSaving());
    QCOMPARE(m_settings->value(QStringLiteral("r2_bucket_name")).toString(), QStringLiteral("late-2"));
    QCOMPARE(testing::waitFor(keychain.inner.read(QStringLiteral("r2_secret_access_key"))),
             std::optional(QByteArray(fakes::S3rverProcess::secretAccessKey) + "X"));
}

// The keychain takes a while to write: what is typed meanwhile was not
// written, so it stays unsaved, and the store is used with what was.
void TestFileStorageViews::typingDuringASaveStaysUnsaved_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("bucket name") << QStringLiteral("bucket");
    QTest::newRow("secret access key") << QStringLiteral("secret");
}

void TestFileStorageViews::typingDuringASaveStaysUnsaved()
{
    QFETCH(QString, field);
    MemorySecretStore stored;
    storeSettings(QStringLiteral("late"), stored);
    HeldWriteSecretStore keychain(stored);
    R2Manager manager(keychain, *m_settings);
    R2SettingsView view(manager);
    view.resize(900, 600);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(view.loadingState()->isHidden());
    QLineEdit *bucket = view.bucketNameField()->lineEdit();
    QTest::mouseClick(bucket, Qt::LeftButton);
    QTest::keyClick(bucket, Qt::Key_End);
    QTest::keyClicks(bucket, QStringLiteral("-2"));
    QTRY_VERIFY(view.saveButton()->isEnabled());

    QTest::keySequence(bucket, QKeySequence::Save);
    QVERIFY(manager.isSaving());
    QLineEdit *typed = field == u"bucket" ? bucket : view.secretAccessKeyField()->lineEdit();
    QTest::mouseClick(typed, Qt::LeftButton);
    QTest::keyClick(typed, Qt::Key_End);
    QTest::keyClicks(typed, QStringLiteral("z"));
    QVERIFY(manager.isSaving());
    QCOMPARE(keychain.waiting(), 1);
    keychain.answer();
    QTRY_VERIFY(!manager.isSaving());

    // What was written is what the store is used with.
    QCOMPARE(m_settings->value(QStringLiteral("r2_bucket_name")).toString(), QStringLiteral("late-2"));
    QCOMPARE(testing::waitFor(stored.read(QStringLiteral("r2_secret_access_key"))),
             std::optional(QByteArray(fakes::S3rverProcess::secretAccessKey)));
    const std::optional<R2Configuration> used = manager.r2Service().configuration();
    QVERIFY(used);
    QCOMPARE(used->bucketName, QStringLiteral("late-2"));
    QCOMPARE(used->secretAccessKey, QString::fromLatin1(fakes::S3rverProcess::secretAccessKey));
    // What was typed since is shown, unsaved, and saved by the next Save.
    QCOMPARE(typed->text(), field == u"bucket" ? QStringLiteral("late-2z")
                                               : QString::fromLatin1(fakes::S3rverProcess::secretAccessKey) + u'z');
    QVERIFY(manager.hasUnsavedChanges());
    QVERIFY(view.saveButton()->isEnabled());
    QVERIFY(!view.savedNoteShown());
    QTRY_VERIFY(view.modifiedMark()->isShownTarget());
    QTest::keySequence(typed, QKeySequence::Save);
    QTRY_COMPARE(keychain.waiting(), 1);
    keychain.answer();
    QTRY_VERIFY(!manager.isSaving() && !manager.hasUnsavedChanges());
    if (field == u"bucket")
        QCOMPARE(m_settings->value(QStringLiteral("r2_bucket_name")).toString(), QStringLiteral("late-2z"));
    else
        QCOMPARE(testing::waitFor(stored.read(QStringLiteral("r2_secret_access_key"))),
                 std::optional(QByteArray(fakes::S3rverProcess::secretAccessKey) + "z"));
}

// Enter in the question before a reset, as it opens, answers with its safe
// default: only a deliberate press on Reset empties the fields.
void TestFileStorageViews::enterInTheResetQuestionResetsNothing_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestFileStorageViews::enterInTheResetQuestionResetsNothing()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const auto manager = makeManager(QStringLiteral("screens"));
    R2SettingsView view(*manager);
    view.resize(900, 600);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(view.bucketNameField()->text(), QStringLiteral("screens"));
    QVERIFY(testing::wheelIntoView(view.resetButton()));
    QVERIFY(testing::clickWhenReachable(view.resetButton()));
    QTRY_VERIFY(view.resetConfirmation() && view.resetConfirmation()->isVisible());
    const QPointer<QMessageBox> box = view.resetConfirmation();
    QVERIFY(testing::pressInDestructiveQuestion(box, key, modifiers));
    QTRY_VERIFY(!box);
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(view.bucketNameField()->text(), QStringLiteral("screens"));
    QCOMPARE(manager->bucketName(), QStringLiteral("screens"));
    QVERIFY(!manager->hasUnsavedChanges());
}

// Nothing stored yet: the fields look the same empty before and after the
// wait unless the wait shows on them. A click then takes nothing; the first
// click once the values are in takes the typing.
void TestFileStorageViews::aFieldLooksUneditableUntilTheSettingsAreIn()
{
    LateSecretStore keychain;
    R2Manager manager(keychain, *m_settings);
    R2SettingsView view(manager);
    view.resize(900, 600);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QVERIFY(view.loadingState()->isVisible());
    QLineEdit *endpoint = view.endpointField()->lineEdit();
    const QImage waiting = view.endpointField()->container()->grab().toImage();
    QTest::mouseClick(endpoint, Qt::LeftButton);
    QVERIFY(!endpoint->hasFocus());

    keychain.release();
    QTRY_VERIFY(manager.isLoaded());
    QTRY_VERIFY(view.loadingState()->isHidden());
    QVERIFY(endpoint->text().isEmpty());
    QVERIFY(!view.endpointField()->container()->hasFocus());
    QVERIFY(view.endpointField()->container()->grab().toImage() != waiting);

    QTest::mouseClick(endpoint, Qt::LeftButton);
    QTRY_VERIFY(endpoint->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("https://mine.example.com"));
    QCOMPARE(endpoint->text(), QStringLiteral("https://mine.example.com"));
    QCOMPARE(manager.endpoint(), QStringLiteral("https://mine.example.com"));
}

// The size under a file's name, as the user reads it.
void TestFileStorageViews::aFilesSizeReadsAsCounted_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one") << qint64(1) << QStringLiteral("1 byte");
    QTest::newRow("empty") << qint64(0) << QStringLiteral("0 bytes");
    QTest::newRow("under a kilobyte") << qint64(999) << QStringLiteral("999 bytes");
    QTest::newRow("kilobytes") << qint64(1500) << QLocale().formattedDataSize(1500, 1, QLocale::DataSizeSIFormat);
}

void TestFileStorageViews::aFilesSizeReadsAsCounted()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);
    R2FileItem item;
    item.key = item.name = QStringLiteral("notes.txt");
    item.size = bytes;
    QNetworkAccessManager network;
    FileRowView row(item, QStringLiteral("http://127.0.0.1:1"), &network);
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("size"))->text(), shown);
}

void TestFileStorageViews::aFirstOpenListsOnceTheKeychainAnswers()
{
    {
        const auto seeder = makeManager(QStringLiteral("late"));
        put(*seeder, QStringLiteral("first-open.txt"));
    }
    LateSecretStore keychain;
    testing::waitFor(
        keychain.inner.write(QStringLiteral("r2_secret_access_key"), fakes::S3rverProcess::secretAccessKey));
    R2Manager manager(keychain, *m_settings);
    FileUploadView view(manager);
    view.show();
    QTRY_VERIFY(view.fileList()->loadingRow()->isVisible());
    QVERIFY(view.fileList()->errorBanner()->isHidden());
    QVERIFY(view.fileList()->notConfiguredState()->isHidden());
    QVERIFY(!view.newFolderButton()->isEnabled());

    keychain.release();
    QTRY_COMPARE(rowNames(view), QStringList{"first-open.txt"});
    QVERIFY(view.fileList()->errorBanner()->isHidden());
    QVERIFY(view.newFolderButton()->isEnabled());
    QVERIFY(view.uploadOptions()->uploadFilesButton()->isEnabled());
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::withoutSettingsTheBrowserLeadsToThem()
{
    // The main window's content, as the application builds it.
    MemorySecretStore keychain;
    EnvironmentValues environment;
    environment.applicationState = std::make_shared<ApplicationState>();
    AppListStatus listStatus;
    TessaroView window(environment, &listStatus, nullptr, ScreenFactory({nullptr, nullptr, &keychain}));
    window.resize(1300, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.sidebar()->row(SidebarItem::fileStorage), Qt::LeftButton);
    FileUploadView *browser = nullptr;
    QTRY_VERIFY((browser = window.findChild<FileUploadView *>()) && browser->isVisible());

    // Said once, with the way to the settings; no empty folder, no error.
    QTRY_VERIFY(browser->fileList()->notConfiguredState()->isVisible());
    QVERIFY(browser->fileList()->emptyState()->isHidden());
    QVERIFY(browser->fileList()->errorBanner()->isHidden());
    QVERIFY(browser->filesCard()->findChild<QLabel *>(QStringLiteral("subtitle"))->isHidden());
    QVERIFY(browser->uploadActionsCard()->isHidden());
    QVERIFY(!browser->newFolderButton()->isEnabled());

    QTest::mouseClick(browser->fileList()->openSettingsButton(), Qt::LeftButton);
    R2SettingsView *settings = nullptr;
    QTRY_VERIFY((settings = window.findChild<R2SettingsView *>()) && settings->isVisible());
    QCOMPARE(environment.applicationState->selectedSidebarItem(), std::optional(SidebarItem::r2Settings));
    QVERIFY(window.sidebar()->row(SidebarItem::r2Settings)->isSelected());
    QTRY_VERIFY(!window.findChild<FileUploadView *>());
}

void TestFileStorageViews::withoutAStoreItsActionsAreOffAndSayWhy_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("enabled");
    for (const char *button : {"Up", "Refresh", "New Folder", "Root"})
        QTest::addRow("%s, no store", button) << QString::fromLatin1(button) << false << false;
    for (const char *button : {"Refresh", "New Folder", "Root"})
        QTest::addRow("%s, a store", button) << QString::fromLatin1(button) << true << true;
}

void TestFileStorageViews::withoutAStoreItsActionsAreOffAndSayWhy()
{
    QFETCH(QString, button);
    QFETCH(bool, configured);
    QFETCH(bool, enabled);
    const auto manager = makeManager(configured ? QStringLiteral("screens") : QString());
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    if (configured)
        QTRY_VERIFY(!view.fileManager().isBusy() && !view.fileManager().isLoading());
    else
        QTRY_VERIFY(view.fileList()->notConfiguredState()->isVisible());
    QPushButton *shown = nullptr;
    for (QPushButton *candidate : view.navigationCard()->findChildren<QPushButton *>()) {
        if (candidate->text() == button && candidate->isVisible())
            shown = candidate;
    }
    QVERIFY(shown);
    QCOMPARE(shown->isEnabled(), enabled);
    // Off for want of a store, it says so where the pointer is; the root of
    // the path reads as the place shown, which the list tells of.
    if (!configured && button != u"Root")
        QCOMPARE(shown->toolTip(), QStringLiteral("Set up R2 storage in R2 Settings first"));
    if (configured)
        QVERIFY(shown->toolTip().isEmpty() || shown->toolTip() == button);
    if (configured)
        return;
    // A press, or the page's refresh key, starts nothing without a store.
    QTest::mouseClick(shown, Qt::LeftButton);
    QTest::keyClick(&view, Qt::Key_F5);
    QVERIFY(!view.fileManager().isLoading());
    QVERIFY(!view.newFolderDialog());
}

void TestFileStorageViews::browserNavigates()
{
    const auto manager = makeManager(QStringLiteral("screens"));
    put(*manager, QStringLiteral("photos/2024/a.txt"));
    put(*manager, QStringLiteral("photos/b.png"));
    put(*manager, QStringLiteral("top.txt"));
    FileUploadView view(*manager);
    QCOMPARE(view.breadcrumbButtons().size(), 1);
    QCOMPARE(view.breadcrumbButtons().first()->text(), QStringLiteral("Root"));
    QVERIFY(!view.upButton()->isEnabled());
    view.show();
    QTRY_COMPARE(rowNames(view).size(), 2);
    QVERIFY(view.progressCard()->isHidden());
    QCOMPARE(view.navigationCard()->findChild<QLabel *>(QStringLiteral("subtitle"))->text(),
             QStringLiteral("Current location: Root"));
    QCOMPARE(view.filesCard()->findChild<QLabel *>(QStringLiteral("subtitle"))->text(), QStringLiteral("2 items"));
    QVERIFY(!view.fileList()->loadingRow()->isVisible());
    QVERIFY(view.fileList()->sortBar()->isVisible());

    FileRowView *photos = row(view, QStringLiteral("photos"));
    QVERIFY(photos && photos->openButton() && !photos->renameButton());
    QTest::mouseClick(photos->openButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList({"2024", "b.png"}));
    QCOMPARE(view.fileManager().currentPath(), QStringLiteral("photos"));
    QVERIFY(view.upButton()->isEnabled());
    QTest::mouseClick(row(view, QStringLiteral("2024"))->openButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList({"a.txt"}));
    QCOMPARE(view.filesCard()->findChild<QLabel *>(QStringLiteral("subtitle"))->text(), QStringLiteral("1 item"));
    QStringList crumbs;
    for (QPushButton *button : view.breadcrumbButtons())
        crumbs << button->text();
    QCOMPARE(crumbs, QStringList({"Root", "photos", "2024"}));
    QVERIFY(view.breadcrumbButtons().last()->property("isCurrent").toBool());

    QTest::mouseClick(view.breadcrumbButtons().at(1), Qt::LeftButton);
    QTRY_COMPARE(view.fileManager().currentPath(), QStringLiteral("photos"));
    QTest::mouseClick(view.upButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view).size(), 2);
    QCOMPARE(view.fileManager().currentPath(), QString());

    // Sorting from the menu: Size, then Size again reverses.
    view.fileManager().setSortOption(FileSortOption::size);
    QVERIFY(view.fileList()->sortMenuButton()->text().startsWith(QStringLiteral("Size")));
    view.fileManager().setSortOption(FileSortOption::type);
    QVERIFY(view.fileList()->sortMenuButton()->text().contains(QStringLiteral("(Folders first)")));
    QCOMPARE(rowNames(view).first(), QStringLiteral("photos"));
    QTRY_VERIFY(!view.fileManager().isBusy());
}

// A name another file of the folder has is refused while the prompt is open,
// where the user types it, and nothing goes to the store; a folder of that
// name is no clash, nor is the file's own name.
void TestFileStorageViews::aNamePromptRefusesATakenName_data()
{
    QTest::addColumn<bool>("newFolder");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("free");
    // A file and a folder of one name do not clash; the file's own name is no clash either.
    QTest::newRow("rename a file") << false << "b.txt" << "A file with this name is already in this folder."
                                   << QStringList{"photos", "a.txt"};
    QTest::newRow("create a folder") << true << "photos" << "A folder with this name is already in this folder."
                                     << QStringList{"a.txt", "albums"};
}

void TestFileStorageViews::aNamePromptRefusesATakenName()
{
    QFETCH(bool, newFolder);
    QFETCH(QString, taken);
    QFETCH(QString, problem);
    QFETCH(QStringList, free);
    const auto manager = makeManager(QStringLiteral("retitle"));
    put(*manager, QStringLiteral("a.txt"));
    put(*manager, QStringLiteral("b.txt"));
    put(*manager, QStringLiteral("photos/x.txt"));
    FileUploadView view(*manager);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList({"a.txt", "b.txt", "photos"}));
    ConsoleCapture log;

    if (newFolder) {
        QTRY_VERIFY(view.newFolderButton()->isEnabled());
        QTest::mouseClick(view.newFolderButton(), Qt::LeftButton);
    } else {
        QTest::mouseClick(row(view, QStringLiteral("a.txt"))->renameButton(), Qt::LeftButton);
    }
    const auto prompt = [&view, newFolder] { return newFolder ? view.newFolderDialog() : view.renameDialog(); };
    QTRY_VERIFY(prompt() && prompt()->isVisible());
    NamePromptDialog *dialog = prompt();
    dialog->field()->selectAll();
    QTest::keyClicks(dialog->field(), taken);
    QTRY_VERIFY(dialog->problemLabel()->isVisible());
    QCOMPARE(dialog->problemLabel()->text(), problem);
    QVERIFY(!dialog->acceptButton()->isEnabled());
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    QVERIFY(!view.fileManager().isBusy());

    for (const QString &name : std::as_const(free)) {
        dialog->field()->selectAll();
        QTest::keyClicks(dialog->field(), name);
        QTRY_VERIFY(dialog->acceptButton()->isEnabled());
        QVERIFY(dialog->problemLabel()->isHidden());
    }
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!prompt());
    QVERIFY2(log.lines().filter(QStringLiteral("Renaming file")).isEmpty() &&
                 log.lines().filter(QStringLiteral("Creating folder")).isEmpty(),
             qPrintable(log.lines().join(u'\n')));
    QCOMPARE(rowNames(view), QStringList({"a.txt", "b.txt", "photos"}));
}

void TestFileStorageViews::aRenameReplacesTheNameButNotItsExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("renamed"); // after typing "x" into the prompt as it opens
    QTest::newRow("extension") << "report.pdf"
                               << "x.pdf";
    QTest::newRow("only the last extension") << "release.v2.zip"
                                             << "x.zip";
    // A compressed archive's two parts are one extension.
    QTest::newRow("tar.gz") << "backup.tar.gz"
                            << "x.tar.gz";
    QTest::newRow("tar.bz2") << "backup.tar.bz2"
                             << "x.tar.bz2";
    QTest::newRow("tar.xz") << "backup.tar.xz"
                            << "x.tar.xz";
    QTest::newRow("tar.zst") << "backup.tar.zst"
                             << "x.tar.zst";
    QTest::newRow("archive in capitals") << "Backup.TAR.GZ"
                                         << "x.TAR.GZ";
    QTest::newRow("compressed, not an archive") << "dump.sql.gz"
                                                << "x.gz";
    QTest::newRow("ends with a dot") << "notes."
                                     << "x.";
    QTest::newRow("no dot") << "README"
                            << "x";
    QTest::newRow("hidden") << ".env"
                            << "x";
    QTest::newRow("hidden with an extension") << ".eslintrc.json"
                                              << "x";
}

void TestFileStorageViews::aRenameReplacesTheNameButNotItsExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, renamed);
    const auto manager = makeManager(QStringLiteral("extension"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    put(*manager, name);
    FileUploadView view(*manager);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(rowNames(view), QStringList{name});

    QTest::mouseClick(row(view, name)->renameButton(), Qt::LeftButton);
    QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
    NamePromptDialog *dialog = view.renameDialog();
    QTRY_VERIFY(dialog->field()->hasFocus());
    QTest::keyClick(dialog->field(), Qt::Key_X);
    QCOMPARE(dialog->field()->text(), renamed);
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    QTRY_COMPARE(rowNames(view), QStringList{renamed});
    QTRY_VERIFY(!view.fileManager().isBusy());
}

// The store refuses a rename the listing let through (a file of that name
// came meanwhile): the prompt is gone, so the refusal is told at the row the
// user renamed, in the place of its size and date, and nothing moves.
void TestFileStorageViews::aRefusedRenameIsToldAtItsRow()
{
    const auto manager = makeManager(QStringLiteral("refused"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    for (int i = 0; i < 4; ++i)
        put(*manager, QStringLiteral("f%1.txt").arg(i));
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(rowNames(view).size(), 4);
    FileRowView *renamed = row(view, QStringLiteral("f2.txt"));
    QVERIFY(testing::waitUntilIdle(&view).idle);
    put(*manager, QStringLiteral("taken.txt")); // a colleague's, not listed here yet

    QTest::mouseClick(renamed->renameButton(), Qt::LeftButton);
    QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
    NamePromptDialog *rename = view.renameDialog();
    rename->field()->selectAll();
    QTest::keyClicks(rename->field(), QStringLiteral("taken.txt"));
    QTRY_VERIFY(rename->acceptButton()->isEnabled());
    QTest::keyClick(rename->field(), Qt::Key_Return);
    QTRY_VERIFY(!view.renameDialog());
    // The pointer rests on the row while the store answers.
    const QPoint pointer = renamed->mapTo(&view, QPoint(renamed->width() / 3, renamed->height() / 2));
    restPointer(&view, pointer);
    const QRect rowPlace(renamed->mapTo(&view, QPoint()), renamed->size());

    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(view.fileManager().errorMessage());
    const QString told = *view.fileManager().errorMessage();
    QVERIFY2(told.contains(QStringLiteral("already exists")), qPrintable(told));
    QTRY_VERIFY(renamed->problemLabel()->isVisible());
    QCOMPARE(renamed->problemLabel()->text(), told);
    QCOMPARE(renamed->problemLabel()->toolTip(), told);
    QVERIFY(whollyVisible(renamed->problemLabel()));
    for (FileRowView *other : view.fileList()->rows())
        QVERIFY(other == renamed || other->problemLabel()->isHidden());
    // Told once, where the user looks: the banner says nothing of it.
    QVERIFY(view.fileList()->errorBanner()->isHidden());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(QRect(renamed->mapTo(&view, QPoint()), renamed->size()), rowPlace);

    // Listed again, the folder shows what is true now: the line goes.
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_COMPARE(rowNames(view).size(), 5);
    QTRY_VERIFY(!view.fileManager().isBusy());
    for (FileRowView *shown : view.fileList()->rows())
        QVERIFY(shown->problemLabel()->isHidden());
    QVERIFY(view.fileList()->errorBanner()->isHidden());
}

void TestFileStorageViews::renameAndDeleteKeepThePageWhereItWas_data()
{
    QTest::addColumn<bool>("remove");
    QTest::addColumn<int>("files");
    QTest::newRow("rename") << false << 24;
    QTest::newRow("delete") << true << 24;
    // Scrolled past the rows built at first: as many are built again.
    QTest::newRow("rename past the first rows") << false << 90;
}

// A listing longer than the window, the page and the list scrolled down: once
// the folder has been listed again, the page and the list show what they
// showed, and the row after the renamed one has not moved.
void TestFileStorageViews::renameAndDeleteKeepThePageWhereItWas()
{
    QFETCH(bool, remove);
    QFETCH(int, files);
    const auto manager = makeManager(QStringLiteral("still"));
    QStringList names = seedFiles(*manager, files);
    FileUploadView view(*manager);
    view.resize(900, 600);
    view.show();
    QTRY_VERIFY(!view.fileManager().isLoading() && !view.fileList()->rows().isEmpty());
    QCOMPARE(rowNames(view), names.mid(0, view.fileList()->rows().size()));
    auto *page = view.findChild<QScrollArea *>();
    QScrollBar *pageBar = page->verticalScrollBar();
    QAbstractScrollArea *list = view.fileList()->list();
    QScrollBar *listBar = list->verticalScrollBar();
    QTRY_VERIFY(pageBar->maximum() > 0 && listBar->maximum() > 0);
    const int cardAt = view.filesCard()->mapTo(page->widget(), QPoint()).y();
    QVERIFY(wheelUntil(page, [&] { return pageBar->value() >= std::min(cardAt, pageBar->maximum()); }));
    // Into the list's second half, all of it built.
    QVERIFY(wheelUntil(list, [&] {
        return view.fileList()->rows().size() == files && listBar->value() >= listBar->maximum() / 2;
    }));
    QCOMPARE(rowNames(view), names);
    QVERIFY(pageBar->value() > 0 && listBar->value() > 0);
    const auto scrolled = testing::waitUntilIdle(&view);
    QVERIFY2(scrolled.idle, qPrintable(scrolled.report));
    // The first row whole in the list's view is acted on.
    FileRowView *acted = nullptr;
    for (FileRowView *candidate : view.fileList()->rows()) {
        if (candidate->mapTo(view.fileList()->list()->viewport(), QPoint()).y() > 40) {
            acted = candidate;
            break;
        }
    }
    QVERIFY(acted);
    const qsizetype index = names.indexOf(acted->item().name);
    const QString before = names.at(index - 1);
    const QString after = names.at(index + 1);
    const QPoint beforeAt = row(view, before)->mapToGlobal(QPoint());
    const QPoint afterAt = row(view, after)->mapToGlobal(QPoint());
    const int pageValue = pageBar->value();
    QAbstractButton *button = remove ? static_cast<QAbstractButton *>(acted->deleteButton()) : acted->renameButton();
    restPointer(&view, button->mapTo(&view, button->rect().center()));

    QStringList expected = names;
    if (remove) {
        BoxAnswerer yes(true);
        QTest::mouseClick(button, Qt::LeftButton);
        expected.removeAt(index);
        QTRY_COMPARE(rowNames(view), expected);
    } else {
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
        // "-" sorts before the digits: the renamed row keeps its place.
        expected[index] = acted->item().name.chopped(4) + QStringLiteral("-renamed.txt");
        view.renameDialog()->field()->selectAll();
        QTest::keyClicks(view.renameDialog()->field(), expected.at(index));
        QTest::keyClick(view.renameDialog()->field(), Qt::Key_Return);
        QTRY_COMPARE(rowNames(view), expected);
    }
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(pageBar->value(), pageValue);
    QCOMPARE(row(view, before)->mapToGlobal(QPoint()), beforeAt);
    if (!remove)
        QCOMPARE(row(view, after)->mapToGlobal(QPoint()), afterAt);
}

void TestFileStorageViews::aDeleteLeavesTheFocusInSight_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("focusedAfter");
    QTest::newRow("the first row") << 10 << "f00.txt" << "f01.txt";
    QTest::newRow("a middle row") << 10 << "f01.txt" << "f02.txt";
    QTest::newRow("the last row") << 10 << "f09.txt" << "f08.txt";
    // No row comes in its place: a control in sight has the focus, and keeps
    // it when the folder's next listing brings rows again.
    QTest::newRow("the only row") << 1 << "f00.txt" << QString();
}

// The page's buttons and the list in view, the upload buttons below the
// window, the focus on the page's buttons from a Refresh before: a row's bin
// pressed and the delete confirmed, the page stays, and the focus goes to
// the row that came in its place, not on to whatever comes next in the
// window (the upload buttons, which the page would scroll to).
void TestFileStorageViews::aDeleteLeavesTheFocusInSight()
{
    QFETCH(int, files);
    QFETCH(QString, removed);
    QFETCH(QString, focusedAfter);
    const auto manager = makeManager(QStringLiteral("still"));
    QStringList names = seedFiles(*manager, files);
    FileUploadView view(*manager);
    // One row leaves the page short: a lower window keeps the upload buttons below it.
    view.resize(900, files == 1 ? 520 : 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    auto *page = view.findChild<QScrollArea *>();
    QScrollBar *pageBar = page->verticalScrollBar();
    QScrollBar *listBar = view.fileList()->list()->verticalScrollBar();
    QTRY_VERIFY(pageBar->maximum() > 0 && (files == 1 || listBar->maximum() > 0));
    pageBar->setValue(view.navigationCard()->mapTo(page->widget(), QPoint()).y());
    if (files > 1 && removed == names.constLast())
        listBar->setValue(listBar->maximum());
    const auto scrolled = testing::waitUntilIdle(&view);
    QVERIFY2(scrolled.idle, qPrintable(scrolled.report));
    QVERIFY(view.uploadOptions()->uploadFilesButton()->visibleRegion().isEmpty());
    QVERIFY(whollyVisible(view.refreshButton()));
    QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    // The rows of the new listing are laid out a turn after it ends.
    const auto refreshed = testing::waitUntilIdle(&view);
    QVERIFY2(refreshed.idle, qPrintable(refreshed.report));
    QVERIFY(view.focusWidget());
    QToolButton *bin = row(view, removed)->deleteButton();
    QVERIFY(whollyVisible(bin));
    const int pageValue = pageBar->value();

    BoxAnswerer yes(true);
    QTest::mouseClick(bin, Qt::LeftButton);
    names.removeOne(removed);
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(pageBar->value(), pageValue);
    // The window's focus, which it takes back as the question closes.
    QWidget *focused = view.focusWidget();
    if (focusedAfter.isEmpty()) {
        QVERIFY2(focused && focused->isVisible() && (focused->focusPolicy() & Qt::TabFocus) &&
                     focused != view.fileList() && !view.fileList()->isAncestorOf(focused),
                 focused ? qPrintable(focused->objectName() + u' ' + focused->metaObject()->className()) : "no focus");
        QVERIFY(whollyVisible(focused));
        put(*manager, QStringLiteral("g.txt"));
        testing::waitFor(view.fileManager().loadFiles());
        QTRY_COMPARE(rowNames(view), QStringList{QStringLiteral("g.txt")});
        QTRY_VERIFY(!view.fileManager().isBusy());
        const auto relisted = testing::waitUntilIdle(&view);
        QVERIFY2(relisted.idle, qPrintable(relisted.report));
        QCOMPARE(view.focusWidget(), focused);
        return;
    }
    // The next row itself, not its Delete that came where the pressed one was.
    QVERIFY2(focused == row(view, focusedAfter),
             focused ? qPrintable(focused->objectName() + u' ' + focused->metaObject()->className()) : "no focus");
    QVERIFY(whollyVisible(focused));
}

namespace {

// The row's own stop in the Tab order, or one of its buttons, by name.
QWidget *rowStop(FileRowView *row, const QString &stop)
{
    if (stop == u"renameButton")
        return row->renameButton();
    if (stop == u"deleteButton")
        return row->deleteButton();
    return row;
}

} // namespace

void TestFileStorageViews::aReloadKeepsTheFocusOnItsRow_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<bool>("entryGone");
    for (const char *stop : {"row", "renameButton", "deleteButton"}) {
        QTest::addRow("%s, entry unchanged", stop) << QString::fromLatin1(stop) << false;
        QTest::addRow("%s, entry deleted in the store", stop) << QString::fromLatin1(stop) << true;
    }
}

// The keyboard on a row, or on one of its buttons, as the folder is listed
// again (F5): the list goes while the listing runs, and the focus comes back
// to the same stop of that row (of the next one once its entry has gone from
// the store), not on to the upload buttons far down the page, and never to a
// Delete button the user did not choose.
void TestFileStorageViews::aReloadKeepsTheFocusOnItsRow()
{
    QFETCH(QString, stop);
    QFETCH(bool, entryGone);
    const auto manager = makeManager(QStringLiteral("still"));
    QStringList names = seedFiles(*manager, 10);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    auto *page = view.findChild<QScrollArea *>();
    QScrollBar *pageBar = page->verticalScrollBar();
    QTRY_VERIFY(pageBar->maximum() > 0);
    pageBar->setValue(view.navigationCard()->mapTo(page->widget(), QPoint()).y());
    const auto scrolled = testing::waitUntilIdle(&view);
    QVERIFY2(scrolled.idle, qPrintable(scrolled.report));
    QVERIFY(view.uploadOptions()->uploadFilesButton()->visibleRegion().isEmpty());
    const int pageValue = pageBar->value();
    QWidget *start = rowStop(row(view, QStringLiteral("f01.txt")), stop);
    QVERIFY(tabTo(start));
    if (entryGone) {
        QVERIFY(testing::waitFor(manager->r2Service().deleteFile(QStringLiteral("f01.txt"))).success);
        names.removeOne(QStringLiteral("f01.txt"));
    }

    QTest::keyClick(start, Qt::Key_F5);
    QTRY_VERIFY(view.fileManager().isBusy());
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_COMPARE(rowNames(view), names);
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(pageBar->value(), pageValue);
    QWidget *focused = view.focusWidget();
    // Its entry gone, the next row's Delete stands where the chosen one was:
    // the focus goes to that row itself.
    FileRowView *after = row(view, entryGone ? QStringLiteral("f02.txt") : QStringLiteral("f01.txt"));
    QWidget *expected = entryGone && stop == u"deleteButton" ? after : rowStop(after, stop);
    QVERIFY2(focused == expected,
             focused ? qPrintable(focused->objectName() + u' ' + focused->metaObject()->className()) : "no focus");
}

void TestFileStorageViews::aRenameKeepsTheFocusOnTheRenamedRow_data()
{
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QString>("newName");
    QTest::newRow("sorted further down") << "f01.txt" << "z.txt";
    QTest::newRow("sorted further up") << "f05.txt" << "a.txt";
}

// Renamed from its row's Rename button with the keyboard, an entry whose new
// name sorts it elsewhere keeps the focus on its own row's Rename button,
// not on the row that now sits where it was.
void TestFileStorageViews::aRenameKeepsTheFocusOnTheRenamedRow()
{
    QFETCH(QString, renamed);
    QFETCH(QString, newName);
    const auto manager = makeManager(QStringLiteral("still"));
    QStringList names = seedFiles(*manager, 10);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QToolButton *rename = row(view, renamed)->renameButton();
    QVERIFY(tabTo(rename));

    QTest::keyClick(rename, Qt::Key_Space);
    QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
    view.renameDialog()->field()->selectAll();
    QTest::keyClicks(view.renameDialog()->field(), newName);
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Return);
    names.removeOne(renamed);
    names.append(newName);
    names.sort();
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QWidget *focused = view.focusWidget();
    QVERIFY2(focused == row(view, newName)->renameButton(),
             focused ? qPrintable(focused->objectName() + u' ' + focused->metaObject()->className() + u' ' +
                                  (focused->parentWidget() ? focused->parentWidget()->objectName() : QString()))
                     : "no focus");
}

// Deleted with the mouse, an entry hands the focus to the row that came in
// its place, and that row shows it: Enter there, pressed by a user who saw
// where the focus went, asks nothing.
void TestFileStorageViews::aMouseDeleteShowsWhereTheFocusWent()
{
    const auto manager = makeManager(QStringLiteral("handed"));
    QStringList names = seedFiles(*manager, 10);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    {
        BoxAnswerer yes(true);
        QVERIFY(testing::clickWhenReachable(row(view, QStringLiteral("f01.txt"))->deleteButton()));
        names.removeOne(QStringLiteral("f01.txt"));
        QTRY_COMPARE(rowNames(view), names);
    }
    QTRY_VERIFY(!view.fileManager().isBusy());
    // The window is active again once the question has closed, as the
    // desktop makes it (offscreen, nothing does).
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    FileRowView *next = row(view, QStringLiteral("f02.txt"));
    QTRY_COMPARE(QApplication::focusWidget(), next);
    QTRY_COMPARE(FocusRings::ringedWidget(), next);

    QTest::keyClick(next, Qt::Key_Return);
    // A file's question opens at once, before any reply.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(view.findChildren<QMessageBox *>().isEmpty());
    QCOMPARE(rowNames(view), names);
}

void TestFileStorageViews::aClickWhereADeletedRowWasAsksNothing_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("next");
    // The list holds every row: the rows below close up.
    QTest::newRow("a short list") << 4 << "f01.txt" << "f02.txt";
    // The list scrolls in its card: the rows below close up within it.
    QTest::newRow("a list that scrolls") << 30 << "f01.txt" << "f02.txt";
}

// A row deleted with the mouse: the rows below close up and the next one's
// Delete comes under the pointer that has not moved. A click there without
// moving was aimed at the row that went; once the pointer moves, a click on
// the new row's Delete asks about that row.
void TestFileStorageViews::aClickWhereADeletedRowWasAsksNothing()
{
    QFETCH(int, files);
    QFETCH(QString, removed);
    QFETCH(QString, next);
    const auto manager = makeManager(QStringLiteral("still"));
    QStringList names = seedFiles(*manager, files);
    FileUploadView view(*manager);
    // All of it on the screen, where the pointer can be over it.
    view.move(0, 0);
    view.resize(760, 580);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view).mid(0, 3), names.mid(0, 3));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::waitUntilIdle(&view).idle);
    QAbstractButton *bin = row(view, removed)->deleteButton();
    QVERIFY(testing::wheelIntoView(bin));
    QVERIFY(testing::waitUntilIdle(&view).idle);
    const QPoint pointer = bin->mapTo(&view, bin->rect().center());
    restPointer(&view, pointer);
    {
        BoxAnswerer yes(true);
        QWidget *under = view.childAt(pointer);
        QCOMPARE(under, static_cast<QWidget *>(bin));
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer));
        QTRY_VERIFY(!row(view, removed));
        QTRY_VERIFY(!view.fileManager().isBusy());
    }
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QVERIFY(testing::runQueuedWork());
    // What stands under the still pointer now: the next row's Delete.
    FileRowView *nextRow = row(view, next);
    QVERIFY(nextRow);
    QTRY_COMPARE(view.childAt(pointer), static_cast<QWidget *>(nextRow->deleteButton()));

    {
        BoxAnswerer no(false);
        QWidget *under = view.childAt(pointer);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(no.question, QString());
        QVERIFY(view.findChildren<QMessageBox *>().isEmpty() || !QApplication::activeModalWidget());
    }
    QVERIFY(row(view, next));

    // Moved onto it, a click is a click: the next row's own question.
    const QPoint moved = pointer + QPoint(2, 0);
    restPointer(&view, moved);
    BoxAnswerer no(false);
    QWidget *under = view.childAt(moved);
    QCOMPARE(under, static_cast<QWidget *>(row(view, next)->deleteButton()));
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, moved));
    QTRY_VERIFY(no.question.contains(next));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(row(view, next));
}

void TestFileStorageViews::enterOnARowNeverAsksToDelete_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<bool>("asks");
    QTest::newRow("Enter on a file's bin") << "f00.txt" << "deleteButton" << int(Qt::Key_Return) << QString() << false;
    QTest::newRow("Enter on a file's Rename") << "f00.txt" << "renameButton" << int(Qt::Key_Enter) << QString()
                                             << false;
    QTest::newRow("Enter on a folder's bin") << "trip" << "deleteButton" << int(Qt::Key_Return) << "trip" << false;
    QTest::newRow("Enter on a folder's Open") << "trip" << "openButton" << int(Qt::Key_Return) << "trip" << false;
    QTest::newRow("Enter on a folder's row") << "trip" << QString() << int(Qt::Key_Return) << "trip" << false;
    // The button's own key still presses it.
    QTest::newRow("Space on a file's bin") << "f00.txt" << "deleteButton" << int(Qt::Key_Space) << QString() << true;
}

// Enter on a row is the row's own action: a folder opens, a file (which
// nothing here opens) stays as it is. It never presses Delete or Rename, and
// the folder it opens leaves the focus on no button of its rows: the first
// entry's row has it, where Space asks nothing either.
void TestFileStorageViews::enterOnARowNeverAsksToDelete()
{
    QFETCH(QString, entry);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, opens);
    QFETCH(bool, asks);
    const auto manager = makeManager(QStringLiteral("handed"));
    QStringList names = seedFiles(*manager, 2);
    // The folder third in its list, its first entry first in its own: a
    // focus handed on by place would come to c.jpg's bin.
    const QStringList inside{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    for (const QString &name : inside)
        put(*manager, QStringLiteral("trip/") + name);
    names.append(QStringLiteral("trip"));
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QWidget *pressed = button.isEmpty() ? static_cast<QWidget *>(row(view, entry))
                                        : row(view, entry)->findChild<QToolButton *>(button);
    QVERIFY(pressed);
    QVERIFY(tabTo(pressed));

    QTest::keyClick(pressed, Qt::Key(key));
    if (asks) {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        return;
    }
    if (!opens.isEmpty()) {
        QTRY_COMPARE(view.fileManager().currentPath(), opens);
        QTRY_COMPARE(rowNames(view), inside);
        QTRY_VERIFY(!view.fileManager().isBusy());
        QVERIFY(testing::runQueuedWork());
        QWidget *focused = QApplication::focusWidget();
        FileRowView *first = row(view, QStringLiteral("a.jpg"));
        QVERIFY2(focused && (focused == first || first->isAncestorOf(focused)) &&
                     !qobject_cast<QAbstractButton *>(focused),
                 focused ? qPrintable(focused->objectName() + u' ' +
                                      (focused->parentWidget() ? focused->parentWidget()->property("key").toString()
                                                               : QString()))
                         : "no focus");
        QCOMPARE(FocusRings::ringedWidget(), focused);
        QTest::keyClick(focused, Qt::Key_Space);
    }
    // The page answers a refresh once it has handled the keys before.
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(view.fileManager().currentPath(), opens);
    QCOMPARE(rowNames(view), opens.isEmpty() ? names : inside);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(view.findChildren<QMessageBox *>().isEmpty());
    QVERIFY(!view.renameDialog());
}

// Tab from the list goes through its rows in the order shown, each row and
// then its buttons, each with the ring and scrolled whole into the list's
// view, then on to what comes after the list; Backtab, from there, comes
// back the same way.
void TestFileStorageViews::tabGoesThroughEveryRow()
{
    const auto manager = makeManager(QStringLiteral("handed"));
    // More than the list shows at once, and a folder, with Open for Rename.
    QStringList names = seedFiles(*manager, 12);
    put(*manager, QStringLiteral("trip/a.jpg"));
    names.append(QStringLiteral("trip"));
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QScrollArea *list = view.fileList()->list();
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
    QList<QWidget *> stops;
    for (FileRowView *shown : view.fileList()->rows()) {
        stops << shown << (shown->openButton() ? shown->openButton() : shown->renameButton())
              << shown->deleteButton();
    }
    const auto inView = [list](QWidget *stop) {
        QWidget *shown = stop->parentWidget() == list->widget() ? stop : stop->parentWidget();
        return list->viewport()->rect().contains(QRect(shown->mapTo(list->viewport(), QPoint()), shown->size()));
    };
    const auto where = [](QWidget *focused) {
        if (!focused)
            return QStringLiteral("no focus");
        QWidget *shown = qobject_cast<FileRowView *>(focused) ? focused : focused->parentWidget();
        return focused->objectName() + u' ' + (shown ? shown->property("key").toString() : QString());
    };
    QVERIFY(tabTo(list));

    for (QWidget *stop : std::as_const(stops)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == stop, qPrintable(where(QApplication::focusWidget()) + QStringLiteral(" for ") + where(stop)));
        QCOMPARE(FocusRings::ringedWidget(), stop);
        QTRY_VERIFY2(inView(stop), qPrintable(where(stop)));
    }
    QWidget *after = view.uploadOptions()->uploadFilesButton();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    // From below the list, its last row comes into view again.
    list->verticalScrollBar()->setValue(0);
    for (qsizetype i = stops.size() - 1; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY2(QApplication::focusWidget() == stops.at(i),
                 qPrintable(where(QApplication::focusWidget()) + QStringLiteral(" for ") + where(stops.at(i))));
        QTRY_VERIFY2(inView(stops.at(i)), qPrintable(where(stops.at(i))));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
}

void TestFileStorageViews::tabAndBacktabReachEveryRowOfALongList_data()
{
    QTest::addColumn<int>("key");
    // Pressed one after another into the list, before anything else runs.
    QTest::addColumn<int>("atOnce");
    QTest::newRow("Tab from above") << int(Qt::Key_Tab) << 1;
    QTest::newRow("Backtab from below") << int(Qt::Key_Backtab) << 1;
    QTest::newRow("Backtab from below, three at once") << int(Qt::Key_Backtab) << 3;
}

// A folder longer than the rows built at once: Tab from the list reaches
// every row in the order shown and its buttons, each with the ring and
// scrolled whole into view, then what comes after the list; Backtab from
// below the list comes the same way back, also through the rows not built
// when it started, which are built over the next turns rather than all in
// the moment of the key; keys pressed meanwhile are not lost.
void TestFileStorageViews::tabAndBacktabReachEveryRowOfALongList()
{
    QFETCH(int, key);
    QFETCH(int, atOnce);
    const bool forward = key == Qt::Key_Tab;
    const auto manager = makeManager(QStringLiteral("handed"));
    seedFiles(*manager, 130);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(!view.fileList()->rows().isEmpty());
    QVERIFY(view.fileList()->rows().size() < 130);
    QStringList order;
    for (const R2FileItem &item : view.fileManager().sortedFiles())
        order << item.key + QStringLiteral(" fileRow") << item.key + QStringLiteral(" renameButton")
              << item.key + QStringLiteral(" deleteButton");
    QCOMPARE(order.size(), 3 * 130);
    if (!forward)
        std::reverse(order.begin(), order.end());
    QScrollArea *list = view.fileList()->list();
    const auto where = [](QWidget *focused) {
        if (!focused)
            return QStringLiteral("no focus");
        QWidget *shown = qobject_cast<FileRowView *>(focused) ? focused : focused->parentWidget();
        return (shown ? shown->property("key").toString() : QString()) + u' ' + focused->objectName();
    };
    const auto inView = [list](QWidget *focused) {
        QWidget *shown = qobject_cast<FileRowView *>(focused) ? focused : focused->parentWidget();
        return list->viewport()->rect().contains(QRect(shown->mapTo(list->viewport(), QPoint()), shown->size()));
    };
    // The list itself from above; from below, the Upload buttons, reached
    // the other way round the window without passing the list.
    QWidget *after = view.uploadOptions()->uploadFilesButton();
    QWidget *start = forward ? static_cast<QWidget *>(list) : after;
    QVERIFY(tabTo(start, Qt::Key(key)));

    for (int i = 1; i < atOnce; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    order.remove(0, atOnce - 1);
    bool first = true;
    for (const QString &stop : std::as_const(order)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        if (std::exchange(first, false))
            QVERIFY2(view.fileList()->rows().size() < 130, "every row built in the moment of the key");
        QTRY_COMPARE(where(QApplication::focusWidget()), stop);
        QCOMPARE(FocusRings::ringedWidget(), QApplication::focusWidget());
        QTRY_VERIFY2(inView(QApplication::focusWidget()), qPrintable(stop));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), forward ? after : static_cast<QWidget *>(list));

    // Each row stands in the window's focus chain in one stretch, its labels
    // with it: labels left behind pile up at the chain's end, and every row
    // built later is moved past all of them, so reaching the last of
    // thousands takes ever longer with each batch.
    QCOMPARE(view.fileList()->rows().size(), 130);
    const auto rowOf = [](QWidget *w) -> FileRowView * {
        for (; w; w = w->parentWidget()) {
            if (auto *row = qobject_cast<FileRowView *>(w))
                return row;
        }
        return nullptr;
    };
    QList<FileRowView *> stretches;
    QWidget *w = &view;
    do {
        w = w->nextInFocusChain();
        FileRowView *row = rowOf(w);
        if (row && (stretches.isEmpty() || stretches.constLast() != row))
            stretches << row;
    } while (w != &view);
    QCOMPARE(stretches, view.fileList()->rows());
}

// Rows built batch after batch, toward the last by Backtab, stand one under
// another in the order shown, each as tall as it asks (folders have no size
// line), as wide as the list, none over another and the last within the
// list's range; the window narrowed, every row takes the new width.
void TestFileStorageViews::rowsOfALongListStandInOrderAtEveryWidth()
{
    const auto manager = makeManager(QStringLiteral("handed"));
    seedFiles(*manager, 130);
    // Folders among the later batches, in sort order between the files.
    put(*manager, QStringLiteral("f50/a.txt"));
    put(*manager, QStringLiteral("f99/a.txt"));
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(!view.fileList()->rows().isEmpty());
    QVERIFY(tabTo(view.uploadOptions()->uploadFilesButton(), Qt::Key_Backtab));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTRY_COMPARE(view.fileList()->rows().size(), 132);
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(view.fileList()->rows().constLast()->deleteButton()));
    QWidget *host = view.fileList()->list()->widget();
    const auto standInOrder = [&](QString *why) {
        const QList<FileRowView *> rows = view.fileList()->rows();
        const QRect first = rows.constFirst()->geometry();
        int gap = -1;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QRect place = rows.at(i)->geometry();
            const QString key = rows.at(i)->item().key;
            const int asks = rows.at(i)->hasHeightForWidth() ? rows.at(i)->heightForWidth(place.width())
                                                             : rows.at(i)->sizeHint().height();
            if (place.left() != first.left() || place.width() != first.width() || place.height() != asks) {
                *why = key + QStringLiteral(" stands at %1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
                return false;
            }
            if (i > 0) {
                const int after = place.top() - rows.at(i - 1)->geometry().bottom();
                if (after <= 0 || (gap >= 0 && after != gap)) {
                    *why = key + QStringLiteral(" is %1 below the row before it").arg(after);
                    return false;
                }
                gap = after;
            }
        }
        if (first.width() < host->width() - 2 * first.left() || rows.constLast()->geometry().bottom() >= host->height()) {
            *why = QStringLiteral("the rows do not fill the list's width or run past its end");
            return false;
        }
        return true;
    };
    QString why;
    QVERIFY2(standInOrder(&why), qPrintable(why));
    // The folders came with the batches built on the way, not the first.
    QStringList later;
    for (FileRowView *shown : view.fileList()->rows().mid(60))
        later << shown->item().key;
    QVERIFY2(later.contains(QStringLiteral("f50/")) && later.contains(QStringLiteral("f99/")), qPrintable(later.join(u',')));
    const int wide = view.fileList()->rows().constFirst()->width();
    view.resize(700, 780);
    QTRY_VERIFY(view.fileList()->rows().constLast()->width() < wide);
    QTRY_VERIFY2(standInOrder(&why), qPrintable(why));
}

// The list keeps what each row asked for: a row in the middle of a long
// list that changes (its problem told and gone, its name taller, hidden and
// shown again) or a new room between rows moves the rows below it, and the
// list is as tall as its rows, no row over another and no gap left.
void TestFileStorageViews::aRowThatChangesRestacksTheRowsBelowIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a problem told, then gone") << QStringLiteral("problem");
    QTest::newRow("a name taking more room") << QStringLiteral("taller");
    QTest::newRow("a row hidden, then shown") << QStringLiteral("hidden");
    QTest::newRow("more room between rows") << QStringLiteral("spacing");
}

void TestFileStorageViews::aRowThatChangesRestacksTheRowsBelowIt()
{
    QFETCH(QString, change);
    const auto manager = makeManager(QStringLiteral("stacked"));
    seedFiles(*manager, 40);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(view.fileList()->rows().size() > 10);
    QWidget *host = view.fileList()->list()->widget();
    QLayout *column = host->layout();
    QVERIFY(column);
    const auto stacked = [&](QString *why) {
        const QMargins margins = column->contentsMargins();
        int bottom = -1;
        for (FileRowView *row : view.fileList()->rows()) {
            if (row->isHidden())
                continue;
            const QRect place = row->geometry();
            const int asks =
                row->hasHeightForWidth() ? row->heightForWidth(place.width()) : row->sizeHint().height();
            const int top = bottom < 0 ? margins.top() : bottom + 1 + column->spacing();
            if (place.top() != top || place.height() != asks) {
                *why = row->item().key + QStringLiteral(" stands at y %1, %2 tall; %3 and %4 were due")
                                             .arg(place.top())
                                             .arg(place.height())
                                             .arg(top)
                                             .arg(asks);
                return false;
            }
            bottom = place.bottom();
        }
        const int total = bottom + 1 + margins.bottom();
        if (column->sizeHint().height() != total || host->height() != total) {
            *why = QStringLiteral("the list is %1 tall and asks %2; its rows take %3")
                       .arg(host->height())
                       .arg(column->sizeHint().height())
                       .arg(total);
            return false;
        }
        return true;
    };
    QString why;
    QTRY_VERIFY2(stacked(&why), qPrintable(why));
    FileRowView *middle = view.fileList()->rows().at(view.fileList()->rows().size() / 2);
    const QList<std::function<void()>> steps = [&]() -> QList<std::function<void()>> {
        if (change == u"problem")
            return {[middle] { middle->setProblem(QStringLiteral("Could not delete the file.")); },
                    [middle] { middle->setProblem(std::nullopt); }};
        if (change == u"taller")
            return {[middle] { middle->nameLabel()->setFixedHeight(middle->nameLabel()->height() * 3); }};
        if (change == u"hidden")
            return {[middle] { middle->hide(); }, [middle] { middle->show(); }};
        return {[column] { column->setSpacing(column->spacing() + 12); }};
    }();
    const int tall = middle->height();
    for (const std::function<void()> &step : steps) {
        step();
        // What the change asks for is laid out first: the row's own layout too.
        QVERIFY(testing::runQueuedWork());
        if (change == u"taller")
            QTRY_VERIFY(middle->height() > tall);
        QTRY_VERIFY2(stacked(&why), qPrintable(change + QStringLiteral(": ") + why));
    }
}

// A folder of many pictures: each tile asks the store for its picture once
// it comes into the list's view, not when its row is built, so Backtab from
// below, which builds every row on its way, sends requests for what it shows
// and no more; rows scrolled to later load theirs then, once.
void TestFileStorageViews::picturesLoadAsTheirRowsComeIntoView()
{
    constexpr int kPictures = 200;
    QByteArray png;
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
    }
    const auto key = [](int i) { return QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')); };
    ScriptedStore store([&](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method != "GET")
            return {"404 Not Found", {}};
        if (path.endsWith(u".png"))
            return {"200 OK", png};
        QByteArray contents;
        for (int i = 0; i < kPictures; ++i)
            contents += "<Contents><Key>" + key(i).toLatin1() +
                        "</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                        "<ETag>\"e\"</ETag><Size>1</Size></Contents>";
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
                              contents + "</ListBucketResult>"};
    });
    const auto pictureRequests = [&store] {
        QStringList asked;
        for (const QString &request : store.requests()) {
            if (request.endsWith(u".png"))
                asked << request;
        }
        return asked;
    };
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    // Tall enough for the whole list: in a shorter window its foot is cut off.
    view.resize(900, 1000);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(!view.fileList()->rows().isEmpty());
    const int builtFirst = int(view.fileList()->rows().size());
    QVERIFY(builtFirst < kPictures);
    QScrollArea *list = view.fileList()->list();
    const auto painted = testing::waitUntilIdle(&view);
    QVERIFY2(painted.idle, qPrintable(painted.report));
    const auto tile = [](FileRowView *shown) { return shown->findChild<FileThumbnailView *>(); };
    // Wholly or in part, within the list's view and the window.
    const auto inView = [](QWidget *shown) { return !shown->visibleRegion().isEmpty(); };
    const auto shownRows = [&] {
        QList<FileRowView *> shown;
        for (FileRowView *each : view.fileList()->rows()) {
            if (inView(tile(each)))
                shown << each;
        }
        return shown;
    };
    const auto everyLoadEnded = [&] {
        for (FileRowView *each : view.fileList()->rows()) {
            if (tile(each)->isLoading())
                return false;
        }
        return true;
    };
    const QList<FileRowView *> top = shownRows();
    QVERIFY(!top.isEmpty());
    for (FileRowView *shown : top) {
        QCOMPARE(tile(shown)->tile(), FileThumbnailView::Tile::image);
        QTRY_VERIFY2(tile(shown)->hasPicture(), qPrintable(shown->item().key));
    }
    QTRY_VERIFY(everyLoadEnded());

    QVERIFY(tabTo(view.uploadOptions()->uploadFilesButton(), Qt::Key_Backtab));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTRY_COMPARE(view.fileList()->rows().size(), kPictures);
    FileRowView *last = view.fileList()->rows().constLast();
    QTRY_VERIFY(inView(tile(last)));
    QTRY_VERIFY(tile(last)->hasPicture());
    QTRY_VERIFY(everyLoadEnded());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    const qsizetype bottom = shownRows().size();
    // The top's, the foot's, and at most a viewful shown on the way while
    // the list grew.
    QStringList asked = pictureRequests();
    QVERIFY2(asked.size() <= top.size() + 2 * bottom, qPrintable(asked.join(u',')));
    QCOMPARE(QSet<QString>(asked.cbegin(), asked.cend()).size(), asked.size());

    // A row built but never in view has asked for nothing until it comes.
    FileRowView *middle = view.fileList()->rows().at(kPictures / 2);
    QVERIFY(!inView(middle) && !tile(middle)->isLoading() && !tile(middle)->hasPicture());
    QVERIFY(!asked.contains(QStringLiteral("GET /") + middle->item().key));
    QVERIFY(wheelUntil(list, [&] { return inView(tile(middle)); }, 120));
    QTRY_VERIFY(tile(middle)->hasPicture());
    // Back at the top the first tiles still hold their pictures, asked once.
    QScrollBar *bar = list->verticalScrollBar();
    QVERIFY(wheelUntil(list, [&] { return bar->value() == 0; }, 120));
    QTRY_VERIFY(everyLoadEnded());
    for (FileRowView *shown : top)
        QVERIFY2(tile(shown)->hasPicture(), qPrintable(shown->item().key));
    asked = pictureRequests();
    QCOMPARE(QSet<QString>(asked.cbegin(), asked.cend()).size(), asked.size());
}

void TestFileStorageViews::aClickOnARowFocusesItAndTabGoesOn_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("onName");
    QTest::newRow("the name of a row in the middle") << "f12.txt" << true;
    QTest::newRow("the edge of a row at the foot of the view") << QString() << false;
}

// A click on a row, scrolled down the list, gives that row the focus (no
// ring: the mouse put it there); Tab goes on to its buttons and Backtab
// back to the row before, and the list stays where the user scrolled it.
void TestFileStorageViews::aClickOnARowFocusesItAndTabGoesOn()
{
    QFETCH(QString, entry);
    QFETCH(bool, onName);
    const auto manager = makeManager(QStringLiteral("handed"));
    const QStringList names = seedFiles(*manager, 30);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QScrollArea *list = view.fileList()->list();
    QScrollBar *bar = list->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QVERIFY(wheelUntil(list, [&] { return bar->value() >= bar->maximum() / 3; }));
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    const auto whollyInView = [list](QWidget *shown) {
        return list->viewport()->rect().contains(QRect(shown->mapTo(list->viewport(), QPoint()), shown->size()));
    };
    FileRowView *clicked = nullptr;
    if (!entry.isEmpty()) {
        clicked = row(view, entry);
    } else {
        // The lowest row wholly in view.
        for (FileRowView *each : view.fileList()->rows()) {
            if (whollyInView(each))
                clicked = each;
        }
    }
    QVERIFY(clicked && whollyInView(clicked));
    const QList<FileRowView *> shown = view.fileList()->rows();
    FileRowView *before = shown.at(shown.indexOf(clicked) - 1);
    const int value = bar->value();

    if (onName)
        QTest::mouseClick(clicked->nameLabel(), Qt::LeftButton);
    else
        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(3, clicked->height() - 3));
    QCOMPARE(QApplication::focusWidget(), clicked);
    QVERIFY(!FocusRings::ringedWidget());
    QTest::keyClick(clicked, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), clicked->renameButton());
    QCOMPARE(FocusRings::ringedWidget(), clicked->renameButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), clicked);
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(bar->value(), value);
    QTest::keyClick(clicked, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), before->deleteButton());
    QTRY_VERIFY(whollyInView(before));
}

// A row's button the pointer jumps onto in one move, from outside the list, shows that
// the pointer is on it at once: the user aims there, and presses next.
void TestFileStorageViews::aPointerThatJumpsOntoARowButtonPointsAtIt_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Rename") << "renameButton";
    QTest::newRow("Delete") << "deleteButton";
}

void TestFileStorageViews::aPointerThatJumpsOntoARowButtonPointsAtIt()
{
    QFETCH(QString, button);
    const auto manager = makeManager(QStringLiteral("handed"));
    const QStringList names = seedFiles(*manager, 3);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    auto *target = row(view, QStringLiteral("f01.txt"))->findChild<QToolButton *>(button);
    QVERIFY(target && whollyVisible(target));
    const QImage plain = target->grab().toImage();
    // At rest on the page's heading, far from the row.
    restPointer(&view, QPoint(view.width() / 2, 8));
    QVERIFY(!target->underMouse());

    const QPoint onIt = target->mapTo(&view, target->rect().center());
    QTest::mouseMove(&view, onIt);
    QTRY_VERIFY(target->underMouse());
    QTRY_VERIFY(target->grab().toImage() != plain);
    // Off it again, it looks as it did.
    restPointer(&view, QPoint(view.width() / 2, 8));
    QTRY_COMPARE(target->grab().toImage(), plain);
}

// However many rows a folder has, the list is as tall as they are, up to its
// greatest height of 400, with as much room under its last row as over its
// first; taller, it has its scroll bar, and no row is ever cut off at its
// foot with no bar to reach it by. Also where the rows come within a few
// pixels of that height.
void TestFileStorageViews::theListScrollsExactlyWhenItsRowsDoNotFit()
{
    int files = 1;
    int folders = 1;
    ScriptedStore store([&files, &folders](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method != "GET")
            return {"404 Not Found", {}};
        QByteArray contents;
        for (int i = 0; i < folders; ++i)
            contents += "<CommonPrefixes><Prefix>d" + QByteArray::number(i) + "/</Prefix></CommonPrefixes>";
        for (int i = 0; i < files; ++i)
            contents += "<Contents><Key>f" + QByteArray::number(i) +
                        ".txt</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                        "<ETag>\"e\"</ETag><Size>1</Size></Contents>";
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
                              contents + "</ListBucketResult>"};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    QTRY_COMPARE(view.fileList()->rows().size(), 2);
    QTRY_VERIFY(!view.fileManager().isBusy());
    // A folder's row has no size or date line: the two heights give counts
    // whose rows end right at the list's greatest height.
    QVERIFY2(row(view, QStringLiteral("d0")) && row(view, QStringLiteral("f0.txt")), qPrintable(rowNames(view).join(u',')));
    const int folderRow = row(view, QStringLiteral("d0"))->sizeHint().height();
    const int fileRow = row(view, QStringLiteral("f0.txt"))->sizeHint().height();
    QScrollArea *list = view.fileList()->list();
    const int spacing = list->widget()->layout()->spacing();
    const QMargins margins = list->widget()->layout()->contentsMargins();
    QList<std::pair<int, int>> counts;
    for (int a = 0; a <= 12; ++a) {
        for (int b = 0; b <= 12; ++b) {
            const int rows = margins.top() + margins.bottom() + a * fileRow + b * folderRow + (a + b - 1) * spacing;
            if (a + b > 0 && rows >= 400 - 6 && rows <= 400 + 20)
                counts.append({a, b});
        }
    }
    QVERIFY2(!counts.isEmpty(), "no count of rows ends near the list's greatest height");
    for (const auto &[a, b] : std::as_const(counts)) {
        files = a;
        folders = b;
        const QString what = QStringLiteral("%1 files and %2 folders").arg(a).arg(b);
        QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
        QTRY_VERIFY2(view.fileList()->rows().size() == a + b, qPrintable(what));
        QTRY_VERIFY(!view.fileManager().isBusy());
        const auto settled = testing::waitUntilIdle(&view);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        FileRowView *first = view.fileList()->rows().constFirst();
        FileRowView *last = view.fileList()->rows().constLast();
        list->verticalScrollBar()->setValue(0);
        const int firstTop = first->mapTo(list->viewport(), QPoint()).y();
        const int under = list->viewport()->height() - last->mapTo(list->viewport(), QPoint(0, last->height())).y();
        const bool scrolls = list->verticalScrollBar()->isVisible() && list->verticalScrollBar()->maximum() > 0;
        const QString seen = QStringLiteral("%1: %2 px over the first row, %3 under the last in a view of %4, "
                                            "scroll bar %5")
                                 .arg(what)
                                 .arg(firstTop)
                                 .arg(under)
                                 .arg(list->viewport()->height())
                                 .arg(scrolls ? "on" : "off");
        QVERIFY2(scrolls ? under < 0 && list->height() == 400 : under == firstTop && list->height() <= 400,
                 qPrintable(seen));
    }
}

// A folder known only by its prefix has no size or date line: a failure
// told at its row gives the row a line it did not have, and the short list
// grows with it, the last row whole and no scroll bar needed to reach it.
void TestFileStorageViews::aFailureToldAtAFolderRowLeavesItWhole()
{
    ScriptedStore store([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "PUT")
            return {"403 Forbidden", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                     "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>"};
        if (method != "GET")
            return {"404 Not Found", {}};
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>"
                          "<Contents><Key>a.txt</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                          "<ETag>\"e\"</ETag><Size>1</Size></Contents>"
                          "<CommonPrefixes><Prefix>z/</Prefix></CommonPrefixes></ListBucketResult>"};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList({"a.txt", "z"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
    FileRowView *folder = row(view, QStringLiteral("z"));
    // The store refuses the copy: the manager tells the failure at the
    // entry it was asked about, this time the folder.
    QCOMPARE(testing::waitFor(view.fileManager().renameFile(QStringLiteral("z/"), QStringLiteral("y"))),
             QStringLiteral("z/"));
    QCOMPARE(view.fileManager().errorSubject(), QStringLiteral("z/"));
    QWidget *problem = folder->problemLabel();
    QTRY_VERIFY(problem->isVisible());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(view.fileList()->rows().constLast(), folder);
    QScrollArea *list = view.fileList()->list();
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    const int bottom = folder->mapTo(list->viewport(), QPoint(0, folder->height())).y();
    QVERIFY2(bottom <= list->viewport()->height(),
             qPrintable(QStringLiteral("row ends at %1 in a view of %2").arg(bottom).arg(list->viewport()->height())));
    QCOMPARE(folder->height(), folder->sizeHint().height());
}

void TestFileStorageViews::aRefusedDeleteIsToldAtItsRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("other");
    // The folder's contents are listed for the question before anything goes.
    QTest::addColumn<bool>("contentsRefused");
    QTest::newRow("file") << "a.txt"
                          << "z" << false;
    QTest::newRow("folder") << "z"
                            << "a.txt" << false;
    QTest::newRow("folder's contents") << "z"
                                       << "a.txt" << true;
}

// The store refuses a delete: the row stays, and says why in the place of
// its size and date, as a refused rename's does; once a delete of it goes
// through, no row is left with the line.
void TestFileStorageViews::aRefusedDeleteIsToldAtItsRow()
{
    QFETCH(QString, name);
    QFETCH(QString, other);
    QFETCH(bool, contentsRefused);
    QStringList keys{QStringLiteral("a.txt"), QStringLiteral("z/b.txt"), QStringLiteral("z/c.txt")};
    bool refusing = true;
    ScriptedStore *answering = nullptr;
    ScriptedStore store([&](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        const QString key = path.section(u'/', 2);
        const QString prefix = answering->query().queryItemValue(QStringLiteral("prefix"), QUrl::FullyDecoded);
        const bool delimited = answering->query().hasQueryItem(QStringLiteral("delimiter"));
        const bool refused = refusing && (method == "DELETE" || (contentsRefused && method == "GET" && !delimited));
        if (refused)
            return {"403 Forbidden", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                     "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>"};
        if (method == "DELETE") {
            keys.removeAll(key);
            return {"204 No Content", {}};
        }
        if (method != "GET" || !key.isEmpty())
            return {"404 Not Found", {}};
        QByteArray contents;
        QStringList folders;
        for (const QString &listed : std::as_const(keys)) {
            if (!listed.startsWith(prefix))
                continue;
            if (const qsizetype slash = listed.indexOf(u'/', prefix.size()); delimited && slash >= 0) {
                if (!folders.contains(listed.left(slash + 1)))
                    folders.append(listed.left(slash + 1));
                continue;
            }
            contents += "<Contents><Key>" + listed.toUtf8() +
                        "</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                        "<ETag>\"e\"</ETag><Size>1</Size></Contents>";
        }
        for (const QString &folder : std::as_const(folders))
            contents += "<CommonPrefixes><Prefix>" + folder.toUtf8() + "</Prefix></CommonPrefixes>";
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
                              contents + "</ListBucketResult>"};
    });
    answering = &store;
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(rowNames(view), QStringList({"a.txt", "z"}));
    QTRY_VERIFY(!view.fileManager().isBusy());

    {
        BoxAnswerer remove(true);
        QTest::mouseClick(row(view, name)->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(view.fileManager().errorMessage());
        QTRY_VERIFY(!view.fileManager().isBusy());
    }
    QVERIFY(view.fileManager().errorMessage());
    const QString told = *view.fileManager().errorMessage();
    QVERIFY2(told.contains(QStringLiteral("Access Denied")), qPrintable(told));
    QCOMPARE(rowNames(view), QStringList({"a.txt", "z"}));
    FileRowView *refused = row(view, name);
    QTRY_VERIFY(refused->problemLabel()->isVisible());
    QCOMPARE(refused->problemLabel()->text(), told);
    QVERIFY(whollyVisible(refused->problemLabel()));
    QVERIFY(row(view, other)->problemLabel()->isHidden());
    // Told once, at the row, as a refused rename is: not in the banner too.
    QVERIFY(view.fileList()->errorBanner()->isHidden());

    refusing = false;
    {
        BoxAnswerer remove(true);
        QTest::mouseClick(row(view, name)->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(rowNames(view), QStringList{other});
        QTRY_VERIFY(!view.fileManager().isBusy());
    }
    QVERIFY(!view.fileManager().errorMessage());
    QVERIFY(row(view, other)->problemLabel()->isHidden());
    QVERIFY(view.fileList()->errorBanner()->isHidden());
}

void TestFileStorageViews::aFailureWhoseRowWentIsToldInTheBanner_data()
{
    QTest::addColumn<bool>("remove");
    QTest::newRow("rename") << false;
    QTest::newRow("delete") << true;
}

// The store refuses a rename or a delete once a listing that came meanwhile
// no longer has the entry (a colleague removed it): no row is left to tell
// it, and the banner over the list does, for a rename as for a delete.
void TestFileStorageViews::aFailureWhoseRowWentIsToldInTheBanner()
{
    QFETCH(bool, remove);
    bool gone = false;
    ScriptedStore store([&gone](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "GET") {
            QByteArray contents;
            for (const QByteArray &key : {QByteArray("a.txt"), QByteArray("b.txt")}) {
                if (gone && key == "a.txt")
                    continue;
                contents += "<Contents><Key>" + key +
                            "</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                            "<ETag>\"e\"</ETag><Size>1</Size></Contents>";
            }
            return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                              "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
                                  contents + "</ListBucketResult>"};
        }
        // The copy and the delete wait until the test lets them answer.
        if (method == "PUT")
            return {"404 Not Found",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<Error><Code>NoSuchKey</Code><Message>The specified key does not exist.</Message></Error>",
                    0, true};
        if (method == "DELETE")
            return {"403 Forbidden",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>",
                    0, true};
        return {"404 Not Found", {}};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(rowNames(view), QStringList({"a.txt", "b.txt"}));
    QTRY_VERIFY(!view.fileManager().isBusy());

    {
        BoxAnswerer yes(true);
        if (remove) {
            QTest::mouseClick(row(view, QStringLiteral("a.txt"))->deleteButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(row(view, QStringLiteral("a.txt"))->renameButton(), Qt::LeftButton);
            QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
            view.renameDialog()->field()->selectAll();
            QTest::keyClicks(view.renameDialog()->field(), QStringLiteral("c.txt"));
            QTest::keyClick(view.renameDialog()->field(), Qt::Key_Return);
        }
        QTRY_COMPARE(store.held(), 1);
    }
    gone = true;
    // The question or the prompt that was over it has gone: the window is the user's again.
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_COMPARE(rowNames(view), QStringList{"b.txt"});
    QVERIFY(view.fileList()->errorBanner()->isHidden());
    store.answerHeld();
    QTRY_VERIFY(view.fileManager().errorMessage());
    QTRY_VERIFY(!view.fileManager().isBusy());
    const QString told = *view.fileManager().errorMessage();
    QTRY_VERIFY(view.fileList()->errorBanner()->isVisible());
    QCOMPARE(view.fileList()->errorText()->text(), told);
    QVERIFY(row(view, QStringLiteral("b.txt"))->problemLabel()->isHidden());

    QTest::mouseClick(view.fileList()->dismissButton(), Qt::LeftButton);
    QTRY_VERIFY(view.fileList()->errorBanner()->isHidden());
    QVERIFY(!view.fileManager().errorMessage());
}

// Renamed with the mouse to a name that sorts it further down, the entry's
// row goes from under the pointer, and its focus with it; the row that comes
// there takes no press until the pointer moves.
void TestFileStorageViews::aRenamedRowLeavesNoOtherButtonUnderThePointer()
{
    const auto manager = makeManager(QStringLiteral("handed"));
    QStringList names = seedFiles(*manager, 10);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::waitUntilIdle(&view).idle);
    QToolButton *rename = row(view, QStringLiteral("f01.txt"))->renameButton();
    QVERIFY(whollyVisible(rename));
    const QPoint pointer = rename->mapTo(&view, rename->rect().center());
    restPointer(&view, pointer);
    QTest::mouseClick(rename, Qt::LeftButton);
    QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
    view.renameDialog()->field()->selectAll();
    QTest::keyClicks(view.renameDialog()->field(), QStringLiteral("z.txt"));
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Return);
    names.removeOne(QStringLiteral("f01.txt"));
    names.append(QStringLiteral("z.txt"));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(!view.renameDialog());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(view.focusWidget(), row(view, QStringLiteral("z.txt"))->renameButton());

    FileRowView *there = row(view, QStringLiteral("f02.txt"));
    QWidget *under = view.childAt(pointer);
    QVERIFY(under);
    QVERIFY2(there->isAncestorOf(under), qPrintable(under->objectName()));
    // As the dialog goes, the desktop tells the window that the pointer is
    // on it again, where it rests: the button that came there looks like
    // one the pointer is not on (as a press there does nothing), and so
    // does the one that went.
    QEnterEvent entered{QPointF(pointer), QPointF(pointer), QPointF(view.mapToGlobal(pointer))};
    QApplication::sendEvent(view.windowHandle(), &entered);
    QVERIFY(testing::runQueuedWork());
    auto *cameThere = qobject_cast<QToolButton *>(under);
    QVERIFY(cameThere);
    const QImage plain = row(view, QStringLiteral("f05.txt"))->renameButton()->grab().toImage();
    QCOMPARE(cameThere->grab().toImage(), plain);
    QCOMPARE(row(view, QStringLiteral("z.txt"))->deleteButton()->grab().toImage(),
             row(view, QStringLiteral("f05.txt"))->deleteButton()->grab().toImage());
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer));
    QVERIFY(testing::runQueuedWork());
    QVERIFY(!view.renameDialog());
    QVERIFY(view.findChildren<QMessageBox *>().isEmpty());
    // Once the pointer has moved onto it, it is that row's button.
    restPointer(&view, pointer + QPoint(1, 0));
    under = view.childAt(pointer + QPoint(1, 0));
    QCOMPARE(under, cameThere);
    QTRY_VERIFY(cameThere->grab().toImage() != plain);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer + QPoint(1, 0)));
    QTRY_VERIFY(view.renameDialog() || !view.findChildren<QMessageBox *>().isEmpty());
    QCOMPARE(view.selectedFileForRename() ? view.selectedFileForRename()->key : QString(), QStringLiteral("f02.txt"));
    view.renameDialog()->reject();
}

// Renamed by Enter in its prompt to a name that keeps its place, the entry's
// row is built anew under the pointer that pressed Rename, still at rest
// there: its Rename is the button the pointer was aimed at, whatever the
// entry is called now, and a click on it opens the prompt again, each time.
void TestFileStorageViews::aRowsRenameOpensAgainAfterARenameByEnter()
{
    const auto manager = makeManager(QStringLiteral("handed"));
    QStringList names = seedFiles(*manager, 6);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::waitUntilIdle(&view).idle);
    QToolButton *first = row(view, QStringLiteral("f01.txt"))->renameButton();
    QVERIFY(whollyVisible(first));
    const QPoint pointer = first->mapTo(&view, first->rect().center());
    restPointer(&view, pointer);

    QString current = QStringLiteral("f01.txt");
    for (const QString &next : {QStringLiteral("f01a.txt"), QStringLiteral("f01b.txt"), QString()}) {
        QWidget *under = view.childAt(pointer);
        QCOMPARE(under, row(view, current)->renameButton());
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer));
        QTRY_VERIFY2(view.renameDialog() && view.renameDialog()->isVisible(), qPrintable(current));
        QCOMPARE(view.selectedFileForRename() ? view.selectedFileForRename()->key : QString(), current);
        if (next.isEmpty())
            break;
        NamePromptDialog *dialog = view.renameDialog();
        dialog->field()->selectAll();
        QTest::keyClicks(dialog->field(), next);
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        names.replace(names.indexOf(current), next);
        QTRY_COMPARE(rowNames(view), names);
        QTRY_VERIFY(!view.fileManager().isBusy());
        QTRY_VERIFY(!view.renameDialog());
        const auto settled = testing::waitUntilIdle(&view);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        QCOMPARE(QCursor::pos(), view.mapToGlobal(pointer));
        current = next;
    }
    view.renameDialog()->reject();
}

// A listing that keeps the focused row's entry as it was (an upload ended,
// another entry came) leaves the focus where it is: no focus-out, and no
// ring shown on a control the user reached with the mouse.
void TestFileStorageViews::aListingLeavesTheFocusOnARowItKeeps()
{
    const auto manager = makeManager(QStringLiteral("handed"));
    QStringList names = seedFiles(*manager, 3);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    // A mouse user's focus, on the row they clicked: no ring on it.
    FileRowView *clicked = row(view, QStringLiteral("f01.txt"));
    QVERIFY(testing::clickWhenReachable(clicked->nameLabel()));
    QVERIFY(clicked->hasFocus());
    QVERIFY(testing::runQueuedWork());
    QVERIFY(!FocusRings::ringedWidget());
    FocusOutCounter focusOuts(clicked);

    QTemporaryDir local;
    const QString path = local.filePath(QStringLiteral("a.txt"));
    writeFile(path, "arrives above");
    view.handleFilesChosen({path});
    QTRY_COMPARE(rowNames(view), QStringList{QStringLiteral("a.txt")} + names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(QApplication::focusWidget(), clicked);
    QCOMPARE(focusOuts.count, 0);
    QVERIFY(!FocusRings::ringedWidget());
}

// The folder listed again while a rename runs (F5 during a slow copy) is not
// that rename's outcome: the focus stays held until the rename has ended,
// then goes to the renamed entry's row, not to the row left in its place.
void TestFileStorageViews::aHeldFocusWaitsForItsOwnAction()
{
    bool renamed = false;
    ScriptedStore store([&renamed](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        // The copy waits until the test lets it go.
        if (method == "PUT")
            return {"200 OK", "<CopyObjectResult><ETag>\"e\"</ETag></CopyObjectResult>", 0, true};
        if (method == "DELETE") {
            renamed = true;
            return {"204 No Content", {}};
        }
        Q_UNUSED(path);
        QByteArray contents;
        for (const char *name : {"f00.txt", "f01.txt", "f02.txt", "f03.txt"}) {
            const QByteArray key = renamed && QByteArray(name) == "f01.txt" ? "z.txt" : name;
            contents += "<Contents><Key>" + key + "</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                        "<ETag>\"e\"</ETag><Size>1</Size></Contents>";
        }
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
                              contents + "</ListBucketResult>"};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), QStringList({"f00.txt", "f01.txt", "f02.txt", "f03.txt"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QToolButton *rename = row(view, QStringLiteral("f01.txt"))->renameButton();
    QVERIFY(tabTo(rename));
    QTest::keyClick(rename, Qt::Key_Space);
    QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
    view.renameDialog()->field()->selectAll();
    QTest::keyClicks(view.renameDialog()->field(), QStringLiteral("z.txt"));
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Return);
    QTRY_COMPARE(store.held(), 1);
    QTRY_VERIFY(!view.renameDialog());
    // The window is active again once the dialog has closed, as the desktop
    // makes it (offscreen, nothing does): F5 reaches it.
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));

    // The copy is still on its way: the folder is listed again meanwhile,
    // and the focus stays held through that listing.
    const auto listings = [&store] { return store.requests().filter(QStringLiteral("GET ")).size(); };
    const qsizetype listed = listings();
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_COMPARE(listings(), listed + 1);
    QTRY_VERIFY(!view.fileManager().isLoading());
    QCOMPARE(rowNames(view), QStringList({"f00.txt", "f01.txt", "f02.txt", "f03.txt"}));
    const auto relisted = testing::waitUntilIdle(&view);
    QVERIFY2(relisted.idle, qPrintable(relisted.report));
    QCOMPARE(view.focusWidget(), static_cast<QWidget *>(view.fileList()));
    store.answerHeld();
    QTRY_COMPARE(rowNames(view), QStringList({"f00.txt", "f02.txt", "f03.txt", "z.txt"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QWidget *focused = view.focusWidget();
    QVERIFY2(focused == row(view, QStringLiteral("z.txt"))->renameButton(),
             focused ? qPrintable(focused->objectName() + u' ' +
                                  (focused->parentWidget() ? focused->parentWidget()->property("key").toString()
                                                           : QString()))
                     : "no focus");
}

void TestFileStorageViews::anEntryActedOnSaysSoUntilTheStoreAnswers_data()
{
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("told");
    QTest::newRow("rename") << false << QStringLiteral("Renaming…");
    QTest::newRow("delete") << true << QStringLiteral("Deleting…");
}

// The store is slow: from the moment the action is sent until it has ended
// the row says what is underway and offers nothing to press on the entry as
// it was, and no ring frames the list while the row waits.
void TestFileStorageViews::anEntryActedOnSaysSoUntilTheStoreAnswers()
{
    QFETCH(bool, remove);
    QFETCH(QString, told);
    QStringList names{"f00.txt", "f01.txt", "f02.txt"};
    ScriptedStore store([&names, remove](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT")
            return {"200 OK", "<CopyObjectResult><ETag>\"e\"</ETag></CopyObjectResult>", 0, true};
        if (method == "DELETE") {
            names.removeAll(QStringLiteral("f01.txt"));
            if (!remove)
                names.append(QStringLiteral("z.txt"));
            return {"204 No Content", {}, 0, remove};
        }
        Q_UNUSED(path);
        return listingOf(names);
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), QStringList({"f00.txt", "f01.txt", "f02.txt"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
    FileRowView *acted = row(view, QStringLiteral("f01.txt"));
    QToolButton *button = remove ? acted->deleteButton() : acted->renameButton();
    QVERIFY(tabTo(button));
    // Reached by real keys, as the keyboard's user does: the focus shows.
    QTest::keyClick(button, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
    QCOMPARE(FocusRings::ringedWidget(), static_cast<QWidget *>(button));
    QTest::keyClick(button, Qt::Key_Space);
    if (remove) {
        QPointer<QMessageBox> asked;
        QTRY_VERIFY((asked = view.findChild<QMessageBox *>(QStringLiteral("deleteFileConfirmation"))) &&
                    asked->isVisible());
        QTest::mouseClick(buttonLabelled(asked, QStringLiteral("Delete")), Qt::LeftButton);
    } else {
        QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
        view.renameDialog()->field()->selectAll();
        QTest::keyClicks(view.renameDialog()->field(), QStringLiteral("z.txt"));
        QTest::keyClick(view.renameDialog()->field(), Qt::Key_Return);
    }
    QTRY_COMPARE(store.held(), 1);
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));

    QTRY_VERIFY(acted->underwayLabel()->isVisible());
    QCOMPARE(acted->underwayLabel()->text(), told);
    for (QToolButton *action : {acted->renameButton(), acted->deleteButton()})
        QVERIFY(!action->isEnabled());
    // The keys were in use: a ring may show, but not round the whole list and its sort bar.
    QWidget *ringed = FocusRings::ringedWidget();
    QVERIFY2(!ringed || !ringed->isAncestorOf(view.fileList()->sortBar()),
             ringed ? ringed->metaObject()->className() : "");
    // A second press asks nothing and sends nothing.
    const qsizetype sent = store.requests().size();
    QTest::mouseClick(remove ? acted->deleteButton() : acted->renameButton(), Qt::LeftButton);
    QVERIFY(testing::runQueuedWork());
    QVERIFY(!view.renameDialog());
    QVERIFY(!view.findChild<QMessageBox *>(QStringLiteral("deleteFileConfirmation")) ||
            !view.findChild<QMessageBox *>(QStringLiteral("deleteFileConfirmation"))->isVisible());
    QCOMPARE(store.requests().size(), sent);
    // The others are as they were.
    for (FileRowView *other : view.fileList()->rows()) {
        if (other != acted)
            QVERIFY(other->underwayLabel()->isHidden() && other->deleteButton()->isEnabled());
    }

    store.answerHeld();
    const QStringList after = remove ? QStringList{"f00.txt", "f02.txt"} : QStringList{"f00.txt", "f02.txt", "z.txt"};
    QTRY_COMPARE(rowNames(view), after);
    QTRY_VERIFY(!view.fileManager().isBusy());
    for (FileRowView *shown : view.fileList()->rows())
        QVERIFY(shown->underwayLabel()->isHidden() && shown->deleteButton()->isEnabled());
}

void TestFileStorageViews::aRefusedRenameKeepsWhatWasTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::newRow("no extension") << "zeta" << "x" << "x";
    QTest::newRow("extension kept") << "report.pdf" << "summary.pdf" << "summary";
}

// The store refuses: the row tells why in the room it has, and its next
// Rename offers what the user typed, selected as a first prompt selects,
// until the folder is listed again.
void TestFileStorageViews::aRefusedRenameKeepsWhatWasTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    ScriptedStore store([name](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT")
            return {"403 Forbidden", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                     "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>"};
        Q_UNUSED(path);
        return listingOf({QStringLiteral("another.txt"), name});
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view).size(), 2);
    QTRY_VERIFY(!view.fileManager().isBusy());

    const auto openRename = [&view](FileRowView *renamed) {
        QTest::mouseClick(renamed->renameButton(), Qt::LeftButton);
        return QTest::qWaitFor([&view] { return view.renameDialog() && view.renameDialog()->isVisible(); });
    };
    FileRowView *renamed = row(view, name);
    QVERIFY(openRename(renamed));
    view.renameDialog()->field()->selectAll();
    QTest::keyClicks(view.renameDialog()->field(), typed);
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Return);
    QTRY_VERIFY(!view.renameDialog());
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(renamed->problemLabel()->isVisible());

    // The message has the row's line to itself: cut only where that ends.
    const QString told = renamed->problemLabel()->text();
    QVERIFY2(told.startsWith(QStringLiteral("Failed to rename file")), qPrintable(told));
    QVERIFY(testing::waitUntilIdle(&view).idle);
    const int needed = renamed->problemLabel()->fontMetrics().horizontalAdvance(told);
    QVERIFY2(renamed->problemLabel()->width() >= needed,
             qPrintable(QStringLiteral("%1 wide for %2").arg(renamed->problemLabel()->width()).arg(needed)));
    QVERIFY(renamed->problemLabel()->geometry().right() < renamed->renameButton()->geometry().left());

    QVERIFY(openRename(renamed));
    QCOMPARE(view.renameDialog()->field()->text(), typed);
    QCOMPARE(view.renameDialog()->field()->selectedText(), selected);
    // Cancelled, the prompt leaves the name kept for the next one.
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Escape);
    QTRY_VERIFY(!view.renameDialog());
    QVERIFY(openRename(renamed));
    QCOMPARE(view.renameDialog()->field()->text(), typed);
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Escape);
    QTRY_VERIFY(!view.renameDialog());
    // Another row offers its own name.
    QVERIFY(openRename(row(view, QStringLiteral("another.txt"))));
    QCOMPARE(view.renameDialog()->field()->text(), QStringLiteral("another.txt"));
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Escape);
    QTRY_VERIFY(!view.renameDialog());

    // Listed again, the folder shows what is true now, and the prompt its name.
    QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(openRename(row(view, name)));
    QCOMPARE(view.renameDialog()->field()->text(), name);
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Escape);
    QTRY_VERIFY(!view.renameDialog());
}

// Refresh pressed, by a click or a key, keeps the focus through its listing:
// the next Space lists again, it opens no New Folder prompt.
void TestFileStorageViews::refreshKeepsTheFocusThroughItsListing()
{
    bool hold = false;
    ScriptedStore store([&hold](const QByteArray &, const QString &) -> ScriptedStore::Answer {
        ScriptedStore::Answer listing = listingOf({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        listing.held = hold;
        return listing;
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view).size(), 2);
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto listings = [&store] { return store.requests().filter(QStringLiteral("GET ")).size(); };

    hold = true;
    const qsizetype before = listings();
    QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
    QTRY_COMPARE(store.held(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view.refreshButton()));
    hold = false;
    store.answerHeld();
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view.refreshButton()));

    QTest::keyClick(view.refreshButton(), Qt::Key_Space);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(listings(), before + 2);
    QVERIFY(testing::runQueuedWork());
    QVERIFY(!view.findChild<NamePromptDialog *>() || !view.findChild<NamePromptDialog *>()->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view.refreshButton()));
}

void TestFileStorageViews::refreshSaysSoUntilItsListingEnds_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("listed") << false;
    QTest::newRow("refused") << true;
}

// Refresh pressed against a store that takes its time: Refresh says the
// folder is being listed, in its own place (nothing beside it or in the
// list moves, its focus stays), until the listing has ended, or has failed
// and says so.
void TestFileStorageViews::refreshSaysSoUntilItsListingEnds()
{
    QFETCH(bool, fails);
    bool hold = false;
    ScriptedStore store([&hold, fails](const QByteArray &, const QString &) -> ScriptedStore::Answer {
        if (hold && fails)
            return {"500 Internal Server Error",
                    "<Error><Code>InternalError</Code><Message>We encountered an internal error.</Message></Error>", 0,
                    true};
        ScriptedStore::Answer listing = listingOf({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        listing.held = hold;
        return listing;
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view).size(), 2);
    QTRY_VERIFY(!view.fileManager().isBusy());
    // The listing's end leaves layout passes queued: the places to hold are
    // those the page settles in, not one it passes through on the way.
    QVERIFY(testing::runQueuedWork());
    QPushButton *refresh = view.refreshButton();
    QCOMPARE(refresh->text(), QStringLiteral("Refresh"));
    const auto placeOf = [&view](QWidget *widget) { return QRect(widget->mapTo(&view, QPoint()), widget->size()); };
    const QRect refreshAt = placeOf(refresh);
    const QRect newFolderAt = placeOf(view.newFolderButton());
    const QRect firstRowAt = placeOf(row(view, QStringLiteral("a.txt")));

    hold = true;
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTRY_COMPARE(store.held(), 1);
    QTRY_COMPARE(refresh->text(), QStringLiteral("Refreshing…"));
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(placeOf(refresh), refreshAt);
    QCOMPARE(placeOf(view.newFolderButton()), newFolderAt);
    QCOMPARE(placeOf(row(view, QStringLiteral("a.txt"))), firstRowAt);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(refresh));
    QVERIFY(refresh->isEnabled());

    store.answerHeld();
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_COMPARE(refresh->text(), QStringLiteral("Refresh"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(refresh));
    QCOMPARE(view.fileList()->errorBanner()->isVisible(), fails);
    if (fails)
        QVERIFY2(view.fileList()->errorText()->text().contains(QStringLiteral("InternalError")),
                 qPrintable(view.fileList()->errorText()->text()));
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(placeOf(refresh), refreshAt);
    QCOMPARE(placeOf(view.newFolderButton()), newFolderAt);
}

// The ring is drawn inside the control it frames, about 4 px deep: a
// breadcrumb's name keeps clear of it on every side.
void TestFileStorageViews::theBreadcrumbsFocusRingLeavesItsLettersClear()
{
    ScriptedStore store([](const QByteArray &, const QString &) { return ScriptedStore::emptyListing(); });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QPushButton *root = view.breadcrumbButtons().value(0);
    QVERIFY(root);
    QVERIFY(testing::tabTo(root));
    QTRY_COMPARE(FocusRings::ringedWidget(), static_cast<QWidget *>(root));
    const QRect letters = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                              root->fontMetrics().size(Qt::TextSingleLine, root->text()), root->rect());
    constexpr int ringDepth = 4;
    QVERIFY2(root->rect().adjusted(ringDepth, ringDepth, -ringDepth, -ringDepth).contains(letters),
             qPrintable(QStringLiteral("letters %1x%2 in a button of %3x%4")
                            .arg(letters.width())
                            .arg(letters.height())
                            .arg(root->width())
                            .arg(root->height())));
}

// The store goes away while a file is being sent (as a killed one goes): the
// transfer was cut, and that is what the row and the report say, not the
// "Connection refused" of the attempt the network layer makes after it. The
// store takes none of the body, so the upload is part way when it goes,
// however fast the machine.
void TestFileStorageViews::anUploadCutByAStoreThatWentAwayIsToldAsLost()
{
    ScriptedStore store([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        return ScriptedStore::emptyListing();
    });
    store.holdBodyOf(QStringLiteral("PUT /uploads/big.bin"));
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QTemporaryDir local;
    const QString big = local.filePath(QStringLiteral("big.bin"));
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Far more than the connection buffers while the store takes nothing.
        QVERIFY(file.resize(qint64(64) << 20));
    }
    view.handleFilesChosen({big});
    QTRY_VERIFY(store.requests().contains(QStringLiteral("PUT /uploads/big.bin")));
    const auto sending = [&manager] {
        for (const UploadProgress &record : manager->r2Service().records())
            if (record.uploadedBytes > 0 && record.uploadedBytes < record.totalBytes)
                return true;
        return false;
    };
    QTRY_VERIFY(sending());
    store.goAway();
    QTRY_VERIFY(!view.fileManager().isBusy());
    const QString lost = QStringLiteral("The connection to the store was lost while sending");
    QTRY_VERIFY(view.uploadErrorBanner()->isVisible());
    const QString report = view.uploadErrorBanner()->textLabel()->text();
    QVERIFY2(report.contains(lost + QStringLiteral(" (1 file): big.bin")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(report));
    const QStringList details = detailTexts(view);
    QCOMPARE(details.size(), 1);
    QVERIFY2(details.first().contains(lost), qPrintable(details.first()));
}

// A reason too long for the row's width keeps to the row's line: the row is
// as tall failed as it was waiting, and Stop and the rows below stay where
// the pointer aims. The whole reason is the line's text and tooltip.
void TestFileStorageViews::aRowThatFailsMovesNothingUnderThePointer()
{
    const QByteArray refusal = "<Error><Code>AccessDenied</Code><Message>The request was refused because the "
                               "credentials it was signed with are not allowed to write to this bucket at this "
                               "time of day</Message></Error>";
    ScriptedStore store([&refusal](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "GET")
            return ScriptedStore::emptyListing();
        if (path.endsWith(u"a.bin"))
            return {"403 Forbidden", refusal, 0, true};
        return {};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(560, 600);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QStringList files;
    for (const QString &name : {QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")}) {
        files << m_dir.filePath(name);
        writeFile(files.constLast(), QByteArray(1024, 'x'));
    }
    view.handleFilesChosen(files);
    QTRY_COMPARE(store.held(), 1);
    QTRY_COMPARE(view.progressRows().size(), 3);
    QVERIFY(testing::runQueuedWork());
    const auto placeOf = [&view](QWidget *widget) { return QRect(widget->mapTo(&view, QPoint()), widget->size()); };
    UploadProgressRow *failing = view.progressRows().first();
    const QRect rowAt = placeOf(failing);
    const QRect stopAt = placeOf(view.stopUploadsButton());
    const QRect nextAt = placeOf(view.progressRows().at(1)->cancelButton());

    store.answerHeld();
    QTRY_VERIFY(failing->record().isFailed());
    QTRY_VERIFY(store.requests().contains(QStringLiteral("PUT /uploads/b.bin")));
    QVERIFY(testing::runQueuedWork());
    QVERIFY2(failing->detailLabel()->text().contains(QStringLiteral("time of day")),
             qPrintable(failing->detailLabel()->text()));
    QCOMPARE(failing->detailLabel()->toolTip(), failing->detailLabel()->text());
    QCOMPARE(placeOf(failing), rowAt);
    QCOMPARE(placeOf(view.stopUploadsButton()), stopAt);
    QCOMPARE(placeOf(view.progressRows().at(1)->cancelButton()), nextAt);
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::aFailedListingIsToldAsAFailureNotAnEmptyFolder_data()
{
    QTest::addColumn<bool>("listedBefore");
    // What the folder's listing before the failed one brought.
    QTest::addColumn<QStringList>("namesBefore");
    QTest::newRow("first listing") << false << QStringList{};
    QTest::newRow("refresh of a listed folder")
        << true << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    QTest::newRow("refresh of an empty folder") << true << QStringList{};
}

// While a folder is first listed the card claims no count and no empty
// folder; once its listing failed, the failure with its Try Again is all
// the list says, until the listing tried again ends. A folder listed before
// keeps the rows its last listing brought under the failure; one listed
// empty shows the failure alone, never an empty folder.
void TestFileStorageViews::aFailedListingIsToldAsAFailureNotAnEmptyFolder()
{
    QFETCH(bool, listedBefore);
    QFETCH(QStringList, namesBefore);
    bool fails = !listedBefore;
    bool hold = true;
    QStringList names = namesBefore;
    ScriptedStore store([&fails, &hold, &names](const QByteArray &, const QString &) -> ScriptedStore::Answer {
        ScriptedStore::Answer answer =
            fails ? ScriptedStore::Answer{"500 Internal Server Error",
                                          "<Error><Code>InternalError</Code><Message>We encountered an internal "
                                          "error.</Message></Error>"}
                  : listingOf(names);
        answer.held = hold;
        return answer;
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    FileListSection *list = view.fileList();
    QLabel *count = sectionSubtitle(view.filesCard());
    QVERIFY(count);
    const auto saysOnlyThatItLoads = [&] {
        QTRY_VERIFY(list->loadingRow()->isVisible());
        QVERIFY(count->isHidden());
        QVERIFY(list->emptyState()->isHidden());
        QVERIFY(list->errorBanner()->isHidden());
        QVERIFY(list->list()->isHidden());
    };
    QTRY_COMPARE(store.held(), 1);
    if (listedBefore) {
        store.answerHeld();
        QTRY_VERIFY(!view.fileManager().isBusy());
        if (namesBefore.isEmpty())
            QTRY_VERIFY(list->emptyState()->isVisible());
        QTRY_COMPARE(rowNames(view), namesBefore);
        fails = true;
        QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(store.held(), 1);
    } else {
        saysOnlyThatItLoads();
    }

    store.answerHeld();
    QTRY_VERIFY(list->errorBanner()->isVisible());
    QVERIFY(list->errorText()->text().contains(QStringLiteral("InternalError")));
    QVERIFY(list->errorBanner()->retryButton()->isVisible());
    QCOMPARE(list->errorBanner()->retryButton()->text(), QStringLiteral("Try Again"));
    QVERIFY(list->dismissButton()->isHidden());
    QVERIFY(list->emptyState()->isHidden());
    QVERIFY(list->loadingRow()->isHidden());
    const bool rowsKept = !namesBefore.isEmpty();
    if (rowsKept) {
        // The rows stand under the failure, as the last listing brought them.
        QVERIFY(list->list()->isVisible());
        QCOMPARE(rowNames(view), namesBefore);
        QCOMPARE(count->text(), QStringLiteral("2 items"));
    } else {
        QVERIFY(list->list()->isHidden());
        QVERIFY2(count->isHidden(), qPrintable(count->text()));
    }

    // Tried again from the keyboard: the focus waits through the listing
    // and goes to the first row it brings. Rows kept stay until it ends.
    fails = false;
    names = QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    QVERIFY(tabTo(list->errorBanner()->retryButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(store.held(), 1);
    if (rowsKept) {
        QVERIFY(list->list()->isVisible());
        QVERIFY(list->emptyState()->isHidden());
    } else {
        saysOnlyThatItLoads();
    }
    store.answerHeld();
    QTRY_COMPARE(rowNames(view), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    QTRY_VERIFY(list->list()->isVisible());
    QCOMPARE(count->text(), QStringLiteral("2 items"));
    QVERIFY(list->errorBanner()->isHidden());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->rows().constFirst()));
}

// "Delete File?" answers Delete in red and a plain Cancel, without the
// style's cross a standard Cancel carries; Enter where the question opens
// keeps the file, and only a press on Delete, by Enter or Space once the
// keyboard is moved there, deletes it.
void TestFileStorageViews::theDeleteQuestionsDeleteLooksLikeWhatItDoes()
{
    // A style that gives the buttons of dialogs their icons, as desktops do.
    class ButtonsWithIcons final : public QProxyStyle {
    public:
        using QProxyStyle::QProxyStyle;
        int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                      QStyleHintReturn *returned) const override
        {
            if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
                return 1;
            return QProxyStyle::styleHint(hint, option, widget, returned);
        }
    };
    const QString styleName = QApplication::style()->name();
    QApplication::setStyle(new ButtonsWithIcons(QStyleFactory::create(styleName)));
    const auto restore = qScopeGuard([&styleName] { QApplication::setStyle(QStyleFactory::create(styleName)); });

    QStringList names{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    ScriptedStore store([&names](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method == "DELETE") {
            names.removeAll(path.section(u'/', -1));
            return {"204 No Content", {}};
        }
        return listingOf(names);
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto deletes = [&store] { return store.requests().filter(QStringLiteral("DELETE ")).size(); };
    const auto ask = [&view]() -> QMessageBox * {
        QToolButton *bin = row(view, QStringLiteral("a.txt"))->deleteButton();
        if (!testing::clickWhenReachable(bin))
            return nullptr;
        QPointer<QMessageBox> asked;
        if (!QTest::qWaitFor([&] {
                return (asked = view.findChild<QMessageBox *>(QStringLiteral("deleteFileConfirmation"))) &&
                       asked->isVisible();
            }))
            return nullptr;
        return asked;
    };

    QMessageBox *asked = ask();
    QVERIFY(asked);
    QAbstractButton *remove = nullptr;
    QAbstractButton *cancel = nullptr;
    for (QAbstractButton *button : asked->buttons()) {
        const QMessageBox::ButtonRole role = asked->buttonRole(button);
        QVERIFY2(role == QMessageBox::DestructiveRole || role == QMessageBox::RejectRole, qPrintable(button->text()));
        (role == QMessageBox::DestructiveRole ? remove : cancel) = button;
    }
    QVERIFY(remove && cancel);
    QCOMPARE(remove->text(), QStringLiteral("Delete"));
    const QColor red = theme::color(ColorRole::Red);
    QCOMPARE(remove->palette().color(QPalette::Active, QPalette::ButtonText), red);
    QVERIFY(cancel->palette().color(QPalette::Active, QPalette::ButtonText) != red);
    QVERIFY(cancel->icon().isNull());
    QCOMPARE(asked->defaultButton(), cancel);
    QVERIFY(!static_cast<QPushButton *>(remove)->isDefault());

    // The question's keys, as its window has them: Tab on to Delete.
    const auto tabToDelete = [](QMessageBox *box) {
        QAbstractButton *target = buttonLabelled(box, QStringLiteral("Delete"));
        for (int i = 0; i < 4 && box->focusWidget() != target; ++i)
            QTest::keyClick(box->focusWidget(), Qt::Key_Tab);
        return box->focusWidget() == target;
    };
    // Enter, with the focus where the question opens.
    QVERIFY(asked->focusWidget() == cancel);
    QPointer<QMessageBox> open = asked;
    QTest::keyClick(asked->focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!open || !open->isVisible());
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(deletes(), 0);
    QCOMPARE(rowNames(view), QStringList({"a.txt", "b.txt"}));

    // The keyboard moved onto Delete on purpose: it presses it.
    asked = ask();
    QVERIFY(asked);
    QVERIFY(tabToDelete(asked));
    QTest::keyClick(asked->focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(rowNames(view), QStringList({"b.txt"}));
    QCOMPARE(deletes(), 1);
}

void TestFileStorageViews::aRenamedRowThatMovesTakesTheFocusIntoSight_data()
{
    QTest::addColumn<bool>("pointerOnList");
    QTest::newRow("pointer away") << false;
    QTest::newRow("pointer resting on the list") << true;
}

// Renamed to a name that sorts it to the top of a list scrolled to its end:
// the focus goes with the row, and the list shows it there, but not under a
// pointer at rest, which it waits for to move. Tab then goes on in the
// order shown.
void TestFileStorageViews::aRenamedRowThatMovesTakesTheFocusIntoSight()
{
    QFETCH(bool, pointerOnList);
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names << QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    ScriptedStore store([&names](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT")
            return {"200 OK", "<CopyObjectResult><ETag>\"e\"</ETag></CopyObjectResult>"};
        if (method == "DELETE") {
            names.removeAll(path.section(u'/', -1));
            names.append(QStringLiteral("a.txt"));
            return {"204 No Content", {}};
        }
        return listingOf(names);
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view).size(), 12);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QScrollArea *list = view.fileList()->list();
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    QToolButton *rename = row(view, QStringLiteral("f11.txt"))->renameButton();
    QVERIFY(tabTo(rename));
    const int scrolled = list->verticalScrollBar()->value();
    QVERIFY(scrolled > 200);
    QTest::keyClick(rename, Qt::Key_Space);
    QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
    view.renameDialog()->field()->selectAll();
    QTest::keyClicks(view.renameDialog()->field(), QStringLiteral("a.txt"));
    QPoint rest;
    if (pointerOnList) {
        rest = list->viewport()->mapTo(&view, list->viewport()->rect().center());
        restPointer(&view, rest);
    }
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Return);
    QTRY_VERIFY(!view.renameDialog());
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view).constFirst(), QStringLiteral("a.txt"));
    QTRY_VERIFY(!view.fileManager().isBusy());
    FileRowView *renamed = row(view, QStringLiteral("a.txt"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(renamed->renameButton()));
    QVERIFY(testing::waitUntilIdle(&view).idle);
    const auto inSight = [list, renamed] {
        const QRect shown = QRect(renamed->mapTo(list->viewport(), QPoint()), renamed->size());
        return list->viewport()->rect().contains(shown);
    };
    if (pointerOnList) {
        // Nothing moved under the pointer: the list is where it was.
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        QVERIFY(!inSight());
        restPointer(&view, rest + QPoint(5, 0));
    }
    QTRY_VERIFY(inSight());

    // The focus chain follows the order shown, from the renamed row on.
    QStringList order;
    for (FileRowView *shown : view.fileList()->rows())
        order << shown->item().name;
    QStringList reached{QStringLiteral("a.txt")};
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        while (focused && !qobject_cast<FileRowView *>(focused))
            focused = focused->parentWidget();
        QVERIFY(focused);
        const QString name = static_cast<FileRowView *>(focused)->item().name;
        if (reached.constLast() != name)
            reached << name;
    }
    QCOMPARE(reached, order.mid(0, reached.size()));
}

// The name left as it was: nothing is renamed, and the focus is where it
// was before the dialog, not moved onto the row with a ring.
void TestFileStorageViews::aRenameThatSendsNothingLeavesTheFocusWhereItWas()
{
    const auto manager = makeManager(QStringLiteral("handed"));
    const QStringList names = seedFiles(*manager, 3);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    // A mouse user's focus, on the row they clicked.
    QTest::mouseClick(row(view, QStringLiteral("f00.txt"))->nameLabel(), Qt::LeftButton);
    QCOMPARE(view.focusWidget(), row(view, QStringLiteral("f00.txt")));
    QVERIFY(testing::clickWhenReachable(row(view, QStringLiteral("f01.txt"))->renameButton()));
    QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
    QWidget *before = view.focusWidget();
    QCOMPARE(before, row(view, QStringLiteral("f01.txt")));
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Return);
    QTRY_VERIFY(!view.renameDialog());
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(rowNames(view), names);
    QCOMPARE(view.focusWidget(), before);
    QVERIFY(FocusRings::ringedWidget() != row(view, QStringLiteral("f01.txt"))->renameButton());
}

// The Rename dialog confirmed with the name as it was sends nothing to the
// store: no look-up of the name, no copy, no delete.
void TestFileStorageViews::aRenameToTheSameNameSendsNothing()
{
    ScriptedStore store([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method != "GET")
            return {"404 Not Found", {}};
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>"
                          "<Contents><Key>a.txt</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                          "<ETag>\"e\"</ETag><Size>1</Size></Contents></ListBucketResult>"};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{"a.txt"});
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::clickWhenReachable(row(view, QStringLiteral("a.txt"))->renameButton()));
    QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
    QCOMPARE(view.renameDialog()->field()->text(), QStringLiteral("a.txt"));
    QTest::keyClick(view.renameDialog()->field(), Qt::Key_Return);
    QTRY_VERIFY(!view.renameDialog());
    // Anything the rename sent has gone out before the listing asked for next.
    const qsizetype before = store.requests().size();
    QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
    QTRY_VERIFY(store.requests().size() > before);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(store.requests().filter(QRegularExpression(QStringLiteral("^(?!GET )"))), QStringList());
    QCOMPARE(store.requests().filter(QStringLiteral("a.txt")), QStringList());
    QCOMPARE(rowNames(view), QStringList{"a.txt"});
    QVERIFY(view.fileList()->errorBanner()->isHidden());
}

// Two deletes at once: the first one's end is not the second one's, whose
// row still stands while its delete runs; the focus stays held for it.
void TestFileStorageViews::anEarlierDeleteLeavesTheFocusOfALaterOne()
{
    QStringList gone;
    ScriptedStore store([&gone](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        Q_UNUSED(path);
        // Each delete waits until the test lets it go.
        if (method == "DELETE")
            return {"204 No Content", {}, 0, true};
        if (method != "GET")
            return {"404 Not Found", {}};
        QByteArray contents;
        for (const char *name : {"f00.txt", "f01.txt", "f02.txt", "f03.txt"}) {
            if (gone.contains(QLatin1String(name)))
                continue;
            contents += "<Contents><Key>" + QByteArray(name) +
                        "</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                        "<ETag>\"e\"</ETag><Size>1</Size></Contents>";
        }
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
                              contents + "</ListBucketResult>"};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), QStringList({"f00.txt", "f01.txt", "f02.txt", "f03.txt"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto deleteRequests = [&store] { return store.requests().filter(QStringLiteral("DELETE ")); };
    {
        BoxAnswerer yes(true);
        QVERIFY(testing::clickWhenReachable(row(view, QStringLiteral("f00.txt"))->deleteButton()));
        QTRY_COMPARE(deleteRequests().size(), 1);
    }
    {
        BoxAnswerer yes(true);
        QVERIFY(testing::clickWhenReachable(row(view, QStringLiteral("f01.txt"))->deleteButton()));
        QTRY_COMPARE(deleteRequests().size(), 2);
    }
    QTRY_COMPARE(store.held(), 2);
    // The first delete ends: its row goes, the second one's stays.
    gone << QStringLiteral("f00.txt");
    store.answerHeld();
    QTRY_COMPARE(rowNames(view), QStringList({"f01.txt", "f02.txt", "f03.txt"}));
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(store.held(), 1);
    QCOMPARE(view.focusWidget(), view.fileList());
    QVERIFY(!FocusRings::ringedWidget());
    // The second one ends too before the store goes.
    gone << QStringLiteral("f01.txt");
    store.answerHeld();
    QTRY_COMPARE(rowNames(view), QStringList({"f02.txt", "f03.txt"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::aHeldFocusStaysOutOfAnotherStoresList_data()
{
    QTest::addColumn<bool>("otherStore");
    QTest::newRow("another bucket") << false;
    QTest::newRow("another store") << true;
}

// A delete from the keyboard holds the focus in the list until it ends;
// meanwhile the settings name another bucket or store, whose list comes in
// its place. The delete's end gives the focus to none of that list's rows,
// which have nothing to do with the one the user left: it goes to the
// control before the list, in sight.
void TestFileStorageViews::aHeldFocusStaysOutOfAnotherStoresList()
{
    QFETCH(bool, otherStore);
    const auto listing = [](const QStringList &names) -> ScriptedStore::Answer {
        QByteArray contents;
        for (const QString &name : names)
            contents += "<Contents><Key>" + name.toUtf8() +
                        "</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                        "<ETag>\"e\"</ETag><Size>1</Size></Contents>";
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
                              contents + "</ListBucketResult>"};
    };
    const QStringList others{"o00.txt", "o01.txt", "o02.txt"};
    QStringList mine{"f00.txt", "f01.txt", "f02.txt"};
    ScriptedStore store([&](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        // The delete waits until the test lets it go.
        if (method == "DELETE")
            return {"204 No Content", {}, 0, true};
        if (method != "GET")
            return {"404 Not Found", {}};
        return listing(path.startsWith(QStringLiteral("/other")) ? others : mine);
    });
    ScriptedStore elsewhere([&](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        return method == "GET" ? listing(others) : ScriptedStore::Answer{"404 Not Found", {}};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), mine);
    QTRY_VERIFY(!view.fileManager().isBusy());
    {
        ButtonAnswerer remove(QStringLiteral("Delete"));
        QToolButton *bin = row(view, QStringLiteral("f01.txt"))->deleteButton();
        QVERIFY(tabTo(bin));
        QTest::keyClick(bin, Qt::Key_Space);
        QTRY_COMPARE(store.held(), 1);
    }
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QCOMPARE(view.focusWidget(), view.fileList());

    if (otherStore)
        manager->setEndpoint(elsewhere.endpoint());
    else
        manager->setBucketName(QStringLiteral("other"));
    QVERIFY(testing::waitFor(manager->saveSettings()));
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_COMPARE(rowNames(view), others);
    QTRY_VERIFY(!view.fileManager().isLoading());
    mine.removeOne(QStringLiteral("f01.txt"));
    store.answerHeld();
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(rowNames(view), others);
    QWidget *focused = view.focusWidget();
    QVERIFY(focused);
    QVERIFY2(!view.fileList()->list()->isAncestorOf(focused) && focused != view.fileList() && focused->isVisible(),
             qPrintable(focused->objectName() + u' ' + focused->metaObject()->className() + u' ' +
                        (focused->parentWidget() ? focused->parentWidget()->property("key").toString() : QString())));
    QCOMPARE(FocusRings::ringedWidget(), focused);
}

// The same folder and order in another bucket of the same store is another
// list: it opens at its top, not where the last bucket's list was.
void TestFileStorageViews::anotherBucketListsFromItsTop()
{
    const auto manager = makeManager(QStringLiteral("shelf"));
    QStringList names;
    for (int i = 0; i < 24; ++i)
        names << QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    for (const QString &bucket : {QStringLiteral("shelf"), QStringLiteral("other-shelf")}) {
        manager->setBucketName(bucket);
        for (const QString &name : std::as_const(names))
            put(*manager, name);
    }
    manager->setBucketName(QStringLiteral("shelf"));
    FileUploadView view(*manager);
    view.resize(900, 600);
    view.show();
    QTRY_COMPARE(rowNames(view), names);
    QAbstractScrollArea *list = view.fileList()->list();
    QScrollBar *listBar = list->verticalScrollBar();
    QTRY_VERIFY(listBar->maximum() > 0);
    QVERIFY(wheelUntil(list, [&] { return listBar->value() >= listBar->maximum() / 2; }));

    manager->setBucketName(QStringLiteral("other-shelf"));
    QVERIFY(testing::waitFor(manager->saveSettings()));
    const QPointer<FileRowView> shown = view.fileList()->rows().first();
    QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
    QTRY_VERIFY(!shown && !view.fileManager().isLoading());
    QCOMPARE(rowNames(view), names);
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(listBar->value(), 0);
}

// A folder opened from a list scrolled inside the page shows from its top,
// and the page around the list stays where it was: the list going back to
// its top moves its rows, not the page, and the cards below stay under the
// pointer resting where it pressed until it moves.
void TestFileStorageViews::aFolderOpenedFromAScrolledListOpensAtItsTop()
{
    const auto manager = makeManager(QStringLiteral("deep"));
    // The folder amid the files, which fill more than the list shows.
    for (const QChar first : {u'a', u'r'})
        for (int i = 0; i < 6; ++i)
            put(*manager, QStringLiteral("%1%2.txt").arg(first).arg(i));
    put(*manager, QStringLiteral("photos/a.jpg"));
    put(*manager, QStringLiteral("photos/b.jpg"));
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(view.fileList()->rows().size(), 13);
    QVERIFY(testing::waitUntilIdle(&view).idle);
    auto *page = view.findChild<QScrollArea *>();
    QScrollBar *pageBar = page->verticalScrollBar();
    QAbstractScrollArea *list = view.fileList()->list();
    QScrollBar *listBar = list->verticalScrollBar();
    QVERIFY(listBar->maximum() > 0);
    // Scrolled in the list until the folder's row shows in the window.
    FileRowView *folderRow = row(view, QStringLiteral("photos"));
    QVERIFY(folderRow);
    QToolButton *open = folderRow->openButton();
    QVERIFY(wheelUntil(list, [&] { return listBar->value() > 0 && whollyVisible(open); }, -40));
    QVERIFY(testing::waitUntilIdle(&view).idle);
    QVERIFY(whollyVisible(open));
    const int pageValue = pageBar->value();
    const QPoint pointer = open->mapTo(&view, open->rect().center());
    restPointer(&view, pointer);
    const QPoint listAt = list->mapTo(&view, QPoint());
    const QPoint actionsAt = view.uploadActionsCard()->mapTo(&view, QPoint());
    testing::PlaceLog places(&view, testing::PlaceLog::At::frames, [&view] {
        return testing::PlaceLog::Places{{QStringLiteral("Upload Actions"), testing::placeOf(view.uploadActionsCard())}};
    });

    QWidget *under = view.childAt(pointer);
    QCOMPARE(under, open);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer));
    QTRY_COMPARE(rowNames(view), QStringList({"a.jpg", "b.jpg"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(view.fileManager().currentPath(), QStringLiteral("photos"));
    QCOMPARE(listBar->value(), 0);
    QCOMPARE(pageBar->value(), pageValue);
    QCOMPARE(list->mapTo(&view, QPoint()), listAt);
    QVERIFY2(places.farthest(Qt::Vertical, QStringLiteral("Upload Actions")) == 0, qPrintable(places.moves()));
    QCOMPARE(view.uploadActionsCard()->mapTo(&view, QPoint()), actionsAt);
    // Once the pointer moves, the page takes the height of what it shows.
    restPointer(&view, pointer + QPoint(0, 30));
    QTRY_COMPARE(view.fileList()->height(), view.fileList()->layout()->totalMinimumSize().height());
}

void TestFileStorageViews::browserCreatesRenamesAndDeletes()
{
    const auto manager = makeManager(QStringLiteral("edits"));
    put(*manager, QStringLiteral("report.pdf"));
    FileUploadView view(*manager);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{"report.pdf"});

    QTest::mouseClick(view.newFolderButton(), Qt::LeftButton);
    QTRY_VERIFY(view.newFolderDialog() && view.newFolderDialog()->isVisible());
    QTest::keyClicks(view.newFolderDialog()->field(), QStringLiteral("albums"));
    QTest::mouseClick(view.newFolderDialog()->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.newFolderDialog());
    QTest::mouseClick(view.newFolderButton(), Qt::LeftButton);
    QTRY_VERIFY(view.newFolderDialog());
    QCOMPARE(view.newFolderDialog()->field()->text(), QStringLiteral("albums")); // kept from before
    QTest::mouseClick(view.newFolderDialog()->acceptButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList({"albums", "report.pdf"}));

    QTest::mouseClick(row(view, QStringLiteral("report.pdf"))->renameButton(), Qt::LeftButton);
    QTRY_VERIFY(view.renameDialog());
    QCOMPARE(view.renameDialog()->field()->text(), QStringLiteral("report.pdf"));
    QCOMPARE(view.selectedFileForRename()->key, QStringLiteral("report.pdf"));
    view.renameDialog()->field()->selectAll();
    QTest::keyClicks(view.renameDialog()->field(), QStringLiteral("annual report.pdf"));
    QTest::mouseClick(view.renameDialog()->acceptButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList({"albums", "annual report.pdf"}));
    QVERIFY(!view.selectedFileForRename());

    // Every delete asks first, naming what goes.
    {
        BoxAnswerer keep(false);
        QTest::mouseClick(row(view, QStringLiteral("annual report.pdf"))->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(keep.question, QStringLiteral("Delete the file “annual report.pdf”?"));
    }
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(!view.fileManager().isBusy());
    QCOMPARE(rowNames(view), QStringList({"albums", "annual report.pdf"}));
    {
        BoxAnswerer remove(true);
        QTest::mouseClick(row(view, QStringLiteral("annual report.pdf"))->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(rowNames(view), QStringList{"albums"});
        QCOMPARE(remove.question, QStringLiteral("Delete the file “annual report.pdf”?"));
    }
    {
        BoxAnswerer remove(true);
        QTest::mouseClick(row(view, QStringLiteral("albums"))->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(rowNames(view).isEmpty());
        QCOMPARE(remove.question, QStringLiteral("Delete the empty folder “albums”?"));
    }
    QVERIFY(view.fileList()->errorBanner()->isHidden());
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::deletingAFolderAsksWithItsCount_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "trip";
    // What looks like the count's place in the sentence is part of the name.
    QTest::newRow("a percent sign and a digit") << "50%2 off";
}

void TestFileStorageViews::deletingAFolderAsksWithItsCount()
{
    QFETCH(QString, folder);
    const auto manager = makeManager(QStringLiteral("folders"));
    put(*manager, folder + QStringLiteral("/a.jpg"));
    put(*manager, folder + QStringLiteral("/day 2/b.jpg"));
    put(*manager, QStringLiteral("keep.txt"));
    FileUploadView view(*manager);
    view.show();
    const auto sortedRows = [&view] {
        QStringList names = rowNames(view);
        names.sort();
        return names;
    };
    QStringList both{QStringLiteral("keep.txt"), folder};
    both.sort();
    QTRY_COMPARE(sortedRows(), both);
    const QString question = QStringLiteral("Delete the folder “%1” and the 2 items in it?").arg(folder);

    {
        BoxAnswerer keep(false);
        QTest::mouseClick(row(view, folder)->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(keep.question, question);
    }
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(sortedRows(), both);

    BoxAnswerer remove(true);
    QTest::mouseClick(row(view, folder)->deleteButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList{"keep.txt"});
    QCOMPARE(remove.question, question);
    QCOMPARE(testing::waitFor(manager->r2Service().listAllKeys(folder + u'/')), QStringList());
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::aFolderDeletesOnlyWhatItsQuestionCounted_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("counted");
    QTest::addColumn<QStringList>("added"); // while the question stood
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("told");
    QTest::newRow("known by its prefix")
        << "trip" << QStringList{"trip/a.jpg"} << QStringList{"trip/late.jpg"}
        << QStringLiteral("Delete the folder “trip” and the 1 item in it?")
        << QStringLiteral("“trip” was not removed: 1 item was added to it after you were asked; it is kept.");
    // Made with New Folder: its marker stays with what came in.
    QTest::newRow("empty, with its marker")
        << "album" << QStringList{} << QStringList{"album/late.jpg", "album/day 2/later.jpg"}
        << QStringLiteral("Delete the empty folder “album”?")
        << QStringLiteral("“album” was not removed: 2 items were added to it after you were asked; they are kept.");
}

// Objects put in a folder while its delete question stands, by someone else
// or by an upload into it, were never counted to the user: what they were
// asked about goes, those stay, and so does the folder, with the reason told
// at its row.
void TestFileStorageViews::aFolderDeletesOnlyWhatItsQuestionCounted()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, counted);
    QFETCH(QStringList, added);
    QFETCH(QString, question);
    QFETCH(QString, told);
    StoreRelay relay(quint16(m_server.port()));
    auto manager = managerThrough(relay, QStringLiteral("grown"));
    // Straight to the store, as another user's app writes.
    R2Configuration direct = manager->currentConfiguration();
    direct.endpoint = m_server.endpoint();
    DefaultR2StorageService store;
    store.setConfiguration(direct);
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    if (counted.isEmpty())
        testing::waitFor(store.createFolder(folder, QString()));
    for (const QString &key : counted + QStringList{QStringLiteral("keep.txt")})
        put(*manager, key);
    const QStringList before = testing::waitFor(store.listAllKeys(folder + u'/'));

    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    QTRY_VERIFY(row(view, folder));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::clickWhenReachable(row(view, folder)->deleteButton()));
    QPointer<QMessageBox> box;
    QTRY_VERIFY((box = view.findChild<QMessageBox *>(QStringLiteral("deleteFolderConfirmation"))) &&
                box->isVisible());
    QCOMPARE(readerText(box->text()), question);
    QAbstractButton *remove = nullptr;
    for (QAbstractButton *button : box->buttons())
        if (box->buttonRole(button) == QMessageBox::DestructiveRole)
            remove = button;
    QVERIFY(remove);

    for (const QString &key : std::as_const(added)) {
        const QString local = m_dir.filePath(QStringLiteral("late"));
        writeFile(local, key.toUtf8());
        testing::waitFor(store.uploadFile(local, key));
    }
    QVERIFY(testing::clickWhenReachable(remove));
    QTRY_VERIFY(!box || !box->isVisible());
    QTRY_VERIFY(!view.fileManager().isBusy());

    QStringList left = added;
    if (before.contains(folder + u'/'))
        left.prepend(folder + u'/');
    left.sort();
    QCOMPARE(testing::waitFor(store.listAllKeys(folder + u'/')), left);
    for (const QString &key : std::as_const(counted))
        QVERIFY2(relay.requests().contains(QStringLiteral("DELETE /grown/") + key), qPrintable(key));
    QCOMPARE(relay.requests().filter(QStringLiteral("DELETE /grown/") + folder + u'/').size(), counted.size());
    // The folder stays in the list, saying why.
    QTRY_VERIFY(row(view, folder));
    QVERIFY(row(view, QStringLiteral("keep.txt")));
    QTRY_VERIFY(row(view, folder)->problemLabel()->isVisible());
    QCOMPARE(row(view, folder)->problemLabel()->text(), told);
}

void TestFileStorageViews::theDeleteQuestionSaysWhenTheFolderGoesToo_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<bool>("folderGoes");
    // The folder shown afterwards ("" for the root), and its entries.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("the only file") << QStringList{"trip/a.jpg", "keep.txt"} << "trip" << "a.jpg" << true << ""
                                   << QStringList{"keep.txt"};
    QTest::newRow("the only folder") << QStringList{"trip/day 2/b.jpg"} << "trip" << "day 2" << true << ""
                                     << QStringList{};
    QTest::newRow("one of two files") << QStringList{"trip/a.jpg", "trip/b.jpg"} << "trip" << "a.jpg" << false
                                      << "trip" << QStringList{"b.jpg"};
    // Made with New Folder: the store keeps the folder's own marker.
    QTest::newRow("the only file beside the marker") << QStringList{"trip/", "trip/a.jpg"} << "trip" << "a.jpg"
                                                     << false << "trip" << QStringList{};
    // The folder above held nothing but the one that went: it went too.
    QTest::newRow("the only file, two folders deep") << QStringList{"keep.txt", "trip/day 2/c.jpg"} << "trip/day 2"
                                                     << "c.jpg" << true << "" << QStringList{"keep.txt"};
    QTest::newRow("the only file, the folder above holds more")
        << QStringList{"trip/a.jpg", "trip/day 2/c.jpg"} << "trip/day 2" << "c.jpg" << true << "trip"
        << QStringList{"a.jpg"};
    // The bucket's top is no folder that could go.
    QTest::newRow("the only file at the top") << QStringList{"a.jpg"} << "" << "a.jpg" << false << ""
                                              << QStringList{};
}

// In an open folder (or at the bucket's top), an entry is deleted: the question says that the folder
// goes too exactly when the store no longer has it afterwards, and the list
// then shows the nearest folder the store still has.
void TestFileStorageViews::theDeleteQuestionSaysWhenTheFolderGoesToo()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, opened);
    QFETCH(QString, deleted);
    QFETCH(bool, folderGoes);
    QFETCH(QString, shown);
    QFETCH(QStringList, left);
    const auto manager = makeManager(QStringLiteral("gone"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    for (const QString &key : std::as_const(keys)) {
        if (key.endsWith(u'/'))
            testing::waitFor(store.createFolder(key.chopped(1).section(u'/', -1), key.chopped(1).section(u'/', 0, -2)));
        else
            put(*manager, key);
    }
    FileUploadView view(*manager);
    view.fileManager().setCurrentPath(opened);
    view.resize(900, 780);
    view.show();
    QTRY_VERIFY(row(view, deleted));
    QTRY_VERIFY(!view.fileManager().isBusy());

    ButtonAnswerer remove(QStringLiteral("Delete"));
    QVERIFY(testing::clickWhenReachable(row(view, deleted)->deleteButton()));
    QTRY_VERIFY(!row(view, deleted));
    QTRY_VERIFY(!view.fileManager().isBusy());
    const QString goesToo = QStringLiteral("The folder “%1” holds nothing else, so it goes too. This cannot be undone.")
                                .arg(opened.section(u'/', -1));
    const QString informative = remove.question.section(u'\n', -1);
    QCOMPARE(informative, folderGoes ? goesToo : QStringLiteral("This cannot be undone."));
    if (!opened.isEmpty())
        QCOMPARE(testing::waitFor(store.listAllKeys(opened + u'/')).isEmpty(), folderGoes);
    // Where the user is now, as the breadcrumb says.
    QCOMPARE(view.fileManager().currentPath(), shown);
    QTRY_COMPARE(view.breadcrumbButtons().constLast()->text(),
                 shown.isEmpty() ? QStringLiteral("Root") : shown.section(u'/', -1));
    QCOMPARE(rowNames(view), left);
    QCOMPARE(view.fileList()->emptyState()->isVisible(), left.isEmpty());
}

void TestFileStorageViews::aGoneFolderLeavesTheFocusOnItsNeighbour_data()
{
    QTest::addColumn<QStringList>("keys");
    // The folder left, nearest to the one that went ("" for the bucket's top).
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("neighbour");
    // One row stands before the folder, so the row at its place and the first differ.
    QTest::newRow("entries after it") << QStringList{"a.txt", "b.txt", "c/only.txt", "d.txt", "e.txt"} << ""
                                      << "d.txt";
    QTest::newRow("the last in its folder") << QStringList{"a.txt", "b.txt", "c/only.txt"} << "" << "b.txt";
    QTest::newRow("gone two levels up")
        << QStringList{"a.txt", "b.txt", "c/d/only.txt", "e.txt"} << "" << "e.txt";
    QTest::newRow("a folder left below the top")
        << QStringList{"x/a.txt", "x/b.txt", "x/c/only.txt", "x/d.txt", "top.txt"} << "x" << "d.txt";
}

// The keyboard deletes the last entry of an open folder, which goes with it:
// the list shows the nearest folder left, and the focus is on the row after
// where the gone folder stood there (the last row when none comes after it),
// on the row itself, where no key deletes anything.
void TestFileStorageViews::aGoneFolderLeavesTheFocusOnItsNeighbour()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, shown);
    QFETCH(QString, neighbour);
    const auto manager = makeManager(QStringLiteral("gone"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    QString deleted;
    for (const QString &key : std::as_const(keys)) {
        put(*manager, key);
        if (key.endsWith(QStringLiteral("/only.txt")))
            deleted = key;
    }
    FileUploadView view(*manager);
    view.fileManager().setCurrentPath(deleted.section(u'/', 0, -2));
    view.resize(900, 780);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    const QString name = deleted.section(u'/', -1);
    QTRY_VERIFY(row(view, name));
    QTRY_VERIFY(!view.fileManager().isBusy());

    ButtonAnswerer remove(QStringLiteral("Delete"));
    QToolButton *bin = row(view, name)->deleteButton();
    QVERIFY(tabTo(bin));
    QTest::keyClick(bin, Qt::Key_Space);
    // Waiting for the delete to be seen busy would race a quick store: wait
    // for what it leaves instead.
    QTRY_COMPARE(view.fileManager().currentPath(), shown);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(row(view, neighbour));
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QWidget *focused = view.focusWidget();
    QVERIFY2(focused == row(view, neighbour),
             focused ? qPrintable(focused->objectName() + u' ' + focused->metaObject()->className() + u' ' +
                                  (focused->parentWidget() ? focused->parentWidget()->property("key").toString()
                                                           : QString()))
                     : "no focus");
}

void TestFileStorageViews::uploadsShowProgressAndReload()
{
    const auto manager = makeManager(QStringLiteral("uploads"));
    FileUploadView view(*manager);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QCOMPARE(view.filesCard()->findChild<QLabel *>(QStringLiteral("subtitle"))->text(),
             QStringLiteral("No files in this location"));

    QTest::mouseClick(view.uploadOptions()->uploadFilesButton(), Qt::LeftButton);
    QTRY_VERIFY(view.fileImporter() && view.fileImporter()->isVisible());
    QVERIFY(!view.folderImporter());
    view.fileImporter()->reject();

    const QString big = m_dir.filePath(QStringLiteral("big.bin"));
    const QString small = m_dir.filePath(QStringLiteral("note.txt"));
    writeFile(big, QByteArray(512 * 1024, 'b'));
    writeFile(small, "n");
    view.handleFilesChosen({big, small});
    QTRY_COMPARE(rowNames(view), QStringList({"big.bin", "note.txt"}));
    QVERIFY(view.progressCard()->isVisible());
    const QList<UploadProgressRow *> rows = view.progressRows();
    QCOMPARE(rows.size(), 2);
    QTRY_COMPARE(rows.at(0)->percentLabel()->text(), QStringLiteral("100%"));
    QCOMPARE(rows.at(0)->stateSymbol(), QStringLiteral("checkmark.circle.fill"));
    QCOMPARE(rows.at(0)->bar()->value(), rows.at(0)->bar()->maximum());

    QTemporaryDir local;
    // s3rver lists no common prefix for a folder that holds only folders, so
    // the set has a file of its own as well.
    writeFile(local.filePath(QStringLiteral("set/inner/c.txt")), "c");
    writeFile(local.filePath(QStringLiteral("set/inner/d.txt")), "d");
    writeFile(local.filePath(QStringLiteral("set/d.txt")), "d");
    view.handleFolderChosen({local.filePath(QStringLiteral("set"))});
    QTRY_COMPARE(rowNames(view), QStringList({"big.bin", "note.txt", "set"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
    // The rows of the earlier batch, finished, made room for this one; two
    // files of one name are told apart by where they went.
    QStringList shown;
    for (UploadProgressRow *row : view.progressRows())
        shown << row->nameLabel()->text();
    QCOMPARE(shown, QStringList({"set/d.txt", "set/inner/c.txt", "set/inner/d.txt"}));
    QVERIFY(!view.stopUploadsButton()->isEnabled());
}

void TestFileStorageViews::failuresShowInTheBanner()
{
    const auto manager = makeManager(QStringLiteral("no-such-bucket"));
    FileUploadView view(*manager);
    view.show();
    QTRY_VERIFY(view.fileList()->errorBanner()->isVisible());
    QVERIFY(view.fileList()->errorText()->text().contains(QStringLiteral("NoSuchBucket")));
    // A bucket that could not be listed is no empty folder.
    QVERIFY(view.fileList()->emptyState()->isHidden());
    QTest::mouseClick(view.fileList()->errorBanner()->retryButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(view.fileList()->errorBanner()->isVisible());

    // A failed upload is shown on its record, with its error in place of the size.
    const QString file = m_dir.filePath(QStringLiteral("x.txt"));
    writeFile(file, "x");
    view.handleFilesChosen({file});
    QTRY_COMPARE(view.progressRows().size(), 1);
    QTRY_COMPARE(view.progressRows().first()->detailLabel()->text(), *view.fileManager().uploadProgress().first().reason);
    QCOMPARE(view.progressRows().first()->stateSymbol(), QStringLiteral("exclamationmark.circle.fill"));
    // The batch reloads after its uploads; let it end before the screen goes.
    QTRY_VERIFY(!view.fileManager().isBusy());
}

// The rows and the report of files not uploaded come from one batch's
// records: every failed row is named in the report, with the same reason
// its row gives, and the row says it failed once.
void TestFileStorageViews::failedRowsAndTheReportTellTheSame()
{
    const auto manager = makeManager(QStringLiteral("no-such-bucket"));
    FileUploadView view(*manager);
    view.show();
    QTRY_VERIFY(view.fileList()->errorBanner()->isVisible());
    QStringList chosen;
    for (const char *name : {"holiday-video.mp4", "x.mp4"}) {
        chosen << m_dir.filePath(QString::fromLatin1(name));
        writeFile(chosen.last(), "x");
    }
    view.handleFilesChosen(chosen);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_COMPARE(view.progressRows().size(), 2);
    QTRY_VERIFY(view.uploadErrorBanner()->isVisible());
    const QStringList report = view.uploadErrorBanner()->textLabel()->text().split(u'\n');
    QCOMPARE(report.first(), QStringLiteral("2 files not uploaded:"));
    // Each line a row's reason, with the count and names of the rows that say it.
    QStringList reasons;
    QHash<QString, QStringList> namesOf;
    for (UploadProgressRow *row : view.progressRows()) {
        QCOMPARE(row->stateSymbol(), QStringLiteral("exclamationmark.circle.fill"));
        const QString detail = row->detailLabel()->text();
        QVERIFY2(!detail.isEmpty() && !detail.contains(QStringLiteral("Error")) &&
                     detail.count(QStringLiteral("failed"), Qt::CaseInsensitive) <= 1,
                 qPrintable(detail));
        if (!reasons.contains(detail))
            reasons << detail;
        namesOf[detail] << row->nameLabel()->text();
    }
    QStringList told;
    for (const QString &reason : std::as_const(reasons)) {
        const QStringList &names = namesOf.value(reason);
        told << QStringLiteral("%1 (%2 %3): %4")
                    .arg(reason)
                    .arg(names.size())
                    .arg(names.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"), names.join(QStringLiteral(", ")));
    }
    QCOMPARE(report.mid(1), told);
}

void TestFileStorageViews::aStoreThatCouldNotTakeAFileSaysWhy_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unavailable, no body")
        << QByteArray("503 Service Unavailable") << QByteArray()
        << "The store is unavailable at the moment (HTTP 503); trying again later may help";
    QTest::newRow("busy")
        << QByteArray("429 Too Many Requests") << QByteArray("<Error><Code>SlowDown</Code></Error>")
        << "The store is receiving too many requests (HTTP 429: SlowDown); trying again later may help";
    QTest::newRow("refused") << QByteArray("403 Forbidden")
                             << QByteArray("<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>")
                             << "The store answered with HTTP status 403: Access Denied (AccessDenied)";
}

// A store that failed or is busy judged nothing: its row and the report say so, and that
// trying later may help; only a refusal is told as one.
void TestFileStorageViews::aStoreThatCouldNotTakeAFileSaysWhy()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    ScriptedStore store([&](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT")
            return {status, body};
        return ScriptedStore::emptyListing();
    });
    const auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    const QString file = m_dir.filePath(QStringLiteral("notes.txt"));
    writeFile(file, "x");
    view.handleFilesChosen({file});
    QTRY_COMPARE(view.progressRows().size(), 1);
    QTRY_COMPARE(view.progressRows().first()->detailLabel()->text(), reason);
    QTRY_VERIFY(view.uploadErrorBanner()->isVisible());
    QCOMPARE(view.uploadErrorBanner()->textLabel()->text(),
             QStringLiteral("1 file not uploaded:\n") + reason + QStringLiteral(" (1 file): notes.txt"));
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::aRowsDateReadsAsTheLocalesMediumDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("de_DE") << "de_DE" << "18. Dez. 2026 14:30";
    QTest::newRow("en_US") << "en_US" << "Dec 18, 2026 2:30 PM";
}

// A row's date is written as every other date of the app is.
void TestFileStorageViews::aRowsDateReadsAsTheLocalesMediumDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    const QLocale before;
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(locale));
    const QByteArray modified =
        QDateTime(QDate(2026, 12, 18), QTime(14, 30)).toUTC().toString(Qt::ISODateWithMs).toUtf8();
    ScriptedStore store([&](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method != "GET")
            return {"404 Not Found", {}};
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>"
                          "<Contents><Key>notes.txt</Key><LastModified>" +
                              modified +
                              "</LastModified><ETag>\"e\"</ETag><Size>1</Size></Contents></ListBucketResult>"};
    });
    const auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.show();
    QTRY_VERIFY(row(view, QStringLiteral("notes.txt")));
    const QLabel *date = row(view, QStringLiteral("notes.txt"))->findChild<QLabel *>(QStringLiteral("date"));
    QVERIFY(date);
    QCOMPARE(date->text(), shown);
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::theShellBuildsBothScreensOverOneModel()
{
    MemorySecretStore secrets;
    const ScreenFactory screens({nullptr, nullptr, &secrets});
    std::unique_ptr<QWidget> browser(screens(SidebarItem::fileStorage, EnvironmentValues{}));
    std::unique_ptr<QWidget> settings(screens(SidebarItem::r2Settings, EnvironmentValues{}));
    auto *fileView = qobject_cast<FileUploadView *>(browser.get());
    auto *settingsView = qobject_cast<R2SettingsView *>(settings.get());
    QVERIFY(fileView);
    QVERIFY(settingsView);
    QTest::keyClicks(settingsView->bucketNameField()->lineEdit(), QStringLiteral("shared"));
    QCOMPARE(fileView->fileManager().sharedManager().bucketName(), QStringLiteral("shared"));

    const ScreenFactory withoutKeychain;
    std::unique_ptr<QWidget> placeholder(withoutKeychain(SidebarItem::fileStorage, EnvironmentValues{}));
    QVERIFY(!qobject_cast<FileUploadView *>(placeholder.get()));
}

void TestFileStorageViews::typedNamesStayInTheirFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem"); // empty: the name is taken as typed
    QTest::newRow("slash") << "/"
                           << "A name cannot contain “/”.";
    QTest::newRow("dot") << "."
                         << "“.” and “..” cannot be used as names.";
    QTest::newRow("dot dot") << ".."
                             << "“.” and “..” cannot be used as names.";
    QTest::newRow("a path through the parent") << "a/../b"
                                               << "A name cannot contain “/”.";
    QTest::newRow("unicode") << QString::fromUtf8("Fotos – été 日本 ✓") << QString();
    QTest::newRow("200 characters") << QString(196, u'n') + QStringLiteral(".mov") << QString();
}

void TestFileStorageViews::typedNamesStayInTheirFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    const auto manager = makeManager(QStringLiteral("names"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    put(*manager, QStringLiteral("photos/clip.mov"));
    FileUploadView view(*manager);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{"photos"});
    QTest::mouseDClick(row(view, QStringLiteral("photos")), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList{"clip.mov"});

    // New Folder: a refused name says why, and neither the button nor Return creates it.
    QTest::mouseClick(view.newFolderButton(), Qt::LeftButton);
    QTRY_VERIFY(view.newFolderDialog() && view.newFolderDialog()->isVisible());
    NamePromptDialog *folder = view.newFolderDialog();
    typeText(folder->field(), name);
    if (!problem.isEmpty()) {
        QTRY_VERIFY(folder->problemLabel()->isVisible());
        QCOMPARE(folder->problemLabel()->text(), problem);
        QVERIFY(!folder->acceptButton()->isEnabled());
        QTest::keyClick(folder->field(), Qt::Key_Return);
        QVERIFY(folder->isVisible());
        QTest::mouseClick(folder->cancelButton(), Qt::LeftButton);
    } else {
        QVERIFY(folder->problemLabel()->isHidden());
        QTest::mouseClick(folder->acceptButton(), Qt::LeftButton);
        QTRY_VERIFY(rowNames(view).contains(name));
        QVERIFY(view.fileList()->errorBanner()->isHidden());
    }
    QTRY_VERIFY(!view.newFolderDialog());

    // Rename: the same names, the same answers; the file stays where it is until a good name comes.
    QTest::mouseClick(row(view, QStringLiteral("clip.mov"))->renameButton(), Qt::LeftButton);
    QTRY_VERIFY(view.renameDialog() && view.renameDialog()->isVisible());
    NamePromptDialog *rename = view.renameDialog();
    rename->field()->selectAll();
    typeText(rename->field(), name);
    if (!problem.isEmpty()) {
        QTRY_COMPARE(rename->problemLabel()->text(), problem);
        QVERIFY(!rename->acceptButton()->isEnabled());
        QTest::keyClick(rename->field(), Qt::Key_Return);
        QVERIFY(rename->isVisible());
        QTest::mouseClick(rename->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!view.renameDialog());
        QVERIFY(!view.fileManager().isBusy());
        QCOMPARE(testing::waitFor(store.listAllKeys(QString())), QStringList{"photos/clip.mov"});
    } else {
        QTest::mouseClick(rename->acceptButton(), Qt::LeftButton);
        QTRY_VERIFY(!view.fileManager().isBusy());
        QStringList keys = testing::waitFor(store.listAllKeys(QString()));
        keys.sort();
        QCOMPARE(keys, QStringList({QStringLiteral("photos/") + name, QStringLiteral("photos/") + name + u'/'}));
        QVERIFY(view.fileList()->errorBanner()->isHidden());
    }
}

void TestFileStorageViews::aNamePromptHasNoRoomToResize_data()
{
    QTest::addColumn<bool>("rename");
    QTest::addColumn<QString>("problem"); // said as soon as the prompt shows
    QTest::newRow("Rename") << true << QString();
    QTest::newRow("New Folder") << false << QString();
    // A long reason (a translation, a name quoted in it) wraps within the
    // prompt's width instead of widening it under the pointer.
    QTest::newRow("a long problem") << true
                                    << QStringLiteral("This name cannot be used here because the store keeps "
                                                      "another entry of the same kind under it in this folder, "
                                                      "and the entry it would replace is still being uploaded "
                                                      "from this computer a moment ago.");
}

// A name prompt is as large as what it shows and the desktop may not
// resize it: one it may gets a resize strip along its foot, and only blank
// room when pulled larger.
void TestFileStorageViews::aNamePromptHasNoRoomToResize()
{
    QFETCH(bool, rename);
    QFETCH(QString, problem);
    const auto manager = makeManager(QStringLiteral("names"));
    put(*manager, QStringLiteral("a.txt"));
    FileUploadView view(*manager);
    view.resize(900, 780);
    view.show();
    QTRY_VERIFY(row(view, QStringLiteral("a.txt")));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::clickWhenReachable(rename ? static_cast<QWidget *>(row(view, QStringLiteral("a.txt"))->renameButton())
                                               : view.newFolderButton()));
    const auto prompt = [&view, rename] { return rename ? view.renameDialog() : view.newFolderDialog(); };
    QTRY_VERIFY(prompt() && prompt()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(prompt()));
    QCOMPARE(prompt()->minimumSize(), prompt()->maximumSize());
    QCOMPARE(prompt()->size(), prompt()->minimumSize());
    QCOMPARE(prompt()->width(), 340);
    // Its buttons end where its margin begins, with nothing below.
    const QRect accept(prompt()->acceptButton()->mapTo(prompt(), QPoint()), prompt()->acceptButton()->size());
    QCOMPARE(prompt()->height() - accept.bottom() - 1, prompt()->layout()->contentsMargins().bottom());
    if (!problem.isEmpty()) {
        const QSize size = prompt()->size();
        const QPoint acceptAt = prompt()->acceptButton()->mapToGlobal(QPoint());
        prompt()->setCheck([problem](const QString &) { return std::optional<QString>(problem); });
        QTRY_VERIFY(prompt()->problemLabel()->isVisible());
        QCoreApplication::sendPostedEvents(); // the layout it asked for is done
        QCOMPARE(prompt()->size(), size);
        QCOMPARE(prompt()->acceptButton()->mapToGlobal(QPoint()), acceptAt);
        QCOMPARE(prompt()->problemLabel()->toolTip(), problem);
    }
    QTest::mouseClick(prompt()->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!prompt());
}

// Typing a name the store refuses says why under the field: the buttons
// the pointer may be resting on stay where they are.
void TestFileStorageViews::aNamePromptKeepsItsButtonsWhileTyping()
{
    const auto manager = makeManager(QStringLiteral("names"));
    FileUploadView view(*manager);
    view.show();
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTest::mouseClick(view.newFolderButton(), Qt::LeftButton);
    QTRY_VERIFY(view.newFolderDialog() && view.newFolderDialog()->isVisible());
    NamePromptDialog *prompt = view.newFolderDialog();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    const auto buttonsAt = [prompt] {
        return QList<QPoint>{prompt->acceptButton()->mapToGlobal(QPoint()),
                             prompt->cancelButton()->mapToGlobal(QPoint())};
    };
    const QList<QPoint> placed = buttonsAt();
    const QSize size = prompt->size();

    const QString slash = QStringLiteral("A name cannot contain “/”.");
    const QString dot = QStringLiteral("“.” and “..” cannot be used as names.");
    for (const auto &[typed, problem] : {std::pair{QStringLiteral("a/"), slash}, std::pair{QStringLiteral("."), dot},
                                         std::pair{QStringLiteral("albums"), QString()}}) {
        prompt->field()->selectAll();
        typeText(prompt->field(), typed);
        QTRY_COMPARE(prompt->problemLabel()->isVisible() ? prompt->problemLabel()->text() : QString(), problem);
        QCoreApplication::sendPostedEvents(); // the layout it asked for is done
        QCOMPARE(buttonsAt(), placed);
        QCOMPARE(prompt->size(), size);
    }
    QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.newFolderDialog());
}

void TestFileStorageViews::anUploadOntoATakenNameAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<qint64>>("sizes");      // of the keys, in order
    QTest::addColumn<QStringList>("progressRows"); // the names the upload rows show
    QTest::newRow("replace") << "Replace" << QStringList{"clip.mov"} << QList<qint64>{5} << QStringList{"clip.mov"};
    QTest::newRow("keep both") << "Keep Both" << QStringList{"clip 2.mov", "clip.mov"} << QList<qint64>{5, 3}
                               << QStringList{"clip 2.mov"};
    QTest::newRow("cancel") << "Cancel" << QStringList{"clip.mov"} << QList<qint64>{3} << QStringList{"clip.mov"};
}

void TestFileStorageViews::anUploadOntoATakenNameAsks()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, keys);
    QFETCH(QList<qint64>, sizes);
    QFETCH(QStringList, progressRows);
    const auto manager = makeManager(QStringLiteral("taken"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    const QString old = m_dir.filePath(QStringLiteral("old/clip.mov"));
    writeFile(old, "old");
    testing::waitFor(store.uploadFile(old, QStringLiteral("clip.mov")));
    FileUploadView view(*manager);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{"clip.mov"});

    const QString fresh = m_dir.filePath(QStringLiteral("new/clip.mov"));
    writeFile(fresh, "newer");
    ButtonAnswerer answerer(answer);
    view.handleFilesChosen({fresh});
    QTRY_VERIFY(!answerer.question.isEmpty());
    QCOMPARE(answerer.question, QStringLiteral("“clip.mov” already exists in this folder.\n"
                                               "Replace it, or keep both and upload this file as “clip 2.mov”?"));
    // Each key with its size, as the store has them. The local store answers
    // a listing taken while an object is being written with an internal
    // error; the poll simply looks again.
    const auto stored = [&store] {
        QStringList entries;
        try {
            for (const R2FileItem &item : testing::waitFor(store.listFiles(std::nullopt, std::nullopt)).files)
                entries << QStringLiteral("%1 (%2)").arg(item.key).arg(item.size);
        } catch (const std::exception &error) {
            entries = {QString::fromUtf8(error.what())};
        }
        return entries;
    };
    QStringList expected;
    for (qsizetype i = 0; i < keys.size(); ++i)
        expected << QStringLiteral("%1 (%2)").arg(keys.at(i)).arg(sizes.at(i));
    QTRY_COMPARE(stored(), expected);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_COMPARE(rowNames(view), keys);
    QVERIFY(view.fileList()->errorBanner()->isHidden());
    QStringList shown;
    for (UploadProgressRow *row : view.progressRows())
        shown << row->record().fileName;
    QCOMPARE(shown, progressRows);
}

// The question opens when the names have been checked, while the user may be
// typing in another field of the window: those keys stay there and answer
// nothing (its default would upload a second copy).
void TestFileStorageViews::theTakenNameQuestionTakesNoKeyTypedElsewhere()
{
    const auto manager = makeManager(QStringLiteral("typing"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    const QString old = m_dir.filePath(QStringLiteral("old/clip.mov"));
    writeFile(old, "old");
    testing::waitFor(store.uploadFile(old, QStringLiteral("clip.mov")));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *elsewhere = new QLineEdit;
    layout->addWidget(elsewhere);
    auto *view = new FileUploadView(*manager);
    layout->addWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(rowNames(*view), QStringList{"clip.mov"});
    QVERIFY(testing::clickWhenReachable(elsewhere));
    QTRY_VERIFY(elsewhere->hasFocus());

    const QString fresh = m_dir.filePath(QStringLiteral("new/clip.mov"));
    writeFile(fresh, "newer");
    view->handleFilesChosen({fresh});
    QPointer<TakenNameQuestion> question;
    QTRY_VERIFY((question = view->findChild<TakenNameQuestion *>()) && question->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(question));
    const QPointer<QWidget> typedAt = QApplication::focusWidget();
    QVERIFY(typedAt && typedAt->window() == question);
    QTest::keyClicks(typedAt, QStringLiteral("clip"));
    QTest::keyClick(typedAt, Qt::Key_Return);
    QCOMPARE(elsewhere->text(), QStringLiteral("clip"));
    QVERIFY(question && question->isVisible());
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!view->fileManager().isBusy());
}

void TestFileStorageViews::aFolderOverTakenNamesAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("forAll");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("stored"); // key (size), as the store has them
    QTest::addColumn<int>("notUploaded");
    QTest::newRow("replace all") << "Replace" << true << 1
                                 << QStringList{"set/a.txt (5)", "set/b.txt (5)", "set/c.txt (5)"} << 0;
    QTest::newRow("keep both, each asked") << "Keep Both" << false << 2
                                           << QStringList{"set/a 2.txt (5)", "set/a.txt (3)", "set/b 2.txt (5)",
                                                          "set/b.txt (3)", "set/c.txt (5)"}
                                           << 0;
    QTest::newRow("cancel all") << "Cancel" << true << 1
                                << QStringList{"set/a.txt (3)", "set/b.txt (3)", "set/c.txt (5)"} << 2;
}

void TestFileStorageViews::aFolderOverTakenNamesAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, forAll);
    QFETCH(int, questions);
    QFETCH(QStringList, stored);
    QFETCH(int, notUploaded);
    const auto manager = makeManager(QStringLiteral("over"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    // A colleague's files, which the folder's files of the same names would overwrite.
    const QString old = m_dir.filePath(QStringLiteral("old.txt"));
    writeFile(old, "old");
    testing::waitFor(store.uploadFile(old, QStringLiteral("set/a.txt")));
    testing::waitFor(store.uploadFile(old, QStringLiteral("set/b.txt")));
    FileUploadView view(*manager);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{"set"});

    QTemporaryDir local;
    for (const char *name : {"set/a.txt", "set/b.txt", "set/c.txt"})
        writeFile(local.filePath(QString::fromLatin1(name)), "newer");
    TakenNameAnswerer answerer(answer, forAll);
    view.handleFolderChosen({local.filePath(QStringLiteral("set"))});
    QTRY_COMPARE(answerer.questions.size(), questions);
    QCOMPARE(answerer.questions.first(), QStringLiteral("“a.txt” already exists in the folder “set”."));
    if (forAll)
        QCOMPARE(answerer.forAllOffered,
                 QStringList{QStringLiteral("Do the same for the other file whose name is taken")});
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(answerer.questions.size(), questions);
    QStringList keys;
    for (const R2FileItem &item : testing::waitFor(store.listFiles(QStringLiteral("set/"), std::nullopt)).files)
        keys << QStringLiteral("%1 (%2)").arg(item.key).arg(item.size);
    QCOMPARE(keys, stored);
    // The user's own Cancel is no failure.
    QVERIFY(view.uploadErrorBanner()->isHidden());
    if (notUploaded == 0) {
        QVERIFY(view.cancelledNote()->isHidden());
    } else {
        QCOMPARE(view.cancelledNote()->textLabel()->text(),
                 QStringLiteral("Cancelled at “Replace File?”: the file in the folder was kept (2 files): "
                                "set/a.txt, set/b.txt"));
        QCOMPARE(detailTexts(view), QStringList({"Cancelled", "Cancelled", "5 bytes"}));
    }
}

// The questions of one batch come one after another, each with other names:
// the next opens where the one before was, as wide and with its buttons
// where they were, under the pointer that answered it.
void TestFileStorageViews::theQuestionsOfABatchOpenInOnePlace()
{
    const auto manager = makeManager(QStringLiteral("clash"));
    const QString shortName = QStringLiteral("a.txt");
    const QString longName = QStringLiteral("asset-002 (1) of the spring campaign, final version for print.txt");
    put(*manager, shortName);
    put(*manager, longName);
    QWidget window;
    window.resize(900, 700);
    auto *layout = new QVBoxLayout(&window);
    auto *view = new FileUploadView(*manager);
    layout->addWidget(view);
    window.show();
    QTRY_COMPARE(rowNames(*view).size(), 2);

    QTemporaryDir local;
    writeFile(local.filePath(shortName), "newer");
    writeFile(local.filePath(longName), "newer");
    view->handleFilesChosen({local.filePath(shortName), local.filePath(longName)});
    QPointer<QDialog> first;
    QTRY_VERIFY((first = openTakenNameQuestion(*view)));
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // The user has moved it aside to see the folder behind it.
    first->move(first->pos() + QPoint(37, 23));
    const QStringList labels{QStringLiteral("Replace"), QStringLiteral("Keep Both"), QStringLiteral("Cancel")};
    QList<QPoint> placed;
    for (const QString &label : labels) {
        QAbstractButton *button = buttonLabelled(first, label);
        QVERIFY2(button, qPrintable(label));
        placed << button->mapToGlobal(QPoint());
    }
    const QSize size = first->size();
    // The room between the last thing it asks and its buttons.
    const auto roomAboveButtons = [](QDialog *question) {
        QWidget *last = question->findChild<QCheckBox *>();
        if (!last)
            last = question->findChild<QLabel *>(QStringLiteral("informativeText"))->parentWidget();
        return question->findChild<QDialogButtonBox *>()->geometry().top() - last->geometry().bottom();
    };
    QVERIFY(first->findChild<QCheckBox *>());
    const int room = roomAboveButtons(first);
    QTest::mouseClick(buttonLabelled(first, QStringLiteral("Keep Both")), Qt::LeftButton);

    QPointer<QDialog> second;
    QTRY_VERIFY((second = openTakenNameQuestion(*view, first)));
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QVERIFY(!first || !first->isVisible());
    // As wide, and as tall as what it asks: no room stays blank where the
    // first one's "do the same" was.
    QCOMPARE(second->width(), size.width());
    QVERIFY(!second->findChild<QCheckBox *>());
    QCOMPARE(roomAboveButtons(second), room);
    QVERIFY(second->height() < size.height());
    for (qsizetype i = 0; i < labels.size(); ++i)
        QCOMPARE(buttonLabelled(second, labels.at(i))->mapToGlobal(QPoint()), placed.at(i));
    QTest::mouseClick(buttonLabelled(second, QStringLiteral("Cancel")), Qt::LeftButton);
    QTRY_VERIFY(!view->fileManager().isBusy());
}

// Each question of a batch opens on its safe answer, not on the "do the same"
// box, whose focus frame would half hide its tick; Return, once the keys are
// the question's own, keeps both.
void TestFileStorageViews::theTakenNameQuestionOpensOnKeepBoth()
{
    const auto manager = makeManager(QStringLiteral("focus"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    put(*manager, QStringLiteral("a.txt"));
    put(*manager, QStringLiteral("b.txt"));
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view).size(), 2);

    QTemporaryDir local;
    writeFile(local.filePath(QStringLiteral("a.txt")), "newer bytes");
    writeFile(local.filePath(QStringLiteral("b.txt")), "newer bytes");
    view.handleFilesChosen({local.filePath(QStringLiteral("a.txt")), local.filePath(QStringLiteral("b.txt"))});
    QPointer<TakenNameQuestion> answered;
    for (int asked = 0; asked < 2; ++asked) {
        QPointer<TakenNameQuestion> question;
        QTRY_VERIFY((question = qobject_cast<TakenNameQuestion *>(openTakenNameQuestion(view, answered))));
        QVERIFY(QTest::qWaitForWindowActive(question));
        QCOMPARE(bool(question->sameForOthers()), asked == 0);
        QTRY_COMPARE(QApplication::focusWidget(), question->keepBothButton());
        // What is typed in its first moment was meant for the page.
        if (auto *handOver = question->findChild<kit::KeyHandOver *>())
            QTRY_VERIFY(!handOver->isActive());
        QCOMPARE(QApplication::focusWidget(), question->keepBothButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!question || !question->isVisible());
        answered = question;
    }
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(storedSizes(store), QStringList({"a 2.txt (11)", "a.txt (5)", "b 2.txt (11)", "b.txt (5)"}));
}

void TestFileStorageViews::replaceWithTheFocusIsTheOneFramedAnswer_data()
{
    QTest::addColumn<bool>("toReplace");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("Enter at once keeps both") << false << int(Qt::Key_Return)
                                             << QStringList({"a 2.txt (11)", "a.txt (5)"});
    QTest::newRow("Enter on Replace replaces") << true << int(Qt::Key_Return) << QStringList({"a.txt (11)"});
    QTest::newRow("Space on Replace replaces") << true << int(Qt::Key_Space) << QStringList({"a.txt (11)"});
    QTest::newRow("Escape on Replace cancels") << true << int(Qt::Key_Escape) << QStringList({"a.txt (5)"});
}

// Replace with the focus is framed by the focus ring alone, Keep Both drawn
// as any button beside it, and the framed answer is the one Enter presses:
// Keep Both while the question has just opened, Replace once the keyboard
// was moved there on purpose. Replace reads as destructive.
void TestFileStorageViews::replaceWithTheFocusIsTheOneFramedAnswer()
{
    QFETCH(bool, toReplace);
    QFETCH(int, key);
    QFETCH(QStringList, stored);
    const auto manager = makeManager(QStringLiteral("framed"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &name : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(name));
    put(*manager, QStringLiteral("a.txt"));
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view).size(), 1);

    QTemporaryDir local;
    writeFile(local.filePath(QStringLiteral("a.txt")), "newer bytes");
    view.handleFilesChosen({local.filePath(QStringLiteral("a.txt"))});
    QPointer<TakenNameQuestion> question;
    QTRY_VERIFY((question = qobject_cast<TakenNameQuestion *>(openTakenNameQuestion(view))));
    QVERIFY(QTest::qWaitForWindowActive(question));
    QTRY_COMPARE(QApplication::focusWidget(), question->keepBothButton());
    if (auto *handOver = question->findChild<kit::KeyHandOver *>())
        QTRY_VERIFY(!handOver->isActive());
    QPushButton *replace = question->replaceButton();
    QPushButton *keepBoth = question->keepBothButton();
    QCOMPARE(replace->palette().color(QPalette::Active, QPalette::ButtonText), theme::color(ColorRole::Red));
    QVERIFY(keepBoth->isDefault());
    QVERIFY(!replace->isDefault());
    if (toReplace) {
        for (int i = 0; i < 4 && QApplication::focusWidget() != replace; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), replace);
        const auto asPlainButton = [keepBoth] {
            const bool wasDefault = keepBoth->isDefault();
            keepBoth->setDefault(false);
            const QImage plain = keepBoth->grab().toImage();
            keepBoth->setDefault(wasDefault);
            return plain;
        };
        QTRY_COMPARE(keepBoth->grab().toImage(), asPlainButton());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTRY_VERIFY(!question || !question->isVisible());
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(storedSizes(store), stored);
}

// With the store's settings gone the page says how to set one up and shows
// no report: showing the page does not read it, and the sidebar keeps
// counting what failed until the report is on screen.
void TestFileStorageViews::aReportThePageCannotShowStaysCounted()
{
    ScriptedStore store([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT")
            return {"500 Internal Server Error", "<Error><Code>InternalError</Code></Error>", 300};
        return ScriptedStore::emptyListing();
    });
    const auto manager = managerAt(store);
    ApplicationState state;
    SidebarView sidebar(state, nullptr);
    SidebarRow *storageRow = sidebar.row(SidebarItem::fileStorage);
    const auto open = [&manager] {
        auto view = std::make_unique<FileUploadView>(*manager);
        view->resize(900, 900);
        view->show();
        return view;
    };
    QTemporaryDir local;
    const QString chosen = local.filePath(QStringLiteral("bad.txt"));
    writeFile(chosen, "x");
    auto view = open();
    QTRY_VERIFY(view->fileList()->emptyState()->isVisible());
    view->handleFilesChosen({chosen});
    QTRY_VERIFY(store.requests().contains(QStringLiteral("PUT /uploads/bad.txt")));
    // Left while it runs: its failure is counted where the user looks.
    view.reset();
    DefaultR2StorageService &service = manager->r2Service();
    QTRY_VERIFY(!service.hasRunningUploads());
    QTRY_COMPARE(storageRow->badgeCount(), 1);

    // The settings removed.
    manager->resetToDefaults();
    service.setConfiguration(std::nullopt);
    view = open();
    QTRY_VERIFY(view->fileManager().needsConfiguration());
    QTRY_VERIFY(!view->fileManager().isBusy());
    QVERIFY(view->uploadErrorBanner()->isHidden());
    QCOMPARE(storageRow->badgeCount(), 1);

    // Set up again, the page shows the report: now it has been read.
    view.reset();
    testing::waitFor(manager->loadSettings());
    view = open();
    QTRY_VERIFY(view->uploadErrorBanner()->isVisible());
    QTRY_COMPARE(storageRow->badgeCount(), 0);
    QTRY_VERIFY(!view->fileManager().isBusy());
}

void TestFileStorageViews::anUnavailableSettingsButtonReadsAsUnavailable_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("filled") << QStringLiteral("testButton");
    QTest::newRow("framed") << QStringLiteral("saveButton");
}

void TestFileStorageViews::anUnavailableSettingsButtonReadsAsUnavailable()
{
    QFETCH(QString, button);
    const auto manager = makeManager({});
    R2SettingsView view(*manager);
    view.resize(900, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QPushButton *shown = button == QStringLiteral("testButton") ? view.testButton() : view.saveButton();
    shown->setEnabled(true);
    const int available = testing::inkOnFill(shown);
    shown->setEnabled(false);
    const int unavailable = testing::inkOnFill(shown);
    QVERIFY2(available > 100, qPrintable(QString::number(available)));
    QVERIFY2(unavailable * 10 <= available * 7,
             qPrintable(QStringLiteral("label on fill %1 off, %2 on").arg(unavailable).arg(available)));
}

void TestFileStorageViews::aQuestionTakesNoPressBeforeThePointerMoves_data()
{
    // What reaches the next question's Replace when the user presses again
    // without moving: a second click, or the second press of a double-click
    // (with its press, or alone when what it began on closed under it).
    QTest::addColumn<QList<QEvent::Type>>("presses");
    QTest::newRow("second click") << QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    QTest::newRow("double-click") << QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                                                         QEvent::MouseButtonRelease};
    QTest::newRow("double-click alone")
        << QList<QEvent::Type>{QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
}

// The next question of a batch opens with its Replace under the pointer that
// answered the last: pressing on there again before the pointer moves was
// meant for the last one, and overwrites no second file.
void TestFileStorageViews::aQuestionTakesNoPressBeforeThePointerMoves()
{
    QFETCH(QList<QEvent::Type>, presses);
    const auto manager = makeManager(QStringLiteral("rested"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    put(*manager, QStringLiteral("a.txt"));
    put(*manager, QStringLiteral("b.txt"));
    QWidget window;
    window.resize(900, 700);
    auto *layout = new QVBoxLayout(&window);
    auto *view = new FileUploadView(*manager);
    layout->addWidget(view);
    window.show();
    QTRY_COMPARE(rowNames(*view).size(), 2);

    QTemporaryDir local;
    writeFile(local.filePath(QStringLiteral("a.txt")), "newer bytes");
    writeFile(local.filePath(QStringLiteral("b.txt")), "newer bytes");
    view->handleFilesChosen({local.filePath(QStringLiteral("a.txt")), local.filePath(QStringLiteral("b.txt"))});
    QPointer<TakenNameQuestion> first;
    QTRY_VERIFY((first = qobject_cast<TakenNameQuestion *>(openTakenNameQuestion(*view))));
    QVERIFY(QTest::qWaitForWindowExposed(first));
    const QPoint onReplace = first->replaceButton()->rect().center();
    restPointer(first->replaceButton(), onReplace);
    QTest::mouseClick(first->replaceButton(), Qt::LeftButton, {}, onReplace);

    QPointer<TakenNameQuestion> second;
    QTRY_VERIFY((second = qobject_cast<TakenNameQuestion *>(openTakenNameQuestion(*view, first))));
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QPushButton *replace = second->replaceButton();
    QCOMPARE(replace->mapToGlobal(onReplace), QCursor::pos());
    for (const QEvent::Type press : presses) {
        if (press == QEvent::MouseButtonPress)
            QTest::mousePress(replace, Qt::LeftButton, {}, onReplace);
        else if (press == QEvent::MouseButtonDblClick)
            QTest::mouseDClick(replace, Qt::LeftButton, {}, onReplace);
        else
            QTest::mouseRelease(replace, Qt::LeftButton, {}, onReplace);
    }
    QVERIFY(!replace->isDown());
    QVERIFY(second && second->isVisible());
    QCOMPARE(second->clickedButton(), nullptr);
    QCOMPARE(storedSizes(store), QStringList({"a.txt (5)", "b.txt (5)"}));
    // Nor does Replace become what Return answers when the focus comes to it
    // (Keep Both stays that, without the default's frame beside the ring).
    for (int press = 0; press < 8 && !replace->hasFocus(); ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(replace->hasFocus());
    QVERIFY(!replace->isDefault());
    QVERIFY(!replace->autoDefault());

    // A pointer moved since is the user's own: the press there answers.
    const QPoint moved = onReplace + QPoint(3, 1);
    restPointer(replace, moved);
    QTest::mouseClick(replace, Qt::LeftButton, {}, moved);
    QTRY_VERIFY(!second || !second->isVisible());
    QTRY_VERIFY(!view->fileManager().isBusy());
    QCOMPARE(storedSizes(store), QStringList({"a.txt (11)", "b.txt (11)"}));
}

void TestFileStorageViews::theNextQuestionTakesNoKeyMeantForTheLast_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// A key pressed twice to answer a question, in a window where nothing else
// has the focus: the second press answers nothing the batch asks next.
void TestFileStorageViews::theNextQuestionTakesNoKeyMeantForTheLast()
{
    QFETCH(int, key);
    const auto manager = makeManager(QStringLiteral("rested"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &stale : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(stale));
    put(*manager, QStringLiteral("a.txt"));
    put(*manager, QStringLiteral("b.txt"));
    FileUploadView view(*manager);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view).size(), 2);
    if (QWidget *focused = view.focusWidget())
        focused->clearFocus();
    QTRY_VERIFY(!view.focusWidget());

    QTemporaryDir local;
    writeFile(local.filePath(QStringLiteral("a.txt")), "newer bytes");
    writeFile(local.filePath(QStringLiteral("b.txt")), "newer bytes");
    // The questions' first moments are counted on a clock the test moves:
    // the second press comes within the next question's moment however busy
    // the machine is.
    testing::FrozenHandOverClock clock;
    view.handleFilesChosen({local.filePath(QStringLiteral("a.txt")), local.filePath(QStringLiteral("b.txt"))});
    QPointer<TakenNameQuestion> first;
    QTRY_VERIFY((first = qobject_cast<TakenNameQuestion *>(openTakenNameQuestion(view))));
    QVERIFY(QTest::qWaitForWindowActive(first));
    // Answered once its first moment is over (each key it hands back holds the moment open).
    clock.advance(kit::KeyHandOver::heldFromAppearance);
    QTRY_VERIFY(!first->findChild<kit::KeyHandOver *>() || !first->findChild<kit::KeyHandOver *>()->isActive());
    // Tabbed to Keep Both, and pressed there.
    for (int i = 0; i < 6 && QApplication::focusWidget() != first->keepBothButton(); ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : first.data(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(first->keepBothButton()));
    QTest::keyClick(first->keepBothButton(), Qt::Key(key));
    QCOMPARE(first->clickedButton(), first->keepBothButton());

    QPointer<TakenNameQuestion> second;
    QTRY_VERIFY((second = qobject_cast<TakenNameQuestion *>(openTakenNameQuestion(view, first))));
    QVERIFY(QTest::qWaitForWindowActive(second));
    QWidget *typedAt = QApplication::focusWidget();
    QVERIFY(typedAt && typedAt->window() == second);
    QTest::keyClick(typedAt, Qt::Key(key));
    QVERIFY(second && second->isVisible());
    QCOMPARE(second->clickedButton(), nullptr);
    QTest::mouseClick(second->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(storedSizes(store), QStringList({"a 2.txt (11)", "a.txt (5)", "b.txt (5)"}));
}

void TestFileStorageViews::aNameInAQuestionIsNeverSplit_data()
{
    QTest::addColumn<QString>("question"); // "taken" or "delete"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alternative"); // the name Keep Both offers
    // Keep Both's name ends a long sentence: its own blank and bracket are no place to break.
    QTest::newRow("taken, numbered copy") << "taken" << "asset-002 (1).txt" << "asset-002 (1) 2.txt";
    const QString words =
        QStringLiteral("Spring campaign - hero banner, final approved version for the print shop (large)");
    QTest::newRow("taken, words") << "taken" << words + QStringLiteral(".png") << words + QStringLiteral(" 2.png");
    const QString unbroken = QStringLiteral("A") + QString(180, u'x');
    QTest::newRow("taken, one long word") << "taken" << unbroken + QStringLiteral(".mov")
                                          << unbroken + QStringLiteral(" 2.mov");
    QTest::newRow("delete, words") << "delete" << words + QStringLiteral(".png") << QString();
    QTest::newRow("delete, one long word") << "delete" << unbroken + QStringLiteral(".mov") << QString();
}

void TestFileStorageViews::aNameInAQuestionIsNeverSplit()
{
    QFETCH(QString, question);
    QFETCH(QString, name);
    QFETCH(QString, alternative);
    const auto manager = makeManager(QStringLiteral("split"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    put(*manager, name);
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{name});

    QPointer<QDialog> asked;
    QTemporaryDir local;
    if (question == QStringLiteral("taken")) {
        writeFile(local.filePath(name), "newer");
        view.handleFilesChosen({local.filePath(name)});
        QTRY_VERIFY((asked = openTakenNameQuestion(view)));
    } else {
        QTest::mouseClick(row(view, name)->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY((asked = view.findChild<QMessageBox *>(QStringLiteral("deleteFileConfirmation"))) &&
                    asked->isVisible());
    }
    QVERIFY(QTest::qWaitForWindowExposed(asked));
    QCOMPARE(nameShownWhole(asked, name), QString());
    if (!alternative.isEmpty())
        QCOMPARE(nameShownWhole(asked, alternative), QString());
    QTest::mouseClick(buttonLabelled(asked, QStringLiteral("Cancel")), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(!asked || !asked->isVisible());
    QCOMPARE(rowNames(view), QStringList{name});
}

void TestFileStorageViews::aQuestionsTextStandsClearOfItsButtons_data()
{
    QTest::addColumn<QString>("question");
    QTest::newRow("delete") << "delete";
    QTest::newRow("taken name") << "taken";
}

// Every question of the screen leaves the same room between its last line
// of text and its buttons, whatever dialog it is built on.
void TestFileStorageViews::aQuestionsTextStandsClearOfItsButtons()
{
    QFETCH(QString, question);
    const auto manager = makeManager(QStringLiteral("split"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    const QString name = QStringLiteral("zeta");
    put(*manager, name);
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{name});

    QPointer<QDialog> asked;
    QTemporaryDir local;
    if (question == QStringLiteral("taken")) {
        writeFile(local.filePath(name), "newer");
        view.handleFilesChosen({local.filePath(name)});
        QTRY_VERIFY((asked = openTakenNameQuestion(view)));
    } else {
        QTest::mouseClick(row(view, name)->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY((asked = view.findChild<QMessageBox *>(QStringLiteral("deleteFileConfirmation"))) &&
                    asked->isVisible());
    }
    QVERIFY(QTest::qWaitForWindowExposed(asked));
    QVERIFY(testing::runQueuedWork());
    auto *buttons = asked->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    int textBottom = 0;
    for (QLabel *label : asked->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            textBottom = std::max(textBottom, label->mapTo(asked, QPoint(0, label->height())).y());
    }
    int buttonsTop = asked->height();
    for (QAbstractButton *button : buttons->buttons())
        buttonsTop = std::min(buttonsTop, button->mapTo(asked, QPoint()).y());
    const int room = buttonsTop - textBottom;
    QVERIFY2(room >= 16, qPrintable(QStringLiteral("%1 px between the text and the buttons").arg(room)));
    QTest::mouseClick(buttonLabelled(asked, QStringLiteral("Cancel")), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(!asked || !asked->isVisible());
}

void TestFileStorageViews::theDeleteQuestionCutsOnlyANameThatDoesNotFit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << "a.txt" << false;
    // Longer than a narrow question's line, well short of what the box may take.
    QTest::newRow("long, fits its line") << "spring-campaign-hero-banner-final-approved-version-for-the-print-shop.png" << false;
    QTest::newRow("longer than the box may grow") << QStringLiteral("B") + QString(200, u'y') + QStringLiteral(".mov")
                                                  << true;
}

// The name is cut only where the line it has would not hold it: then in
// the middle, on one line, and whole in its tooltip.
void TestFileStorageViews::theDeleteQuestionCutsOnlyANameThatDoesNotFit()
{
    QFETCH(QString, name);
    QFETCH(bool, cut);
    const auto manager = makeManager(QStringLiteral("split"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    put(*manager, name);
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{name});

    QTest::mouseClick(row(view, name)->deleteButton(), Qt::LeftButton);
    QPointer<QMessageBox> asked;
    QTRY_VERIFY((asked = view.findChild<QMessageBox *>(QStringLiteral("deleteFileConfirmation"))) &&
                asked->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(asked));
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(nameShownWhole(asked, name), QString());
    const QString shown = readerText(asked->text());
    QCOMPARE(shown.contains(QChar(0x2026)), cut);
    if (!cut)
        QCOMPARE(shown, QStringLiteral("Delete the file “%1”?").arg(name));
    // Inside the screen, however long the name.
    QVERIFY(asked->screen()->availableGeometry().width() >= asked->frameGeometry().width());
    QTest::mouseClick(buttonLabelled(asked, QStringLiteral("Cancel")), Qt::LeftButton);
    QTRY_VERIFY(!asked || !asked->isVisible());
    QCOMPARE(rowNames(view), QStringList{name});
}

void TestFileStorageViews::aBatchGoesToTheFolderItWasChosenFor()
{
    // Each file takes a while to store: the user moves on meanwhile.
    ScriptedStore store([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT")
            return {"200 OK", {}, 400};
        return listingWithTwoFolders();
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList({"A", "B"}));
    QTest::mouseDClick(row(view, QStringLiteral("A")), Qt::LeftButton);
    QTRY_COMPARE(view.fileManager().currentPath(), QStringLiteral("A"));
    QTRY_VERIFY(!view.fileManager().isLoading());

    QTemporaryDir local;
    QStringList chosen;
    for (const char *name : {"x1.txt", "x2.txt", "x3.txt"}) {
        chosen << local.filePath(QString::fromLatin1(name));
        writeFile(chosen.last(), "x");
    }
    view.handleFilesChosen(chosen);
    QTRY_VERIFY(store.requests().contains(QStringLiteral("PUT /uploads/A/x1.txt")));
    // Folder B opened while the first file is on its way.
    QTest::mouseClick(view.upButton(), Qt::LeftButton);
    QTRY_VERIFY(view.fileManager().currentPath().isEmpty() && !view.fileManager().isLoading());
    QTRY_VERIFY(row(view, QStringLiteral("B")));
    QTest::mouseDClick(row(view, QStringLiteral("B")), Qt::LeftButton);
    QTRY_COMPARE(view.fileManager().currentPath(), QStringLiteral("B"));
    QTRY_VERIFY_WITH_TIMEOUT(store.requests().contains(QStringLiteral("PUT /uploads/A/x3.txt")), 10000);
    QTRY_VERIFY(!manager->r2Service().hasRunningUploads());
    // Every file, and every check of its name, in the folder it was chosen for.
    QStringList writes = store.requests().filter(QStringLiteral("PUT "));
    writes += store.requests().filter(QStringLiteral("HEAD "));
    QCOMPARE(writes.filter(QStringLiteral("/uploads/A/")).size(), writes.size());
    QCOMPARE(store.requests().filter(QStringLiteral("PUT ")).size(), 3);
    QStringList shown;
    for (UploadProgressRow *progress : view.progressRows())
        shown << progress->nameLabel()->text();
    QCOMPARE(shown, QStringList({"A/x1.txt", "A/x2.txt", "A/x3.txt"}));
}

void TestFileStorageViews::aBatchAndItsReportOutliveTheScreen()
{
    // The store refuses the files named "bad", a while after they came.
    ScriptedStore store([](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT" && path.contains(QStringLiteral("bad")))
            return {"500 Internal Server Error", "<Error><Code>InternalError</Code></Error>", 300};
        if (method == "PUT")
            return {"200 OK", {}, 300};
        return ScriptedStore::emptyListing();
    });
    MemorySecretStore secrets;
    storeSettings(QStringLiteral("uploads"), secrets);
    {
        // The shell's screens read the per-user settings.
        SettingsStore shared;
        shared.setValue(QStringLiteral("r2_endpoint"), store.endpoint());
        shared.setValue(QStringLiteral("r2_access_key_id"), QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
        shared.setValue(QStringLiteral("r2_bucket_name"), QStringLiteral("uploads"));
        shared.sync();
    }
    const ScreenFactory screens({nullptr, nullptr, &secrets});
    ApplicationState state;
    SidebarView sidebar(state, nullptr);
    SidebarRow *storageRow = sidebar.row(SidebarItem::fileStorage);
    const auto open = [&screens] {
        auto *view = qobject_cast<FileUploadView *>(screens(SidebarItem::fileStorage, EnvironmentValues{}));
        view->resize(900, 900);
        view->show();
        return std::unique_ptr<FileUploadView>(view);
    };

    QTemporaryDir local;
    QStringList chosen;
    for (const char *name : {"bad1.txt", "good.txt", "bad2.txt"}) {
        chosen << local.filePath(QString::fromLatin1(name));
        writeFile(chosen.last(), "x");
    }
    auto view = open();
    QTRY_VERIFY(view->fileList()->emptyState()->isVisible());
    DefaultR2StorageService &service = view->fileManager().sharedManager().r2Service();
    view->handleFilesChosen(chosen);
    QTRY_VERIFY(store.requests().contains(QStringLiteral("PUT /uploads/bad1.txt")));
    // Left for another section while the batch runs: it runs on, and what
    // fails meanwhile is counted where the user looks.
    view.reset();
    QVERIFY(service.hasRunningUploads());
    QTRY_COMPARE(storageRow->badgeCount(), 1);
    QVERIFY(store.requests().filter(QStringLiteral("PUT ")).size() < 3);

    // Back while it still runs: its rows and its report as they are.
    view = open();
    QVERIFY(view->uploadErrorBanner()->isVisible());
    QCOMPARE(view->uploadErrorBanner()->textLabel()->text().section(u'\n', 0, 1),
             QStringLiteral(
                 "1 file not uploaded:\nThe store is unavailable at the moment (HTTP 500: InternalError); "
                 "trying again later may help (1 file): bad1.txt"));
    QCOMPARE(view->progressRows().size(), 3);
    QCOMPARE(view->progressRows().first()->detailLabel()->text(),
             QStringLiteral("The store is unavailable at the moment (HTTP 500: InternalError); trying again later "
                            "may help"));
    QCOMPARE(storageRow->badgeCount(), 0);
    QVERIFY(view->stopUploadsButton()->isEnabled());

    // Gone again until after the batch has ended: all of it is kept.
    view.reset();
    QTRY_VERIFY(!service.hasRunningUploads());
    QTRY_COMPARE(storageRow->badgeCount(), 1);
    view = open();
    QCOMPARE(view->uploadErrorBanner()->textLabel()->text(),
             QStringLiteral("2 files not uploaded:\n"
                            "The store is unavailable at the moment (HTTP 500: InternalError); trying again later "
                            "may help (2 files): bad1.txt, bad2.txt"));
    QCOMPARE(view->progressRows().size(), 3);
    QCOMPARE(view->progressRows().at(1)->stateSymbol(), QStringLiteral("checkmark.circle.fill"));
    QCOMPARE(storageRow->badgeCount(), 0);
    QVERIFY(!view->stopUploadsButton()->isEnabled());
    QTRY_VERIFY(!view->fileManager().isBusy());
    QTest::mouseClick(view->uploadErrorBanner()->dismissButton(), Qt::LeftButton);
    view.reset();
    view = open();
    QVERIFY(view->uploadErrorBanner()->isHidden());
    QTRY_VERIFY(!view->fileManager().isBusy());
}

// The store answers the name checks late, and another section is opened
// before the first question could be asked: the files over taken names are
// not sent and are told so, none filed as a Cancel nobody pressed.
void TestFileStorageViews::aQuestionNobodySawIsNoCancel()
{
    StoreRelay relay(quint16(m_server.port()));
    auto manager = managerThrough(relay, QStringLiteral("unasked"));
    put(*manager, QStringLiteral("set/a.txt"));
    put(*manager, QStringLiteral("set/b.txt"));
    DefaultR2StorageService &service = manager->r2Service();
    auto view = std::make_unique<FileUploadView>(*manager);
    view->resize(900, 900);
    view->show();
    QTRY_COMPARE(rowNames(*view), QStringList{"set"});
    QTRY_VERIFY(!view->fileManager().isBusy());
    QTemporaryDir local;
    for (const char *name : {"set/a.txt", "set/b.txt", "set/c.txt"})
        writeFile(local.filePath(QString::fromLatin1(name)), "new");
    relay.delay(QStringLiteral("HEAD /unasked/"), 400);
    view->handleFolderChosen({local.filePath(QStringLiteral("set"))});
    QTRY_VERIFY(!relay.requests().filter(QStringLiteral("HEAD /unasked/set/")).isEmpty());
    view.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!service.hasRunningUploads(), 20000);

    QVERIFY(relay.requests().filter(QStringLiteral("PUT /unasked/set/a.txt")).size() == 1); // the seed alone
    QVERIFY(relay.requests().filter(QStringLiteral("PUT /unasked/set/b.txt")).size() == 1);
    QVERIFY(relay.requests().contains(QStringLiteral("PUT /unasked/set/c.txt")));
    // Nobody could take Keep Both: no free name was looked for ("a 2.txt").
    QVERIFY2(relay.requests().filter(QStringLiteral("2.txt")).isEmpty(), qPrintable(relay.requests().join(u'\n')));
    const QString unasked = QStringLiteral(
        "Not sent: a file of that name is in the folder, and nobody was there to answer whether to replace it");
    view = std::make_unique<FileUploadView>(*manager);
    view->resize(900, 900);
    view->show();
    QTRY_VERIFY(view->uploadErrorBanner()->isVisible());
    QCOMPARE(view->uploadErrorBanner()->textLabel()->text(),
             QStringLiteral("2 files not uploaded:\n%1 (2 files): set/a.txt, set/b.txt").arg(unasked));
    QVERIFY(view->cancelledNote()->isHidden());
    QTRY_VERIFY(!view->fileManager().isBusy());
}

void TestFileStorageViews::failedChecksAreFailuresNotStops()
{
    // The store cannot say whether any name is free.
    ScriptedStore unavailable([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"503 Service Unavailable", {}};
        return ScriptedStore::emptyListing();
    });
    auto manager = managerAt(unavailable);
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QTemporaryDir local;
    for (int i = 0; i < 30; ++i)
        writeFile(local.filePath(QStringLiteral("set/f%1.txt").arg(i, 2, 10, QLatin1Char('0'))), "x");
    writeFile(local.filePath(QStringLiteral("set/bell\x07.txt")), "x");
    view.handleFolderChosen({local.filePath(QStringLiteral("set"))});
    QTRY_VERIFY(!view.fileManager().isBusy());

    // Nobody pressed Stop: every file failed, and each says why.
    const QStringList details = detailTexts(view);
    QCOMPARE(details.size(), 20);
    for (const QString &detail : details)
        QVERIFY2(!detail.isEmpty() && !detail.startsWith(QStringLiteral("Error: ")), qPrintable(detail));
    QCOMPARE(details.first(), QStringLiteral("A name cannot contain line breaks or control characters."));
    QCOMPARE(details.at(1), QStringLiteral("Operation failed: Could not check whether set/f00.txt exists (status 503)"));
    auto *more = view.findChild<QLabel *>(QStringLiteral("moreWaitingLine"));
    QCOMPARE(more->text(), QStringLiteral("11 more files failed before they were sent"));
    QVERIFY(unavailable.requests().filter(QStringLiteral("PUT ")).isEmpty());
    const QString report = view.uploadErrorBanner()->textLabel()->text();
    QVERIFY2(report.startsWith(QStringLiteral("31 files not uploaded:\n")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("Stopped")) && !report.contains(QStringLiteral("Cancelled")),
             qPrintable(report));
    QCOMPARE(report.count(QStringLiteral("Could not check whether")), 30);
    QCOMPARE(sectionSubtitle(view.progressCard())->text(), QStringLiteral("No uploads running"));
}

void TestFileStorageViews::aReportSaysOnlyWhatIsStillTrue()
{
    const auto manager = makeManager(QStringLiteral("again"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    put(*manager, QStringLiteral("kept.txt"));
    FileUploadView view(*manager);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{"kept.txt"});
    const QString file = m_dir.filePath(QStringLiteral("again/kept.txt"));
    writeFile(file, "mine");
    const QString kept =
        QStringLiteral("Cancelled at “Replace File?”: the file in the folder was kept (1 file): kept.txt");

    // Kept twice: the file is named once.
    for (int i = 0; i < 2; ++i) {
        TakenNameAnswerer cancel(QStringLiteral("Cancel"), false);
        view.handleFilesChosen({file});
        QTRY_COMPARE(cancel.questions.size(), 1);
        QTRY_VERIFY(!view.fileManager().isBusy());
        QCOMPARE(view.cancelledNote()->textLabel()->text(), kept);
        QVERIFY(view.uploadErrorBanner()->isHidden());
    }
    // Uploaded after all: the report no longer names it.
    TakenNameAnswerer keepBoth(QStringLiteral("Keep Both"), false);
    view.handleFilesChosen({file});
    QTRY_COMPARE(keepBoth.questions.size(), 1);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_COMPARE(rowNames(view), QStringList({"kept 2.txt", "kept.txt"}));
    QVERIFY(view.uploadErrorBanner()->isHidden());
    QVERIFY(view.cancelledNote()->isHidden());
}

void TestFileStorageViews::stopEndsSlowNameChecksAtOnce()
{
    // Checks of a name never answer: only Stop ends them.
    ScriptedStore slow([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {};
        return ScriptedStore::emptyListing();
    });
    auto manager = managerAt(slow);
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QTemporaryDir local;
    QStringList chosen;
    for (const char *name : {"s1.txt", "s2.txt", "s3.txt"}) {
        chosen << local.filePath(QString::fromLatin1(name));
        writeFile(chosen.last(), "x");
    }
    view.handleFilesChosen(chosen);
    QTRY_VERIFY(!slow.requests().filter(QStringLiteral("HEAD ")).isEmpty());
    view.findChild<QScrollArea *>()->ensureWidgetVisible(view.stopUploadsButton(), 0, 0);
    QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    // At once, not after the requests' time-out.
    QTRY_VERIFY_WITH_TIMEOUT(!view.fileManager().isBusy(), 2000);
    QVERIFY(!manager->r2Service().hasRunningUploads());
    QTRY_COMPARE(slow.abandoned(), int(slow.requests().filter(QStringLiteral("HEAD ")).size()));
    QVERIFY(slow.requests().filter(QStringLiteral("PUT ")).isEmpty());
    QCOMPARE(detailTexts(view), QStringList({"Stopped", "Stopped", "Stopped"}));
    QTRY_VERIFY(manager->r2Service().isIdle());
}

// A filled square, as a stop reads everywhere, not a ring around a dot
// that reads like a radio button.
void TestFileStorageViews::stopUploadsShowsAPlainStopSymbol()
{
    const auto manager = makeManager(QStringLiteral("uploads"));
    FileUploadView view(*manager);
    constexpr int side = 32;
    const QImage icon = view.stopUploadsButton()->icon().pixmap(QSize(side, side), 1.0).toImage();
    QCOMPARE(icon.size(), QSize(side, side));
    const auto inked = [&icon](double x, double y) { return qAlpha(icon.pixel(int(x * side), int(y * side))) > 128; };
    QVERIFY(inked(0.5, 0.5));
    QVERIFY2(inked(0.3, 0.5) && inked(0.7, 0.5) && inked(0.5, 0.3) && inked(0.5, 0.7), "not filled out to its sides");
    QVERIFY2(!inked(0.5, 0.04) && !inked(0.04, 0.5) && !inked(0.96, 0.5), "a ring around it");
}

void TestFileStorageViews::aRunningUploadCanBeCancelled()
{
    // A store that takes the file and never answers: the upload runs until stopped.
    ScriptedStore stalled([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "GET")
            return ScriptedStore::emptyListing();
        return {};
    });
    auto manager = managerAt(stalled);
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());

    const QString local = m_dir.filePath(QStringLiteral("stalled.bin"));
    writeFile(local, QByteArray(64 * 1024, 's'));
    view.handleFilesChosen({local});
    QTRY_COMPARE(view.progressRows().size(), 1);
    UploadProgressRow *progress = view.progressRows().first();
    QTRY_VERIFY(stalled.requests().contains(QStringLiteral("PUT /uploads/stalled.bin")));
    // The card is under the upload buttons: the user scrolls down to it.
    view.findChild<QScrollArea *>()->ensureWidgetVisible(progress->cancelButton(), 0, 0);
    QTRY_VERIFY(whollyVisible(progress->cancelButton()));
    QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(progress->record().isCancelled());
    QTRY_COMPARE(stalled.abandoned(), 1);
    QVERIFY(progress->cancelButton()->isHidden());
    QCOMPARE(progress->detailLabel()->text(), QStringLiteral("Cancelled"));
    QCOMPARE(progress->stateSymbol(), QStringLiteral("xmark.circle"));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(view.fileList()->errorBanner()->isHidden());
    // Cancelled on the user's word, not failed: the row says so, and no
    // report of files not uploaded comes after the clean-up.
    QTRY_VERIFY(manager->r2Service().isIdle());
    QVERIFY(manager->r2Service().notUploaded().isEmpty());
    QVERIFY(view.uploadErrorBanner()->isHidden());
    QCOMPARE(progress->detailLabel()->text(), QStringLiteral("Cancelled"));
}

void TestFileStorageViews::aCancelledRowHandsItsFocusToTheNearestCancel_data()
{
    QTest::addColumn<bool>("byKey");
    // The row whose ✕ is pressed (0 is the one being sent), and the row whose ✕ has the focus then.
    QTest::addColumn<int>("cancelled");
    QTest::addColumn<int>("focused");
    QTest::newRow("a click on a waiting row's") << false << 1 << 2;
    QTest::newRow("Space on a waiting row's") << true << 1 << 2;
    QTest::newRow("Space on the last row's") << true << 2 << 1;
    QTest::newRow("Space on the running row's") << true << 0 << 1;
}

// The ✕ pressed goes with its file's turn: the focus goes on to the nearest
// ✕ left, ringed, never to nothing, where the next Tab starts at the page's top.
void TestFileStorageViews::aCancelledRowHandsItsFocusToTheNearestCancel()
{
    QFETCH(bool, byKey);
    QFETCH(int, cancelled);
    QFETCH(int, focused);
    ScriptedStore stalled([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "GET")
            return ScriptedStore::emptyListing();
        return {};
    });
    auto manager = managerAt(stalled);
    FileUploadView view(*manager);
    view.resize(900, 600);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QStringList files;
    for (const QString &name : {QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")}) {
        files << m_dir.filePath(name);
        writeFile(files.constLast(), QByteArray(1024, 'x'));
    }
    view.handleFilesChosen(files);
    QTRY_VERIFY(stalled.requests().contains(QStringLiteral("PUT /uploads/a.bin")));
    QTRY_COMPARE(view.progressRows().size(), 3);
    QList<UploadProgressRow *> rows = view.progressRows();
    for (UploadProgressRow *row : rows)
        QTRY_VERIFY(row->cancelButton()->isVisible());
    QToolButton *pressed = rows.at(cancelled)->cancelButton();
    if (byKey) {
        QVERIFY(testing::tabTo(pressed));
        QTest::keyClick(pressed, Qt::Key_Space);
    } else {
        view.findChild<QScrollArea *>()->ensureWidgetVisible(pressed, 0, 0);
        QTRY_VERIFY(whollyVisible(pressed));
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    QTRY_VERIFY(rows.at(cancelled)->record().isCancelled());
    QWidget *expected = view.progressRows().at(focused)->cancelButton();
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(FocusRings::ringedWidget(), expected);
    // Stopped before the store goes: the held PUT ends now.
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::anEndedRowSaysHowItEnded_data()
{
    QTest::addColumn<QString>("ending");
    // What the row of the batch's second file shows once it has ended: the
    // text where the percentage goes (empty: nothing there), whether its bar
    // shows, its line (empty: any reason) and its symbol.
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("failed: the store refuses")
        << "refused" << "Failed" << false << "The store answered with HTTP status 403: Access Denied (AccessDenied)"
        << "exclamationmark.circle.fill";
    QTest::newRow("failed: the store is unreachable")
        << "unreachable" << "Failed" << false << QString() << "exclamationmark.circle.fill";
    QTest::newRow("stopped before it was sent") << "stop" << QString() << false << "Stopped" << "xmark.circle";
    QTest::newRow("cancelled while waiting") << "cancel" << QString() << false << "Cancelled" << "xmark.circle";
    QTest::newRow("done") << "stored" << "100%" << true << "2 bytes" << "checkmark.circle.fill";
}

// An ended row reads as how it ended: a 0% and an empty bar would say it is
// still waiting for its turn.
void TestFileStorageViews::anEndedRowSaysHowItEnded()
{
    QFETCH(QString, ending);
    QFETCH(QString, percent);
    QFETCH(bool, bar);
    QFETCH(QString, detail);
    QFETCH(QString, symbol);
    std::optional<ScriptedStore> store;
    std::unique_ptr<R2Manager> manager;
    if (ending == u"stored") {
        manager = makeManager(QStringLiteral("ended"));
    } else if (ending == u"unreachable") {
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost));
        const quint16 port = gone.serverPort();
        gone.close();
        storeSettings(QStringLiteral("uploads"), *m_secrets);
        m_settings->setValue(QStringLiteral("r2_endpoint"), QStringLiteral("http://127.0.0.1:%1").arg(port));
        manager = std::make_unique<R2Manager>(*m_secrets, *m_settings);
        testing::waitFor(manager->loadSettings());
    } else {
        // Refuses every file, or takes the first and never answers.
        const bool refuses = ending == u"refused";
        store.emplace([refuses](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
            if (method == "HEAD")
                return {"404 Not Found", {}};
            if (method == "GET")
                return ScriptedStore::emptyListing();
            if (refuses)
                return {"403 Forbidden",
                        "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>"};
            return {};
        });
        manager = managerAt(*store);
    }
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_VERIFY(!view.fileManager().isBusy());

    QTemporaryDir local;
    for (const char *name : {"a.txt", "b.txt"})
        writeFile(local.filePath(QString::fromLatin1(name)), "xx");
    view.handleFilesChosen({local.filePath(QStringLiteral("a.txt")), local.filePath(QStringLiteral("b.txt"))});
    QTRY_COMPARE(view.progressRows().size(), 2);
    const auto rowOf = [&view](const QString &name) -> UploadProgressRow * {
        for (UploadProgressRow *row : view.progressRows()) {
            if (row->nameLabel()->text() == name)
                return row;
        }
        return nullptr;
    };
    auto *page = view.findChild<QScrollArea *>();
    const auto click = [page](QAbstractButton *button) {
        page->ensureWidgetVisible(button, 0, 0);
        QTRY_VERIFY(whollyVisible(button));
        QTest::mouseClick(button, Qt::LeftButton);
    };
    int waitingHeight = -1;
    if (store && ending != u"refused") {
        QTRY_VERIFY(store->requests().contains(QStringLiteral("PUT /uploads/a.txt")));
        UploadProgressRow *waiting = rowOf(QStringLiteral("b.txt"));
        QVERIFY(waiting);
        // Still waiting, it says so and how far it got: nowhere yet.
        QCOMPARE(waiting->detailLabel()->text(), QStringLiteral("Waiting"));
        QCOMPARE(waiting->percentLabel()->text(), QStringLiteral("0%"));
        QVERIFY(waiting->percentLabel()->isVisibleTo(waiting) && waiting->bar()->isVisibleTo(waiting));
        QVERIFY(testing::waitUntilIdle(&view).idle);
        waitingHeight = waiting->height();
        if (ending == u"cancel") {
            click(waiting->cancelButton());
            QTRY_VERIFY(waiting->record().isCancelled());
        }
        click(view.stopUploadsButton());
    }
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(manager->r2Service().isIdle());
    UploadProgressRow *row = rowOf(QStringLiteral("b.txt"));
    QVERIFY(row);
    QTRY_VERIFY(!row->record().isRunning());
    QCOMPARE(row->stateSymbol(), symbol);
    QCOMPARE(row->percentLabel()->isVisibleTo(row) ? row->percentLabel()->text() : QString(), percent);
    QCOMPARE(row->bar()->isVisibleTo(row), bar);
    if (detail.isEmpty())
        QVERIFY(!row->detailLabel()->text().isEmpty());
    else
        QCOMPARE(row->detailLabel()->text(), detail);
    QVERIFY(row->cancelButton()->isHidden());
    // Without its bar it keeps its height: the rows under it stay.
    if (waitingHeight >= 0) {
        QVERIFY(testing::waitUntilIdle(&view).idle);
        QCOMPARE(row->height(), waitingHeight);
    }
}

void TestFileStorageViews::theProgressCardIsAsTallAsWhatItShows_data()
{
    QTest::addColumn<QByteArray>("putStatus"); // empty: the store never answers
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("one row running") << QByteArray() << "Ongoing file uploads";
    QTest::newRow("at rest, one row failed") << QByteArray("403 Forbidden") << "No uploads running";
    QTest::newRow("at rest, one row stored") << QByteArray("200 OK") << "No uploads running";
}

// The card keeps no room for what it does not show: what it shows starts as
// close under its header, and ends as close above its foot, as in the upload
// actions' card; with Stop shown or not, its rows start at the same place.
void TestFileStorageViews::theProgressCardIsAsTallAsWhatItShows()
{
    QFETCH(QByteArray, putStatus);
    QFETCH(QString, subtitle);
    ScriptedStore store([&putStatus](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "GET")
            return ScriptedStore::emptyListing();
        if (putStatus.startsWith("403"))
            return {putStatus, "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>"};
        return {putStatus, {}};
    });
    const auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 1400);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    const QString file = m_dir.filePath(QStringLiteral("one.txt"));
    writeFile(file, "x");
    view.handleFilesChosen({file});
    QTRY_COMPARE(view.progressRows().size(), 1);
    QTRY_COMPARE(sectionSubtitle(view.progressCard())->text(), subtitle);
    if (putStatus.isEmpty())
        QTRY_VERIFY(store.requests().contains(QStringLiteral("PUT /uploads/one.txt")));
    else
        QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::waitUntilIdle(&view).idle);

    // How far under its header a card's content starts, and how far above
    // its foot it ends.
    struct Room {
        int above;
        int below;
    };
    const auto roomOf = [](QWidget *card, QWidget *content) {
        auto *header = card->findChild<kit::DetailedSectionHeader *>();
        QRect shown;
        for (QWidget *child : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                shown |= QRect(child->mapTo(card, QPoint()), child->size());
        }
        const QRect headerRect(header->mapTo(card, QPoint()), header->size());
        return Room{shown.top() - headerRect.bottom(), card->height() - 1 - shown.bottom()};
    };
    QWidget *progress = view.progressRows().first()->parentWidget();
    const Room room = roomOf(view.progressCard(), progress);
    const Room expected = roomOf(view.uploadActionsCard(), view.uploadOptions());
    QCOMPARE(room.above, expected.above);
    QCOMPARE(room.below, expected.below);
    QCOMPARE(view.stopUploadsButton()->isVisible(), putStatus.isEmpty());
    if (putStatus.isEmpty()) {
        view.findChild<QScrollArea *>()->ensureWidgetVisible(view.stopUploadsButton(), 0, 0);
        QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
        QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    }
    QTRY_VERIFY(!view.fileManager().isBusy());
}

// The local files `names` in `dir`, each holding one byte; their paths in that order.
QStringList chosenFiles(const QTemporaryDir &dir, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names) {
        paths << dir.filePath(name);
        writeFile(paths.last(), "x");
    }
    return paths;
}

// A translation that words "Stopped" its own way in every place that asks
// for it: whatever tells a plain Stop apart must not depend on the words.
class PlaceWordingTranslator : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QLatin1StringView(sourceText) != QLatin1StringView("Stopped"))
            return {};
        return QStringLiteral("Stopped · ") + QString::fromLatin1(context);
    }
    bool isEmpty() const override { return false; }
};

void TestFileStorageViews::aStopIsToldApartFromFailures_data()
{
    QTest::addColumn<bool>("translated");
    QTest::newRow("as written") << false;
    QTest::newRow("translated") << true;
}

void TestFileStorageViews::aStopIsToldApartFromFailures()
{
    QFETCH(bool, translated);
    const QString bucket = QStringLiteral("halted");
    PlaceWordingTranslator translator;
    if (translated)
        QCoreApplication::installTranslator(&translator);
    const auto untranslate = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    StoreRelay relay(quint16(m_server.port()));
    auto manager = managerThrough(relay, bucket);
    // The one file an earlier run stored goes: the bucket starts empty.
    QVERIFY(testing::waitFor(manager->r2Service().deleteFile(QStringLiteral("a.txt"))).success);
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QTemporaryDir local;
    // The store never hears of b.txt: its upload runs until it is stopped.
    relay.holdFrom(QStringLiteral("PUT /%1/b.txt").arg(bucket));
    view.handleFilesChosen(chosenFiles(local, {"a.txt", "bell\x07.txt", "b.txt", "c.txt"}));
    QTRY_COMPARE(relay.held(), QStringList{QStringLiteral("PUT /%1/b.txt").arg(bucket)});
    view.findChild<QScrollArea *>()->ensureWidgetVisible(view.stopUploadsButton(), 0, 0);
    QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    // The stopped transfer is cleared up behind it, which takes a few seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!view.fileManager().isBusy(), 15000);
    QTRY_COMPARE(rowNames(view), QStringList{"a.txt"});

    // The file that failed is told in red; the ones the user stopped as
    // stopped, in the neutral note, and in no failure's colour.
    const QString reason = QStringLiteral("A name cannot contain line breaks or control characters.");
    QTRY_VERIFY(view.cancelledNote()->isVisible());
    QVERIFY(view.uploadErrorBanner()->isVisible());
    QCOMPARE(view.uploadErrorBanner()->textLabel()->text(),
             QStringLiteral("1 file not uploaded:\n") + reason + QStringLiteral(" (1 file): bell\\u0007.txt"));
    QCOMPARE(view.cancelledNote()->textLabel()->text(), QStringLiteral("2 files stopped: b.txt, c.txt"));
    const QColor red = theme::color(ColorRole::Red);
    QCOMPARE(view.uploadErrorBanner()->textLabel()->palette().color(QPalette::Text), red);
    QVERIFY(view.cancelledNote()->textLabel()->palette().color(QPalette::Text) != red);
    const QList<UploadProgressRow *> rows = view.progressRows();
    QCOMPARE(rows.size(), 4);
    // The rows say the one wording of a plain Stop.
    const QString stopped = translated ? rows.at(2)->detailLabel()->text() : QStringLiteral("Stopped");
    QVERIFY(stopped.startsWith(QStringLiteral("Stopped")));
    QCOMPARE(detailTexts(view).mid(1), QStringList({reason, stopped, stopped}));
    QCOMPARE(rows.at(1)->detailLabel()->palette().color(QPalette::WindowText), red);
    for (UploadProgressRow *row : rows.mid(2))
        QVERIFY(row->detailLabel()->palette().color(QPalette::WindowText) != red);
    // What was stopped calls for no attention as a failure would.
    QCOMPARE(manager->r2Service().unseenNotUploaded(), 0);
    QCOMPARE(relay.requests().filter(QStringLiteral("PUT ")), QStringList{QStringLiteral("PUT /%1/a.txt").arg(bucket)});
}

// The stopped transfer's clean-up looks at its key through a store that
// answers nothing: the batch has ended all the same, the moment Stop is
// pressed, and the next one goes while the clean-up waits on in the service.
void TestFileStorageViews::aStopEndsTheBatchWhileItsCleanUpWaits()
{
    StoreRelay relay(quint16(m_server.port()));
    auto manager = managerThrough(relay, QStringLiteral("hung"));
    DefaultR2StorageService &service = manager->r2Service();
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTemporaryDir local;
    relay.holdFrom(QStringLiteral("PUT /hung/b.txt"));
    view.handleFilesChosen(chosenFiles(local, {"a.txt", "b.txt"}));
    QTRY_COMPARE(relay.held(), QStringList{"PUT /hung/b.txt"});
    relay.alsoHoldFrom(QStringLiteral("HEAD /hung/b.txt"));
    view.findChild<QScrollArea *>()->ensureWidgetVisible(view.stopUploadsButton(), 0, 0);
    QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    QTRY_VERIFY(relay.held().contains(QStringLiteral("HEAD /hung/b.txt")));

    // Told stopped, and nothing runs: the page, the batch and a quit wait for nothing.
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(!service.hasRunningUploads());
    QCOMPARE(detailTexts(view).mid(1), QStringList{"Stopped"});
    QVERIFY(view.stopUploadsButton()->isHidden());
    QVERIFY(view.cancelledNote()->isVisible());
    QVERIFY(!service.isIdle()); // the clean-up still looks

    // A batch chosen now is sent now.
    view.handleFilesChosen(chosenFiles(local, {"c.txt"}));
    QTRY_VERIFY(relay.requests().contains(QStringLiteral("PUT /hung/c.txt")));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(service.record(view.progressRows().constLast()->record().id)->state, UploadState::completed);
    QVERIFY(relay.held().contains(QStringLiteral("HEAD /hung/b.txt")));

    // Quitting ends the clean-up.
    service.stopEverything();
    QTRY_VERIFY(service.isIdle());
}

// Two notes, the failures of one batch and the stop of another: the newer
// batch's note stands under the rows, which are that batch's, and a Stop is
// told once, with its count, and not again for every row that says it.
void TestFileStorageViews::aBatchsNoteStandsUnderItsRows()
{
    StoreRelay relay(quint16(m_server.port()));
    auto manager = managerThrough(relay, QStringLiteral("notes"));
    FileUploadView view(*manager);
    view.resize(900, 1100);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QTemporaryDir local;
    view.handleFilesChosen(chosenFiles(local, {"bell\x07.txt", "ring\x01.txt", "ok.txt"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(view.uploadErrorBanner()->isVisible());

    relay.holdFrom(QStringLiteral("PUT /notes/b.txt"));
    view.handleFilesChosen(chosenFiles(local, {"b.txt", "c.txt", "d.txt"}));
    QTRY_COMPARE(relay.held(), QStringList{"PUT /notes/b.txt"});
    view.findChild<QScrollArea *>()->ensureWidgetVisible(view.stopUploadsButton(), 0, 0);
    QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    QTRY_VERIFY(view.cancelledNote()->isVisible());
    QCOMPARE(view.cancelledNote()->textLabel()->text(), QStringLiteral("3 files stopped: b.txt, c.txt, d.txt"));
    QCOMPARE(detailTexts(view), QStringList(3, QStringLiteral("Stopped")));
    const auto top = [](QWidget *widget) { return widget->mapTo(widget->window(), QPoint()).y(); };
    const auto bottom = [&top](QWidget *widget) { return top(widget) + widget->height(); };
    QTRY_VERIFY(bottom(view.progressRows().constLast()) <= top(view.cancelledNote()) &&
                bottom(view.cancelledNote()) <= top(view.uploadErrorBanner()));

    // A later batch that fails: its note comes up under the rows in turn.
    view.handleFilesChosen(chosenFiles(local, {"tab\t.txt"}));
    QTRY_VERIFY(view.uploadErrorBanner()->textLabel()->text().startsWith(QStringLiteral("3 files not uploaded")));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(bottom(view.progressRows().constLast()) <= top(view.uploadErrorBanner()) &&
                bottom(view.uploadErrorBanner()) <= top(view.cancelledNote()));
    manager->r2Service().stopEverything();
    QTRY_VERIFY(manager->r2Service().isIdle());
}

void TestFileStorageViews::aStopDuringTheNameChecksIsToldAtOnce_data()
{
    // Whether a batch chosen before is on its way when these names are checked.
    QTest::addColumn<bool>("behindAnother");
    QTest::addColumn<QString>("told");
    QTest::newRow("alone") << false
                           << QStringLiteral("3 files stopped: b.txt, c.txt, d.txt");
    QTest::newRow("behind a batch on its way")
        << true
        << QStringLiteral("4 files stopped: b.txt, c.txt, d.txt, a.txt");
}

// The rows say "Stopped" the moment Stop is pressed, and so does the note
// that sums them up, though the store answers no check of a name.
void TestFileStorageViews::aStopDuringTheNameChecksIsToldAtOnce()
{
    QFETCH(bool, behindAnother);
    QFETCH(QString, told);
    StoreRelay relay(quint16(m_server.port()));
    auto manager = managerThrough(relay, QStringLiteral("checked"));
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QTemporaryDir local;
    if (behindAnother) {
        relay.holdFrom(QStringLiteral("PUT /checked/a.txt"));
        view.handleFilesChosen(chosenFiles(local, {"a.txt"}));
        QTRY_COMPARE(relay.held(), QStringList{"PUT /checked/a.txt"});
    }
    relay.holdFrom(QStringLiteral("HEAD /checked/"));
    view.handleFilesChosen(chosenFiles(local, {"b.txt", "c.txt", "d.txt"}));
    QTRY_VERIFY(!relay.held().filter(QStringLiteral("HEAD ")).isEmpty());
    view.findChild<QScrollArea *>()->ensureWidgetVisible(view.stopUploadsButton(), 0, 0);
    QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    QCOMPARE(detailTexts(view), QStringList(behindAnother ? 4 : 3, QStringLiteral("Stopped")));
    QTRY_VERIFY(view.cancelledNote()->isVisible());
    QCOMPARE(view.cancelledNote()->textLabel()->text(), told);
    QVERIFY(relay.requests().filter(QStringLiteral("PUT /checked/b")).isEmpty());
    // What the stopped transfer left is looked for through the relay, which
    // answers no check: the test ends it as quitting would.
    manager->r2Service().stopEverything();
    QTRY_VERIFY(manager->r2Service().isIdle());
}

void TestFileStorageViews::aNoteOfTwoBatchesTellsEachAlike_data()
{
    // Files of the second batch; the store holds the upload of the second.
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("told");
    QTest::newRow("a cancel after a stop")
        << QStringList{QStringLiteral("kept.txt")}
        << QStringLiteral("Latest batch: Cancelled at “Replace File?”: the file in the folder was kept (1 file): "
                          "kept.txt\n"
                          "Earlier batch: 2 files stopped: a.txt, b.txt");
    // Stop ends files of both batches: each batch's are a line of their own,
    // or the earlier files would read as the latest batch's.
    QTest::newRow("a cancel and a stop after a stop")
        << QStringList{QStringLiteral("kept.txt"), QStringLiteral("c.txt")}
        << QStringLiteral("Latest batch: Cancelled at “Replace File?”: the file in the folder was kept (1 file): "
                          "kept.txt\n"
                          "Latest batch: 1 file stopped: c.txt\n"
                          "Earlier batch: 2 files stopped: a.txt, b.txt");
}

// A note left undismissed and the next batch's cancelled file are one note
// in one layout: each line a reason with its count and its files, and,
// as they come from two batches, which batch each line is.
void TestFileStorageViews::aNoteOfTwoBatchesTellsEachAlike()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, told);
    StoreRelay relay(quint16(m_server.port()));
    auto manager = managerThrough(relay, QStringLiteral("twice"));
    put(*manager, QStringLiteral("kept.txt"));
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{"kept.txt"});
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTemporaryDir local;
    relay.holdFrom(QStringLiteral("PUT /twice/a.txt"));
    view.handleFilesChosen(chosenFiles(local, {"a.txt", "b.txt"}));
    QTRY_COMPARE(relay.held(), QStringList{"PUT /twice/a.txt"});
    view.findChild<QScrollArea *>()->ensureWidgetVisible(view.stopUploadsButton(), 0, 0);
    QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_COMPARE(view.cancelledNote()->textLabel()->text(), QStringLiteral("2 files stopped: a.txt, b.txt"));

    TakenNameAnswerer cancel(QStringLiteral("Cancel"), false);
    if (chosen.size() > 1)
        relay.alsoHoldFrom(QStringLiteral("PUT /twice/") + chosen.at(1));
    view.handleFilesChosen(chosenFiles(local, chosen));
    QTRY_COMPARE(cancel.questions.size(), 1);
    if (chosen.size() > 1) {
        QTRY_VERIFY(relay.held().contains(QStringLiteral("PUT /twice/") + chosen.at(1)));
        QVERIFY(testing::wheelIntoView(view.stopUploadsButton()));
        QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
        QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    }
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_COMPARE(view.cancelledNote()->textLabel()->text(), told);
    QVERIFY(view.uploadErrorBanner()->isHidden());
    manager->r2Service().stopEverything();
    QTRY_VERIFY(manager->r2Service().isIdle());
}

void TestFileStorageViews::unsavedSettingsAddressNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("another bucket") << QStringLiteral("bucket") << QStringLiteral("elsewhere");
    QTest::newRow("another store") << QStringLiteral("endpoint") << QStringLiteral("http://127.0.0.1:1");
    // Half typed, the endpoint reads as a host named after the bucket.
    QTest::newRow("an endpoint half typed") << QStringLiteral("endpoint") << QStringLiteral("http://");
}

// Values typed on the settings screen and not saved are no settings yet: a
// Refresh lists the store and bucket saved, and the upload under way goes on.
void TestFileStorageViews::unsavedSettingsAddressNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    StoreRelay relay(quint16(m_server.port()));
    auto manager = managerThrough(relay, QStringLiteral("unsaved"));
    put(*manager, QStringLiteral("kept.txt"));
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{"kept.txt"});
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTemporaryDir local;
    relay.holdFrom(QStringLiteral("PUT /unsaved/sent.txt"));
    view.handleFilesChosen(chosenFiles(local, {"sent.txt"}));
    QTRY_COMPARE(relay.held(), QStringList{"PUT /unsaved/sent.txt"});

    R2SettingsView settings(*manager);
    settings.resize(900, 1100);
    settings.show();
    QApplication::setActiveWindow(&settings);
    QVERIFY(QTest::qWaitForWindowActive(&settings));
    QLineEdit *edited = (field == QLatin1String("bucket") ? settings.bucketNameField() : settings.endpointField())
                            ->lineEdit();
    QVERIFY(testing::wheelIntoView(edited));
    QVERIFY(testing::type(edited, typed, testing::Typed::overAll));
    QCOMPARE(edited->text(), typed);
    QVERIFY(manager->hasUnsavedChanges());

    const qsizetype sent = relay.requests().size();
    QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isLoading());
    const QStringList listed = relay.requests().mid(sent);
    QCOMPARE(listed.size(), 1);
    QVERIFY2(listed.first().startsWith(QStringLiteral("GET /unsaved?")), qPrintable(listed.first()));
    QCOMPARE(rowNames(view), QStringList{"kept.txt"});
    QVERIFY(!view.fileManager().errorMessage());
    QCOMPARE(manager->r2Service().configuration()->bucketName, QStringLiteral("unsaved"));
    QCOMPARE(manager->r2Service().configuration()->endpoint, relay.endpoint());
    // The upload under way goes on as it was.
    QCOMPARE(manager->r2Service().tally().count(UploadState::sending), 1);
    QCOMPARE(relay.held(), QStringList{"PUT /unsaved/sent.txt"});
    QCOMPARE(edited->text(), typed);

    view.findChild<QScrollArea *>()->ensureWidgetVisible(view.stopUploadsButton(), 0, 0);
    QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(manager->r2Service().isIdle());
}

// The question about a folder opens once its contents are counted. Counted
// at once, it is the answer to the click, and its keys are its own; counted
// late, or after the user went on typing, it opens by itself: a key typed
// at that moment was meant for the page, not for it.
void TestFileStorageViews::aFolderQuestionTakesNoKeyTypedBeforeIt_data()
{
    QTest::addColumn<int>("countTakes");
    QTest::addColumn<bool>("typedMeanwhile");
    QTest::addColumn<bool>("answersAtOnce");
    QTest::newRow("counted at once") << 0 << false << true;
    QTest::newRow("counted late") << 2000 << false << false;
    QTest::newRow("counted while the user types") << 0 << true << false;
}

void TestFileStorageViews::aFolderQuestionTakesNoKeyTypedBeforeIt()
{
    ScriptedStore *self = nullptr;
    ScriptedStore store([&self](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                                "<Name>uploads</Name><IsTruncated>false</IsTruncated>";
        if (method != "GET")
            return {"404 Not Found", {}};
        // The folder's contents take their time.
        if (self->query().queryItemValue(QStringLiteral("prefix"), QUrl::FullyDecoded) == QLatin1String("album/"))
            return {"200 OK",
                    head + "<Contents><Key>album/a.txt</Key><LastModified>2026-01-01T00:00:00.000Z</LastModified>"
                           "<ETag>\"e\"</ETag><Size>1</Size></Contents></ListBucketResult>",
                    0, true};
        return {"200 OK", head + "<CommonPrefixes><Prefix>album/</Prefix></CommonPrefixes></ListBucketResult>"};
    });
    self = &store;
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QApplication::setActiveWindow(&view);
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(rowNames(view), QStringList{"album"});
    QTRY_VERIFY(!view.fileManager().isBusy());
    QFETCH(int, countTakes);
    QFETCH(bool, typedMeanwhile);
    QFETCH(bool, answersAtOnce);
    // The count's time and the question's moment go by on a clock the test
    // moves, however busy the machine is.
    testing::FrozenHandOverClock clock;
    QToolButton *bin = row(view, QStringLiteral("album"))->deleteButton();
    QVERIFY(testing::clickWhenReachable(bin));
    QVERIFY2(QTest::qWaitFor([&store] { return store.held() == 1; }, 5000),
             qPrintable(store.requests().join(u'\n')));
    // What the page holds the focus for while the count runs: the keys
    // typed there are looked at as they arrive.
    QPointer<QWidget> typedAt = QApplication::focusWidget();
    QVERIFY(typedAt && typedAt->window() == &view);
    struct Escapes final : QObject {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            seen += event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
            return false;
        }
    } escapesAtThePage;
    typedAt->installEventFilter(&escapesAtThePage);
    if (typedMeanwhile)
        QTest::keyClick(typedAt, Qt::Key_Shift);
    clock.advance(std::chrono::milliseconds(countTakes));
    store.answerHeld();
    QPointer<QMessageBox> box;
    QTRY_VERIFY((box = view.findChild<QMessageBox *>(QStringLiteral("deleteFolderConfirmation"))) &&
                box->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(box));
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (answersAtOnce) {
        QTRY_VERIFY2(!box || !box->isVisible(), "the question answering the click did not take its Escape");
        QCOMPARE(escapesAtThePage.seen, 0);
    } else {
        // Escape, typed for the page, would have answered the question unread.
        QVERIFY(testing::runQueuedWork());
        QVERIFY(box && box->isVisible());
        QCOMPARE(escapesAtThePage.seen, 1);
        // Once the keys are the question's own, it answers them.
        clock.advance(kit::KeyHandOver::heldFromAppearance + kit::KeyHandOver::activationWait);
        if (auto *handOver = box->findChild<kit::KeyHandOver *>())
            QTRY_VERIFY(!handOver->isActive());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!box || !box->isVisible());
    }
    QVERIFY(store.requests().filter(QStringLiteral("DELETE ")).isEmpty());
}

void TestFileStorageViews::removedSettingsStopTheBatchAndSendNothingMore()
{
    StoreRelay relay(quint16(m_server.port()));
    auto manager = managerThrough(relay, QStringLiteral("removed"));
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    R2SettingsView settings(*manager);
    settings.show();
    QTRY_VERIFY(settings.resetButton()->isEnabled());
    QTemporaryDir local;
    relay.holdFrom(QStringLiteral("PUT /removed/b.txt"));
    view.handleFilesChosen(chosenFiles(local, {"a.txt", "b.txt", "c.txt"}));
    QTRY_COMPARE(relay.held(), QStringList{"PUT /removed/b.txt"});
    const QStringList sent = relay.requests();

    // The settings removed while b.txt is on its way.
    {
        BoxAnswerer reset(true);
        QTest::mouseClick(settings.resetButton(), Qt::LeftButton);
        QTRY_COMPARE(reset.question, QStringLiteral("Reset the R2 settings?"));
    }
    QTRY_VERIFY(settings.saveButton()->isEnabled());
    QTest::mouseClick(settings.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!settings.saveButton()->isEnabled());

    // The batch stops at once, each row saying why, and the page says that
    // no store is set up.
    const QString why = QStringLiteral("Stopped: the storage settings were removed");
    QTRY_COMPARE(detailTexts(view).mid(1), QStringList({why, why}));
    QTRY_VERIFY(view.fileManager().needsConfiguration());
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(manager->r2Service().isIdle());
    QVERIFY(!manager->r2Service().configuration());
    // Nothing more went to the store with the settings that were removed:
    // no clean-up after b.txt, no c.txt, no listing.
    QCOMPARE(relay.requests(), sent);
    QCOMPARE(relay.held(), QStringList{"PUT /removed/b.txt"});
    // Without settings the page offers no listing: Refresh is off, and
    // neither it nor its key starts one. Once all is settled, the page still
    // asks for settings and nothing more went out.
    QVERIFY(!view.refreshButton()->isEnabled());
    QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_VERIFY(!view.fileManager().isBusy() && !view.fileManager().isLoading() &&
                view.fileManager().needsConfiguration());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QVERIFY(manager->r2Service().isIdle());
    QCOMPARE(relay.requests(), sent);
}

void TestFileStorageViews::theReportSaysWhichBatchEachFileCameFrom()
{
    const auto manager = makeManager(QStringLiteral("twofold"));
    put(*manager, QStringLiteral("docs/kept.txt"));
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_VERIFY(row(view, QStringLiteral("docs")));
    QTemporaryDir first;
    QTemporaryDir second;
    const QString reason = QStringLiteral("A name cannot contain line breaks or control characters.");
    view.handleFilesChosen(chosenFiles(first, {"bell\x07.txt", "root.txt"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
    // One batch: the count is the batch's.
    QCOMPARE(view.uploadErrorBanner()->textLabel()->text(),
             QStringLiteral("1 file not uploaded:\n") + reason + QStringLiteral(" (1 file): bell\\u0007.txt"));
    // Two batches for one destination and one reason: one line, as both
    // batches' would read the same.
    view.handleFilesChosen(chosenFiles(first, {"ring\x01.txt"}));
    QTRY_VERIFY(view.uploadErrorBanner()->textLabel()->text().startsWith(QStringLiteral("2 files")));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(view.uploadErrorBanner()->textLabel()->text(),
             QStringLiteral("2 files not uploaded:\n%1 (2 files): ring\\u0001.txt, bell\\u0007.txt").arg(reason));

    QTest::mouseDClick(row(view, QStringLiteral("docs")), Qt::LeftButton);
    QTRY_COMPARE(view.fileManager().currentPath(), QStringLiteral("docs"));
    QTRY_VERIFY(!view.fileManager().isLoading());
    QStringList chosen = chosenFiles(second, {"tab\tone.txt", "doc.txt"});
    const QString later = second.filePath(QStringLiteral("later.txt"));
    chosen << later;
    view.handleFilesChosen(chosen);
    QTRY_VERIFY(!view.fileManager().isBusy());
    // Two destinations: every file is named by its path. Two reasons of
    // more than one batch: each line says which batch it is, the newest
    // first, and a reason of both is a line for each.
    const QString unread = QStringLiteral("Could not read the file: No such file or directory");
    QCOMPARE(view.uploadErrorBanner()->textLabel()->text(),
             QStringLiteral("4 files not uploaded:\n"
                            "Latest batch: %1 (1 file): docs/tab\\tone.txt\n"
                            "Latest batch: %2 (1 file): docs/later.txt\n"
                            "Earlier batch: %1 (2 files): ring\\u0001.txt, bell\\u0007.txt")
                 .arg(reason, unread));

    // A file uploaded later leaves the report, and its batch's count with it.
    writeFile(later, "x");
    view.handleFilesChosen({later});
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(view.uploadErrorBanner()->textLabel()->text(),
             QStringLiteral("3 files not uploaded:\n%1 (3 files): docs/tab\\tone.txt, ring\\u0001.txt, "
                            "bell\\u0007.txt")
                 .arg(reason));
}

void TestFileStorageViews::aBatchKeepsTheOrderItsFilesWereChosenIn()
{
    StoreRelay relay(quint16(m_server.port()));
    auto manager = managerThrough(relay, QStringLiteral("ordered"));
    FileUploadView view(*manager);
    view.resize(900, 900);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QTemporaryDir local;
    // Refused names fail before anything is sent, files not on disk as
    // their turn comes; the report names them all in the order chosen.
    QStringList chosen = chosenFiles(local, {"zeta\x07.txt", "alpha\x07.txt", "okB.txt", "okA.txt"});
    chosen.insert(2, local.filePath(QStringLiteral("gone-y.txt")));
    chosen.insert(3, local.filePath(QStringLiteral("gone-x.txt")));
    // What a file holds is its body, never a request of its own.
    writeFile(local.filePath(QStringLiteral("okB.txt")), "PUT /ordered/inside.txt HTTP/1.1\r\nHost: x\r\n\r\n");
    view.handleFilesChosen(chosen);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QStringList rows;
    for (UploadProgressRow *progress : view.progressRows())
        rows << progress->nameLabel()->text();
    QCOMPARE(rows, QStringList({"zeta\\u0007.txt", "alpha\\u0007.txt", "gone-y.txt", "gone-x.txt", "okB.txt", "okA.txt"}));
    QCOMPARE(relay.requests().filter(QStringLiteral("PUT ")), QStringList({"PUT /ordered/okB.txt", "PUT /ordered/okA.txt"}));
    const QStringList named = reportedNames(view.uploadErrorBanner()->textLabel()->text());
    QCOMPARE(named, QStringList({"zeta\\u0007.txt", "alpha\\u0007.txt", "gone-y.txt", "gone-x.txt"}));

    // A chosen folder's files go as a file manager lists them: by name,
    // case aside, numbers by their value.
    QTemporaryDir folder;
    chosenFiles(folder, {"set/f10.txt", "set/B.txt", "set/f2.txt", "set/a.txt"});
    view.handleFolderChosen({folder.filePath(QStringLiteral("set"))});
    QTRY_VERIFY(!view.fileManager().isBusy());
    rows.clear();
    for (UploadProgressRow *progress : view.progressRows())
        rows << progress->nameLabel()->text();
    QCOMPARE(rows, QStringList({"set/a.txt", "set/B.txt", "set/f2.txt", "set/f10.txt"}));
    QCOMPARE(relay.requests().filter(QStringLiteral("PUT /ordered/set/")),
             QStringList({"PUT /ordered/set/a.txt", "PUT /ordered/set/B.txt", "PUT /ordered/set/f2.txt",
                          "PUT /ordered/set/f10.txt"}));
}

void TestFileStorageViews::everyBatchStopsAtOnce()
{
    // Takes every file and never answers: each upload runs until stopped.
    ScriptedStore stalled([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "GET")
            return ScriptedStore::emptyListing();
        return {};
    });
    auto manager = managerAt(stalled);
    FileUploadView view(*manager);
    // Short enough that the page scrolls.
    view.resize(900, 420);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    ConsoleCapture log;

    QTemporaryDir local;
    for (const char *name : {"set/one/x.txt", "set/two/x.txt", "set/z.txt", "a.txt", "b.txt"})
        writeFile(local.filePath(QString::fromLatin1(name)), "x");
    view.handleFolderChosen({local.filePath(QStringLiteral("set"))});
    QTRY_VERIFY(stalled.requests().contains(QStringLiteral("PUT /uploads/set/one/x.txt")));
    QCOMPARE(view.progressRows().size(), 3);
    QCOMPARE(view.progressRows().first()->nameLabel()->text(), QStringLiteral("set/one/x.txt"));

    // A second batch while the folder runs: its rows show as it is chosen.
    view.handleFilesChosen({local.filePath(QStringLiteral("a.txt")), local.filePath(QStringLiteral("b.txt"))});
    QCOMPARE(view.progressRows().size(), 5);
    QCOMPARE(view.progressRows().at(4)->detailLabel()->text(), QStringLiteral("Waiting"));
    QTRY_VERIFY(stalled.requests().contains(QStringLiteral("PUT /uploads/a.txt")));

    auto *page = view.findChild<QScrollArea *>();
    QVERIFY(page);
    page->ensureWidgetVisible(view.stopUploadsButton(), 0, 0);
    QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
    QVERIFY(page->verticalScrollBar()->maximum() > 0);
    const int scrolled = page->verticalScrollBar()->value();
    const QPoint stopAt = view.stopUploadsButton()->mapTo(&view, QPoint());
    QVERIFY(view.stopUploadsButton()->isEnabled());
    // What went of a file on its way is still told once it is stopped.
    UploadProgressRow *sending = view.progressRows().first();
    QTRY_COMPARE(sending->percentLabel()->text(), QStringLiteral("100%"));
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(sending->detailLabel()->text(), QStringLiteral("Stopped"));
    QCOMPARE(sending->percentLabel()->text(), QStringLiteral("100%"));
    // Nothing under the pointer moved, and the outcome is where Stop was pressed.
    QCOMPARE(page->verticalScrollBar()->value(), scrolled);
    QCOMPARE(view.stopUploadsButton()->mapTo(&view, QPoint()), stopAt);
    QVERIFY(view.progressCard()->isAncestorOf(view.cancelledNote()));
    for (UploadProgressRow *row : view.progressRows())
        QCOMPARE(row->detailLabel()->text(), QStringLiteral("Stopped"));
    // The log says what the screen says: stopped, no failure.
    QVERIFY2(!log.lines().filter(QStringLiteral("Folder upload stopped: set")).isEmpty(),
             qPrintable(log.lines().join(u'\n')));
    QVERIFY2(log.lines().filter(QStringLiteral("failed")).isEmpty(), qPrintable(log.lines().join(u'\n')));
    QVERIFY2(log.lines().filter(QStringLiteral("Successfully uploaded folder")).isEmpty(),
             qPrintable(log.lines().join(u'\n')));
    // Nothing after the stop was sent, and every file left is named.
    QCOMPARE(stalled.requests().filter(QStringLiteral("PUT ")),
             QStringList({"PUT /uploads/set/one/x.txt", "PUT /uploads/a.txt"}));
    // Stopped is no failure: told in the note, not in red; both batches
    // went to one folder, so no line says where, the newest first.
    QTRY_VERIFY(view.cancelledNote()->isVisible());
    QVERIFY(view.uploadErrorBanner()->isHidden());
    QCOMPARE(view.cancelledNote()->textLabel()->text(),
             QStringLiteral("5 files stopped: a.txt, b.txt, set/one/x.txt, set/two/x.txt, set/z.txt"));
    QVERIFY(!view.stopUploadsButton()->isEnabled());
    QCOMPARE(view.progressCard()->findChild<QLabel *>(QStringLiteral("subtitle"))->text(),
             QStringLiteral("No uploads running"));
    // Nothing runs, so no Stop shows; its place stays, and the rows keep theirs.
    QVERIFY(view.stopUploadsButton()->isHidden());
    QCOMPARE(view.stopUploadsButton()->mapTo(&view, QPoint()), stopAt);
    QVERIFY(manager->r2Service().isIdle());
}

void TestFileStorageViews::nothingMovesUnderAPointerAtRest_data()
{
    QTest::addColumn<bool>("listingGrows");
    QTest::addColumn<bool>("besideTheCards");
    // Whether the pointer rests where it was as the page showed, the user
    // turning the wheel there to scroll, else moves onto Stop Uploads.
    QTest::addColumn<bool>("wheeled");
    // Finished rows fold into a line below the pointer: the page would get shorter.
    QTest::newRow("rows fold") << false << false << false;
    // The folder's listing grows above the pointer as well.
    QTest::newRow("listing grows above") << true << false << false;
    // The pointer rests in the page's margin, level with Stop Uploads.
    QTest::newRow("listing grows, pointer beside the cards") << true << true << false;
    QTest::newRow("listing grows, page scrolled by the wheel") << true << false << true;
}

void TestFileStorageViews::nothingMovesUnderAPointerAtRest()
{
    QFETCH(bool, listingGrows);
    QFETCH(bool, besideTheCards);
    QFETCH(bool, wheeled);
    // Each file takes a moment; once the batch is in, the folder may list
    // three folders more, which the page shows above the progress card.
    bool batchDone = false;
    ScriptedStore store([&batchDone, listingGrows](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT")
            return {"200 OK", {}, batchDone ? 20 : 3000}; // the first holds the batch while the user looks
        if (!batchDone || !listingGrows)
            return ScriptedStore::emptyListing();
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>"
                          "<CommonPrefixes><Prefix>A/</Prefix></CommonPrefixes>"
                          "<CommonPrefixes><Prefix>B/</Prefix></CommonPrefixes>"
                          "<CommonPrefixes><Prefix>C/</Prefix></CommonPrefixes></ListBucketResult>"};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 600);
    const QPoint wheelAt(450, 300);
    if (wheeled)
        QCursor::setPos(view.mapToGlobal(wheelAt));
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    // A window that maps under the pointer hears from the window system that
    // the pointer is over it; offscreen nothing says so, Qt knows of no
    // widget under the pointer, and tells none that the pointer left. A move
    // to where the pointer already rests stands in for that crossing: the
    // pointer has still not moved since the page showed.
    if (wheeled)
        restPointer(&view, wheelAt);

    QTemporaryDir local;
    for (int i = 0; i < 12; ++i)
        writeFile(local.filePath(QStringLiteral("set/f%1.txt").arg(i, 2, 10, QChar(u'0'))), "x");
    view.handleFolderChosen({local.filePath(QStringLiteral("set"))});
    QTRY_VERIFY(view.stopUploadsButton()->isVisible());
    QCOMPARE(view.progressRows().size(), 12);
    // The user scrolls down until Stop Uploads is at the top, the rows
    // running on below the window, and rests the pointer on it.
    auto *page = view.findChild<QScrollArea *>();
    QScrollBar *bar = page->verticalScrollBar();
    QVERIFY(testing::waitUntilIdle(&view).idle);
    // Where the pointer rests in the window, which the system placed as it showed.
    QPoint pointer = view.mapFromGlobal(QCursor::pos());
    if (wheeled) {
        // Turned where the pointer rests, until Stop Uploads is near the top,
        // as the other rows scroll it: a third of a notch at a time, as a
        // fine wheel turns, so it stops there and not a whole notch past.
        // Stopped lower, the rows folding below would leave the page long
        // enough as it is, with no room to give back once the pointer goes.
        QWidget *viewport = page->viewport();
        const QPoint at = viewport->mapFrom(&view, pointer);
        for (int turns = 0; turns < 120 && view.stopUploadsButton()->mapTo(&view, QPoint()).y() > 30; ++turns) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -40), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(QCursor::pos(), view.mapToGlobal(pointer));
    } else {
        bar->setValue(view.stopUploadsButton()->mapTo(page->widget(), QPoint()).y() - 20);
        pointer = view.stopUploadsButton()->mapTo(&view, view.stopUploadsButton()->rect().center());
        if (besideTheCards)
            pointer.setX(page->viewport()->mapTo(&view, QPoint(page->viewport()->width() - 6, 0)).x());
    }
    QVERIFY(bar->value() < bar->maximum());
    QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
    if (!wheeled)
        restPointer(&view, pointer);
    const QPoint stopAt = view.stopUploadsButton()->mapTo(&view, QPoint());
    batchDone = true;

    // The batch ends: its rows fold into a line and the listing grows above.
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_COMPARE(view.fileList()->rows().size(), listingGrows ? 3 : 0);
    QTRY_COMPARE(view.progressRows().size(), 5);
    // Folded, laid out and painted: nothing of the change is left to come.
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(view.stopUploadsButton()->mapTo(&view, QPoint()), stopAt);
    QWidget *under = view.childAt(pointer);
    QVERIFY(under);
    QVERIFY2(besideTheCards || view.progressCard()->isAncestorOf(under), qPrintable(under->objectName()));
    // A click where the pointer rests opens nothing.
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer));
    QVERIFY(!view.folderImporter());
    QVERIFY(!view.fileImporter());

    // Once the pointer leaves the page, the room the rows took goes.
    const int heldEnd = bar->maximum();
    // A window that opens over the page takes the pointer, which stays over the page.
    QEvent leave(QEvent::Leave);
    QCursor::setPos(view.mapToGlobal(pointer));
    QApplication::sendEvent(page->viewport(), &leave);
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(bar->maximum(), heldEnd);
    restPointer(&view, QPoint(-40, -40));
    QTRY_VERIFY(bar->maximum() < heldEnd);
}

void TestFileStorageViews::theEndOfABatchMovesNothingUnderARestingPointer_data()
{
    // The second batch: a folder ("set", two files) or one file, chosen through its chooser.
    QTest::addColumn<bool>("folder");
    // The file of it the store refuses; none: all go in.
    QTest::addColumn<QString>("refused");
    // Whether the user stops it, the pointer resting on Stop Uploads; else it
    // rests on the button the batch was chosen with.
    QTest::addColumn<bool>("stopped");
    QTest::newRow("a folder uploaded") << true << QString() << false;
    // The failure's note comes under the rows as the batch ends.
    QTest::newRow("a folder with a failure") << true << QStringLiteral("b.txt") << false;
    QTest::newRow("a folder stopped") << true << QString() << true;
    QTest::newRow("a file uploaded") << false << QString() << false;
    QTest::newRow("a file that fails") << false << QStringLiteral("single.txt") << false;
}

void TestFileStorageViews::theEndOfABatchMovesNothingUnderARestingPointer()
{
    QFETCH(bool, folder);
    QFETCH(QString, refused);
    QFETCH(bool, stopped);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The second batch's files are answered when the test says.
    bool holding = false;
    ScriptedStore store([&holding, &refused](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "GET")
            return ScriptedStore::emptyListing();
        if (method == "PUT" && !refused.isEmpty() && path.endsWith(refused))
            return {"403 Forbidden", "<Error><Code>AccessDenied</Code><Message>Refused</Message></Error>", 0, holding};
        return {"200 OK", {}, 0, method == "PUT" && holding};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    // An earlier batch of three files has ended: its rows stand at the page's end.
    QTemporaryDir local;
    QStringList earlier;
    for (const QString &name : {QStringLiteral("one.txt"), QStringLiteral("two.txt"), QStringLiteral("three.txt")}) {
        earlier << local.filePath(name);
        writeFile(earlier.constLast(), "x");
    }
    writeFile(local.filePath(QStringLiteral("set/a.txt")), "a");
    writeFile(local.filePath(QStringLiteral("set/b.txt")), "b");
    writeFile(local.filePath(QStringLiteral("single.txt")), "s");
    view.handleFilesChosen(earlier);
    QTRY_VERIFY(!view.fileManager().isBusy() && !view.fileManager().isLoading());
    QTRY_COMPARE(view.progressRows().size(), 3);
    QVERIFY(testing::runQueuedWork());

    // The user scrolls to the end of the page and chooses the next batch there.
    auto *page = view.findChild<kit::ModernDetailView *>();
    QVERIFY(page);
    QScrollBar *bar = page->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(wheelUntil(page, [bar] { return bar->value() == bar->maximum(); }));
    QPushButton *chooseWith =
        folder ? view.uploadOptions()->uploadFolderButton() : view.uploadOptions()->uploadFilesButton();
    QVERIFY2(whollyVisible(chooseWith), qPrintable(QStringLiteral("scrolled to %1 of %2, the button at %3")
                                                       .arg(bar->value())
                                                       .arg(bar->maximum())
                                                       .arg(chooseWith->mapTo(&view, QPoint()).y())));
    const QPoint onButton = chooseWith->mapTo(&view, chooseWith->rect().center());
    restPointer(&view, onButton);
    QTest::mouseClick(chooseWith, Qt::LeftButton);
    const auto importer = [&view, folder] { return folder ? view.folderImporter() : view.fileImporter(); };
    QTRY_VERIFY(importer() && importer()->isVisible());
    holding = true;
    {
        QFileDialog *dialog = importer();
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        dialog->activateWindow();
        QTRY_VERIFY(dialog->isActiveWindow());
        restPointer(field, field->rect().center());
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, local.filePath(folder ? QStringLiteral("set") : QStringLiteral("single.txt")));
        QPushButton *open =
            dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open);
        QTRY_VERIFY(open->isEnabled());
        restPointer(open, open->rect().center());
        QTest::mouseClick(open, Qt::LeftButton);
    }
    QTRY_VERIFY(!importer());
    // The earlier rows made room for the new batch's, fewer: the page kept its end.
    QTRY_VERIFY(store.held() > 0);
    QTRY_COMPARE(view.progressRows().size(), folder ? 2 : 1);
    QVERIFY(view.stopUploadsButton()->isVisible());
    QVERIFY(testing::runQueuedWork());

    // The pointer comes back to the page and rests, on Stop Uploads or on the
    // button it chose with, for the next batch.
    const QPoint rest =
        stopped ? view.stopUploadsButton()->mapTo(&view, view.stopUploadsButton()->rect().center()) : onButton;
    restPointer(&view, rest);
    QVERIFY(testing::runQueuedWork());
    const auto sample = [&view] {
        testing::PlaceLog::Places places{
            {QStringLiteral("Upload Files"), testing::placeOf(view.uploadOptions()->uploadFilesButton())},
            {QStringLiteral("Upload Folder"), testing::placeOf(view.uploadOptions()->uploadFolderButton())},
            {QStringLiteral("Stop Uploads"), testing::placeOf(view.stopUploadsButton())},
        };
        const QList<UploadProgressRow *> rows = view.progressRows();
        for (qsizetype i = 0; i < rows.size(); ++i)
            places.insert(QStringLiteral("row %1").arg(i), testing::placeOf(rows.at(i)));
        return places;
    };
    testing::PlaceLog log(&view, testing::PlaceLog::At::frames, sample);
    QWidget *under = view.childAt(rest);
    QVERIFY(under);

    // The batch ends, and its listing comes in; a stopped file's clean-up
    // looks at the store for seconds after.
    if (stopped)
        QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    holding = false;
    store.answerHeld(store.held());
    QTRY_VERIFY(!view.fileManager().isBusy() && !view.fileManager().isLoading());
    log.mark(QStringLiteral("the batch ended"));
    if (stopped)
        QTRY_COMPARE_WITH_TIMEOUT(store.requests().count(QStringLiteral("HEAD /uploads/set/a.txt")), 6, 15000);
    if (!refused.isEmpty())
        QTRY_VERIFY(view.uploadErrorBanner()->isVisible());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QVERIFY(testing::runQueuedWork());
    const QString moves = log.moves();
    QVERIFY2(moves.isEmpty(), qPrintable(moves));
    // Stop Uploads goes once nothing runs; its place stays.
    if (!stopped)
        QCOMPARE(view.childAt(rest), under);

    // A click where the pointer rests opens what was there when it came to rest.
    if (!stopped) {
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, rest));
        QTRY_VERIFY(importer() && importer()->isVisible());
        QVERIFY(folder ? !view.fileImporter() : !view.folderImporter());
        importer()->reject();
        QTRY_VERIFY(!importer());
    }
    // Once the pointer leaves the page, the room the earlier rows took goes.
    restPointer(&view, QPoint(-40, -40));
    QTRY_COMPARE(page->pointerAnchor()->heldRoom(), 0);
}

// The user deletes the last file of the list, answers the question and comes
// back to rest on the row above while the store deletes.
void TestFileStorageViews::theEndOfADeleteMovesNothingUnderARestingPointer()
{
    QStringList present;
    for (int i = 0; i < 4; ++i)
        present << QStringLiteral("f%1.txt").arg(i, 2, 10, QChar(u'0'));
    const QStringList names = present;
    ScriptedStore store([&present](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "GET")
            return listingOf(present);
        if (method == "DELETE")
            return {"204 No Content", {}, 0, true};
        return {"404 Not Found", {}};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy() && !view.fileManager().isLoading());
    QVERIFY(testing::waitUntilIdle(&view).idle);
    auto *page = view.findChild<kit::ModernDetailView *>();
    QVERIFY(page);
    QScrollBar *bar = page->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QAbstractButton *bin = row(view, names.last())->deleteButton();
    QVERIFY(testing::wheelIntoView(bin));
    QVERIFY(testing::waitUntilIdle(&view).idle);
    QVERIFY2(whollyVisible(bin), qPrintable(QStringLiteral("scrolled to %1 of %2, the button at %3")
                                                .arg(bar->value())
                                                .arg(bar->maximum())
                                                .arg(bin->mapTo(&view, QPoint()).y())));
    restPointer(&view, bin->mapTo(&view, bin->rect().center()));
    QTest::mouseClick(bin, Qt::LeftButton);
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = view.findChild<QMessageBox *>(QStringLiteral("deleteFileConfirmation"))) && box->isVisible());
    QPushButton *remove = nullptr;
    for (QAbstractButton *button : box->buttons())
        if (button->text() == QStringLiteral("Delete"))
            remove = qobject_cast<QPushButton *>(button);
    QVERIFY(remove);
    restPointer(remove, remove->rect().center());
    QTest::mouseClick(remove, Qt::LeftButton);
    QTRY_COMPARE(store.held(), 1);

    // Back on the page, it rests on the Delete of the row above.
    QAbstractButton *nextBin = row(view, names.at(names.size() - 2))->deleteButton();
    QVERIFY(whollyVisible(nextBin));
    const QPoint rest = nextBin->mapTo(&view, nextBin->rect().center());
    restPointer(&view, rest);
    QVERIFY(testing::runQueuedWork());
    const auto sample = [&view, nextBin = QPointer<QAbstractButton>(nextBin)] {
        return testing::PlaceLog::Places{
            {QStringLiteral("the row above's Delete"), testing::placeOf(nextBin)},
            {QStringLiteral("Upload Files"), testing::placeOf(view.uploadOptions()->uploadFilesButton())},
        };
    };
    testing::PlaceLog log(&view, testing::PlaceLog::At::frames, sample);
    present.removeLast();
    store.answerHeld();
    QTRY_VERIFY(!row(view, names.last()));
    QTRY_VERIFY(!view.fileManager().isBusy() && !view.fileManager().isLoading());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QVERIFY(testing::runQueuedWork());
    const QString moves = log.moves();
    QVERIFY2(moves.isEmpty(), qPrintable(moves));
    // A click where it rests asks about the row it rests on.
    QCOMPARE(view.childAt(rest), static_cast<QWidget *>(nextBin));
    BoxAnswerer no(false);
    QTest::mouseClick(nextBin, Qt::LeftButton, {}, nextBin->mapFrom(&view, rest));
    QTRY_VERIFY(no.question.contains(names.at(names.size() - 2)));
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TestFileStorageViews::rowsArrivingAboveLeaveTheRowUnderThePointer_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QStringList>("arriving");
    // Whether a colleague's entries come with a reload, else with the
    // listing that follows the user's own upload.
    QTest::addColumn<bool>("reload");
    QTest::newRow("an upload ends above") << 3 << QStringList{"a.txt"} << false;
    QTest::newRow("a reload brings two above") << 3 << QStringList{"a1.txt", "a2.txt"} << true;
    // The list scrolls inside its card: it keeps its height as rows come.
    QTest::newRow("above, in a list that scrolls") << 14 << QStringList{"a.txt"} << true;
}

// Entries that sort before the row the pointer rests on push that row down:
// the rows of the entries that stay are the ones shown before, and the list
// or the page follows the row, so it stays under the pointer.
void TestFileStorageViews::rowsArrivingAboveLeaveTheRowUnderThePointer()
{
    QFETCH(int, files);
    QFETCH(QStringList, arriving);
    QFETCH(bool, reload);
    const auto manager = makeManager(QStringLiteral("arrive"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    QStringList names;
    for (int i = 0; i < files; ++i)
        names << put(*manager, QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(rowNames(view), names);
    QVERIFY(testing::waitUntilIdle(&view).idle);
    // The row at the middle of the list's view.
    QWidget *listView = view.fileList()->list()->viewport();
    FileRowView *rested = nullptr;
    for (FileRowView *candidate : view.fileList()->rows()) {
        if (candidate->mapTo(listView, QPoint(0, candidate->height())).y() > listView->height() / 2) {
            rested = candidate;
            break;
        }
    }
    QVERIFY(rested && rested != view.fileList()->rows().first());
    const QString restedName = rested->item().name;
    const QPoint inRow(rested->width() / 3, rested->height() / 2);
    const QPoint pointer = rested->mapTo(&view, inRow);
    restPointer(&view, pointer);
    const auto rowUnderPointer = [&view, pointer]() -> QString {
        for (QWidget *at = view.childAt(pointer); at; at = at->parentWidget()) {
            if (auto *found = qobject_cast<FileRowView *>(at))
                return found->item().name;
        }
        return {};
    };
    QCOMPARE(rowUnderPointer(), restedName);

    if (reload) {
        for (const QString &name : std::as_const(arriving))
            put(*manager, name);
        QTest::keyClick(&view, Qt::Key_F5);
    } else {
        QTemporaryDir local;
        QStringList paths;
        for (const QString &name : std::as_const(arriving)) {
            paths << local.filePath(name);
            writeFile(paths.last(), "arrives above");
        }
        view.handleFilesChosen(paths);
        QTRY_VERIFY(!view.fileManager().isBusy());
    }
    QTRY_COMPARE(rowNames(view), arriving + names);
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(rowUnderPointer(), restedName);
    QCOMPARE(row(view, restedName)->mapTo(&view, inRow), pointer);
}

void TestFileStorageViews::theCardsBelowStayAsTheListLosesItsLastRows_data()
{
    QTest::addColumn<int>("files");
    // The rows that go, from the end of the list.
    QTest::addColumn<int>("going");
    // Deleted here with its bin and the question's Delete, else by a
    // colleague, and the folder listed again.
    QTest::addColumn<bool>("deleteHere");
    // The window's height: the whole page, else a page at its top that
    // scrolls, which the user then scrolls.
    QTest::addColumn<int>("height");
    QTest::newRow("the last row deleted") << 3 << 1 << true << 1100;
    QTest::newRow("the only row deleted") << 1 << 1 << true << 1100;
    QTest::newRow("a reload without the last two") << 4 << 2 << false << 1100;
    QTest::newRow("a reload without any row") << 4 << 4 << false << 1100;
    QTest::newRow("the last row deleted, the page scrolled after") << 3 << 1 << true << 700;
}

// The list is as tall as its rows: rows that go from its end would pull up
// the upload buttons, under a pointer that has not moved since it answered
// the question. The cards below keep their place until the user scrolls or
// the window changes.
void TestFileStorageViews::theCardsBelowStayAsTheListLosesItsLastRows()
{
    QFETCH(int, files);
    QFETCH(int, going);
    QFETCH(bool, deleteHere);
    QFETCH(int, height);
    const auto manager = makeManager(QStringLiteral("shrink"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    QStringList names;
    for (int i = 0; i < files; ++i)
        names << put(*manager, QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    FileUploadView view(*manager);
    // At its top, the page cannot scroll up to follow the cards.
    view.resize(900, height);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(rowNames(view), names);
    QVERIFY(testing::waitUntilIdle(&view).idle);
    auto *page = view.findChild<QScrollArea *>();
    QCOMPARE(page->verticalScrollBar()->value(), 0);
    QWidget *actions = view.uploadOptions();
    const QPoint actionsAt = actions->mapTo(&view, QPoint());
    const QStringList kept = names.mid(0, files - going);

    // The pointer rests over the upload buttons, where the question's
    // Delete was, or while the user presses F5; else on the first row.
    QWidget *rested = view.rect().contains(actions->mapTo(&view, actions->rect().bottomRight()))
                          ? actions
                          : static_cast<QWidget *>(view.fileList()->rows().first()->nameLabel());
    restPointer(&view, rested->mapTo(&view, rested->rect().center()));
    if (deleteHere) {
        BoxAnswerer yes(true);
        QTest::mouseClick(row(view, names.constLast())->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(!yes.question.isEmpty());
    } else {
        for (const QString &name : names.mid(files - going))
            testing::waitFor(store.deleteFile(name));
        QTest::keyClick(&view, Qt::Key_F5);
    }
    QTRY_COMPARE(rowNames(view), kept);
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(actions->mapTo(&view, QPoint()), actionsAt);

    // Scrolled, or in another size of window, the page is laid out as it is
    // now: the list's card as tall as what it shows (the cards take the
    // least height of what they hold).
    if (page->verticalScrollBar()->maximum() > 0) {
        QVERIFY(wheelUntil(page, [page] { return page->verticalScrollBar()->value() > 0; }));
    } else {
        restPointer(&view, QPoint(-40, -40));
        view.resize(900, height + 20);
    }
    QTRY_COMPARE(view.fileList()->height(), view.fileList()->layout()->totalMinimumSize().height());
}

void TestFileStorageViews::rowsThatGoMoveNothingUnderAStillPointer_data()
{
    QTest::addColumn<QStringList>("keys");
    // The folder shown, "" for the root.
    QTest::addColumn<QString>("folder");
    // The entries a colleague deletes before the user presses F5.
    QTest::addColumn<QStringList>("going");
    // The list is scrolled to its end first.
    QTest::addColumn<bool>("scrolled");
    // The pointer rests over the upload buttons, else off the window.
    QTest::addColumn<bool>("pointerRests");
    QStringList many;
    for (int i = 0; i < 14; ++i)
        many << QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    // A folder made with New Folder keeps its marker: it stays, empty.
    QTest::newRow("the only file of a folder made here") << QStringList{"trip/", "trip/a.txt"} << "trip"
                                                         << QStringList{"trip/a.txt"} << false << true;
    QTest::newRow("a scrolled list loses its scroll bar") << many << "" << many.mid(3) << true << true;
    // Nothing rests under it: the page takes its true height at once.
    QTest::newRow("the pointer off the window") << many << "" << many.mid(3) << true << false;
}

// Rows that go (or the last entry, for the empty view) would pull up the
// cards below, or give the scroll bar's width back to the rows, under a
// pointer that has not moved: nothing it rests over moves. Once it leaves,
// the page takes the height of what it shows.
void TestFileStorageViews::rowsThatGoMoveNothingUnderAStillPointer()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, folder);
    QFETCH(QStringList, going);
    QFETCH(bool, scrolled);
    QFETCH(bool, pointerRests);
    const auto manager = makeManager(QStringLiteral("held"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    for (const QString &key : std::as_const(keys)) {
        if (key.endsWith(u'/'))
            testing::waitFor(store.createFolder(key.chopped(1), QString()));
        else
            put(*manager, key);
    }
    FileUploadView view(*manager);
    view.fileManager().setCurrentPath(folder);
    // The page at its top cannot scroll up to follow the cards.
    view.resize(900, 1300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRegularExpression folderMarker(QStringLiteral("/$"));
    const qsizetype markers = keys.filter(folderMarker).size();
    QTRY_COMPARE(view.fileList()->rows().size(), keys.size() - markers);
    QVERIFY(testing::waitUntilIdle(&view).idle);
    QScrollBar *listBar = view.fileList()->list()->verticalScrollBar();
    if (scrolled) {
        QVERIFY(listBar->maximum() > 0);
        QVERIFY(wheelUntil(view.fileList()->list(), [listBar] { return listBar->value() == listBar->maximum(); }));
        QVERIFY(testing::waitUntilIdle(&view).idle);
    }
    auto *page = view.findChild<QScrollArea *>();
    QCOMPARE(page->verticalScrollBar()->value(), 0);
    // The first entry that stays, its Delete button followed at every frame.
    QString kept;
    for (const FileRowView *shown : view.fileList()->rows()) {
        if (!going.contains(shown->item().key)) {
            kept = shown->item().name;
            break;
        }
    }
    testing::PlaceLog places(&view, testing::PlaceLog::At::frames, [&view, kept] {
        FileRowView *keptRow = row(view, kept);
        return testing::PlaceLog::Places{{QStringLiteral("Upload Actions"), testing::placeOf(view.uploadActionsCard())},
                                         {QStringLiteral("kept row's Delete"),
                                          keptRow ? testing::placeOf(keptRow->deleteButton()) : std::nullopt}};
    });

    QWidget *actions = view.uploadOptions();
    const QPoint pointer = actions->mapTo(&view, actions->rect().center());
    QVERIFY(view.rect().contains(pointer));
    if (pointerRests)
        restPointer(&view, pointer);
    for (const QString &key : std::as_const(going))
        testing::waitFor(store.deleteFile(key));
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_COMPARE(view.fileList()->rows().size(), keys.size() - going.size() - markers);
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(view.fileManager().currentPath(), folder);
    QCOMPARE(view.fileList()->emptyState()->isVisible(), kept.isEmpty());
    if (pointerRests) {
        // The rows keep their width whether the list scrolls. (Once the
        // page settles, its own scroll bar may go.)
        QVERIFY2(places.farthest(Qt::Horizontal, QStringLiteral("kept row's Delete")) == 0,
                 qPrintable(places.moves()));
        QVERIFY2(places.farthest(Qt::Vertical, QStringLiteral("Upload Actions")) == 0, qPrintable(places.moves()));
        // Once the pointer leaves the page, it is laid out as it is now.
        restPointer(&view, QPoint(-40, -40));
    }
    // The list's card as tall as what it shows.
    QTRY_COMPARE(view.fileList()->height(), view.fileList()->layout()->totalMinimumSize().height());
}

// The page comes up under a pointer that rests where it was (the window
// opened under it, or the keyboard chose File Storage): the rows that come
// in push the upload buttons down, and the page stays at its top rather
// than follow them, for the user has not aimed at anything on it yet.
void TestFileStorageViews::aPageShownUnderAStillPointerOpensAtItsTop()
{
    QStringList names;
    {
        const auto seeder = makeManager(QStringLiteral("opening"));
        for (int i = 0; i < 6; ++i)
            names << put(*seeder, QStringLiteral("f%1.txt").arg(i));
    }
    LateSecretStore keychain;
    testing::waitFor(
        keychain.inner.write(QStringLiteral("r2_secret_access_key"), fakes::S3rverProcess::secretAccessKey));
    R2Manager manager(keychain, *m_settings);
    FileUploadView view(manager);
    view.resize(900, 700);
    view.move(40, 40);
    // Low in the window, over the upload buttons while the folder is listed.
    const QPoint pointer(300, 600);
    QCursor::setPos(view.mapToGlobal(pointer));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(view.fileList()->loadingRow()->isVisible());
    // Laid out; the loading line keeps turning.
    QVERIFY(testing::runQueuedWork());
    QVERIFY(view.uploadActionsCard()->geometry().contains(
        view.uploadActionsCard()->parentWidget()->mapFrom(&view, pointer)));
    // The window system's enter, as the window comes under the pointer.
    QEnterEvent enter(pointer, pointer, view.mapToGlobal(QPointF(pointer)));
    QApplication::sendEvent(view.windowHandle(), &enter);
    auto *page = view.findChild<QScrollArea *>();
    QTRY_VERIFY(page->viewport()->underMouse());

    keychain.release();
    QTRY_COMPARE(rowNames(view), names);
    QTRY_VERIFY(!view.fileManager().isBusy());
    const auto settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(page->verticalScrollBar()->value(), 0);
}

void TestFileStorageViews::aPressOnWhatMovedUnderThePointerIsNotAClick()
{
    // A listing fails, and the next one clears its banner at once: the
    // upload buttons move up by the banner's height.
    bool failing = false;
    ScriptedStore store([&failing](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method != "GET")
            return {"404 Not Found", {}};
        if (failing)
            return {"500 Internal Server Error", "<Error><Code>InternalError</Code></Error>"};
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>"
                          "<CommonPrefixes><Prefix>F0/</Prefix></CommonPrefixes></ListBucketResult>"};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    // Tall enough that the page does not scroll: nothing can hold it still.
    view.resize(900, 1400);
    view.show();
    QTRY_COMPARE(view.fileList()->rows().size(), 1);
    // The rows come before the layout that places them and moves the cards
    // below: measured before it, the pointer would rest off the button's
    // place.
    QVERIFY(testing::runQueuedWork());
    QWidget *folderOption = view.uploadOptions()->uploadFolderButton();
    // The pointer rests where Upload Folder is without the banner.
    const QPoint pointer = folderOption->mapTo(&view, folderOption->rect().center());
    failing = true;
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_VERIFY(view.fileList()->errorBanner()->isVisible());
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(view.findChild<QScrollArea *>()->verticalScrollBar()->maximum(), 0);
    restPointer(&view, pointer);
    QVERIFY(!folderOption->isAncestorOf(view.childAt(pointer)) && view.childAt(pointer) != folderOption);

    failing = false;
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_VERIFY(!view.fileManager().isLoading());
    QTRY_VERIFY(view.childAt(pointer) == folderOption || folderOption->isAncestorOf(view.childAt(pointer)));
    QVERIFY(testing::runQueuedWork());
    QWidget *under = view.childAt(pointer);
    QVERIFY(under == folderOption || folderOption->isAncestorOf(under));
    // Pressed without moving: aimed at what was there, so nothing opens.
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer));
    QVERIFY(testing::runQueuedWork());
    QVERIFY(!view.folderImporter());
    // Once the pointer has moved onto it, a click is a click.
    restPointer(&view, pointer + QPoint(2, 0));
    under = view.childAt(pointer + QPoint(2, 0));
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer + QPoint(2, 0)));
    QTRY_VERIFY(view.folderImporter());
    view.folderImporter()->reject();
}

// A store that lists an entry twice: the row of each is taken away with
// the listing that no longer has it, none stays on screen taking clicks.
void TestFileStorageViews::anEntryListedTwiceLeavesNoRowBehind()
{
    QStringList keys{QStringLiteral("a.txt"), QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    ScriptedStore store([&keys](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method != "GET")
            return {"404 Not Found", {}};
        QByteArray contents;
        for (const QString &key : keys)
            contents += "<Contents><Key>" + key.toUtf8() +
                        "</Key><LastModified>2026-01-02T03:04:05.000Z</LastModified><Size>3</Size></Contents>";
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
                              contents + "</ListBucketResult>"};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 1100);
    view.show();
    QTRY_VERIFY(!view.fileList()->rows().isEmpty());
    QTRY_VERIFY(!view.fileManager().isLoading());
    keys = QStringList{QStringLiteral("b.txt")};
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_COMPARE(rowNames(view), keys);
    QTRY_VERIFY(!view.fileManager().isLoading());
    QVERIFY(testing::runQueuedWork());
    QWidget *host = view.fileList()->list()->widget();
    QList<FileRowView *> standing;
    for (FileRowView *candidate : host->findChildren<FileRowView *>(Qt::FindDirectChildrenOnly)) {
        if (candidate->isVisible())
            standing.append(candidate);
    }
    QCOMPARE(standing, view.fileList()->rows());
}

void TestFileStorageViews::aDoubleClickOnARowThatMovedUnderThePointerOpensNothing()
{
    // The folder lists A and B, then B alone: B's row comes up under the pointer.
    QStringList folders{QStringLiteral("A"), QStringLiteral("B")};
    ScriptedStore store([&folders](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method != "GET")
            return {"404 Not Found", {}};
        QByteArray prefixes;
        for (const QString &folder : folders)
            prefixes += "<CommonPrefixes><Prefix>" + folder.toUtf8() + "/</Prefix></CommonPrefixes>";
        return {"200 OK", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                          "<Name>uploads</Name><IsTruncated>false</IsTruncated>" +
                              prefixes + "</ListBucketResult>"};
    });
    auto manager = managerAt(store);
    FileUploadView view(*manager);
    view.resize(900, 1400);
    view.show();
    QTRY_COMPARE(view.fileList()->rows().size(), 2);
    // Placed by the layout that follows the rows: before it, the row stands
    // where B's new row will stand too.
    QVERIFY(testing::runQueuedWork());
    FileRowView *first = row(view, QStringLiteral("A"));
    QVERIFY(first);
    const QPoint pointer = first->mapTo(&view, QPoint(first->width() / 3, first->height() / 2));
    restPointer(&view, pointer);

    folders = QStringList{QStringLiteral("B")};
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_COMPARE(view.fileList()->rows().size(), 1);
    FileRowView *moved = row(view, QStringLiteral("B"));
    QTRY_VERIFY(view.childAt(pointer) == moved || moved->isAncestorOf(view.childAt(pointer)));
    // Pressed once the page is laid out and painted as the user sees it.
    QVERIFY(testing::runQueuedWork());
    QVERIFY(view.childAt(pointer) == moved || moved->isAncestorOf(view.childAt(pointer)));
    // Both presses of a double-click, without the pointer moving.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QWidget *under = view.childAt(pointer);
        QMouseEvent event(type, under->mapFrom(&view, QPointF(pointer)), view.mapToGlobal(QPointF(pointer)),
                          Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(under, &event);
    }
    // The page answers a refresh once it has handled what came before it.
    QTest::keyClick(&view, Qt::Key_F5);
    QTRY_VERIFY(!view.fileManager().isLoading());
    QCOMPARE(view.fileManager().currentPath(), QString());

    // Once the pointer has moved onto it, a double-click opens it.
    restPointer(&view, pointer + QPoint(2, 0));
    QWidget *under = view.childAt(pointer + QPoint(2, 0));
    QTest::mouseDClick(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer + QPoint(2, 0)));
    QTest::mouseRelease(under, Qt::LeftButton, {}, under->mapFrom(&view, pointer + QPoint(2, 0)));
    QTRY_COMPARE(view.fileManager().currentPath(), QStringLiteral("B"));
    QTRY_VERIFY(!view.fileManager().isLoading());
}

void TestFileStorageViews::aFolderBatchRunsUntilItsLastFile()
{
    // Answers everything, late: a folder's files go one after another, each
    // first checked for a name already taken. The check takes long enough
    // that no file has landed, and changed the list, when the page is measured.
    // The second file takes its time. (Looks after a stopped transfer
    // answer at once.)
    QSet<QString> checked;
    ScriptedStore slow([&checked](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method == "HEAD" && !checked.contains(path)) {
            checked.insert(path);
            return {"404 Not Found", {}, 1500};
        }
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT" && path.endsWith(QStringLiteral("/f2.txt")))
            return {};
        if (method == "PUT")
            return {"200 OK", {}, 50};
        return ScriptedStore::emptyListing();
    });
    auto manager = managerAt(slow);
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QVERIFY(view.progressCard()->isHidden());
    QTemporaryDir local;
    for (const char *name : {"set/f1.txt", "set/f2.txt", "set/f3.txt", "set/f4.txt", "more/g1.txt", "more/g2.txt"})
        writeFile(local.filePath(QString::fromLatin1(name)), "x");
    QPushButton *uploadFolder = view.uploadOptions()->uploadFolderButton();
    // Measured once the page has settled: a busy machine may not have laid
    // out the empty list yet.
    const testing::IdleOutcome settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    const QPoint listAt = view.filesCard()->mapTo(&view, QPoint());
    const QPoint uploadAt = uploadFolder->mapTo(&view, QPoint());

    // Every file of the folder has its row from the pick on, the later ones waiting.
    view.handleFolderChosen({local.filePath(QStringLiteral("set"))});
    QList<UploadProgressRow *> rows = view.progressRows();
    QCOMPARE(rows.size(), 4);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(rows.at(i)->detailLabel()->text(), QStringLiteral("Waiting"));
    QCOMPARE(rows.at(3)->nameLabel()->text(), QStringLiteral("set/f4.txt"));
    // The card comes where it pushes nothing down under the pointer, and
    // nothing above it moves.
    QTRY_VERIFY(view.progressCard()->isVisible());
    QVERIFY(testing::runQueuedWork());
    QVERIFY(slow.requests().filter(QStringLiteral("PUT ")).isEmpty());
    QCOMPARE(view.filesCard()->mapTo(&view, QPoint()), listAt);
    QCOMPARE(uploadFolder->mapTo(&view, QPoint()), uploadAt);

    // With the first file stored and the second on its way the batch runs,
    // and says so.
    QTRY_VERIFY(slow.requests().contains(QStringLiteral("PUT /uploads/set/f2.txt")));
    rows = view.progressRows();
    QTRY_COMPARE(rows.at(0)->percentLabel()->text(), QStringLiteral("100%"));
    QCOMPARE(rows.at(2)->detailLabel()->text(), QStringLiteral("Waiting"));
    QVERIFY(view.stopUploadsButton()->isEnabled());
    QCOMPARE(sectionSubtitle(view.progressCard())->text(), QStringLiteral("Ongoing file uploads"));

    // A second folder while the first runs: its rows at once (the first
    // file's, ended, made room).
    view.handleFolderChosen({local.filePath(QStringLiteral("more"))});
    rows = view.progressRows();
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0)->nameLabel()->text(), QStringLiteral("set/f2.txt"));
    QCOMPARE(rows.at(4)->nameLabel()->text(), QStringLiteral("more/g2.txt"));
    QCOMPARE(rows.at(4)->detailLabel()->text(), QStringLiteral("Waiting"));

    // One Stop ends both batches, also the files that only waited.
    auto *page = view.findChild<QScrollArea *>();
    page->ensureWidgetVisible(view.stopUploadsButton(), 0, 0);
    QTRY_VERIFY(whollyVisible(view.stopUploadsButton()));
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    // The stopped transfer is cleared up behind it, which takes a few seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!view.fileManager().isBusy(), 15000);
    const QStringList puts = slow.requests().filter(QStringLiteral("PUT "));
    for (const char *later : {"PUT /uploads/set/f3.txt", "PUT /uploads/set/f4.txt", "PUT /uploads/more/g2.txt"})
        QVERIFY2(!puts.contains(QString::fromLatin1(later)), qPrintable(puts.join(u'\n')));
    rows = view.progressRows();
    QCOMPARE(rows.size(), 5);
    for (int i = 1; i < 5; ++i)
        QCOMPARE(rows.at(i)->detailLabel()->text(), QStringLiteral("Stopped"));
    QVERIFY(!view.stopUploadsButton()->isEnabled());
    QCOMPARE(sectionSubtitle(view.progressCard())->text(), QStringLiteral("No uploads running"));
    QVERIFY(manager->r2Service().isIdle());
}

// Starting, running and ending, a batch changes neither the list's height
// nor the place of the upload buttons under it, until the folder it went to
// has one more file.
void TestFileStorageViews::theListAndTheActionsKeepTheirPlaceThroughABatch()
{
    const auto manager = makeManager(QStringLiteral("steady"));
    DefaultR2StorageService store;
    store.setConfiguration(manager->currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    put(*manager, QStringLiteral("a.txt"));
    put(*manager, QStringLiteral("b.txt"));
    FileUploadView view(*manager);
    view.resize(900, 1200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(rowNames(view), QStringList({"a.txt", "b.txt"}));
    const testing::IdleOutcome settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    const int listHeight = view.filesCard()->height();
    const int actionsTop = view.uploadActionsCard()->mapToGlobal(QPoint()).y();
    testing::PlaceLog list(view.filesCard(), testing::PlaceLog::At::ownChanges);
    testing::PlaceLog actions(view.uploadActionsCard(), testing::PlaceLog::At::ownChanges);

    QTemporaryDir local;
    writeFile(local.filePath(QStringLiteral("b.txt")), "newer");
    writeFile(local.filePath(QStringLiteral("c.txt")), "newer");
    TakenNameAnswerer answerer(QStringLiteral("Replace"), false);
    view.handleFilesChosen({local.filePath(QStringLiteral("b.txt")), local.filePath(QStringLiteral("c.txt"))});
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_COMPARE(rowNames(view), QStringList({"a.txt", "b.txt", "c.txt"}));
    QVERIFY(testing::runQueuedWork());
    const QList<QRect> listPlaces = list.trail();
    for (const QRect &place : listPlaces)
        QVERIFY2(place.height() >= listHeight,
                 qPrintable(QStringLiteral("the list went from %1 to %2 px high").arg(listHeight).arg(place.height())));
    for (const QRect &place : actions.trail())
        QVERIFY2(place.top() >= actionsTop,
                 qPrintable(QStringLiteral("Upload Actions went up from %1 to %2").arg(actionsTop).arg(place.top())));
    // The file that came made the list one row longer, and nothing else changed it.
    const int finalHeight = view.filesCard()->height();
    QVERIFY(finalHeight > listHeight);
    for (const QRect &place : listPlaces)
        QVERIFY2(place.height() == listHeight || place.height() == finalHeight, qPrintable(QString::number(place.height())));
}

void TestFileStorageViews::aLargeFolderWaitsInOneLine()
{
    // Answers late: the folder's first file is still in flight when it is looked at.
    ScriptedStore stalled([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}, 1500};
        return ScriptedStore::emptyListing();
    });
    auto manager = managerAt(stalled);
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QTemporaryDir local;
    const int files = 300;
    for (int i = 0; i < files; ++i)
        writeFile(local.filePath(QStringLiteral("big/f%1.txt").arg(i, 3, 10, QLatin1Char('0'))), "x");

    // A few waiting rows, and one line for the rest: every file is accounted for.
    view.handleFolderChosen({local.filePath(QStringLiteral("big"))});
    const QList<UploadProgressRow *> rows = view.progressRows();
    QVERIFY2(rows.size() <= 21, qPrintable(QString::number(rows.size())));
    auto *more = view.findChild<QLabel *>(QStringLiteral("moreWaitingLine"));
    QVERIFY(more);
    QTRY_VERIFY(more->isVisible());
    QCOMPARE(more->text(), QStringLiteral("%1 more files waiting").arg(files - rows.size()));
    QVERIFY(view.stopUploadsButton()->isEnabled());
    QTest::mouseClick(view.stopUploadsButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!view.fileManager().isBusy(), 15000);
    // Stopped, the files that were never sent stay counted in the line.
    QVERIFY(view.progressRows().size() <= 22);
    QVERIFY2(more->isVisible() && more->text().contains(QStringLiteral("stopped before they were sent")),
             qPrintable(more->text()));
}

void TestFileStorageViews::aBatchNamesEveryFileItDidNotUpload()
{
    const auto manager = makeManager(QStringLiteral("batch"));
    put(*manager, QStringLiteral("kept.txt"));
    FileUploadView view(*manager);
    view.resize(700, 900);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{"kept.txt"});

    const QString good = m_dir.filePath(QStringLiteral("batch/good.txt"));
    const QString bell = m_dir.filePath(QStringLiteral("batch/bell\x07.txt"));
    const QString tab = m_dir.filePath(QStringLiteral("batch/tab\tname.txt"));
    const QString kept = m_dir.filePath(QStringLiteral("batch/kept.txt"));
    for (const QString &path : {good, bell, tab, kept})
        writeFile(path, "b");
    ButtonAnswerer answerer(QStringLiteral("Cancel"));
    view.handleFilesChosen({bell, good, tab, kept});
    QTRY_VERIFY(!answerer.question.isEmpty());
    QTRY_COMPARE(rowNames(view), QStringList({"good.txt", "kept.txt"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
    // In the card where the upload started; a refused name shown escaped.
    QVERIFY(view.uploadErrorBanner()->isVisible());
    QVERIFY(view.fileList()->errorBanner()->isHidden());
    const QString reason = QStringLiteral("A name cannot contain line breaks or control characters.");
    // In the order the files were chosen.
    const QString report =
        QStringLiteral("2 files not uploaded:\n") + reason + QStringLiteral(" (2 files): bell\\u0007.txt, tab\\tname.txt");
    QCOMPARE(view.uploadErrorBanner()->textLabel()->text(), report);
    // The file kept at "Replace File?" is named apart, as the user's choice
    // and not in the failures' red.
    const QString cancelled =
        QStringLiteral("Cancelled at “Replace File?”: the file in the folder was kept (1 file): kept.txt");
    QCOMPARE(view.cancelledNote()->textLabel()->text(), cancelled);
    QVERIFY(view.cancelledNote()->isVisible());
    QVERIFY(view.cancelledNote()->textLabel()->palette().color(QPalette::Text) != theme::color(ColorRole::Red));
    QStringList shown;
    for (UploadProgressRow *row : view.progressRows())
        shown << row->nameLabel()->text();
    QCOMPARE(shown, QStringList({"bell\\u0007.txt", "good.txt", "tab\\tname.txt", "kept.txt"}));

    // A reload keeps the report, and the next batch adds to it.
    QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(view.uploadErrorBanner()->textLabel()->text(), report);
    const QString broken = m_dir.filePath(QStringLiteral("later/line\nbreak.txt"));
    writeFile(broken, "l");
    view.handleFilesChosen({broken});
    // The newest batch comes first, before what the report already said;
    // all for one reason, they are one line.
    QTRY_VERIFY(view.uploadErrorBanner()->textLabel()->text().startsWith(QStringLiteral("3 files not uploaded:")));
    QCOMPARE(view.uploadErrorBanner()->textLabel()->text(),
             QStringLiteral("3 files not uploaded:\n") + reason +
                 QStringLiteral(" (3 files): line\\nbreak.txt, bell\\u0007.txt, tab\\tname.txt"));
    QTRY_VERIFY(!view.fileManager().isBusy());

    // Each is dismissed by itself.
    QTest::mouseClick(view.uploadErrorBanner()->dismissButton(), Qt::LeftButton);
    QVERIFY(view.uploadErrorBanner()->isHidden());
    QCOMPARE(view.cancelledNote()->textLabel()->text(), cancelled);
    QTest::mouseClick(view.cancelledNote()->dismissButton(), Qt::LeftButton);
    QVERIFY(view.cancelledNote()->isHidden());
    QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(view.uploadErrorBanner()->isHidden());
    QVERIFY(view.cancelledNote()->isHidden());
}

void TestFileStorageViews::aLongReportNamesEveryFileNewestFirst()
{
    const auto manager = makeManager(QStringLiteral("batch"));
    FileUploadView view(*manager);
    view.resize(700, 600);
    view.show();
    QTRY_VERIFY(!view.fileManager().isBusy());

    // Names the store refuses: each is left out with its reason, at once.
    QStringList chosen;
    for (int i = 0; i < 66; ++i) {
        chosen << m_dir.filePath(QStringLiteral("long-report/bad\x01%1.txt").arg(i, 2, 10, QLatin1Char('0')));
        writeFile(chosen.last(), "r");
    }
    view.handleFilesChosen(chosen);
    QTRY_VERIFY(view.uploadErrorBanner()->isVisible());
    QTRY_VERIFY(!view.fileManager().isBusy());
    const QString later = m_dir.filePath(QStringLiteral("long-report/later\x02.txt"));
    writeFile(later, "l");
    view.handleFilesChosen({later});
    QTRY_VERIFY(view.uploadErrorBanner()->textLabel()->text().startsWith(QStringLiteral("67 files not uploaded:\n")));
    QTRY_VERIFY(!view.fileManager().isBusy());

    WrappingText *text = view.uploadErrorBanner()->textLabel();
    const QString report = text->text();
    const QStringList lines = report.split(u'\n');
    // The total, then the files, the newest batch first: both batches' were
    // refused for one reason, so that is one line naming them all.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("A name cannot contain line breaks or control characters. "
                                                   "(67 files): later\\u0002.txt, bad\\u000100.txt, ")),
             qPrintable(lines.at(1)));
    for (int i = 0; i < 66; ++i)
        QVERIFY2(report.contains(QStringLiteral("bad\\u0001%1.txt").arg(i, 2, 10, QLatin1Char('0'))),
                 qPrintable(report));
    QVERIFY(!report.contains(QStringLiteral("more")));
    // Long, it scrolls inside the card rather than stretching the page.
    QVERIFY(text->height() < view.height());
    QVERIFY(text->verticalScrollBar()->maximum() > 0);

    // Selected and copied whole from the keyboard.
    QApplication::clipboard()->clear();
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(text->hasFocus() || QApplication::focusWidget() == text || text->viewport()->hasFocus() ||
                text->window()->focusWidget() == text);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::clipboard()->text(), report);
}

void TestFileStorageViews::errorsShowWhereTheActionWasTaken()
{
    const auto manager = makeManager(QStringLiteral("errors"));
    put(*manager, QStringLiteral("kept.txt"));
    FileUploadView view(*manager);
    view.resize(640, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(rowNames(view), QStringList{"kept.txt"});

    // A name the local store cannot keep on its disk: it refuses the folder.
    const QString name = QString(300, u'n');
    QTest::mouseClick(view.newFolderButton(), Qt::LeftButton);
    QTRY_VERIFY(view.newFolderDialog() && view.newFolderDialog()->isVisible());
    QVERIFY(testing::clickWhenReachable(view.newFolderDialog()->field()));
    QTRY_VERIFY(view.newFolderDialog()->field()->hasFocus());
    QTest::keyClicks(view.newFolderDialog()->field(), name);
    QTest::mouseClick(view.newFolderDialog()->acceptButton(), Qt::LeftButton);
    QTRY_VERIFY(view.navigationErrorBanner()->isVisible());
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(view.fileList()->errorBanner()->isHidden());
    QVERIFY(view.uploadErrorBanner()->isHidden());
    const QString message = view.navigationErrorBanner()->textLabel()->text();
    QVERIFY2(message.startsWith(QStringLiteral("Failed to create folder ")), qPrintable(message));
    // Wrapped inside the long name without a character added: a copy of it is the name.
    QVERIFY2(message.contains(QString(30, u'n') + QChar(0x2026) + QString(30, u'n')), qPrintable(message));
    QVERIFY(!message.contains(QChar(0x200B)));
    // The store's reason, not only that it failed.
    QVERIFY2(message.contains(QStringLiteral("InternalError")) || message.contains(QStringLiteral("status")),
             qPrintable(message));
    // Wrapped within the page: nothing moves out of reach.
    QCOMPARE(view.width(), 640);
    QTRY_VERIFY(whollyVisible(view.navigationErrorBanner()->dismissButton()));
    // The layout settles after the banner shows; a busy machine may take a moment.
    QTRY_VERIFY(view.navigationErrorBanner()->textLabel()->height() >
                view.navigationErrorBanner()->textLabel()->fontMetrics().height());
    QTRY_VERIFY(whollyVisible(row(view, QStringLiteral("kept.txt"))->deleteButton()));
    QTest::mouseClick(view.navigationErrorBanner()->dismissButton(), Qt::LeftButton);
    QVERIFY(view.navigationErrorBanner()->isHidden());
}

void TestFileStorageViews::longNamesLeaveEveryRowsActionsInReach()
{
    const auto manager = makeManager(QStringLiteral("long"));
    const QString longName = QStringLiteral("A") + QString(195, u'x') + QStringLiteral(".mov");
    const QString longFolder = QStringLiteral("F") + QString(199, u'y');
    put(*manager, longName);
    put(*manager, longFolder + QStringLiteral("/inside.txt"));
    put(*manager, QStringLiteral("short.txt"));
    FileUploadView view(*manager);
    view.resize(640, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(view.fileList()->rows().size(), 3);
    QTRY_VERIFY(!view.fileManager().isBusy());
    QCOMPARE(view.width(), 640);
    // A folder known by its prefix has no date of its own to show.
    QVERIFY(!row(view, longFolder)->findChild<QLabel *>(QStringLiteral("date")));
    QVERIFY(row(view, QStringLiteral("short.txt"))->findChild<QLabel *>(QStringLiteral("date")));

    FileRowView *file = row(view, longName);
    QCOMPARE(file->nameLabel()->toolTip(), longName);
    const QString shown = file->nameLabel()->shownText();
    QVERIFY2(shown.startsWith(u'A') && shown.endsWith(QStringLiteral(".mov")) && shown.contains(QChar(0x2026)),
             qPrintable(shown));
    for (FileRowView *entry : view.fileList()->rows()) {
        QTRY_VERIFY2(whollyVisible(entry->deleteButton()), qPrintable(entry->item().name));
        QVERIFY(whollyVisible(entry->item().isFolder ? entry->openButton() : entry->renameButton()));
    }

    // A double-click on a folder opens it; the breadcrumb keeps the page's width.
    QTest::mouseDClick(row(view, longFolder), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList{"inside.txt"});
    QCOMPARE(view.fileManager().currentPath(), longFolder);
    QTRY_VERIFY(whollyVisible(view.fileList()->rows().first()->deleteButton()));
    QTRY_COMPARE(view.breadcrumbButtons().last()->toolTip(), longFolder);
    QTRY_VERIFY(whollyVisible(view.breadcrumbButtons().last()));

    // A listed key that walks out of its folder gets no preview fetched from elsewhere.
    QVERIFY(FileThumbnailView::thumbnailAddress(m_server.endpoint(), QStringLiteral("a/b.png")));
    QVERIFY(!FileThumbnailView::thumbnailAddress(m_server.endpoint(), QStringLiteral("a/../../b.png")));
}

void TestFileStorageViews::aTestResultSpeaksForWhatItTested()
{
    const auto manager = makeManager(QStringLiteral("screens"));
    R2SettingsView view(*manager);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto headline = [&view] {
        return view.statusCard() ? view.statusCard()->findChild<QLabel *>(QStringLiteral("statusHeadline"))->text()
                                 : QString();
    };
    // The outcome comes and goes without moving a field or a button.
    const auto places = [&view] {
        QList<QPoint> points;
        for (QWidget *widget :
             {static_cast<QWidget *>(view.endpointField()), static_cast<QWidget *>(view.regionField()),
              static_cast<QWidget *>(view.testButton()), static_cast<QWidget *>(view.resetButton())})
            points << widget->mapTo(&view, QPoint());
        return points;
    };
    QApplication::setCursorFlashTime(0);
    const auto settle = [&view] {
        const testing::IdleOutcome settled = testing::waitUntilIdle(&view);
        QVERIFY2(settled.idle, qPrintable(settled.report));
    };
    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_COMPARE(headline(), QStringLiteral("Connected"));
    QTRY_VERIFY(view.statusCard()->isVisible());
    settle();
    const QList<QPoint> shown = places();
    const QPointer<QWidget> shownCard = view.statusCard();
    // Any tested value edited: the result no longer speaks for it.
    QTest::keyClick(view.bucketNameField()->lineEdit(), Qt::Key_End);
    QTest::keyClick(view.bucketNameField()->lineEdit(), Qt::Key_Backspace);
    QTRY_VERIFY(!view.statusCard());
    QVERIFY(!shownCard || shownCard->isHidden()); // gone from the page at once
    settle();
    QCOMPARE(places(), shown);
    QTest::keyClicks(view.bucketNameField()->lineEdit(), QStringLiteral("s"));
    QVERIFY(!view.statusCard());
    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_COMPARE(headline(), QStringLiteral("Connected"));
    QTRY_VERIFY(view.statusCard()->isVisible());
    settle();
    QCOMPARE(places(), shown);
    QTest::keyClicks(view.bucketNameField()->lineEdit(), QStringLiteral("s"));
    QVERIFY(!view.statusCard());

    // A refusal names the store's reason.
    view.accessKeyIdField()->lineEdit()->selectAll();
    QTest::keyClicks(view.accessKeyIdField()->lineEdit(), QStringLiteral("NOT-A-KEY"));
    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_COMPARE(headline(), QStringLiteral("Store Answered with an Error"));
    const QString message = view.statusCard()->findChild<QLabel *>(QStringLiteral("statusMessage"))->text();
    QVERIFY2(message.contains(QStringLiteral("InvalidAccessKeyId")), qPrintable(message));
    QTest::keyClick(view.endpointField()->lineEdit(), Qt::Key_End);
    QTest::keyClicks(view.endpointField()->lineEdit(), QStringLiteral("/"));
    QTRY_VERIFY(!view.statusCard());

    // A store that answers with an error was reached: the outcome says what it answered.
    ScriptedStore failing([](const QByteArray &, const QString &) -> ScriptedStore::Answer {
        return {"500 Internal Server Error", "<html>oops</html>"};
    });
    view.endpointField()->lineEdit()->selectAll();
    QTest::keyClicks(view.endpointField()->lineEdit(), failing.endpoint());
    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_COMPARE(headline(), QStringLiteral("Store Answered with an Error"));
    QCOMPARE(view.statusCard()->findChild<QLabel *>(QStringLiteral("statusMessage"))->text(),
             QStringLiteral("The store is unavailable at the moment (HTTP 500); trying again later may help"));
}

// In a small window the test's outcome stands below the view's foot, where
// the user does not see it: it comes up into sight, whole, when it arrives,
// unless the pointer rests on the page; there nothing moves under it until
// the pointer moves on.
void TestFileStorageViews::aTestResultComesIntoSight_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("pointerRests");
    QTest::newRow("900\u00d7600, the pointer gone") << QSize(900, 600) << false;
    QTest::newRow("900\u00d7600, the pointer at rest on the page") << QSize(900, 600) << true;
    // What a 1440\u00d7900 screen gives the window at twice the scale.
    QTest::newRow("720\u00d7450, the pointer gone") << QSize(720, 450) << false;
    QTest::newRow("720\u00d7450, the pointer at rest on the page") << QSize(720, 450) << true;
}

void TestFileStorageViews::aTestResultComesIntoSight()
{
    QFETCH(QSize, size);
    QFETCH(bool, pointerRests);
    // The store is unavailable, and says so only once the test lets it answer.
    ScriptedStore store([](const QByteArray &, const QString &) -> ScriptedStore::Answer {
        return {"503 Service Unavailable",
                "<Error><Code>ServiceUnavailable</Code><Message>Please try again later.</Message></Error>", 0, true};
    });
    const auto manager = managerAt(store);
    R2SettingsView view(*manager);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(view.testButton()->isEnabled());
    kit::ModernDetailView *page = kit::ModernDetailView::around(view.testButton());
    QVERIFY(page);
    QScrollBar *bar = page->verticalScrollBar();
    const auto cardInSight = [&view, page] {
        QWidget *card = view.statusCard();
        const QRect at(card->mapTo(page->viewport(), QPoint()), card->size());
        return page->viewport()->rect().contains(at);
    };
    // The user turns the wheel down to the button and clicks it.
    QVERIFY(wheelUntil(page, [&view, page] {
        QPushButton *button = view.testButton();
        return page->viewport()->rect().contains(QRect(button->mapTo(page->viewport(), QPoint()), button->size()));
    }));
    const auto scrolledDown = testing::waitUntilIdle(&view);
    QVERIFY2(scrolledDown.idle, qPrintable(scrolledDown.report));
    const QPoint buttonAt = view.testButton()->mapTo(&view, view.testButton()->rect().center());
    restPointer(&view, buttonAt);
    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_COMPARE(store.held(), 1);
    if (!pointerRests)
        restPointer(&view, QPoint(-40, -40)); // off the window, while the store takes its time
    QVERIFY(testing::runQueuedWork());
    const int scrolled = bar->value();

    store.answerHeld();
    QTRY_VERIFY(view.statusCard() && view.statusCard()->isVisible());
    QCOMPARE(view.statusCard()->findChild<QLabel *>(QStringLiteral("statusHeadline"))->text(),
             QStringLiteral("Store Answered with an Error"));
    // Idle also while a scroll waits for the pointer to move on.
    const auto answered = testing::waitUntilIdle(&view);
    QVERIFY2(answered.idle, qPrintable(answered.report));
    if (pointerRests) {
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(view.testButton()->mapTo(&view, view.testButton()->rect().center()), buttonAt);
        // Below the foot, or this row would show nothing.
        QVERIFY(!cardInSight());
        restPointer(&view, buttonAt + QPoint(8, 0));
        const auto movedOn = testing::waitUntilIdle(&view);
        QVERIFY2(movedOn.idle, qPrintable(movedOn.report));
    }
    QVERIFY2(cardInSight(), qPrintable(QStringLiteral("the card at %1 in a view %2 tall")
                                           .arg(view.statusCard()->mapTo(page->viewport(), QPoint()).y())
                                           .arg(page->viewport()->height())));
    // No further than it takes: the card's foot at the view's.
    QCOMPARE(view.statusCard()->mapTo(page->viewport(), QPoint()).y() + view.statusCard()->height(),
             page->viewport()->height());
}

// A result from before the window opened has not just arrived: the window
// opens at the page's top and stays there, also once the pointer that rested
// where it opened moves on.
void TestFileStorageViews::aTestResultFromBeforeTheWindowOpenedStaysPut()
{
    ScriptedStore store([](const QByteArray &, const QString &) -> ScriptedStore::Answer {
        return {"503 Service Unavailable",
                "<Error><Code>ServiceUnavailable</Code><Message>Please try again later.</Message></Error>"};
    });
    const auto manager = managerAt(store);
    {
        R2SettingsView earlier(*manager);
        earlier.resize(900, 600);
        earlier.show();
        QVERIFY(QTest::qWaitForWindowExposed(&earlier));
        QTRY_VERIFY(earlier.testButton()->isEnabled());
        kit::ModernDetailView *page = kit::ModernDetailView::around(earlier.testButton());
        QVERIFY(page);
        QVERIFY(wheelUntil(page, [&earlier, page] {
            QPushButton *button = earlier.testButton();
            return page->viewport()->rect().contains(QRect(button->mapTo(page->viewport(), QPoint()), button->size()));
        }));
        QVERIFY(testing::clickWhenReachable(earlier.testButton()));
        QTRY_VERIFY(earlier.statusCard() && earlier.statusCard()->isVisible());
    }
    QVERIFY(manager->connectionTestResult());

    R2SettingsView view(*manager);
    view.resize(720, 450);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QPoint restAt(view.width() / 2, view.height() / 2);
    restPointer(&view, restAt);
    QTRY_VERIFY(view.testButton()->isEnabled());
    kit::ModernDetailView *page = kit::ModernDetailView::around(view.testButton());
    QVERIFY(page);
    QVERIFY(view.statusCard());
    const testing::IdleOutcome settled = testing::waitUntilIdle(&view);
    QVERIFY2(settled.idle, qPrintable(settled.report));
    QCOMPARE(page->verticalScrollBar()->value(), 0);
    // Below the foot, or this would show nothing.
    QVERIFY(!page->viewport()->rect().contains(
        QRect(view.statusCard()->mapTo(page->viewport(), QPoint()), view.statusCard()->size())));
    restPointer(&view, restAt + QPoint(8, 0));
    QVERIFY(testing::runQueuedWork());
    QCOMPARE(page->verticalScrollBar()->value(), 0);
}

void TestFileStorageViews::closingTheSettingsWindowAsks()
{
    const auto manager = makeManager(QStringLiteral("screens"));
    auto *view = new R2SettingsView(*manager);
    view->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<R2SettingsView> alive(view);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    view->bucketNameField()->lineEdit()->selectAll();
    QTest::keyClicks(view->bucketNameField()->lineEdit(), QStringLiteral("edited"));
    QTRY_VERIFY(view->modifiedMark()->isVisible());
    {
        ButtonAnswerer stay(QStringLiteral("Stay"));
        view->close();
        QTRY_VERIFY(!stay.question.isEmpty());
        QVERIFY2(stay.question.contains(QStringLiteral("R2 settings")), qPrintable(stay.question));
    }
    QVERIFY(testing::runQueuedWork());
    QVERIFY(alive && alive->isVisible());
    QCOMPARE(view->bucketNameField()->text(), QStringLiteral("edited"));
    ButtonAnswerer discard(QStringLiteral("Discard"));
    view->close();
    QTRY_VERIFY(!alive);
    QCOMPARE(manager->bucketName(), QStringLiteral("screens"));
}

// Files that failed, sent again once the store takes them: at every step,
// through leaving the screen and coming back, the report names each file not
// uploaded once, every failed row is in it, and no file shown uploaded is.
void TestFileStorageViews::aFileSentAgainLeavesTheReportItsRowsAgree()
{
    const auto refusing = std::make_shared<std::atomic_bool>(true);
    ScriptedStore store([refusing](const QByteArray &method, const QString &path) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT" && path.contains(QStringLiteral("bad")) && *refusing)
            return {"500 Internal Server Error", "<Error><Code>InternalError</Code></Error>"};
        if (method == "PUT")
            return {"200 OK", {}};
        return ScriptedStore::emptyListing();
    });
    MemorySecretStore secrets;
    storeSettings(QStringLiteral("uploads"), secrets);
    {
        SettingsStore shared;
        shared.setValue(QStringLiteral("r2_endpoint"), store.endpoint());
        shared.setValue(QStringLiteral("r2_access_key_id"), QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
        shared.setValue(QStringLiteral("r2_bucket_name"), QStringLiteral("uploads"));
        shared.sync();
    }
    const ScreenFactory screens({nullptr, nullptr, &secrets});
    const auto open = [&screens] {
        auto *view = qobject_cast<FileUploadView *>(screens(SidebarItem::fileStorage, EnvironmentValues{}));
        view->resize(900, 900);
        view->show();
        return std::unique_ptr<FileUploadView>(view);
    };
    const auto reported = [](FileUploadView &view) {
        if (view.uploadErrorBanner()->isHidden())
            return QStringList();
        return reportedNames(view.uploadErrorBanner()->textLabel()->text());
    };
    const auto rows = [](FileUploadView &view, UploadState state) {
        QStringList names;
        for (UploadProgressRow *row : view.progressRows()) {
            if (row->record().state == state)
                names << row->record().fileName;
        }
        return names;
    };
    const auto disagreement = [&reported, &rows](FileUploadView &view) {
        const QStringList named = reported(view);
        QStringList wrong;
        if (QSet<QString>(named.cbegin(), named.cend()).size() != named.size())
            wrong << QStringLiteral("named twice: ") + named.join(u',');
        for (const QString &failed : rows(view, UploadState::failed)) {
            if (!named.contains(failed))
                wrong << QStringLiteral("failed row not in the report: ") + failed;
        }
        for (const QString &uploaded : rows(view, UploadState::completed)) {
            if (named.contains(uploaded))
                wrong << QStringLiteral("uploaded row in the report: ") + uploaded;
        }
        return wrong.join(QStringLiteral("; "));
    };

    QTemporaryDir local;
    QStringList chosen;
    for (const char *name : {"bad1.txt", "good.txt", "bad2.txt"}) {
        chosen << local.filePath(QString::fromLatin1(name));
        writeFile(chosen.last(), "x");
    }
    auto view = open();
    QTRY_VERIFY(view->fileList()->emptyState()->isVisible());
    DefaultR2StorageService &service = view->fileManager().sharedManager().r2Service();
    view->handleFilesChosen(chosen);
    QTRY_VERIFY(!view->fileManager().isBusy());
    QTRY_COMPARE(reported(*view), QStringList({"bad1.txt", "bad2.txt"}));
    QCOMPARE(rows(*view, UploadState::failed), QStringList({"bad1.txt", "bad2.txt"}));
    QCOMPARE(disagreement(*view), QString());

    // Away while the store comes back, and back: the same report, the same rows.
    view.reset();
    refusing->store(false);
    view = open();
    QTRY_VERIFY(!view->fileManager().isBusy());
    QCOMPARE(reported(*view), QStringList({"bad1.txt", "bad2.txt"}));
    QCOMPARE(rows(*view, UploadState::completed), QStringList({"good.txt"}));
    QCOMPARE(disagreement(*view), QString());

    // bad1.txt sent again: the rows of the ended batch make room, and bad2.txt,
    // still not uploaded, stays named.
    view->handleFilesChosen({chosen.at(0)});
    QTRY_VERIFY(!view->fileManager().isBusy());
    QTRY_COMPARE(rows(*view, UploadState::completed), QStringList({"bad1.txt"}));
    QCOMPARE(reported(*view), QStringList({"bad2.txt"}));
    QCOMPARE(disagreement(*view), QString());
    view.reset();
    view = open();
    QTRY_VERIFY(!view->fileManager().isBusy());
    QCOMPARE(reported(*view), QStringList({"bad2.txt"}));
    QCOMPARE(rows(*view, UploadState::completed), QStringList({"bad1.txt"}));
    QCOMPARE(disagreement(*view), QString());

    // bad2.txt sent again: nothing is left to report, and no record is kept for it.
    view->handleFilesChosen({chosen.at(2)});
    QTRY_VERIFY(!view->fileManager().isBusy());
    QTRY_VERIFY(view->uploadErrorBanner()->isHidden());
    QCOMPARE(rows(*view, UploadState::completed), QStringList({"bad2.txt"}));
    QCOMPARE(service.notUploaded().size(), 0);
    QCOMPARE(service.records().size(), 1);
    view.reset();
    view = open();
    QTRY_VERIFY(!view->fileManager().isBusy());
    QVERIFY(view->uploadErrorBanner()->isHidden());
    QCOMPARE(rows(*view, UploadState::completed), QStringList({"bad2.txt"}));
}

// The card shows its rows and its "more" line from a tally the service keeps
// as each record changes: through queueing, failing, cancelling, sending,
// clearing and stopping it shows what the records say, with more files
// waiting than it has rows for.
void TestFileStorageViews::theCardSaysWhatTheRecordsSayAtEveryStep()
{
    ScriptedStore store([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT")
            return {"200 OK", {}};
        return ScriptedStore::emptyListing();
    });
    auto manager = managerAt(store);
    DefaultR2StorageService &service = manager->r2Service();
    FileUploadView view(*manager);
    view.resize(900, 700);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    const auto *more = view.findChild<QLabel *>(QStringLiteral("moreWaitingLine"));
    QVERIFY(more);
    // Each row as "name: detail", then the "more" line when it shows.
    const auto card = [&view, more] {
        QStringList shown;
        for (UploadProgressRow *row : view.progressRows())
            shown << row->nameLabel()->text() + QStringLiteral(": ") + row->detailLabel()->text();
        if (more->isVisibleTo(&view))
            shown << more->text();
        return shown;
    };
    // The files queued behind the six that go through the steps.
    const auto behind = [](int from, int to, const QString &detail) {
        QStringList rows;
        for (int i = from; i < to; ++i)
            rows << QStringLiteral("tally/w%1.txt: %2").arg(i, 2, 10, QLatin1Char('0')).arg(detail);
        return rows;
    };

    QList<QPair<QString, qint64>> queued;
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt"})
        queued.append({QStringLiteral("tally/") + QString::fromLatin1(name), 4});
    for (int i = 0; i < 20; ++i)
        queued.append({QStringLiteral("tally/w%1.txt").arg(i, 2, 10, QLatin1Char('0')), 4});
    QTemporaryDir local;
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        writeFile(local.filePath(QStringLiteral("tally/") + QString::fromLatin1(name)), "four");
    const QList<QUuid> records = service.queueUploads(queued);
    const QStringList sixWaiting = {QStringLiteral("tally/a.txt: Waiting"), QStringLiteral("tally/b.txt: Waiting"),
                                    QStringLiteral("tally/c.txt: Waiting"), QStringLiteral("tally/d.txt: Waiting"),
                                    QStringLiteral("tally/e.txt: Waiting"), QStringLiteral("tally/f.txt: Waiting")};
    // Queueing: the first twenty waiting have rows, the rest a line.
    QTRY_COMPARE(card(), sixWaiting + behind(0, 14, QStringLiteral("Waiting")) +
                             QStringList{QStringLiteral("6 more files waiting")});

    // A failure and a cancel before their turn: rows of files never sent.
    service.failQueued(records.at(1), QStringLiteral("refused"));
    service.cancelUpload(records.at(2));
    QTRY_COMPARE(card(), QStringList({QStringLiteral("tally/a.txt: Waiting"), QStringLiteral("tally/b.txt: refused"),
                                      QStringLiteral("tally/c.txt: Cancelled"), QStringLiteral("tally/d.txt: Waiting"),
                                      QStringLiteral("tally/e.txt: Waiting"), QStringLiteral("tally/f.txt: Waiting")}) +
                             behind(0, 14, QStringLiteral("Waiting")) +
                             QStringList{QStringLiteral("6 more files waiting")});

    // The batch: e.txt is not on disk, it fails as its turn comes. The two
    // uploaded no longer count among the twenty unsent rows.
    QList<DefaultR2StorageService::BatchFile> files;
    for (qsizetype i = 0; i < 5; ++i)
        files.append({local.filePath(queued.at(i).first),
                      queued.at(i).first,
                      records.at(i),
                      "tally",
                      queued.at(i).first.mid(6),
                      false,
                      {},
                      int(i)});
    QCOMPARE(testing::waitFor(service.runBatch(service.beginBatch(), files)), 2);
    QTRY_COMPARE(card(), QStringList({QStringLiteral("tally/a.txt: 4 bytes"), QStringLiteral("tally/b.txt: refused"),
                                      QStringLiteral("tally/c.txt: Cancelled"), QStringLiteral("tally/d.txt: 4 bytes"),
                                      QStringLiteral("tally/e.txt: Could not read the file: No such file or directory"),
                                      QStringLiteral("tally/f.txt: Waiting")}) +
                             behind(0, 16, QStringLiteral("Waiting")) +
                             QStringList{QStringLiteral("4 more files waiting")});

    // Clearing the ended rows, one more file queued behind the rest.
    const QList<QUuid> later = service.queueUploads({{QStringLiteral("tally/g.txt"), 7}});
    service.clearFinishedUploads();
    QTRY_COMPARE(card(), QStringList{QStringLiteral("tally/f.txt: Waiting")} +
                             behind(0, 19, QStringLiteral("Waiting")) +
                             QStringList{QStringLiteral("2 more files waiting")});

    // Stopping: every file left ends before it was sent.
    service.stopUploads();
    QTRY_COMPARE(card(), QStringList{QStringLiteral("tally/f.txt: Stopped")} +
                             behind(0, 19, QStringLiteral("Stopped")) +
                             QStringList{QStringLiteral("2 more files stopped before they were sent")});
    QVERIFY(!service.hasRunningUploads());
    QCOMPARE(service.record(later.first())->state, UploadState::stopped);
}

QTEST_MAIN(TestFileStorageViews)
#include "tst_file_storage_views.moc"
