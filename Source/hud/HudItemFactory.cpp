/*
 * Registers the item factories in one global list and keeps each factory's property descriptors.
 * Constructing a factory links it and deleting it unlinks it; the layout loader finds one by its
 * kind hash through FindByHash and calls its Create. The descriptors lie in a vector in the order
 * they were added, which lets NextProperty and PreviousProperty walk by pointer.
 */
#include "Source/hud/HudItemFactory.h"

#include <cfloat>

#include "Source/hud/HudNames.h"
#include "base/NameHash.h"

namespace HUD {

namespace {

KtlList<Item::Factory>& Factories() {
    static KtlList<Item::Factory> s_factories;
    return s_factories;
}

}  // namespace

Item::Factory::Factory() { Factories().InsertTail(&link_, this); }

Item::Factory::~Factory() { Factories().Remove(&link_); }

void Item::Factory::SetKindWord(const char* word) {
    // Only the pointer is kept, so the word must outlive the factory, as a string literal does.
    kindWord_ = word;
    kindHash_ = HashName(word);
}

// The returned reference holds until the next property is added, since the vector may then move
// its elements.
PropertyDesc& Item::Factory::AddProperty(const char* name, int32_t type) {
    properties_.emplace_back(name, type);
    PropertyDesc& d = properties_.back();
    if (type == kPropertyFloat2 || type == kPropertyFloat3 || type == kPropertyFloat4)
        for (int n = 0; n < 4; ++n) d.SetComponent(n, -FLT_MAX, FLT_MAX, 1.0f);
    return d;
}

PropertyDesc& Item::Factory::AddIntProperty(const char* name, int32_t min, int32_t max) {
    PropertyDesc& d = AddProperty(name, kPropertyInt);
    d.SetIntRange(min, max);
    return d;
}

PropertyDesc& Item::Factory::AddFloatProperty(const char* name, float min, float max, float step) {
    PropertyDesc& d = AddProperty(name, kPropertyFloat);
    d.SetFloatRange(min, max, step);
    return d;
}

PropertyDesc& Item::Factory::AddEnumProperty(const char* name, const char* const* names, int32_t highestIndex) {
    PropertyDesc& d = AddProperty(name, kPropertyEnum);
    d.SetEnum(names, highestIndex);
    return d;
}

void Item::Factory::SetComponentRange(int component, float min, float max, float step) {
    // Components count from 1 here and from 0 in the descriptor: component 3 sets index 2, while 0
    // and 5 change nothing.
    if (properties_.empty() || component < 1 || component > 4) return;
    properties_.back().SetComponent(component - 1, min, max, step);
}

const PropertyDesc* Item::Factory::FindProperty(uint32_t hash) const {
    for (const PropertyDesc& d : properties_)
        if (d.GetHash() == hash) return &d;
    return nullptr;
}

const PropertyDesc* Item::Factory::NextProperty(const PropertyDesc* d) const {
    // The last descriptor has no successor, so d must lie before it; a pointer outside the
    // vector's span also gives null.
    if (d == nullptr || properties_.empty() || d < &properties_.front() || d >= &properties_.back()) return nullptr;
    return d + 1;
}

const PropertyDesc* Item::Factory::PreviousProperty(const PropertyDesc* d) const {
    if (d == nullptr || properties_.empty() || d <= &properties_.front() || d > &properties_.back()) return nullptr;
    return d - 1;
}

Item::Factory* Item::Factory::FindByHash(uint32_t kindHash) {
    // With two factories of one hash, the one registered first is found.
    for (KtlList<Factory>::Iterator it(Factories()); it.Get() != nullptr; it.Next())
        if (it.Get()->kindHash_ == kindHash) return it.Get();
    return nullptr;
}

Item::Factory* Item::Factory::First() { return Factories().FirstObject(); }
Item::Factory* Item::Factory::Next() const { return link_.list != nullptr ? link_.next->object : nullptr; }
uint32_t Item::Factory::GetCount() { return Factories().Count(); }

void Item::Factory::DeleteAll() {
    while (Factory* f = Factories().FirstObject()) delete f;
}

void Item::Factory::ForgetIn(const void* begin, const void* end) { ForgetListedIn(Factories(), begin, end); }

}  // namespace HUD
