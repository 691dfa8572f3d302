/*
 * Tracks a mission's critical systems, scores their destruction and shows their state to the first
 * local player. Setup calls fill the system table and mark the layout dirty; once enabled, Run
 * notes deaths and revivals on the host side and hands over to UpdateDisplay, which recolours the
 * elements on each update but places them again only after a change. Systems must be added before
 * they are linked, since linking looks them up in the table. Reset serves both mission start and
 * end. The team award record stands apart from the instance and has its own reset.
 */
#include "Source/objects/SpaceAssault.h"

#include <cmath>
#include <new>

#include "Source/ai/AiLevelServices.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/EntityEx.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/Team.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

// Alpha is the top byte, then red, green and blue: kRed has its DF in bits 16 to 23.
constexpr uint32_t kYellow = 0xFFDFDF20u, kGreen = 0xFF20DF20u, kRed = 0xFFDF2020u, kWhite = 0xFFFFFFFFu;
constexpr int32_t kOrderBase = 50, kOrderOverlay = 49, kOrderSystem = 48;

MemoryPool& ViewportPool() {
    static MemoryPool s_pool("SpaceAssault::ViewportData", sizeof(SpaceAssault::ViewportData));
    return s_pool;
}

// Channel by channel from a (t = 0) to b (t = 1), each + 0.5 truncated.
uint32_t Blend(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>(a >> shift & 0xFFu), cb = static_cast<float>(b >> shift & 0xFFu);
        float v = ca + (cb - ca) * t + 0.5f;
        // Clamped before the cast, since converting a float outside the integer's range is
        // undefined. Halfway from 0x20 to 0xDF gives 32 + 191 * 0.5 + 0.5 = 128.
        v = v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v;
        out |= static_cast<uint32_t>(v) << shift;
    }
    return out;
}

// Red at 0, yellow at 0.5, green at 1. A health of 0.75 blends yellow and green at t = 0.5 and
// gives 0xFF80DF20.
uint32_t HealthColour(float h) {
    return h > 0.5f ? Blend(kYellow, kGreen, (h - 0.5f) * 2.0f) : Blend(kRed, kYellow, h * 2.0f);
}

// The flash toward white of a value that fell: started at 1 when not running, faded by dt.
uint32_t Flash(uint32_t colour, float* timer, bool fell, float dt) {
    // A further drop while the flash runs does not restart it, so steady damage pulses instead of
    // staying white.
    if (fell && !(*timer > 0.0f)) *timer = 1.0f;
    if (*timer > 0.0f) {
        colour = Blend(colour, kWhite, *timer);
        *timer -= dt;
    }
    return colour;
}

// A game without a network counts as host side too, so deaths are noted there as well.
bool HostSide() { return IsNetParticipant() || !IsNetworkGame(); }

TeamActionAward s_teamAward;

}  // namespace

SpaceAssault::SpaceAssault() = default;

SpaceAssault::~SpaceAssault() = default;

SpaceAssault& SpaceAssault::Get() {
    // In the application heap and never destroyed: no level owns it, and the scheduler may hold it to exit.
    static SpaceAssault* s_instance = [] {
        // The heap selection is global state, so the former heap is put back straight after the
        // allocation.
        const int previous = MemHeapSelect(kHeapApplication);
        auto* instance = new SpaceAssault;
        MemHeapSelect(previous);
        return instance;
    }();
    return *s_instance;
}

void SpaceAssault::ForgetViewportIn(const void* begin, const void* end) {
    SpaceAssault& sa = Get();
    // Neither destructor nor Free is called, as the memory goes with its heap. With the pointer
    // null, the next Enable(true) makes a new record.
    if (LiesInSpan(sa.viewport_, begin, end)) sa.viewport_ = nullptr;   // its pool forgot it too
}

void SpaceAssault::Reset() {
    Stop();
    if (viewport_ != nullptr) {
        // The record was built by placement new in pool memory, so it is destroyed by hand before
        // the memory goes back.
        viewport_->~ViewportData();
        ViewportPool().Free(viewport_);
        viewport_ = nullptr;
    }
    DestroySpaceAssaultDisplays();
    for (System& s : systems_) s = System();
    count_ = 0;
    layoutDirty_ = true;
    enabled_ = false;
    teams_[0] = 1;
    teams_[1] = 2;
    for (uint32_t& b : bitmaps_) b = 0;
    barFlash_[0] = barFlash_[1] = lastBar_[0] = lastBar_[1] = 0.0f;
    layoutWidth_ = layoutHeight_ = 0.0f;
}

void SpaceAssault::Enable(bool on) {
    enabled_ = on;
    if (!on) {
        // Switching off only halts the task: the systems, the record and the display stay until
        // Reset.
        Stop();
        return;
    }
    if (viewport_ == nullptr) {
        // The static registers the hook once per process, however often the record is made again.
        static const bool s_hooked = MemHeapAddLevelDiscardHook(&SpaceAssault::ForgetViewportIn);
        (void)s_hooked;
        MemoryPool& pool = ViewportPool();
        if (pool.GetCapacity() < 1) pool.SetCapacity(1);
        // When the pool has no memory the pointer stays null; the task still starts, and
        // UpdateDisplay returns at once.
        if (void* memory = pool.Allocate()) viewport_ = new (memory) ViewportData;
        CreateSpaceAssaultDisplay(0);
    }
    Start(0, 1);
}

void SpaceAssault::Restart() {
    if (!IsNetworkGame() || !IsSingleWorldNet() || IsNetParticipant() || !IsRunning()) return;
    Stop();
    Start(-10, 2);
}

int SpaceAssault::FindSystem(const GameObject* object) const {
    // Handles of deleted objects read null, so a null search would otherwise match the first such
    // entry.
    if (object == nullptr) return -1;
    for (int i = 0; i < count_; ++i)
        if (const_cast<System&>(systems_[i]).object.Get() == object) return i;
    return -1;
}

int SpaceAssault::FindSystemByName(uint32_t name) const {
    // A system whose object has the id 0 would be stored under 0, so 0 must not match.
    if (name == 0) return -1;
    for (int i = 0; i < count_; ++i)
        if (systems_[i].name == name) return i;
    return -1;
}

bool SpaceAssault::AddCriticalSystem(GameObject* object, int32_t points, float displayX, float displayY, bool shown) {
    if (object == nullptr || count_ >= kMaxSystems || FindSystem(object) >= 0) return false;
    System& s = systems_[count_++];
    s = System();
    s.object.Set(object);
    s.name = object->GetObjectId();
    // Clamped because the field has 16 bits: 40000 is kept as 32767 instead of wrapping to a
    // negative score.
    s.points = static_cast<int16_t>(points < -32768 ? -32768 : points > 32767 ? 32767 : points);
    s.displayX = std::isfinite(displayX) ? displayX : 0.0f;
    s.displayY = std::isfinite(displayY) ? displayY : 0.0f;
    s.shown = shown;
    s.team = object->GetTeam();
    // Taken at registration, so that Run stamps a tick only for a later change.
    s.alive = object->IsAlive();
    layoutDirty_ = true;
    return true;
}

void SpaceAssault::LinkCriticalSystems(GameObject* const* objects, int count) {
    int previous = -1;
    for (int i = 0; i < count && i < kMaxSystems; ++i) {
        const int index = FindSystem(objects[i]);
        // A repeated system would close the chain into a loop: it ends the chain like an unknown one.
        bool seen = false;
        for (int j = 0; j < i; ++j) seen = seen || objects[j] == objects[i];
        if (index < 0 || seen) break;
        // Clearing the link first ends the chain here unless a further object follows, and drops a
        // link from an earlier call. For {A, B, C} the result is A to B to C to -1; B and C are
        // hidden, while A keeps its shown flag.
        systems_[index].next = -1;
        if (previous >= 0) {
            systems_[previous].next = index;
            systems_[index].shown = false;
        }
        previous = index;
    }
    layoutDirty_ = true;
}

void SpaceAssault::SetupTeamNumbers(int32_t first, int32_t second) {
    teams_[0] = first;
    teams_[1] = second;
    layoutDirty_ = true;
}

void SpaceAssault::SetupBitmaps(const uint32_t (&hashes)[kBitmaps]) {
    for (int i = 0; i < kBitmaps; ++i) bitmaps_[i] = hashes[i];
    layoutDirty_ = true;
}

int32_t SpaceAssault::ScoreForDestroy(uint32_t name, const Character* destroyer) {
    const int i = FindSystemByName(name);
    if (i < 0 || destroyer == nullptr) return 0;
    GameObject* o = systems_[i].object.Get();
    // The object's present team counts, as it may differ from the registered one, which serves
    // only once the object is gone.
    const int32_t team = o != nullptr ? o->GetTeam() : systems_[i].team;
    return team == destroyer->GetTeamIndex() ? -systems_[i].points : systems_[i].points;
}

bool SpaceAssault::IsCriticalSystem(uint32_t name) const {
    return enabled_ && IsNetworkGame() && IsNetParticipant() && FindSystemByName(name) >= 0;
}

int32_t SpaceAssault::GetCriticalSystemPoints(uint32_t name) const {
    const int i = IsCriticalSystem(name) ? FindSystemByName(name) : -1;
    return i >= 0 ? systems_[i].points : 0;
}

GameObject* SpaceAssault::PickTargetSystem(int32_t team) {
    GameObject* live[kMaxSystems];
    int n = 0;
    for (int i = 0; i < count_; ++i) {
        System& s = systems_[i];
        // Systems chained behind another are not shown, so only the first of a chain can be
        // picked.
        GameObject* o = s.shown && s.team == team ? s.object.Get() : nullptr;
        if (o != nullptr && o->GetHealth() > 0.0f) live[n++] = o;
    }
    if (n == 0) return nullptr;
    const float r = AIRandomRange(0.0f, 1.0f);
    // The fmod wraps the sum back below 1. With r = 0.9 and a level random of 0.5, 0.81 + 0.5 =
    // 1.31 becomes 0.31, which with four live systems gives 1.24 and so index 1.
    const float x = std::fmod(r * r + GetAILevelRandom(), 1.0f);
    int k = static_cast<int>(x * static_cast<float>(n));
    k = k < 0 ? 0 : k >= n ? n - 1 : k;   // a rounding near 1 would give n
    return live[k];
}

float SpaceAssault::ChainHealth(int i) {
    float health = 0.0f, maximum = 0.0f;
    // The guard ends the walk after 32 steps whatever the links hold.
    for (int guard = 0; i >= 0 && i < count_ && guard < kMaxSystems; i = systems_[i].next, ++guard) {
        // A dead object that still exists adds its maximum but no health, while a deleted one
        // leaves both sums. Objects at 300 of 400 and 0 of 600 give 300 / 1000 = 0.3.
        if (GameObject* o = systems_[i].object.Get()) {
            health += o->GetHealth() > 0.0f ? o->GetHealth() : 0.0f;
            maximum += o->GetMaxHealth();
        }
    }
    return maximum > 0.0f ? health / maximum : 0.0f;
}

bool SpaceAssault::Run(float dt) {
    if (!enabled_) return true;
    if (HostSide()) {
        for (int i = 0; i < count_; ++i) {
            System& s = systems_[i];
            GameObject* o = s.object.Get();
            const bool alive = o != nullptr && o->IsAlive();
            // Unchanged systems are skipped, so stateTick keeps the tick at which the last change
            // was noticed.
            if (alive == s.alive) continue;
            s.alive = alive;
            s.stateTick = static_cast<int32_t>(GetNetTick());
        }
    }
    // A dt that is not finite would spoil the flash timers, so it counts as 0 and leaves them as
    // they are.
    if (!(IsDedicatedServer() && IsNetParticipant())) UpdateDisplay(std::isfinite(dt) ? dt : 0.0f);
    layoutDirty_ = false;
    return true;
}

void SpaceAssault::UpdateDisplay(float dt) {
    if (viewport_ == nullptr || GetLocalPlayerCount() <= 0) return;
    const Character* player = GetLocalPlayerCharacter(0);
    const int32_t team = player != nullptr ? player->GetTeamIndex() : 0;
    float w = 0.0f, h = 0.0f;
    const bool group = GetSpaceAssaultGroupSize(0, &w, &h);
    // The team is compared too, because the halves of the display and the icon places depend on
    // the player's side.
    if (group && (layoutDirty_ || team != viewport_->team || w != layoutWidth_ || h != layoutHeight_)) {
        viewport_->team = team;
        LayOut(team, w, h);
    }
    const uint32_t own = TeamRelationColor(1), other = TeamRelationColor(-1);
    const bool firstIsOwn = team == teams_[0];
    viewport_->colours[0] = viewport_->colours[1] = firstIsOwn ? own : other;
    viewport_->colours[2] = viewport_->colours[3] = firstIsOwn ? other : own;
    for (int i = 0; i < count_; ++i) {
        System& s = systems_[i];
        GameObject* o = s.object.Get();
        uint32_t colour = kBlack;
        // Hidden systems and those whose own object is dead or deleted stay black, whatever health
        // the rest of the chain has.
        if (s.shown && o != nullptr && o->IsAlive()) {
            const float health = ChainHealth(i);
            // lastHealth starts at 0, so the first update of a new system cannot flash.
            colour = Flash(HealthColour(health), &s.flashTimer, health < s.lastHealth, dt);
            s.lastHealth = health;
        }
        viewport_->colours[kTeamElements + i] = colour;
    }
    // The main systems' bars: the first system of the player's side, then of the other.
    const int32_t sides[2] = {firstIsOwn ? teams_[0] : teams_[1], firstIsOwn ? teams_[1] : teams_[0]};
    for (int b = 0; b < 2; ++b) {
        GameObject* main = nullptr;
        // A deleted object yields null and the search goes on, so the bar passes to the side's
        // next system in order of registration.
        for (int i = 0; i < count_ && main == nullptr; ++i)
            if (systems_[i].team == sides[b]) main = systems_[i].object.Get();
        // This also guards the division below; without a shield the overlay keeps the side colour
        // set above.
        if (main == nullptr || !(main->GetMaxShield() > 0.0001f)) continue;
        float f = main->GetShield() / main->GetMaxShield();
        f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
        // The shield fraction sets opacity and hue together: 1 gives 0xFF00C896, 0.5 gives
        // 0x7F7F644B, and 0 gives red with no opacity, so an empty bar vanishes.
        uint32_t colour = static_cast<uint32_t>(f * 255.0f) << 24 | static_cast<uint32_t>((1.0f - f) * 255.0f) << 16 |
                          static_cast<uint32_t>(f * 200.0f) << 8 | static_cast<uint32_t>(f * 150.0f);
        colour = Flash(colour, &barFlash_[b], f < lastBar_[b], dt);
        lastBar_[b] = f;
        viewport_->colours[b == 0 ? (firstIsOwn ? 1 : 3) : (firstIsOwn ? 3 : 1)] = colour;
    }
    for (int e = 0; e < kTeamElements + count_; ++e) SetSpaceAssaultElementColour(0, e, viewport_->colours[e]);
    // Hidden while the player's map is in its mode; each change fires its event once.
    const bool show = !IsHudHintState(0);
    if (show != viewport_->shown) {
        viewport_->shown = show;
        FireHudEvent(show ? "player1.spaceAssaultStatus" : "player1.spaceAssaultStatus.disable", 1.0f);
    }
}

void SpaceAssault::LayOut(int32_t team, float w, float h) {
    // Remembered so that UpdateDisplay can tell when the group's size changes.
    layoutWidth_ = w;
    layoutHeight_ = h;
    const bool onFirst = team == teams_[0];
    // Bitmaps 1..6 are bitmaps_[0..5]: the first side's base, the second's, the overlays, the system icons.
    const uint32_t firstBase = bitmaps_[onFirst ? 0 : 1], firstOverlay = bitmaps_[onFirst ? 2 : 3];
    const uint32_t secondBase = bitmaps_[onFirst ? 1 : 0], secondOverlay = bitmaps_[onFirst ? 3 : 2];
    PlaceSpaceAssaultElement(0, 0, w * 0.5f, 0.0f, w * 0.5f, h, firstBase, kOrderBase, true);
    PlaceSpaceAssaultElement(0, 1, w * 0.5f, 0.0f, w * 0.5f, h, firstOverlay, kOrderOverlay, true);
    PlaceSpaceAssaultElement(0, 2, 0.0f, 0.0f, w * 0.5f, h, secondBase, kOrderBase, true);
    PlaceSpaceAssaultElement(0, 3, 0.0f, 0.0f, w * 0.5f, h, secondOverlay, kOrderOverlay, true);
    for (int i = 0; i < count_; ++i) {
        const System& s = systems_[i];
        // The player's side takes the right half. With w = 200 and displayX = 0.5, a system of his
        // team lands at 150 and one of the other at 50.
        const float x = s.team == team ? w * 0.5f * s.displayX + w * 0.5f : w * 0.5f * s.displayX;
        const uint32_t icon = s.team == teams_[0] ? bitmaps_[4] : bitmaps_[5];
        PlaceSpaceAssaultElement(0, kTeamElements + i, x, h * s.displayY, 0.15f * w, 0.15f * h, icon, kOrderSystem,
                                 s.shown);
    }
}

void CreateSpaceAssault() { SpaceAssault::Get().Reset(); }
void DestroySpaceAssault() { SpaceAssault::Get().Reset(); }

void RestartSpaceAssault() { SpaceAssault::Get().Restart(); }

void AddTeamActionPoints(int32_t team, int32_t code) {
    // Recorded before the checks below, so the last award and its count also cover codes that give
    // the team no points.
    s_teamAward.team = team;
    s_teamAward.code = code;
    ++s_teamAward.count;
    if (code < 0 || code > 34 || !SpaceAssault::Get().IsEnabled()) return;
    const int32_t value = GetPointGain(code);
    // Team is looked up only for a positive value, so a code with a zero or negative gain changes
    // no score.
    if (Team* t = value > 0 ? Team::GetByIndex(team) : nullptr) t->AddPoints(value);
}
TeamActionAward GetLastTeamActionAward() { return s_teamAward; }
void ResetTeamActionAwards() { s_teamAward = TeamActionAward(); }
