#pragma once

#include <QWidget>

#include <optional>

namespace tessaro::kit {

class CharacterCountView;

// Under a plain field: the counter at the leading edge, the validation view at
// the trailing edge, and the hint on its own line below.
class FieldFooter : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `validationView` and `characterCount` (either may be null).
    FieldFooter(const std::optional<QString> &hint, QWidget *validationView, CharacterCountView *characterCount,
                QWidget *parent = nullptr);

    CharacterCountView *characterCount() const { return m_count; }

private:
    CharacterCountView *m_count;
};

} // namespace tessaro::kit
