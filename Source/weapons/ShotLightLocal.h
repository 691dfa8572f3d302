// The light a flying shot carries: made from a light class or, without one,
// from a colour and radius; a light with a cone faces the flight.
//
//   EntityLight* light = NetShowsEffects() ? MakeShotLight(cls, colour, radius, velocity, position) : nullptr;
//   ...
//   delete light;   // the shot owns it
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class EntityLight;

// With `lightClass` an instance of that class (its radius set when `radius` > 0, its colour when `colour` has
// alpha); without one a plain light when `radius` > 0 and the colour has alpha; else null. Placed at `position`
// and turned on.
EntityLight* MakeShotLight(uint32_t lightClass, uint32_t colour, float radius, const Vector3& direction,
                           const Vector3& position);
// A frame facing `direction` about the world's up axis (its third axis when the two nearly meet), at `point`.
Matrix4 ShotFacingFrame(const Vector3& direction, const Vector3& point);
