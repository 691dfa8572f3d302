// HUD::ElementModel3D: the layout kind "Model3D": a level model drawn in the
// HUD by its Red3DModelElementLite (a vehicle silhouette, a weapon). The
// model can change through "EventMesh" (a model record or a name hash), and
// each model name may have a placement record of its own ("MeshInfo"
// blocks, at most 256): a model change takes that record's matrix and
// depth, a model without one the element's base placement. An element may
// borrow the records of one made before it ("InheritMeshInfo"); the records
// are shared, so the borrower never outlives them.
//
//   Model3D("weapon_icon")
//   {
//       Mesh("tst_rifle")  Depth(0.01)  EventMesh("player1.weapon1.mesh")
//       MeshInfo("tst_rifle") { Position(40, 20, 0) Scale(2, 2, 2) Depth(0.02) }
//   }
//   Model3D("weapon_icon_2") { InheritMeshInfo("weapon_icon") }
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/interface/Red3DModelElementLite.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudElementFactory.h"

class RedModel;

namespace HUD {

class ElementModel3D : public Red3DModelElementLite, public Element {
public:
    class Factory;

    // The placement of the element for one model name.
    class MeshInfo {
    public:
        virtual ~MeshInfo() = default;
        // "Position", "Rotation", "Scale" and "Depth" records (nested scopes into the same record).
        virtual void Load(ChunkCursor& reader);
        // The placement's lines in the sizes given, then "Depth".
        virtual void Save(FileStream& stream, int indent, const float (&sizes)[6]) const;

        uint32_t meshNameHash = 0;
        Matrix4 matrix = Matrix4::Identity();
        Placement placement;
        float depth = 0.01f;
        std::string name;
    };
    using MeshInfoArray = std::vector<MeshInfo>;
    static constexpr uint32_t kMaxMeshInfos = 256;
    static constexpr uint8_t kFlagBorrowed = 0x01;

    ElementModel3D(const char* name, InitCallback callback, void* context);
    ~ElementModel3D() override;

    Item* GetOwnerItem() const override { return const_cast<ElementModel3D*>(this); }
    void Load(ChunkCursor& reader, InitCallback callback, void* context) override;
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;
    void GetFrameSize(float* width, float* height) override { *width = *height = 0.0f; }

    // The first record for that model name, else the own record (never null).
    MeshInfo* GetMeshInfo(uint32_t hash);
    void ApplyMeshInfo(const RedModel* model);
    void SetMesh(RedModel* model);
    void SetMeshByHash(uint32_t hash);
    void SetMeshByName(const char* name);
    void CopyFrom(const ElementModel3D& other);
    static ElementModel3D* FindByName(uint32_t itemNameHash);
    // Forgets the model elements lying in [begin, end) without destroying them (level discard).
    static void ForgetIn(const void* begin, const void* end);

    uint32_t GetMeshInfoCount() const { return records_ != nullptr ? static_cast<uint32_t>(records_->size()) : 0; }
    bool IsBorrowing() const { return (modelFlags3D_ & kFlagBorrowed) != 0; }
    const MeshInfo& GetOwnMeshInfo() const { return own_; }
    EventListener& GetMeshListener() { return meshListener_; }

private:
    static void OnMeshEvent(const EventData& data, void* context);
    // The record the editor changes: the current model's, or the own one.
    MeshInfo* EditedMeshInfo();
    // Frame, viewport and screen sizes of the element, in Placement's order.
    void Sizes(float (&sizes)[6]) const;

    EventListener meshListener_;
    MeshInfo own_;
    std::shared_ptr<MeshInfoArray> records_;
    KtlList<ElementModel3D>::Node modelLink_{this};
    uint8_t modelFlags3D_ = 0;
    char* inheritName_ = nullptr;
    char* meshName_ = nullptr;
    char* hardpointName_ = nullptr;
};

class ElementModel3D::Factory : public Element::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
