/*
 * Keeps the effect classes by name hash and tracks which of them the table must delete. A class
 * gets in through the naming constructor, which leaves ownership with its maker, or through Enter,
 * which hands it to the table. Both use the same insertion, and DestroyAll treats the two kinds
 * differently.
 */
#include "Source/effects/OvEffectClass.h"

#include <new>

#include "Source/effects/OvEffectObject.h"
#include "base/IdTable.h"
#include "base/Log.h"

namespace {

IdTable<OvEffectClass*, OvEffectClass::kMaxClasses> s_classes;
uint32_t s_count = 0;

bool Insert(OvEffectClass* cls, uint32_t nameHash) {
    if (nameHash == 0 || s_classes.Find(nameHash) != nullptr) return false;
    if (s_count >= OvEffectClass::kMaxClasses || !s_classes.Insert(nameHash, cls)) {
        SK_LOG(LOG_WARNING, "effects: class %08X refused: the class table is full (%u)", nameHash, s_count);
        return false;
    }
    ++s_count;
    return true;
}

}  // namespace

OvEffectClass::OvEffectClass(uint32_t nameHash) : nameHash_(nameHash) { entered_ = Insert(this, nameHash); }

OvEffectClass::~OvEffectClass() {
    // After ForgetAll the class still has entered_ set, and its name may belong to another class
    // by now; the pointer comparison keeps that one in the table.
    if (entered_ && s_classes.Find(nameHash_) == this) Unregister(nameHash_);
}

OvEffectClass* OvEffectClass::Find(uint32_t nameHash) { return s_classes.Find(nameHash); }

bool OvEffectClass::Enter(OvEffectClass* cls, uint32_t nameHash) {
    if (cls == nullptr || cls->entered_ || !Insert(cls, nameHash)) return false;
    // Changed only once the insertion has succeeded, so a refused class keeps its old name and
    // owner.
    cls->nameHash_ = nameHash;
    cls->entered_ = true;
    cls->owned_ = true;
    return true;
}

void OvEffectClass::Unregister(uint32_t nameHash) {
    OvEffectClass* cls = s_classes.Find(nameHash);
    if (cls == nullptr || !s_classes.Remove(nameHash)) return;
    cls->entered_ = false;
    --s_count;
}

uint32_t OvEffectClass::GetCount() { return s_count; }

void OvEffectClass::DestroyAll() {
    while (s_count != 0) {
        // The search restarts at slot 0 after each removal, so it does not depend on how the table
        // looks afterwards.
        uint32_t slot = 0;
        while (slot < kMaxClasses && s_classes.keys[slot] == 0) ++slot;
        if (slot == kMaxClasses) break;
        OvEffectClass* cls = s_classes.values[slot];
        if (cls->owned_) {
            delete cls;   // its destructor leaves the table
        } else {
            // Clears entered_ as well, so the maker can delete the class later without touching
            // the table.
            Unregister(s_classes.keys[slot]);
        }
    }
    ForgetAll();
}

void OvEffectClass::ForgetAll() {
    s_classes.Clear();
    s_count = 0;
}

OvEffectObject* OvEffectClass::CreateInstance() { return new (std::nothrow) OvEffectObject(this); }
