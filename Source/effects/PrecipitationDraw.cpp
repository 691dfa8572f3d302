// The drawing of rain and snow: the shader instance of the precipitation, the tile of its particle records (line
// streaks or sprite quads, in the cube around the origin) and the walk over the grid cells in the current
// camera's range that queues the tile once per visible cell, faded toward the range's end and kept out of the
// cells that visible rain-shadow regions cover.
#include <algorithm>
#include <cmath>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/shaders/pcRainShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/PrecipitationEffect.h"
#include "Source/effects/QuantizedPosition.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/WeatherVerticesLocal.h"
#include "Source/effects/WindEffect.h"
#include "base/SinCosTable.h"

using namespace weather_detail;

namespace {

constexpr uint32_t kStreakPacked = kLinePackedLayout, kStreakPlain = kLinePlainLayout;
constexpr uint32_t kSpritePacked = kSpritePackedLayout, kSpritePlain = kSpritePlainLayout;
constexpr uint32_t kMaterialFlags = 0x10004;
constexpr uint32_t kMaxSprites = kMaxStripQuads;
constexpr uint32_t kMaxStreaks = 32767;   // 2 N vertices within 16 bits
constexpr int kMaxAxisCells = 64;
constexpr float kTwoPi = 6.2831853f;

struct Box {
    Vector3 min, max;
};

// The velocity of the view drawn with the camera; zero when no view is.
Vector3 CameraVelocity(const RedCamera& camera) {
    // Views are matched by the camera's address, so a copy of a view's camera finds none and gets
    // zero. Render therefore has to hand BuildTile the current camera itself.
    for (int v = 0; v < GetCameraViewCount(); ++v)
        if (GetCameraRenderCamera(v) == &camera) return GetCameraViewVelocity(v);
    return Vector3(0, 0, 0);
}

// One line per record. The head lies in the cube around the origin and the tail trails behind the
// motion; a record's own velocity adds its part to the shared streak. The tail's alpha is 0, so
// the line fades out along its length.
template <class V>
void WriteStreaks(V* out, const PrecipitationEffect::Particle* records, uint32_t n, float cell, const Vector3& streak,
                  float length, uint32_t rgb) {
    for (uint32_t i = 0; i < n; ++i) {
        const PrecipitationEffect::Particle& p = records[i];
        const Vector3 head = (p.position - Vector3(0.5f, 0.5f, 0.5f)) * cell;
        const Vector3 tail = head + streak - p.velocity * length;
        const uint32_t alpha = static_cast<uint32_t>(std::clamp(p.alpha, 0.0f, 1.0f) * 255.0f);
        Put(out[2 * i], head, rgb | alpha << 24);
        Put(out[2 * i + 1], tail, rgb);
    }
}

template <class V>
void WriteSprites(V* out, uint16_t* indices, const PrecipitationEffect::Particle* records, uint32_t n, float cell,
                  float size, const Vector3& right, const Vector3& up, uint32_t rgb) {
    uint32_t k = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const PrecipitationEffect::Particle& p = records[i];
        const Vector3 centre = (p.position - Vector3(0.5f, 0.5f, 0.5f)) * cell;
        float s = 0.0f, c = 1.0f;
        FastSinCos(kTwoPi * p.spinPhase, &s, &c);
        // a and b are the two half diagonals of the turned square, at right angles to each other.
        // At phase 0, with s 0 and c 1, a is up minus right and b is up plus right, each times
        // size, so size is half a side and a corner lies 1.414 sizes from the centre.
        const Vector3 a = (right * (s - c) + up * (c + s)) * size;
        const Vector3 b = (right * (c + s) + up * (c - s)) * size;
        const uint32_t colour = rgb | static_cast<uint32_t>(std::clamp(p.alpha, 0.0f, 1.0f) * 255.0f) << 24;
        V* q = out + 4 * i;
        // Strip order: corner 1, 2, 4, 3.
        Put(q[0], centre - a, colour, 1.0f, 1.0f);
        Put(q[1], centre - b, colour, 0.0f, 1.0f);
        Put(q[2], centre + b, colour, 1.0f, 0.0f);
        Put(q[3], centre + a, colour, 0.0f, 0.0f);
        k += PutStripQuad(indices + k, i);
    }
}

bool Outside(const RedCamera& camera, const Vector3& centre, float half) {
    const Matrix4& view = camera.GetViewMatrix();
    return camera.ClassifyBox(view, Transform(centre, view), Vector3(half, half, half)) == -1;
}

}  // namespace

// Must run again after the type, texture or particle size changes, since the instance takes them
// here. layout_ also tells BuildTile which vertex type to write, so shader and tile stay matched.
void PrecipitationEffect::CreateShader() {
    ReleaseShader();
    const bool packed = GetShaderSupport() != 0;
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    if (streaks_) {
        layout_ = packed ? kStreakPacked : kStreakPlain;
        shader_ = CreateShaderInstance(HashName("Rain"), layout_, nullptr, 0, kMaterialFlags, &white, &black, 32.0f);
        if (shader_ != nullptr) {
            auto* rain = static_cast<pcRainShader*>(shader_);
            rain->streakWidth_ = particleSize_;
            rain->widthLimit_ = 1.0f;
        }
    } else {
        layout_ = packed ? kSpritePacked : kSpritePlain;
        shader_ = CreateShaderInstance(HashName("particle"), layout_, &texture_, 1, kMaterialFlags, &white, &black,
                                       32.0f);
    }
}

void PrecipitationEffect::ReleaseShader() {
    ReleaseShaderInstance(shader_);
    shader_ = nullptr;
}

// Fills one cube of cellSize_ around the origin with the first n records; DrawCells moves it from
// cell to cell. n must be at least 1, as the sprite index count would wrap below zero. Null when
// the primitive or a lock fails.
pcRedPrimitive* PrecipitationEffect::BuildTile(const RedCamera& camera, uint32_t n) {
    const bool packed = layout_ == kStreakPacked || layout_ == kSpritePacked;
    const uint32_t rgb = colour_ & 0x00FFFFFFu;
    const Matrix4& m = camera.GetWorldMatrix();
    Box box;
    Vector3 streak(0, 0, 0);
    if (streaks_) {
        Vector3 c = CameraVelocity(camera);
        // The camera's velocity is weighted in view space, across and along the view, and turned
        // back. With both weights at 1 the round trip would change nothing.
        if (cameraAcross_ != 1.0f || cameraAlong_ != 1.0f) {
            Vector3 v;
            D3DXVec3TransformNormal(&v, &c, &camera.GetViewMatrix());
            v = Vector3(v.x * cameraAcross_, v.y * cameraAcross_, v.z * cameraAlong_);
            D3DXVec3TransformNormal(&c, &v, &m);
        }
        const Vector3 w = WindEffect::GetCurrentWind();
        // The velocity seen from the camera, times minus the streak time, points from head to
        // tail. With no wind, a still camera, fall speed 10 and streak time 0.1 it is (0, 1, 0):
        // the tail sits one unit above the head.
        streak = Vector3(w.x - c.x, -fallSpeed_ - c.y, w.z - c.z) * -streakLength_;
        const float length = std::sqrt(Dot(streak, streak));
        if (length > cellSize_) streak = streak * (cellSize_ / length);
        // Half a cell holds the heads; the rest makes room for the records' own velocities. The
        // box then grows just toward the side the streak points to.
        const float e = cellSize_ * 0.5f + std::fabs(velocityVariation_ * streakLength_);
        box.min = Vector3(-e + std::min(streak.x, 0.0f), -e + std::min(streak.y, 0.0f), -e + std::min(streak.z, 0.0f));
        box.max = Vector3(e + std::max(streak.x, 0.0f), e + std::max(streak.y, 0.0f), e + std::max(streak.z, 0.0f));
    } else {
        const float e = cellSize_ * 0.5f + particleSize_ * 1.414214f;
        box.min = Vector3(-e, -e, -e);
        box.max = Vector3(e, e, e);
    }
    // Strip quads take four indices each and two more to join neighbours: 4 n + 2 (n - 1) = 6 n -
    // 2, so 3 quads need 16.
    const uint32_t vertices = streaks_ ? 2 * n : 4 * n, indices = streaks_ ? 0 : 6 * n - 2;
    const uint32_t stride = streaks_ ? (packed ? sizeof(PackedStreak) : sizeof(PlainStreak))
                                     : (packed ? sizeof(PackedSprite) : sizeof(PlainSprite));
    pcRedPrimitive* tile = pcRedPrimitive::Create(streaks_ ? D3DPT_LINELIST : D3DPT_TRIANGLESTRIP, layout_, stride,
                                                  vertices, indices, true);
    if (tile == nullptr) return nullptr;
    void* v = tile->LockVertices();
    uint16_t* i = indices > 0 ? tile->LockIndices() : nullptr;
    if (v == nullptr || (indices > 0 && i == nullptr)) {
        if (v != nullptr) tile->UnlockVertices();
        tile->Release();
        return nullptr;
    }
    const float bounds[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    // Set before the vertices are written, with the same numbers that become the tile's bounds, so
    // positions and bounds describe one box.
    SetQuantizationBox(bounds);
    for (int k = 0; k < 3; ++k) {
        tile->boundsMin_[k] = bounds[k];
        tile->boundsMax_[k] = bounds[3 + k];
    }
    if (streaks_ && packed) WriteStreaks(static_cast<PackedStreak*>(v), records_, n, cellSize_, streak, streakLength_, rgb);
    else if (streaks_) WriteStreaks(static_cast<PlainStreak*>(v), records_, n, cellSize_, streak, streakLength_, rgb);
    else if (packed)
        WriteSprites(static_cast<PackedSprite*>(v), i, records_, n, cellSize_, particleSize_, m.Row(0), m.Row(1), rgb);
    else WriteSprites(static_cast<PlainSprite*>(v), i, records_, n, cellSize_, particleSize_, m.Row(0), m.Row(1), rgb);
    if (i != nullptr) tile->UnlockIndices();
    tile->UnlockVertices();
    return tile;
}

void PrecipitationEffect::Render(uint32_t flags) {
    drawnCells_ = 0;
    RedCamera* current = GetCurrentCamera();
    if ((flags & kReflectionPassFlag) != 0 || current == nullptr || shader_ == nullptr || records_ == nullptr) return;
    const float ceiling = std::ceil(drawnCount_);
    const uint32_t limit = std::min(recordCount_, streaks_ ? kMaxStreaks : kMaxSprites);
    const uint32_t n = ceiling > 0.0f ? static_cast<uint32_t>(std::min(ceiling, static_cast<float>(limit))) : 0u;
    if (n == 0) return;
    RedCamera copy(*current);
    const float zoom = current->GetZoom(), nearDistance = current->GetNear() * zoom;
    // The zoom term keeps far minus near at range_ minus the camera's near: with range 50, near
    // 0.5 and zoom 2 the distances are 1 and 50.5, a depth of 49.5 as at zoom 1.
    float far = range_ + (zoom - 1.0f) * current->GetNear();
    copy.SetNearFar(nearDistance, far);
    bool shelter = false;
    // Every region is tested with the range before it is widened, and the flag is kept for
    // DrawCells.
    for (KtlList<ShadowRegion>::Iterator it(regions_); it.Get() != nullptr; it.Next())
        shelter |= it.Get()->visible = it.Get()->IsVisible(copy, 0.0f);
    if (shelter) {
        // Matches the threefold steps DrawCells counts between open cells, so open ground keeps
        // about its normal reach while cells behind shelter reach further.
        far *= 3.0f;
        copy.SetNearFar(nearDistance, far);
    }
    lastFar_ = far;
    if (!(far > 0.0f) || !std::isfinite(far)) return;
    pcRedPrimitive* tile = BuildTile(*current, n);
    if (tile == nullptr) return;
    DrawCells(copy, tile);
    tile->Release();
}

void PrecipitationEffect::DrawCells(const RedCamera& camera, pcRedPrimitive* tile) {
    const float s = cellSize_, half = s * 0.5f, far = camera.GetFar();
    const Matrix4& m = camera.GetWorldMatrix();
    const Vector3 eye = m.Row(3), z = m.Row(2);
    const uint32_t alpha = colour_ >> 24, rgb = colour_ & 0x00FFFFFFu;
    // Per axis: the first cell, the step (toward the far end from the camera) and the count.
    int first[3], step[3], count[3];
    const Vector3& lo = camera.GetBoundsMin();
    const Vector3& hi = camera.GetBoundsMax();
    // With cellScale_ 0.1, bounds of -10 to 25 give cells -1 to 2, four in all. The camera looks
    // along minus z, so a positive z component means walking down from the high cell. The cap
    // therefore drops the far cells, not the near ones.
    for (int a = 0; a < 3; ++a) {
        const float l = std::floor((&lo.x)[a] * cellScale_), h = std::floor((&hi.x)[a] * cellScale_);
        if (!std::isfinite(l) || !std::isfinite(h)) return;
        count[a] = static_cast<int>(std::min(h - l + 1.0f, static_cast<float>(kMaxAxisCells)));
        const bool descending = (&z.x)[a] > 0.0f;
        step[a] = descending ? -1 : 1;
        first[a] = descending ? static_cast<int>(h) : static_cast<int>(l);
    }
    auto centreOf = [&](int i, int j, int k) {
        return Vector3((static_cast<float>(first[0] + step[0] * i) + 0.5f) * s,
                       (static_cast<float>(first[1] + step[1] * j) + 0.5f) * s,
                       (static_cast<float>(first[2] + step[2] * k) + 0.5f) * s);
    };
    auto draw = [&](const Vector3& centre, float d) {
        // Full alpha up to 66% of the range, then a straight fade to 0 at its end: with far 100
        // and alpha 200, d 83 gives 17 * 200 / 34 = 100.
        const float a = d <= 0.66f * far ? static_cast<float>(alpha) : (far - d) * static_cast<float>(alpha) / (0.34f * far);
        Matrix4 world = Matrix4::Identity();
        world.Row(3) = centre;
        const uint32_t colour = rgb | static_cast<uint32_t>(std::max(a, 0.0f)) << 24;
        MakeRoomForDraw(shader_, colour, kDrawUnlit);   // a full queue is drawn first
        SubmitPrimitive(tile, shader_, &world, colour, kDrawUnlit, nullptr, 0, nullptr);
        ++drawnCells_;
    };
    bool shelter = false;
    for (KtlList<ShadowRegion>::Iterator it(regions_); it.Get() != nullptr; it.Next()) shelter |= it.Get()->visible;
    if (!shelter) {
        for (int j = 0; j < count[1]; ++j)
            for (int i = 0; i < count[0]; ++i)
                for (int k = 0; k < count[2]; ++k) {
                    const Vector3 c = centreOf(i, j, k);
                    const float d = Dot(eye - c, z);
                    if (d < far && !Outside(camera, c, half)) draw(c, d);
                }
        return;
    }
    // Beside sheltered cells the distances are estimated from the neighbours, so the range reaches round them.
    struct Estimate {
        // Estimated depth of the cell, grown step by step from its neighbours.
        float distance;
        // False when a visible rain-shadow region covers the cell.
        bool flag;
    };
    Estimate rows[2][kMaxAxisCells];
    // The depth one cell step adds along x, y and z. Steps lead away from the camera, so none is
    // negative.
    const float O = std::fabs(z.x) * s, M = std::fabs(z.y) * s, N = std::fabs(z.z) * s;
    const float dk = Dot(eye - centreOf(0, 0, 0), z);
    const Vector3 halves(half, half, half);
    for (int j = 0; j < count[1]; ++j) {
        const float ds = dk + static_cast<float>(j) * M;
        // A made-up open row before the first one: the step from it adds 3 O and lands on ds + 3 k
        // N.
        for (int k = 0; k < count[2]; ++k) rows[0][k] = {ds + 3.0f * static_cast<float>(k) * N - 3.0f * O, true};
        int previous = 0;
        for (int i = 0; i < count[0]; ++i) {
            const Estimate* P = rows[previous];
            Estimate* Q = rows[1 - previous];
            float R = ds + 3.0f * static_cast<float>(i) * O - 3.0f * N;
            bool previousFlag = true, empty = true;
            for (int k = 0; k < count[2]; ++k) {
                // An open neighbour costs three steps and a covered one a single step. With O 2, N
                // 1 and ds 0, the cell at i 1, k 1 gets max(6 + 3, 3 + 6) = 9 among open cells,
                // but 3 + 2 = 5 when the cell before it in i is covered, so it fades later.
                if (previousFlag) R = P[k].flag ? std::max(R + 3.0f * N, P[k].distance + 3.0f * O) : P[k].distance + O;
                else {
                    R += N;
                    if (!P[k].flag) R = std::min(R, P[k].distance + O);
                }
                Q[k] = {R, true};
                if (R < far) {
                    empty = false;
                    const Vector3 c = centreOf(i, j, k);
                    if (!Outside(camera, c, half)) {
                        bool covered = false;
                        for (KtlList<ShadowRegion>::Iterator it(regions_); it.Get() != nullptr && !covered; it.Next())
                            covered = it.Get()->visible && it.Get()->IntersectsBox(c, halves);
                        if (covered) Q[k].flag = false;
                        else draw(c, R);
                    }
                }
                previousFlag = Q[k].flag;
            }
            // Estimates do not fall when no cell was covered, so the rows behind this one would
            // lie out of range as well.
            if (empty) break;
            previous = 1 - previous;
        }
    }
}
