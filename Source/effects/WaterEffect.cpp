/*
 * Runs the water's splashes and sets up the ocean's sink region. A splash request is recorded,
 * then given a slot whose position the effect instance follows by address; Update drops slots
 * whose instance is gone and moves the others with the surface. The live splashes are the first
 * count_ entries of slots_, which point into records_, so entries can be reordered while the
 * records stay where they are.
 */
#include "Source/effects/WaterEffect.h"

#include <cmath>
#include <new>

#include "Graphics/scene/WaterData.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/VectorMath.h"

namespace {

WaterEffect* s_water = nullptr;
WaterEffect::Requests s_requests;

}  // namespace

void CreateWaterEffect() {
    if (s_water == nullptr) s_water = new (std::nothrow) WaterEffect;
}

void DestroyWaterEffect() {
    delete s_water;
    s_water = nullptr;
}

WaterEffect* WaterEffect::Get() { return s_water; }

WaterEffect::WaterEffect() : OvEffect(3, kNameHash) { OnLevelLoaded(); }

WaterEffect::~WaterEffect() { ReleaseSplashes(); }

void WaterEffect::MakeSplash(uint32_t effectClass, const Vector3& position) {
    MakeSplashAt(effectClass, position, Vector3(0.0f, 0.0f, 1.0f));
}

void WaterEffect::MakeSplashAt(uint32_t effectClass, const Vector3& position, const Vector3& direction) {
    // Requests are counted before anything can refuse them, so the totals include those made
    // without a manager or with the slots full.
    ++s_requests.count;
    s_requests.lastClass = effectClass;
    s_requests.lastPosition = position;
    s_requests.lastDirection = direction;
    if (s_water != nullptr) s_water->AddSplash(effectClass, position, direction);
}

void WaterEffect::AddSplash(uint32_t effectClass, const Vector3& position, const Vector3& direction) {
    // With all slots taken a request is dropped; room comes back when Update finds a finished
    // splash.
    if (count_ >= kMaxSplashes || !IsFinite(position) || !IsFinite(direction)) return;
    OvEffectClass* cls = OvEffectClass::Find(effectClass);
    if (cls == nullptr) return;
    OvEffectObject* instance = cls->CreateInstance();
    if (instance == nullptr) return;
    Slot* slot = slots_[count_];
    slot->instance.Set(instance);
    slot->position = Vector3(position.x, position.y + kSurfaceLift, position.z);
    // The instance keeps this address, so the record must not move or be reused while the instance
    // follows it.
    instance->PlaceAtPointFacing(&slot->position, direction, true);
    if (cls->GetKind() == OvEffectClass::kParticleEmitter)
        static_cast<ParticleEmitterObject*>(instance)->SetDrawsInReflection(false);
    // Counted last, so that the early returns above leave the live range unchanged.
    ++count_;
}

void WaterEffect::OnLevelLoaded() {
    // Also run by the constructor, so slots_ is valid before the first splash. It stops no
    // instance; ReleaseSplashes must have done that for live ones.
    for (int i = 0; i < kMaxSplashes; ++i) {
        records_[i] = Slot();
        slots_[i] = &records_[i];
    }
    count_ = 0;
}

// Every splash still alive lets go of its slot's position, then stops.
void WaterEffect::ReleaseSplashes() {
    for (int i = 0; i < count_; ++i) {
        if (OvEffectObject* instance = slots_[i]->instance.Get()) {
            instance->StopFollowing();
            instance->Deactivate();
        }
        slots_[i]->instance.Clear();
    }
    count_ = 0;
}

void WaterEffect::OnLevelUnloaded() {
    FreeWater();
    ReleaseSplashes();
}

void WaterEffect::SetProperty(ChunkCursor& scope) {
    SetWaterProperty(scope);
    if (GetWaterSettings().mode != kWaterOcean) return;
    // The ocean's sink plane, 20 above the surface at the origin.
    float height = GetWaterLevel();
    GetWaterHeightAt(Vector3(0.0f, 0.0f, 0.0f), &height);
    RegionRecord record;
    MakeFrameFromForward(&record.matrix, Vector3(0.0f, 1.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f),
                         Vector3(0.0f, height + 20.0f, 0.0f));
    record.id = kSinkRegion;
    record.typeHash = kSinkRegionType;
    // An existing region is kept as it is, so repeated properties do not create a second one;
    // setup runs for either.
    if (FindRegionById(kSinkRegion) == nullptr &&
        GetDefaultRegionFactory().CreateRegion(record, "water_sink_region") == nullptr)
        return;
    SetupWaterSinkRegion();
}

void WaterEffect::Update(float) {
    for (int i = 0; i < count_;) {
        if (slots_[i]->instance.Get() != nullptr) {
            ++i;
            continue;
        }
        // The pointers are swapped, not the records, because live instances hold addresses into
        // them. With three splashes and the first gone, entries 0 and 2 change places, count_
        // becomes 2, and index 0 is tested again as it now holds another splash.
        Slot* gone = slots_[i];
        slots_[i] = slots_[count_ - 1];
        slots_[count_ - 1] = gone;
        --count_;
    }
    for (int i = 0; i < count_; ++i) {
        float height = 0.0f;
        // Where no water height is found, the splash keeps its last height.
        if (GetWaterHeightAt(slots_[i]->position, &height)) slots_[i]->position.y = height + kSurfaceLift;
    }
}

const WaterEffect::Requests& WaterEffect::GetRequests() { return s_requests; }
void WaterEffect::ResetRequests() { s_requests = Requests(); }
