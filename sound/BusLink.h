// A voice's or stream channel's tie to its mixing bus: its local gain and
// whether it is counted as playing on the bus (for ducking).
//
//   link.SetBus(Snd::FindBus(hash));           // none: the master bus
//   link.OnStart(voice.GetState());  ...start...
//   link.Refresh(voice, voice.GetState());     // every step: gain = bus x local
//   link.OnStop(voice.GetState());
#pragma once

#include <cstdint>

namespace Snd {

class Bus;
struct Source;

class BusLink {
public:
    enum : uint8_t { kCounted = 1, kNotCounted = 4 };

    BusLink();
    void SetBus(Bus* bus);
    Bus* GetBus() const { return bus_; }
    float GetGain() const { return local_gain_; }
    // Stores the local gain and writes local x bus gain into the source.
    void SetGain(Source& source, float gain);
    void OnStart(int playState);
    void OnStop(int playState);
    void Refresh(Source& source, int playState);
    uint8_t GetState() const { return state_; }

private:
    void Uncount();

    Bus* bus_;
    float local_gain_ = 1.0f;
    uint8_t state_ = kNotCounted;
};

}  // namespace Snd
