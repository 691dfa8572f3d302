/*
 * Turns a sound configuration container into linked lists of sound, stream, layered and parameter
 * definitions, and hands buses, spaces, presets, curves and banks to their own modules.
 * LoadConfiguration starts Load, which walks the children, offers each to the hooks and picks a
 * reader by record kind; the reader appends a pooled record and fills it from its properties.
 * References between records are hashes resolved while reading, so a record must come after the
 * ones it names. The Find functions search the finished lists, and DestroyAllDefinitions empties
 * them and the curves together.
 */
#include "sound/SoundConfiguration.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "sound/BlockPool.h"
#include "sound/Bus.h"
#include "sound/ReverbPreset.h"
#include "sound/SoundBank.h"
#include "sound/ControllableProperty.h"
#include "sound/SoundClampLocal.h"
#include "sound/SoundCurve.h"
#include "sound/SoundDataLocal.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundPropertyLocal.h"
#include "sound/Space.h"

namespace Snd {
namespace {

constexpr uint32_t kTagBank = 0x5E262256u;
constexpr uint32_t kTagBankNested = 0x9A644D15u;
constexpr uint32_t kTagIgnored = 0x5BB97F21u;
constexpr int kMaxDepth = 8;
// The largest finite float. As the upper bound of a clamp it lets every finite value through and
// turns infinity into a finite one.
constexpr float kFloatMax = 3.4028235e38f;

// Values that follow a DATA tag and choose the reader. kKindLayered also serves as a property key
// inside a parameter record, where it names the layered sound to drive.
enum : uint32_t {
    kKindSound = 0x0E0D9594u, kKindSoundAlt = 0xEE65C519u, kKindLayered = 0xA54A2138u,
    kKindParameter = 0x12EBD555u, kKindStream = 0x2E93EF4Cu, kKindStreamAlt = 0x4CA38B31u,
    kKindBus = 0x5FD56DF9u, kKindSpace = 0x3553E285u, kKindPreset = 0xABD36816u, kKindCurve = 0xE657A914u,
};

// Property keys inside a record. kKeyBus equals kKindBus and kKeyMapping equals kKindCurve, which
// does not clash because kinds and keys are compared in different switches.
enum : uint32_t {
    kKeyBus = 0x5FD56DF9u, kKeyName = 0x8D39BDE6u, kKeyGroup = 0x5FB91E8Cu, kKeyPitch = 0xBD324AB1u,
    kKeyGain = 0x1B5426FEu, kKeyReverb = 0x6C408CFEu, kKeyLooping = 0x7593992Du, kKeyPan = 0x4F55EEECu,
    kKeyFirst3D = 0x1CE8C2E1u, kKeyInner = 0x80A163FEu, kKeyMin = 0xB835CF50u, kKeyMute = 0xE4B12EDFu,
    kKeyMax = 0xE6915CF6u, kKeyRollOff = 0xAB59D4BBu, kKeyEighth = 0x47C87922u, kKeyDoppler = 0x0FBA43F2u,
    kKeyPositional = 0x1A8B16B5u, kKeyPriority = 0x94E4E309u, kKeyWeight = 0xBA467EC4u,
    kKeyProbability = 0xA7930B6Eu, kKeyInterval = 0x010B9ECAu, kKeySpread = 0xEDCE1E71u,
    kKeyRandomStart = 0x3AF79D76u, kKeyGainVar = 0xF60B6465u, kKeyPitchVar = 0x35119EB8u,
    kKeySamples = 0x4143ACAFu, kKeyMode = 0x4D5AF670u, kKeyTemplate = 0xCA04EFE0u, kKeySegments = 0x0A8325F2u,
    kKeyStreamName = 0x5F6F6D65u, kKeyLayer = 0x07A640F6u, kKeyMapping = 0xE657A914u,
    kKeyParent = 0xEACDFCFDu, kKeyDuck = 0x247DB064u, kKeyDuckAmount = 0x5BA00EF7u, kKeyAttack = 0xD16089AAu,
    kKeyRelease = 0xF247D163u, kKeyMuteBus = 0xD6069F54u, kKeySolo = 0xE9634B4Au,
};

// One pool per record type: memory from Make must go back to the pool it came from, as
// DestroyAllDefinitions does. The item pool serves the lists of both sounds and streams.
BlockPool s_soundPool(sizeof(SoundDefinition), alignof(SoundDefinition), 8, BlockPool::kReleaseEmpty);
BlockPool s_streamPool(sizeof(StreamDefinition), alignof(StreamDefinition), 8, BlockPool::kReleaseEmpty);
BlockPool s_layeredPool(sizeof(LayeredSound), alignof(LayeredSound), 8, BlockPool::kReleaseEmpty);
BlockPool s_layerPool(sizeof(Layer), alignof(Layer), 8, BlockPool::kReleaseEmpty);
BlockPool s_parameterPool(sizeof(ParameterSound), alignof(ParameterSound), 16, BlockPool::kReleaseEmpty);
BlockPool s_entryPool(sizeof(ParameterEntry), alignof(ParameterEntry), 16, BlockPool::kReleaseEmpty);
BlockPool s_mappingPool(sizeof(ParameterMapping), alignof(ParameterMapping), 16, BlockPool::kReleaseEmpty);
BlockPool s_itemPool(sizeof(WeightedItem), alignof(WeightedItem), 32, BlockPool::kReleaseEmpty);

// List heads, in the order the records were read. Records leave these lists only in
// DestroyAllDefinitions, so other records may hold plain pointers to them until then.
SoundDefinition* s_sounds = nullptr;
StreamDefinition* s_streams = nullptr;
LayeredSound* s_layered = nullptr;
ParameterSound* s_parameters = nullptr;

// Constructs a T in pool memory, or gives null when the pool has no room. Callers must test for
// null and drop the record or the item.
template <typename T>
T* Make(BlockPool& pool) {
    void* memory = pool.Allocate();
    return memory ? new (memory) T() : nullptr;
}

// Walks to the end so that the list keeps reading order, which the template search and the Find
// functions rely on. The record's own next must be null, or it would drag other records along.
template <typename T>
void Append(T*& head, T* record) {
    T** tail = &head;
    while (*tail) tail = &(*tail)->next;
    *tail = record;
}

const char* Name(const char* context) { return ConfigurationName(context); }

using Property = SoundProperty;

// Returns the items to the pool, moving the head on before each Free because the item's next may
// not be read afterwards. The current pointer is cleared since it could point at a freed item.
void FreeList(WeightedList& list) {
    while (WeightedItem* i = list.head) {
        list.head = i->next;
        s_itemPool.Free(i);
    }
    list.current = nullptr;
}

// Items: u32 (unused), u8 count, u32 value, float weight [, min interval, spread].
bool ReadWeightedList(FileChunk& listChunk, WeightedList& list, bool samples, const char* context) {
    // New items are built on a separate chain, so the caller's list stays as it was until at least
    // one item has been read.
    FileChunk item;
    WeightedItem* first = nullptr;
    float total = 0.0f;
    WeightedItem** tail = &first;
    while (listChunk.NextChild(item)) {
        // The u32 and the count byte take five bytes; a shorter item cannot even state its count
        // and is passed over without a message.
        if (item.Remaining() < 5) continue;
        item.ReadU32();
        const uint8_t n = item.ReadU8();
        // Two or three values need 8 bytes for id and weight; four or more need 16, for the
        // interval and spread as well. A third value on its own is not read.
        if (n < 2 || item.Remaining() < 4u * (n >= 4 ? 4 : 2)) {
            SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: list item with %u values in %u bytes: skipped\n",
                       Name(context), n, item.Size());
            continue;
        }
        WeightedItem* w = Make<WeightedItem>(s_itemPool);
        // When the pool runs out, reading stops, but the items already on the chain are still used
        // and weighted among themselves.
        if (w == nullptr) break;
        w->id = item.ReadU32();
        // The raw weight is parked in the threshold field until the total is known; the loop at
        // the end replaces it.
        w->threshold = item.ReadFloat();
        if (n >= 4) {
            w->minInterval = item.ReadFloat();
            w->intervalSpread = item.ReadFloat();
        }
        // The lookup happens while reading, so only samples of banks loaded by now can be found.
        // Stream segments pass samples as false and keep just the id.
        if (samples) w->sample = FindBankSample(w->id, false);
        total += w->threshold;
        *tail = w;
        tail = &w->next;
    }
    // With no usable item the old list is kept, and false tells ReadSound not to switch its
    // current list.
    if (first == nullptr) return false;
    FreeList(list);
    list.head = first;
    float rest = total;
    // Each weight becomes the share of the total that lies after its item, so thresholds fall
    // along the list. Weights 1, 1 and 2 give a total of 4 and thresholds 0.75, 0.5 and 0. If the
    // total is not above zero, every threshold is 0.
    for (WeightedItem* w = first; w; w = w->next) {
        rest -= w->threshold;
        w->threshold = total > 0.0f ? rest / total : 0.0f;
    }
    return true;
}

// Takes over the template's settings but not its name or group hash. It overwrites what was read
// before the template key, so keys that are to differ from the template must follow it in the
// record.
void CopyTemplate(DefinitionBase& d, const DefinitionBase& t) {
    // The item list is shared, not copied: the definition plays from the template's own list, and
    // its own list stays separate. The template must therefore live as long as this definition. A
    // samples or segments key read later points it back at its own list.
    d.currentList = const_cast<WeightedList*>(&t.list);
    d.pitch = t.pitch;
    d.gain = t.gain;
    d.reverbSend = t.reverbSend;
    d.sourceFlags = static_cast<uint8_t>((d.sourceFlags & ~0x0D) | (t.sourceFlags & 0x0D));
    d.rules.pitchVariation = t.rules.pitchVariation;
    d.rules.gainVariation = t.rules.gainVariation;
    d.bus = t.bus;
    // The looping bit 0x10 comes from the template, and 0x02 is set in any case, just as when a
    // looping key is read.
    d.sourceFlags = static_cast<uint8_t>((d.sourceFlags & ~0x10) | (t.sourceFlags & 0x10) | 0x02);
    d.pan = t.pan;
    d.panFlags = t.panFlags;
    Source3D::Properties& p = d.properties3d;
    const Source3D::Properties& q = t.properties3d;
    p.CopyDistances(q);
    // The low seven bits are the six marks for distances given in the data plus the Doppler switch
    // 0x40; the definition's higher bits stay.
    p.flags = (p.flags & ~0x7Fu) | (q.flags & 0x7Fu);
    // Bit 0 takes the template's positional state, bit 1 keeps the state this definition had
    // before, and bit 2 is set. A positional definition copying a flat template ends with 0 | 2 |
    // 4 = 6.
    d.flags3d = static_cast<uint8_t>((t.flags3d & 1) | ((d.flags3d & 1) << 1) | 4);
    d.priority = t.priority;
    d.priorityWeight = t.priorityWeight;
    d.priorityFlags = t.priorityFlags;
    d.rules.probability = t.rules.probability;
    d.rules.minInterval = t.rules.minInterval;
    d.rules.intervalSpread = t.rules.intervalSpread;
    d.rules.randomStart = t.rules.randomStart;
}

// The keys plain and streamed definitions share; false for a key it does not know.
bool ApplyDefinitionKey(DefinitionBase& d, Property& p) {
    Source3D::Properties& q = d.properties3d;
    // Stores the value and marks it as given, so that a value set by the data can be told from a
    // default. A key without a value changes neither field nor mark.
    auto flt = [&](float& field, uint32_t flagBit, uint8_t* flagField) {
        if (!p.Has(1)) return;
        field = p.F();
        if (flagField) *flagField |= static_cast<uint8_t>(flagBit);
    };
    // The same for the 3D fields, whose marks live in the properties' own flags, one bit per
    // field.
    auto flt3d = [&](float& field, uint32_t bit) {
        if (!p.Has(1)) return;
        field = p.F();
        q.flags |= bit;
    };
    switch (p.key) {
    case kKeyBus:
        if (p.Has(1)) {
            // An unknown bus hash leaves the bus as it was: the master from the constructor, or
            // the template's. Buses must therefore be read before the sounds that use them.
            if (Bus* b = FindBus(p.U())) d.bus = b;
        }
        return true;
    case kKeyName: if (p.Has(1)) d.nameHash = p.U(); return true;
    case kKeyGroup: if (p.Has(1)) d.groupHash = p.U(); return true;
    case kKeyPitch:
        flt(d.pitch, DefinitionBase::kPitchGiven, &d.sourceFlags);
        // Runs even when the key had no value, which then only clamps what was there. NaN and
        // negative pitches become 0, infinity becomes kFloatMax.
        d.pitch = ClampRead(d.pitch, 0.0f, kFloatMax);
        return true;
    case kKeyGain:
        flt(d.gain, DefinitionBase::kGainGiven, &d.sourceFlags);
        d.gain = ClampRead(d.gain, 0.0f, 1.0f);
        return true;
    case kKeyReverb:
        flt(d.reverbSend, DefinitionBase::kReverbGiven, &d.sourceFlags);
        d.reverbSend = ClampRead(d.reverbSend, 0.0f, 1.0f);
        return true;
    case kKeyLooping:
        if (p.Has(1)) {
            const float v = p.F();
            d.sourceFlags = static_cast<uint8_t>((d.sourceFlags & ~0x10) | (v > 0.0f ? 0x10 : 0) | 0x02);
        }
        return true;
    case kKeyPan:
        if (p.Has(1)) {
            d.pan = ClampRead(p.F(), -1.0f, 1.0f);
            d.panFlags |= 1;
        }
        return true;
    case kKeyFirst3D: flt3d(q.first, 0x01); return true;
    case kKeyInner: flt3d(q.innerDistance, 0x02); return true;
    case kKeyMin: flt3d(q.minDistance, 0x04); return true;
    case kKeyMute: flt3d(q.muteDistance, 0x08); return true;
    case kKeyMax: flt3d(q.maxDistance, 0x10); return true;
    case kKeyRollOff: flt3d(q.rollOff, 0x20); return true;
    // This distance has no mark in the flags, unlike the six above it.
    case kKeyEighth: if (p.Has(1)) q.probeDistance = p.F(); return true;
    case kKeyDoppler:
        if (p.Has(1)) q.flags = p.F() > 0.0f ? (q.flags | 0x40u) : (q.flags & ~0x40u);
        return true;
    case kKeyPositional:
        // Same packing as in CopyTemplate: bit 0 the new state, bit 1 the previous one, bit 2 set.
        // Turning a flat definition positional gives 1 | 0 | 4 = 5.
        if (p.Has(1)) d.flags3d = static_cast<uint8_t>((p.F() > 0.0f ? 1 : 0) | ((d.flags3d & 1) << 1) | 4);
        return true;
    case kKeyPriority: flt(d.priority, 0x01, &d.priorityFlags); return true;
    case kKeyWeight: flt(d.priorityWeight, 0x02, &d.priorityFlags); return true;
    case kKeyProbability:
        if (p.Has(1)) d.rules.probability = ClampRead(p.F(), 0.0f, 1.0f);
        return true;
    case kKeyInterval: if (p.Has(1)) d.rules.minInterval = p.F(); return true;
    case kKeySpread: if (p.Has(1)) d.rules.intervalSpread = p.F(); return true;
    // Only a value of exactly 1 turns the random start on; 0.5 or 2 turn it off.
    case kKeyRandomStart: if (p.Has(1)) d.rules.randomStart = p.F() == 1.0f ? 1 : 0; return true;
    case kKeyGainVar: if (p.Has(1)) d.rules.gainVariation = ClampRead(p.F(), 0.0f, 1.0f); return true;
    case kKeyPitchVar: if (p.Has(1)) d.rules.pitchVariation = p.F(); return true;
    case kKeyMode:
        if (p.Has(1)) {
            const float v = p.F();
            // The mode is read as 0 to 3 and stored as 1 to 4. Zero or less gives 1, 1.5 is cut to
            // 1 and gives 2, and 3 or more gives 4.
            const int i = v >= 3.0f ? 3 : (v <= 0.0f ? 0 : static_cast<int>(v));
            d.list.mode = i + 1;
        }
        return true;
    default:
        return false;
    }
}

void ReadSound(FileChunk& props, const char* context) {
    SoundDefinition* d = Make<SoundDefinition>(s_soundPool);
    if (d == nullptr) {
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: no room for a sound definition: skipped\n", Name(context));
        return;
    }
    // The record joins the list before its properties are read, so it exists with its defaults
    // even if they turn out empty.
    Append(s_sounds, d);
    ReadSoundProperties(props, context, [&](Property& p, FileChunk& container) {
        if (p.key == kKeySamples) {
            FileChunk list;
            // The items are not inside the property but in the container's next child, and taking
            // it here moves the container past it. The current list changes only if an item was
            // read, so an empty list leaves a template's list in use.
            if (container.NextChild(list) && ReadWeightedList(list, d->list, true, context)) d->currentList = &d->list;
        } else if (p.key == kKeyTemplate) {
            if (!p.Has(1)) return;
            const uint32_t hash = p.U();
            // The search stops at the record itself, which is already the last in the list. A
            // definition can thus copy only earlier ones, never itself, and the earliest with the
            // hash wins. If none matches, the key has no effect.
            for (SoundDefinition* t = s_sounds; t && t != d; t = t->next)
                if (t->nameHash == hash) {
                    CopyTemplate(*d, *t);
                    break;
                }
        } else {
            ApplyDefinitionKey(*d, p);
        }
    });
}

void ReadStream(FileChunk& props, const char* context) {
    StreamDefinition* d = Make<StreamDefinition>(s_streamPool);
    if (d == nullptr) {
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: no room for a stream definition: skipped\n", Name(context));
        return;
    }
    Append(s_streams, d);
    ReadSoundProperties(props, context, [&](Property& p, FileChunk& container) {
        if (p.key == kKeySegments) {
            // Unlike a sound, a stream switches to its own list as soon as the key appears, even
            // if no segment can be read.
            d->currentList = &d->list;
            FileChunk list;
            if (container.NextChild(list)) ReadWeightedList(list, d->list, false, context);
        } else if (p.key == kKeyStreamName) {
            if (p.Has(1)) d->streamHash = p.U();
        } else if (p.key == kKeyTemplate) {
            if (!p.Has(1)) return;
            const uint32_t hash = p.U();
            for (StreamDefinition* t = s_streams; t && t != d; t = t->next)
                if (t->nameHash == hash) {
                    CopyTemplate(*d, *t);
                    // The stream name comes along with the template, replacing one read before; a
                    // stream name key after the template key wins.
                    d->streamHash = t->streamHash;
                    break;
                }
        } else {
            ApplyDefinitionKey(*d, p);
        }
    });
}

void ReadLayered(FileChunk& props, const char* context) {
    LayeredSound* s = Make<LayeredSound>(s_layeredPool);
    if (s == nullptr) return;
    Append(s_layered, s);
    ReadSoundProperties(props, context, [&](Property& p, FileChunk&) {
        if (p.key == kKeyName) {
            if (p.Has(1)) s->nameHash = p.U();
        } else if (p.key == kKeyLayer) {
            // Id, sound hash and delay are required. They are read one after the other from the
            // property, so the order of these reads is the order in the data.
            if (!p.Has(3)) return;
            const uint32_t id = p.U();
            const uint32_t hash = p.U();
            const float delay = p.F();
            const SoundDefinition* def = FindSoundDefinition(hash);
            // A layer whose sound has not been read yet is dropped, so layers kept in the list
            // have a non-null definition.
            if (def == nullptr) return;
            Layer* l = Make<Layer>(s_layerPool);
            if (l == nullptr) return;
            l->id = id;
            l->definition = def;
            l->delay = delay;
            const uint8_t n = p.count;
            // Counts the whole values left after the first three. The optional ones need both a
            // high enough count and the bytes: with a count of 5 and 4 bytes left, the spread is
            // read and the duration keeps its default.
            const uint32_t room = p.chunk->Remaining() / 4;
            if (n >= 4 && room >= 1) l->delaySpread = p.F();
            if (n >= 5 && room >= 2) l->duration = p.F();
            if (n >= 6 && room >= 3) l->durationSpread = p.F();
            Append(s->layers, l);
        }
    });
}

void ReadParameter(FileChunk& props, const char* context) {
    ParameterSound* s = Make<ParameterSound>(s_parameterPool);
    if (s == nullptr) return;
    Append(s_parameters, s);
    ReadSoundProperties(props, context, [&](Property& p, FileChunk& container) {
        if (p.key == kKeyName) {
            if (p.Has(1)) s->nameHash = p.U();
        } else if (p.key == kKindLayered) {
            // Resolved at once, so the layered sound must come first; otherwise the pointer
            // becomes null.
            if (p.Has(1)) s->layered = FindLayeredSound(p.U());
        } else if (p.key == kKeyLayer) {
            // An entry's properties sit in a nested container that follows the key. Without one no
            // entry is made, while an empty one still leaves an entry with defaults.
            FileChunk inner;
            if (!container.NextChild(inner)) return;
            ParameterEntry* e = Make<ParameterEntry>(s_entryPool);
            if (e == nullptr) return;
            Append(s->entries, e);
            ReadSoundProperties(inner, context, [&](Property& q, FileChunk&) {
                if (q.key == kKeyName) {
                    if (q.Has(1)) e->layerId = q.U();
                } else if (q.key == kKeyMapping && q.Has(3)) {
                    ParameterMapping* m = Make<ParameterMapping>(s_mappingPool);
                    if (m == nullptr) return;
                    // Parameter hash, curve hash and property hash are consecutive values, so
                    // these three reads must keep their order. The property's index is worked out
                    // once here and kept beside its hash.
                    m->parameterHash = q.U();
                    m->curve = FindCurve(q.U());   // among the curves read so far; none when missing
                    m->propertyHash = q.U();
                    m->propertyIndex = static_cast<int8_t>(ControllablePropertyIndex(m->propertyHash));
                    Append(e->mappings, m);
                }
            });
        }
    });
}

void ReadBus(FileChunk& props, const char* context) {
    // A new bus hangs under the master until a parent key moves it, so a missing or unknown parent
    // still leaves it connected.
    Bus* bus = Bus::Create(&MasterBus(), 0);
    if (bus == nullptr) {
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: no room for a bus: skipped\n", Name(context));
        return;
    }
    bool solo = false;
    ReadSoundProperties(props, context, [&](Property& p, FileChunk&) {
        switch (p.key) {
        case kKeyName: if (p.Has(1)) bus->SetNameHash(p.U()); break;
        case kKeyGain: if (p.Has(1)) bus->SetGain(ClampRead(p.F(), 0.0f, 1.0f), true); break;
        case kKeyParent:
            if (p.Has(1)) {
                const uint32_t hash = p.U();
                if (Bus* parent = FindBus(hash)) {
                    bus->Reparent(parent);
                } else {
                    SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: bus parent 0x%08x not read yet: the master "
                               "stays\n",
                               Name(context), hash);
                }
            }
            break;
        case kKeyDuck:
            if (p.Has(1)) {
                // The amount, attack and release read before the key stay.
                Bus* duck = FindBus(p.U());
                bus->SetDuck(duck, bus->DuckAmount(), bus->DuckAttack(), bus->DuckRelease());
            }
            break;
        case kKeyDuckAmount:
        case kKeyAttack:
        case kKeyRelease:
            if (p.Has(1)) {
                const float v = p.F();
                // SetDuck takes all four values at once, so the current ones are fetched and one
                // is replaced. That lets the duck keys arrive in any order.
                float amount = bus->DuckAmount(), attack = bus->DuckAttack(), release = bus->DuckRelease();
                if (p.key == kKeyDuckAmount) amount = ClampRead(v, 0.0f, 1.0f);
                if (p.key == kKeyAttack) attack = v;
                if (p.key == kKeyRelease) release = v;
                bus->SetDuck(bus->GetDuckBus(), amount, attack, release);
            }
            break;
        case kKeyMuteBus: bus->Mute(); break;
        case kKeySolo:
            bus->MarkSolo();
            solo = true;
            break;
        default: break;
        }
    });
    // Applied after the last property, when the name and parent of the bus are settled, even if
    // the solo key came before them.
    if (solo) ApplySolo(bus);
}


void ReadPreset(FileChunk& props, const char* context) { ReadReverbPresetRecord(props, context); }

// The first entry with the key wins; a null hook table counts as empty.
const ConfigurationHook* FindHook(const ConfigurationHook* hooks, int count, uint32_t key) {
    for (int i = 0; i < count && hooks; ++i)
        if (hooks[i].key == key) return &hooks[i];
    return nullptr;
}

// False means that an unknown record kind ended this container; records read before it remain.
// Running out of children gives true.
bool Load(FileChunk& container, const char* context, bool loadBanks, const ConfigurationHook* hooks, int hookCount,
          int depth) {
    // The top container has depth 0, so containers down to depth 8 are read and one at depth 9 is
    // skipped. This bounds the recursion on nested data, and the skip does not count as a failure.
    if (depth > kMaxDepth) {
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: containers nested more than %d deep: skipped\n",
                   Name(context), kMaxDepth);
        return true;
    }
    FileChunk child;
    while (container.NextChild(child)) {
        const uint32_t tag = child.Tag();
        // Hooks see the tag before any built-in rule does, so a hook on the bank tags takes those
        // chunks whatever loadBanks says.
        if (const ConfigurationHook* h = FindHook(hooks, hookCount, tag)) {
            h->hook(child, context, h->argument);
            continue;
        }
        if (tag == ChunkTag("DATA")) {
            if (child.Remaining() < 4) {
                SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: record without its kind: skipped\n", Name(context));
                continue;
            }
            const uint32_t kind = child.ReadU32();
            if (const ConfigurationHook* h = FindHook(hooks, hookCount, kind)) {
                FileChunk props;
                // A record spans two children: DATA holds the kind, and the next sibling holds the
                // properties. If that sibling is missing, the container has ended and the loop
                // stops.
                if (!container.NextChild(props)) break;
                h->hook(props, context, h->argument);
                continue;
            }
            void (*reader)(FileChunk&, const char*) = nullptr;
            switch (kind) {
            case kKindSound: case kKindSoundAlt: reader = &ReadSound; break;
            case kKindLayered: reader = &ReadLayered; break;
            case kKindParameter: reader = &ReadParameter; break;
            case kKindStream: case kKindStreamAlt: reader = &ReadStream; break;
            case kKindBus: reader = &ReadBus; break;
            case kKindSpace: reader = &ReadSpaceRecord; break;
            case kKindPreset: reader = &ReadPreset; break;
            case kKindCurve: reader = &ReadCurveRecord; break;
            default:
                SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: unknown record kind 0x%08x ends the container\n",
                           Name(context), kind);
                // Nothing here can read the properties of an unknown kind, so the rest of this
                // container is given up.
                return false;
            }
            FileChunk props;
            if (!container.NextChild(props)) break;
            reader(props, context);
        } else if (tag == ChunkTag("NAME") || tag == kTagIgnored) {
        } else if (tag == kTagBank || tag == kTagBankNested) {
            if (loadBanks) LoadBank(child, context, true, 0);
        } else if (tag == ChunkTag("snd_")) {
            // The nested container is read without hooks and with banks on, whatever the caller
            // chose. Its result is not used, so an unknown kind inside ends only the nested
            // container.
            Load(child, context, true, nullptr, 0, depth + 1);
        } else {
            // The tag is printed as four characters starting with its lowest byte.
            SoundDataLine("Snd::EngineBase::LoadConfiguration : Skipping chunk %c%c%c%c (0x%08x)\n",
                       static_cast<char>(tag), static_cast<char>(tag >> 8), static_cast<char>(tag >> 16),
                       static_cast<char>(tag >> 24), tag);
        }
    }
    return true;
}

}  // namespace

// Multiplies one setting, chosen by its property key, and marks it as given where it has a mark,
// so the scaled value counts like one from the data. A factor that is not finite is refused before
// anything changes; a key without a case returns false.
bool DefinitionBase::ScaleParameter(uint32_t key, float factor) {
    if (!std::isfinite(factor)) return false;
    Source3D::Properties& q = properties3d;
    auto given = [&](float& field, uint8_t bit, uint8_t* flags) {
        field *= factor;
        *flags |= bit;
    };
    auto given3d = [&](float& field, uint32_t bit) {
        field *= factor;
        q.flags |= bit;
    };
    switch (key) {
    case kKeyGain: given(gain, kGainGiven, &sourceFlags); return true;
    case kKeyPitch: given(pitch, kPitchGiven, &sourceFlags); return true;
    case kKeyReverb: given(reverbSend, kReverbGiven, &sourceFlags); return true;
    case kKeyPan: given(pan, 0x01, &panFlags); return true;
    case kKeyFirst3D: given3d(q.first, 0x01); return true;
    case kKeyInner: given3d(q.innerDistance, 0x02); return true;
    case kKeyMin: given3d(q.minDistance, 0x04); return true;
    case kKeyMute: given3d(q.muteDistance, 0x08); return true;
    case kKeyMax: given3d(q.maxDistance, 0x10); return true;
    case kKeyRollOff: given3d(q.rollOff, 0x20); return true;
    case kKeyInterval: rules.minInterval *= factor; return true;
    case kKeyPitchVar: rules.pitchVariation *= factor; return true;
    case kKeyProbability: rules.probability *= factor; return true;
    case kKeySpread: rules.intervalSpread *= factor; return true;
    case kKeyGainVar: rules.gainVariation *= factor; return true;
    default: return false;
    }
}

// The starting state before any key is read: routed to the master bus, with Doppler on (0x40) and
// none of the six distance marks set.
DefinitionBase::DefinitionBase() : bus(&MasterBus()) {
    properties3d.first = 0.0f;
    properties3d.innerDistance = 0.0f;
    properties3d.minDistance = 0.0f;
    properties3d.muteDistance = 1.0f;
    properties3d.maxDistance = 1.0f;
    properties3d.rollOff = 0.0f;
    properties3d.coneFloor = 0.6f;
    properties3d.probeDistance = 0.0f;
    properties3d.flags = 0x40;
}

// Hands the looping, reverb, pan and 3D settings to a source about to play. Pitch, gain, bus and
// priority are not among them.
void DefinitionBase::CopyPlayParameters(Source2D3D& to) const {
    // The two looping bits are cleared before they are copied, so a source used before does not
    // keep its old looping state.
    to.source_flags_ = static_cast<uint8_t>((to.source_flags_ & ~(Source::kLoopingGiven | Source::kLooping)) |
                                            (sourceFlags & (Source::kLoopingGiven | Source::kLooping)));
    to.reverb_send_ = reverbSend;
    to.source_flags_ |= Source::kReverbChanged;
    to.SetPanValue(pan);
    Source3D::Properties& p = to.properties_3d_;
    p.CopyDistances(properties3d);
    p.probeDistance = properties3d.probeDistance;
    // Replaces the six distance marks and the Doppler switch and leaves the source's other flag
    // bits alone.
    p.flags = (p.flags & ~(0x3Fu | Source3D::Properties::kDoppler)) |
              (properties3d.flags & (0x3Fu | Source3D::Properties::kDoppler));
    to.SetPositional((flags3d & 1) != 0);
}

int WeightedList::Count() const {
    int n = 0;
    for (WeightedItem* i = head; i; i = i->next) ++n;
    return n;
}

int LayeredSound::LayerCount() const {
    int n = 0;
    for (Layer* l = layers; l; l = l->next) ++n;
    return n;
}

// The hooks given here apply to the children of this container, not to nested ones.
bool EngineBase::LoadConfiguration(FileChunk& chunk, const char* context, bool loadBanks,
                                   const ConfigurationHook* hooks, int hookCount) {
    return Load(chunk, context, loadBanks, hooks, hookCount, 0);
}

// The result points at one static record that the next successful call overwrites, so the caller
// must read it before loading another bank. The int argument is ignored.
BankRecord* LoadBankChunk(FileChunk& chunk, const char* context, int, uint32_t bankValue) {
    static BankRecord s_record;
    Bank* bank = LoadBank(chunk, context, true, bankValue);
    if (bank == nullptr) return nullptr;
    // Set only for a stream bank loaded without an earlier bank's value; when bankValue is given,
    // this chunk is itself the data for that bank.
    s_record.needsCommonBank = (bank->stream && bankValue == 0) ? 1 : 0;
    s_record.bankValue = bank->nameHash;
    return &s_record;
}

// If two definitions share a hash, the one read first is found, because records are appended at
// the tail.
SoundDefinition* FindSoundDefinition(uint32_t h) {
    for (SoundDefinition* d = s_sounds; d; d = d->next)
        if (d->nameHash == h) return d;
    return nullptr;
}

const LayeredSound* FindLayeredSound(uint32_t h) {
    for (LayeredSound* d = s_layered; d; d = d->next)
        if (d->nameHash == h) return d;
    return nullptr;
}

const ParameterSound* FindParameterSound(uint32_t h) {
    for (ParameterSound* d = s_parameters; d; d = d->next)
        if (d->nameHash == h) return d;
    return nullptr;
}

StreamDefinition* FindStreamDefinition(uint32_t h) {
    for (StreamDefinition* d = s_streams; d; d = d->next)
        if (d->nameHash == h) return d;
    return nullptr;
}

int SoundDefinitionCount() {
    int n = 0;
    for (SoundDefinition* d = s_sounds; d; d = d->next) ++n;
    return n;
}

int StreamDefinitionCount() {
    int n = 0;
    for (StreamDefinition* d = s_streams; d; d = d->next) ++n;
    return n;
}

// Frees the records that refer to others before those they refer to: parameter sounds, then
// layered sounds, then sounds. Pointers obtained from the Find functions must not be used
// afterwards.
void DestroyAllDefinitions() {
    FreeCurves();
    while (ParameterSound* s = s_parameters) {
        s_parameters = s->next;
        while (ParameterEntry* e = s->entries) {
            s->entries = e->next;
            while (ParameterMapping* m = e->mappings) {
                e->mappings = m->next;
                s_mappingPool.Free(m);
            }
            s_entryPool.Free(e);
        }
        s_parameterPool.Free(s);
    }
    while (LayeredSound* s = s_layered) {
        s_layered = s->next;
        while (Layer* l = s->layers) {
            s->layers = l->next;
            s_layerPool.Free(l);
        }
        s_layeredPool.Free(s);
    }
    while (SoundDefinition* d = s_sounds) {
        s_sounds = d->next;
        // Frees only the definition's own items. A list borrowed through a template belongs to the
        // template and is freed with it, so no item is freed twice.
        FreeList(d->list);
        d->~SoundDefinition();
        s_soundPool.Free(d);
    }
    while (StreamDefinition* d = s_streams) {
        s_streams = d->next;
        FreeList(d->list);
        d->~StreamDefinition();
        s_streamPool.Free(d);
    }
}

}  // namespace Snd
