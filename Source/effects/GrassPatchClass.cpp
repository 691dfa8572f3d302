/*
 * Builds and keeps each grass class's one blade set, and steers its lifetime. Properties only
 * change the settings. The first patch or prop call runs GenerateGrassPatch, which draws random
 * positions, fills and bounds the blade array, starts the wind task and then makes the renderable
 * that reads those blades. Later setting changes that shape blades show only after Release and a
 * new generation. Classes and patches sit in two file-wide lists, which the level discard hook and
 * the level unload work through.
 */
#include "Source/effects/GrassPatchClass.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/interface/pcDynamicSprite.h"
#include "Source/effects/GrassPatch.h"
#include "Source/effects/GrassPatchRenderable.h"
#include "Source/effects/PatchListsLocal.h"
#include "Source/effects/PatchParseLocal.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"

using namespace patch_detail;

namespace {

KtlList<GrassPatchClass> s_classes;
KtlList<GrassPatch> s_patches;

void DropGrassIn(const void* begin, const void* end) {
    patch_detail::DropIn(s_classes, &GrassPatchClass::classLink, s_patches, &GrassPatch::patchLink, begin, end);
}

void HookDiscard() {
    // The static local registers the hook once, when the first class is constructed, however many
    // classes follow.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropGrassIn);
    (void)s_hooked;
}

// Cell counts beyond this only repeat cells the layouts clamp anyway.
constexpr int32_t kMaxCellCount = 1024;

}  // namespace

KtlList<GrassPatchClass>& GrassPatchClassList() { return s_classes; }
KtlList<GrassPatch>& GrassPatchList() { return s_patches; }

GrassPatchClass::GrassPatchClass(uint32_t labelHash) : EntityClass(labelHash) {
    HookDiscard();
    s_classes.InsertTail(&classLink, this);
}

// A derived class copies only the settings. Blades, bounds and renderables start empty, so it
// generates a set of its own on first use.
GrassPatchClass::GrassPatchClass(GrassPatchClass* base, uint32_t typeNameHash)
    : EntityClass(base, typeNameHash), settings_(base->settings_) {
    HookDiscard();
    s_classes.InsertTail(&classLink, this);
}

GrassPatchClass::~GrassPatchClass() { Release(); }

EntityClass* GrassPatchClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* GrassPatchClass::CreateObject(const EntityDesc& desc) {
    // HasBlades tests the generated flag, not the count, so a class that ended up with no blades
    // is not generated again for each new patch.
    if (!HasBlades()) GenerateGrassPatch(this);
    return new (std::nothrow) GrassPatch(this, desc);
}

bool GrassPatchClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    Settings& s = settings_;
    switch (nameHash) {
    case kPropCount: return ReadCount(value, kMaxBlades, &s.count);
    case kPropSizeMin: return ReadFloat(value, &s.sizeMin);
    case kPropSizeMax: return ReadFloat(value, &s.sizeMax);
    case kPropBaseHeight: return ReadFloat(value, &s.baseHeight);
    case kPropAlpha: return ReadFloat(value, &s.alpha);
    case kPropDrawDistance: return ReadFloat(value, &s.drawDistance);
    case kPropTexture: return ReadTexture(value, &s.texture);
    case kPropInnerRadius: return ReadFloat(value, &s.innerRadius);
    case kPropOuterRadius: return ReadFloat(value, &s.outerRadius);
    case kPropBrightnessMin: return ReadFloat(value, &s.brightnessMin);
    case kPropBrightnessMax: return ReadFloat(value, &s.brightnessMax);
    case kPropLayout: return ReadInt(value, &s.layout);
    case kPropRectangle: {
        // Starts from the current pair, so an element that ReadFloats leaves unwritten keeps its
        // old value.
        float v[2] = {s.rectangleWidth, s.rectangleDepth};
        if (ReadFloats(value, 2, v) == 0) return false;
        s.rectangleWidth = v[0], s.rectangleDepth = v[1];
        return true;
    }
    case kPropCardRaise: return ReadFloats(value, 2, s.cardRaise) > 0;
    case kPropCardScale: return ReadFloat(value, &s.cardScale);
    case kPropCardLean: return ReadFloat(value, &s.cardLean);
    case kPropCellCount:
        if (!ReadInt(value, &s.cellCount)) return false;
        // The lower bound matters too: generation divides by cellCount + 2 or cellCount + 4, which
        // therefore stay at least 2 and 4.
        s.cellCount = std::clamp(s.cellCount, 0, kMaxCellCount);
        return true;
    case kPropSlenderWidth: return ReadFloat(value, &s.slenderWidth);
    // The flag properties ignore the text; any non-null value turns them on.
    case kPropCardSway: s.cardSway = true; return true;
    case kPropThirdShader: s.thirdShader = true; return true;
    default: return EntityClass::SetProperty(nameHash, value);
    }
}

// A rectangle with either side positive takes precedence over the radii and gives every blade full
// weight. Otherwise points are drawn in the square around the outer circle and rejected until one
// falls inside it. With both at their defaults of -1 no point can pass, so a class needs a
// rectangle or an outer radius to get blades.
bool GrassPatchClass::DrawBladePosition(Vector3* position, float* weight) const {
    const Settings& s = settings_;
    if (s.rectangleWidth > 0.0f || s.rectangleDepth > 0.0f) {
        const float z = (RandomFloat() - 0.5f) * s.rectangleDepth;
        const float x = (RandomFloat() - 0.5f) * s.rectangleWidth;
        *position = Vector3(x, 0.0f, z);
        *weight = 1.0f;
        return true;
    }
    const float inner = s.innerRadius, outer = s.outerRadius;
    for (int tries = 0; tries < kMaxTries; ++tries) {
        const float z = (2.0f * RandomFloat() - 1.0f) * outer;
        const float x = (2.0f * RandomFloat() - 1.0f) * outer;
        const float d = std::sqrt(x * x + z * z);
        *position = Vector3(x, 0.0f, z);
        if (inner > d) {
            *weight = 1.0f;
            return true;
        }
        // The weight falls linearly from 1 at the inner radius to 0 at the outer: with radii 10
        // and 20, a point at 15 gets 0.5. Equal radii never reach the division, because a point
        // not inside the inner circle is not inside the outer one either.
        if (d < outer) {
            *weight = 1.0f - (d - inner) / (outer - inner);
            if (*weight != 0.0f) return true;
        }
    }
    return false;
}

void GenerateGrassPatch(GrassPatchClass* cls) {
    if (cls == nullptr || cls->HasBlades()) return;
    const GrassPatchClass::Settings& s = cls->settings_;
    // Set before the allocation, so a failed or empty generation also counts as done until Release
    // clears it.
    cls->generated_ = true;
    const int32_t count = std::clamp(s.count, 0, GrassPatchClass::kMaxBlades);
    if (count > 0) cls->blades_ = new (std::nothrow) GrassBlade[count];
    Vector3 lo(100.0f, 100.0f, 100.0f), hi(-100.0f, -100.0f, -100.0f);
    int32_t kept = 0;
    for (int32_t i = 0; cls->blades_ != nullptr && i < count; ++i) {
        Vector3 p;
        float m = 1.0f;
        // A blade without a position is skipped and leaves no hole: kept indexes the array, while
        // i goes on choosing the cell.
        if (!cls->DrawBladePosition(&p, &m)) continue;
        GrassBlade& b = cls->blades_[kept++];
        const float size = s.sizeMin + (s.sizeMax - s.sizeMin) * RandomFloat();
        b.width = size;
        const float grey = s.brightnessMin + (s.brightnessMax - s.brightnessMin) * RandomFloat();
        b.colour[0] = b.colour[1] = b.colour[2] = grey;
        b.colour[3] = s.alpha;
        b.windPhase = 10.0f * RandomFloat();
        b.sway = 0.0f;
        b.oriented = 0;
        const int32_t layout = s.layout;
        if (layout == 3 || layout > 4) {
            bool oriented = false;
            if (layout == 3) {
                // With cellCount 6 the pattern repeats every 8 blades: 0 and 1 are slender
                // billboards, 2 to 7 are oriented cards that all share cell 2.
                int32_t cell = i % (s.cellCount + 2);
                oriented = cell > 1;
                b.cell = static_cast<uint8_t>(std::min(cell, 2));
            } else {
                // With cellCount 6 the pattern repeats every 10 blades: 0 to 3 are slender
                // billboards, the rest are cards. The loop folds 6 and 8 onto cell 4, and 7 and 9
                // onto cell 5.
                int32_t cell = i % (s.cellCount + 4);
                while (cell > 5) cell -= 2;
                oriented = cell > 3;
                b.cell = static_cast<uint8_t>(cell);
            }
            p.y = s.baseHeight;
            if (oriented) {
                b.height = b.width = size * s.cardScale;
                b.leanBlend = 0.05f + 0.1f * RandomFloat();
                // The random part of the raise grows towards the patch's edge, where the weight m
                // drops. At m = 1 the raise is exactly cardRaise[0] * sizeMin, which is 2 units
                // with the defaults.
                p.y += (s.cardRaise[0] + (s.cardRaise[1] - s.cardRaise[0]) * RandomFloat() * (1.0f - m)) * s.sizeMin;
                b.oriented = 1;
                float x = 0.0f, z = 0.0f;
                // Redraws directions too short to normalise well; if all tries fail, the card
                // faces +x.
                for (int tries = 0; tries < GrassPatchClass::kMaxTries; ++tries) {
                    z = RandomFloat() - 0.5f;
                    x = RandomFloat() - 0.5f;
                    if (std::fabs(x) >= 0.01f || std::fabs(z) >= 0.01f) break;
                }
                Vector3 f = std::fabs(x) >= 0.01f || std::fabs(z) >= 0.01f ? Normalized(Vector3(x, 0.0f, z))
                                                                           : Vector3(1.0f, 0.0f, 0.0f);
                f.y = 0.3f * (RandomFloat() - 0.5f);
                b.facing = Normalized(f);
            } else {
                b.height = size;
                b.width = size * s.slenderWidth;
                b.leanBlend = 0.8f + 0.2f * RandomFloat();
            }
        } else {
            b.leanBlend = 1.0f;
            b.height = 0.9f * size;
            b.width = 1.1f * size;
            b.cell = static_cast<uint8_t>(i % 4);
            // Edge blades are set lower, by up to half of sizeMin: with sizeMin 10 and weight 0.2
            // the blade goes down 4 units. WriteBlade cuts off what lies below y = 0.
            p.y = s.baseHeight - (1.0f - m) * s.sizeMin * 0.5f;
        }
        b.position = p;
        const float w = b.width;
        lo = Vector3(std::min(lo.x, p.x - w / 2), std::min(lo.y, p.y - w), std::min(lo.z, p.z - w / 2));
        hi = Vector3(std::max(hi.x, p.x + w / 2), std::max(hi.y, p.y + w), std::max(hi.z, p.z + w / 2));
    }
    cls->bladeCount_ = kept;
    if (kept == 0) {
        cls->boundCentre_ = Vector3(0.0f, 0.0f, 0.0f);
        cls->halfExtents_ = Vector3(0.0f, 0.0f, 0.0f);
        cls->boundingRadius_ = 0.0f;
    } else {
        cls->boundCentre_ = (lo + hi) * 0.5f;
        cls->halfExtents_ = hi - cls->boundCentre_;
        // The sphere is centred on the box and reaches the farthest blade position plus that
        // blade's width.
        float radius = 0.0f;
        for (int32_t i = 0; i < kept; ++i) {
            const Vector3 d = cls->blades_[i].position - cls->boundCentre_;
            radius = std::max(radius, std::sqrt(Dot(d, d)) + cls->blades_[i].width);
        }
        cls->boundingRadius_ = radius;
    }
    SK_LOG(LOG_INFORM, "grass patch class 0x%08X: %d blades, radius %.1f", cls->GetTypeNameHash(), kept,
           static_cast<double>(cls->boundingRadius_));
    cls->Start(0, 0);
    // Comes after bladeCount_ is set, because the renderable sizes its heap and index buffers from
    // it.
    cls->CreateRenderable();
}

bool GrassPatchClass::Run(float dt) {
    for (int32_t j = 0; j < bladeCount_; ++j) {
        GrassBlade& b = blades_[j];
        // Five speeds keep neighbours in the array out of step: blade 0 advances by 0.8 * dt,
        // blade 4 by 1.44 * dt.
        b.windPhase += dt * 0.8f * (1.0f + 0.2f * static_cast<float>(j % 5));
        b.sway = FastSin(b.windPhase);
    }
    return true;
}

void GrassPatchClass::CreateRenderable() {
    if (renderable_ != nullptr) return;
    pcDynamicSprite::EnsureActive();
    renderable_ = new (std::nothrow) GrassPatchRenderable(this);
}

// Needs the class's own renderable to exist already. The result is chained into subsets_ and owned
// by the class, so a patch must not delete it or use it after ReleaseRenderable.
GrassPatchRenderable* GrassPatchClass::CreateSubsetRenderable(const uint32_t* blades, int count) {
    if (blades == nullptr || count <= 0 || renderable_ == nullptr) return nullptr;
    auto* r = new (std::nothrow) GrassPatchRenderable(this, blades, count);
    if (r == nullptr) return nullptr;
    r->chainNext = subsets_;
    subsets_ = r;
    return r;
}

void GrassPatchClass::ReleaseRenderable() {
    delete renderable_;
    renderable_ = nullptr;
    while (subsets_ != nullptr) {
        GrassPatchRenderable* next = subsets_->chainNext;
        delete subsets_;
        subsets_ = next;
    }
}

// Renderables go first because they read the class's blades, and the task stops before the array
// it steps is freed. Settings survive, so the class can generate again.
void GrassPatchClass::Release() {
    ReleaseRenderable();
    Stop();
    delete[] blades_;
    blades_ = nullptr;
    bladeCount_ = 0;
    generated_ = false;
}

void MoveGrassPatchesToClientView() { patch_detail::MoveToClientView(s_classes, s_patches); }

void DestroyGrassPatches() { patch_detail::ReleaseAll(s_classes, &GrassPatchClass::classLink, s_patches); }
