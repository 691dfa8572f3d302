// VehicleMusic: the music state of one vehicle, from its class's
// VehicleMusicClass part. The vehicle's update calls it every frame with
// whether a player pilots it while exactly one local player plays, its
// speed and the side of the pilot's team; the track plays once the speed
// and the delay are reached.
//
//   VehicleMusic music(&cls);
//   music.Update(dt, &cls, soleLocalPilot, speed, side);   // each frame
//
// Main thread only.
#pragma once

#include <cstdint>

class VehicleMusicClass;

class VehicleMusic {
public:
    explicit VehicleMusic(const VehicleMusicClass* cls);
    VehicleMusic(const VehicleMusic&) = delete;
    VehicleMusic& operator=(const VehicleMusic&) = delete;
    virtual ~VehicleMusic();

    void Update(float dt, const VehicleMusicClass* cls, bool soleLocalPilot, float speed, int32_t side);

    // What the last update was given, and how many there were (tests).
    struct LastUpdate {
        uint32_t count = 0;
        float dt = 0.0f;
        bool soleLocalPilot = false;
        float speed = 0.0f;
        int32_t side = 0;
    };
    const LastUpdate& GetLastUpdate() const { return last_; }

private:
    const VehicleMusicClass* class_;
    LastUpdate last_;
};
