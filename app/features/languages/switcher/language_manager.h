#pragma once

#include "app_languages.h"
#include "language_list_sheet.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QSet>

#include <memory>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tessaro {

class LanguageSearchBar;

namespace kit {
class TrackedFormContainer;
}

namespace motion {
class TrailingReveal;
class Tween;
} // namespace motion

// A store locale the app does not have yet; pressing it adds the locale.
class AddLanguageRow final : public QPushButton {
    Q_OBJECT
public:
    explicit AddLanguageRow(QString locale, QWidget *parent = nullptr);
    QString locale() const { return m_locale; }
    QSize sizeHint() const override;

private:
    QString m_locale;
};

// The 500 x 500 sheet that adds one store locale to the app's languages.
class AddLanguageSelector final : public LanguageListSheet {
    Q_OBJECT
public:
    explicit AddLanguageSelector(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent = nullptr);
    QList<AddLanguageRow *> rows() const;

private:
    void rebuild() override;
    QList<QAbstractButton *> searchEntries() const override;

    QVBoxLayout *m_rows;
};

// One of the version's languages in the manager: its pending state as tags
// and colours; the check makes it current, hovering offers making it primary
// and removing it (both confirmed first).
class LanguageRow final : public QFrame {
    Q_OBJECT
public:
    LanguageRow(AppLanguage language, std::shared_ptr<AppLanguages> appLanguages, bool isSelected, bool isHovered,
                QWidget *parent = nullptr);
    QString locale() const { return m_language.locale; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    QStringList tags() const { return m_tags; }
    QString badgeSymbol() const { return m_badgeSymbol; }
    QColor background() const { return m_background; }
    QColor border() const { return m_border; }
    QToolButton *selectionButton() const { return m_select; }
    QToolButton *setPrimaryButton() const { return m_setPrimary; }
    QToolButton *removeButton() const { return m_remove; }
    void setHovered(bool hovered);

signals:
    void hoverChanged(const QString &locale, bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

public:
    // Room beside the painted row for it to grow into under the pointer.
    static constexpr int kGrowMargin = 4;

private:
    void restyle();
    // Makes this the language the editors show, from the radio or the row.
    void choose();
    void confirmRemoval();
    void confirmPrimary();

    AppLanguage m_language;
    std::shared_ptr<AppLanguages> m_appLanguages;
    bool m_selected;
    bool m_hovered;
    bool m_markedForRemoval;
    bool m_pendingAddition;
    bool m_pressedOnBody = false;
    QStringList m_tags;
    QString m_badgeSymbol;
    QColor m_background;
    QColor m_border;
    QToolButton *m_select;
    QToolButton *m_setPrimary = nullptr;
    QToolButton *m_remove = nullptr;
    motion::TrailingReveal *m_actions = nullptr;
    motion::Tween *m_hover = nullptr;
};

// The 600 x 650 language manager: the current language, the searchable list
// of the version's languages, the add-language selector, and the
// pending-changes bar that saves or discards the edits.
class LanguageManagerSheet final : public LanguageListSheet {
    Q_OBJECT
public:
    explicit LanguageManagerSheet(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent = nullptr);
    ~LanguageManagerSheet() override;

    QPushButton *addLanguageButton() const { return m_addButton; }
    AddLanguageSelector *addLanguageSelector() const { return m_selector; }
    QList<LanguageRow *> rows() const;
    QString countText() const;
    QString currentLanguageText() const;
    bool currentIsPrimaryShown() const;

private:
    void rebuild() override;
    QList<QAbstractButton *> searchEntries() const override;
    void openAddLanguageSelector();

    QString m_hoveredLanguage;
    // The additions pending as the lists were last built: a row for any
    // other has just come in.
    QSet<QString> m_knownAdditions;
    QWidget *m_searchHolder;
    QVBoxLayout *m_sections;
    QPushButton *m_addButton = nullptr;
    QPointer<AddLanguageSelector> m_selector;
};

} // namespace tessaro
