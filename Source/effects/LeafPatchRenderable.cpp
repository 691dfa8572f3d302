/*
 * Turns the cards of a leaf patch class into one camera-facing mesh per render pass and submits
 * that mesh for each patch drawn. Render notes the pass, then BuildFrameMesh sorts the cards, has
 * PrepareFrame lock a vertex range with two primitives over it, and fills the range through
 * WriteCard. RenderLeafPatch culls a patch by depth and reaches DrawInstance through
 * SubmitLeafPatchInstance, so Render must already have run for the same kind of pass. The two
 * primitives share the vertices and differ in index order.
 */
#include "Source/effects/LeafPatchRenderable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/AmbientLifeLocal.h"
#include "Source/effects/BirdParticleManager.h"
#include "Source/effects/LeafPatchClass.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/NameHash.h"

using ambient_detail::SafeNormalized;

namespace {

constexpr uint32_t kNormalShader = HashName("normal");
constexpr uint32_t kShaderFlags = 0x10002;
constexpr float kDecodeBox[6] = {-50, -50, -50, 50, 50, 50};
// Four vertices a card within the 16-bit indices.
constexpr int kMostCards = 16383;

// Corners top-left, top-right, bottom-right, bottom-left of each texture set, in 1/2047 steps.
constexpr int16_t kSetUv[8][4][2] = {
    {{0, 0}, {2047, 0}, {2047, 2047}, {0, 2047}},           {{2047, 0}, {0, 0}, {0, 2047}, {2047, 2047}},
    {{0, 0}, {2047, 0}, {2047, 2047}, {0, 2047}},           {{2047, 0}, {0, 0}, {0, 2047}, {2047, 2047}},
    {{0, 1024}, {1023, 1024}, {1023, 2047}, {0, 2047}},     {{1024, 1024}, {2047, 1024}, {2047, 2047}, {1024, 2047}},
    {{0, 0}, {1023, 0}, {1023, 1023}, {0, 1023}},           {{1024, 0}, {2047, 0}, {2047, 1023}, {1024, 1023}},
};

// Handles just the values found in kSetUv; 1023 and 1024 both become 0.5, so neighbouring quarter
// tiles meet at one edge.
float UvFloat(int16_t packed) { return packed == 2047 ? 1.0f : packed == 1023 || packed == 1024 ? 0.5f : 0.0f; }

// The clamp keeps the cast in range for corners beyond the box: 60 units scale to 39321 and are
// stored as 32767.
int16_t Pack(float v) { return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f)); }

// Maps -1 to 0, 0 to 127 and 1 to 255.
uint8_t NormalByte(float n) { return static_cast<uint8_t>(std::clamp((n + 1.0f) * 127.5f, 0.0f, 255.0f)); }

uint32_t Byte(float v) { return static_cast<uint32_t>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

// Null when no buffer can be acquired; otherwise first receives the offset where this range
// starts. Reversed, three cards are indexed from vertices 8, 4 and 0 in turn.
pcRedIndexBuffer* QuadIndices(int cards, bool reversed, uint32_t* first) {
    pcRedIndexBuffer* b = AcquireIndexBuffer(static_cast<uint32_t>(6 * cards), true, true);
    if (b == nullptr) return nullptr;
    UINT at = 0;
    if (uint16_t* p = b->Lock(static_cast<uint32_t>(6 * cards), &at)) {
        for (int k = 0; k < cards; ++k) {
            const int q = reversed ? cards - 1 - k : k;
            const uint16_t v = static_cast<uint16_t>(4 * q);
            const uint16_t quad[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                      v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3)};
            std::memcpy(p + 6 * k, quad, sizeof(quad));
        }
        b->Unlock();
    }
    *first = at;
    return b;
}

}  // namespace

// The heap and both index buffers are sized from cardCount as it stands now, while each pass reads
// the count again, so it must not grow during the renderable's life.
LeafPatchRenderable::LeafPatchRenderable(LeafPatchClass* cls)
    : Renderable(kLayer), class_(cls), heap_(1000000.0f, std::clamp(cls->cardCount, 1, kMostCards)) {
    classValue_ = cls->classValue;
    // This one choice fixes format, stride and position scale together; the shaders made here and
    // the vertices written later have to agree on it.
    packed_ = GetShaderSupport() != 0;
    const uint32_t format = packed_ ? kPackedFormat : kFloatFormat;
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    shader1_ = CreateShaderInstance(kNormalShader, format, &cls->texture, 1, kShaderFlags, &white, &black, 32.0f);
    shader2_ = CreateShaderInstance(kNormalShader, format, &cls->texture, 1, kShaderFlags, &white, &black, 32.0f);
    const int cards = std::min(cls->cardCount, kMostCards);
    if (cards > 0) {
        indicesR_ = QuadIndices(cards, true, &firstR_);
        indicesF_ = QuadIndices(cards, false, &firstF_);
    }
    atlas_ = cls->tileMode == 4 ? 1 : 0;
    Activate(0);
}

LeafPatchRenderable::~LeafPatchRenderable() {
    Deactivate();
    for (pcRedPrimitive* p : {primitiveA_, primitiveB_})
        if (p != nullptr) p->Release();
    for (pcRedIndexBuffer* b : {indicesR_, indicesF_})
        if (b != nullptr) b->Release();
    if (vertices_ != nullptr) vertices_->Release();
    for (pcRedShader* s : {shader1_, shader2_})
        if (s != nullptr) s->Release();
}

// The pass is stored first because DrawInstance compares its own flags with it.
void LeafPatchRenderable::Render(uint32_t passFlags) {
    passBit_ = (passFlags & kReflectionPassFlag) != 0 ? 1 : 0;
    BuildFrameMesh();
}

void LeafPatchRenderable::BuildFrameMesh() {
    written_ = 0;
    const RedCamera* camera = GetCurrentCamera();
    const int cards = std::min(class_->cardCount, kMostCards);
    if (camera == nullptr || class_->cards == nullptr || cards <= 0 || indicesF_ == nullptr || indicesR_ == nullptr)
        return;
    // Row 2 points from the scene back towards the viewer, so the negated dot product grows with
    // depth. Positions are patch-local, which lets one order serve every patch.
    const Vector3 back = camera->GetWorldMatrix().Row(2);
    heap_.count = 0;
    for (int i = 0; i < cards; ++i) heap_.Push(-Dot(back, class_->cards[i].position), static_cast<uint32_t>(i));
    PrepareFrame(cards);
    if (write_ != nullptr) {
        while (heap_.count > 0) {
            // WriteCard gets the card's own index, not its sorted place, so a card keeps its tilt
            // when the order changes.
            const int i = static_cast<int>(heap_.TopValue(0));
            heap_.Pop();
            WriteCard(class_->cards[i], i);
            ++written_;
        }
    }
    // A null write_ means that the lock failed and there is nothing to unlock. Later draws go
    // through the primitives, not these two pointers.
    if (vertices_ != nullptr) {
        if (write_ != nullptr) vertices_->Unlock();
        vertices_->Release();
    }
    write_ = nullptr;
    vertices_ = nullptr;
}

void LeafPatchRenderable::PrepareFrame(int cards) {
    const uint32_t stride = packed_ ? 20u : 36u;
    const uint32_t count = static_cast<uint32_t>(4 * cards);
    // The previous pass's primitives go before anything here can fail, so after a failed acquire
    // or lock DrawInstance finds none and draws nothing.
    for (pcRedPrimitive** p : {&primitiveA_, &primitiveB_})
        if (*p != nullptr) (*p)->Release(), *p = nullptr;
    vertices_ = AcquireVertexBuffer(count, stride, false, true);
    if (vertices_ == nullptr) return;
    UINT first = 0;
    write_ = static_cast<uint8_t*>(vertices_->Lock(count, &first));
    if (write_ == nullptr) return;
    const uint32_t format = packed_ ? kPackedFormat : kFloatFormat;
    const uint32_t triangles = static_cast<uint32_t>(2 * cards);
    primitiveA_ = pcRedPrimitive::CreateOnBuffers(D3DPT_TRIANGLELIST, triangles, format, count, first, vertices_,
                                                  firstF_, indicesF_);
    primitiveB_ = pcRedPrimitive::CreateOnBuffers(D3DPT_TRIANGLELIST, triangles, format, count, first, vertices_,
                                                  firstR_, indicesR_);
    for (pcRedPrimitive* p : {primitiveA_, primitiveB_})
        if (p != nullptr)
            for (int k = 0; k < 3; ++k) p->boundsMin_[k] = kDecodeBox[k], p->boundsMax_[k] = kDecodeBox[3 + k];
    const Matrix4& m = GetCurrentCamera()->GetWorldMatrix();
    const float scale = packed_ ? kPackedScale : 1.0f;
    // Scaling the axes once here lets WriteCard add them to scaled positions without converting
    // each corner.
    up_ = m.Row(1) * scale;
    back_ = m.Row(2) * scale;
    for (int k = 0; k < 10; ++k) {
        // For k = 0 to 9 the tilt is 0, -0.3, 0.6, -0.9, 1.2, 0, 0.3, -0.6, 0.9, -1.2.
        const float h = static_cast<float>(k % 5) * static_cast<float>(1 - 2 * (k % 2)) * 0.3f;
        side_[k] = SafeNormalized(m.Row(0) + m.Row(2) * h) * scale;
    }
}

// Sway moves the top edge alone. With size 10 and swayOffset 0.1 the bottom runs from -5 to 5
// along the side axis and the top from -4 to 6.
void LeafPatchRenderable::WriteCard(const LeafCard& card, int index) {
    const float z = card.size, s = card.swayOffset;
    const float scale = packed_ ? kPackedScale : 1.0f;
    const Vector3 S = side_[index % 10] * z;
    const Vector3 H = up_ * (z * 0.5f);
    const Vector3 C = card.position * scale + back_ * 0.1f;
    const Vector3 tl = C + H + S * (s - 0.5f);
    const Vector3 bl = C - H - S * 0.5f;
    const Vector3 corner[4] = {tl, tl + S, bl + S, bl};
    const uint32_t colour = Byte(card.alpha) << 24 | Byte(card.shade.x) << 16 | Byte(card.shade.y) << 8 |
                            Byte(card.shade.z);
    // Tile 2 uses set 2 with atlas_ 0 and set 6 with atlas_ 1.
    const int set = (card.tile & 3) + 4 * atlas_;
    for (int k = 0; k < 4; ++k) {
        // The normal points from the patch origin through the corner, so the crown is lit as a
        // rounded whole rather than as flat cards.
        const Vector3 n = SafeNormalized(corner[k] / scale);
        if (packed_) {
            const int16_t p[3] = {Pack(corner[k].x), Pack(corner[k].y), Pack(corner[k].z)};
            std::memcpy(write_, p, 6);
            write_[8] = NormalByte(n.z);
            write_[9] = NormalByte(n.y);
            write_[10] = NormalByte(n.x);
            std::memcpy(write_ + 12, &colour, 4);
            std::memcpy(write_ + 16, kSetUv[set][k], 4);
            write_ += 20;
        } else {
            const float f[6] = {corner[k].x, corner[k].y, corner[k].z, n.x, n.y, n.z};
            const float uv[2] = {UvFloat(kSetUv[set][k][0]), UvFloat(kSetUv[set][k][1])};
            std::memcpy(write_, f, 24);
            std::memcpy(write_ + 24, &colour, 4);
            std::memcpy(write_ + 28, uv, 8);
            write_ += 36;
        }
    }
}

void LeafPatchRenderable::DrawInstance(const Matrix4& matrix, uint32_t colour, uint32_t flags) {
    // Geometry built for the other kind of pass faces another camera, so it is refused.
    if (((flags & kReflectionPassFlag) != 0 ? 1 : 0) != passBit_) return;
    const bool opaque = (colour >> 24) == 255;
    pcRedPrimitive* p = opaque ? primitiveA_ : primitiveB_;
    pcRedShader* shader = opaque ? shader1_ : shader2_;
    if (p == nullptr || shader == nullptr) return;
    const Vector3 at = matrix.Row(3);
    // Lights are chosen around the patch's own origin, per instance, since the mesh is shared.
    SetCurrentLightSet(SelectLightsForObject(Vector4(at, class_->cullRadius), 4, false, false, false));
    MakeRoomForDraw(shader, colour, flags & ~kDrawKeepMatrix);   // a full queue is drawn first
    SubmitPrimitive(p, shader, &matrix, colour, flags & ~kDrawKeepMatrix, nullptr, 0, nullptr);
}

void SubmitLeafPatchInstance(LeafPatchClass* cls, const Matrix4& matrix, uint32_t flags, const Vector4& tint,
                             float alphaScale) {
    if (cls->renderable == nullptr) return;
    // DrawInstance takes just alpha 255 as opaque: a product of 1 gives 255, while 0.99 already
    // gives 252.
    const uint32_t colour = Byte(tint.w * alphaScale) << 24 | Byte(tint.x) << 16 | Byte(tint.y) << 8 | Byte(tint.z);
    cls->renderable->DrawInstance(matrix, colour, flags);
}

bool RenderLeafPatch(LeafPatchClass* cls, const Matrix4& world, uint32_t flags, float farClip, const Vector4& tint) {
    const RedCamera* camera = GetCurrentCamera();
    if (cls == nullptr || camera == nullptr) return false;
    const Matrix4& m = camera->GetWorldMatrix();
    // Positive in front of the camera. With cullRadius 8, zoom 1 and farClip 200, depths from -8
    // to 208 pass; the sides of the view are not tested.
    const float depth = Dot(m.Row(2), m.Row(3) - world.Row(3));
    if (depth < -cls->cullRadius || depth > camera->GetZoom() * farClip + cls->cullRadius) return false;
    if (cls->birdCount != 0 && (flags & kReflectionPassFlag) == 0) RegisterBirdPerch(world.Row(3), cls->birdCount);
    Matrix4 copy = world;
    // The scale acts on the patch's local y axis, and the fourth element is set to 0 to keep the
    // matrix affine.
    copy.Row(1) = copy.Row(1) * cls->verticalScale;
    copy.m[1][3] = 0.0f;
    SubmitLeafPatchInstance(cls, copy, flags, tint, 1.0f);
    return true;
}
