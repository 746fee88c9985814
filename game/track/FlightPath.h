// The flight formula shared by the air and finish parts: the character moves in a straight line
// from the part's start S to the flight end E while a height curve lifts it above that line.
// Pure function; nothing owned, nothing per frame.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/AnimationCurve.h"

// x and z from Lerp(S, E, t) with t clamped to [0, 1]; y = curve(t) × height + S.y − (S.y − E.y)
// × t with t unclamped. World space in, world space out.
engine::Vec3 FlightPoint(const engine::Vec3& start, const engine::Vec3& end, float t,
                         const engine::AnimationCurve& curve, float height);
