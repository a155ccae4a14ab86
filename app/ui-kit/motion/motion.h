#pragma once

// The motion kit in one include: eased values (Tween), hover and press
// (HoverMotion, hoverScale, pressScale), loops (pulse, spin, shimmer), fades
// and expansion, and the painting helpers (scaleAbout, paintSoftShadow,
// paintShimmer, mix).
#include "fade_motion.h"
#include "hover_motion.h"
#include "loop_motion.h"
#include "motion_painting.h"
#include "reveal_motion.h"
#include "tween.h"
