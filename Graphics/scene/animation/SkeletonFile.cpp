/*
 * Turns the bytes of a ZAFF file into one heap block: a SkeletonFile followed by its joint sets.
 * Read walks the nested chunks with Children and checks version, counts and joints before it
 * allocates; then it fills the joint sets and initialises the skeleton from a local array of joint
 * descriptions. A refusal returns null with a reason in *why, and once the block exists it goes
 * through Destroy. Callers must also free the result with Destroy, because the block is built by
 * placement new.
 */
#include "Graphics/scene/animation/SkeletonFile.h"

#include <cstring>
#include <new>

#include "base/ChunkTag.h"

namespace {

// Assembles a little-endian word byte by byte, so p needs no alignment and the host's byte order
// does not matter: 08 00 00 00 gives 8.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }
float F32(const uint8_t* p) {
    // The bits go through memcpy because reading them through a cast pointer would break the
    // aliasing rules.
    const uint32_t bits = U32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// One chunk of the file: tag (compared as the word read), payload.
struct Chunk {
    uint32_t tag = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// Walks the children of a payload; children start on 4-byte boundaries of the payload.
class Children {
public:
    Children(const uint8_t* data, uint32_t size) : begin_(data), at_(0), size_(size) {}
    // False at the end; *malformed when a header or payload does not fit.
    bool Next(Chunk* out, bool* malformed) {
        // Padding is skipped on entry, not after the previous child, so a last child may end
        // unpadded: a 5-byte payload in the first child leaves at_ at 13, and the next call starts
        // at 16 or reports the end.
        at_ = (at_ + 3u) & ~3u;
        if (at_ >= size_) return false;
        if (size_ - at_ < 8) {
            *malformed = true;
            return false;
        }
        const uint8_t* p = begin_ + at_;
        out->tag = U32(p);
        out->size = U32(p + 4);
        // Compared by subtraction, which cannot wrap because at least 8 bytes remain; adding a
        // huge size to at_ could wrap and pass.
        if (out->size > size_ - at_ - 8) {
            *malformed = true;
            return false;
        }
        out->data = p + 8;
        at_ += 8 + out->size;
        return true;
    }

private:
    const uint8_t* begin_;
    uint32_t at_;
    uint32_t size_;
};

// Counts the children of a chunk; -1 when one is malformed.
int CountChildren(const Chunk& c, uint32_t tag) {
    Children children(c.data, c.size);
    Chunk child;
    bool malformed = false;
    int n = 0;
    while (children.Next(&child, &malformed)) {
        // Tag 0 accepts children of any tag. Otherwise one foreign child makes the result -1,
        // which equals no count in Read, where negative counts are refused beforehand.
        if (tag != 0 && child.tag != tag) return -1;
        ++n;
    }
    return malformed ? -1 : n;
}

bool ReadJointSet(const Chunk& c, AnimJointSet* out, const char** why) {
    if (c.size < 4) {
        *why = "a JSET is cut short";
        return false;
    }
    const uint32_t n = U32(c.data);
    if (n > 32) {
        *why = "a JSET lists more than 32 joints";
        return false;
    }
    // The 8 covers both count words. For n = 2 the second count sits at offset 12, so the chunk
    // needs at least 16 bytes before it can be read.
    if (c.size < 8 + 4ull * n) {
        *why = "a JSET is cut short";
        return false;
    }
    const uint32_t m = U32(c.data + 4 + 4 * n);
    if (m > 16) {
        *why = "a JSET lists more than 16 further indexes";
        return false;
    }
    if (c.size < 8 + 4ull * n + 4ull * m) {
        *why = "a JSET is cut short";
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) out->joints[i] = static_cast<uint8_t>(U32(c.data + 4 + 4 * i));
    for (uint32_t i = 0; i < m; ++i) out->extra[i] = static_cast<uint8_t>(U32(c.data + 8 + 4 * n + 4 * i));
    out->jointCount = static_cast<uint8_t>(n);
    out->extraCount = static_cast<uint8_t>(m);
    return true;
}

}  // namespace

SkeletonFile* SkeletonFile::Read(const uint8_t* data, uint32_t size, const char** why) {
    const char* dummy = nullptr;
    // Lets the code below write *why even when the caller wants no reason.
    if (why == nullptr) why = &dummy;
    Children top(data, size);
    Chunk zaff;
    bool malformed = false;
    if (data == nullptr || !top.Next(&zaff, &malformed) || zaff.tag != ChunkTagBigEndian("ZAFF")) {
        *why = "no ZAFF skeleton file";
        return nullptr;
    }

    // The six children in their order.
    static constexpr uint32_t kOrder[] = {ChunkTagBigEndian("VERS"), ChunkTagBigEndian("SIZE"),
                                          ChunkTagBigEndian("MTLS"), ChunkTagBigEndian("JSTS"),
                                          ChunkTagBigEndian("SKNS"), ChunkTagBigEndian("SKEL")};
    Chunk parts[6];
    Children children(zaff.data, zaff.size);
    for (int i = 0; i < 6; ++i) {
        // A missing or swapped child ends the read; chunks after the sixth are not looked at.
        if (!children.Next(&parts[i], &malformed) || parts[i].tag != kOrder[i]) {
            *why = malformed ? "a ZAFF child does not fit" : "the ZAFF children are not VERS SIZE MTLS JSTS SKNS SKEL";
            return nullptr;
        }
    }
    const Chunk& vers = parts[0];
    if (vers.size < 4 || I16(vers.data) != 8 || I16(vers.data + 2) != 0) {
        *why = "ZAFF version is not 8.0";
        return nullptr;
    }
    const Chunk& sizes = parts[1];
    if (sizes.size < 28) {
        *why = "the ZAFF SIZE is cut short";
        return nullptr;
    }
    const int32_t materials = static_cast<int32_t>(U32(sizes.data));
    const int32_t sets = static_cast<int32_t>(U32(sizes.data + 4));
    const int32_t skins = static_cast<int32_t>(U32(sizes.data + 8));
    const int32_t joints = static_cast<int32_t>(U32(sizes.data + 12));
    if (joints <= 0) {
        *why = "the skeleton has no joints";
        return nullptr;
    }
    // The joint descriptions go into a fixed array of kMaxJoints, so this bound must hold before
    // the loop that fills it.
    if (joints > AnimSkeleton::kMaxJoints) {
        *why = "the skeleton has more than 64 joints";
        return nullptr;
    }
    if (materials < 0 || sets < 0 || skins < 0) {
        *why = "a ZAFF count is negative";
        return nullptr;
    }
    // Walks each list to its end, which is why the loops below may ignore what Next returns. It
    // also ties the set count, which sizes the allocation, to the bytes really present.
    if (CountChildren(parts[2], 0) != materials || CountChildren(parts[3], ChunkTagBigEndian("JSET")) != sets ||
        CountChildren(parts[4], 0) != skins || CountChildren(parts[5], ChunkTagBigEndian("JONT")) != joints) {
        *why = "a ZAFF count differs from the children present";
        return nullptr;
    }

    // Joints: 48 bytes each.
    AnimJointDesc desc[AnimSkeleton::kMaxJoints];
    Children jonts(parts[5].data, parts[5].size);
    Chunk jont;
    for (int i = 0; i < joints; ++i) {
        jonts.Next(&jont, &malformed);
        // 48 bytes a joint; the fields read end at 44.
        if (jont.size < 44) {
            *why = "a JONT is cut short";
            return nullptr;
        }
        AnimJointDesc& d = desc[i];
        d.name = U32(jont.data);
        d.rotation = Quaternion(F32(jont.data + 4), F32(jont.data + 8), F32(jont.data + 12), F32(jont.data + 16));
        d.position = Vector3(F32(jont.data + 20), F32(jont.data + 24), F32(jont.data + 28));
        d.parent = U32(jont.data + 32);
        d.firstChild = U32(jont.data + 36);
        d.nextSibling = U32(jont.data + 40);
    }

    // Rounds the record's size up to the alignment of AnimJointSet so that the array behind it
    // starts aligned: a size of 101 with alignment 4 would give 104.
    const size_t head = (sizeof(SkeletonFile) + alignof(AnimJointSet) - 1) & ~(alignof(AnimJointSet) - 1);
    uint8_t* block = static_cast<uint8_t*>(
        ::operator new(head + sizeof(AnimJointSet) * static_cast<size_t>(sets), std::nothrow));
    if (block == nullptr) {
        *why = "no memory for the skeleton";
        return nullptr;
    }
    SkeletonFile* file = new (block) SkeletonFile();
    file->jointSets_ = reinterpret_cast<AnimJointSet*>(block + head);
    Children jsets(parts[3].data, parts[3].size);
    Chunk jset;
    for (int i = 0; i < sets; ++i) {
        AnimJointSet* s = new (&file->jointSets_[i]) AnimJointSet();
        jsets.Next(&jset, &malformed);
        if (!ReadJointSet(jset, s, why)) {
            Destroy(file);
            return nullptr;
        }
    }
    if (!file->skeleton_.Init(desc, joints, why)) {
        Destroy(file);
        return nullptr;
    }
    // Set only once everything has succeeded; until then GetJointSet answers null for every index.
    file->jointSetCount_ = sets;
    file->materialCount_ = materials;
    file->skinCount_ = skins;
    for (int i = 0; i < 3; ++i) file->sizeValues_[i] = static_cast<int32_t>(U32(sizes.data + 16 + 4 * i));
    return file;
}

void SkeletonFile::Destroy(SkeletonFile* file) {
    if (file == nullptr) return;
    // The object sits in raw memory from operator new, so its destructor is called by hand and the
    // block, joint sets included, is then freed as a whole.
    file->~SkeletonFile();
    ::operator delete(static_cast<void*>(file));
}
