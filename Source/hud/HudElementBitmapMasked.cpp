/*
 * Connects the mask texture of a HUD bitmap to the layout, the saver and the property calls. Each
 * override deals with the mask's own names and passes the rest to ElementBitmapBase. Layouts give
 * the mask as a name, which is kept in maskName_ for writing while the drawn half gets its hash;
 * the property calls exchange a texture pointer instead.
 */
#include "Source/hud/HudElementBitmapMasked.h"

#include <new>

#include "Graphics/PC/RedTexture.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

static_assert(HashName("BitmapMasked") == ElementBitmapMasked::kKindHash, "the masked kind's word gives its hash");

// The drawn half is the first base, so it is already built when its pointer goes to
// ElementBitmapBase; the callback runs once both bases exist.
ElementBitmapMasked::ElementBitmapMasked(const char* name, InitCallback callback, void* context)
    : RedMaskedBitmapElement(), ElementBitmapBase(this, name) {
    if (callback != nullptr) callback(this, context);
}

ElementBitmapMasked::~ElementBitmapMasked() {
    FreeName(&maskName_);
    DetachInterface();
}

void ElementBitmapMasked::UseMapMask() {
    FreeName(&maskName_);
    CopyName("map_mask", &maskName_, false);
    SetMaskTexture(HashName("map_mask"));
}

bool ElementBitmapMasked::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("MaskTexCoords"):
        // The record runs uL, vT, uR, vB but the call wants both u values first, hence indices 0,
        // 2, 1, 3: a record of (0, 0.5, 1, 0.75) passes 0, 1, 0.5, 0.75.
        SetMaskTexCoords(RecordFloat(r, 0, 0.0f), RecordFloat(r, 2, 1.0f), RecordFloat(r, 1, 0.0f),
                         RecordFloat(r, 3, 1.0f));
        return true;
    case HashName("Mask"):
        FreeName(&maskName_);
        CopyName(RecordText(r, 0), &maskName_, false);
        SetMaskTexture(HashName(RecordText(r, 0)));
        return true;
    default:
        return ElementBitmapBase::ReadProperty(reader, r);
    }
}

void ElementBitmapMasked::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "Mask", maskName_, "");
    float uL, uR, vT, vB;
    GetMaskTexCoords(&uL, &uR, &vT, &vB);
    const float uv[4] = {uL, vT, uR, vB};
    static const float kFull[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    WriteFloat4Property(s, indent, "MaskTexCoords", uv, kFull);
    ElementBitmapBase::WriteProperties(s, indent);
}

bool ElementBitmapMasked::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    if (hash != HashName("Mask")) return ElementBitmapBase::SetPropertyValue(hash, v);
    // The value is a texture object whose name field is the hash; null passes hash 0.
    SetMaskHash(v.pointer != nullptr ? static_cast<const RedTexture*>(v.pointer)->name : 0);
    return true;
}

bool ElementBitmapMasked::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    if (hash != HashName("Mask")) return ElementBitmapBase::GetPropertyValue(hash, out);
    out.pointer = GetMaskTexture();
    return true;
}

// The kind word the layouts are read back under (its hash is the kind's).
ElementBitmapMasked::Factory::Factory() {
    SetKindWord("BitmapMasked");
    AddProperty("Mask", kPropertyTexture);
}

Item* ElementBitmapMasked::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementBitmapMasked(name, callback, context));
}

}  // namespace HUD
