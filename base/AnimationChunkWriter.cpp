#include "base/AnimationChunkWriter.h"

#include <cstring>

#include "base/ChunkWriter.h"

namespace {

using A = AnimationChunkWriter;

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32(out, u);
}

void PutTag(std::vector<uint8_t>& out, const char (&t)[5]) { out.insert(out.end(), t, t + 4); }

}  // namespace

void AnimationChunkWriter::WriteZaff(ChunkWriter& w, const std::vector<Joint>& joints) {
    const size_t n = joints.size();
    std::vector<uint32_t> firstChild(n, 0), nextSibling(n, 0);
    // Children chain in joint order: each joint's first child is its first child
    // in the list, and each child points at the next child of the same parent.
    for (size_t i = 0; i < n; ++i) {
        if (joints[i].parent == 0) continue;
        size_t p = n;
        for (size_t k = 0; k < n; ++k)
            if (joints[k].name == joints[i].parent) {
                p = k;
                break;
            }
        if (p == n) continue;
        if (firstChild[p] == 0) {
            firstChild[p] = joints[i].name;
            continue;
        }
        size_t last = n;
        for (size_t k = 0; k < n; ++k)
            if (joints[k].name == firstChild[p]) last = k;
        while (last < n && nextSibling[last] != 0) {
            size_t next = n;
            for (size_t k = 0; k < n; ++k)
                if (joints[k].name == nextSibling[last]) next = k;
            last = next;
        }
        if (last < n) nextSibling[last] = joints[i].name;
    }
    w.Begin(ReversedTag("ZAFF"));
    w.Begin(ReversedTag("VERS")).U16(8).U16(0);
    w.End();
    w.Begin(ReversedTag("SIZE"));
    w.I32(0).I32(0).I32(0).I32(static_cast<int32_t>(n)).I32(0).I32(0).I32(0);
    w.End();
    w.Begin(ReversedTag("MTLS"));
    w.End();
    w.Begin(ReversedTag("JSTS"));
    w.End();
    w.Begin(ReversedTag("SKNS"));
    w.End();
    w.Begin(ReversedTag("SKEL"));
    for (size_t i = 0; i < n; ++i) {
        const Joint& j = joints[i];
        w.Begin(ReversedTag("JONT")).U32(j.name);
        for (float f : j.rotation) w.Float(f);
        for (float f : j.position) w.Float(f);
        w.U32(j.parent).U32(firstChild[i]).U32(nextSibling[i]).U32(0);   // 48 bytes
        w.End();
    }
    w.End();
    w.End();
}

void AnimationChunkWriter::WriteSkeletonBank(ChunkWriter& w, const std::string& bank, const std::vector<Joint>& joints) {
    w.Begin("zaf_");
    w.StringChunk("NAME", bank.c_str());
    w.Begin("BIN_");
    WriteZaff(w, joints);
    w.End();
    w.End();
}

std::vector<uint8_t> AnimationChunkWriter::SmnaBlock(const std::vector<Animation>& animations) {
    uint32_t channels = 0;
    for (const Animation& a : animations) channels += static_cast<uint32_t>(a.channels.size());
    std::vector<uint8_t> keys;
    std::vector<uint8_t> out;
    PutTag(out, "SMNA");
    PutU32(out, 0);
    PutU16(out, 8);
    PutU16(out, 0);
    PutU32(out, channels);
    PutU32(out, 0);
    PutU16(out, static_cast<uint16_t>(animations.size()));
    PutU16(out, 0);
    PutTag(out, "MINA");
    PutU32(out, 0);
    for (const Animation& a : animations) {
        uint64_t mask = 0;
        for (size_t c = 0; c < a.channels.size() && c < 64; ++c)
            if (a.channels[c].hasPosition) mask |= uint64_t{1} << c;
        PutU32(out, static_cast<uint32_t>(mask));
        PutU32(out, static_cast<uint32_t>(mask >> 32));
        PutU32(out, a.name);
        PutU16(out, a.frames);
        PutU16(out, static_cast<uint16_t>(a.channels.size()));
    }
    PutTag(out, "TNJA");
    PutU32(out, 0);
    auto track = [&](const std::vector<uint8_t>& t) {
        const uint32_t offset = static_cast<uint32_t>(keys.size());
        keys.insert(keys.end(), t.begin(), t.end());
        return offset;
    };
    for (const Animation& a : animations)
        for (const Channel& c : a.channels) {
            PutU32(out, c.joint);
            for (const auto& t : c.rotation) PutU32(out, track(t));
            for (const auto& t : c.position) PutU32(out, c.hasPosition ? track(t) : 0u);
            for (float b : c.bias) PutFloat(out, b);
            PutFloat(out, c.scale);
        }
    PutTag(out, "TADA");
    PutU32(out, 0);
    out.insert(out.end(), keys.begin(), keys.end());
    return out;
}

void AnimationChunkWriter::WriteAnimationBank(ChunkWriter& w, const std::string& bank,
                                              const std::vector<Animation>& animations,
                                              const std::vector<EventList>& events) {
    w.Begin("zaa_");
    w.StringChunk("NAME", bank.c_str());
    const std::vector<uint8_t> block = SmnaBlock(animations);
    w.Chunk("BIN_", block.data(), block.size());
    if (!events.empty()) {
        w.Begin("EVNT").U32(static_cast<uint32_t>(events.size()));
        for (const EventList& l : events) {
            w.String(l.animation.c_str()).U32(static_cast<uint32_t>(l.events.size()));
            for (const Event& e : l.events) w.U32(e.frame).String(e.name.c_str());
        }
        w.End();
    }
    w.End();
}

std::vector<uint8_t> AnimationChunkWriter::EncodeTrack(const std::vector<int16_t>& values) {
    std::vector<uint8_t> out;
    if (values.empty()) return out;
    PutU16(out, static_cast<uint16_t>(values[0]));
    int value = values[0];
    size_t i = 1;
    while (i < values.size()) {
        if (values[i] == value) {
            size_t hold = 0;
            while (i + hold < values.size() && values[i + hold] == value && hold < 255) ++hold;
            out.push_back(0x80);
            out.push_back(static_cast<uint8_t>(hold));
            i += hold;
            continue;
        }
        const int d = values[i] - value;
        if (d >= -126 && d <= 127) {
            out.push_back(static_cast<uint8_t>(static_cast<int8_t>(d)));
        } else {
            out.push_back(0x81);
            PutU16(out, static_cast<uint16_t>(values[i]));
        }
        value = values[i];
        ++i;
    }
    return out;
}
