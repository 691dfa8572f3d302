/*
 * Turns an incoming name hash into a loaded model, using a table of key and mesh hashes with a
 * fallback to the key itself. Loading gathers the file's own entries and copies of another
 * transform's, and FinishLoad sorts them, which the binary search in Lookup depends on. Live
 * transforms are linked into one shared list, so a record can find an earlier transform by name.
 * Saving writes own entries and included names, not the borrowed copies.
 */
#include "Source/hud/HudTransformNameMesh.h"

#include <algorithm>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

KtlList<TransformNameMesh>& NameMeshes() {
    static KtlList<TransformNameMesh> s_list;
    return s_list;
}

}  // namespace

TransformNameMesh::Factory::Factory() { SetKindWord("TransformNameMesh"); }

Item* TransformNameMesh::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) TransformNameMesh(name, callback, context));
}

TransformNameMesh::TransformNameMesh(const char* name, InitCallback callback, void* context)
    : Transform(name, kEventMesh) {
    // Linked before the callback runs, so FindByHash can already find this transform from inside
    // it.
    NameMeshes().InsertHead(&meshLink_, this);
    if (callback != nullptr) callback(this, context);
}

TransformNameMesh::~TransformNameMesh() {
    for (Entry& e : entries_) {
        FreeName(&e.name);
        FreeName(&e.meshName);
    }
    for (char*& n : included_) FreeName(&n);
    NameMeshes().Remove(&meshLink_);
}

bool TransformNameMesh::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("NameMesh"): {
        // A record that is too short or comes when the table is full still counts as handled, so
        // it does not go on to the base.
        if (entries_.size() >= kMaxEntries || r.valueCount < 2) return true;
        Entry e{HashName(RecordText(r, 0)), HashName(RecordText(r, 1)), 0, nullptr, nullptr};
        CopyName(RecordText(r, 0), &e.name, false);
        CopyName(RecordText(r, 1), &e.meshName, false);
        entries_.push_back(e);
        return true;
    }
    case HashName("TransformNameMesh"): {
        const TransformNameMesh* other = FindByHash(HashName(RecordText(r, 0)));
        if (other == nullptr || other == this) return true;
        for (const Entry& e : other->entries_) {
            if (entries_.size() >= kMaxEntries) break;
            // Hashes are copied but the text pointers stay null, so the other transform remains
            // sole owner of its strings and may be destroyed first. Entries it gains later are not
            // picked up.
            entries_.push_back({e.key, e.mesh, kBorrowed, nullptr, nullptr});
        }
        if (included_.size() < kMaxIncluded) {
            char* copy = nullptr;
            CopyName(RecordText(r, 0), &copy, false);
            included_.push_back(copy);
        }
        return true;
    }
    default: return Transform::ReadProperty(reader, r);
    }
}

void TransformNameMesh::FinishLoad() {
    // The stable sort keeps equal keys in read order and lower_bound lands on the first of them,
    // so the entry read first wins.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    entries_.shrink_to_fit();
}

void TransformNameMesh::WriteProperties(FileStream& s, int indent) {
    for (const Entry& e : entries_) {
        // Borrowed entries have no text, and the included names written below bring them back on
        // the next load.
        if ((e.flags & kBorrowed) != 0) continue;
        WriteIndent(s, indent);
        WriteFormat(s, "NameMesh(\"%s\", \"%s\")\n", e.name != nullptr ? e.name : "", e.meshName != nullptr ? e.meshName : "");
    }
    for (const char* n : included_) WriteTextProperty(s, indent, "TransformNameMesh", n, "");
    Transform::WriteProperties(s, indent);
}

RedModel* TransformNameMesh::Lookup(uint32_t key) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const Entry& e, uint32_t k) { return e.key < k; });
    if (it != entries_.end() && it->key == key)
        if (RedModel* m = RedModel::Find(it->mesh)) return m;
    return RedModel::Find(key);
}

void TransformNameMesh::OnInput(const EventData& data) {
    if (data.GetEvent()->GetType() != kEventValue) return;
    if (RedModel* m = Lookup(data.GetValue())) FireOutput(m);
}

TransformNameMesh* TransformNameMesh::FindByHash(uint32_t nameHash) {
    for (KtlList<TransformNameMesh>::Iterator it(NameMeshes()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetNameHash() == nameHash) return it.Get();
    return nullptr;
}

void TransformNameMesh::ForgetAllIn(const void* begin, const void* end) { ForgetListedIn(NameMeshes(), begin, end); }

}  // namespace HUD
