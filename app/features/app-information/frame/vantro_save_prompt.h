#pragma once

#include "unified_change_tracker.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <QMessageBox>

class QLabel;
class QPushButton;

namespace tessaro::kit {
class SymbolView;
class Spinner;
} // namespace tessaro::kit

namespace tessaro::motion {
class LoopMotion;
}

namespace tessaro {

// The bar that floats over an editor while its tracker holds unsaved changes:
// what changed, Save (every changed entity at once through the tracker) and
// Discard (after a confirmation). Hidden while nothing is unsaved.
//
// The error row shows why Save is not possible while something registered is
// invalid, and after a save that failed, why it failed; the words "Save
// failed" appear only once a save was attempted. The failure stays until the
// next save, a discard, or until nothing is unsaved any more.
class VantroSavePrompt final : public QWidget {
    Q_OBJECT
public:
    VantroSavePrompt(std::shared_ptr<vantro::UnifiedChangeTracker> changeTracker,
                     std::function<void()> onShowErrors = {}, QWidget *parent = nullptr);

    bool isSubmitting() const { return m_submitting; }
    // The failure of the last save, until it is cleared.
    const std::optional<QString> &lastSaveError() const { return m_saveError; }

    QString messageText() const;
    QString errorText() const;
    bool isErrorRowShown() const;
    QPushButton *saveButton() const { return m_save; }
    QPushButton *discardButton() const { return m_discard; }
    QPushButton *detailsButton() const { return m_details; }
    kit::SymbolView *statusSymbol() const { return m_status; }
    motion::LoopMotion *statusPulse() const { return m_statusPulse; }
    // The open discard confirmation, if any.
    QMessageBox *discardConfirmation() const { return m_confirmation; }

    // Lets the list of blocking fields name each field by its title and
    // take the user to it; `labelOf` gives an empty text for a field that
    // cannot be shown.
    void setFieldNavigation(std::function<QString(const QString &)> labelOf, std::function<void(const QString &)> show);
    // The list Details opens: one line per field that blocks saving.
    bool isBlockerListShown() const;
    QList<QLabel *> blockerLines() const;

    void save();
    void askToDiscard();

signals:
    void saveFinished(bool succeeded);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QCoro::Task<void> run(QPointer<VantroSavePrompt> self,
                                 std::shared_ptr<vantro::UnifiedChangeTracker> tracker);
    void discardAll();
    void refresh();
    void refreshBlockers(bool hasErrors);

    std::shared_ptr<vantro::UnifiedChangeTracker> m_tracker;
    std::function<void()> m_onShowErrors;
    bool m_submitting = false;
    bool m_saveAttempted = false;
    std::optional<QString> m_saveError;

    QWidget *m_bar = nullptr;
    kit::SymbolView *m_status = nullptr;
    motion::LoopMotion *m_statusPulse = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_discard = nullptr;
    QPushButton *m_save = nullptr;
    kit::Spinner *m_spinner = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_details = nullptr;
    QWidget *m_blockers = nullptr;
    bool m_blockersOpen = false;
    QStringList m_blockerKeys;
    std::function<QString(const QString &)> m_fieldLabel;
    std::function<void(const QString &)> m_showField;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace tessaro
