/*
 * Turns property text into foliage classes, lays out the cards of each class and keeps track of
 * the patches placed from it. The first CreateObject call makes the layout, measures its bounds,
 * starts the sway task and creates the renderable; later patches share all of it. Properties that
 * shape the layout therefore have to arrive before the first placement. Two lists hold the classes
 * and patches, and the heap hook, the release functions and the client restart all work by walking
 * them.
 */
#include "Source/effects/LeafPatchClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/AmbientLifeLocal.h"
#include "Source/effects/LeafPatch.h"
#include "Source/effects/LeafPatchRenderable.h"
#include "Source/net/NetHostServices.h"
#include "base/MemHeap.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"

using ambient_detail::SafeNormalized;

namespace {

// The list nodes are members of the listed objects, so an object has to be unlinked before its
// memory goes away.
KtlList<LeafPatchClass> s_classes;
KtlList<LeafPatch> s_patches;
KtlList<LeafPatch>& Patches() { return s_patches; }

// Ends the classes and patches that lie in the heap range going away.
void DropIn(const void* begin, const void* end) {
    const auto* b = static_cast<const char*>(begin);
    const auto* e = static_cast<const char*>(end);
    // The range is half open: an object at the begin address is inside, one at the end address is
    // not.
    auto inside = [&](const void* p) { return static_cast<const char*>(p) >= b && static_cast<const char*>(p) < e; };
    for (KtlList<LeafPatch>::Node* n = Patches().First(); n != Patches().Head();) {
        // Read before the removal, because Remove unlinks n.
        KtlList<LeafPatch>::Node* next = n->next;
        if (inside(n->object)) {
            // The patch is withdrawn and unlinked but not deleted, since the heap range that holds
            // it is going away as a whole.
            n->object->Withdraw();
            Patches().Remove(n);
        }
        n = next;
    }
    // Classes come after patches, because each patch holds a pointer to its class.
    for (KtlList<LeafPatchClass>::Node* n = s_classes.First(); n != s_classes.Head();) {
        KtlList<LeafPatchClass>::Node* next = n->next;
        if (inside(n->object)) {
            LeafPatchClass* c = n->object;
            c->ReleaseRenderable();
            c->Stop();
            s_classes.Remove(n);
        }
        n = next;
    }
}

void Hook() {
    // The static local registers DropIn once, however many classes are constructed.
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropIn);
    (void)hooked;
}

// The output is written only on success, so a bad property text keeps the field's former value.
// Text after the number is ignored: "2.5x" reads as 2.5.
bool ReadFloat(const char* text, float* out) {
    float v = 0.0f;
    if (std::sscanf(text, "%f", &v) != 1 || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A whole number of the text, saturated into the int range (false without one).
bool ReadCount(const char* text, int32_t* out) {
    // Read as a double so that large values can be clamped before the cast, which would be
    // undefined out of range. "3.7" gives 3 and "1e12" gives 2147483647; infinity saturates too,
    // and only NaN is refused.
    double v = 0.0;
    if (std::sscanf(text, "%lf", &v) != 1 || std::isnan(v)) return false;
    *out = static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
    return true;
}

bool ReadTwo(const char* text, float* a, float* b) {
    // Both numbers have to parse and be finite before either output changes.
    float x = 0.0f, y = 0.0f;
    if (std::sscanf(text, "%f %f", &x, &y) != 2 || !std::isfinite(x) || !std::isfinite(y)) return false;
    *a = x, *b = y;
    return true;
}

bool ReadThree(const char* text, Vector3* out) {
    Vector3 v;
    if (std::sscanf(text, "%f %f %f", &v.x, &v.y, &v.z) != 3 || !std::isfinite(v.x) || !std::isfinite(v.y) ||
        !std::isfinite(v.z))
        return false;
    *out = v;
    return true;
}

// Continues the caller's own random sequence, so the number and order of the draws decide the
// layout and draws made elsewhere do not disturb it.
float Draw(uint32_t* state) {
    RandomGenerator g(*state);
    const float r = g.NextFloat();
    *state = g.GetState();
    return r;
}

// A layout loop gives up on a card after this many rejected tries.
constexpr int kMaxTries = 64;

}  // namespace

LeafPatchClass::LeafPatchClass(uint32_t labelHash) : EntityClass(labelHash) { SetDefaults(); }

LeafPatchClass::LeafPatchClass(LeafPatchClass* base, uint32_t typeNameHash) : EntityClass(base, typeNameHash) {
    SetDefaults();
}

// Each class starts with a random seed, so its layout is repeatable only if the seed property is
// set. The discard hook is in place before the class joins the list.
void LeafPatchClass::SetDefaults() {
    Hook();
    seed = RandomNext();
    s_classes.InsertTail(&classLink, this);
}

LeafPatchClass::~LeafPatchClass() {
    ReleaseRenderable();
    delete[] cards;
}

EntityClass* LeafPatchClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* LeafPatchClass::CreateObject(const EntityDesc& desc) {
    // Has to run before the patch is constructed, because the LeafPatch constructor reads
    // boundsCentre and cullRadius.
    BuildCards();
    LeafPatch* patch = new (std::nothrow) LeafPatch(this, desc.placement);
    if (patch != nullptr) Patches().InsertTail(&patch->patchLink, patch);
    return patch;
}

// Returns false for null or unreadable text and passes names it does not know to the base class.
bool LeafPatchClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    int32_t n = 0;
    float a = 0.0f, b = 0.0f;
    switch (nameHash) {
        case kPropLeafCount:
            if (!ReadCount(value, &n)) return false;
            // Clamped before the narrowing cast; 300 cast directly to 8 bits would become 44.
            leafCount = static_cast<uint8_t>(std::clamp(n, 0, kMaxLeaves));
            return true;
        case kPropBirdCount:
            if (!ReadCount(value, &n)) return false;
            birdCount = static_cast<uint8_t>(std::clamp(n, 0, kMaxBirds));
            return true;
        case kPropRadius: return ReadFloat(value, &radius);
        case kPropVerticalScale: return ReadFloat(value, &verticalScale);
        case kPropHeight: return ReadFloat(value, &height);
        case kPropSeed:
            if (!ReadCount(value, &n)) return false;
            // A negative seed wraps to a large unsigned one: -1 becomes 4294967295.
            seed = static_cast<uint32_t>(n);
            return true;
        case kPropCardCount: {
            if (!ReadCount(value, &n)) return false;
            if (cards != nullptr) return true;   // the layout is made: it keeps its cards
            const int views = std::max(GetCameraViewCount(), 1);
            // The cards are shared out among the views: 101 cards with two views give 50. The
            // lower limit of 1 on the views prevents a division by zero.
            cardCount = std::clamp(n, 0, kMaxCards) / views;
            // Overwrites any second count set earlier, so that property has to follow the card
            // count to take effect.
            secondCount = cardCount;
            return true;
        }
        case kPropCardOffset: return ReadThree(value, &cardOffset);
        case kPropMinSize: return ReadFloat(value, &minSize);
        case kPropMaxSize: return ReadFloat(value, &maxSize);
        case kPropAlpha: return ReadFloat(value, &cardAlpha);
        case kPropPatchValue: return ReadFloat(value, &patchValue);
        case kPropTaper: return ReadFloat(value, &taper);
        case kPropBox:
            if (!ReadThree(value, &box)) return false;
            // The shape follows from the properties given: a box or a branch spread selects its
            // own shape, and the later of the two wins.
            shape = Box;
            return true;
        case kPropTexture: {
            char word[64] = {};
            // The width of 63 leaves room for the terminating zero in the 64-byte buffer; only the
            // first word counts.
            if (std::sscanf(value, "%63s", word) != 1) return false;
            texture = HashName(word);
            return true;
        }
        case kPropMinShade: return ReadFloat(value, &minShade);
        case kPropMaxShade: return ReadFloat(value, &maxShade);
        case kPropTileMode: return ReadCount(value, &tileMode);
        case kPropBranchSpread:
            if (!ReadTwo(value, &a, &b)) return false;
            spreadX = a, spreadZ = b;
            shape = Branches;
            return true;
        case kPropBranchSegments: {
            if (!ReadTwo(value, &a, &b)) return false;
            segmentsMin = static_cast<int32_t>(std::clamp(a, 0.0f, float(kMaxCards)));
            segmentsMax = static_cast<int32_t>(std::clamp(b, 0.0f, float(kMaxCards)));
            return true;
        }
        case kPropBranchStep: return ReadFloat(value, &stepFactor);
        case kPropSwayRate: return ReadFloat(value, &swayRate);
        case kPropSwayAmplitude: return ReadFloat(value, &swayAmplitude);
        case kPropSecondCount:
            if (!ReadCount(value, &n)) return false;
            secondCount = n;
            // A count of 10 gives 1 / 2 = 0.5. Zero and negative counts skip the division and keep
            // the former inverse.
            if (n > 0) secondInverse = 1.0f / (0.2f * static_cast<float>(n));
            return true;
        default: break;
    }
    return EntityClass::SetProperty(nameHash, value);
}

bool LeafPatchClass::Run(float dt) {
    // The cards belong to the class, so all its patches sway in step and the cost does not grow
    // with their number.
    for (int i = 0; i < cardCount && cards != nullptr; ++i) {
        LeafCard& c = cards[i];
        c.swayPhase += swayRate * dt;
        // A phase that became infinite or NaN would never recover by adding to it, so it starts
        // again at 0.
        if (!std::isfinite(c.swayPhase)) c.swayPhase = 0.0f;
        c.swayOffset = FastSin(c.swayPhase) * swayAmplitude;
    }
    return true;
}

void LeafPatchClass::BuildCards() {
    // A non-null array marks the layout as made, which is why later placements return here.
    if (cards != nullptr) return;
    // At least one element is allocated, so a class with no cards still gets a non-null array.
    cards = new (std::nothrow) LeafCard[std::max(cardCount, 1)];
    if (cards == nullptr) {
        // With the count at 0, later loops over the cards do not touch the null array.
        cardCount = 0;
        return;
    }
    // The same seed always gives the same starting state; the unsigned arithmetic wraps by
    // definition.
    uint32_t state = 806866057u - (seed ^ 0x38E3D7CFu) * 389569705u;
    // Branches get the positions and sizes of their cards here, in one recursive walk; the loop
    // below adds only shade, sway, tile and offset to them.
    if (shape == Branches) {
        int cursor = 0;
        GrowBranch(Vector3(0, 0, 0), Vector3(0, 1, 0), cardCount, &state, &cursor);
    }
    Vector3 L;
    if (RedDirectionalLight* light = GetDefaultLight(0)) L = light->direction_;
    const float shadeSpan = maxShade - minShade;
    const float scaled = radius * verticalScale;
    // Carried over from card to card, so successive tries go round the four sides and spread the
    // cards evenly.
    int quadrant = 0;
    for (int i = 0; i < cardCount; ++i) {
        LeafCard& c = cards[i];
        if (shape == Box) {
            const float a = Draw(&state), b = Draw(&state), d = Draw(&state);
            // Centred on the origin: with a box width of 4, a draw of 0.75 gives x = +1.
            c.position = Vector3((d - 0.5f) * box.x, (b - 0.5f) * box.y, (a - 0.5f) * box.z);
        } else if (shape == Dome) {
            Vector3 p;
            // Draws points until one falls within the radius. Since y is not negated, they fill
            // the upper half. If all the tries fail, the last point is used as it is, which keeps
            // the loop finite.
            for (int tries = 0; tries < kMaxTries; ++tries) {
                const float a = Draw(&state), b = Draw(&state), d = Draw(&state);
                p = Vector3(d * radius * 1.5f, b * radius, a * radius * 1.5f);
                if (quadrant == 0 || quadrant == 1) p.x = -p.x;
                if (quadrant == 1 || quadrant == 2) p.z = -p.z;
                quadrant = (quadrant + 1) % 4;
                if (Dot(p, p) <= radius * radius) break;
            }
            // A flat class (R x vertical scale not above 0) keeps its cards on a disc.
            p.y = scaled > 0.0f ? p.y * height / scaled : 0.0f;
            // Cards in the top band are drawn in towards the axis. With height 10 and taper 4, a
            // card at 9 gets the factor 0.25, so its x and z shrink to a quarter.
            if (taper > 0.0f && p.y > height - taper) {
                const float f = (height - p.y) / taper;
                p.x *= f, p.z *= f;
            }
            c.position = p;
        }
        if (shape != Branches) c.size = minSize + (maxSize - minSize) * Draw(&state);
        const float s = Draw(&state);
        // Half the span is random and half depends on the side facing the light. With shades 0.4
        // to 1.0, a draw of 1 and a dot product of -1 give 0.4 + 0.3 + 0.3 = 1.0. The position is
        // used before the card offset is added, so the offset does not change the shading.
        c.shade.x = minShade + shadeSpan * 0.5f * s - shadeSpan * 0.5f * Dot(L, SafeNormalized(c.position));
        c.shade.y = c.shade.z = c.shade.x;
        c.alpha = cardAlpha;
        // Random starting phases keep the cards of one class from swaying as a single sheet.
        c.swayPhase = 100.0f * Draw(&state);
        c.swayOffset = 0.0f;
        c.tile = static_cast<uint8_t>(i % 4);
        // The stored y is multiplied by the vertical scale later, so the offset is divided by it
        // first: 3 at scale 2 is stored as 1.5. A scale of 0 counts as 1 here to avoid the
        // division.
        const float vs = verticalScale != 0.0f ? verticalScale : 1.0f;
        c.position += Vector3(cardOffset.x, cardOffset.y / vs, cardOffset.z);
    }
    Vector3 lo(100, 100, 100), hi(-100, -100, -100);
    for (int i = 0; i < cardCount; ++i) {
        const LeafCard& c = cards[i];
        const float e = c.size / 2.0f;
        // The bounds use the scaled height, with half the card size added on every side.
        lo = Vector3(std::min(lo.x, c.position.x - e), std::min(lo.y, (c.position.y - e) * verticalScale),
                     std::min(lo.z, c.position.z - e));
        hi = Vector3(std::max(hi.x, c.position.x + e), std::max(hi.y, (c.position.y + e) * verticalScale),
                     std::max(hi.z, c.position.z + e));
    }
    boundsCentre = (lo + hi) * 0.5f;
    halfExtents = hi - boundsCentre;
    cullRadius = 0.0f;
    // Needs a second pass, because the centre is known only after all the cards are measured. A
    // card 3 from the centre with size 2 and vertical scale 1.5 reaches 3 + 1.5 = 4.5.
    for (int i = 0; i < cardCount; ++i) {
        const LeafCard& c = cards[i];
        const float e = c.size / 2.0f;
        const Vector3 d = Vector3(c.position.x, c.position.y * verticalScale, c.position.z) - boundsCentre;
        cullRadius = std::max(cullRadius, std::sqrt(Dot(d, d)) + std::max(e, verticalScale * e));
    }
    // The sway task and the renderable come last, once the cards and bounds they depend on are
    // complete.
    Start(0, 0);
    renderable = new (std::nothrow) LeafPatchRenderable(this);
}

// Spends a budget of n cards on one branch and its children, writing at the shared cursor. With n
// = 8, one card starts the branch; a run of 2 leaves 5, and a draw of 0.5 splits those into 2 and
// 3, which makes 8 in all. P and D are copies, so a child does not move its parent.
void LeafPatchClass::GrowBranch(Vector3 P, Vector3 D, int n, uint32_t* state, int* cursor) {
    auto sized = [&](int left) {
        // The last cards of a budget shrink towards the tip: with 0, 1 and 2 left the factor is
        // 0.25, 0.5 and 0.75, and from 3 on it is 1.
        return std::min((left + 1) * 0.25f, 1.0f) * (minSize + (maxSize - minSize) * Draw(state));
    };
    --n;
    // Ends the recursion when the budget is spent, and keeps the cursor inside the card array.
    if (n < 0 || *cursor >= cardCount) return;
    float size = sized(n);
    cards[*cursor].position = P;
    cards[*cursor].size = size;
    ++*cursor;
    const float r = Draw(state);
    const int k = std::min(static_cast<int>(segmentsMin + (segmentsMax - segmentsMin) * r), n);
    for (int i = 0; i < k && *cursor < cardCount; ++i) {
        const float a = Draw(state), b = Draw(state), c = Draw(state), d = Draw(state);
        // The difference of two draws is centred on zero, so a branch bends either way, while the
        // fixed 0.2 added to y keeps turning it upwards.
        D.x += (c - d) * 0.5f * spreadX;
        D.y += 0.2f;
        D.z += (a - b) * 0.5f * spreadZ;
        D = SafeNormalized(D);
        // The step uses the size of the previous card, so it has to come before the new size is
        // drawn.
        P += D * (size * stepFactor);
        size = sized(n);
        cards[*cursor].position = P;
        cards[*cursor].size = size;
        ++*cursor;
        --n;
    }
    if (n < 1) return;
    int m = 0;
    for (int child = 0; child < 2; ++child) {
        const float a = Draw(state), b = Draw(state), c = Draw(state), d = Draw(state);
        const Vector3 T((c - d) * spreadX, 0.0f, (a - b) * spreadZ);
        // Equals 0.2 D + 0.8 T with a level T, so a child turns mostly sideways and keeps a little
        // of its parent's direction.
        const Vector3 D2 = SafeNormalized(D + (T - D) * 0.8f);
        const Vector3 P2 = P + D2 * (size * stepFactor);
        if (child == 0) {
            // The first child gets a quarter to three quarters of the rest, rounded down, and the
            // second gets what remains. With n = 1 the first gets 0 and returns at once.
            m = static_cast<int>((Draw(state) * 0.5f + 0.25f) * static_cast<float>(n));
            GrowBranch(P2, D2, m, state, cursor);
        } else {
            GrowBranch(P2, D2, n - m, state, cursor);
        }
    }
}

void LeafPatchClass::ReleaseRenderable() {
    delete renderable;
    // Cleared so that a second release, or the destructor after one, deletes nothing twice.
    renderable = nullptr;
}

void ReleaseLeafPatchClasses() {
    while (!Patches().IsEmpty()) delete Patches().First()->object;   // each leaves the scene, the world and the list
    // Takes the first node afresh on each turn, since Remove unlinks it. The classes are stopped
    // and unlinked here but not deleted.
    while (KtlList<LeafPatchClass>::Node* n = s_classes.IsEmpty() ? nullptr : s_classes.First()) {
        LeafPatchClass* c = n->object;
        c->ReleaseRenderable();
        c->Stop();
        s_classes.Remove(n);
    }
}

void ReleaseLeafPatchRenderables() {
    for (KtlList<LeafPatchClass>::Iterator it(s_classes); it.Get() != nullptr; it.Next()) it.Get()->ReleaseRenderable();
}

// Moves the patches first, then the sway tasks. Classes without cards are skipped, because their
// task is started only when the layout is made.
void RestartLeafPatchesForClient() {
    for (KtlList<LeafPatch>::Iterator it(Patches()); it.Get() != nullptr; it.Next()) it.Get()->Restart();
    for (KtlList<LeafPatchClass>::Iterator it(s_classes); it.Get() != nullptr; it.Next())
        if (it.Get()->HasCards()) {
            it.Get()->Stop();
            NetBeginClientView();
            it.Get()->Start(0, 0);
            NetEndClientView();
        }
}

void ForEachLeafPatch(void (*visit)(LeafPatch* patch)) {
    // Visits the patches in the order they were placed, since CreateObject appends at the tail.
    for (KtlList<LeafPatch>::Iterator it(Patches()); it.Get() != nullptr; it.Next()) visit(it.Get());
}

int CountLeafPatchClasses() { return static_cast<int>(s_classes.Count()); }
int CountLeafPatches() { return static_cast<int>(Patches().Count()); }
