#pragma once

#include "validation_result.h"

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

namespace tessaro::kit {

class SymbolView;

// Applies a presentation's animation kind to the validation symbol beside a
// field: `none` draws it as it is; `subtle` grows it from the centre while it
// fades in when shown, and shrinks it out when hidden; `pulse` breathes a
// few times between full size and 110 % at 80 % opacity once it is shown
// (paused while hidden), then rests at full size.
class ValidationAnimationModifier : public QObject {
    Q_OBJECT
public:
    using AnimationType = vantro::ValidationResult::UIPresentation::AnimationType;

    explicit ValidationAnimationModifier(SymbolView *symbol);

    void setAnimationType(AnimationType type);
    AnimationType animationType() const { return m_type; }
    // Shows or hides the symbol, animated for `subtle` when `animated`.
    void setShown(bool shown, bool animated = true);
    // Whether the symbol is meant to show (it may still be shrinking away).
    bool isShown() const { return m_shown; }
    bool isPulsing() const { return m_pulsing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyStatic();

    QPointer<SymbolView> m_symbol;
    AnimationType m_type = AnimationType::none;
    bool m_shown = false;
    bool m_pulsing = false;
    QVariantAnimation m_animation;
};

} // namespace tessaro::kit
