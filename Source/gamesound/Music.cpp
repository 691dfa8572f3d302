// The level's music tracks: the "Music" pool, the active and idle lists sorted by key, the "mus_" reader and the
// per-step update that lets the best-ranked active track play.
#include "Source/gamesound/Music.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Source/core/MissionSession.h"
#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/GameSoundChunkReaders.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "sound/Bus.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamChannel.h"
#include "sound/Voice.h"

namespace {

constexpr uint32_t kFirstBlock = 32;
constexpr uint32_t kKeyName = HashName("name");
constexpr uint32_t kKeyFadeIn = HashName("FadeInTime");
constexpr uint32_t kKeyFadeOut = HashName("FadeOutTime");
constexpr uint32_t kKeyPriority = HashName("Priority");
static_assert(HashName("Music") == Music::kKindMusic);
static_assert(HashName("soundstream") == Music::kKeySoundStream);

// An intrusive list: the links live in the track itself, so a track can be in one list at a time.
struct TrackList {
    Music* head = nullptr;
    Music* tail = nullptr;
};

MemoryPool s_pool("Music", sizeof(Music));
TrackList s_active;
TrackList s_idle;
int s_started = 0;
bool s_ignoreDelay = false;
bool s_resortActive = false;
uint32_t s_generation = 1;
uint32_t s_stepSerial = 0;

// Trusts the track's active flag to name the list that holds it, which is why Append and
// InsertSorted set the flag along with the links.
TrackList& ListOf(const Music& m) { return m.active ? s_active : s_idle; }

void Unlink(Music& m) {
    // The track must be linked. With both links null it is taken for the sole member, and the
    // list's head and tail are cleared.
    TrackList& l = ListOf(m);
    (m.prev ? m.prev->next : l.head) = m.next;
    (m.next ? m.next->prev : l.tail) = m.prev;
    m.prev = m.next = nullptr;
}

void Append(TrackList& l, Music& m, bool active) {
    m.active = active;
    m.prev = l.tail;
    m.next = nullptr;
    (l.tail ? l.tail->next : l.head) = &m;
    l.tail = &m;
}

// Before the first track with a smaller key: among equal keys the earlier one stays first.
void InsertSorted(TrackList& l, Music& m, bool active) {
    Music* at = l.head;
    while (at && !(at->sortKey < m.sortKey)) at = at->next;
    if (at == nullptr) {
        Append(l, m, active);
        return;
    }
    m.active = active;
    m.next = at;
    m.prev = at->prev;
    (at->prev ? at->prev->next : l.head) = &m;
    at->prev = &m;
}

// Insertion sort, highest key first, equal keys in their order.
void Resort(TrackList& l, bool active) {
    // Detaches the whole chain and inserts its tracks one by one; next is saved first because the
    // insertion overwrites the links.
    Music* all = l.head;
    l.head = l.tail = nullptr;
    while (all) {
        Music* next = all->next;
        all->prev = all->next = nullptr;
        InsertSorted(l, *all, active);
        all = next;
    }
}

void MoveToIdle(Music& m) {
    if (!m.active) return;
    Unlink(m);
    Append(s_idle, m, false);
}

bool Finite(float v) { return std::isfinite(v); }
float FloatOf(uint32_t word) {
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

Snd::Bus* BusOf(Snd::StreamChannel& c) { return c.GetBusLink().GetBus(); }
// The master bus is never faded: that would take every other sound with the music.
void FadeBus(Snd::StreamChannel& c, float duration, float target, float start) {
    Snd::Bus* bus = BusOf(c);
    if (bus && bus != &Snd::MasterBus()) bus->FadeTo(duration, target, start);
}
bool FadeDone(Snd::StreamChannel& c) {
    Snd::Bus* bus = BusOf(c);
    return bus == nullptr || bus == &Snd::MasterBus() || bus->IsFadeDone();
}

void Release(Music& m) {
    if (m.channel) {
        // Clears only the music bit, leaving other reservations on the channel, so that another
        // track can claim it.
        m.channel->reserved_ &= static_cast<uint8_t>(~Snd::StreamChannel::kMusicClaim);
        m.channel = nullptr;
    }
}

void FreeTrack(Music& m) {
    Unlink(m);
    // The track was built by placement new in pool memory, so its destructor is called by hand
    // before the block goes back.
    m.~Music();
    s_pool.Free(&m);
}

// The tracks of a discarded level go with its heaps.
void DropTracksIn(const void* begin, const void* end) {
    bool dropped = false;
    for (TrackList* l : {&s_active, &s_idle})
        for (Music* m = l->head; m;) {
            Music* next = m->next;
            if (LiesInSpan(m, begin, end)) {
                // These tracks were counted when they began on a channel. Leaving them in
                // s_started would keep UpdateMusic from ever starting another track.
                if (m->channel && (m->state == Music::kStarting || m->state == Music::kPlaying ||
                                   m->state == Music::kStopping))
                    --s_started;
                Release(*m);
                FreeTrack(*m);
                dropped = true;
            }
            m = next;
        }
    if (s_started < 0) s_started = 0;
    // Tells every GameMusic handle that its pointer may be stale.
    if (dropped) ++s_generation;
}

void EnsureDiscardHook() {
    // The static initialiser registers the hook once, however many tracks are made.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropTracksIn);
    (void)s_hooked;
}

Music* NewTrack() {
    EnsureDiscardHook();
    if (!s_pool.HoldsMemory() && s_pool.GetCapacity() == 0) s_pool.SetCapacity(kFirstBlock);
    void* p = s_pool.Allocate();
    return p ? new (p) Music : nullptr;
}

}  // namespace

float Music::ComputeSortKey() const {
    // The small addition ranks a ready track of priority 0, at 0.0001, above one still waiting out
    // its delay, at 0.
    return (timeSinceStop >= replayDelay || s_ignoreDelay) ? priority + 0.0001f : 0.0f;
}

void Music::SetValue(uint32_t key, uint32_t word) {
    const float f = FloatOf(word);
    // The stream and the name are hashes, so they are handled before the finite test, which could
    // reject a valid hash by its bit pattern.
    if (key == kKeySoundStream) {
        stream.Resolve(word);
        return;
    }
    if (key == kKeyName) {
        name = word;
        return;
    }
    if (key != kKeyFadeIn && key != kKeyFadeOut && key != kKeyPriority && key != kKeyMinPlayTime &&
        key != kKeyMaxPlayTime && key != kKeyReplayDelay)
        return;
    if (!Finite(f)) {
        SK_LOG(LOG_VERBOSE, "music: key 0x%08x of a track is not a finite number: kept", key);
        return;
    }
    switch (key) {
    case kKeyFadeIn: fadeInTime = f; break;
    case kKeyFadeOut: fadeOutTime = f; break;
    case kKeyPriority:
        priority = f;
        sortKey = 0.0f;
        break;
    case kKeyMinPlayTime:
        minPlayTime = f;
        elapsed = f;
        // Keeps the minimum at or below the maximum whichever key comes first: a minimum of 60
        // over a maximum of 30 raises the maximum to 60, and a later maximum of 20 pulls the
        // minimum down to 20.
        if (maxPlayTime < f) maxPlayTime = f;
        break;
    case kKeyMaxPlayTime:
        maxPlayTime = f;
        if (minPlayTime > f) minPlayTime = f;
        break;
    case kKeyReplayDelay:
        replayDelay = f;
        // Starts the track as if its delay had already passed, so its first play does not wait.
        timeSinceStop = f;
        break;
    default: break;
    }
}

void Music::Start() {
    if (stream.GetStreamDefinition() == nullptr) return;
    if (state == kStarting || state == kPlaying) {
        resumePosition = 0;
    } else if (state == kStopped && !active) {
        Unlink(*this);
        sortKey = ComputeSortKey();
        InsertSorted(s_active, *this, true);
    }
}

void Music::Stop() {
    // A stopped track on the active list never got its turn and can leave at once. A sounding one
    // only receives the request, and Step fades it out before moving it.
    if (state == kStopped) MoveToIdle(*this);
    request = kRequestStop;
}

void Music::StartOnChannel() {
    Snd::StreamDefinition* d = stream.GetStreamDefinition();
    Snd::StreamChannel* c = channel;
    if (d && c == nullptr) c = Snd::FindStreamChannelBySegment(d->streamHash);
    if (d == nullptr || c == nullptr) {
        state = kStarting;   // the next step turns it into stopping
        return;
    }
    // Another track holds the channel. State and request stay as they are, so the next Step tries
    // again.
    if (c != channel && (c->reserved_ & Snd::StreamChannel::kMusicClaim)) return;   // again next step
    c->reserved_ |= Snd::StreamChannel::kMusicClaim;
    channel = c;
    // On failure the track is left starting without a channel; its next Step turns that into
    // stopping, then stopped, and moves it to the idle list.
    if (!c->ApplyDefinition(*d, 0)) {
        Release(*this);
        state = kStarting;
        return;
    }
    c->SetPitch(d->rules.VaryPitch(d->pitch));
    c->SetGainThroughBus(d->rules.VaryGain(d->gain));
    FadeBus(*c, fadeInTime, 1.0f, 0.0f);
    c->RequestPlay(false);
    c->SetPosition(resumePosition);
    // Counted only once the channel has been asked to play, so the failed attempts above do not
    // block other tracks.
    ++s_started;
    state = kStarting;
    elapsed = 0.0f;
}

void Music::StopOnChannel() {
    state = kStopped;
    // The channel's index is needed here, so Release, which clears the pointer, must follow.
    StopStreamChannel(channel->Index());
    Release(*this);
    if (s_started > 0) --s_started;
}

void Music::Step(float dt) {
    // Marks the track as stepped in this update, which the idle pass of UpdateMusic checks.
    stepSerial = s_stepSerial;
    if (!Finite(dt)) dt = 0.0f;
    switch (state) {
    case kStarting:
    case kPlaying:
        if (channel) {
            resumePosition = channel->position_ > 0 ? static_cast<uint32_t>(channel->position_) : 0u;
            // Reaching the maximum only requests a stop; the fade-out begins in the request
            // handling below.
            if (elapsed >= maxPlayTime) Stop();
            // The channel has stopped by itself, so the track goes straight to stopping without
            // starting a fade-out.
            if (Snd::GetPlayState(*channel) == Snd::SourceTransport::kStop) {
                request = kRequestStop;
                state = kStopping;
            }
        } else {
            request = kRequestStop;
            state = kStopping;
        }
        elapsed += dt;
        break;
    case kStopping: elapsed += dt; break;
    case kStopped: {
        timeSinceStop += dt;
        const float key = ComputeSortKey();
        // The key changes when the replay delay runs out. Sorting is put off because UpdateMusic
        // is walking the list at this moment.
        if (key != sortKey) {
            sortKey = key;
            if (active) s_resortActive = true;
        }
        break;
    }
    default: break;
    }

    // The part above advances the state and this part answers the request with the new state, so a
    // track that has lost its channel can go from starting to idle within one step.
    if (request == kRequestPlay) {
        if (state == kStarting) {
            if (channel == nullptr || FadeDone(*channel)) state = kPlaying;
        } else if (state == kStopped && (timeSinceStop >= replayDelay || s_ignoreDelay)) {
            StartOnChannel();
        }
    } else if (request == kRequestStop) {
        if (state == kStarting || state == kPlaying) {
            if (channel == nullptr) {
                state = kStopping;
            } else if (elapsed >= minPlayTime) {
                FadeBus(*channel, fadeOutTime, 0.0f, -1.0f);
                state = kStopping;
            }
        } else if (state == kStopping) {
            if (channel == nullptr || FadeDone(*channel)) {
                if (channel) StopOnChannel();
                state = kStopped;
                // The replay delay counts from the end of the fade-out, not from the request.
                timeSinceStop = 0.0f;
                resumePosition = 0;
                MoveToIdle(*this);
            }
        } else if (state == kStopped) {
            Release(*this);
        }
    }
}

Music* FindMusicByHash(uint32_t nameHash) {
    // Zero is the name of a track that was given none, so it must not match.
    if (nameHash == 0) return nullptr;
    for (TrackList* l : {&s_active, &s_idle})
        for (Music* m = l->head; m; m = m->next)
            if (m->name == nameHash) return m;
    return nullptr;
}

Music* FindMusic(const char* name) {
    return name && name[0] ? FindMusicByHash(HashName(name)) : nullptr;
}

bool ReadMusicChunk(FileChunk& chunk) {
    int read = 0;
    FileChunk child;
    while (chunk.NextChild(child)) {
        if (child.Tag() != ChunkTag("DATA") || child.Remaining() < 4) continue;
        const uint32_t kind = child.ReadU32();
        FileChunk properties;
        // Children come in pairs, a DATA child with the kind and then its properties. The second
        // is taken before the kind is checked, so that skipping a foreign kind skips both.
        if (!chunk.NextChild(properties)) break;
        if (kind != Music::kKindMusic) continue;
        Music* m = NewTrack();
        if (m == nullptr) {
            SK_LOG(LOG_VERBOSE, "music: no room for a track in the pool: skipped");
            continue;
        }
        FileChunk p;
        while (properties.NextChild(p)) {
            // Five bytes are the 4-byte key and the 1-byte count. Only the first value of a
            // property is used.
            if (p.Remaining() < 5) continue;
            const uint32_t key = p.ReadU32();
            const uint8_t count = p.ReadU8();
            if (count < 1 || p.Remaining() < 4) continue;
            m->SetValue(key, p.ReadU32());
        }
        Append(s_idle, *m, false);
        ++read;
    }
    Resort(s_idle, false);
    return read > 0;
}

bool LoadMusicChunk(FileChunk& chunk) { return ReadMusicChunk(chunk); }

void UpdateMusic(float dt) {
    ++s_stepSerial;
    bool first = true;
    for (Music* m = s_active.head; m;) {
        // Saved beforehand because Step can move the track to the idle list and change its links.
        Music* next = m->next;
        // Only the head may start, and only when no track is counted as started. If a better track
        // B is queued while A plays, A is told to stop and fades out; its channel stop brings
        // s_started to 0, and the next update asks B to play.
        if (first) {
            if (s_started == 0 && m->state != Music::kStarting && m->state != Music::kPlaying)
                m->request = Music::kRequestPlay;
        } else if (m->state == Music::kStarting || m->state == Music::kPlaying) {
            m->Stop();
        }
        first = false;
        m->Step(dt);
        m = next;
    }
    // A track that left the active list this step is not stepped twice.
    for (Music* m = s_idle.head; m;) {
        Music* next = m->next;
        if (m->stepSerial != s_stepSerial) m->Step(dt);
        m = next;
    }
    if (s_resortActive) {
        s_resortActive = false;
        Resort(s_active, true);
    }
}

void StopAllMusic() {
    while (Music* m = s_active.head) {
        if (m->channel) {
            StopStreamChannel(m->channel->Index());
            Release(*m);
        }
        // Stop moves a track to the idle list only when it is stopped; without this line the head
        // would stay in place and the loop would not end.
        m->state = Music::kStopped;
        m->Stop();
    }
    s_started = 0;
}

void ClearMusic() {
    // Moves every active track to the idle list, so emptying that list afterwards frees them all.
    StopAllMusic();
    while (s_idle.head) FreeTrack(*s_idle.head);
    ++s_generation;
}

void SetMusicIgnoreDelay(bool ignore) { s_ignoreDelay = ignore; }
bool GetMusicIgnoreDelay() { return s_ignoreDelay; }
int GetStartedMusicCount() { return s_started; }
uint32_t GetMusicGeneration() { return s_generation; }
MemoryPool& GetMusicPool() { return s_pool; }

int GetActiveMusicTracks(MusicTrackView* out, int capacity) {
    int n = 0;
    for (const Music* m = s_active.head; m && n < capacity; m = m->next, ++n) {
        MusicTrackView& v = out[n];
        v.nameHash = m->name;
        v.state = m->state;
        v.request = m->request;
        v.resumePosition = m->resumePosition;
        v.replayDelay = m->replayDelay;
        v.timeSinceStop = m->timeSinceStop;
        v.minPlayTime = m->minPlayTime;
        v.elapsed = m->elapsed;
        v.sortKey = m->sortKey;
    }
    return n;
}
