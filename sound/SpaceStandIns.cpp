// Stand-in for spaces and environmental reverb until they are built: one
// default space, no effect slot (no property sets on this platform), and the
// reverb settings applied are only remembered.
#include "sound/Space.h"

#include "sound/Listener.h"

namespace Snd {
namespace {

Space s_default;
bool s_defaultExists = false;
ReverbSettings s_current;
bool s_hasCurrent = false;

}  // namespace

Space* GetDefaultSpace() { return &s_default; }

void CreateDefaultSpace() {
    s_default = Space{};
    s_defaultExists = true;
}

void DestroySpaces() { s_defaultExists = false; }

bool SetupEffectSlot() { return false; }
void ReleaseEffectBuffer() {}

void ApplyReverb(const ReverbSettings& settings) {
    s_current = settings;
    s_hasCurrent = true;
}

const ReverbSettings* GetCurrentReverb() { return s_hasCurrent ? &s_current : nullptr; }
void ClearCurrentReverb() { s_hasCurrent = false; }

bool ApplySourceEffects(DSBuffer&, const SourceI3DL2&) { return false; }
int GetEAXLevel() { return 0; }

void Listener::SetSpace(Space* space) {
    if (space == nullptr) space = GetDefaultSpace();
    if (space != space_) flags_ |= kSpaceChanged;
    space_ = space;
}

void Listener::SetEnvironment(ReverbSettings* environment) {
    if (environment != environment_) flags_ |= kEnvironmentChanged;
    environment_ = environment;
}

void Listener::Update() { flags_ &= ~(kSpaceChanged | kEnvironmentChanged); }

}  // namespace Snd
