/*
 * Turns a property record into a class of decals with its textures and timings, then stores, fades
 * and frees the decals laid with it. AddDecal copies a caller's strip into a block padded for the
 * draw's vector loops and enters the decal in both the list, which runs from oldest to newest, and
 * the draw order, which the manager reads. Age moves the alphas and sends expired decals through
 * FreeDecal, which takes back what AddDecal counted. A freed place in the draw order stays null,
 * so CompactDrawOrder has to run before the order is drawn.
 */
#include "Source/effects/DecalClass.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Source/effects/DecalManager.h"
#include "Source/effects/EffectPools.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kPropLifetime = HashName("LifeTime");
constexpr uint32_t kPropColor = HashName("color");
constexpr uint32_t kPropFadeIn = HashName("FadeInTime");
constexpr uint32_t kPropFadeOut = HashName("FadeOutTime");
constexpr uint32_t kPropTexture = HashName("texture");
constexpr uint32_t kPropSecondTexture = HashName("BumpTexture");
constexpr uint32_t kPropMaximumDecals = HashName("MaxDecals");
constexpr uint32_t kDecalShader = HashName("Decal");
constexpr uint32_t kShaderFlags = 0x10004u;

uint32_t s_total = 0;

void ReadFinite(const PropertyRecord& r, float* out) {
    const float v = r.GetFloat(0);
    if (r.valueCount > 0 && std::isfinite(v)) *out = v;
}

// Held to 0..255 before the cast, since converting a negative or too large float to an unsigned
// integer is undefined. Fractions are dropped: 127.9 gives 127.
uint32_t ColourByte(float v) { return static_cast<uint32_t>(std::fmin(std::fmax(v, 0.0f), 255.0f)); }

// Red, green, blue and optionally alpha (255 when absent), in the renderer's byte order; a record with fewer
// than three values or a value that is not finite changes nothing.
void ReadColour(const PropertyRecord& r, uint32_t* out) {
    if (r.valueCount < 3) return;
    for (uint32_t i = 0; i < r.valueCount && i < 4; ++i)
        if (!std::isfinite(r.GetFloat(i))) return;
    // For example, the values 255, 128, 0 give 0xFFFF8000.
    const uint32_t alpha = r.valueCount >= 4 ? ColourByte(r.GetFloat(3)) : 255u;
    *out = (alpha << 24) | (ColourByte(r.GetFloat(0)) << 16) | (ColourByte(r.GetFloat(1)) << 8) |
           ColourByte(r.GetFloat(2));
}

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }

// A decal's block: its vertices padded to a multiple of four, then its joined list padded to a multiple of eight.
uint32_t PaddedVertices(uint32_t vertexCount) { return (vertexCount + 3) & ~3u; }
uint32_t JoinedRoom(uint32_t indexCount) { return (indexCount + 2 + 7) & ~7u; }

}  // namespace

MemoryPool& DecalClass::Pool() {
    static MemoryPool s_pool("Decal", sizeof(Decal));
    return s_pool;
}

uint32_t DecalClass::GetTotalCount() { return s_total; }
void DecalClass::ResetTotalCount() { s_total = 0; }

DecalClass::DecalClass(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) scope.SkipChild();
        else ApplyProperty(record);
    }
    // The second texture needs pixel shaders; without them the class has no render state and draws nothing.
    if (secondTexture != 0 && GetGpuFeatures().pixelShaderLevel == 0) return;
    const uint32_t textures[2] = {texture, secondTexture};
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    renderState = CreateShaderInstance(kDecalShader, kVertexFormat, textures, 2, kShaderFlags, &white, &black, 32.0f);
    // The manager ages and draws only listed classes, so one without a render state gets neither.
    // List does nothing without a manager, which therefore has to exist before the class is made.
    if (renderState != nullptr) DecalManager::List(this);
}

DecalClass::~DecalClass() {
    while (!decals.IsEmpty()) FreeDecal(decals.FirstObject());
    // Goes after the decals, because FreeDecal still writes its nulls into this array.
    delete[] drawOrder;
    ReleaseShaderInstance(renderState);
    renderState = nullptr;
}

void DecalClass::ApplyProperty(const PropertyRecord& r) {
    switch (r.nameHash) {
        case kPropLifetime: ReadFinite(r, &lifetime); return;
        case kPropColor: ReadColour(r, &colour); return;
        case kPropFadeIn: ReadFinite(r, &fadeInTime); return;
        case kPropFadeOut: ReadFinite(r, &fadeOutTime); return;
        case kPropTexture:
            if (const char* text = r.GetText(0)) texture = HashName(text);
            return;
        case kPropSecondTexture:
            if (const char* text = r.GetText(0)) secondTexture = HashName(text);
            return;
        case kPropMaximumDecals: {
            // At least one; a value past the pool's reach is held at the 16-bit range.
            const float v = r.GetFloat(0);
            // A value below 1 keeps the earlier maximum. With a maximum of 0, AddDecal's eviction
            // loop would hold even for an empty list and not end.
            if (r.valueCount > 0 && std::isfinite(v) && v >= 1.0f) maximumDecals = static_cast<int32_t>(std::fmin(v, 65535.0f));
            return;
        }
        default: return;
    }
}

Decal* DecalClass::AddDecal(const Vector3& centre, float radius, const DecalVertex* vertices, uint32_t vertexCount,
                            const uint16_t* indices, uint32_t indexCount) {
    if (vertices == nullptr || indices == nullptr || vertexCount == 0 || vertexCount > 0xFFFFu || indexCount == 0 ||
        indexCount > 0xFFFFu || !std::isfinite(radius) || radius < 0.0f || !IsFinite(centre))
        return nullptr;
    // Checked before the eviction, so a bad strip costs no existing decal. The draw adds a base to
    // each index, and one past the count would reach into another decal's vertices.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return nullptr;
    while (decals.Count() >= static_cast<uint32_t>(maximumDecals)) FreeDecal(decals.FirstObject());
    // Closing gaps can spare the growth: at a maximum of 40, a full order of 64 has 39 live decals
    // and 25 gaps here, and compaction brings drawCount down to 39.
    if (drawCount == drawCapacity && drawGaps > 0) CompactDrawOrder();
    if (drawCount == drawCapacity) {
        // The draw order grows in the class's heap, whichever heap is current.
        const uint32_t capacity = drawCapacity < 16 ? 16 : 2 * drawCapacity;
        const int heap = MemHeapOf(this);
        const int previous = heap >= 0 ? MemHeapSelect(heap) : MemHeapGetCurrent();
        auto* order = new (std::nothrow) Decal*[capacity];
        MemHeapSelect(previous);
        if (order == nullptr) return nullptr;
        if (drawCount > 0) std::memcpy(order, drawOrder, sizeof(Decal*) * drawCount);
        delete[] drawOrder;
        drawOrder = order;
        drawCapacity = capacity;
    }
    void* element = AllocateFromCappedPool(Pool(), kPoolDefault);
    if (element == nullptr) return nullptr;
    auto* d = new (element) Decal;
    // Four vertices and four indices need 4 * 24 + 8 * 2 = 112 bytes, just the inline room. A
    // fifth vertex pads to eight, and a seventh index makes the joined room 16; either takes a
    // separate block.
    const uint32_t padded = PaddedVertices(vertexCount), joinedRoom = JoinedRoom(indexCount);
    const size_t bytes = sizeof(DecalVertex) * padded + sizeof(uint16_t) * joinedRoom;
    auto* block = bytes <= Decal::kInlineBytes ? d->inlineBlock
                                               : static_cast<uint8_t*>(::operator new(bytes, std::nothrow));
    // Nothing is linked or counted yet, so returning the element to the pool is all there is to
    // undo.
    if (block == nullptr) {
        d->~Decal();
        Pool().Free(element);
        return nullptr;
    }
    std::memset(block, 0, bytes);
    d->vertices = reinterpret_cast<DecalVertex*>(block);
    d->joined = reinterpret_cast<uint16_t*>(block + sizeof(DecalVertex) * padded);
    std::memcpy(d->vertices, vertices, sizeof(DecalVertex) * vertexCount);
    // The draw ORs the faded colour into these lanes, so bits left from the caller's colours would
    // mix with it.
    for (uint32_t i = 0; i < vertexCount; ++i) d->vertices[i].colour = 0;
    d->indices = d->joined + 1;
    std::memcpy(d->indices, indices, sizeof(uint16_t) * indexCount);
    // Indices 0 1 2 3 become 0 0 1 2 3 3. The doubled ends make triangles without area between
    // neighbouring decals, so one strip can hold them all.
    d->joined[0] = indices[0];
    d->joined[indexCount + 1] = indices[indexCount - 1];
    d->vertexCount = vertexCount;
    d->indexCount = indexCount;
    d->centre = centre;
    d->radius = radius;
    d->colour = colour;
    if (fadeInTime > 0.0f) d->colour = WithAlpha(colour, 0);
    decals.InsertTail(&d->link, d);
    d->slot = drawCount;
    drawOrder[drawCount++] = d;
    // Render sizes the strip from these sums, so they have to match the decals in the draw order.
    keptVertices += vertexCount;
    keptIndices += indexCount;
    ++s_total;
    return d;
}

void DecalClass::FreeDecal(Decal* d) {
    if (d == nullptr) return;
    decals.Remove(&d->link);
    // The place is nulled, not closed up, so the slots of the other decals stay valid.
    if (d->slot < drawCount && drawOrder[d->slot] == d) {
        drawOrder[d->slot] = nullptr;
        ++drawGaps;
    }
    keptVertices -= d->vertexCount;
    keptIndices -= d->indexCount;
    // Has to come before the destructor and the pool's Free, as both the pointer and the inline
    // block lie within the element.
    if (reinterpret_cast<uint8_t*>(d->vertices) != d->inlineBlock) ::operator delete(d->vertices);
    d->~Decal();
    Pool().Free(d);
    // ResetTotalCount may have zeroed the total while decals were alive; the test keeps it from
    // wrapping below 0.
    if (s_total > 0) --s_total;
}

// Moves the live decals down in place, keeping their order. The write position never passes the
// read position, so no entry is lost: a, null, b becomes a, b, and b's slot goes from 2 to 1.
void DecalClass::CompactDrawOrder() {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < drawCount; ++i) {
        if (Decal* d = drawOrder[i]) {
            d->slot = kept;
            drawOrder[kept++] = d;
        }
    }
    drawCount = kept;
    drawGaps = 0;
}

void DecalClass::Age(float dt) {
    for (KtlList<Decal>::Iterator it(decals); Decal* d = it.Get();) {
        // Steps on first, because FreeDecal below may remove and destroy the current decal.
        it.Next();
        d->age += dt;
        // Tested before expiry, so a decal still fading in is not freed even when its lifetime is
        // shorter. At age 0.5 of a fade of 2 the alpha is 63.
        if (fadeInTime > 0.0f && d->age < fadeInTime) {
            d->colour = WithAlpha(d->colour, static_cast<uint32_t>(d->age / fadeInTime * 255.0f));
        } else if (d->age > lifetime) {
            FreeDecal(d);
        } else if (fadeOutTime > lifetime - d->age) {
            // The time left is 0 or more here, so a fade-out time of 0 or less does not enter and
            // the division is never by zero. With the defaults, fading starts past age 4, and age
            // 7 gives 3 / 6 * 255, cut to 127.
            d->colour = WithAlpha(d->colour, static_cast<uint32_t>((lifetime - d->age) / fadeOutTime * 255.0f));
        }
    }
}
