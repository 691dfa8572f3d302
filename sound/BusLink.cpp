/*
 * Applies a bus's gain to a source and, where the bus has a duck bus, counts playing sources so
 * that the first start fades that bus down and the last stop fades it back to 1. OnStart expects
 * the state from before the start, as only a stopped source is counted.
 */
#include "sound/BusLink.h"

#include "sound/Bus.h"
#include "sound/Source.h"
#include "sound/StreamNode.h"

namespace Snd {

BusLink::BusLink() : bus_(&MasterBus()) {}

void BusLink::SetBus(Bus* bus) { bus_ = bus ? bus : &MasterBus(); }

void BusLink::SetGain(Source& source, float gain) {
    local_gain_ = gain;
    source.SetGain(gain * bus_->GetEffectiveGain());
}

void BusLink::OnStart(int playState) {
    if (playState == SourceTransport::kStop && bus_->duck_bus_) {
        if (bus_->playing_count_++ == 0) bus_->duck_bus_->FadeTo(bus_->duck_attack_, 1.0f - bus_->duck_amount_, -1.0f);
    }
    state_ = kCounted;
}

void BusLink::Uncount() {
    if (bus_->duck_bus_ && bus_->playing_count_ > 0) {
        if (--bus_->playing_count_ == 0) bus_->duck_bus_->FadeTo(bus_->duck_release_, 1.0f, -1.0f);
    }
    state_ = kNotCounted;
}

void BusLink::OnStop(int playState) {
    if (playState == SourceTransport::kPlay) {
        Uncount();
    } else {
        state_ = kNotCounted;
    }
}

void BusLink::Refresh(Source& source, int playState) {
    // A fixed gain is left alone for this one call; unless the flag is set again, the next Refresh
    // writes the bus gain.
    if (source.source_flags_ & Source::kGainFixed) {
        source.source_flags_ &= static_cast<uint8_t>(~Source::kGainFixed);
        local_gain_ = 1.0f;
    } else {
        float g = bus_->GetEffectiveGain() * local_gain_;
        g = g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g);
        source.SetGain(g);
    }
    if (state_ == kCounted && playState == SourceTransport::kStop) Uncount();
}

}  // namespace Snd
