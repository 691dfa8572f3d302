// CollisionMesh::Read and the "coll" chunk reader: a mesh is built whole or
// dropped with one warning naming it and the offset of the fault.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Source/collision/CollisionChunkReaders.h"
#include "Source/collision/CollisionMesh.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kInfoBytes = 40;        // 4 counts, 6 floats
// Build multiplies the node count of INFO by this and compares the product with the size of TREE,
// so a count the chunk cannot back is refused before memory is asked for.
constexpr uint32_t kNodeRecordBytes = 16;  // the smallest tree record: header and 6 box bytes, aligned
constexpr uint32_t kLeafHeadBytes = 7;     // count and box

// The prefix of the log lines; a chunk without a context is logged as "coll".
const char* ContextOf(const FileChunk& chunk) { return chunk.Context() != nullptr ? chunk.Context() : "coll"; }

// A text of at most 127 characters ending inside the child; false otherwise.
bool ReadText(FileChunk& chunk, char (&out)[CollisionMesh::kNameCapacity]) {
    // At most 128 bytes are read and one of them must be zero, so 127 characters pass and 128
    // fail. An empty child fails too, as no terminator is found in zero bytes. On failure `out`
    // becomes an empty string, which makes the warning print "(unnamed)".
    const uint32_t n = chunk.Remaining() < sizeof out ? chunk.Remaining() : static_cast<uint32_t>(sizeof out);
    if (!chunk.ReadBytes(out, n) || std::memchr(out, 0, n) == nullptr) {
        out[0] = 0;
        return false;
    }
    return true;
}

// Equal bytes pass: a polygon lying flat across an axis has a box without thickness there.
bool BoxBytesOrdered(const CollisionMesh::Node& node) {
    return node.box[0] <= node.box[3] && node.box[1] <= node.box[4] && node.box[2] <= node.box[5];
}

// Within the box widened by the walks' own slack and a few float steps of
// its coordinates: a byte of 255 decodes to the parent's maximum only to
// within rounding.
bool IsInBox(const Vector3& v, const Vector3& lo, const Vector3& hi) {
    for (float Vector3::*a : {&Vector3::x, &Vector3::y, &Vector3::z}) {
        // On an axis spanning 0 to 1000 the slack is 0.00001 + 0.001, about a thousandth of a
        // unit.
        const float slack = CollisionMesh::BoxSlack(lo.*a, hi.*a);
        // Written as a negated range test so that a NaN on either side counts as outside.
        if (!(v.*a >= lo.*a - slack && v.*a <= hi.*a + slack)) return false;
    }
    return true;
}

}  // namespace

// The state of one read. Read collects the children, Build checks the counts and allocates, and
// ReadTree fills the nodes and corner indices. The first failing step leaves its text and offset
// here, and Read turns them into the single warning.
struct CollisionMesh::Reader {
    FileChunk& chunk;
    char name[kNameCapacity] = {};
    char fault[160] = {};
    uint32_t faultOffset = 0;

    // Returns false so that a caller can note the fault and leave in one statement. Both values go
    // out as unsigned long long, so a format must use %llu for them whatever type the caller
    // passed.
    bool Fail(const FileChunk& at, const char* format, uint64_t a = 0, uint64_t b = 0) {
        std::snprintf(fault, sizeof fault, format, static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
        // Steps back over the 8-byte chunk header, so the offset logged is where the chunk starts,
        // not its data.
        faultOffset = at.DataStart() - 8;
        return false;
    }

    // The tree records in pre-order into the mesh's node array.
    bool ReadTree(CollisionMesh& mesh, FileChunk& tree, uint32_t indexTotal) {
        // An inner node whose subtrees are not complete yet. `second` is false while the first
        // subtree is being read and true during the second. The array is a stack, and its top is
        // the parent of the next record.
        struct Pending {
            uint32_t node;
            bool second;
            Vector3 lo, hi;   // the node's decoded box, the parent of its children
        };
        Pending pending[kMaxDepth];
        int depth = 0;
        uint32_t k = 0;
        uint32_t used = 0;
        bool rootDone = false;
        bool malformed = false;
        FileChunk rec;
        tree.SeekData(0);
        while (tree.NextChild(rec, malformed)) {
            if (rootDone) return Fail(rec, "a tree record follows the complete tree");
            // Tested before the node is constructed, so a surplus record cannot write past the
            // node array.
            if (k >= mesh.nodeCount_) return Fail(rec, "more tree records than the %llu of INFO", mesh.nodeCount_);
            // The array is raw 32-bit storage until here; the placement new makes the node and
            // zeroes its link, count and leaf flag.
            Node& node = *new (&mesh.nodes_[k]) Node{0, {}, 0, 0};
            // The walks decode a box from its parent's decoded box, the root's from the bounds.
            const Vector3& parentLo = depth > 0 ? pending[depth - 1].lo : mesh.boundsMin_;
            const Vector3& parentHi = depth > 0 ? pending[depth - 1].hi : mesh.boundsMax_;
            Vector3 lo, hi;
            if (rec.Tag() == ChunkTag("NODE")) {
                if (rec.Remaining() < 6) return Fail(rec, "NODE record of %llu bytes", rec.Size());
                // With 64 inner nodes open the stack is full, so a further NODE is refused before
                // the push below.
                if (depth == kMaxDepth) return Fail(rec, "the tree is deeper than %llu nodes", kMaxDepth);
                rec.ReadBytes(node.box, 6);
                if (!BoxBytesOrdered(node)) return Fail(rec, "NODE box minimum above its maximum");
                DecodeBox(node, parentLo, parentHi, &lo, &hi);
                // The link stays 0 for now: the second child's index is unknown until the whole
                // first subtree has been read.
                pending[depth++] = {k, false, lo, hi};
                ++k;
                continue;
            }
            if (rec.Tag() != ChunkTag("LEAF")) return Fail(rec, "tree record is neither NODE nor LEAF");
            if (rec.Remaining() < kLeafHeadBytes) return Fail(rec, "LEAF record of %llu bytes", rec.Size());
            const uint32_t n = rec.ReadU8();
            if (n < 3) return Fail(rec, "LEAF of %llu corners (at least 3)", n);
            // The count byte is already consumed, so what remains must hold the box and two bytes
            // per corner: 14 bytes for 4 corners.
            if (rec.Remaining() < 6 + 2 * n) return Fail(rec, "LEAF of %llu corners in %llu bytes", n, rec.Size());
            // Added in 64 bits so the sum cannot wrap; this keeps the run inside the index area.
            if (static_cast<uint64_t>(used) + n > indexTotal)
                return Fail(rec, "LEAF indices pass the index total %llu of INFO", indexTotal);
            rec.ReadBytes(node.box, 6);
            if (!BoxBytesOrdered(node)) return Fail(rec, "LEAF box minimum above its maximum");
            DecodeBox(node, parentLo, parentHi, &lo, &hi);
            // For a leaf listing corners a, b, c, d the loop writes slots 0, 3, 2, 1, so the run
            // reads a, d, c, b: the same polygon with its winding turned round.
            uint16_t* run = mesh.indices_ + used;
            for (uint32_t i = 0; i < n; ++i) {
                const uint16_t v = rec.ReadU16();
                // Must come before the box test below, which uses the index to fetch the vertex.
                if (v >= mesh.vertexCount_) return Fail(rec, "LEAF index %llu of %llu vertices", v, mesh.vertexCount_);
                // Ray tests and gathering prune by the boxes: a corner outside
                // its leaf's box would make the polygon unreachable.
                if (!IsInBox(mesh.vertices_[v], lo, hi))
                    return Fail(rec, "LEAF corner %llu (vertex %llu) lies outside the leaf's box", i, v);
                // The first corner stays first; the rest are stored in reverse.
                run[i == 0 ? 0 : n - i] = v;
            }
            node.link = used;
            node.count = static_cast<uint8_t>(n);
            node.leaf = 1;
            used += n;
            ++k;
            ++mesh.leafCount_;
            // A finished subtree: the innermost node waiting for its first
            // subtree now waits for its second, which starts here.
            for (;;) {
                // With no inner node left open the root's subtree is complete. A tree made of a
                // single leaf gets here at once.
                if (depth == 0) {
                    rootDone = true;
                    break;
                }
                Pending& top = pending[depth - 1];
                if (!top.second) {
                    top.second = true;
                    // `k` was already advanced past the leaf, so it is the index the next record
                    // will get. In a root with two leaves the first leaf is node 1, and the root's
                    // link becomes 2.
                    mesh.nodes_[top.node].link = k;
                    break;
                }
                // Both subtrees of this node are done, so it is finished itself and may in turn
                // complete its parent; the loop goes on upwards.
                --depth;
            }
        }
        // Checked first, since a malformed record also leaves the tree incomplete and is the more
        // exact cause.
        if (malformed) return Fail(tree, "TREE ends at a malformed record");
        if (!rootDone) return Fail(tree, "TREE ends inside a NODE that lacks a subtree");
        // Too many records were caught in the loop, so this catches a tree that closes with fewer
        // than INFO counts.
        if (k != mesh.nodeCount_) return Fail(tree, "TREE holds %llu records, INFO counts %llu", k, mesh.nodeCount_);
        return true;
    }

    // Notes the children in whatever order they come and builds after the last one, because the
    // sizes of POSI and TREE are checked against INFO. A null result with `duplicate` set is not a
    // fault and logs no warning.
    CollisionMesh* Read(bool* duplicate) {
        FileChunk info, posi, treeChunk;
        bool haveInfo = false, havePosi = false, haveTree = false;
        uint8_t mask = 0;
        uint32_t nameHash = 0;
        bool malformed = false;
        bool ok = true;
        FileChunk child;
        while (ok && chunk.NextChild(child, malformed)) {
            const uint32_t tag = child.Tag();
            if (tag == ChunkTag("NAME")) {
                if (!ReadText(child, name)) {
                    ok = Fail(child, "NAME is over 127 characters or unterminated");
                    break;
                }
                nameHash = HashName(name);
                // Looked up as soon as the name is known, so a mesh already in the table costs
                // neither allocation nor vertex reading.
                if (FindCollisionMesh(nameHash) != nullptr) {
                    *duplicate = true;
                    SK_LOG(LOG_VERBOSE, "%s: collision mesh \"%s\" is already loaded; this one is not read",
                           ContextOf(chunk), name);
                    return nullptr;
                }
            } else if (tag == ChunkTag("NODE")) {
                // At this level NODE holds a text, unlike the NODE records inside TREE. It is
                // checked for length and then discarded.
                char unused[kNameCapacity];
                if (!ReadText(child, unused)) ok = Fail(child, "NODE text is over 127 characters or unterminated");
            } else if (tag == ChunkTag("INFO")) {
                // Keeps the child for Build, which rewinds it; a repeated INFO, POSI or TREE
                // replaces the earlier one.
                info = child;
                haveInfo = true;
            } else if (tag == ChunkTag("POSI")) {
                posi = child;
                havePosi = true;
            } else if (tag == ChunkTag("MASK")) {
                // MASK is optional: without it the mask stays 0.
                if (child.Remaining() < 1) ok = Fail(child, "MASK is empty");
                else mask = child.ReadU8();
            } else if (tag == ChunkTag("TREE")) {
                treeChunk = child;
                haveTree = true;
            }
        }
        if (ok && malformed) ok = Fail(chunk, "the chunk ends at a malformed child");
        // Catches a missing NAME and also a name that hashes to 0, which the mesh table refuses as
        // a key.
        if (ok && nameHash == 0) ok = Fail(chunk, "no NAME");
        if (ok && (!haveInfo || !havePosi || !haveTree)) ok = Fail(chunk, "INFO, POSI or TREE is missing");
        CollisionMesh* mesh = ok ? Build(mask, nameHash, info, posi, treeChunk) : nullptr;
        if (mesh == nullptr) {
            SK_LOG(LOG_WARNING, "%s: collision mesh \"%s\" dropped: %s at offset 0x%X", ContextOf(chunk),
                   name[0] != 0 ? name : "(unnamed)", fault, faultOffset);
            return nullptr;
        }
        SK_LOG(LOG_INFORM, "collision mesh \"%s\": %u vertices, %u polygons", name, mesh->vertexCount_,
               mesh->leafCount_);
        return mesh;
    }

    CollisionMesh* Build(uint8_t mask, uint32_t nameHash, FileChunk& info, FileChunk& posi, FileChunk& tree) {
        info.SeekData(0);
        if (info.Remaining() < kInfoBytes) return Drop(nullptr, info, "INFO of %llu bytes", info.Size());
        const uint32_t vertexCount = info.ReadU32();
        // Two counts are summed in 64 bits so they cannot wrap. Only the sum is used, so the order
        // in which the two reads are evaluated does not matter.
        const uint64_t nodeTotal = static_cast<uint64_t>(info.ReadU32()) + info.ReadU32();
        const uint32_t indexTotal = info.ReadU32();
        Vector3 lo, hi;
        for (float Vector3::*a : {&Vector3::x, &Vector3::y, &Vector3::z}) lo.*a = info.ReadFloat();
        for (float Vector3::*a : {&Vector3::x, &Vector3::y, &Vector3::z}) hi.*a = info.ReadFloat();
        for (float f : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
            if (!std::isfinite(f)) return Drop(nullptr, info, "INFO bounds are not finite");
        if (nodeTotal == 0) return Drop(nullptr, info, "INFO counts no tree node");
        // Every record and index must fit the chunks that hold them.
        if (nodeTotal * kNodeRecordBytes > tree.Size())
            return Drop(nullptr, tree, "TREE of %llu bytes cannot hold %llu records", tree.Size(), nodeTotal);
        if (static_cast<uint64_t>(indexTotal) * 2 > tree.Size())
            return Drop(nullptr, tree, "TREE of %llu bytes cannot hold %llu indices", tree.Size(), indexTotal);
        // An exact match, 12 bytes a vertex, so the position loop below uses up POSI exactly.
        if (static_cast<uint64_t>(vertexCount) * 12 != posi.Size())
            return Drop(nullptr, posi, "POSI of %llu bytes for %llu vertices", posi.Size(), vertexCount);

        auto* mesh = new (std::nothrow) CollisionMesh(nameHash, lo, hi, mask);
        if (mesh == nullptr) return Drop(nullptr, chunk, "out of memory");
        // A node takes three 32-bit words and two indices share one, rounded up: 3 nodes and 7
        // indices need 9 + 4 = 13 words.
        const uint64_t words = nodeTotal * 3 + (static_cast<uint64_t>(indexTotal) + 1) / 2;
        mesh->vertices_.reset(new (std::nothrow) Vector3[vertexCount > 0 ? vertexCount : 1]);
        mesh->tree_.reset(new (std::nothrow) uint32_t[words]);
        // From here on the mesh is passed to Drop, which deletes it together with whichever of the
        // two arrays was allocated.
        if (mesh->vertices_ == nullptr || mesh->tree_ == nullptr) return Drop(mesh, chunk, "out of memory");
        mesh->vertexCount_ = vertexCount;
        mesh->nodeCount_ = static_cast<uint32_t>(nodeTotal);
        mesh->indexCount_ = indexTotal;
        mesh->nodes_ = reinterpret_cast<Node*>(mesh->tree_.get());
        // The index area starts right behind the last node, in the same block, so `tree_` frees
        // both.
        mesh->indices_ = new (mesh->tree_.get() + nodeTotal * 3) uint16_t[indexTotal > 0 ? indexTotal : 1];

        posi.SeekData(0);
        for (uint32_t i = 0; i < vertexCount; ++i) {
            Vector3& v = mesh->vertices_[i];
            for (float Vector3::*a : {&Vector3::x, &Vector3::y, &Vector3::z}) v.*a = posi.ReadFloat();
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                return Drop(mesh, posi, "POSI vertex %llu is not finite", i);
        }
        // ReadTree has already noted the exact record at fault; the null format keeps Drop from
        // overwriting it.
        if (!ReadTree(*mesh, tree, indexTotal)) return Drop(mesh, tree, nullptr);
        return mesh;
    }

    // Deletes a mesh being built and notes the fault (kept when `format` is null).
    CollisionMesh* Drop(CollisionMesh* mesh, const FileChunk& at, const char* format, uint64_t a = 0, uint64_t b = 0) {
        // The checks that run before the allocation pass null, for which delete does nothing.
        delete mesh;
        if (format != nullptr) Fail(at, format, a, b);
        return nullptr;
    }
};

CollisionMesh* CollisionMesh::Read(FileChunk& chunk, bool* duplicate) {
    bool unused = false;
    // A caller that does not care about duplicates may pass null; the flag then goes to a local.
    if (duplicate == nullptr) duplicate = &unused;
    *duplicate = false;
    Reader reader{chunk};
    return reader.Read(duplicate);
}

bool ReadCollisionMeshChunk(FileChunk& chunk) {
    bool duplicate = false;
    CollisionMesh* mesh = CollisionMesh::Read(chunk, &duplicate);
    // A name already loaded counts as success, since the mesh is there to be found; other null
    // results are failures.
    if (mesh == nullptr) return duplicate;
    // The table takes the mesh over and deletes it if it refuses it, so it must not be touched
    // after this call.
    return AdoptCollisionMesh(mesh);
}
