// The item timer labels: per view, up to eight timed items (placed mines, dropped flags) with the whole seconds left
// on their timers, drawn above them. The items are held by weak reference: one that dies unlisted drops out.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/scene/RenderViews.h"
#include "Source/control/CameraManager.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/ItemTimerServices.h"
#include "Source/hud/SceneLabel.h"
#include "Source/hud/ViewCharacter.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/PostClasses.h"
#include "base/KtlHandleRef.h"
#include "base/MemHeap.h"
#include "base/Thread.h"
#include "base/WideString.h"

namespace {

constexpr float kNearLimit = 20.0f;

using Label = SceneLabel;

// One view's timed items and the labels that show them. The first count_ slots of items_ hold the
// listed items in order of listing, the slots behind them are cleared, and label i always belongs
// to slot i.
class DisplayThread : public Thread {
public:
    explicit DisplayThread(int view) : view_(view) {}
    bool Run(float dt) override;
    void SetUpLabels();
    void HideLabels() {
        for (Label& l : labels_) l.Hide();
    }
    void Release();
    bool Add(EntityItem* item);
    void Remove(const EntityItem* item);
    void ForgetIn(const void* begin, const void* end);
    int Count() {
        DropDead();
        return count_;
    }
    bool Holds(const EntityItem* item) {
        for (int i = 0; i < count_; ++i)
            if (items_[i].Get() == item) return true;
        return false;
    }
    Label& LabelAt(int i) { return labels_[i]; }

private:
    // Keeps the items that pass `keep`, in order.
    template <class Keep>
    void KeepIf(Keep keep) {
        // Compacts in place: with A, B, C listed and B refused, C moves to slot 1, slot 2 is
        // cleared and count_ becomes 2. Clearing the tail keeps stale references out of the unused
        // slots.
        int kept = 0;
        for (int i = 0; i < count_; ++i)
            if (keep(items_[i])) items_[kept++] = items_[i];
        for (int i = kept; i < count_; ++i) items_[i].Clear();
        count_ = kept;
    }
    void DropDead() {
        KeepIf([](KtlHandleRef<EntityItem>& r) { return r.Get() != nullptr; });
    }

    int view_;
    int count_ = 0;
    KtlHandleRef<EntityItem> items_[ItemTimerDisplay::kMaxItems];
    Label labels_[ItemTimerDisplay::kMaxItems];
};

// Filled on demand by ViewDisplay and emptied by Clear, so every user has to allow for a null
// slot.
DisplayThread* s_views[ItemTimerDisplay::kMaxViews] = {};
// Stays true after Clear, so displays made for a later mission do not add the hook a second time.
bool s_hooked = false;

// The items this machine lists (none on a network client).
bool ListsItems() { return !IsMultiplayerClient(); }

void ForgetItemsIn(const void* begin, const void* end) {
    for (DisplayThread* d : s_views)
        if (d != nullptr) d->ForgetIn(begin, end);
}

// Gives the view's display, creating it on first use. Null means a view out of range or a failed
// allocation; the callers then skip that view.
DisplayThread* ViewDisplay(int view) {
    if (view < 0 || view >= ItemTimerDisplay::kMaxViews) return nullptr;
    if (!s_hooked) s_hooked = MemHeapAddLevelDiscardHook(&ForgetItemsIn);
    if (s_views[view] == nullptr) s_views[view] = new (std::nothrow) DisplayThread(view);
    return s_views[view];
}

void DisplayThread::SetUpLabels() {
    for (Label& l : labels_) l.SetUp(view_);
}

void DisplayThread::Release() {
    for (Label& l : labels_) l.Release(view_);
}

bool DisplayThread::Add(EntityItem* item) {
    // Dead items leave first, so that they do not take up places: with eight listed and one of
    // them dead, the new item still fits.
    DropDead();
    if (count_ >= ItemTimerDisplay::kMaxItems || Holds(item)) return false;
    Character* owner = item->GetOwner();
    // An item without an owner is listed in every view, an owned one only in the view of its
    // owner's character.
    if (owner != nullptr && owner != GetViewCharacter(view_)) return false;
    // Written as a negated comparison so that NaN is refused along with FLT_MAX and infinity.
    if (!(item->GetLifetime() < FLT_MAX)) return false;
    items_[count_++].Set(item);
    return true;
}

void DisplayThread::Remove(const EntityItem* item) {
    KeepIf([item](KtlHandleRef<EntityItem>& r) { return r.Get() != nullptr && r.Get() != item; });
}

void DisplayThread::ForgetIn(const void* begin, const void* end) {
    // Tests the stored address instead of Get(), so a slot is judged by where its object lay even
    // if the reference no longer resolves.
    KeepIf([begin, end](KtlHandleRef<EntityItem>& r) { return !LiesInSpan(r.StoredObject(), begin, end); });
}

bool DisplayThread::Run(float) {
    // Everything is hidden before any early return, so a label whose item left the list, or cannot
    // be projected this time, does not linger from the previous step.
    HideLabels();
    if (IsMissionOver()) return true;
    CameraManager* cameras = GetCameraManager();
    const ViewCamera* view = cameras != nullptr ? cameras->GetViewCamera(view_) : nullptr;
    if (view == nullptr) return true;
    // After this each of the first count_ references resolves, which is why the loop uses Get()
    // without a null check.
    DropDead();
    for (int i = 0; i < count_; ++i) {
        EntityItem* item = items_[i].Get();
        // The label floats 1.2 bounding radii above the centre: 0.6 units up for a radius of 0.5.
        const Vector3 point = item->GetBoundCenter() + Vector3(0.0f, 1.0f, 0.0f) * (item->GetBoundRadius() * 1.2f);
        float x, y;
        int alpha;
        if (!ProjectSceneLabel(view->renderCamera, point, kNearLimit, &x, &y, &alpha)) continue;
        const float left = item->GetLifetime();
        char text[16];
        // Rounded up, so 4.2 seconds read "5" and "0" appears only when the time is used up. A
        // lifetime that is not finite is written as 0, since converting it to int would be
        // undefined.
        std::snprintf(text, sizeof text, "%d", std::isfinite(left) ? static_cast<int>(std::ceil(left)) : 0);
        char16_t wide[16];
        AsciiToWide(wide, text, 16);
        labels_[i].Show(x, y, wide, ItemTimerDisplay::kColour, alpha);
    }
    return true;
}

}  // namespace

void ItemTimerDisplay::StartTimer(EntityItem* item) {
    if (item == nullptr || !ListsItems() || !item->ShowsTimer()) return;
    // View 0 is served whatever the view count says; Add then decides for each view whether the
    // item belongs there.
    for (int v = 0; v < kMaxViews; ++v)
        if (v == 0 || v < GetViewCount())
            if (DisplayThread* d = ViewDisplay(v)) d->Add(item);
}

void ItemTimerDisplay::StopTimer(const EntityItem* item) {
    if (item == nullptr || !ListsItems()) return;
    // Goes through every display that exists, not just the views in use now, so the item is gone
    // even if the view count has dropped since it was listed.
    for (DisplayThread* d : s_views)
        if (d != nullptr) d->Remove(item);
}

void ItemTimerDisplay::InitViews(int viewCount) {
    // A view count of 0 or less still sets up view 0.
    for (int v = 0; v < kMaxViews && v < std::max(viewCount, 1); ++v)
        if (DisplayThread* d = ViewDisplay(v)) {
            d->SetUpLabels();
            d->Start(0, 0);
        }
}

void ItemTimerDisplay::PlaceLabels() {
    for (DisplayThread* d : s_views)
        if (d != nullptr) d->Run(0.0f);
}

void ItemTimerDisplay::HideAll() {
    if (!ListsItems()) return;
    for (DisplayThread* d : s_views)
        if (d != nullptr) d->HideLabels();
}

void ItemTimerDisplay::Clear() {
    for (DisplayThread*& d : s_views) {
        if (d == nullptr) continue;
        // The thread is stopped before its labels are released and the object deleted, because Run
        // works on both.
        d->Stop();
        d->Release();
        delete d;
        d = nullptr;
    }
}

int ItemTimerDisplay::GetCount() { return s_views[0] != nullptr ? s_views[0]->Count() : 0; }

bool ItemTimerDisplay::IsListed(const EntityItem* item) { return s_views[0] != nullptr && s_views[0]->Holds(item); }

namespace {

// Label `label` of view `view`'s display, null outside them.
Label* LabelOf(int view, int label) {
    // Only looks the display up and never creates one, so the label queries leave s_views as it
    // is.
    DisplayThread* d = view >= 0 && view < ItemTimerDisplay::kMaxViews ? s_views[view] : nullptr;
    return d != nullptr && label >= 0 && label < ItemTimerDisplay::kMaxItems ? &d->LabelAt(label) : nullptr;
}

}  // namespace

bool ItemTimerDisplay::IsLabelShown(int view, int label) {
    const Label* l = LabelOf(view, label);
    return l != nullptr && l->group.IsVisible();
}

const char16_t* ItemTimerDisplay::GetLabelText(int view, int label) {
    const Label* l = LabelOf(view, label);
    return l != nullptr ? l->text.GetText() : nullptr;
}

uint32_t ItemTimerDisplay::GetLabelColour(int view, int label) {
    const Label* l = LabelOf(view, label);
    return l != nullptr ? l->text.GetColor() : 0u;
}
