/*
 * Makes rumble regions from their name text and keeps them in one packed array that the frame
 * functions walk. UpdateRumbleTimers runs the delays down, then RumbleAtCamera fires the first
 * region that is due and holds the camera. Firing does not touch the timer; the next update draws
 * the new delay. DropRegionsIn and ResetRumble take regions out of the array again.
 */
#include "Source/world/RumbleRegionManager.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Source/control/CameraServices.h"
#include "Source/effects/EffectClasses.h"
#include "Source/world/RumbleRegion.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

constexpr int kWordCapacity = 64;   // 63 characters and the terminator

// Entries 0 to s_regionCount - 1 are non-null and without gaps; the loops below rely on it.
RumbleRegion* s_regions[RumbleRegionManager::kMaxRegions];
int s_regionCount = 0;
uint32_t s_timerUpdates = 0;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next word after *p into `word`; false when there is none or it is longer than 63 characters.
bool NextWord(const char*& p, char (&word)[kWordCapacity], bool* tooLong) {
    while (*p != 0 && IsBlank(*p)) ++p;
    const char* start = p;
    while (*p != 0 && !IsBlank(*p)) ++p;
    const size_t n = static_cast<size_t>(p - start);
    word[0] = 0;
    if (n == 0) return false;
    // 63 characters fit with the terminator, 64 do not. The word is left empty and p already
    // stands behind it.
    if (n >= sizeof word) {
        *tooLong = true;
        return false;
    }
    std::memcpy(word, start, n);
    word[n] = 0;
    return true;
}

// Linear between the ends: {2, 6} with r = 0.25 gives 1.5 + 1.5 = 3.
float Blend(const float (&ends)[2], float r) { return (1.0f - r) * ends[0] + r * ends[1]; }

}  // namespace

RumbleRegionManager::RumbleRegionManager() : RedRegionFactory("rumble") {
    static const bool hooked = MemHeapAddLevelDiscardHook(&RumbleRegionManager::DropRegionsIn);
    (void)hooked;
}

RedRegion* RumbleRegionManager::CreateRegion(RegionRecord& record, const char* nameText) {
    if (nameText == nullptr) return nullptr;
    // "rumble quake hall" gives class word "quake" and group word "hall".
    const char* p = nameText + std::strlen(GetTypeName());
    if (std::strncmp(nameText, GetTypeName(), std::strlen(GetTypeName())) != 0) p = nameText;
    char classWord[kWordCapacity], groupWord[kWordCapacity];
    bool tooLong = false;
    const bool hasClass = NextWord(p, classWord, &tooLong);
    // The flag is shared, so an overlong group word refuses the region even when its class is
    // known.
    const bool hasGroup = hasClass && NextWord(p, groupWord, &tooLong);
    const RumbleEffectClass* cls = hasClass && !tooLong ? FindRumbleEffectClass(HashName(classWord)) : nullptr;
    const char* refusal = tooLong                                       ? "a word is longer than 63 characters"
                          : cls == nullptr                              ? "no rumble effect class of that name"
                          : s_regionCount >= RumbleRegionManager::kMaxRegions ? "only 16 fit"
                                                                        : nullptr;
    if (refusal != nullptr) {
        SK_LOG(LOG_WARNING, "rumble region '%s' not made: %s", nameText, refusal);
        // A refusal still returns what the default factory makes; that region is not put in the
        // array.
        return GetDefaultRegionFactory().CreateRegion(record, nameText);   // the plain region it names
    }
    auto* region = new (std::nothrow) RumbleRegion(record, cls, HashName(classWord), hasGroup ? HashName(groupWord) : 0u);
    if (region != nullptr) s_regions[s_regionCount++] = region;
    return region;
}

RumbleRegion* RumbleRegionManager::GetRegion(int i) { return i >= 0 && i < s_regionCount ? s_regions[i] : nullptr; }

int RumbleRegionManager::GetRegionCount() { return s_regionCount; }

// Compacts the array in place and keeps its order. Regions in the span are only unlinked, as their
// memory goes with the level; the other regions are read for their class, so this must run while
// they are still readable.
void RumbleRegionManager::DropRegionsIn(const void* begin, const void* end) {
    const auto* b = static_cast<const char*>(begin);
    const auto* e = static_cast<const char*>(end);
    int kept = 0;
    for (int i = 0; i < s_regionCount; ++i) {
        const auto* r = reinterpret_cast<const char*>(s_regions[i]);
        const auto* c = reinterpret_cast<const char*>(s_regions[i]->GetClass());
        if ((r >= b && r < e)) {
            s_regions[i]->Unlink();
        } else if (c >= b && c < e) {
            delete s_regions[i];   // its class is gone with the level
        } else {
            s_regions[kept++] = s_regions[i];
        }
    }
    s_regionCount = kept;
}

void UpdateRumbleTimers(float dt) {
    ++s_timerUpdates;
    for (int i = 0; i < s_regionCount; ++i) {
        RumbleRegion* r = s_regions[i];
        // A delay of 0.02 at dt 0.016 goes to 0.004, then to -0.012. The region is due from then
        // until the next update draws again, so a camera outside it meanwhile misses that turn.
        if (r->GetTimer() < 0.0f) {
            const float t = Blend(GetRumbleRanges(r->GetClass()).delay, g_GameRandom.NextFloat());
            // A delay that is not finite or is negative never fires.
            r->SetTimer(std::isfinite(t) && t >= 0.0f ? t : HUGE_VALF);
        } else {
            r->SetTimer(r->GetTimer() - dt);
        }
    }
}

bool RumbleAtCamera(const Vector3& p, int view) {
    for (int i = 0; i < s_regionCount; ++i) {
        RumbleRegion* r = s_regions[i];
        // Written as a negated <= so that a NaN timer counts as not due.
        if (!(r->GetTimer() <= 0.0f) || !r->ContainsPoint(p)) continue;
        const RumbleRanges ranges = GetRumbleRanges(r->GetClass());
        // One draw serves both ranges: u = 0.5 gives the middle strength with the middle duration.
        const float u = g_GameRandom.NextFloat();
        const float strength = Blend(ranges.strength, u);
        const float duration = Blend(ranges.duration, u);
        AddCameraViewShake(view, strength, duration);
        PlayRumbleEffects(r->GetClass(), p, r->GetGroupHash());
        return true;
    }
    return false;
}

void ResetRumble() {
    // The regions go before the effect classes they point to.
    for (int i = 0; i < s_regionCount; ++i) delete s_regions[i];
    s_regionCount = 0;
    ResetRumbleEffects();
}

uint32_t GetRumbleTimerUpdates() { return s_timerUpdates; }

void UpdateRumbleRegions(float dt) { UpdateRumbleTimers(dt); }

void TestRumbleRegions(const Matrix4& camera, int32_t view) { RumbleAtCamera(camera.Row(3), view); }
