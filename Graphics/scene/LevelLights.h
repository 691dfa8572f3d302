// The level's "lght" chunk: its lights (directional, omni and spot, each a
// "light" record with a scope of properties) and its global lighting record
// (ambient colours and texture, the names of the two lights that become the
// default lights). The chunk's first child is a header; then each record is
// followed by its scope. The lights made are active and belong to the light
// manager (AdoptLevelLight) until its next start-up or shutdown.
//
//   ReadLightChunk(chunk);                   // from the level loader, after LightsStartup
//
// A record above 127 values or 512 bytes of values and text is skipped with
// a warning; so is a value that is not finite or a text slot that is not in
// the record. An INFORM line reports each chunk. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/SceneChunkReaders.h"

class ChunkCursor;
class FileChunk;

// Keys of the records (NameHash values).
namespace level_lights {
constexpr uint32_t kLight = 0xE29D1E2Fu;          // "light": text name; scope: the light
constexpr uint32_t kGlobal = 0xF7548F33u;         // "GlobalLights": scope: the global record
constexpr uint32_t kType = 0x5127F14Du;           // "Type": 1 directional, 2 omni, 3 spot
constexpr uint32_t kColor = 0x3D7E6258u;          // "Color": r, g, b
constexpr uint32_t kPosition = 0x934F4E0Au;       // "Position": x, y, -z
constexpr uint32_t kRotation = 0x21AC415Fu;       // "Rotation": (a, b, c, d) = quaternion (-d, a, -b, c)
constexpr uint32_t kRange = 0xFADC0CD2u;          // "range"
constexpr uint32_t kTexture = 0x3C6468F4u;        // "texture": text, clamp (b != 0) or wrap
constexpr uint32_t kRegion = 0x031AFE7Du;         // "Region": text, the bounding region of a directional light
constexpr uint32_t kTwoSided = 0x044C2100u;       // "Bidirectional": 1 two-sided spot
constexpr uint32_t kTile = 0xBFE60DA6u;           // "TileUV"
constexpr uint32_t kOffset = 0x6AC627C1u;         // "OffsetUV"
constexpr uint32_t kFalloff = 0xC9B2BCC5u;        // "falloff"
constexpr uint32_t kCone = 0xDD404B6Au;           // "Cone": inner, outer (radians)
constexpr uint32_t kSpecular = 0x489162BBu;       // "CastSpecular": a != 0
constexpr uint32_t kStatic = 0xD290C23Bu;         // "static" (presence)
constexpr uint32_t kShadowCaster = 0xE7E90AEEu;   // "CastShadow" (presence)
constexpr uint32_t kLevelProperty = 0x55B86D2Cu;  // (presence): flag 0x1000
constexpr uint32_t kTop = 0xA710DC3Cu;            // "Top": r, g, b in 0..255
constexpr uint32_t kBottom = 0x4EA76B2Au;         // "Bottom"
constexpr uint32_t kAmbientTexture = 0xBB6DD0DAu; // text
constexpr uint32_t kLight1 = 0xDB56693Au;         // "Light1": text, default light 1
constexpr uint32_t kLight2 = 0xDA5667A7u;         // "Light2": text, default light 2
constexpr uint32_t kMaxRecordBytes = 512;
}  // namespace level_lights

// ReadLightChunk(FileChunk&) (SceneChunkReaders.h): the chunk; false when it
// holds no header child.
// One "light" scope: the light of that id, made and activated; null for no
// or an unknown type (named in the log) or when there is no storage.
class RedLight;
RedLight* ReadLevelLight(ChunkCursor& scope, uint32_t id, const char* name = nullptr);
// The global record's scope: ambient colours and texture, default lights and weights.
void ReadGlobalLighting(ChunkCursor& scope);
