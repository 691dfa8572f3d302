/*
 * Reads a vehicle class's music lines and starts or stops the copied track of one team side from
 * the vehicle's speed and a clock. The constructor copies the class's tracks into the vehicle's
 * handles, Update drives one handle per call, and the destructor stops them all. Slots and sides
 * are range-checked, and the getters answer a bad index with a shared empty track.
 */
#include "Source/vehicles/VehicleMusic.h"

#include <cmath>
#include <cstdlib>

#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Controllable.h"

namespace {

bool ReadFloat(const char* text, float* out) {
    if (text == nullptr) return false;
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    // Takes a leading number and ignores what follows, so "12abc" gives 12; text without one, an
    // infinity or a NaN leaves the output untouched.
    if (end == text || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

const GameMusic& EmptyMusic() {
    static const GameMusic s_empty;
    return s_empty;
}

}  // namespace

bool VehicleMusicClass::SetProperty(uint32_t nameHash, const char* value) {
    switch (nameHash) {
        case kPropAllTracks:
            for (GameMusic& t : tracks_) t.Open(value);
            return true;
        case kPropTrack1: tracks_[1].Open(value); return true;
        case kPropTrack2: tracks_[2].Open(value); return true;
        case kPropTrack3: tracks_[3].Open(value); return true;
        case kPropTrack4: tracks_[4].Open(value); return true;
        case kPropSpeed: ReadFloat(value, &speed_); return true;
        case kPropDelay: ReadFloat(value, &delay_); return true;
        default: return false;
    }
}

const GameMusic& VehicleMusicClass::GetTrack(int slot) const {
    return slot >= 0 && slot < kSlots ? tracks_[slot] : EmptyMusic();
}

VehicleMusic::VehicleMusic(const VehicleMusicClass* cls) {
    if (cls == nullptr) return;
    for (int i = 0; i < VehicleMusicClass::kSlots; ++i) handles_[i] = cls->GetTrack(i);
}

VehicleMusic::~VehicleMusic() {
    for (GameMusic& h : handles_) h.Stop();
}

const GameMusic& VehicleMusic::GetHandle(int side) const {
    return side >= 0 && side < VehicleMusicClass::kSlots ? handles_[side] : EmptyMusic();
}

void VehicleMusic::Update(float dt, const VehicleMusicClass& cls, bool playerFlag, float speed, int side) {
    if (side < 0 || side >= VehicleMusicClass::kSlots || !std::isfinite(dt) || !std::isfinite(speed)) return;
    GameMusic& h = handles_[side];
    if (!playerFlag) {
        if (h.GetHandleState() == 2) h.Stop();
        clock_ = 0.0f;
        return;
    }
    // The clock is tested before dt is added and runs at any speed: with a delay of 3, a vehicle
    // that gets fast after 5 seconds need not wait any longer.
    if (speed >= cls.GetMusicSpeed()) {
        if (clock_ >= cls.GetMusicDelay() && h.GetHandleState() == 1) h.Play();
    } else if (h.GetHandleState() == 2 && h.GetState() == 1) {
        h.Stop();
    }
    clock_ += dt;
}

bool IsSoloLocalPilot(const Controllable* pilotSeat) {
    return pilotSeat != nullptr && pilotSeat->GetPlayerIndex() >= 0 && GetLocalPlayerCount() == 1;
}
