// HUD::FixedItem: the base of the layout items the editor cannot change (the
// layout's "FileInfo", the transforms, the HUD sounds): no property reads
// or writes through the editor, no enumeration names, nothing to finish
// after loading. They are still read from and written back with the layouts.
//
//   class Marker : public HUD::FixedItem { bool ReadProperty(...) override; void WriteProperties(...) override; };
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudItem.h"

namespace HUD {

class FixedItem : public Item {
public:
    using Item::Item;

    bool SetPropertyValue(uint32_t, const PropertyValue&) override { return false; }
    bool GetPropertyValue(uint32_t, PropertyValue&) override { return false; }
    const char* GetEnumName(uint32_t, int) override { return nullptr; }
    void FinishLoad() override {}
};

}  // namespace HUD
