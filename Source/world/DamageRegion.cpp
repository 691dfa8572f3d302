/*
 * Hurts the objects inside each damage region once per update. A region enters a shared list in
 * its constructor and leaves it when its link is destroyed; UpdateAll walks that list, and the
 * update thread does no more than call UpdateAll with its dt. The list and the thread pointer are
 * shared state of this code, and the level discard hook removes from both whatever lay in the
 * discarded memory.
 */
#include "Source/world/DamageRegion.h"

#include <new>

#include "Source/net/NetRoles.h"
#include "Source/objects/RegionObjectServices.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/MemHeap.h"

namespace {

KtlList<DamageRegion>& Regions() {
    static KtlList<DamageRegion> list;
    return list;
}

DamageRegion::UpdateThread* s_thread = nullptr;

// The static initialiser runs once, so the hook is added a single time however many regions are
// made.
void InstallDiscardHook() {
    static const bool installed = MemHeapAddLevelDiscardHook(&DamageRegion::DropRegionsIn);
    (void)installed;
}

}  // namespace

DamageRegion::DamageRegion(RegionRecord& record, const float (&values)[kValues]) {
    ConstructFromRecord(record);
    for (int i = 0; i < kValues; ++i) values_[i] = values[i];
    // Forced to 0 whatever the caller passed; value 8 is the eighth multiplier that Update hands
    // on.
    values_[8] = 0.0f;
    values_[9] = 0.0f;
    InstallDiscardHook();
    Regions().InsertTail(&damageLink_, this);
}

DamageRegion::~DamageRegion() = default;   // the node unlinks itself

// The rate is per second: 10 with a dt of 0.5 gives an amount of 5, passed on with the eight
// multipliers. At most kMaxGathered objects are hurt in one call.
void DamageRegion::Update(float dt) {
    GameObject* found[kMaxGathered];
    const int n = GatherObjectsInRegion(this, found, kMaxGathered);
    if (n == 0) return;
    const float amount = values_[0] * dt;
    float multipliers[8];
    for (int i = 0; i < 8; ++i) multipliers[i] = values_[1 + i];
    for (int i = n - 1; i >= 0; --i) DamageObjectForRegion(found[i], amount, multipliers, GetId());
}

void DamageRegion::UpdateAll(float dt) {
    if (dt == 0.0f || IsMultiplayerClient()) return;
    for (KtlList<DamageRegion>::Iterator it(Regions()); it.Get() != nullptr; it.Next()) it.Get()->Update(dt);
}

uint32_t DamageRegion::GetCount() { return Regions().Count(); }

bool DamageRegion::UpdateThread::Run(float dt) {
    UpdateAll(dt);
    return true;
}

bool DamageRegion::StartUpdateThread() {
    // A second call keeps the thread already made and calls Start on it again.
    if (s_thread == nullptr) s_thread = new (std::nothrow) UpdateThread;
    if (s_thread == nullptr) return false;
    // Needed here as well, since the thread can exist before any region has installed the hook.
    InstallDiscardHook();
    s_thread->Start(0, 0);
    return true;
}

void DamageRegion::StopUpdateThread() {
    delete s_thread;
    s_thread = nullptr;
}

bool DamageRegion::IsUpdateThreadRunning() { return s_thread != nullptr && s_thread->IsRunning(); }

void DamageRegion::DeleteAll() {
    // Deleting a region unlinks its node, so the list shrinks with each pass until it is empty.
    KtlList<DamageRegion>& list = Regions();
    while (!list.IsEmpty()) delete list.First()->object;
}

void DamageRegion::DropRegionsIn(const void* begin, const void* end) {
    const auto* b = static_cast<const char*>(begin);
    const auto* e = static_cast<const char*>(end);
    KtlList<DamageRegion>& list = Regions();
    // The list ends at a node whose object is null. The next node is read before the current one
    // is taken out.
    for (KtlList<DamageRegion>::Node* n = list.First(); n->object != nullptr;) {
        KtlList<DamageRegion>::Node* next = n->next;
        const auto* p = reinterpret_cast<const char*>(n->object);
        if (p >= b && p < e) {
            // No destructor runs for these regions, so the base class's links and this list's node
            // must both be undone by hand.
            n->object->Unlink();
            list.Remove(n);
        }
        n = next;
    }
    // A thread object in the discarded memory is forgotten, not deleted; otherwise
    // StopUpdateThread would later delete a dead pointer.
    const auto* t = reinterpret_cast<const char*>(s_thread);
    if (t != nullptr && t >= b && t < e) s_thread = nullptr;
}
