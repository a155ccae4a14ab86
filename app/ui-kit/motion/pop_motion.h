#pragma once

#include <QPointF>
#include <QtGlobal>

#include <chrono>

class QEvent;
class QWidget;

namespace tessaro::motion {

using namespace std::chrono_literals;

// The way back from popIn: shrinks `widget` to `toScale` while it fades out,
// and hides it at the end. Either pop taken mid-way carries on from where the
// other was.
void popOut(QWidget *widget, qreal toScale = 0.8, std::chrono::milliseconds duration = 200ms);

// Shows `widget` coming in from `from` (an offset from where it stands) while
// it fades in, and takes it back out the same way, hiding it at the end. It
// is seen only within its own place, so a bar rises out of its own foot and
// never passes over or behind what stands beside it.
void slideIn(QWidget *widget, QPointF from, std::chrono::milliseconds duration = 300ms);
void slideOut(QWidget *widget, QPointF to, std::chrono::milliseconds duration = 300ms);

// Where a pop or slide running on a widget shows it now: moved by `offset`,
// scaled about its centre by `scale`, at `opacity`, and whether it is seen
// only within its own place. With none running: where and as it is.
struct PopPlacement {
    QPointF offset;
    qreal scale = 1;
    qreal opacity = 1;
    bool withinPlace = false;
    bool operator==(const PopPlacement &) const = default;
};
PopPlacement popPlacement(const QWidget *widget);
// Whether `event`, sent to a widget, tells of a step of its pop or slide
// (for what draws something of it elsewhere, such as its shadow).
bool isPopStep(const QEvent *event);

// For content that is told its wanted state again and again (a bar
// following an entity): it comes in at its full size, fading in, and goes by
// fading while its room closes up; it moves only when the wanted state
// changes, and remembers it apart from the visibility, which lags while the
// content goes.
void setRevealed(QWidget *content, bool revealed, std::chrono::milliseconds duration = 200ms);
// The same for content whose room stays taken while it is hidden: it only
// fades in and out, so nothing around it moves.
void setRevealedInPlace(QWidget *content, bool revealed, std::chrono::milliseconds duration = 200ms);
// Whether `content` is revealed or on its way in.
bool isRevealed(const QWidget *content);

// A line whose words come and go (a validation message under a field): it
// comes and goes like setRevealed, and new words replacing old ones fade in
// over them. `messageChanged` says whether the words just changed.
void showMessage(QWidget *line, bool shown, bool messageChanged, std::chrono::milliseconds duration = 200ms);
// The same for a line whose room stays taken while it says nothing.
void showMessageInPlace(QWidget *line, bool shown, bool messageChanged, std::chrono::milliseconds duration = 200ms);

} // namespace tessaro::motion
