/*
 * Draws a nine-part frame round a group's rectangle. The loaders and setters store their value and
 * then call Rebuild, which does nothing until the background, the size and the borders are all
 * usable, so the properties may arrive in any order. The border panel is a member that is also
 * linked into the group as a child, so it has to be unlinked before it is changed or destroyed.
 */
#include "Source/hud/HudBorderedBox.h"

#include <new>

#include "Graphics/PC/RedTexture.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

BorderedBox::Factory::Factory() {
    SetKindWord("BorderedBox");
    AddProperty("Border", kPropertyFloat2);
    AddProperty("Background", kPropertyTexture);
}

Item* BorderedBox::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) BorderedBox(name, callback, context));
}

BorderedBox::BorderedBox(const char* name, InitCallback callback, void* context) : ElementGroup(Deferred{}, name) {
    border_.SendToBack();   // the frame's panel lies behind the box's children
    // Called from this body and not handed to the base, so the callback sees a box whose own
    // members are constructed.
    if (callback != nullptr) callback(this, context);
}

BorderedBox::~BorderedBox() {
    // The panel is a member and not a heap child, so it leaves the child list before the group is
    // released and the member destroyed.
    RedGroupElement::RemoveChild(&border_);
    FreeName(&backgroundName_);
    ReleaseGroup();
}

void BorderedBox::Rebuild() {
    float w, h;
    GetScreenSize(&w, &h);
    // The negated comparisons also turn away sizes and borders that are not numbers.
    if (backgroundHash_ == 0 || !(w > 0.0f) || !(h > 0.0f) || !(borderWidth_ >= 0.0f) || !(borderHeight_ >= 0.0f))
        return;
    // Taken out first and put back only at the end, so a texture that is not loaded leaves the box
    // without a frame.
    RedGroupElement::RemoveChild(&border_);
    border_.SetTexture(backgroundHash_);
    const RedTexture* texture = border_.GetTexture();
    // The width and height are divisors below, so zero must not get past here.
    if (texture == nullptr || texture->width == 0 || texture->height == 0) return;
    const float bx = borderWidth_, by = borderHeight_;
    // The panel reaches beyond the rect on every side: a 100 by 50 box with borders of 8 spans -8,
    // -8 to 108, 58.
    border_.SetRect(-bx, -by, bx + w, by + h, bx, by);
    // The border is also given as a share of the texture: 8 on a texture 64 wide is 0.125.
    border_.SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, bx / static_cast<float>(texture->width),
                         by / static_cast<float>(texture->height), 0);
    border_.SetPositionXY(0.0f, 0.0f);
    RedGroupElement::AddChild(&border_);
    border_.SetVisible(true);
}

bool BorderedBox::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("Border"):
        borderWidth_ = RecordFloat(r, 0, 0.0f);
        borderHeight_ = RecordFloat(r, 1, 0.0f);
        Rebuild();
        return true;
    case HashName("Background"): {
        const char* text = RecordText(r, 0);
        // The old copy is freed first, so a repeated Background does not leak it.
        FreeName(&backgroundName_);
        CopyName(text, &backgroundName_, false);
        backgroundHash_ = HashName(text);
        Rebuild();
        return true;
    }
    default:
        return ElementGroup::ReadProperty(reader, r);
    }
}

void BorderedBox::FinishLoad() {
    // The base finishes first, so the frame is measured on the group as loaded.
    ElementGroup::FinishLoad();
    Rebuild();
}

void BorderedBox::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "Background", backgroundName_, "");
    const float border[2] = {borderWidth_, borderHeight_}, none[2] = {0.0f, 0.0f};
    WriteFloat2Property(s, indent, "Border", border, none);
    ElementGroup::WriteProperties(s, indent);
}

bool BorderedBox::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    case HashName("Border"):
        borderWidth_ = v.f[0];
        borderHeight_ = v.f[1];
        Rebuild();
        return true;
    case HashName("Background"):
        // The value carries a texture pointer, but only its name hash is kept; null becomes 0,
        // which means no background.
        backgroundHash_ = v.pointer != nullptr ? static_cast<const RedTexture*>(v.pointer)->name : 0;
        Rebuild();
        return true;
    case HashName("Rect"):
        // The base must store the new rect before Rebuild asks for the size.
        ElementGroup::SetPropertyValue(hash, v);
        Rebuild();
        return true;
    default:
        return ElementGroup::SetPropertyValue(hash, v);
    }
}

bool BorderedBox::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    switch (hash) {
    case HashName("Border"):
        out.f[0] = borderWidth_;
        out.f[1] = borderHeight_;
        return true;
    // Looked up by hash on each call, since the box holds no texture pointer of its own.
    case HashName("Background"): out.pointer = RedTexture::Find(backgroundHash_); return true;
    default:
        return ElementGroup::GetPropertyValue(hash, out);
    }
}

}  // namespace HUD
