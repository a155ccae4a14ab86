#pragma once

#include "app_release_service.h"
#include "app_store_version.h"
#include "review_submission_info.h"
#include "unified_change_tracker.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>

class QTimer;

namespace tessaro::kit {
class SaveKey;
class TrackerSaver;
}

namespace tessaro {

namespace kit {
class FormLayout;
}
class CardShadowLayer;
class ClickShield;
class VantroSavePrompt;

// The host of one editor module: the editor laid out as a detail page, and
// in the bottom trailing corner, in a band at the page's foot that the page
// never scrolls into, the save prompt (while `allowSubmission`) and the
// readiness element (see makeReadinessSlot), both over the same tracker. The
// frame owns none of the shared objects; give it a new instance when the app
// or version changes, so the prompt and the readiness element start afresh.
class GenericModuleView final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        QString businessTitle;
        QString businessDescription;
        QString businessIcon;
        std::shared_ptr<vantro::UnifiedChangeTracker> changeTracker;
        std::shared_ptr<AppReleaseService> appReleaseService;
        // Taken over by the frame.
        QWidget *content = nullptr;
        // Shown beside the readiness buttons; taken over by the frame.
        QWidget *submissionAccessory = nullptr;
        // The version shown, which holds its review submission.
        AppStore::AppStoreVersionPtr version;
        bool allowSubmission = false;
        // For the submission events the readiness element sends.
        QString appId;
        // Runs the saves; one that outlives this frame lets a rebuilt frame
        // show a save still running. Null: the save prompt runs its own.
        kit::TrackerSaver *saver = nullptr;
    };

    explicit GenericModuleView(Values values, QWidget *parent = nullptr);
    ~GenericModuleView() override;

    kit::FormLayout *page() const { return m_page; }
    VantroSavePrompt *savePrompt() const { return m_prompt; }
    QWidget *readinessElement() const { return m_readiness; }
    QWidget *floatingBar() const { return m_bar; }

    // The version shown has turned read-only or editable again: the save
    // prompt comes or goes and the readiness element shows its buttons or
    // not, while the page, the readiness element and what they show stay.
    // False when that needs a readiness element this frame was built without.
    bool setAllowSubmission(bool allow, const std::optional<AppStore::ReviewSubmissionInfo> &currentReviewSubmission);

    // The line the prompt's "Details" prints for a list of validation errors.
    static QString validationErrorsLine(const QStringList &errors);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeBar();
    // The band at the page's foot: the prompt's room in it too unless the
    // page may show its own end blank there.
    void placeFootRoom(std::optional<int> scrolledFrom = std::nullopt);
    void addPrompt();
    // The prompt is up, or a save or a change left unsaved may bring it.
    bool keepsPromptRoom() const;
    // Scrolls the page by a wheel turned over the band at its foot.
    void scrollPageBy(QWheelEvent *event);
    // Card parts that have just come up take no press for a moment, nor the
    // rest of a press that began before they came or in that moment: it was
    // aimed at what stood there before. A press after that is the user's.
    void noteArrivals(const QRegion &cardsOnScreen);
    bool holdsArrivals() const;
    void releaseArrivals();
    bool filterPointer(QObject *watched, QEvent *event);

    std::shared_ptr<vantro::UnifiedChangeTracker> m_changeTracker;
    QPointer<QWidget> m_content;
    kit::TrackerSaver *m_saver = nullptr;
    kit::FormLayout *m_page = nullptr;
    kit::SaveKey *m_saveKey = nullptr;
    QWidget *m_bar = nullptr;
    // The cards' shadows, under the bar.
    CardShadowLayer *m_shadows = nullptr;
    VantroSavePrompt *m_prompt = nullptr;
    QWidget *m_readiness = nullptr;
    // The cards where they stood when last placed, and the parts of them
    // still arriving, both on the screen.
    QRegion m_cardsOnScreen;
    QRegion m_arriving;
    QTimer *m_arrivalGrace = nullptr;
    bool m_pressHeld = false;
    bool m_watchingPointer = false;
    bool m_passingWheel = false;
    ClickShield *m_shield = nullptr;
    // The band with the prompt's room, and with the readiness card's alone.
    int m_keptFoot = 0;
    int m_restFoot = 0;
    // The prompt's room held from the press of Save until it leaves.
    int m_savingRoom = 0;
    QMetaObject::Connection m_scrollWatch;
    // Where the page last stood scrolled.
    int m_scrolledFrom = 0;
};

} // namespace tessaro
