// VehicleMusic: a vehicle's own music while a player drives it. The class
// side (VehicleMusicClass, a base of the vehicle class) holds eight tracks,
// one per side of the pilot's team, the speed to reach and the delay after
// boarding; the object side (VehicleMusic, a base of the vehicle) holds the
// clock and its own copies of the tracks.
//
//   cls.SetProperty(VehicleMusicClass::kPropAllTracks, "tst_drive");   // in the class reader
//   VehicleMusic music(&cls);                                           // in the vehicle
//   music.Update(dt, cls, IsSoloLocalPilot(pilot), speed, side);        // every frame
//
// A started track plays to its end even when the vehicle slows; losing the
// flag (the pilot leaves, a second local player joins) stops it at once and
// restarts the delay. Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/GameMusic.h"

class Controllable;

class VehicleMusicClass : public GameMusic {
public:
    static constexpr int kSlots = 8;

    static constexpr uint32_t kPropAllTracks = 0x9F9C4FD4u;
    static constexpr uint32_t kPropTrack1 = 0x4232E9BFu;
    static constexpr uint32_t kPropTrack2 = 0xCEDC7E88u;
    static constexpr uint32_t kPropTrack3 = 0x9347D123u;
    static constexpr uint32_t kPropTrack4 = 0xAF8E60EDu;
    static constexpr uint32_t kPropSpeed = 0x4DEFB65Fu;
    static constexpr uint32_t kPropDelay = 0x1784E0A3u;

    // True when the key is a music key (taken even when the value is bad:
    // a bad number leaves the old value).
    bool SetProperty(uint32_t nameHash, const char* value);

    const GameMusic& GetTrack(int slot) const;
    float GetMusicSpeed() const { return speed_; }
    float GetMusicDelay() const { return delay_; }

private:
    GameMusic tracks_[kSlots];
    float speed_ = 0.0f;
    float delay_ = 0.0f;
};

class VehicleMusic {
public:
    // Copies the class's tracks (a null class gives eight empty handles).
    explicit VehicleMusic(const VehicleMusicClass* cls);
    ~VehicleMusic();   // stops every handle
    VehicleMusic(const VehicleMusic&) = delete;
    VehicleMusic& operator=(const VehicleMusic&) = delete;

    // playerFlag: a player pilots and exactly one local player plays; side:
    // the pilot's team side (0 without a pilot). A side outside 0..7 or a
    // non-finite speed or step plays nothing.
    void Update(float dt, const VehicleMusicClass& cls, bool playerFlag, float speed, int side);

    float GetMusicClock() const { return clock_; }
    const GameMusic& GetHandle(int side) const;

private:
    float clock_ = 0.0f;
    GameMusic handles_[VehicleMusicClass::kSlots];
};

// The player flag for a pilot seat: a player sits in it and exactly one
// local player plays.
bool IsSoloLocalPilot(const Controllable* pilotSeat);
