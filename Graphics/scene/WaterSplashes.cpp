// The water's table of pending splashes: rings that the water renderer draws
// on the surface until they expire.
#include <cmath>

#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/WaterDataLocal.h"
#include "base/VectorMath.h"

using namespace water_detail;

namespace {

WaterSplashRequests s_requests;

// The shared refusals: outside mode 0, a full table, a dry cell or a bad number.
bool Accepts(const Vector3& position, float duration, float size) {
    // The splashCount test is what keeps the unchecked index in Add inside the table. The water
    // height itself isn't needed, hence the null pointer: the result just tells whether there is
    // water at the position.
    const State& w = Water();
    return w.settings.mode == kWaterPatches && w.splashCount < kMaxWaterSplashes && IsFinite(position) &&
           std::isfinite(duration) && std::isfinite(size) && GetWaterHeightAt(position, nullptr);
}

void Add(const Vector3& at, const Vector3& velocity, float duration, float size, uint8_t kind) {
    State& w = Water();
    // Callers run Accepts first, since a slot is taken here without a check. The height of the
    // request is dropped and the ring put at the water level.
    const float t = GetWaterTime();
    WaterSplash& s = w.splashes[w.splashCount++];
    s.position = Vector3(at.x, w.level, at.z);
    s.velocity = velocity;
    s.start = t;
    s.end = t + duration;
    s.size = size;
    s.kind = kind;
    // The next ExpireWaterSplashes lets a fresh record through once.
    s.fresh = 1;
}

void Record(const Vector3& position, float duration, float size) {
    ++s_requests.count;
    s_requests.lastPosition = position;
    s_requests.lastDuration = duration;
    s_requests.lastSize = size;
}

}  // namespace

void AddWaterSplash(const Vector3& position, float duration, float size) {
    // Recorded before the checks, so refused requests are counted too.
    Record(position, duration, size);
    if (!Accepts(position, duration, size)) return;
    Add(position, Vector3(0.0f, 0.0f, 0.0f), duration, size, 0);
}

void AddMovingWaterSplash(const Vector3& position, const Vector3& velocity, float duration, float size) {
    Record(position, duration, size);
    if (!IsFinite(velocity) || (velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f)) return;
    // The ring starts 0.03 of the velocity ahead in x and z: at 10 units along x it moves 0.3.
    // Acceptance is tested at that shifted point, while Record kept the requested one.
    const Vector3 at(position.x + 0.03f * velocity.x, position.y, position.z + 0.03f * velocity.z);
    if (!Accepts(at, duration, size)) return;
    Add(at, velocity, duration, size, 1);
}

void ExpireWaterSplashes() {
    State& w = Water();
    const float t = GetWaterTime();
    for (int i = 0; i < w.splashCount;) {
        WaterSplash& s = w.splashes[i];
        // A record goes when its end has passed or when its flag is still 0 from the previous
        // call. Unless it is marked fresh again in between, it is therefore dropped on the second
        // call even if its end lies ahead.
        if (s.fresh == 0 || s.end < t) {
            s = w.splashes[--w.splashCount];
            continue;   // the moved record is examined next
        }
        s.fresh = 0;
        ++i;
    }
}

int GetWaterSplashCount() { return Water().splashCount; }
WaterSplash* GetWaterSplashes() { return Water().splashes; }
const WaterSplashRequests& GetWaterSplashRequests() { return s_requests; }
void ResetWaterSplashRequests() { s_requests = WaterSplashRequests(); }
