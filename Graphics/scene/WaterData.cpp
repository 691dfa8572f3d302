#include "Graphics/scene/WaterData.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/SinCosTable.h"

namespace {

struct WaterState {
    uint32_t cells = 0;     // G
    uint32_t divisor = 1;   // D
    float cellSize = 1.0f;
    float xOffset = 0.0f;
    float zOffset = 0.0f;
    uint32_t detail = 1;
    uint8_t* map = nullptr;
    uint32_t mapSize = 0;
    float level = 0.0f;
    float bob = 0.0f;
    bool haveLevel = false;
    bool waves = true;
    float scrollU = 0.0f;
    float scrollV = 0.0f;
};

WaterState s_water;

const char* ContextOf(const FileChunk& chunk) { return chunk.Context() != nullptr ? chunk.Context() : "(level)"; }

void FreeMap() {
    delete[] s_water.map;
    s_water.map = nullptr;
    s_water.mapSize = 0;
}

uint32_t CellIndex(float v, float offset) {
    const float c = (v + offset) / s_water.cellSize;
    const float top = static_cast<float>(s_water.cells - 1);
    if (!(c > 0.0f)) return 0;   // NaN too
    return c < top ? static_cast<uint32_t>(c) : s_water.cells - 1;
}

bool WetUnder(float x, float z) {
    if (s_water.map == nullptr) return false;
    return IsWaterCell(CellIndex(x, s_water.xOffset), CellIndex(z, s_water.zOffset));
}

}  // namespace

bool ReadWaterChunk(FileChunk& chunk) {
    FreeMap();
    s_water.haveLevel = false;
    bool infoRead = false;
    bool valid = false;
    FileChunk child;
    while (chunk.NextChild(child)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("INFO") && !infoRead) {
            infoRead = true;
            if (child.Remaining() < 24) break;
            s_water.cells = child.ReadU32();
            s_water.divisor = child.ReadU32();
            s_water.cellSize = child.ReadFloat();
            s_water.xOffset = child.ReadFloat();
            s_water.zOffset = child.ReadFloat();
            s_water.detail = child.ReadU32();
            const uint32_t g = s_water.cells;
            const uint32_t d = s_water.divisor;
            valid = g > 0 && (d == 1 || d == 2) && g % d == 0 && s_water.cellSize > 0.0f &&
                    std::isfinite(s_water.cellSize) && std::isfinite(s_water.xOffset) &&
                    std::isfinite(s_water.zOffset);
            if (!valid) break;
        } else if (tag == ChunkTag("WMAP") && valid && s_water.map == nullptr) {
            const uint64_t bytes = static_cast<uint64_t>(s_water.cells) * s_water.cells / s_water.divisor;
            if (bytes > child.Size()) {
                valid = false;
                break;
            }
            s_water.map = new (std::nothrow) uint8_t[bytes];
            if (s_water.map == nullptr || !child.ReadBytes(s_water.map, static_cast<uint32_t>(bytes))) {
                valid = false;
                break;
            }
            s_water.mapSize = static_cast<uint32_t>(bytes);
        } else if (tag == ChunkTag("LAYR") && valid && !s_water.haveLevel) {
            char name[256];
            if (child.ReadString(name, sizeof name) == nullptr) continue;
            child.ReadU32();
            const float w = child.ReadFloat();
            if (!child.Overrun() && std::isfinite(w)) {
                s_water.level = w;
                s_water.haveLevel = true;
            }
        }
    }
    if (!valid || s_water.map == nullptr) {
        if (infoRead)
            SK_LOG(LOG_WARNING, "%s: water chunk refused (grid, divisor, cell size or wet-cell map unusable); no water",
                   ContextOf(chunk));
        FreeMap();
        return false;
    }
    UpdateWaterWaves(0.0f);
    return true;
}

void ResetWater() {
    FreeMap();
    s_water = WaterState();
}

void FreeWater() { FreeMap(); }

bool HasWater() { return s_water.map != nullptr; }

bool IsWaterCell(uint32_t cx, uint32_t cz) {
    if (s_water.map == nullptr || cx >= s_water.cells || cz >= s_water.cells) return false;
    const uint32_t byte = cz * (s_water.cells / s_water.divisor) + cx / s_water.divisor;
    if (byte >= s_water.mapSize) return false;
    const uint8_t v = s_water.map[byte];
    return ((cx & 1) == 0 ? (v >> 4) : (v & 0xF)) != 0;
}

bool GetWaterHeightAt(const Vector3& position, float* outHeight) {
    if (!WetUnder(position.x, position.z)) return false;
    if (outHeight != nullptr) *outHeight = s_water.level + s_water.bob;
    return true;
}

bool GetWaterHeightAndFlow(const Vector3& position, float* outHeight, Vector3* outFlow) {
    if (!GetWaterHeightAt(position, outHeight)) return false;
    if (outFlow != nullptr) {
        const Vector3 flow(s_water.scrollU, 0.0f, s_water.scrollV);
        D3DXVec3Normalize(outFlow, &flow);
    }
    return true;
}

float WaterRayFraction(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal) {
    if (s_water.map == nullptr || !(length > 0.0f)) return 2.0f;
    const float h = s_water.level + s_water.bob - origin.y;
    if (!(h <= 0.0f)) return 2.0f;
    const float d = h / direction.y;
    if (!(d >= 0.0f) || !(d <= length)) return 2.0f;
    const Vector3 at = origin + direction * d;
    if (!WetUnder(at.x, at.z)) return 2.0f;
    if (outNormal != nullptr) *outNormal = Vector3(0.0f, 1.0f, 0.0f);
    return d / length;
}

void UpdateWaterWaves(float time) {
    s_water.bob = s_water.waves ? FastSin(6.2831855f * time * 0.3f) * 0.06f : 0.0f;
}

void SetWaterWaves(bool on) { s_water.waves = on; }
float GetWaterLevel() { return s_water.level; }
float GetWaterBob() { return s_water.bob; }
