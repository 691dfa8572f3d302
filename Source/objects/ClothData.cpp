/*
 * Turns cloth chunks of a level into records and finds them again by name hash. ReadClothChunk
 * takes a free record from a fixed array and lets a reader fill it from the chunk's children. It
 * then either enters the record in the table and computes its derived lengths, or gives it back.
 * The record array, its used flags, the table and the count are shared state that
 * ClearClothDataTable resets together. Shaders are made apart from reading, by CreateShader, which
 * needs the texture name the reader stored.
 */
#include "Source/objects/ClothData.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedShader.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/objects/ObjectChunkReaders.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/IdTable.h"
#include "base/Log.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kNormalShader = HashName("normal");
constexpr uint32_t kVertexFormat = 0x222;   // position, normal, one texture set

// Records of one level: a fixed table, so that nothing points into a discarded heap.
ClothData s_records[ClothData::kPoolSize];
// Entry i belongs to s_records[i] and is set from TakeRecord until GiveBack.
bool s_recordUsed[ClothData::kPoolSize] = {};
// Twice the entries: an id table keeps a slot empty.
IdTable<ClothData*, 2 * ClothData::kTableSize> s_table;
uint32_t s_count = 0;

// Takes the first free slot, or null when all are in use. The slot is reset to defaults first, so
// its pointers are null and Release works even if reading stops halfway.
ClothData* TakeRecord() {
    for (uint32_t i = 0; i < ClothData::kPoolSize; ++i)
        if (!s_recordUsed[i]) {
            s_recordUsed[i] = true;
            s_records[i] = ClothData();
            return &s_records[i];
        }
    return nullptr;
}

// The record must be an element of s_records, because its slot number is the pointer difference. A
// table entry is not removed here, so callers use this for records that were not entered or just
// before the table is cleared.
void GiveBack(ClothData* record) {
    record->Release();
    s_recordUsed[record - s_records] = false;
}

// Elements are zeroed or default-constructed. Null means either a count of 0 or no memory, so
// callers test the count before they treat null as a failure.
template <class T>
T* AllocateArray(uint32_t count) {
    if (count == 0) return nullptr;
    return new (std::nothrow) T[count]();
}

// Reads the chunk's children into one record; false (with its one warning) drops the shape.
class ClothReader {
public:
    ClothReader(FileChunk& chunk, ClothData& data) : chunk_(chunk), data_(data) {}

    // Children are told apart by tag, unknown ones are skipped, and only NAME is required. On
    // false the record may be partly filled; the caller frees it through GiveBack.
    bool Read() {
        FileChunk child;
        bool malformed = false;
        while (chunk_.NextChild(child, malformed)) {
            const uint32_t tag = child.Tag();
            bool ok = true;
            if (tag == ChunkTag("NAME")) ok = ReadName(child, &data_.name, nameText_);
            else if (tag == ChunkTag("INFO")) ok = ReadName(child, &data_.modelName, nullptr);
            else if (tag == ChunkTag("PRNT")) ok = ReadCrc(child, &data_.parentBone);
            else if (tag == ChunkTag("XFRM")) ok = ReadMatrix(child, &data_.xfrm, "XFRM");
            else if (tag == ChunkTag("DATA")) ok = ReadData(child);
            else if (tag == ChunkTag("COLL")) ok = ReadShapes(child);
            if (!ok) return false;
        }
        if (malformed) return Fail("a child runs past the chunk");
        // 0 stands for no name, and FindClothData refuses it as well, so a record with hash 0
        // could not be found.
        if (data_.name == 0) return Fail("it has no NAME");
        return true;
    }

    const char* Name() const { return nameText_[0] != 0 ? nameText_ : "?"; }
    const char* Problem() const { return problem_; }

private:
    bool Fail(const char* problem) {
        problem_ = problem;
        return false;
    }

    // When given, keep must have room for kMaxText characters, since the whole buffer is copied
    // and not just the string.
    bool ReadName(FileChunk& child, uint32_t* out, char* keep) {
        char text[ClothData::kMaxText];
        if (child.ReadString(text, sizeof text) == nullptr) return Fail("a text is unterminated or too long");
        *out = HashName(text);
        if (keep != nullptr) std::copy(text, text + sizeof text, keep);
        return true;
    }

    // Bone names go through HashNameCrc, while shape, model and texture names use HashName. Values
    // of the two must not be compared with each other.
    bool ReadCrc(FileChunk& child, uint32_t* out) {
        char text[ClothData::kMaxText];
        if (child.ReadString(text, sizeof text) == nullptr) return Fail("a bone name is unterminated or too long");
        *out = HashNameCrc(text);
        return true;
    }

    bool ReadFloats(FileChunk& child, float* out, uint32_t n) {
        if (child.Remaining() < 4 * n) return Fail("numbers run past their child");
        for (uint32_t i = 0; i < n; ++i) {
            out[i] = child.ReadFloat();
            // A NaN or infinity let in here would spread into the rest lengths and the extent.
            if (!std::isfinite(out[i])) return Fail("a number is not finite");
        }
        return true;
    }

    // Rows right, up, forward, then the translation; the fourth column 0, 0, 0, 1.
    bool ReadMatrix(FileChunk& child, Matrix4* out, const char*) {
        float f[12];
        if (!ReadFloats(child, f, 12)) return false;
        *out = Matrix4(f[0], f[1], f[2], 0, f[3], f[4], f[5], 0, f[6], f[7], f[8], 0, f[9], f[10], f[11], 1);
        return true;
    }

    // A count of records of `bytesEach` that the child still holds.
    bool ReadCount(FileChunk& child, uint32_t bytesEach, uint32_t* out) {
        if (child.Remaining() < 4) return Fail("a count runs past DATA");
        *out = child.ReadU32();
        // The product is taken in 64 bits: a count of 268435456 at 20 bytes is 5368709120, which
        // in 32 bits would wrap to 1073741824 and could pass. With bytesEach 0 only the presence
        // of the number itself is checked, so the caller must bound the value.
        if (static_cast<uint64_t>(*out) * bytesEach > child.Remaining()) return Fail("a count exceeds the bytes present");
        return true;
    }

    bool ReadIndex(FileChunk& child, uint16_t* out) {
        const uint32_t i = child.ReadU32();
        // The particle count is at most 32767 by the time indices are read, so an accepted index
        // fits 16 bits. The bytes need no test here because ReadCount has already covered them: 12
        // a triangle, 8 a constraint.
        if (i >= data_.particleCount) return Fail("an index is not below the particle count");
        *out = static_cast<uint16_t>(i);
        return true;
    }

    // The fields have no tags of their own, so the order of the reads is the format: texture name,
    // particles, pins, triangles, constraint lists. The particle count must come first because
    // later counts and indices are checked against it.
    bool ReadData(FileChunk& child) {
        ClothData& d = data_;
        if (!ReadName(child, &d.textureName, nullptr)) return false;
        // 20 bytes a particle: 12 for the position and 8 for the texture coordinates, which follow
        // as a second block.
        if (!ReadCount(child, 20, &d.particleCount)) return false;
        // 32767 particles give 65534 and pass, 32768 give 65536 and fail.
        if (2ull * d.particleCount > 65535) return Fail("more than 32767 particles");
        d.restPositions = AllocateArray<Vector3>(d.particleCount);
        d.textureCoords = AllocateArray<Vector3>(d.particleCount);
        if (d.particleCount != 0 && (d.restPositions == nullptr || d.textureCoords == nullptr))
            return Fail("no memory for its particles");
        for (uint32_t i = 0; i < d.particleCount; ++i)
            if (!ReadFloats(child, &d.restPositions[i].x, 3)) return false;
        for (uint32_t i = 0; i < d.particleCount; ++i) {
            if (!ReadFloats(child, &d.textureCoords[i].x, 2)) return false;
            d.textureCoords[i].z = 0.0f;
        }
        if (!ReadCount(child, 0, &d.pinnedCount)) return false;
        if (d.pinnedCount > d.particleCount) return Fail("more pinned particles than particles");
        if (!ReadCount(child, 0, &pinBonesFlag_)) return false;
        if (pinBonesFlag_ != 0 && d.pinnedCount != 0) {
            // Each name takes at least its terminator, so this bounds the allocation before any
            // name is read.
            if (d.pinnedCount > child.Remaining()) return Fail("pin bone names exceed the bytes present");
            d.pinBones = AllocateArray<uint32_t>(d.pinnedCount);
            if (d.pinBones == nullptr) return Fail("no memory for its pin bones");
            for (uint32_t i = 0; i < d.pinnedCount; ++i)
                if (!ReadCrc(child, &d.pinBones[i])) return false;
        }
        if (!ReadCount(child, 12, &d.triangleCount)) return false;
        // Three 16-bit indices take 6 bytes: 10922 triangles give 65532 and pass, 10923 give 65538
        // and fail. The limit also keeps 3 * triangleCount from overflowing below.
        if (6ull * d.triangleCount > 65535) return Fail("more than 10922 triangles");
        d.triangles = AllocateArray<uint16_t>(3 * d.triangleCount);
        if (d.triangleCount != 0 && d.triangles == nullptr) return Fail("no memory for its triangles");
        for (uint32_t i = 0; i < 3 * d.triangleCount; ++i)
            if (!ReadIndex(child, &d.triangles[i])) return false;
        for (int list = 0; list < 3; ++list) {
            if (!ReadCount(child, 8, &d.listCounts[list])) return false;
            d.lists[list] = AllocateArray<ClothConstraint>(d.listCounts[list]);
            if (d.listCounts[list] != 0 && d.lists[list] == nullptr) return Fail("no memory for its constraints");
            for (uint32_t i = 0; i < d.listCounts[list]; ++i) {
                ClothConstraint& c = d.lists[list][i];
                // Only the two indices are stored in the chunk; restLength stays 0 until
                // ComputeRestLengths.
                if (!ReadIndex(child, &c.a) || !ReadIndex(child, &c.b)) return false;
            }
        }
        return true;
    }

    bool ReadShapes(FileChunk& child) {
        ClothData& d = data_;
        // Per shape at least a terminator, the kind, 3 parameters and 12 matrix numbers.
        uint32_t count = 0;
        if (!ReadCount(child, 1 + 4 + 60, &count)) return false;
        ClothShape* shapes = AllocateArray<ClothShape>(count);
        if (count != 0 && shapes == nullptr) return Fail("no memory for its collision shapes");
        delete[] d.shapes;   // a second COLL replaces the first
        d.shapes = shapes;
        d.shapeCount = 0;
        for (uint32_t i = 0; i < count; ++i) {
            ClothShape& s = shapes[i];
            if (!ReadCrc(child, &s.bone)) return false;
            if (child.Remaining() < 4) return Fail("a shape runs past COLL");
            s.kind = child.ReadU32();
            if (!ReadFloats(child, s.parameters, 3) || !ReadMatrix(child, &s.matrix, "COLL")) return false;
            // Raised after each shape read whole, so the count does not cover a half-filled entry
            // when a later read fails.
            d.shapeCount = i + 1;
        }
        return true;
    }

    FileChunk& chunk_;
    ClothData& data_;
    char nameText_[ClothData::kMaxText] = {};
    uint32_t pinBonesFlag_ = 0;
    const char* problem_ = "";
};

}  // namespace

// Relies on indices already checked by ReadIndex. Without particles the lists are empty too, since
// no index can be below 0, so the null position array is not touched.
void ClothData::ComputeRestLengths() {
    for (int list = 0; list < 3; ++list)
        for (uint32_t i = 0; i < listCounts[list]; ++i) {
            ClothConstraint& c = lists[list][i];
            const Vector3 d = restPositions[c.b] - restPositions[c.a];
            c.restLength = D3DXVec3Length(&d);
        }
    if (particleCount == 0) {
        extent = 0.0f;
        return;
    }
    // Starting from the first particle rather than from zero keeps the origin out of the box.
    // Particles at (1, 1, 0) and (4, 5, 0) give a diagonal of (3, 4, 0) and an extent of 5.
    Vector3 lo = restPositions[0], hi = restPositions[0];
    for (uint32_t i = 1; i < particleCount; ++i) {
        D3DXVec3Minimize(&lo, &lo, &restPositions[i]);
        D3DXVec3Maximize(&hi, &hi, &restPositions[i]);
    }
    const Vector3 diagonal = hi - lo;
    extent = D3DXVec3Length(&diagonal);
}

void ClothData::CreateShader(const EntityClothClass& cls) {
    ReleaseShader();
    uint32_t flags = 1;
    // With both class flags set the result is 3, as the second is only tested when the first is
    // clear.
    if ((cls.flags & EntityClothClass::kFlagShader3) != 0) flags = 3;
    else if ((cls.flags & EntityClothClass::kFlagShader5) != 0) flags = 5;
    shader = CreateShaderInstance(kNormalShader, kVertexFormat, &textureName, 1, flags, nullptr, nullptr, 32.0f);
}

void ClothData::ReleaseShader() {
    if (shader != nullptr) shader->Release();
    shader = nullptr;
}

void ClothData::Release() {
    ReleaseShader();
    // Deleting null does nothing, so a partly read record can be released. The final assignment
    // nulls the pointers, which makes a second call harmless.
    delete[] restPositions;
    delete[] textureCoords;
    delete[] triangles;
    for (ClothConstraint*& list : lists) {
        delete[] list;
        list = nullptr;
    }
    delete[] pinBones;
    delete[] shapes;
    *this = ClothData();
}

ClothData* FindClothData(uint32_t nameHash) { return nameHash != 0 ? s_table.Find(nameHash) : nullptr; }

uint32_t GetClothDataCount() { return s_count; }

// Deletes the arrays one by one, so it must run while the memory they came from still exists.
// Between the loop and Clear the table points to emptied records.
void ClearClothDataTable() {
    for (uint32_t i = 0; i < ClothData::kPoolSize; ++i)
        if (s_recordUsed[i]) GiveBack(&s_records[i]);
    s_table.Clear();
    s_count = 0;
}

// False comes with a logged warning and leaves no record behind; true also covers a repeated name
// whose data was discarded.
bool ReadClothChunk(FileChunk& chunk) {
    InstallClothDiscardHook();
    const char* context = chunk.Context() != nullptr ? chunk.Context() : "CLTH";
    ClothData* record = TakeRecord();
    if (record == nullptr) {
        SK_LOG(LOG_WARNING, "%s: more than %u cloth shapes in a level, a \"CLTH\" chunk skipped", context,
               ClothData::kPoolSize);
        return false;
    }
    ClothReader reader(chunk, *record);
    if (!reader.Read()) {
        SK_LOG(LOG_WARNING, "%s: cloth shape \"%s\" dropped: %s", context, reader.Name(), reader.Problem());
        GiveBack(record);
        return false;
    }
    // The name is known only after reading, so a duplicate is found on a filled record whose
    // arrays have to be freed again.
    if (s_table.Find(record->name) != nullptr) {
        GiveBack(record);   // the first chunk of a name wins
        return true;
    }
    // The pool's 32 records run out before the table's 64 entries, so the count test matters only
    // if the pool is made larger.
    if (s_count >= ClothData::kTableSize || !s_table.Insert(record->name, record)) {
        SK_LOG(LOG_WARNING, "%s: cloth shape \"%s\" not entered: the table is full", context, reader.Name());
        GiveBack(record);
        return false;
    }
    ++s_count;
    record->ComputeRestLengths();
    return true;
}
