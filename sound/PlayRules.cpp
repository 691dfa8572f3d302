/*
 * Gates a play by the engine clock and then by a probability roll, and shifts gain and pitch by a
 * random offset around their given values.
 */
#include "sound/Engine.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundRandom.h"

namespace Snd {

bool PassPlayInterval(float& nextAllowed, float minInterval, float intervalSpread) {
    const float t = GetEngineClock();
    if (t < nextAllowed) return false;
    if (minInterval != 0.0f || intervalSpread != 0.0f)
        nextAllowed = t + minInterval + (SoundRandomFloat() - 0.5f) * 2.0f * intervalSpread;
    return true;
}

bool PlayRules::CanPlay(bool ignoreProbability) {
    // With an interval set, passing moves nextAllowed before the roll, so a play that loses the
    // roll still starts a new wait.
    if (!PassPlayInterval(nextAllowed, minInterval, intervalSpread)) return false;
    if (ignoreProbability || probability == 1.0f) return true;
    return probability >= SoundRandomFloat();
}

float PlayRules::VaryGain(float gain) const {
    const float g = gain + (SoundRandomFloat() - 0.5f) * 2.0f * gainVariation;
    return g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g);
}

float PlayRules::VaryPitch(float pitch) const { return pitch + (SoundRandomFloat() - 0.5f) * 2.0f * pitchVariation; }

}  // namespace Snd
