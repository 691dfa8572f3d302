/*
 * Joins a drawing element and the layout properties in one object: ElementBitmapBase gets a
 * pointer to the object's own RedBitmapElement and uses it at once in its constructor, so
 * RedBitmapElement has to stay the first base.
 */
#include "Source/hud/HudElementBitmap.h"

#include <new>

namespace HUD {

ElementBitmap::ElementBitmap(const char* name, InitCallback callback, void* context) : ElementBitmap(Deferred{}, name) {
    if (callback != nullptr) callback(this, context);
}

ElementBitmap::ElementBitmap(Deferred, const char* name) : RedBitmapElement(), ElementBitmapBase(this, name) {}

ElementBitmap::~ElementBitmap() { DetachInterface(); }

ElementBitmap::Factory::Factory() { SetKindWord("Bitmap"); }

Item* ElementBitmap::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementBitmap(name, callback, context));
}

}  // namespace HUD
