// The delayed sound records: a wait, then one start on the record's own instance.
#include "Source/gamesound/DelayedStreams.h"

#include <cmath>

#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamChannel.h"
#include "sound/Voice.h"

namespace {

struct DelayedStream {
    float delay = 0.0f;
    float elapsed = 0.0f;
    SoundRef sound;
    float gain = -1.0f;
    bool loop = true;
    SoundInstance instance;
};

DelayedStream s_records[kDelayedStreamRecords];

// An unset sound is what marks a record idle. The instance is left alone, so a sound just started
// plays on.
void Clear(DelayedStream& r) {
    r.sound = SoundRef();
    r.gain = -1.0f;
    r.loop = true;
}

}  // namespace

bool SetDelayedStream(int record, const char* soundName, float delay, float gain, bool loop) {
    if (record < 0 || record >= kDelayedStreamRecords) return false;
    DelayedStream& r = s_records[record];
    r.delay = std::isfinite(delay) ? delay : 0.0f;
    r.elapsed = 0.0f;
    r.gain = std::isfinite(gain) ? gain : -1.0f;
    r.loop = loop;
    r.sound = SoundRef();
    if (soundName) r.sound.SetFromName(soundName);
    // The step of 0 s starts a sound without delay at once, since elapsed 0 is not below delay 0.
    UpdateDelayedStreams(0.0f);
    return true;
}

void UpdateDelayedStreams(float dt) {
    if (!std::isfinite(dt)) return;
    for (DelayedStream& r : s_records) {
        // The wait does not count while the reference has no target: a delay of 2 s runs from the
        // first step that finds one.
        if (!r.sound.IsSet() || r.sound.GetTarget() == 0) continue;
        r.elapsed += dt;
        if (r.elapsed < r.delay) continue;
        const bool gain = r.gain >= 0.0f;
        // A stream's gain is put in its definition before Play, while the voice can be asked for
        // only after it.
        if (gain && r.sound.GetKind() == SoundRef::kStream) r.sound.GetStreamDefinition()->gain = r.gain;
        r.instance.Play(r.sound, nullptr, nullptr, r.loop);
        if (Snd::Voice* v = r.instance.GetVoice(); v && gain) v->GetBusLink().SetGain(*v, r.gain);
        Clear(r);
    }
}

void ClearDelayedStreams() {
    for (DelayedStream& r : s_records) {
        // Clear does not stop a sound already started, so the instance is stopped here first.
        r.instance.Stop(false);
        r.delay = r.elapsed = 0.0f;
        Clear(r);
    }
}

bool IsDelayedStreamWaiting(int record) {
    return record >= 0 && record < kDelayedStreamRecords && s_records[record].sound.IsSet();
}
