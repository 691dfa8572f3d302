/*
 * Turns sound definition text into records of hashed keys and values, one for each accepted line,
 * and writes them through SoundChunkWriter. Parse takes the first word as the kind and the second
 * as the name, then walks the rest of the line, mostly in pairs of key and value. Layered, curve
 * and parameter lines go to helpers that share the word index with Parse and advance it over
 * longer entries. Names are stored as hashes and numbers as the bits of a float. A line with a
 * fault is logged and yields no record, and reading goes on.
 */
#include "tools/lvlbuild/SoundDefinitionSource.h"

#include <cmath>

#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceLines.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

using SW = SoundChunkWriter;

constexpr uint32_t kKindLayered = 0xA54A2138u;
constexpr uint32_t kKindCurve = 0xE657A914u;
constexpr uint32_t kKindParameter = 0x12EBD555u;
constexpr uint32_t kKeyLayer = 0x07A640F6u;
constexpr uint32_t kKeyPoint = 0x415B9110u;
// The same value as kKindCurve: there it is the kind of a record, here the key of a child inside a
// parameter record's layer.
constexpr uint32_t kKeyMapping = 0xE657A914u;
// Places in a layer's value list, which ParseLayerWords fills in the order ID, sound, delay, delay
// spread, duration, duration spread. A change to that order has to be made here too.
constexpr size_t kLayerDelaySpread = 3, kLayerDuration = 4, kLayerDurationSpread = 5;

struct Key {
    const char* name;
    uint32_t hash;
    bool isName;   // the value is a name (hashed), else a number
};

// Shared by sound and stream records. isName decides how the value is stored: 'bus tst_sfx' keeps
// a hash, 'gain 0.5' the bits of the float.
constexpr Key kSoundKeys[] = {
    {"bus", 0x5FD56DF9u, true},          {"group", 0x5FB91E8Cu, true},          {"template", 0xCA04EFE0u, true},
    {"pitch", 0xBD324AB1u, false},       {"gain", 0x1B5426FEu, false},          {"reverb", 0x6C408CFEu, false},
    {"loop", 0x7593992Du, false},        {"pan", 0x4F55EEECu, false},           {"positional", 0x1A8B16B5u, false},
    {"mindistance", 0xB835CF50u, false}, {"maxdistance", 0xE6915CF6u, false},   {"mutedistance", 0xE4B12EDFu, false},
    {"innerdistance", 0x80A163FEu, false}, {"rolloff", 0xAB59D4BBu, false},     {"doppler", 0x0FBA43F2u, false},
    {"priority", 0x94E4E309u, false},    {"priorityweight", 0xBA467EC4u, false}, {"probability", 0xA7930B6Eu, false},
    {"interval", 0x010B9ECAu, false},    {"intervalspread", 0xEDCE1E71u, false}, {"randomstart", 0x3AF79D76u, false},
    {"gainvariation", 0xF60B6465u, false}, {"pitchvariation", 0x35119EB8u, false}, {"mode", 0x4D5AF670u, false},
};
constexpr Key kBusKeys[] = {
    {"gain", 0x1B5426FEu, false},       {"parent", 0xEACDFCFDu, true},         {"duck", 0x247DB064u, true},
    {"duckamount", 0x5BA00EF7u, false}, {"duckattack", 0xD16089AAu, false},    {"duckrelease", 0xF247D163u, false},
    {"mute", 0xD6069F54u, false},       {"solo", 0xE9634B4Au, false},
};
constexpr Key kReverbKeys[] = {
    {"room", 0x5676AB7Du, false},         {"roomhf", 0x89695A93u, false},        {"roomrolloff", 0xB3571EDAu, false},
    {"decay", 0x1C098B3Cu, false},        {"decayhf", 0x80D9B27Eu, false},       {"reflections", 0xF2C65989u, false},
    {"reflectionsdelay", 0xBE463E19u, false}, {"reverb", 0x6C408CFEu, false},    {"reverbdelay", 0xB2F683D8u, false},
    {"diffusion", 0xC8A3E804u, false},    {"density", 0x72B9059Bu, false},       {"hfreference", 0xE1A099A8u, false},
};
// 'reverb' takes a name here, under another hash than the number of the same word in a sound
// record.
constexpr Key kSpaceKeys[] = {{"reverb", 0xABD36816u, true}, {"priority", 0x94E4E309u, false}};
// Music tracks: the streamed sound, the two fades, the three play times and the priority.
constexpr Key kMusicKeys[] = {
    {"soundstream", HashName("soundstream"), true}, {"fadein", HashName("FadeInTime"), false},
    {"fadeout", HashName("FadeOutTime"), false},    {"priority", HashName("Priority"), false},
    {"minplay", 0x6813BE83u, false},                {"maxplay", 0x319A9661u, false},
    {"replaydelay", 0x35724887u, false},
};

template <size_t N>
const Key* Find(const Key (&keys)[N], const std::string& name) {
    for (const Key& k : keys)
        if (name == k.name) return &k;
    return nullptr;
}

// The finite test matters because values are stored as raw bits, where an infinity or NaN would
// pass into the chunk unnoticed.
bool FiniteNumber(const std::string& word, float& f) { return SourceText::ParseFloat(word, f) && std::isfinite(f); }

// The pair at `i` of a layered line: "layer ID SOUND DELAY" opens a layer
// (its words take the next two places too); "delayspread", "duration" and
// "durationspread" set the last layer's value.
bool ParseLayerWords(const std::vector<std::string>& words, size_t& i, std::vector<SW::Property>& out,
                     const std::string& file, int lineNo, BuildLog& log) {
    const std::string& k = words[i];
    if (k == "layer") {
        float delay = 0;
        // The highest index used is i + 3, so a layer cut short by the end of the line is refused
        // before its words are read.
        if (i + 3 >= words.size() || !FiniteNumber(words[i + 3], delay)) {
            log.Error(file, lineNo, "a layer is: layer ID SOUND DELAY (a finite number of seconds)");
            return false;
        }
        // The spreads start at 0 and the duration at the largest finite float; the keys after the
        // layer overwrite them in place.
        out.push_back({kKeyLayer,
                       {HashName(words[i + 1].c_str()), HashName(words[i + 2].c_str()), SW::FloatBits(delay),
                        SW::FloatBits(0.0f), SW::FloatBits(3.4028235e38f), SW::FloatBits(0.0f)},
                       {}});
        // The caller's loop adds 2 more, which makes up the 4 words of the entry: after a layer at
        // index 2 the next key is read at index 6.
        i += 2;
        return true;
    }
    // 0 can mark an unknown key because place 0 holds the layer's ID, which none of these keys
    // sets.
    const size_t slot = k == "delayspread" ? kLayerDelaySpread : k == "duration" ? kLayerDuration
                        : k == "durationspread" ? kLayerDurationSpread : 0;
    if (slot == 0) {
        log.Error(file, lineNo, "'%s' is not a key of a layered record", k.c_str());
        return false;
    }
    float f = 0;
    if (i + 1 >= words.size() || !FiniteNumber(words[i + 1], f)) {
        log.Error(file, lineNo, "'%s' takes a finite number", k.c_str());
        return false;
    }
    // The first property is the record's name, put there by Parse, so fewer than two properties
    // means that no layer has been opened yet.
    if (out.size() < 2 || out.back().key != kKeyLayer) {
        log.Error(file, lineNo, "'%s' follows a layer", k.c_str());
        return false;
    }
    // A key given twice for one layer keeps the last value.
    out.back().values[slot] = SW::FloatBits(f);
    return true;
}

// "point X Y" of a curve line (finite numbers; the reader sorts them by x).
bool ParseCurveWords(const std::vector<std::string>& words, size_t& i, std::vector<SW::Property>& out,
                     const std::string& file, int lineNo, BuildLog& log) {
    float x = 0, y = 0;
    if (words[i] != "point" || i + 2 >= words.size() || !FiniteNumber(words[i + 1], x) ||
        !FiniteNumber(words[i + 2], y)) {
        log.Error(file, lineNo, "a curve takes points: point X Y (finite numbers)");
        return false;
    }
    out.push_back({kKeyPoint, {SW::FloatBits(x), SW::FloatBits(y)}, {}});
    // One step here and two in the caller's loop pass the 3 words of a point: after 'point 0 1' at
    // index 2 the next is read at index 5.
    ++i;
    return true;
}

// The controllable properties a mapping names, in the sound library's index
// order (sound/ControllableProperty.h; the builder links no sound code).
constexpr Key kControlled[] = {
    {"gain", 0x1B5426FEu, false},         {"pitch", 0xBD324AB1u, false},        {"reverb", 0x6C408CFEu, false},
    {"pan", 0x4F55EEECu, false},          {"mindistance", 0xB835CF50u, false},  {"mutedistance", 0xE4B12EDFu, false},
    {"maxdistance", 0xE6915CF6u, false},  {"rolloff", 0xAB59D4BBu, false},      {"trigger", 0x75413203u, false},
    {"first3d", 0x1CE8C2E1u, false},      {"innerdistance", 0x80A163FEu, false},
};

// The hash of a controllable property by word or as "0x" hash; 0 for none.
uint32_t ControlledProperty(const std::string& word) {
    if (const Key* k = Find(kControlled, word)) return k->hash;
    int64_t hash = 0;
    // A hash passes only if the table holds it: 0x1B5426FE is gain and is returned, a hash outside
    // the table gives 0. No entry has the hash 0, so 0 is free to mean none.
    if (!SourceText::HasHexPrefix(word) || !SourceText::ParseInteger(word, 0, 0xFFFFFFFFll, hash)) return 0;
    for (const Key& k : kControlled)
        if (k.hash == static_cast<uint32_t>(hash)) return k.hash;
    return 0;
}

// The pair at `i` of a parameter line: "layered NAME", "layer ID" (opens a
// layer entry), "mapping PARAMETER CURVE PROPERTY" (of the last layer; its
// words take the next two places too).
bool ParseParameterWords(const std::vector<std::string>& words, size_t& i, std::vector<SW::Property>& out,
                         const std::string& file, int lineNo, BuildLog& log) {
    const std::string& k = words[i];
    // These entries take two words, which the caller's loop steps over by itself. When the second
    // word is absent the test fails and the general message below reports it.
    if ((k == "layered" || k == "layer") && i + 1 < words.size()) {
        const uint32_t hash = HashName(words[i + 1].c_str());
        // The layered reference is a plain value, while a layer has no values of its own: its ID
        // becomes the first child, and the mappings that follow are added behind it.
        if (k == "layered")
            out.push_back({kKindLayered, {hash}, {}});
        else
            out.push_back({kKeyLayer, {}, {}, {{SW::kKeyName, {hash}, {}}}});
        return true;
    }
    if (k != "mapping" || i + 3 >= words.size()) {
        log.Error(file, lineNo, "a parameter line takes: layered NAME, layer ID, mapping PARAMETER CURVE PROPERTY");
        return false;
    }
    // Only the last property counts, so a 'layered' placed between a layer and its mapping makes
    // the mapping fail.
    if (out.empty() || out.back().key != kKeyLayer) {
        log.Error(file, lineNo, "a mapping follows a layer");
        return false;
    }
    const uint32_t property = ControlledProperty(words[i + 3]);
    if (property == 0) {
        log.Error(file, lineNo, "'%s' is not a controllable property", words[i + 3].c_str());
        return false;
    }
    out.back().children.push_back(
        {kKeyMapping, {HashName(words[i + 1].c_str()), HashName(words[i + 2].c_str()), property}, {}});
    // The caller's step of 2 completes the 4 words of a mapping.
    i += 2;
    return true;
}

}  // namespace

// Replaces the records of an earlier call. On false records_ still holds the lines that passed, so
// the result has to be looked at before Write.
bool SoundDefinitionSource::Parse(const std::string& text, const std::string& file, BuildLog& log, bool music) {
    records_.clear();
    bool ok = true;
    SourceLines in(text, file, log);
    while (in.Next()) {
        const int lineNo = in.LineNo();
        const std::vector<std::string>& words = in.Words();
        if (words.size() < 2) {
            log.Error(file, lineNo, "a record line is: kind name [key value ...]");
            ok = false;
            continue;
        }
        Record r;
        const std::string& kind = words[0];
        r.kind = kind == "sound" ? SW::kKindSound : kind == "bus" ? SW::kKindBus : kind == "reverb" ? SW::kKindReverb
                 : kind == "space" ? SW::kKindSpace : kind == "stream" ? SW::kKindStream
                 : kind == "music" ? SW::kKindMusic : kind == "layered" ? kKindLayered
                 : kind == "curve" ? kKindCurve : kind == "parameter" ? kKindParameter : 0;
        if (music != (r.kind == SW::kKindMusic)) {
            if (music)
                log.Error(file, lineNo, "'%s' is not a record of a music list (music)", kind.c_str());
            else
                log.Error(file, lineNo, "'%s' is not a record kind (sound, stream, layered, curve, parameter, bus, reverb, space)", kind.c_str());
            ok = false;
            continue;
        }
        // The name goes in ahead of the other properties; ParseLayerWords counts on it being
        // there.
        r.properties.push_back({SW::kKeyName, {HashName(words[1].c_str())}, {}});
        bool lineOk = true;
        for (size_t i = 2; i < words.size() && lineOk; i += 2) {
            const std::string& k = words[i];
            const bool played = kind == "sound" || kind == "stream";
            // These two keys take the rest of the line, hence the break at the end. They have to
            // come last, as a key word after them would be read as one more name.
            if ((kind == "sound" && k == "samples") || (kind == "stream" && k == "segments")) {
                SW::Property p{kind == "sound" ? SW::kKeySamples : SW::kKeySegments, {}, {}};
                for (size_t s = i + 1; s < words.size(); ++s) {
                    std::string id = words[s];
                    float weight = 1.0f;
                    // 'tst_shot:3' gives the id tst_shot with weight 3, a plain 'tst_shot' has
                    // weight 1. The split is at the first colon.
                    const size_t colon = id.find(':');
                    if (colon != std::string::npos) {
                        // Written as !(weight > 0) so that NaN, which fails every ordered
                        // comparison, is refused too.
                        if (!SourceText::ParseFloat(id.substr(colon + 1), weight) || !(weight > 0) || !std::isfinite(weight)) {
                            log.Error(file, lineNo, "'%s': a sample weight is a number above 0", words[s].c_str());
                            lineOk = false;
                        }
                        id = id.substr(0, colon);
                    }
                    p.list.push_back({HashName(id.c_str()), weight});
                }
                if (p.list.empty()) {
                    log.Error(file, lineNo, "'%s' names at least one", k.c_str());
                    lineOk = false;
                }
                r.properties.push_back(p);
                break;
            }
            if (kind == "layered" || kind == "curve" || kind == "parameter") {
                const bool parsed = kind == "layered" ? ParseLayerWords(words, i, r.properties, file, lineNo, log)
                                    : kind == "curve" ? ParseCurveWords(words, i, r.properties, file, lineNo, log)
                                                      : ParseParameterWords(words, i, r.properties, file, lineNo, log);
                if (!parsed) lineOk = false;
                continue;
            }
            if (i + 1 >= words.size()) {
                log.Error(file, lineNo, "key '%s' without a value", k.c_str());
                lineOk = false;
                break;
            }
            const std::string& v = words[i + 1];
            // Only stream records know this key, where the same word is both the kind and a key.
            // It is a named local because key may point at it until the end of the pass; the same
            // holds for raw below.
            const Key streamName{"stream", SW::kKeyStreamName, true};
            const Key* key = kind == "stream" && k == "stream" ? &streamName
                             : played ? Find(kSoundKeys, k) : kind == "bus" ? Find(kBusKeys, k)
                             : kind == "reverb" ? Find(kReverbKeys, k) : kind == "music" ? Find(kMusicKeys, k)
                             : Find(kSpaceKeys, k);
            Key raw{"", 0, false};
            int64_t hash = 0;
            // A key can also be given as its hash when no table word matches, and the value then
            // decides its own type: '0x1B5426FE 0.5' stores a number, while a value that does not
            // read as a number is hashed as a name.
            if (key == nullptr && SourceText::HasHexPrefix(k) && SourceText::ParseInteger(k, 0, 0xFFFFFFFFll, hash)) {
                float f = 0;
                raw = {"", static_cast<uint32_t>(hash), !SourceText::ParseFloat(v, f)};
                key = &raw;
            }
            if (key == nullptr) {
                log.Error(file, lineNo, "'%s' is not a key of a %s record", k.c_str(), kind.c_str());
                lineOk = false;
                break;
            }
            if (key->isName) {
                r.properties.push_back({key->hash, {HashName(v.c_str())}, {}});
                continue;
            }
            float f = 0;
            // A number given under a raw hash is parsed a second time here, which applies the
            // finite test to it as well.
            if (!SourceText::ParseFloat(v, f) || !std::isfinite(f)) {
                log.Error(file, lineNo, "'%s %s': the value is not a finite number", k.c_str(), v.c_str());
                lineOk = false;
                break;
            }
            r.properties.push_back({key->hash, {SW::FloatBits(f)}, {}});
        }
        // The partly filled record is dropped whole, including the properties that were read
        // before the fault.
        if (!lineOk) {
            ok = false;
            continue;
        }
        records_.push_back(std::move(r));
    }
    return ok && !in.Failed();
}

// The records go out one after another in line order, with no chunk opened around them here.
void SoundDefinitionSource::Write(ChunkWriter& w) const {
    for (const Record& r : records_) SW::WriteRecord(w, r.kind, r.properties);
}
