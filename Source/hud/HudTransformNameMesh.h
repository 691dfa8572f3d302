// HUD::TransformNameMesh ("TransformNameMesh"): a transform (HudTransform.h)
// from a name hash (an input event of type 3) to a model: the entry of that
// key names the mesh; without one the key itself is taken as a model name.
// The output event (type 5) fires with the model; no model, no firing. A
// "TransformNameMesh" record borrows the entries of a name-mesh transform
// loaded earlier.
//
//   TransformNameMesh("tst_vehicle_meshes")
//   {
//       NameMesh("tst_hover", "tst_hover_icon")           // key name, mesh name
//       TransformNameMesh("tst_common_meshes")             // its entries too
//       EventInput("player1.vehicle.class")
//       EventOutput("player1.vehicle.mesh")
//   }
//
// At most 256 entries (sorted by key) and 16 included names. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Source/hud/HudItemFactory.h"
#include "Source/hud/HudTransform.h"
#include "base/KtlList.h"

class RedModel;

namespace HUD {

class TransformNameMesh : public Transform {
public:
    class Factory;

    static constexpr uint32_t kMaxEntries = 256;
    static constexpr uint32_t kMaxIncluded = 16;
    static constexpr uint8_t kBorrowed = 1;

    struct Entry {
        uint32_t key;
        uint32_t mesh;   // the mesh's name hash
        uint8_t flags;
        char* name;       // owned; null for a borrowed entry
        char* meshName;   // owned; null for a borrowed entry
    };

    TransformNameMesh(const char* name, InitCallback callback, void* context);
    ~TransformNameMesh() override;

    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    // Sorts the entries by key.
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;

    // The model for a key: its entry's mesh, else the key as a model name; null when none is loaded.
    RedModel* Lookup(uint32_t key) const;
    const std::vector<Entry>& GetEntries() const { return entries_; }
    int GetIncludedCount() const { return static_cast<int>(included_.size()); }

    // The name-mesh transform of that item name hash, null when none.
    static TransformNameMesh* FindByHash(uint32_t nameHash);
    static void ForgetAllIn(const void* begin, const void* end);

protected:
    void OnInput(const EventData& data) override;

private:
    std::vector<Entry> entries_;
    std::vector<char*> included_;
    KtlList<TransformNameMesh>::Node meshLink_{this};
};

class TransformNameMesh::Factory : public Item::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
