// The game's sound references: resolution by name hash over the sound library's definition lists, the
// deferred-resolution list, and fire-and-forget plays.
#include "Source/gamesound/SoundRef.h"

#include <array>
#include <cstring>

#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/soldier/SoldierUpdateServices.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"
#include "sound/LayeredSound.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamChannel.h"
#include "sound/Voice.h"

namespace {

constexpr uint32_t kDeferKeyword = HashName("defer");
// Breaks the build if HashName changes, before the keyword could silently stop matching.
static_assert(kDeferKeyword == 0x1a01fb3bu);
constexpr int kDeferredCapacity = 500;
constexpr size_t kNameCopy = 511;

// Holds plain addresses: a listed reference must stay alive and in place until the list is
// resolved or dropped. A copy of it is not listed and resolves on its own first use.
std::array<SoundRef*, kDeferredCapacity> s_deferred{};
int s_deferredCount = 0;
bool s_deferredOpen = false;
uint32_t s_lastPlayed = 0;
uint32_t s_playCount = 0;
const Vector3 s_zero(0.0f, 0.0f, 0.0f);

// The play-parameter record of a start: the vectors (zero for none).
Snd::Source3D Placement(const Vector3* position, const Vector3* velocity) {
    // The record points at the caller's vectors, so they must live until the start call has
    // returned.
    Snd::Source3D p;
    p.source_position_ = position ? position : &s_zero;
    p.source_velocity_ = velocity ? velocity : &s_zero;
    p.placement_flags_ = Snd::Source3D::kPositionGiven | Snd::Source3D::kVelocityGiven |
                         Snd::Source3D::kRecomputeListener;
    return p;
}

bool IsPositional(const Snd::DefinitionBase& d) { return (d.flags3d & 1) != 0; }

}  // namespace

// Splits at the first space: "tst_hum defer" becomes the name "tst_hum" and the rest "defer",
// giving kUnresolved with the name's hash as target. With two spaces the rest is " defer", which
// is not the keyword, so the name resolves at once. Any other rest is ignored. A deferred
// reference returns true even if its name later proves unknown.
bool SoundRef::SetFromName(const char* text, bool defer) {
    target_ = 0;
    kind_ = kNone;
    if (text == nullptr || text[0] == '\0') return false;
    char buffer[kNameCopy + 1];
    std::strncpy(buffer, text, kNameCopy);
    // strncpy writes no terminator when the text has 511 characters or more.
    buffer[kNameCopy] = '\0';
    const char* rest = "";
    if (char* space = std::strchr(buffer, ' ')) {
        *space = '\0';
        rest = space + 1;
    }
    const uint32_t hash = HashName(buffer);
    if ((rest[0] != '\0' && HashName(rest) == kDeferKeyword) || defer) {
        kind_ = kUnresolved;
        target_ = hash;
        // Has no effect while the list is closed or full; the reference then waits for its first
        // use.
        AddDeferredSoundRef(this);
        return true;
    }
    Resolve(hash);
    return IsSet();
}

void SoundRef::Resolve(uint32_t hash) const {
    // The kind is kept here, so an unresolved reference with hash 0 stays unresolved. Callers that
    // resolve and go on test the kind again for this reason.
    if (hash == 0) {
        target_ = 0;
        return;
    }
    // Target and kind are reset together and set together, since the typed getters cast the target
    // by the kind alone. An unknown name leaves both at zero.
    target_ = 0;
    kind_ = kNone;
    if (Snd::SoundDefinition* d = Snd::FindSoundDefinition(hash)) {
        target_ = reinterpret_cast<uintptr_t>(d);
        kind_ = kSound;
    } else if (const Snd::LayeredSound* l = Snd::FindLayeredSound(hash)) {
        target_ = reinterpret_cast<uintptr_t>(l);
        kind_ = kLayered;
    } else if (Snd::StreamDefinition* s = Snd::FindStreamDefinition(hash)) {
        target_ = reinterpret_cast<uintptr_t>(s);
        kind_ = kStream;
    }
}

void SoundRef::Assign(const SoundRef& other) {
    // Resolving the source in place saves later copies of it the lookup, which a plain copy would
    // each repeat.
    if (other.kind_ == kUnresolved) other.Resolve(other.GetNameHash());
    target_ = other.target_;
    kind_ = other.kind_;
}

bool SoundRef::IsPlayable() const {
    if (!AreSoundsPlayable()) return false;
    if (IsInShell()) return true;
    if (IsMissionOver() && kind_ == kStream) return false;
    return IsLocalSoundAllowed();
}

void SoundRef::Play(const Vector3* position, const Vector3* velocity, bool queue) const {
    Start(position, velocity, queue, true);
}

void SoundRef::PlayUnplaced(bool queue) const { Start(nullptr, nullptr, queue, false); }

bool SoundRef::IsPlacedStream() const {
    if (kind_ == kUnresolved) Resolve(static_cast<uint32_t>(target_));
    return kind_ == kStream && target_ != 0 && IsPositional(*GetStreamDefinition());
}

// A resolved kind starts its sound and returns in the first pass. An unresolved one is looked up
// and goes round once more; an unknown name leaves target 0, which ends the loop silently.
void SoundRef::Start(const Vector3* position, const Vector3* velocity, bool queue, bool placed) const {
    if (!IsPlayable()) return;
    while (target_ != 0) {
        switch (kind_) {
        case kSound: {
            Snd::SoundDefinition* d = GetSoundDefinition();
            NotePlayed(d->nameHash);
            // Sounds and streams need both the caller's wish and the 3D bit to be placed. For
            // layered sounds the caller's wish alone decides.
            if (placed && IsPositional(*d)) {
                const Snd::Source3D p = Placement(position, velocity);
                Snd::StartSoundDefinition(&p, d, nullptr, nullptr, true);
            } else {
                Snd::StartSoundDefinition(nullptr, d, nullptr, nullptr, true);
            }
            return;
        }
        case kLayered: {
            NotePlayed(GetLayeredSound()->nameHash);
            const Snd::Source3D p = Placement(position, velocity);
            Snd::StartLayeredSound(placed ? &p : nullptr, GetLayeredSound());
            return;
        }
        case kStream: {
            Snd::StreamDefinition* s = GetStreamDefinition();
            NotePlayed(s->nameHash);
            if (placed && IsPositional(*s)) {
                const Snd::Source3D p = Placement(position, velocity);
                Snd::StartStreamDefinition(s, &p, queue);
            } else {
                Snd::StartStreamDefinition(s, nullptr, queue);
            }
            return;
        }
        case kUnresolved:
            Resolve(static_cast<uint32_t>(target_));
            if (kind_ == kUnresolved) return;
            // The first play through a deferred reference queues, whatever the caller passed.
            queue = true;
            // Asked again because the kind is known only now: a stream is refused once the mission
            // is over, but while unresolved it passed the first test.
            if (!IsPlayable()) return;
            break;
        default: return;
        }
    }
}

// The target is a definition's address in the resolved kinds and the hash itself only while
// unresolved, so the kind must be tested before it is read.
uint32_t SoundRef::GetNameHash() const {
    switch (kind_) {
    case kSound:
    case kLayered:
        if (target_ == 0) return 0;
        return kind_ == kSound ? GetSoundDefinition()->nameHash : GetLayeredSound()->nameHash;
    case kStream: return target_ ? GetStreamDefinition()->nameHash : 0;
    case kUnresolved: return static_cast<uint32_t>(target_);
    default: return 0;
    }
}

Snd::SoundDefinition* SoundRef::GetSoundDefinition() const {
    return kind_ == kSound ? reinterpret_cast<Snd::SoundDefinition*>(target_) : nullptr;
}
const Snd::LayeredSound* SoundRef::GetLayeredSound() const {
    return kind_ == kLayered ? reinterpret_cast<const Snd::LayeredSound*>(target_) : nullptr;
}
Snd::StreamDefinition* SoundRef::GetStreamDefinition() const {
    return kind_ == kStream ? reinterpret_cast<Snd::StreamDefinition*>(target_) : nullptr;
}

// Streams are not covered, so the value getters below ask for a stream first. An unresolved
// reference is not looked up here and reads as 0 in them, as does a layered sound without layers.
const Snd::SoundDefinition* SoundRef::GetValueDefinition() const {
    if (const Snd::SoundDefinition* d = GetSoundDefinition()) return d;
    if (const Snd::LayeredSound* l = GetLayeredSound()) return l->layers ? l->layers->definition : nullptr;
    return nullptr;
}

float SoundRef::GetGain() const {
    if (const Snd::StreamDefinition* s = GetStreamDefinition()) return s->gain;
    const Snd::SoundDefinition* d = GetValueDefinition();
    return d ? d->gain : 0.0f;
}

float SoundRef::GetPitch() const {
    if (const Snd::StreamDefinition* s = GetStreamDefinition()) return s->pitch;
    const Snd::SoundDefinition* d = GetValueDefinition();
    return d ? d->pitch : 0.0f;
}

float SoundRef::GetMuteDistance() const {
    if (const Snd::StreamDefinition* s = GetStreamDefinition()) return s->properties3d.muteDistance;
    const Snd::SoundDefinition* d = GetValueDefinition();
    return d ? d->properties3d.muteDistance : 0.0f;
}

uint32_t SoundRef::GetLastPlayed() { return s_lastPlayed; }
uint32_t SoundRef::GetPlayCount() { return s_playCount; }
// Called before the library is asked to start, so a play that gets no voice still counts.
void SoundRef::NotePlayed(uint32_t nameHash) {
    s_lastPlayed = nameHash;
    ++s_playCount;
}

void BeginDeferredSoundRefs() {
    s_deferredOpen = true;
    // Entries left from an earlier list are forgotten without being resolved.
    s_deferredCount = 0;
}

void AddDeferredSoundRef(SoundRef* ref) {
    // Duplicates are not filtered: a reference set twice while the list is open takes two of the
    // 500 places.
    if (!s_deferredOpen || s_deferredCount >= kDeferredCapacity) return;
    s_deferred[s_deferredCount++] = ref;
}

void ResolveDeferredSoundRefs() {
    if (!s_deferredOpen) return;
    // The hash is read at this moment, so a reference resolved or renamed since it was listed is
    // looked up by what it holds now. An empty one gives hash 0 and stays empty.
    for (int i = 0; i < s_deferredCount; ++i) s_deferred[i]->Resolve(s_deferred[i]->GetNameHash());
    DropDeferredSoundRefs();
}

void DropDeferredSoundRefs() {
    s_deferredOpen = false;
    s_deferredCount = 0;
}

// -1 means no list is open, which 0 could not tell from an open, empty one.
int GetDeferredSoundRefCount() { return s_deferredOpen ? s_deferredCount : -1; }

namespace {
constexpr int kLevelRefCapacity = 64;
SoundRef* s_levelRefs[kLevelRefCapacity] = {};
int s_levelRefCount = 0;
}  // namespace

void SetLevelSoundRef(SoundRef& ref, const char* name) {
    // The static makes the hook register once, at the first call. It ignores the discarded span
    // and empties every listed reference. The count stays, so a reference listed once is cleared
    // at each later discard too.
    static const bool s_hooked = MemHeapAddLevelDiscardHook([](const void*, const void*) {
        for (int i = 0; i < s_levelRefCount; ++i) *s_levelRefs[i] = SoundRef();
    });
    (void)s_hooked;
    bool known = false;
    // A static owner set again in each level must keep its one place, or repeats would fill the
    // 64.
    for (int i = 0; i < s_levelRefCount && !known; ++i) known = s_levelRefs[i] == &ref;
    if (!known && s_levelRefCount < kLevelRefCapacity) s_levelRefs[s_levelRefCount++] = &ref;
    ref = SoundRef();
    if (name) ref.SetFromName(name);
}
