/*
 * Builds the plain group around its own drawn element; the callback runs after the group is hidden
 * and alpha propagation is off, so it may change both.
 */
#include "Source/hud/HudElementGroup.h"

#include <new>

namespace HUD {

ElementGroup::ElementGroup(const char* name, InitCallback callback, void* context)
    : ElementGroup(Deferred{}, name) {
    if (callback != nullptr) callback(this, context);
}

ElementGroup::ElementGroup(Deferred, const char* name)
    : RedGroupElement(), ElementGroupBase(this, name, nullptr, nullptr) {
    RedGroupElement::SetVisible(false);
    SetAlphaPropagation(false);
}

// Leaves group_ null, which the base destructor's own call then finds.
ElementGroup::~ElementGroup() { ReleaseGroup(); }

ElementGroup::Factory::Factory() { SetKindWord("Group"); }

Item* ElementGroup::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementGroup(name, callback, context));
}

}  // namespace HUD
