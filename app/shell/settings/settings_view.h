#pragma once

#include "settings_registry.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

namespace kit {
class SymbolView;
}
namespace motion {
class HoverMotion;
}

// One clickable row of the settings sidebar.
class SettingsSectionRow final : public QFrame {
    Q_OBJECT
public:
    SettingsSectionRow(SettingsSectionPtr section, bool isSelected, QWidget *parent = nullptr);
    const SettingsSectionPtr &section() const { return m_section; }
    bool isSelected() const { return m_selected; }
    // Restyles the row in place: a row stays alive across selections, so a
    // click handler never finds its own row gone.
    void setSelected(bool selected);
    void click() { emit selected(); }

signals:
    void selected();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsSectionPtr m_section;
    bool m_selected = false;
    QLabel *m_dot = nullptr;
    kit::SymbolView *m_symbol = nullptr;
    motion::HoverMotion *m_hover = nullptr;
};

// The list of configuration issues, one card per issue, in the order given.
class ValidationErrorsSheet final : public QDialog {
    Q_OBJECT
public:
    ValidationErrorsSheet(QList<SettingsValidationError> errors, QWidget *parent = nullptr);
    int cardCount() const { return int(m_errors.size()); }
    QPushButton *closeButton() const { return m_close; }

private:
    QList<SettingsValidationError> m_errors;
    QPushButton *m_close;
};

// The orange button under the section list that counts the configuration
// issues and opens them: a warning symbol, the count over "Tap to review",
// and a chevron at the trailing edge. Its text holds both lines for readers.
class SettingsIssuesBanner final : public QPushButton {
    Q_OBJECT
public:
    explicit SettingsIssuesBanner(QWidget *parent = nullptr);
    void setIssueCount(int count);
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QWidget *chevron() const { return m_chevron; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_chevron;
};

// The two-column settings screen over the shared registry: searchable list of
// enabled sections with the issues banner, and the selected section's view.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(SettingsRegistry &registry = SettingsRegistry::shared(), QWidget *parent = nullptr);

    QList<SettingsSectionPtr> filteredSections() const;
    SettingsSectionPtr selectedSection() const;
    std::optional<QString> selectedSectionId() const { return m_selectedId; }
    void selectSection(const QString &id);
    void setSearchText(const QString &text);
    const QList<SettingsValidationError> &validationErrors() const { return m_errors; }
    void refreshValidation();
    // Asks first: a reset also removes the stored AI service key.
    void requestResetAll();
    void resetAll();
    void showValidationErrors();

    QLineEdit *searchField() const { return m_search; }
    QList<SettingsSectionRow *> rows() const { return m_rows; }
    QScrollArea *sectionList() const { return m_listScroll; }
    SettingsIssuesBanner *issuesBanner() const { return m_banner; }
    QPushButton *resetButton() const { return m_reset; }
    // Shown while a search matches nothing.
    QLabel *noResultsLabel() const { return m_noResults; }
    QPushButton *configureAIButton() const { return m_configureAI; }
    QLabel *detailTitle() const { return m_detailTitle; }
    QLabel *detailSubtitle() const { return m_detailSubtitle; }
    ValidationErrorsSheet *issuesSheet() const { return m_sheet; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildList();
    void rebuildDetail();

    SettingsRegistry &m_registry;
    std::optional<QString> m_selectedId;
    QString m_searchText;
    QList<SettingsValidationError> m_errors;

    QLineEdit *m_search = nullptr;
    QScrollArea *m_listScroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    QList<SettingsSectionRow *> m_rows;
    QWidget *m_bannerBox = nullptr;
    SettingsIssuesBanner *m_banner = nullptr;
    QPushButton *m_reset = nullptr;
    QLabel *m_noResults = nullptr;
    QStackedWidget *m_detail = nullptr;
    QLabel *m_detailTitle = nullptr;
    QLabel *m_detailSubtitle = nullptr;
    QLabel *m_detailIcon = nullptr;
    QScrollArea *m_detailScroll = nullptr;
    QPushButton *m_configureAI = nullptr;
    QPointer<ValidationErrorsSheet> m_sheet;
};

} // namespace tessaro
