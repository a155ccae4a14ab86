#pragma once

#include "theme.h"

#include <QWidget>

class QLabel;

namespace tessaro::kit {

class SymbolView;

// Characters as the user sees them: grapheme clusters, so "é" written with a
// combining accent, "👍🏽" and a CRLF line break each count once.
int userPerceivedLength(const QString &text);

// Secondary up to 80 % of the limit (truncated), orange above it, red above
// the limit.
ColorRole characterCountRole(int count, int limit);

// "count / limit characters" with a symbol, coloured by closeness to the
// limit. It reports only; it never shortens the text it counts.
class CharacterCountView : public QWidget {
    Q_OBJECT
public:
    CharacterCountView(int count, int limit, const QString &icon, QWidget *parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    int limit() const { return m_limit; }
    QString text() const;
    ColorRole colorRole() const { return characterCountRole(m_count, m_limit); }

private:
    void refresh();

    int m_count;
    int m_limit;
    SymbolView *m_symbol;
    QLabel *m_label;
};

} // namespace tessaro::kit
