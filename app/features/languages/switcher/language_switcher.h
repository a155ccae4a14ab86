#pragma once

#include "app_languages.h"
#include "language_list_sheet.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QGridLayout;
class QToolButton;
class QVBoxLayout;

namespace tessaro {

namespace kit {
class MovedHover;
class TrackedFormContainer;
} // namespace kit

namespace motion {
class HoverMotion;
class TrailingReveal;
class Tween;
} // namespace motion

// Whether a locale code matches the search text: by its own-language name,
// by its English name, else by the code, all ignoring case.
// An empty search matches everything.
bool matchesLanguageSearch(const QString &locale, const QString &searchText);
// The version's languages that match, the primary first, the rest by name.
QList<AppLanguage> filteredActiveLanguages(const AppLanguages &languages, const QString &searchText);
// The store locales the version does not have (nor is removing) that match,
// by name.
QStringList addableLocales(const AppLanguages &languages, const QString &searchText);
// The name of a locale in the user's language, when Qt knows one that differs
// from its own-language name; else empty.
QString localeNameForUser(const QString &locale);
// The locale's name in English ("Chinese (Simplified)"), or empty for a code
// Qt does not know.
QString englishLocaleName(const QString &locale);
// Asks before a far-reaching change of the languages; `onConfirm` runs only
// on the `action` button, while Enter and Escape keep things as they are.
// However it is answered, the keyboard then goes to `keyboardTo` (the entry
// asked from, or a control of it always in sight), never back to an action
// that shows only under the pointer.
void confirmLanguageChange(QWidget *parent, const QString &title, const QString &message, const QString &action,
                           bool destructive, std::function<void()> onConfirm, QWidget *keyboardTo = nullptr);
// What confirming the removal of `locale` will do.
QString removalMessage(const AppLanguages &languages, const QString &locale);
// What confirming `locale` as the primary language will do.
QString primaryMessage(const QString &locale);

// A search field with a clear button, and a hint beside the text that says
// why a key did nothing; it goes with the next change of the text.
class LanguageSearchBar final : public QFrame {
    Q_OBJECT
public:
    explicit LanguageSearchBar(QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    // `how` tells what to do instead; it shows under the pointer and is read out.
    void showHint(const QString &hint, const QString &how = QString());
    // The hint shown, empty while there is none.
    QString hint() const;
    // Whether the focus outline is on (or fading in).
    bool showsFocusOutline() const;

signals:
    void searchTextChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_field;
    QLabel *m_hint;
    QToolButton *m_clear;
    motion::Tween *m_focus;
};

// "🌐 Deutsch (Deutschland) · 3 languages".
class LanguageBadge final : public QFrame {
    Q_OBJECT
public:
    LanguageBadge(qint64 count, const std::optional<QString> &selectedLanguage, QWidget *parent = nullptr);
    QString text() const;
    // While a search hides some, the count reads "2 of 5 languages".
    void setTotal(qint64 total);
    // Of the cards counted, those kept for languages just added: the count
    // names them apart ("37 languages · 1 added").
    void setAdded(qint64 added);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showCount();

    QLabel *m_selected = nullptr;
    QLabel *m_count;
    qint64 m_shown;
    qint64 m_total;
    qint64 m_added = 0;
};

// One of the version's languages; clicking makes it the current one, hovering
// offers making it primary and removing it (both confirmed first).
class ActiveLanguageCard final : public QPushButton {
    Q_OBJECT
public:
    ActiveLanguageCard(AppLanguage language, std::shared_ptr<AppLanguages> appLanguages, bool isSelected,
                       QWidget *parent = nullptr);
    ~ActiveLanguageCard() override;
    QString locale() const { return m_language.locale; }
    bool isSelected() const { return m_selected; }
    QStringList badges() const { return m_badges; }
    QToolButton *setPrimaryButton() const { return m_setPrimary; }
    QToolButton *removeButton() const { return m_remove; }
    void setHovered(bool hovered);
    // Whether the card shows the pointer on it.
    bool isHovered() const;
    // Makes the card the current language's or not, easing its look across.
    void setSelected(bool selected);
    // Set as Primary and Remove are off while a save runs, and say so.
    void holdActions(bool held);
    QSize sizeHint() const override;
    // As narrow as its longest word: a push button would keep its whole width.
    QSize minimumSizeHint() const override;
    // A name that wraps makes the card taller.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Not where its actions show: a press there that no action takes (one
    // still sliding in, or tucked away) was aimed at an action.
    bool hitButton(const QPoint &pos) const override;
    // A press in an action's room takes that action, wherever it is in its
    // slide: it was aimed at where the action shows.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirmRemoval();
    void confirmPrimary();
    // The action whose room, where it shows once out, holds `pos` (in the
    // coordinates of `from`, one of the actions' widgets).
    QToolButton *actionShownAt(QWidget *from, const QPoint &pos) const;
    void applyLook();
    QColor shownBackground() const;
    QColor shownBorder() const;

    AppLanguage m_language;
    std::shared_ptr<AppLanguages> m_appLanguages;
    bool m_selected;
    bool m_pendingRemoval;
    QStringList m_badges;
    QToolButton *m_setPrimary = nullptr;
    // Pressed in its room before it was there: the release takes it.
    QPointer<QToolButton> m_pressedAction;
    QToolButton *m_remove = nullptr;
    motion::TrailingReveal *m_actions = nullptr;
    motion::Tween *m_hover = nullptr;
    kit::MovedHover *m_pointer = nullptr;
    QLabel *m_icon = nullptr;
    QColor m_background;
    QColor m_hoverBackground;
    QColor m_border;
    // A change of selection eases from the colours shown when it came.
    motion::Tween *m_change = nullptr;
    QColor m_fromBackground;
    QColor m_fromBorder;
};

// A store locale that can still be added; clicking adds it.
class AvailableLanguageCard final : public QPushButton {
    Q_OBJECT
public:
    AvailableLanguageCard(QString locale, std::shared_ptr<AppLanguages> appLanguages, QWidget *parent = nullptr);
    ~AvailableLanguageCard() override;
    QString locale() const { return m_locale; }
    // Off while a save runs, saying when it can be added.
    void hold(bool held);
    // The place of a language just added, kept while the pointer rests on
    // it: off, and saying it was added.
    void showAdded();
    bool showsAdded() const { return m_added; }
    bool isHovered() const;
    QSize sizeHint() const override;
    // As narrow as its longest word: a push button would keep its whole width.
    QSize minimumSizeHint() const override;
    // A name that wraps makes the card taller.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The language was added by this card.
    void added(const QString &locale);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovered(bool hovered);
    QString m_locale;
    QLabel *m_status = nullptr;
    QLabel *m_icon = nullptr;
    bool m_added = false;
    std::shared_ptr<AppLanguages> m_appLanguages;
    motion::Tween *m_hover = nullptr;
    kit::MovedHover *m_pointer = nullptr;
};

// The 900 x 700 language sheet: search, the version's languages, the locales
// that can be added, and the pending-changes bar that saves or discards them.
class LanguageSwitcherSheet final : public LanguageListSheet {
    Q_OBJECT
public:
    explicit LanguageSwitcherSheet(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent = nullptr);

    QList<ActiveLanguageCard *> activeCards() const;
    QList<AvailableLanguageCard *> availableCards() const;
    QString activeBadgeText() const;
    QString addBadgeText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A short sheet (a small or magnified screen) keeps less air around its
    // title and search, for the lists to show two rows of cards.
    void fitHeader();
    void rebuild() override;
    QList<QAbstractButton *> searchEntries() const override;
    QWidget *makeSection(const QString &title, LanguageBadge *badge, const QList<QWidget *> &cards);
    // What the lists show apart from which language is current.
    QString listsKey() const;
    void placeLetGo() override;
    // The cards kept for languages just added go, and the lists settle.
    void dropKeptCards();
    // The locales of the Add Language section's cards for `search`, by
    // name: those still to add and those kept for languages just added,
    // which go to `kept` as well. The cards and their count both come from it.
    QStringList addSectionCards(const QString &search, QStringList *kept = nullptr) const;
    // The card of `locale` in the Add Language section, kept or to add.
    AvailableLanguageCard *cardFor(const QString &locale) const;

    QVBoxLayout *m_sections;
    QVBoxLayout *m_headerColumn = nullptr;
    QString m_builtKey;
    // Added from under the pointer, while it has stayed over the Add
    // Language section since: their cards keep their places, so the next
    // language does not move up under the pointer.
    QStringList m_addedUnderPointer;
    // Watches the pointer leave that section while cards are kept there.
    QPointer<QObject> m_keptWatch;
    QPointer<QObject> m_keptWatched;
};

// The accessory beside the readiness buttons: the current language and how
// many the version has; opens the language sheet.
class LanguageSwitcherButton final : public QPushButton {
    Q_OBJECT
    // Set by the bar the button stands in, as it sets its other cards.
    Q_PROPERTY(bool compact READ isCompact WRITE setCompact)
public:
    explicit LanguageSwitcherButton(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent = nullptr);
    ~LanguageSwitcherButton() override;
    std::shared_ptr<AppLanguages> appLanguages() const { return m_appLanguages; }
    LanguageSwitcherSheet *sheet() const { return m_sheet; }
    // How far the chevron has turned, 0 (down) to 180 degrees (up, while the
    // sheet is open).
    qreal chevronAngle() const;
    QString languageName() const;
    QString countText() const;
    // Whether the button marks language changes that wait for Save.
    bool showsUnsavedChanges() const;
    // Compact: the name and the count alone, on tighter padding, so that in
    // a narrow bar the button, its name on two lines, still stands beside
    // the compact readiness card.
    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);
    QSize sizeHint() const override;
    // As narrow as the longest of the app's language names takes on two
    // lines: a push button would keep its whole width, and a name on three
    // lines would make the button taller than any card beside it.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void openSheet();
    void closeSheet();

    std::shared_ptr<AppLanguages> m_appLanguages;
    QLabel *m_globe;
    QLabel *m_name;
    QLabel *m_count;
    QLabel *m_unsaved;
    QWidget *m_chevron;
    motion::Tween *m_chevronTurn;
    motion::HoverMotion *m_hover;
    QPointer<LanguageSwitcherSheet> m_sheet;
    bool m_compact = false;
    // The least width that holds the longest of the names on two lines, as
    // last measured: the languages or the font changing measure it again.
    mutable std::optional<int> m_widestTwoLineName;
};

} // namespace tessaro
