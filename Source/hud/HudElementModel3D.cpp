/*
 * Draws a model at a placement picked by the model's name. Load gathers the "MeshInfo" blocks into
 * a table and puts other properties on the element; FinishLoad then keeps the element's own matrix
 * and depth in own_ as the fallback. A model change by event or property goes through one of the
 * SetMesh methods, which end in ApplyMeshInfo: it copies the matching record's matrix and depth to
 * the drawn element. Borrowed records are the same objects as the lender's, so an edit reaches
 * both. Lenders are found by name through one list of elements.
 */
#include "Source/hud/HudElementModel3D.h"

#include <cmath>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

// Made on first use, so the list exists before the first element links itself in, whatever the
// order of static initialisation.
KtlList<ElementModel3D>& Models() {
    static KtlList<ElementModel3D> s_models;
    return s_models;
}

// Each axis row := the rotation's, times the placement's scale; the origin stays.
void Rebuild(Matrix4& m, const Placement& p) {
    // The rotation must come first: it rewrites the rows from the stored angles, so the scale is
    // applied once per rebuild and does not pile up over repeated edits.
    Placement::SetRotation(m, p.rotation[0], p.rotation[1], p.rotation[2]);
    for (int row = 0; row < 3; ++row) m.Row(row) *= p.scale[row];
}

}  // namespace

void ElementModel3D::MeshInfo::Load(ChunkCursor& reader) {
    PropertyRecord r;
    while (reader.HasMore()) {
        const uint32_t tag = reader.PeekTag();
        if (tag == ChunkTag("DATA")) {
            if (reader.ReadProperty(r) == nullptr) continue;
            // The placement gets the first try; "Depth" is tested only on a record it declines. A
            // "Depth" without a usable number keeps the depth held so far.
            if (!placement.ReadRecord(matrix, r) && r.nameHash == HashName("Depth")) depth = RecordFloat(r, 0, depth);
        } else if (tag == ChunkTag("SCOP")) {
            ChunkCursor nested;
            if (!reader.EnterScope(nested)) break;
            ScopeDepthGuard guard;
            // Nested scopes write into this same record, so a later value replaces an earlier one.
            // The guard limits the recursion; a scope nested too deep is entered but its contents
            // are dropped.
            if (guard.Allowed()) Load(nested);
        } else if (!reader.SkipChild()) {
            break;
        }
    }
}

void ElementModel3D::MeshInfo::Save(FileStream& s, int indent, const float (&sizes)[6]) const {
    placement.Write(s, indent, matrix, sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5], 1.0f);
    WriteFloatProperty(s, indent, "Depth", depth, 0.01f);
}

ElementModel3D::Factory::Factory() {
    SetKindWord("Model3D");
    AddProperty("Lighting", kPropertyBool);
    AddFloatProperty("Depth", 0.0f, 10.0f, 0.0001f);
    AddProperty("Mesh", kPropertyMesh);
    AddProperty("EventMesh", kPropertyEvent);
}

Item* ElementModel3D::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementModel3D(name, callback, context));
}

ElementModel3D::ElementModel3D(const char* name, InitCallback callback, void* context)
    : Red3DModelElementLite(), Element(this, name, nullptr, nullptr) {
    meshListener_.Init(&OnMeshEvent, this);
    SetLit(true);
    SetDepth(0.01f);
    Red3DModelElementLite::SetVisible(false);
    Models().InsertTail(&modelLink_, this);
    // Withheld from the Element constructor and called last, so that the callback finds the
    // listener, the lighting, the depth and the list link already set up.
    if (callback != nullptr) callback(this, context);
}

ElementModel3D::~ElementModel3D() {
    for (char** f : {&inheritName_, &meshName_, &hardpointName_}) FreeName(f);
    // Drops only this element's share; the array lives on while a borrower holds it.
    records_.reset();
    if (modelLink_.list != nullptr) modelLink_.list->Remove(&modelLink_);
    meshListener_.Detach();
    DetachInterface();
}

ElementModel3D* ElementModel3D::FindByName(uint32_t itemNameHash) {
    for (KtlList<ElementModel3D>::Iterator it(Models()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetNameHash() == itemNameHash) return it.Get();
    return nullptr;
}

void ElementModel3D::ForgetIn(const void* begin, const void* end) { ForgetListedIn(Models(), begin, end); }

// Searches in table order, so the first of two blocks with one name wins. For a borrower the
// result is the lender's record, and a change made through it is seen by each holder.
ElementModel3D::MeshInfo* ElementModel3D::GetMeshInfo(uint32_t hash) {
    if (records_ != nullptr)
        for (MeshInfo& r : *records_)
            if (r.meshNameHash == hash) return &r;
    return &own_;
}

// With own depth 0.01 and a "tst_rifle" record of depth 0.02, a change to that model sets 0.02 and
// a change to a model without a record goes back to 0.01. A null model leaves matrix and depth as
// they are.
void ElementModel3D::ApplyMeshInfo(const RedModel* model) {
    if (model == nullptr) return;
    const MeshInfo* r = GetMeshInfo(model->GetNameHash());
    Red3DModelElementLite::SetMatrix(r->matrix);
    SetDepth(r->depth);
}

// Leaves meshName_ alone, as SetMeshByHash does, so a model brought by an event does not replace
// the name that WriteProperties saves.
void ElementModel3D::SetMesh(RedModel* model) {
    SetModelObject(model);
    ApplyMeshInfo(model);
}

void ElementModel3D::SetMeshByHash(uint32_t hash) {
    SetModel(hash);
    ApplyMeshInfo(GetModel());
}

void ElementModel3D::SetMeshByName(const char* name) {
    SetModelByName(name);
    // The old name is freed before the new one is copied, so the argument must not point into
    // meshName_.
    FreeName(&meshName_);
    CopyName(name, &meshName_, false);
    ApplyMeshInfo(GetModel());
}

void ElementModel3D::CopyFrom(const ElementModel3D& other) {
    Element::CopyFrom(other);
    SetMesh(other.GetModel());
    SetLit(other.IsLit());
    // Has to follow SetMesh, which has just put on the depth of this element's record for the
    // model. The records and the stored names are not taken over from the other element.
    SetDepth(other.GetDepth());
    SetCentreBoneHash(other.GetCentreBone());
}

void ElementModel3D::Sizes(float (&sizes)[6]) const {
    GetFrameSizeOfParent(&sizes[0], &sizes[1]);
    GetViewportPixelSize(&sizes[2], &sizes[3]);
    GetHudScreenSize(&sizes[4], &sizes[5]);
}

void ElementModel3D::Load(ChunkCursor& reader, InitCallback, void*) {
    auto table = std::make_shared<MeshInfoArray>();
    PropertyRecord record;
    while (reader.HasMore()) {
        const uint32_t tag = reader.PeekTag();
        if (tag == ChunkTag("SCOP")) {   // a scope after no record, or after a record other than "MeshInfo"
            if (!reader.SkipChild()) break;
            continue;
        }
        if (tag != ChunkTag("DATA")) {
            if (!reader.SkipChild()) break;
            continue;
        }
        if (reader.ReadProperty(record) == nullptr) continue;
        // What follows a record decides its meaning. In Mesh("a") MeshInfo("a") { Depth(0.02) }
        // the first record is followed by another record and is read as a property; the second is
        // followed by a scope and opens a table entry that reads 0.02.
        if (reader.PeekTag() != ChunkTag("SCOP")) {
            ReadProperty(reader, record);
            continue;
        }
        // The scope has to be skipped along with its record, or the loop would meet it next.
        // Blocks after the 256th are dropped this way.
        if (record.nameHash != HashName("MeshInfo") || table->size() >= kMaxMeshInfos) {
            reader.SkipChild();
            continue;
        }
        ChunkCursor nested;
        if (!reader.EnterScope(nested)) break;
        // The reference holds only until the next emplace_back may move the entries, so it is not
        // kept beyond this pass.
        MeshInfo& r = table->emplace_back();
        const char* text = RecordText(record, 0);
        r.meshNameHash = HashName(text);
        r.name = text;
        ScopeDepthGuard depth;
        if (depth.Allowed()) r.Load(nested);
    }
    // Own blocks win over borrowed ones, wherever "InheritMeshInfo" stood. With no block the
    // records stay as they are, borrowed ones included. Filling a new table leaves an array that
    // others share untouched.
    if (!table->empty()) {
        records_ = std::move(table);
        modelFlags3D_ &= static_cast<uint8_t>(~kFlagBorrowed);
    }
    FinishLoad();
}

bool ElementModel3D::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("InheritMeshInfo"): {
        const char* name = RecordText(r, 0);
        FreeName(&inheritName_);
        CopyName(name, &inheritName_, false);
        // The lender must be loaded already: the array it holds now is taken, and a table it loads
        // later is not followed. An unknown name or the element's own changes no records, but the
        // name is still kept for saving.
        if (ElementModel3D* lender = FindByName(HashName(name)); lender != nullptr && lender != this) {
            records_ = lender->records_;   // shared: the records live while any holder does
            modelFlags3D_ |= kFlagBorrowed;
        }
        return true;
    }
    case HashName("Hardpoint"):
        FreeName(&hardpointName_);
        CopyName(RecordText(r, 0), &hardpointName_, false);
        SetCentreBone(RecordText(r, 0));
        return true;
    case HashName("Lighting"): SetLit(r.GetBool(0)); return true;
    case HashName("Mesh"): SetMeshByName(RecordText(r, 0)); return true;
    case HashName("EventMesh"): return BindListener(r, &meshListener_);
    case HashName("Depth"): SetDepth(RecordFloat(r, 0, 0.01f)); return true;
    default: return Element::ReadProperty(reader, r);
    }
}

void ElementModel3D::FinishLoad() {
    Element::FinishLoad();
    // Taken after the element's own finishing, which settles the base placement that models
    // without a record fall back to.
    own_.matrix = Red3DModelElementLite::GetMatrix();
    own_.depth = GetDepth();
    // Borrowed records were finished in the lender's load, right after it installed them; they are
    // the same objects and must not go through Finish again.
    if (records_ == nullptr || IsBorrowing()) return;
    float sizes[6];
    Sizes(sizes);
    for (MeshInfo& r : *records_)
        r.placement.Finish(r.matrix, sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5], WidescreenFactor());
}

void ElementModel3D::WriteProperties(FileStream& s, int indent) {
    // Puts the base placement on the element while its properties are written, in place of the
    // current model's record. The ApplyMeshInfo at the end puts that record back, so an early
    // return in between would leave the wrong matrix showing.
    Red3DModelElementLite::SetMatrix(own_.matrix);
    WriteTextProperty(s, indent, "Mesh", meshName_, "");
    WriteIntProperty(s, indent, "Lighting", IsLit() ? 1 : 0, 1);
    WriteFloatProperty(s, indent, "Depth", GetDepth(), 0.01f);
    WriteTextProperty(s, indent, "Hardpoint", hardpointName_, "");
    WriteTextProperty(s, indent, "EventMesh", meshListener_.GetEventName(true), "");
    WriteTextProperty(s, indent, "InheritMeshInfo", inheritName_, "");
    Element::WriteProperties(s, indent);
    // A borrower writes no blocks; its "InheritMeshInfo" name is enough to find them again on
    // loading.
    if (records_ != nullptr && !IsBorrowing()) {
        float sizes[6];
        Sizes(sizes);
        for (const MeshInfo& r : *records_) {
            WriteIndent(s, indent);
            WriteFormat(s, "MeshInfo(\"%s\")\n", r.name.c_str());
            WriteIndent(s, indent);
            WriteFormat(s, "{\n");
            r.Save(s, indent + 1, sizes);
            WriteIndent(s, indent);
            WriteFormat(s, "}\n\n");
        }
    }
    ApplyMeshInfo(GetModel());
}

ElementModel3D::MeshInfo* ElementModel3D::EditedMeshInfo() {
    // Without a model, hash 0 is looked up, which gives the own record unless a block's name
    // hashes to 0.
    return GetMeshInfo(GetModel() != nullptr ? GetModel()->GetNameHash() : 0);
}

bool ElementModel3D::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    MeshInfo* r = EditedMeshInfo();
    const bool own = r == &own_;
    switch (hash) {
    case HashName("Rotation"):
    case HashName("Scale"):
    case HashName("ScaleUniform"):
    case HashName("PositionRelative"):
    case HashName("Position"):
        if (hash == HashName("Rotation")) {
            for (int i = 0; i < 3; ++i) r->placement.rotation[i] = v.f[i];
        } else if (hash == HashName("Scale") || hash == HashName("ScaleUniform")) {
            for (int i = 0; i < 3; ++i) r->placement.scale[i] = hash == HashName("Scale") ? v.f[i] : v.f[0];
        } else if (hash == HashName("PositionRelative")) {
            // Keeps the low two bits, so the mode stays in 0..3: a value of 5 is stored as 1. The
            // matrix is not converted to the new mode here.
            r->placement.mode = static_cast<uint8_t>(v.i & 3);
        }
        if (hash == HashName("Position")) {
            for (int i = 0; i < 3; ++i) r->matrix.m[3][i] = v.f[i];
            r->matrix.m[3][3] = 1.0f;
        } else if (hash != HashName("PositionRelative")) {
            Rebuild(r->matrix, r->placement);
        }
        ApplyMeshInfo(GetModel());
        // The base element is told only when its own record was edited; otherwise a value meant
        // for one model would become the fallback for the others.
        if (own) Element::SetPropertyValue(hash, v);
        return true;
    case HashName("Depth"):
        r->depth = v.f[0];
        if (own) SetDepth(v.f[0]);
        return true;
    case HashName("Lighting"): SetLit(v.b != 0); return true;
    case HashName("Mesh"):
        if (v.pointer != nullptr) SetMesh(static_cast<RedModel*>(const_cast<void*>(v.pointer)));
        return true;
    case HashName("EventMesh"): EventListener::AttachByName(v.text, &meshListener_); return true;
    default: return Element::SetPropertyValue(hash, v);
    }
}

bool ElementModel3D::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    const MeshInfo* r = EditedMeshInfo();
    switch (hash) {
    case HashName("Rotation"):
        for (int i = 0; i < 3; ++i) out.f[i] = r->placement.rotation[i];
        return true;
    case HashName("Scale"):
        for (int i = 0; i < 3; ++i) out.f[i] = r->placement.scale[i];
        return true;
    case HashName("Position"):
        for (int i = 0; i < 3; ++i) out.f[i] = r->matrix.m[3][i];
        return true;
    case HashName("ScaleUniform"):
        // The largest axis stands for all three: (1, 2, 3) reads as 3, and writing that back makes
        // the scale (3, 3, 3).
        out.f[0] = std::fmax(r->placement.scale[0], std::fmax(r->placement.scale[1], r->placement.scale[2]));
        return true;
    case HashName("PositionRelative"): out.i = r->placement.mode; return true;
    case HashName("Depth"): out.f[0] = r->depth; return true;
    case HashName("Lighting"): out.b = IsLit(); return true;
    case HashName("Mesh"): out.pointer = GetModel(); return true;
    case HashName("EventMesh"): out.text = meshListener_.GetEventName(false); return true;
    default: return Element::GetPropertyValue(hash, out);
    }
}

void ElementModel3D::OnMeshEvent(const EventData& data, void* context) {
    auto* e = static_cast<ElementModel3D*>(context);
    switch (data.GetEvent()->GetType()) {
    case kEventValue: e->SetMeshByHash(data.GetValue()); break;
    case kEventMesh: e->SetMesh(static_cast<RedModel*>(const_cast<void*>(data.GetPointer()))); break;
    default: break;
    }
}

}  // namespace HUD
