// The sky renderer's services to the world's sky: the dome's drawing (its
// layers around the camera, the stars, the far terrain), the star field's
// points and the sky fog layer, and the effects hung on dome layers.
//
//   CreateSkyRenderResources();          // the dome's constructor
//   RenderSkyDome(dome, passFlags);      // the dome's Render
//   DrawStarBin(stars, bin, matrices, 2);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class SkyDome;
struct SkyDomeLayer;
class SkyStars;
struct StarRecord;

void CreateSkyRenderResources();
void ReleaseSkyRenderResources();
void RenderSkyDome(SkyDome& dome, uint32_t passFlags);
// A layer's matrix at a render time: its spin, centred on the eye at its height.
Matrix4 SkyLayerMatrix(const SkyDomeLayer& layer, const Vector3& eye, double seconds);
// The star field's point shader (kept in its sprite field) and its release.
void CreateStarSprite(SkyStars& stars);
void ReleaseStarSprite(SkyStars& stars);
// One bin's stars, twinkled, queued once per matrix.
void DrawStarBin(const SkyStars& stars, const StarRecord* records, int count, const Matrix4* matrices, int matrixCount);
// A dome effect: a new instance of the class placed upright at the point it
// then follows (the entry's position, which the dome's drawing writes) and
// taken out of the scene (the dome draws it); its handle, 0 when none.
uint32_t StartSkyEffect(uint32_t effectClass, const Vector3* followed);
// Whether the instance of that handle still runs.
bool IsSkyEffectRunning(uint32_t handle);
// The dome's object field: 64 objects of the entity class over a 2000 x 2000
// square round the origin, at the height and up to 35 above it.
void PlaceSkyObjectField(uint32_t entityClass, float height);
