#pragma once

// The motion kit in one include: eased values (Tween), hover and press
// (HoverMotion, hoverScale, pressScale), loops (pulse, spin, shimmer), fades
// and expansion, a scale-and-fade effect (ScaleEffect), and the painting
// helpers (scaleAbout, paintSoftShadow, paintShimmer, mix), and the shadow a
// card may leave to its host (CardShadow, ShadowCaster).
#include "card_shadow.h"
#include "fade_motion.h"
#include "hover_motion.h"
#include "loop_motion.h"
#include "motion_painting.h"
#include "reveal_motion.h"
#include "scale_effect.h"
#include "tween.h"
