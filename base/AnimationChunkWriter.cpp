/*
 * Turns joint hierarchies and per-frame keys into nested bank chunks. Keys go through two stages:
 * Encode quantizes each channel into byte tracks, then EncodedAnimations lays the tracks out
 * behind the records that hold their offsets. Skeleton writes the joint links as they stand, so
 * LinkJoints has to run before it unless the caller has filled them in. The methods share no state
 * beyond the ChunkWriter passed in, and the order of calls on it is the order of the data in the
 * bank.
 */
#include "base/AnimationChunkWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/VectorMath.h"

namespace {

constexpr int kMaxChannels = 64;
constexpr int16_t kMaxRotationValue = 2047;

// The format may use one or both numbers; printf ignores a surplus argument, so messages with a
// single placeholder leave b at 0.
void Fail(std::string* error, const char* format, unsigned a, unsigned b = 0) {
    if (error == nullptr) return;
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    *error = text;
}

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Maps -1..1 onto -2047..2047: 0.25 gives 511.75 and is stored as 512, -1 gives -2047. The clamp
// comes before the cast because converting an out-of-range float to an integer is undefined.
int16_t QuantizeRotation(float v) {
    const float scaled = std::round(v / AnimationChunkWriter::kRotationStep);
    return static_cast<int16_t>(std::clamp(scaled, -static_cast<float>(kMaxRotationValue),
                                            static_cast<float>(kMaxRotationValue)));
}

float Component(const Quaternion& q, int i) { return i == 0 ? q.x : i == 1 ? q.y : i == 2 ? q.z : q.w; }
float Component(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

}  // namespace

bool AnimationChunkWriter::EncodeAll(const std::vector<Animation>& animations, std::vector<EncodedAnimation>* out,
                                     std::string* error) {
    // The bank header stores this count in 16 bits; 65536 animations would be written as 0.
    if (animations.size() > 0xFFFF) {
        Fail(error, "%u animations in one bank (at most 65535)", static_cast<unsigned>(animations.size()));
        return false;
    }
    out->assign(animations.size(), EncodedAnimation{});
    for (size_t i = 0; i < animations.size(); ++i)
        if (!Encode(animations[i], &(*out)[i], error)) return false;
    return true;
}

void AnimationChunkWriter::LinkJoints(std::vector<Joint>& joints) {
    // Old links are cleared first, so the function can be run again after joints are added or
    // reparented.
    for (Joint& j : joints) j.firstChild = j.nextSibling = 0;
    // Walking backwards and pushing each child in front keeps the given order.
    for (size_t i = joints.size(); i-- > 0;) {
        if (joints[i].parent == 0) continue;
        // The first joint with the parent's name wins. If no joint has that name, the child stays
        // out of every sibling list but keeps its parent id.
        for (Joint& p : joints) {
            if (p.name != joints[i].parent) continue;
            // For children A and B, in that order, B is linked first; A then takes B as its next
            // sibling and becomes the first child.
            joints[i].nextSibling = p.firstChild;
            p.firstChild = joints[i].name;
            break;
        }
    }
}

void AnimationChunkWriter::Skeleton(ChunkWriter& w, const std::vector<Joint>& joints, const std::vector<JointSet>& sets) {
    w.Begin(ChunkTagBigEndian("ZAFF"));
    w.Begin(ChunkTagBigEndian("VERS")).U16(8).U16(0).End();
    w.Begin(ChunkTagBigEndian("SIZE"));
    // The second and fourth words are the numbers of JSET and JONT chunks written below and must
    // stay in step with those loops.
    w.I32(0).I32(static_cast<int32_t>(sets.size())).I32(0).I32(static_cast<int32_t>(joints.size()));
    w.I32(0).I32(0).I32(0);
    w.End();
    w.Begin(ChunkTagBigEndian("MTLS")).End();
    w.Begin(ChunkTagBigEndian("JSTS"));
    for (const JointSet& s : sets) {
        w.Begin(ChunkTagBigEndian("JSET"));
        w.U32(static_cast<uint32_t>(s.joints.size()));
        for (uint32_t v : s.joints) w.U32(v);
        w.U32(static_cast<uint32_t>(s.extra.size()));
        for (uint32_t v : s.extra) w.U32(v);
        w.End();
    }
    w.End();
    w.Begin(ChunkTagBigEndian("SKNS")).End();
    w.Begin(ChunkTagBigEndian("SKEL"));
    for (const Joint& j : joints) {
        w.Begin(ChunkTagBigEndian("JONT"));
        // The field order is fixed by the record: eleven four-byte values make 44 bytes, and the
        // zero word after them brings it to 48.
        w.U32(j.name);
        w.Float(j.rotation.x).Float(j.rotation.y).Float(j.rotation.z).Float(j.rotation.w);
        w.Float(j.position.x).Float(j.position.y).Float(j.position.z);
        w.U32(j.parent).U32(j.firstChild).U32(j.nextSibling);
        w.U32(0);   // the record's room: 48 bytes
        w.End();
    }
    w.End();
    w.End();
}

void AnimationChunkWriter::SkeletonBank(ChunkWriter& w, const char* bank, const std::vector<Joint>& joints,
                                        const std::vector<JointSet>& sets) {
    w.Begin("zaf_");
    w.StringChunk("NAME", bank);
    w.Begin("BIN_");
    Skeleton(w, joints, sets);
    w.End();
    w.End();
}

// The values 10, 10, 10, 10, 12, 500 become 0A 00 (start), 80 03 (hold three frames), 02 (add 2)
// and 81 F4 01 (set 500).
std::vector<uint8_t> AnimationChunkWriter::EncodeTrack(const std::vector<int16_t>& values) {
    std::vector<uint8_t> out;
    // An empty list still yields a two-byte start value of 0, so an encoded track is never empty.
    // EncodedAnimations relies on this to recognise channels with position tracks.
    const int16_t start = values.empty() ? 0 : values[0];
    out.push_back(static_cast<uint8_t>(start));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(start) >> 8));
    size_t i = 1;
    while (i < values.size()) {
        // A run of three or more equal frames is cheaper held than as zero deltas.
        size_t run = 0;
        while (i + run < values.size() && values[i + run] == values[i - 1] && run < 255) ++run;
        // The run is capped at 255 because its length is one byte. A track of 300 equal values has
        // 299 frames after the start, coded as a hold of 255 and another of 44.
        if (run >= 3) {
            out.push_back(0x80);
            out.push_back(static_cast<uint8_t>(run));
            i += run;
            continue;
        }
        const int delta = values[i] - values[i - 1];
        // As bytes, -128 and -127 are 0x80 and 0x81, the hold and set codes, so a delta may go no
        // lower than -126.
        if (delta >= -126 && delta <= 127) {
            out.push_back(static_cast<uint8_t>(static_cast<int8_t>(delta)));
        } else {
            out.push_back(0x81);
            out.push_back(static_cast<uint8_t>(values[i]));
            out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(values[i]) >> 8));
        }
        ++i;
    }
    return out;
}

// On failure *out may already hold the name and the channels encoded so far, so its contents count
// only when the result is true.
bool AnimationChunkWriter::Encode(const Animation& animation, EncodedAnimation* out, std::string* error) {
    if (out == nullptr) return false;
    const size_t frames = animation.frameCount;
    if (frames == 0) {
        Fail(error, "animation %08x has no frames", animation.name);
        return false;
    }
    // The limit matches the 64-bit mask in which EncodedAnimations marks the channels that have
    // position tracks.
    if (animation.channels.size() > kMaxChannels) {
        Fail(error, "animation %08x has %u channels (at most 64)", animation.name,
             static_cast<unsigned>(animation.channels.size()));
        return false;
    }
    out->name = animation.name;
    out->frameCount = animation.frameCount;
    out->channels.clear();
    for (const Channel& c : animation.channels) {
        // Together with the frame check above, this makes index 0 valid for the rotations, and for
        // the positions when there are any.
        if (c.rotations.size() != frames || (!c.positions.empty() && c.positions.size() != frames)) {
            Fail(error, "a channel of animation %08x has keys for other than its %u frames", animation.name,
                 static_cast<unsigned>(frames));
            return false;
        }
        EncodedChannel e;
        e.joint = c.joint;
        // Rotations: each key on the same side as the one before, so the values change smoothly.
        std::vector<int16_t> values[4];
        Quaternion previous = c.rotations[0];
        for (size_t f = 0; f < frames; ++f) {
            Quaternion q = c.rotations[f];
            if (!Finite(q)) {
                Fail(error, "a rotation of animation %08x at frame %u is not finite", animation.name,
                     static_cast<unsigned>(f));
                return false;
            }
            // q and -q are the same rotation, but a sign change between neighbours would cost
            // large deltas on all the larger components. The comparison is with the previous key
            // as stored, after its own flip, so a chosen sign carries on through the track.
            if (f > 0 && D3DXQuaternionDot(&q, &previous) < 0.0f) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
            D3DXQuaternionNormalize(&q, &q);
            previous = q;
            for (int k = 0; k < 4; ++k) values[k].push_back(QuantizeRotation(Component(q, k)));
        }
        for (int k = 0; k < 4; ++k) e.rotation[k] = EncodeTrack(values[k]);

        // Positions: a constant one is the bias alone; else centred on the bias over 16 bits.
        bool moves = false;
        for (const Vector3& p : c.positions) {
            if (!IsFinite(p)) {
                Fail(error, "a position of animation %08x is not finite", animation.name);
                return false;
            }
            moves = moves || !(p == c.positions[0]);
        }
        // The position tracks stay empty here and the scale keeps its default of 1. Keys that are
        // all equal take precedence over the channel's constant position.
        if (!moves) {
            e.bias = c.positions.empty() ? c.position : c.positions[0];
            if (!IsFinite(e.bias)) {
                Fail(error, "the position of a channel of animation %08x is not finite", animation.name);
                return false;
            }
        } else {
            Vector3 lo = c.positions[0], hi = c.positions[0];
            for (const Vector3& p : c.positions) {
                D3DXVec3Minimize(&lo, &lo, &p);
                D3DXVec3Maximize(&hi, &hi, &p);
            }
            e.bias = (lo + hi) * 0.5f;
            // One scale serves all three axes, so the widest sets it. If x runs from 0 to 2 and y
            // from 0 to 0.5, the bias is (1, 0.25) and half is 1: x = 2 is stored as 32767 and y =
            // 0.5 as 8192.
            const float half = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) * 0.5f;
            // The fallback keeps the division below from dividing by zero.
            e.scale = half > 0.0f ? half / 32767.0f : 1.0f;
            for (int k = 0; k < 3; ++k) {
                std::vector<int16_t> track;
                for (const Vector3& p : c.positions) {
                    const float v = std::round((Component(p, k) - Component(e.bias, k)) / e.scale);
                    track.push_back(static_cast<int16_t>(std::clamp(v, -32767.0f, 32767.0f)));
                }
                // Once one axis moves, all three get a track, even an axis that stands still.
                e.position[k] = EncodeTrack(track);
            }
        }
        out->channels.push_back(std::move(e));
    }
    return true;
}

bool AnimationChunkWriter::Animations(ChunkWriter& w, const std::vector<Animation>& animations, std::string* error) {
    std::vector<EncodedAnimation> encoded;
    if (!EncodeAll(animations, &encoded, error)) return false;
    EncodedAnimations(w, encoded);
    return true;
}

void AnimationChunkWriter::EncodedAnimations(ChunkWriter& w, const std::vector<EncodedAnimation>& animations) {
    uint32_t channels = 0;
    for (const EncodedAnimation& a : animations) channels += static_cast<uint32_t>(a.channels.size());
    w.Text("SMNA").U32(0).U16(8).U16(0).U32(channels).U32(0);
    w.U16(static_cast<uint16_t>(animations.size())).U16(0);

    w.Text("MINA").U32(0);
    for (const EncodedAnimation& a : animations) {
        // Bit c is set when channel c has position tracks: channels 0 and 2 give 5. The low word
        // is written first.
        uint64_t mask = 0;
        // The bound on c also keeps the shift defined, as shifting a 64-bit value by 64 is not.
        for (size_t c = 0; c < a.channels.size() && c < 64; ++c)
            if (!a.channels[c].position[0].empty() || !a.channels[c].position[1].empty() ||
                !a.channels[c].position[2].empty())
                mask |= uint64_t{1} << c;
        w.U32(static_cast<uint32_t>(mask)).U32(static_cast<uint32_t>(mask >> 32)).U32(a.name);
        w.U16(a.frameCount).U16(static_cast<uint16_t>(a.channels.size()));
    }

    // Key data: every track in turn; the channel records give their offsets.
    std::vector<uint8_t> keys;
    // Offsets count from the first key byte, not from the start of the block: after a first track
    // of 6 bytes at 0, the next is placed at 6.
    auto place = [&keys](const std::vector<uint8_t>& track) {
        const uint32_t at = static_cast<uint32_t>(keys.size());
        keys.insert(keys.end(), track.begin(), track.end());
        return at;
    };
    w.Text("TNJA").U32(0);
    for (const EncodedAnimation& a : animations) {
        for (size_t ci = 0; ci < a.channels.size(); ++ci) {
            const EncodedChannel& c = a.channels[ci];
            // This must agree with the mask test above. A channel without position tracks gets
            // offset 0, which is also where the first rotation track lies, so only the mask tells
            // the two apart.
            const bool positions = ci < 64 && (!c.position[0].empty() || !c.position[1].empty() || !c.position[2].empty());
            w.U32(c.joint);
            for (int k = 0; k < 4; ++k) w.U32(place(c.rotation[k]));
            for (int k = 0; k < 3; ++k) w.U32(positions ? place(c.position[k]) : 0);
            w.Float(c.bias.x).Float(c.bias.y).Float(c.bias.z).Float(c.scale);
        }
    }
    // The key bytes can only follow the channel records, since writing those records is what fills
    // the buffer.
    w.Text("TADA").U32(0);
    w.Bytes(keys.data(), keys.size());
}

void AnimationChunkWriter::Events(ChunkWriter& w, const std::vector<EventList>& lists) {
    w.Begin("EVNT");
    w.U32(static_cast<uint32_t>(lists.size()));
    for (const EventList& l : lists) {
        w.String(l.animation.c_str());
        w.U32(static_cast<uint32_t>(l.events.size()));
        for (const Event& e : l.events) w.U32(e.frame).String(e.name.c_str());
    }
    w.End();
}

bool AnimationChunkWriter::AnimationBank(ChunkWriter& w, const char* bank, const std::vector<Animation>& animations,
                                         const std::vector<EventList>& events, std::string* error) {
    std::vector<EncodedAnimation> encoded;
    // Encoding finishes before the first Begin, so a rejected animation leaves the writer
    // untouched instead of holding an open chunk.
    if (!EncodeAll(animations, &encoded, error)) return false;
    w.Begin("zaa_");
    w.StringChunk("NAME", bank);
    w.Begin("BIN_");
    EncodedAnimations(w, encoded);
    w.End();
    // The test is on the lists, so a single list without events still produces an EVNT chunk.
    if (!events.empty()) Events(w, events);
    w.End();
    return true;
}
