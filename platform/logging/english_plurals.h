#pragma once

#include <QString>
#include <QStringView>
#include <QTranslator>

namespace tessaro {

// Counted texts are written the Qt way, tr("%n risk(s)", nullptr, n), and a
// translation picks the form for the count. The application ships no
// translation files, so English needs this one: "(s)" becomes "s" for any
// count but one, and "(one|other)" becomes the part for the count, so
// "%n risk(s)" reads "1 risk" and "2 risks", "%n entit(y|ies)" "1 entity".
// Parentheses around anything else (spaces, digits, %n) are left as written.
//
// Every program that loads this library has it installed when its
// application object is made; a translation installed later takes precedence.
class EnglishPlurals final : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // The English text of a counted source for `n`; a null string when the
    // source has no count or nothing to choose.
    static QString resolve(QStringView source, int n);
};

} // namespace tessaro
