/*
 * Reads level paths from a chunk stream and keeps the global list in which they are found by name.
 * Read looks for the path record, then ReadRecords goes through the scope behind it: the node
 * count record allocates the nodes, and the scope after that record fills them in order. Property
 * scopes of the path and of its nodes go record by record to OnProperty, where subclasses take
 * what they need. The list links paths through a node inside each object, so a path must leave the
 * list before its memory goes.
 */
#include "Source/world/RedPath.h"

#include <cmath>
#include <new>

#include "Source/world/WorldLevelServices.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

constexpr uint32_t kMode = 0x8134A814u;
constexpr uint32_t kNumber = 0x89348E46u;
constexpr uint32_t kProperties = 0x11DE6CDCu;
constexpr uint32_t kNodeCount = 0x514E905Au;
constexpr uint32_t kNode = 0xB1C14E0Du;
// Pairs of a word's hash and the mode it selects.
constexpr uint32_t kModeWords[3][2] = {{0x002DBEBEu, 3}, {0x9C265311u, 2}, {0xD00594C0u, 1}};
constexpr uint32_t kPosition = HashName("Position");
constexpr uint32_t kRotation = HashName("Rotation");

// Built on first use, so the list exists whichever code asks for it first.
KtlList<RedPath>& Paths() {
    static KtlList<RedPath> paths;
    return paths;
}

// Paths in discarded level heaps are forgotten.
void DropPathsIn(const void* begin, const void* end) {
    // Unlinks the paths without deleting them, as the heap that holds them is being discarded. The
    // iterator moves on before Remove, which would otherwise take away the node it stands on.
    KtlList<RedPath>& paths = Paths();
    for (KtlList<RedPath>::Iterator it(paths); it.Get() != nullptr;) {
        RedPath* p = it.Get();
        it.Next();
        if (LiesInSpan(p, begin, end)) paths.Remove(&p->GetLink());
    }
}

bool IsScopeNext(ChunkCursor& cursor) { return cursor.PeekTag() == ChunkTag("SCOP"); }

// A scope no record takes is stepped over, never read as records.
void SkipStrayScope(ChunkCursor& cursor) {
    if (IsScopeNext(cursor)) cursor.SkipChild();
}

// True when the record has at least count values and the first count are finite. Callers keep the
// old value otherwise, so a position of two numbers changes nothing.
bool Finite(const PropertyRecord& r, uint32_t count) {
    if (r.valueCount < count) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(r.GetFloat(i))) return false;
    return true;
}

}  // namespace

RedPath::RedPath() = default;
RedPath::~RedPath() = default;

void RedPath::OnProperty(ChunkCursor&, const PropertyRecord&, PathNode*, int) {}

uint32_t RedPath::IndexOfNode(const PathNode* node) const {
    for (uint32_t i = 0; i < nodeCount_; ++i)
        if (&nodes_[i] == node) return i;
    return nodeCount_;
}

// Records ahead of the path record are passed over. A path record without text gives name 0, and
// one without a scope leaves number, mode and nodes at their defaults.
bool RedPath::Read(ChunkCursor& cursor) {
    PropertyRecord record;
    for (;;) {
        if (!cursor.HasMore()) return true;   // nothing read
        if (cursor.ReadProperty(record) != nullptr && record.nameHash == kPathRecord) break;
    }
    const char* text = record.GetText(0);
    name_ = text != nullptr ? HashName(text) : 0;
    if (IsScopeNext(cursor)) {
        ChunkCursor scope;
        if (cursor.EnterScope(scope)) ReadRecords(scope);
    }
    return true;
}

void RedPath::ReadRecords(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        switch (r.nameHash) {
        case kMode: {
            const char* word = r.GetText(0);
            const uint32_t h = word != nullptr ? HashName(word) : 0;
            // Cleared first, so a missing or unknown word gives 0 even after an earlier mode
            // record.
            mode_ = 0;
            for (const auto& m : kModeWords)
                if (m[0] == h) mode_ = static_cast<int32_t>(m[1]);
            break;
        }
        case kNumber:
            // The limit is the largest float below 2 to the 31st, which keeps the conversion
            // defined. Fractions are cut, so 3.9 gives 3; a rejected value leaves the number as it
            // was.
            if (Finite(r, 1) && std::fabs(r.GetFloat(0)) < 2147483520.0f) number_ = static_cast<int32_t>(r.GetFloat(0));
            break;
        case kProperties: {
            ChunkCursor inner;
            if (IsScopeNext(scope) && scope.EnterScope(inner)) ReadProperties(inner, nullptr, 1);
            break;
        }
        case kNodeCount:
            // Must come before ReadNodes, which stores into the array allocated here. A record
            // without a value counts as 0.
            SetNodeCount(r.valueCount > 0 ? r.GetFloat(0) : 0.0f);
            if (IsScopeNext(scope)) {
                ChunkCursor inner;
                if (scope.EnterScope(inner)) ReadNodes(inner);
            }
            break;
        default:   // 0x67F79061, 0x9259CD79, 0xD7BDF66F, 0xD872E2A5 and the unknown: nothing kept
            SkipStrayScope(scope);
            break;
        }
    }
}

// Replaces the nodes by a fresh array. The extra nodes are added after the cap, so a count of 3
// with 2 extra allocates 5, and three node records fill indices 0 to 2, leaving the last two for
// the subclass.
void RedPath::SetNodeCount(float count) {
    uint32_t n = 0;
    if (count >= static_cast<float>(kMaxNodes + 1)) {
        SK_LOG(LOG_WARNING, "path 0x%08X: %g nodes, %u kept", name_, count, kMaxNodes);
        n = kMaxNodes;
    } else if (count >= 1.0f) {   // negative and NaN give none
        n = static_cast<uint32_t>(count);
    }
    n += GetExtraNodeCount();
    nodes_.reset();
    nodeCount_ = 0;
    if (n == 0) return;
    // A failed allocation leaves the count at 0, so the getters return their defaults and
    // ReadNodes stores nothing.
    nodes_.reset(new (std::nothrow) PathNode[n]);
    if (nodes_ != nullptr) nodeCount_ = n;
}

void RedPath::ReadNodes(ChunkCursor& scope) {
    PropertyRecord r;
    uint32_t k = 0;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        if (r.nameHash != kNode) {
            SkipStrayScope(scope);
            continue;
        }
        ChunkCursor inner;
        // A node record without a scope takes no index; the next one with a scope gets its place.
        if (!IsScopeNext(scope) || !scope.EnterScope(inner)) continue;
        if (k < nodeCount_) {
            ReadNode(inner, nodes_[k]);
        }
        ++k;   // records beyond the count are not stored
    }
}

void RedPath::ReadNode(ChunkCursor& scope, PathNode& node) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        if (r.nameHash == kPosition) {
            // The z axis is flipped on reading: (1, 2, 3) becomes (1, 2, -3).
            if (Finite(r, 3)) node.position = Vector3(r.GetFloat(0), r.GetFloat(1), -r.GetFloat(2));
        } else if (r.nameHash == kRotation) {
            // The record holds the scalar part first and Quaternion takes it last, so 1, 0, 0, 0
            // reads as the identity.
            if (Finite(r, 4)) node.rotation = Quaternion(r.GetFloat(1), r.GetFloat(2), r.GetFloat(3), r.GetFloat(0));
        } else if (r.nameHash == kProperties) {
            ChunkCursor inner;
            if (IsScopeNext(scope) && scope.EnterScope(inner)) ReadProperties(inner, &node, 2);
        } else {
            SkipStrayScope(scope);
        }
    }
}

void RedPath::ReadProperties(ChunkCursor& scope, PathNode* node, int kind) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        OnProperty(scope, r, node, kind);
    }
}

void AddPathToList(RedPath* path) {
    // The static registers the discard hook once, on the first call.
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropPathsIn);
    (void)hooked;
    // A path already in the list is left where it is, since its single link can stand in one place
    // only.
    if (path != nullptr && !path->GetLink().IsListed()) Paths().InsertTail(&path->GetLink(), path);
}

RedPath* FindPath(uint32_t nameHash) {
    for (KtlList<RedPath>::Iterator it(Paths()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetNameHash() == nameHash) return it.Get();
    return nullptr;
}

uint32_t GetPathCount() { return Paths().Count(); }

// Empties the list without deleting a path. The object pointer is written back after Remove, so
// each link still names its path.
void ClearPathList() {
    KtlList<RedPath>& paths = Paths();
    while (!paths.IsEmpty()) {
        KtlList<RedPath>::Node* node = paths.First();
        RedPath* path = node->object;
        paths.Remove(node);
        node->object = path;
    }
}

// The loop ends because the destructor takes each path off the list, which brings the next one to
// the front.
void DeleteLevelPaths() {
    KtlList<RedPath>& paths = Paths();
    while (!paths.IsEmpty()) delete paths.First()->object;
}
