/*
 * Keeps the single manager, the frame counter and the console switches, and ties their lifetime to
 * the level heaps. Update drives one view: it clears the walk marks, advances the frame, lets the
 * moving members change sector and then walks the portals, so the walk stamps members where they
 * are now. Sectors and portals belong to the manager, displayables do not. A discarded heap first
 * loses its members, and takes the whole system down when the system's own storage lay in it.
 */
#include "Graphics/scene/pvs/Manager.h"

#include <cmath>
#include <new>

#include "Graphics/scene/pvs/Portal.h"
#include "Graphics/scene/pvs/SubAllocator.h"
#include "base/ConsoleEntry.h"
#include "base/MemHeap.h"

namespace pvs {

namespace {

Manager* s_manager = nullptr;
// Not reset by ReleaseVisibility: a displayable that outlives the manager keeps its stamp, and
// with IsVisible testing stamp >= frame, a counter restarted at 0 would make an old stamp of 500
// read as visible for 500 frames.
int s_frame = 0;
VisSwitches s_switches;
// UpdateDynamics' snapshot of a sector's moving members: its storage grows in
// the current heap and goes when that heap is a discarded level's.
util::Array<IDisplayable*> s_members;

// A discarded level heap: its members leave their sectors; when the manager,
// a sector, a portal, a node block or the storage of the manager's arrays lay
// in it, the whole system is released.
void OnLevelDiscard(const void* begin, const void* end) {
    // Handled before the null check because the snapshot array is a static that outlives the
    // manager.
    if (LiesInSpan(s_members.begin(), begin, end)) s_members.Release();
    if (s_manager == nullptr) return;
    s_manager->DropMembersIn(begin, end);
    bool release = LiesInSpan(s_manager, begin, end) || s_manager->HoldsStorageIn(begin, end);
    for (int i = 0; !release && i < s_manager->GetSectorCount(); ++i)
        release = LiesInSpan(s_manager->GetSector(i), begin, end);
    for (int i = 0; !release && i < s_manager->GetPortalCount(); ++i)
        release = LiesInSpan(s_manager->GetPortal(i), begin, end);
    // A drop in the block count is the sign that a node block lay in the span, for example 3
    // blocks before and 2 after. ForgetRange runs even when release is already true, so that it
    // comes before the ReleaseAll inside ReleaseVisibility.
    util::SubAllocator& nodes = util::GetNodeAllocator();
    const int blocks = nodes.BlockCount();
    nodes.ForgetRange(begin, end);
    release = release || nodes.BlockCount() != blocks;
    if (release) ReleaseVisibility();
}

}  // namespace

VisSwitches& GetVisSwitches() { return s_switches; }

void RegisterVisConsoleVariables() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    const uint32_t kBool = ConsoleTypeWord(kConsoleBool, 1);
    ConsoleRegisterVariable("vis.Enable", {kBool, &s_switches.enable});
    ConsoleRegisterVariable("vis.BackFaceCull", {kBool, &s_switches.backFaceCull});
    ConsoleRegisterVariable("vis.ProximityTest", {kBool, &s_switches.proximityTest});
    ConsoleRegisterVariable("vis.SaveCam", {kBool, &s_switches.saveCam});
    ConsoleRegisterVariable("vis.DebugDraw", {kBool, &s_switches.debugDraw});
}

Manager* GetManager() {
    if (s_manager == nullptr) {
        // A function static, so making a new manager after ReleaseVisibility does not add the hook
        // a second time.
        static const bool s_hooked = MemHeapAddLevelDiscardHook(&OnLevelDiscard);
        (void)s_hooked;
        RegisterVisConsoleVariables();
        // When this allocation fails the pointer stays null, and the next call tries again.
        s_manager = new (std::nothrow) Manager;
    }
    return s_manager;
}

Manager* PeekManager() { return s_manager; }

int GetFrame() { return s_frame; }

void ReleaseVisibility() {
    Manager* m = s_manager;
    // Cleared before the delete, so PeekManager returns null while the destructor runs. The node
    // blocks go back last, after the sectors and their member lists are gone.
    s_manager = nullptr;
    delete m;
    util::GetNodeAllocator().ReleaseAll();
}

Manager::Manager() {
    outside_.GetVolume()->SetHeights(-1e8f, 1e8f);
    cache_.Reserve(128);
    startSectors_.Reserve(32);
}

Manager::~Manager() {
    for (Sector* s : sectors_) delete s;
    for (Portal* p : portals_) delete p;
    sectors_.Release();
    portals_.Release();
    outside_.DropMembers();
}

// Moves d to the sector holding its sphere as a moving member, even if it was a static one before.
// The old sector forgets it first, which keeps it in one sector at a time. An unmanaged
// displayable is ignored.
void Manager::AddDisplayable(IDisplayable* d) {
    if (d == nullptr || !d->IsVisibilityManaged()) return;
    Vector4 sphere;
    d->GetBoundingSphere(&sphere);
    if (Sector* old = d->GetSector()) old->Forget(d);
    FindSector(sphere)->AddDynamic(d);
}

void Manager::RemoveDisplayable(IDisplayable* d) {
    if (d != nullptr && d->GetSector() != nullptr) d->GetSector()->Forget(d);
}

void Manager::DetachDisplayable(IDisplayable* d) { RemoveDisplayable(d); }

bool Manager::IsEnabled() const { return s_switches.enable != 0; }
void Manager::SetEnabled(bool on) { s_switches.enable = on ? 1 : 0; }

void Manager::Reserve(int sectors, int portals) {
    // Array::Reserve sets the exact capacity and cuts the count to fit, so the guard matters: with
    // 10 sectors held, a plain Reserve(4) would lose six owned pointers.
    if (sectors > sectors_.Capacity()) sectors_.Reserve(sectors);
    if (portals > portals_.Capacity()) portals_.Reserve(portals);
}

Portal* Manager::GetPortal(int index) { return index >= 0 && index < portals_.Count() ? portals_[index] : nullptr; }
Sector* Manager::GetSector(int index) { return index >= 0 && index < sectors_.Count() ? sectors_[index] : nullptr; }

Portal* Manager::CreatePortal() {
    auto* p = new (std::nothrow) Portal;
    if (p == nullptr) {
        util::SetLastAllocError(util::kOutOfMemoryText);
        return nullptr;
    }
    // A portal that cannot be registered has no owner, so it is deleted here and the caller gets
    // null.
    if (!portals_.Push(p)) {
        delete p;
        return nullptr;
    }
    return p;
}

Sector* Manager::CreateSector() {
    auto* s = new (std::nothrow) Sector;
    if (s == nullptr) {
        util::SetLastAllocError(util::kOutOfMemoryText);
        return nullptr;
    }
    if (!sectors_.Push(s)) {
        delete s;
        return nullptr;
    }
    return s;
}

// The first match in creation order wins where sectors overlap. The outside sector catches the
// rest, so the result is never null.
Sector* Manager::FindSector(const Vector4& sphere) {
    for (Sector* s : sectors_)
        if (s->Contains(sphere)) return s;
    return &outside_;
}

// Looks at the portals of sectors that contain the sphere and compares centre to centre, ignoring
// both radii. The comparison is strict: with maxDistance 10, a portal exactly 10 away is not found
// and the result may be null.
Portal* Manager::FindNearestPortal(const Vector4& sphere, float maxDistance) {
    Portal* best = nullptr;
    float bestDistance = maxDistance;
    const Vector3 c{sphere.x, sphere.y, sphere.z};
    for (Sector* s : sectors_) {
        if (!s->Contains(sphere)) continue;
        for (Portal* p : s->Portals()) {
            const Vector4& ps = p->GetSphere();
            const Vector3 d = Vector3{ps.x, ps.y, ps.z} - c;
            const float distance = D3DXVec3Length(&d);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = p;
            }
        }
    }
    return best;
}

void Manager::UpdateDynamics() {
    // A snapshot per sector: a member that moves on is not read from a freed node.
    util::Array<IDisplayable*>& members = s_members;
    // An Update may move members between sectors, so ownership is checked again before each call.
    // A member that moves into a sector later in the order is updated once more there.
    auto updateSector = [&](Sector* s) {
        members.Clear();
        for (auto* n = s->Dynamics().Head(); n != nullptr; n = n->next) members.Push(n->item);
        for (IDisplayable* d : members)
            if (d->GetSector() == s) d->Update(this);
    };
    for (int i = 0; i < sectors_.Count(); ++i) updateSector(sectors_[i]);
    updateSector(&outside_);
}

void Manager::Update(ICamera* camera) {
    // Returning here leaves the frame number alone, so IsVisible(GetFrame()) keeps giving the
    // answers of the last walk.
    if (s_switches.enable == 0 || s_switches.saveCam != 0 || camera == nullptr) return;
    for (Sector* s : sectors_) s->ClearWalkState();
    outside_.ClearWalkState();
    for (Portal* p : portals_) p->ClearWalkState();
    // The first walk runs as frame 1, above the initial stamp of 0, so a new displayable starts
    // out unseen.
    ++s_frame;
    UpdateDynamics();
    Walk(camera);
}

void Manager::DropMembersIn(const void* begin, const void* end) {
    for (Sector* s : sectors_) s->DropMembersIn(begin, end);
    outside_.DropMembersIn(begin, end);
}

bool Manager::HoldsStorageIn(const void* begin, const void* end) const {
    return LiesInSpan(cache_.begin(), begin, end) || LiesInSpan(startSectors_.begin(), begin, end) ||
           LiesInSpan(sectors_.begin(), begin, end) || LiesInSpan(portals_.begin(), begin, end) ||
           outside_.HoldsStorageIn(begin, end);
}

int Manager::GetDynamicCount() const {
    int count = outside_.Dynamics().Count();
    for (const Sector* s : sectors_) count += s->Dynamics().Count();
    return count;
}

}  // namespace pvs
