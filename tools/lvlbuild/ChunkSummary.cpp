/*
 * Sums up one chunk in a line of text by reading a few fields at fixed offsets of its payload. Of
 * splits the payload into child chunks, picks the ones it needs by tag and checks their size
 * before it reads from them. The helpers pass around pointers into the caller's buffer, so that
 * buffer has to stay alive during the call. An empty result means that the tag has no summary here
 * or that a required part is absent or too short.
 */
#include "tools/lvlbuild/ChunkSummary.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/ChunkTag.h"
#include "base/NameHash.h"

namespace {

struct Piece {
    uint32_t tag = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Copied with memcpy because the address need not be aligned to 4; the bytes are taken in the
// host's order.
uint32_t U32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Walks headers of 8 bytes (tag, then size), each followed by its payload, and rounds up to 4 for
// the next one: a payload of 5 at offset 0 ends at 13, so the next header is at 16. One size that
// runs past the end discards the whole list, since nothing after it could be located. Fewer than 8
// bytes left over are ignored.
std::vector<Piece> Children(const uint8_t* data, size_t size) {
    std::vector<Piece> out;
    size_t at = 0;
    while (at + 8 <= size) {
        Piece c{U32(data + at), data + at + 8, U32(data + at + 4)};
        if (c.size > size - at - 8) return {};
        out.push_back(c);
        at = (at + 8 + c.size + 3) & ~size_t{3};
    }
    return out;
}

// Gives the first match. The pointer leads into the vector, which must outlive it and not grow
// meanwhile.
const Piece* Find(const std::vector<Piece>& v, uint32_t tag) {
    for (const Piece& c : v)
        if (c.tag == tag) return &c;
    return nullptr;
}

// Stops at the first zero byte or at the end of the payload, so an unterminated name is not read
// past its chunk.
std::string Text(const Piece* p) {
    if (p == nullptr) return "?";
    return std::string(reinterpret_cast<const char*>(p->data), strnlen(reinterpret_cast<const char*>(p->data), p->size));
}

std::string Format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* f, ...) {
    // A result is cut to 511 characters.
    char buffer[512];
    va_list a;
    va_start(a, f);
    std::vsnprintf(buffer, sizeof buffer, f, a);
    va_end(a);
    return buffer;
}

std::string FormatName(uint32_t f) {
    if (f == ChunkTag("DXT1")) return "DXT1";
    if (f == 21) return "A8R8G8B8";
    if (f == 23) return "R5G6B5";
    return Format("%u", f);
}

}  // namespace

std::string ChunkSummary::Of(uint32_t tag, const uint8_t* data, size_t size) {
    const std::vector<Piece> kids = Children(data, size);
    if (tag == ChunkTag("skel")) {
        const Piece* info = Find(kids, ChunkTag("INFO"));
        if (info == nullptr || info->size < 5) return "";
        const std::string name = Text(info);
        // The name, its zero byte and a count of 4 bytes must fit: for "abc" that is 3 + 5 = 8
        // bytes, with the count at offset 4.
        if (info->size < name.size() + 5) return "";
        return Format("skel \"%s\": %u bones", name.c_str(), U32(info->data + name.size() + 1));
    }
    if (tag == ChunkTag("modl")) {
        std::string out = "modl \"" + Text(Find(kids, ChunkTag("NAME"))) + "\": ";
        std::string parts;
        int segments = 0;
        for (const Piece& c : kids) {
            if (c.tag != ChunkTag("segm")) continue;
            // Counted before INFO is checked, so the total includes segments that get no bracketed
            // details.
            ++segments;
            const std::vector<Piece> s = Children(c.data, c.size);
            const Piece* info = Find(s, ChunkTag("INFO"));
            const Piece* bmap = Find(s, ChunkTag("BMAP"));
            const Piece* mnam = Find(s, ChunkTag("MNAM"));
            if (info == nullptr || info->size < 12) continue;
            parts += Format("%s[%s: %u vertices, %u triangles", parts.empty() ? "" : " ", mnam ? Text(mnam).c_str() : "",
                            U32(info->data + 4), U32(info->data + 8));
            if (bmap != nullptr && bmap->size >= 4) parts += Format(", palette %u bones", U32(bmap->data));
            if (Find(s, ChunkTag("SKIN")) != nullptr) parts += ", processor skinning";
            parts += "]";
        }
        return out + Format("%d segments ", segments) + parts;
    }
    if (tag == ChunkTag("tex_")) {
        std::string formats;
        unsigned width = 0, height = 0, levels = 0;
        for (const Piece& c : kids) {
            if (c.tag != ChunkTag("FMT_")) continue;
            const std::vector<Piece> f = Children(c.data, c.size);
            const Piece* info = Find(f, ChunkTag("INFO"));
            if (info == nullptr || info->size < 12) continue;
            formats += (formats.empty() ? "" : " ") + FormatName(U32(info->data));
            // Sizes are 16-bit values with the low byte first: bytes 00 01 give 256. With several
            // formats, the sizes of the last readable one remain, while the format names add up.
            width = info->data[4] | info->data[5] << 8;
            height = info->data[6] | info->data[7] << 8;
            levels = info->data[10] | info->data[11] << 8;
        }
        return Format("tex_ \"%s\": %u x %u, %u levels, %s", Text(Find(kids, ChunkTag("NAME"))).c_str(), width, height, levels,
                      formats.c_str());
    }
    if (tag == ChunkTag("zaf_")) {
        const Piece* bin = Find(kids, ChunkTag("BIN_"));
        unsigned joints = 0;
        // The joint count sits two levels down: the first child of BIN_, then that child's second
        // child, at offset 12. If any step is absent the count stays 0 and the line is still
        // printed.
        if (bin != nullptr) {
            const std::vector<Piece> z = Children(bin->data, bin->size);
            if (!z.empty()) {
                const std::vector<Piece> parts = Children(z[0].data, z[0].size);
                if (parts.size() >= 2 && parts[1].size >= 16) joints = U32(parts[1].data + 12);
            }
        }
        return Format("zaf_ \"%s\": %u joints", Text(Find(kids, ChunkTag("NAME"))).c_str(), joints);
    }
    if (tag == ChunkTag("zaa_")) {
        const Piece* bin = Find(kids, ChunkTag("BIN_"));
        if (bin == nullptr || bin->size < 24) return "";
        const unsigned animations = bin->data[20] | bin->data[21] << 8;
        std::string frames;
        // Records of 16 bytes start at offset 32, so record 0 needs a payload of at least 48
        // bytes. The size test ends the loop early when the stored count claims more records than
        // there are.
        for (unsigned a = 0; a < animations && 32 + 16 * a + 16 <= bin->size; ++a) {
            const uint8_t* r = bin->data + 32 + 16 * a;
            frames += Format("%s%u", frames.empty() ? "" : " ", r[12] | r[13] << 8);
        }
        return Format("zaa_ \"%s\": %u animations, %u channels, frames %s", Text(Find(kids, ChunkTag("NAME"))).c_str(),
                      animations, U32(bin->data + 12), frames.c_str());
    }
    if (tag == 0x5E262256u) {
        const Piece* info = Find(kids, 0x0FB40705u);
        if (info == nullptr) return "";
        unsigned samples = 0, format = 0, id = 0, rate = 0;
        std::string list;
        bool header = true;
        // The payload is a run of keys, most of them followed by a value word. A key with a value
        // moves on by 8 bytes, 4 here and 4 at the end of the body; the marker keys use continue
        // and move on by 4. Treating a marker as a pair would put every later key out of step.
        for (size_t at = 0; at + 4 <= info->size; at += 4) {
            const uint32_t key = U32(info->data + at);
            const uint32_t value = at + 8 <= info->size ? U32(info->data + at + 4) : 0;
            if (key == 0x8EBF7143u || key == 0x96E382A7u) {   // header end, sample start: no value
                header = false;
                continue;
            }
            if (key == 0x2E789FB4u) continue;   // sample end
            if (header && key == 0x98B889CEu) samples = value;
            if (header && key == 0xB99D8552u) format = value;
            if (!header && key == 0x37386AE0u) id = value;
            if (!header && key == 0x2FB31C01u) rate = value;
            // This key completes an entry, so the id and rate have to come before it in the
            // sample.
            if (!header && key == 0x1D48FEEFu) list += Format(" [0x%08X %u Hz %u frames]", id, rate, value);
            at += 4;
        }
        // The list is appended outside Format so that its length limit does not cut it.
        return Format("sound bank: %u samples, format %u (%s):", samples, format,
                      format == 2 ? "PCM 16" : format == 4 ? "IMA ADPCM" : "other") + list;
    }
    if (tag == ChunkTag("snd_")) {
        std::string out;
        unsigned records = 0;
        for (const Piece& c : kids) {
            if (c.tag == ChunkTag("DATA")) ++records;
            // Sample banks inside are summed up by the same function, one level down.
            if (c.tag == 0x5E262256u) out += (out.empty() ? "" : "; ") + Of(c.tag, c.data, c.size);
        }
        return Format("snd_: %u records", records) + (out.empty() ? "" : "; " + out);
    }
    if (tag == ChunkTag("tern")) {
        const Piece* info = Find(kids, ChunkTag("INFO"));
        if (info == nullptr || info->size < 28) return "";
        float cell;
        std::memcpy(&cell, info->data, 4);
        // One stored count serves both sides of the grid, which is why it is printed twice.
        const int n = static_cast<int16_t>(info->data[16] | info->data[17] << 8);
        const int layers = static_cast<int16_t>(info->data[22] | info->data[23] << 8);
        return Format("tern: %d x %d points, %g m apart, %d texture layers", n, n, static_cast<double>(cell), layers);
    }
    if (tag == ChunkTag("port")) {
        // Property records: a record's name hash is its first word.
        unsigned sectors = 0, portals = 0;
        constexpr uint32_t kSector = HashName("Sector"), kPortal = HashName("Portal");
        for (const Piece& c : kids) {
            // The first word is read as the name hash, so shorter records are passed over.
            if (c.tag != ChunkTag("PROP") || c.size < 4) continue;
            const uint32_t name = U32(c.data);
            sectors += name == kSector ? 1 : 0;
            portals += name == kPortal ? 1 : 0;
        }
        return Format("port: %u sectors, %u portals", sectors, portals);
    }
    return "";
}
