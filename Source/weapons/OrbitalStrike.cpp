/*
 * Reads strike settings from property keys and runs each strike as a scheduler task. The
 * constructor links the strike into a list of live strikes and starts it; Run spends the frame
 * time on the delay and intervals, and calls Shoot for every shot that falls due. The list lets
 * the level-discard hook delete strikes that are still running, because they keep bare pointers to
 * level data.
 */
#include "Source/weapons/OrbitalStrike.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityClass.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/MemHeap.h"

namespace {

OrbitalStrike* s_live = nullptr;
int32_t s_liveCount = 0;

// Returns true even when the text does not parse or is not finite: the key counts as recognised
// and the field keeps its value. "90" stores about 1.5708.
bool ReadDegrees(const char* value, float* out) {
    float degrees = 0.0f;
    if (ParsePropertyFloat(value, &degrees) && std::isfinite(degrees)) *out = degrees * OrbitalStrikeClass::kDegrees;
    return true;
}

bool ReadFinite(const char* value, float* out) {
    float v = 0.0f;
    if (ParsePropertyFloat(value, &v) && std::isfinite(v)) *out = v;
    return true;
}

// Strikes outlive no level: they hold its classes.
void DeleteLiveStrikes(const void*, const void*) {
    while (s_live != nullptr) delete s_live;
}

}  // namespace

bool OrbitalStrikeClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropAzimuth: return ReadDegrees(value, &azimuth);
        case kPropElevation: return ReadDegrees(value, &elevation);
        case kPropHeight: return ReadFinite(value, &height);
        // A count of zero or less is stored as it is; Run then ends the strike without a shot.
        case kPropShotCount: {
            int32_t n = 0;
            if (ParsePropertyInt(value, &n)) shotCount = n;
            return true;
        }
        case kPropInterval: return ReadFinite(value, &interval);
        case kPropDelay: return ReadFinite(value, &delay);
        case kPropSpread: return ReadFinite(value, &spread);
        case kPropOrdnance:
        case kPropOrdnance2: ordnance = FindOrdnanceClass(HashName(value)); return true;
        default: return false;
    }
}

// The pitch is negated because a positive turn about X would tip the third row downwards. That row
// comes out as (cos e * sin a, sin e, cos e * cos a), so an elevation of 90 degrees gives (0, 1,
// 0) for any azimuth.
Matrix4 StrikeFrame(float elevation, float azimuth, const Vector3& point) {
    Matrix4 pitch, yaw, m;
    D3DXMatrixRotationX(&pitch, -elevation);
    D3DXMatrixRotationY(&yaw, azimuth);
    D3DXMatrixMultiply(&m, &pitch, &yaw);
    m.Row(3) = point;
    m.m[3][3] = 1.0f;
    return m;
}

OrbitalStrike::OrbitalStrike(const OrbitalStrikeClass* settings, const OrbitalStrikeTarget& target)
    : settings_(settings), point_(target.point), owner_(target.owner),
      shotsLeft_(settings != nullptr ? settings->shotCount : 0), timeToShot_(settings != nullptr ? settings->delay : 0.0f) {
    // A function-local static, so the hook is added once, by the first strike made.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DeleteLiveStrikes);
    (void)s_hooked;
    nextLive_ = s_live;
    if (s_live != nullptr) s_live->prevLive_ = this;
    s_live = this;
    ++s_liveCount;
    Start(kPriority, kGroup);
}

// The head is the strike whose prevLive_ is null. Unlinking must move s_live on, or the loop in
// DeleteLiveStrikes would not end.
OrbitalStrike::~OrbitalStrike() {
    Stop();
    if (prevLive_ != nullptr) prevLive_->nextLive_ = nextLive_;
    else s_live = nextLive_;
    if (nextLive_ != nullptr) nextLive_->prevLive_ = prevLive_;
    --s_liveCount;
}

int32_t OrbitalStrike::CountLive() { return s_liveCount; }

bool OrbitalStrike::Run(float dt) {
    if (!(dt > kMinStep)) return true;
    const float interval = settings_ != nullptr ? settings_->interval : 0.0f;
    // The run that makes the last shot keeps the strike; the next one ends it.
    if (shotsLeft_ <= 0) return false;
    // Spends dt piece by piece so that one long frame can hold several shots. With 0.5 s to go, an
    // interval of 0.25, three shots and a dt of 1.0, shots fall at 0.5 and 0.75, and the third
    // opens the next run. A zero interval fires all remaining shots at once.
    do {
        while (timeToShot_ <= 0.0f && shotsLeft_ > 0) {
            Shoot();
            --shotsLeft_;
            timeToShot_ += interval;
        }
        if (shotsLeft_ <= 0) break;
        const float step = std::min(timeToShot_, dt);
        dt -= step;
        timeToShot_ -= step;
    } while (dt > kMinStep);
    return true;
}

void OrbitalStrike::Shoot() {
    if (settings_ == nullptr || settings_->ordnance == nullptr) return;
    const Matrix4 m = StrikeFrame(settings_->elevation, settings_->azimuth, point_);
    RandomGenerator& random = GetAIRandomGenerator();
    // All four numbers are drawn before the network checks, so a shot skipped on a client still
    // advances the generator equally. The difference of two draws centres the offset on zero and
    // favours small ones.
    const float u1 = random.NextFloat(), u2 = random.NextFloat(), u3 = random.NextFloat(), u4 = random.NextFloat();
    const Vector3 local((u3 - u4) * settings_->spread, (u1 - u2) * settings_->spread, settings_->height);
    OrdnanceDesc desc;
    desc.position = m.Row(0) * local.x + m.Row(1) * local.y + m.Row(2) * local.z + point_;
    // Every shot gets the same direction, so shots with different offsets start out parallel.
    desc.direction = -m.Row(2);
    desc.charge = 1.0f;
    desc.damageOwner = owner_;
    if (IsNetworkGame()) {
        if (IsMultiplayerClient()) {
            if (!NetIsNewestStep()) return;
        } else {
            QueueFireEvent(settings_->ordnance, desc);
        }
    }
    settings_->ordnance->CreateOrdnance(desc);
}
