// OvEffect: an effect manager, one per kind of effect (particles, decals,
// water, screen filters ...). It registers under the name hash of its kind in
// the effect table (32 entries), reads its settings and makes its classes from
// the level's "fx__" records, is updated once per frame by the effect thread
// while enabled and draws as a Renderable in its render layer.
//
//   class DustManager : public OvEffect {
//   public:
//       DustManager() : OvEffect(3, HashName("Dust")) {}
//       OvEffectClass* CreateClass(ChunkCursor& scope) override;   // one "fx__" record
//   };
//   OvEffect* e = OvEffect::Find(HashName("Dust"));
//   e->SetEnabled(false);   // out of its layer (while effects are live)
//
// The table is walked in slot order (the order the hashing gives). A manager's
// destructor leaves the table; it does not unlink the renderable (the owner
// deactivates first, as DestroyAllEffects does). Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Graphics/scene/Renderable.h"

class ChunkCursor;
class OvEffectClass;

class OvEffect : public Renderable {
public:
    static constexpr uint32_t kMaxEffects = 32;

    // Registers under `nameHash` (a hash already present keeps its first
    // manager; a full table refuses with a warning).
    OvEffect(uint32_t layer, uint32_t nameHash);
    ~OvEffect() override;

    void Render(uint32_t) override {}
    virtual void OnLevelLoaded() {}
    virtual void OnLevelUnloaded() {}
    virtual void Update(float) {}
    // The scope of an "effect" record naming this manager.
    virtual void SetProperty(ChunkCursor&) {}
    // A class from the scope of a record under this manager's hash; null: none.
    virtual OvEffectClass* CreateClass(ChunkCursor&) { return nullptr; }

    // While effects are live, true activates (re-sorting by the key) and false
    // deactivates; the flag is kept in every case.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    uint32_t GetSortKey() const { return sortKey_; }
    void SetSortKey(uint32_t key) { sortKey_ = key; }

    static bool Register(OvEffect* effect, uint32_t nameHash);
    static void Unregister(OvEffect* effect);
    static OvEffect* Find(uint32_t nameHash);
    static uint32_t GetCount();
    // The manager in a slot of the table (null for an empty one), for walks in slot order.
    static OvEffect* GetSlot(uint32_t slot);
    // Empties the table (its managers are not destroyed).
    static void ClearTable();
    // Disables every enabled manager of the table; the mask of their slots,
    // which EnableAgain enables again (a slot emptied meanwhile is skipped).
    static uint32_t DisableAll();
    static void EnableAgain(uint32_t slots);
    // Set from the end of CreateAllEffects to the start of DestroyAllEffects.
    static bool AreEffectsLive();
    static void SetEffectsLive(bool live);

private:
    bool enabled_ = true;
    uint32_t sortKey_ = 0;
};

// Makes the one manager of its kind into `slot` unless there is one; a manager
// whose name the table refused (full, or taken by another) is deleted again.
template <class Manager>
void CreateEffectManagerOnce(Manager*& slot) {
    if (slot != nullptr) return;
    slot = new (std::nothrow) Manager;
    if (slot != nullptr && OvEffect::Find(Manager::kNameHash) != slot) {
        delete slot;
        slot = nullptr;
    }
}
