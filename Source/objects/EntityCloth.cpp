/*
 * Simulates cloth as particles joined by distance constraints in the cloth's local frame, with
 * buffers shared out from one allocator by importance. Run stores a time step; a later
 * UpdateAttached makes sure of buffers, spends the unspent part of that step and draws. A step
 * computes accelerations, integrates, applies pins, constraints and collisions, then rebuilds the
 * normals that the next step's wind needs. The registry, allocator and switch are file statics,
 * and both eviction and ShutDownCloth find cloths through the registry, so a cloth holding buffers
 * must be listed there. Particles numbered below pinnedCount are pins, which the free-particle
 * loops skip.
 */
#include "Source/objects/EntityCloth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/InterfaceLightSet.h"
#include "Graphics/scene/LightSelection.h"
#include "Source/net/NetServices.h"
#include "Source/objects/ClothData.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/objects/EntityDesc.h"
#include "base/ConsoleEntry.h"
#include "base/ListAllocatorImpl.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"

namespace {

MemoryPool s_pool("EntityCloth", sizeof(EntityCloth));
bool s_enabled = true;
uint32_t s_budget[2] = {};
uint8_t s_drawn = 1;   // "cloth.Enable"
util::ListAllocatorImpl* s_allocator = nullptr;
// The cloths that have or want buffers, in registration order.
std::vector<EntityCloth*> s_registry;

constexpr Vector3 kGravity{0.0f, -9.8f, 0.0f};
// A victim must be clearly less important: against a cloth worth 100 only one below 98 gives way.
// Two equal cloths therefore do not keep taking each other's buffers.
constexpr float kEvictionMargin = 0.98f;

// The level's cloths, allocator and shapes go with its heaps.
void DropLevelCloths(const void*, const void*) {
    ShutDownCloth();
    ClearClothDataTable();
}

util::ListAllocatorImpl* Allocator() {
    // The sum is taken in 64 bits so that two large sizes cannot wrap round to a small one. Below
    // 4096 bytes in total no allocator is made, and every request for buffers yields null.
    if (s_allocator == nullptr && s_enabled && static_cast<uint64_t>(s_budget[0]) + s_budget[1] >= 4096)
        s_allocator = new (std::nothrow) util::ListAllocatorImpl(s_budget[0], s_budget[1]);
    return s_allocator;
}

// Null stands for no allocator, a zero count or a request that got no memory; AllocateSimulation
// treats a null buffer as failure.
Vector3* TakeVectors(uint32_t count) {
    util::ListAllocatorImpl* a = Allocator();
    if (a == nullptr || count == 0) return nullptr;
    util::AllocRequest r{nullptr, count * sizeof(Vector3)};
    a->Allocate(r);
    return static_cast<Vector3*>(r.pointer);
}

// The count must equal the one given to TakeVectors, since the size is worked out again from it.
// The pointer is cleared in either case, so a second call does nothing.
void GiveVectors(Vector3*& vectors, uint32_t count) {
    if (vectors != nullptr && s_allocator != nullptr) {
        util::AllocRequest r{vectors, count * sizeof(Vector3)};
        s_allocator->Free(r);
    }
    vectors = nullptr;
}

// Registering twice is harmless, which lets both Create and TryAllocateSimulation call it.
void Register(EntityCloth* cloth) {
    if (std::find(s_registry.begin(), s_registry.end(), cloth) != s_registry.end()) return;
    if (s_registry.capacity() == 0) s_registry.reserve(8);
    s_registry.push_back(cloth);
}

// Filling the hole with the last entry avoids shifting the rest but changes the order, so a loop
// over the registry must stop once it has removed something.
void Unregister(EntityCloth* cloth) {
    auto it = std::find(s_registry.begin(), s_registry.end(), cloth);
    if (it == s_registry.end()) return;
    *it = s_registry.back();   // the last fills the hole
    s_registry.pop_back();
}

Matrix4 Inverse(const Matrix4& m) {
    Matrix4 out;
    // A singular matrix has no inverse; the identity stands in, so the callers still get a defined
    // matrix.
    if (D3DXMatrixInverse(&out, nullptr, &m) == nullptr) out = Matrix4::Identity();
    return out;
}

// Applies rotation and scale but not translation, as needed for velocities, wind and gravity.
Vector3 Direction(const Vector3& v, const Matrix4& m) {
    Vector3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

float Length(const Vector3& v) { return D3DXVec3Length(&v); }

// Keeps the direction and shortens only what is too long: a vector of length 10 with limit 4 is
// scaled by 0.4. The second test avoids dividing by zero when the limit is negative.
Vector3 ClampLength(const Vector3& v, float limit) {
    const float length = Length(v);
    return length > limit && length > 0.0f ? v * (limit / length) : v;
}

}  // namespace

void* EntityCloth::operator new(size_t size, const std::nothrow_t&) noexcept {
    // A derived class bigger than a pool element is refused, as is an object beyond the pool
    // limit. Because this operator is noexcept, null makes the new expression yield null without
    // running the constructor.
    if (size > sizeof(EntityCloth) || s_pool.GetInUse() >= kPoolLimit) return nullptr;
    return s_pool.Allocate();
}

void EntityCloth::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

uint32_t EntityCloth::GetPoolInUse() { return s_pool.GetInUse(); }

EntityCloth* EntityCloth::Create(EntityClothClass* cls, const EntityDesc& desc) {
    if (!s_enabled || cls == nullptr) return nullptr;
    InstallClothDiscardHook();
    EntityCloth* cloth = new (std::nothrow) EntityCloth(cls, desc);
    if (cloth == nullptr) return nullptr;
    // The constructor has already tried for buffers without evicting anyone. The priority has to
    // be set before EnsureSimulation, which weighs this cloth against the others by it.
    cloth->priority_ = cls->priority + desc.constructValue;
    // Registered even without buffers, so a cloth still waiting for them is counted too.
    Register(cloth);
    cloth->registered_ = true;
    cloth->EnsureSimulation();
    return cloth;
}

EntityCloth::EntityCloth(EntityClothClass* cls, const EntityDesc& desc) : placement_(desc.placement), class_(cls) {
    TryAllocateSimulation();
}

EntityCloth::~EntityCloth() {
    if (s_enabled) {
        Unregister(this);
        registered_ = false;
        FreeSimulation();
    }
    Stop();
}

EntityClass* EntityCloth::GetClass() { return class_; }
const EntityClass* EntityCloth::GetClass() const { return class_; }

uint32_t EntityCloth::GetParticleCount() const { return data_ != nullptr ? data_->particleCount : 0; }

bool EntityCloth::Run(float dt) {
    // A cloth that lost its buffers stops its task here; AllocateSimulation starts it again when
    // buffers return.
    if (!HasSimulation()) {
        Stop();
        return true;
    }
    // Long frames are cut to keep the integration steady: a dt of 0.1 becomes 0.039, and the rest
    // of the time is dropped.
    frameStep_ = dt > kMaxStep ? kMaxStep : dt;
    stepped_ = 0.0f;
    return true;
}

float EntityCloth::GetImportance() const {
    // Each frame without use costs a thirtieth, down to a floor of a tenth. With priority 0, a
    // cloth last used 15 frames ago scores 50, and from 27 frames on it stays at 10.
    const float frames = static_cast<float>(GetFrameNumber()) - static_cast<float>(lastUsedFrame_);
    return (priority_ + 1.0f) * std::max(1.0f - frames / 30.0f, 0.1f) * 100.0f;
}

void EntityCloth::EnsureSimulation() {
    const float mine = GetImportance();
    TryAllocateSimulation();
    // Each round either gets the buffers or removes one victim from the registry, so the loop
    // ends. Several small cloths may have to go before one large one fits.
    while (!HasSimulation()) {
        if (s_registry.empty()) return;
        EntityCloth* victim = nullptr;
        for (EntityCloth* other : s_registry)
            if (other != nullptr && other != this && other->GetImportance() < mine * kEvictionMargin) {
                victim = other;
                break;
            }
        if (victim == nullptr) return;
        // The victim leaves the registry along with its buffers. It comes back through
        // TryAllocateSimulation when a later draw wins buffers again.
        Unregister(victim);
        victim->registered_ = false;
        victim->FreeSimulation();
        TryAllocateSimulation();
    }
}

bool EntityCloth::TryAllocateSimulation() {
    if (HasSimulation()) return true;
    if (!AllocateSimulation()) return false;
    Register(this);
    registered_ = true;
    return true;
}

bool EntityCloth::AllocateSimulation() {
    if (!s_enabled || class_ == nullptr) return false;
    frameStep_ = kMaxStep;
    stepped_ = 0.0f;
    // The shape is looked up by the hash of the class's type name, so class and shape must share
    // that name.
    data_ = FindClothData(class_->GetTypeNameHash());
    // A class whose name no shape carries has nothing to simulate.
    if (data_ == nullptr || data_->particleCount == 0) return false;
    data_->CreateShader(*class_);

    ownerVelocity_ = previousOwnerVelocity_ = ownerAcceleration_ = Vector3(0, 0, 0);
    const uint32_t n = data_->particleCount;
    positions_ = TakeVectors(n);
    previousPositions_ = TakeVectors(n);
    normals_ = TakeVectors(n);
    accelerations_ = TakeVectors(n);
    pinOffsets_ = data_->pinnedCount != 0 ? TakeVectors(data_->pinnedCount) : nullptr;
    // The allocator may run dry between two requests. FreeSimulation then returns those that
    // succeeded, so that HasSimulation does not report a half-built cloth.
    if (positions_ == nullptr || previousPositions_ == nullptr || normals_ == nullptr || accelerations_ == nullptr ||
        (data_->pinnedCount != 0 && pinOffsets_ == nullptr)) {
        FreeSimulation();
        return false;
    }
    std::copy(data_->restPositions, data_->restPositions + n, positions_);
    // Equal current and previous positions mean that the particles start at rest, as the
    // integrator reads velocity from their difference.
    std::copy(data_->restPositions, data_->restPositions + n, previousPositions_);
    std::fill(accelerations_, accelerations_ + n, Vector3(0, 0, 0));
    ComputePinOffsets();
    // Setting the previous position first gives TrackOwner a zero distance, hence no owner
    // velocity or acceleration from the initial placement.
    previousPosition_ = placement_.Row(3);
    TrackOwner(kMaxStep, placement_);
    // The first step's wind needs normals, so they are built from the rest shape now.
    ComputeNormals();
    lastSteppedFrame_ = lastUsedFrame_ = 0;
    Start(0, 1);
    return true;
}

void EntityCloth::FreeSimulation() {
    Stop();
    // The counts come from data_, which must still be the shape the buffers were sized for.
    const uint32_t n = GetParticleCount();
    GiveVectors(positions_, n);
    GiveVectors(previousPositions_, n);
    GiveVectors(normals_, n);
    GiveVectors(accelerations_, n);
    GiveVectors(pinOffsets_, data_ != nullptr ? data_->pinnedCount : 0);
}

void EntityCloth::ForgetSimulation() {
    Stop();
    positions_ = previousPositions_ = normals_ = accelerations_ = pinOffsets_ = nullptr;
    registered_ = false;
}

// Stores each pin's rest position in the space of its bone, so that UpdatePinnedParticles only has
// to apply the bone's current pose. Without pin bones the rest positions are copied as they are.
void EntityCloth::ComputePinOffsets() {
    const ClothData& d = *data_;
    if (d.pinBones == nullptr) {
        for (uint32_t i = 0; i < d.pinnedCount; ++i) pinOffsets_[i] = d.restPositions[i];
        return;
    }
    const RedModel* model = RedModel::Find(class_->skeletonModel);
    const ModelSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    const Matrix4* parent = skeleton != nullptr ? skeleton->FindBone(d.parentBone) : nullptr;
    // Products apply from left to right: a rest position goes through xfrm into the parent bone's
    // frame, then into model space.
    const Matrix4 frame = parent != nullptr ? d.xfrm * *parent : d.xfrm;
    for (uint32_t i = 0; i < d.pinnedCount; ++i) {
        // A bone the skeleton lacks keeps the pin in the parent's frame.
        const Matrix4* inverse = skeleton != nullptr ? skeleton->FindInverseBone(d.pinBones[i]) : nullptr;
        pinOffsets_[i] = Transform(d.restPositions[i], inverse != nullptr ? frame * *inverse : frame);
    }
}

bool EntityCloth::UpdateAttached(const Matrix4& ownerMatrix, const BoneMatrixTable* pose, uint32_t colour,
                                 uint32_t renderFlags, int iterations) {
    if (s_drawn == 0) return false;
    // The use is marked before EnsureSimulation, so a cloth being drawn competes for buffers at
    // its full importance.
    lastUsedFrame_ = GetFrameNumber();
    EnsureSimulation();
    if (!HasSimulation() || !s_enabled) return false;

    const ClothData& d = *data_;
    const Matrix4* parent = nullptr;
    if (pose != nullptr) parent = pose->Find(d.parentBone);
    else if (d.pinBones != nullptr) return false;   // pins need the owner's bones

    bool stepped = false;
    if (frameStep_ > 0.0f) {
        float f = GetNetTickFraction();
        if (!(f > 0.0f)) f = 1.0f;
        // Only the part of the recorded step not yet spent is simulated. With a step of 0.03, a
        // fraction of 0.5 gives 0.015, and a later 1.0 gives the other 0.015; a repeated fraction
        // gives 0 and no step.
        const float s = f * frameStep_ - stepped_;
        stepped_ += s;
        if (s > 0.0f) {
            const Matrix4 local = parent != nullptr ? d.xfrm * *parent : d.xfrm;
            // The owner is tracked before the step because ComputeAccelerations reads the world
            // matrix, velocity and acceleration set here.
            TrackOwner(s, local * ownerMatrix);
            const uint32_t before = lastSteppedFrame_;
            Step(local, pose, iterations, s);
            // Step may decline, so the change of frame number shows whether it really ran.
            stepped = lastSteppedFrame_ != before;
        }
    }

    Vector3 centre = position_;
    if (const RedModel* model = RedModel::Find(d.modelName)) centre = model->GetBoundCenter() + position_;
    const Vector4 sphere(centre.x, centre.y, centre.z, d.extent);
    const LightSet* lights = nullptr;
    // A set top bit makes the value negative as a signed number; lights then stays null.
    if (static_cast<int32_t>(renderFlags) >= 0)
        lights = (renderFlags & kInterfaceFlag) != 0 ? GetInterfaceLightSet()
                                                     : SelectLightsForObject(sphere, 4, false, false, false);
    Draw(colour, renderFlags, lights, sphere);
    return stepped;
}

// Derives velocity and acceleration from successive positions, so s must be above zero; the
// callers pass kMaxStep or a tested step. Both results are clamped, so a teleported owner does not
// fling the cloth away.
void EntityCloth::TrackOwner(float s, const Matrix4& world) {
    worldMatrix_ = world;
    position_ = world.Row(3);
    previousOwnerVelocity_ = ownerVelocity_;
    ownerVelocity_ = ClampLength((position_ - previousPosition_) / s, class_->maxOwnerSpeed);
    previousPosition_ = position_;
    ownerAcceleration_ =
        ClampLength((ownerVelocity_ - previousOwnerVelocity_) / s, class_->maxOwnerAcceleration);
}

void EntityCloth::Step(const Matrix4& local, const BoneMatrixTable* pose, int iterations, float s) {
    const uint32_t frame = GetFrameNumber();
    // Several draws in one renderer frame, such as a second view, simulate only once.
    if (!s_enabled || lastSteppedFrame_ >= frame) return;
    lastSteppedFrame_ = frame;
    ComputeAccelerations(s);
    Integrate(s);
    SatisfyConstraints(local, pose, iterations);
    ComputeNormals();
}

// Works in the cloth's local frame, so world directions are first turned by the inverse world
// matrix. The gust is drawn once per step and shared by all particles.
void EntityCloth::ComputeAccelerations(float s) {
    const ClothData& d = *data_;
    const EntityClothClass& c = *class_;
    const float gust = RandomFloat() * c.gustStrength;
    const Matrix4 toLocal = Inverse(worldMatrix_);
    const Vector3 wind = Direction(c.windDirection, toLocal);
    // Subtracting the owner's acceleration makes the cloth lag behind: an owner speeding up
    // forwards pushes it backwards, scaled by inertiaFactor.
    const Vector3 gravity = Direction(kGravity - ownerAcceleration_ * c.inertiaFactor, toLocal);
    const Vector3 velocity = Direction(ownerVelocity_, toLocal);
    const float drag = c.dragFactor;
    // A mass of 0 counts as 1 to avoid a division by zero. Gravity is an acceleration already and
    // is not divided by mass.
    const float mass = c.mass != 0.0f ? c.mass : 1.0f;
    for (uint32_t i = d.pinnedCount; i < d.particleCount; ++i) {
        const Vector3& n = normals_[i];
        const Vector3 own = (velocity + (positions_[i] - previousPositions_[i]) / s) * drag;
        // The wind acts along the normal in proportion to how squarely it hits. Flipping the
        // normal flips both factors, so either side of the cloth catches it alike.
        accelerations_[i] = gravity + (n * (Dot(n, wind) * gust) + own) / mass;
    }
}

void EntityCloth::Integrate(float s) {
    const ClothData& d = *data_;
    const float s2 = s * s;
    for (uint32_t i = d.pinnedCount; i < d.particleCount; ++i) {
        const Vector3 x = positions_[i];
        // Verlet step: the last displacement is carried on and the acceleration added. With x at
        // 1, previous 0.9, acceleration -9.8 and s 0.01, the new value is 1 + 0.1 - 0.00098 =
        // 1.09902.
        positions_[i] = x + (x - previousPositions_[i] + accelerations_[i] * s2);
        previousPositions_[i] = x;
    }
}

void EntityCloth::SatisfyConstraints(const Matrix4& local, const BoneMatrixTable* pose, int iterations) {
    const ClothData& d = *data_;
    // Pins take their new places before any constraint runs, so the free particles are pulled
    // towards where the bones are now.
    UpdatePinnedParticles(pose);
    // Flag 1 relaxes list 3, flag 2 list 2, flag 4 list 1, in that order.
    constexpr struct {
        uint32_t flag;
        int list;
    } kPasses[] = {{EntityClothClass::kFlagList3, 2}, {EntityClothClass::kFlagList2, 1}, {EntityClothClass::kFlagList1, 0}};
    // Fixing one constraint disturbs its neighbours, so more iterations bring a stiffer result.
    // With 0 iterations neither constraints nor collisions run.
    for (int pass = 0; pass < iterations; ++pass) {
        for (const auto& p : kPasses) {
            if ((class_->flags & p.flag) == 0) continue;
            for (uint32_t i = 0; i < d.listCounts[p.list]; ++i) {
                const ClothConstraint& c = d.lists[p.list][i];
                SatisfyDistance(c.a, c.b, c.restLength);
            }
        }
        // Collisions close each pass, so the last word belongs to the shapes and not to the
        // distances.
        CollideShapes(local, pose);
    }
}

void EntityCloth::UpdatePinnedParticles(const BoneMatrixTable* pose) {
    const ClothData& d = *data_;
    if (d.pinBones == nullptr || pose == nullptr) return;
    const Matrix4* parent = pose->Find(d.parentBone);
    // Undoes the parent bone and xfrm, bringing the posed pin from model space back to the cloth's
    // local frame.
    const Matrix4 frame = parent != nullptr ? Inverse(*parent) * Inverse(d.xfrm) : Matrix4::Identity();
    for (uint32_t i = 0; i < d.pinnedCount; ++i) {
        const Matrix4* bone = pose->Find(d.pinBones[i]);
        positions_[i] = Transform(pinOffsets_[i], bone != nullptr ? *bone * frame : frame);
    }
}

void EntityCloth::SatisfyDistance(uint32_t a, uint32_t b, float rest) {
    const uint32_t pinned = data_->pinnedCount;
    const Vector3 d = positions_[b] - positions_[a];
    const float length = Length(d);
    if (!(length > 0.0f)) return;   // coincident particles give no direction
    // The correction spans the whole error: with rest 1 and length 1.2 it is 0.2 long, and two
    // free particles move 0.1 each. A pair that is too close gives a negative factor and is pushed
    // apart.
    const Vector3 correction = d * ((length - rest) / length);
    const bool aPinned = a < pinned, bPinned = b < pinned;
    if (aPinned && bPinned) return;   // pins follow their bones only
    if (aPinned) {
        positions_[b] -= correction;
    } else if (bPinned) {
        positions_[a] += correction;
    } else {
        positions_[a] += correction * 0.5f;
        positions_[b] -= correction * 0.5f;
    }
}

void EntityCloth::CollideShapes(const Matrix4& local, const BoneMatrixTable* pose) {
    const ClothData& d = *data_;
    if (d.shapeCount == 0) return;
    const Matrix4 fromLocal = Inverse(local);
    const RedModel* model = RedModel::Find(d.modelName);
    for (uint32_t k = 0; k < d.shapeCount; ++k) {
        const ClothShape& shape = d.shapes[k];
        Matrix4 bone = Matrix4::Identity();
        const Matrix4* posed = pose != nullptr ? pose->Find(shape.bone) : nullptr;
        // The posed bone wins; without it the model's own bone matrix is asked for.
        if (posed != nullptr) bone = *posed;
        else if (model != nullptr) model->GetBoneMatrix(shape.bone, &bone);
        // Takes the shape through its bone into model space and then into the cloth's frame, where
        // the particles are. The dot products below measure true distances only if the matrix rows
        // have unit length.
        const Matrix4 m = shape.matrix * bone * fromLocal;
        const Vector3 centre = m.Row(3), right = m.Row(0), up = m.Row(1), forward = m.Row(2);
        const float* p = shape.parameters;
        for (uint32_t i = d.pinnedCount; i < d.particleCount; ++i) {
            Vector3& x = positions_[i];
            const Vector3 off = x - centre;
            if (shape.kind == 0) {
                const float r = p[0];
                const float length = Length(off);
                // Pushes the particle out to the surface: at distance 0.4 in a sphere of radius
                // 0.5 the offset grows by 1.25. A particle exactly at the centre has no direction
                // and stays.
                if (length * length < r * r && length > 0.0f) x = centre + off * (r / length);
            } else if (shape.kind == 1) {
                const float r = p[0], h = p[1];
                const float a = Dot(off, up);
                const float axial = 2.0f * h - std::fabs(a);
                const float qr = Dot(off, right), qf = Dot(off, forward);
                const float q = std::sqrt(qr * qr + qf * qf);
                if (!(axial > 0.0f) || !(q < r)) continue;
                const float radial = r - q;
                // The shallower way out is used. With r 0.5, h 1, a 1.8 and q 0.1, axial is 0.2
                // and radial 0.4, so the particle leaves through the end, 0.2 along up.
                if (axial > radial) {
                    if (q > 0.0f) x += (right * qr + forward * qf) * (radial / q);   // on the axis: no direction
                } else {
                    x += up * (a >= 0.0f ? axial : -axial);
                }
            } else if (shape.kind == 2) {
                const float l[3] = {Dot(off, right), Dot(off, up), Dot(off, forward)};
                const float e[3] = {p[0] - std::fabs(l[0]), p[1] - std::fabs(l[1]), p[2] - std::fabs(l[2])};
                if (!(e[0] > 0.0f && e[1] > 0.0f && e[2] > 0.0f)) continue;
                // Leaves through the nearest face. Half sizes of 1 and an offset of (0.9, 0.2, 0)
                // give depths 0.1, 0.8 and 1, so the particle moves 0.1 along right.
                const int axis = e[0] < e[1] && e[0] < e[2] ? 0 : (e[1] < e[2] ? 1 : 2);
                const Vector3& dir = axis == 0 ? right : (axis == 1 ? up : forward);
                x += dir * (l[axis] >= 0.0f ? e[axis] : -e[axis]);
            }
        }
    }
}

void EntityCloth::ComputeNormals() {
    const ClothData& d = *data_;
    std::fill(normals_, normals_ + d.particleCount, Vector3(0, 0, 0));
    for (uint32_t t = 0; t < d.triangleCount; ++t) {
        const uint16_t* i = d.triangles + 3 * t;
        // The cross product is left unnormalised, so larger triangles weigh more in the normals of
        // their corners.
        const Vector3 face = Cross(positions_[i[1]] - positions_[i[0]], positions_[i[2]] - positions_[i[0]]);
        normals_[i[0]] += face;
        normals_[i[1]] += face;
        normals_[i[2]] += face;
    }
    for (uint32_t k = 0; k < d.particleCount; ++k) {
        const float length = Length(normals_[k]);
        // A particle in no triangle, or with faces that cancel out or overflow, gets a fixed up
        // vector instead of a division by zero.
        normals_[k] = length > 0.0f && std::isfinite(length) ? normals_[k] / length : Vector3(0, 1, 0);
    }
}

void SetClothEnabled(bool enabled) { s_enabled = enabled; }
bool IsClothEnabled() { return s_enabled; }

void ConfigureClothMemory(uint32_t initialSize, uint32_t limit) {
    s_budget[0] = initialSize;
    s_budget[1] = limit;
    // An allocator already in use takes only the new limit; the initial size matters when the next
    // one is made.
    if (s_allocator != nullptr) s_allocator->SetMaximum(limit);
}

uint32_t GetClothMemoryBudget(int which) { return which == 0 || which == 1 ? s_budget[which] : 0; }

void ResetClothForLoad() {
    // The static makes the registration happen once, however many levels are loaded.
    static const int s_variable = ConsoleRegisterVariable("cloth.Enable", {ConsoleTypeWord(kConsoleBool, 1), &s_drawn});
    (void)s_variable;
    // The layout is set only while the pool holds no memory, so elements in use are not disturbed.
    if (!s_pool.HoldsMemory()) s_pool.SetLayout(EntityCloth::kPoolLimit, sizeof(EntityCloth), 0);
    ClearClothDataTable();
}

void ShutDownCloth() {
    // The buffers go with the allocator; the cloths themselves live on with their owners.
    for (EntityCloth* cloth : s_registry)
        if (cloth != nullptr) cloth->ForgetSimulation();
    s_registry.clear();
    s_registry.shrink_to_fit();
    delete s_allocator;
    s_allocator = nullptr;
    s_budget[0] = s_budget[1] = 0;   // the next mission gives its own
    s_enabled = true;
}

void InstallClothDiscardHook() {
    // The static keeps the hook from being added again, though Create calls this for every cloth.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropLevelCloths);
    (void)s_hooked;
}

uint32_t GetRegisteredClothCount() { return static_cast<uint32_t>(s_registry.size()); }
