#pragma once

#include <QPointF>
#include <QtGlobal>

#include <chrono>

class QWidget;

namespace tessaro::motion {

using namespace std::chrono_literals;

// The way back from popIn: shrinks `widget` to `toScale` while it fades out,
// and hides it at the end. Either pop taken mid-way carries on from where the
// other was.
void popOut(QWidget *widget, qreal toScale = 0.8, std::chrono::milliseconds duration = 200ms);

// Shows `widget` coming in from `from` (an offset from where it stands) while
// it fades in, and takes it back out the same way, hiding it at the end. Its
// parent clips it, so a bar at the foot of a view rises out of that edge.
void slideIn(QWidget *widget, QPointF from, std::chrono::milliseconds duration = 300ms);
void slideOut(QWidget *widget, QPointF to, std::chrono::milliseconds duration = 300ms);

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

} // namespace tessaro::motion
