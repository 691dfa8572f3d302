// Reader of the "wrld" level chunk: the world and terrain names, object
// instances, level regions, AI hint nodes and barriers, and the keyframed
// level animations, each handed to the subsystem that owns it.
#include <cstdio>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "platform/d3d9/D3DXMath.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/core/MissionSession.h"
#include "Source/collision/CollisionObject.h"
#include "Source/objects/EntityClass.h"
#include "Source/world/LevelAnimationReaders.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/WorldChunkReaders.h"

namespace {

constexpr uint32_t kTextBytes = 128;   // 127 characters and the terminator

const char* ContextOf(const FileChunk& chunk) { return chunk.Context() != nullptr ? chunk.Context() : "wrld"; }

// The position printed in log lines, 8 bytes before the chunk's data: data at 0x108 is reported as
// 0x100.
uint32_t OffsetOf(const FileChunk& chunk) { return chunk.DataStart() - 8; }

// "XFRM": rotation rows 0-2, then the position; false when the data is short.
bool ReadTransform(FileChunk& chunk, Matrix4* out) {
    // The check comes before the first read, so a short chunk leaves *out untouched. The callers
    // put the identity in themselves.
    if (chunk.Remaining() < 12 * 4) {
        SK_LOG(LOG_WARNING, "%s: XFRM of %u bytes at offset 0x%X is too short, identity used", ContextOf(chunk),
               chunk.Size(), OffsetOf(chunk));
        return false;
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) out->m[row][column] = chunk.ReadFloat();
        // The file stores three columns per row. The fourth is filled with 0, 0, 0, 1, which makes
        // an affine matrix with the position in row 3.
        out->m[row][3] = row == 3 ? 1.0f : 0.0f;
    }
    return true;
}

// "SIZE": three floats.
bool ReadSize(FileChunk& chunk, Vector3* out) {
    // A short SIZE leaves *out as the caller had it, and the callers here carry on without looking
    // at the result.
    if (chunk.Remaining() < 3 * 4) {
        SK_LOG(LOG_WARNING, "%s: SIZE of %u bytes at offset 0x%X is too short, ignored", ContextOf(chunk),
               chunk.Size(), OffsetOf(chunk));
        return false;
    }
    out->x = chunk.ReadFloat();
    out->y = chunk.ReadFloat();
    out->z = chunk.ReadFloat();
    return true;
}

// A text child of at most 127 characters; null (with a debug line) when it
// is longer or not terminated.
const char* ReadText(FileChunk& chunk, char (&buffer)[kTextBytes]) {
    const char* text = chunk.ReadString(buffer, kTextBytes);
    if (text == nullptr) {
        char t[5];
        SK_LOG(LOG_WARNING, "%s: %s text at offset 0x%X is over 127 characters or unterminated, ignored",
               ContextOf(chunk), ChunkTagText(chunk.Tag(), t), OffsetOf(chunk));
    }
    return text;
}

// The owner of a property, named in debug lines: an instance "name" of
// "class", or a hint "name" (no class). Its text is built only for a line.
struct PropertyOwner {
    const char* kind;
    const char* name;
    // Null for a hint, which makes OwnerText leave out the "of" part.
    const char* typeName;
};

// The buffer fits the longest instance text exactly: 8 characters of "instance", two texts of 127,
// 9 for the spaces, quotes and "of", and the terminator make 272.
const char* OwnerText(const PropertyOwner& owner, char (&out)[2 * kTextBytes + 16]) {
    if (owner.typeName != nullptr)
        std::snprintf(out, sizeof out, "%s \"%s\" of \"%s\"", owner.kind, owner.name, owner.typeName);
    else
        std::snprintf(out, sizeof out, "%s \"%s\"", owner.kind, owner.name);
    return out;
}

// A "PROP" child: u32 name hash and a value text of at most 127 characters.
// False (with a debug line naming the owner) when it cannot be read.
bool ReadProperty(FileChunk& chunk, const PropertyOwner& owner, uint32_t* hash, char (&value)[kTextBytes]) {
    char text[2 * kTextBytes + 16];
    if (chunk.Remaining() < 4) {
        SK_LOG(LOG_WARNING, "%s: %s: property at offset 0x%X has no name hash, skipped", ContextOf(chunk),
               OwnerText(owner, text), OffsetOf(chunk));
        return false;
    }
    *hash = chunk.ReadU32();
    // The hash is already written when the value is refused, so the log line can name it. Callers
    // may use hash and value only after a true result.
    if (chunk.ReadString(value, kTextBytes) == nullptr) {
        SK_LOG(LOG_WARNING, "%s: %s: property 0x%08X value is over 127 characters or unterminated, skipped",
               ContextOf(chunk), OwnerText(owner, text), *hash);
        return false;
    }
    return true;
}

// The object or hint node that takes the properties exists only after INFO, so an earlier PROP has
// no target.
void ReportPropertyBeforeInfo(const FileChunk& chunk, const char* kind) {
    SK_LOG(LOG_WARNING, "%s: %s at offset 0x%X: PROP before INFO, skipped", ContextOf(chunk), kind, OffsetOf(chunk));
}

// Only the first INFO of a record counts; acting on another would create a second object from the
// same record.
void ReportSecondInfo(const FileChunk& chunk, const char* kind) {
    SK_LOG(LOG_WARNING, "%s: %s at offset 0x%X: second INFO ignored", ContextOf(chunk), kind, OffsetOf(chunk));
}

// INFO creates the object, the PROP children after it set its properties, and Initialize runs once
// after the last child, when the properties are in place. The fields inside INFO may come in any
// order, because the object is created only after all of them are read. An instance without INFO
// creates nothing.
void ReadInstance(FileChunk& inst) {
    char typeName[kTextBytes] = {};
    char name[kTextBytes] = {};
    Entity* object = nullptr;
    bool infoRead = false;
    FileChunk child;
    while (inst.NextChild(child)) {
        if (child.Tag() == ChunkTag("INFO")) {
            if (infoRead) {
                ReportSecondInfo(inst, "instance");
                continue;
            }
            infoRead = true;
            EntityDesc desc;
            EntityClass* cls = nullptr;
            FileChunk field;
            while (child.NextChild(field)) {
                if (field.Tag() == ChunkTag("TYPE")) {
                    // A refused text or an unknown class leaves cls null, which drops the instance
                    // after the field loop.
                    cls = ReadText(field, typeName) != nullptr ? FindEntityClass(HashName(typeName)) : nullptr;
                } else if (field.Tag() == ChunkTag("NAME")) {
                    if (ReadText(field, name) != nullptr) {
                        desc.objectId = HashName(name);
                        InternName(desc.objectId, name);
                    } else {
                        // A refused name also undoes an earlier NAME field. The empty text then
                        // keeps the object out of the animation binding at the end.
                        name[0] = 0;
                        desc.objectId = 0;
                    }
                } else if (field.Tag() == ChunkTag("XFRM")) {
                    // ReadTransform does not write on failure, so the identity has to be set here
                    // to replace the result of an earlier XFRM.
                    if (!ReadTransform(field, &desc.placement)) desc.placement = Matrix4::Identity();
                }
            }
            if (cls != nullptr) object = cls->CreateObject(desc);
            if (object == nullptr) return;   // no class or no object: the instance is dropped whole
        } else if (child.Tag() == ChunkTag("PROP")) {
            if (!infoRead) {
                ReportPropertyBeforeInfo(child, "instance");
                continue;
            }
            uint32_t hash = 0;
            char value[kTextBytes];
            // The object needs no null check: infoRead is set here, and an INFO that made no
            // object has already left the function.
            if (ReadProperty(child, {"instance", name, typeName}, &hash, value))
                object->SetInstanceProperty(hash, value);
        }
    }
    // Null only when the record had no INFO.
    if (object == nullptr) return;
    object->Initialize();
    // A named object that collides may be driven by a level animation read before it.
    if (CollisionObject* c = dynamic_cast<CollisionObject*>(object); c != nullptr && name[0] != 0)
        BindAnimatedObject(HashName(name), c, c->GetMatrix());
}

// The region counts of the world chunk being read, for its summary line.
struct RegionCounts {
    // Regions whose INFO reached a factory, whether or not it made something.
    uint32_t read = 0;
    // Regions that the default factory made.
    uint32_t plain = 0;
};

// One region: its INFO filled into a record and handed, with its NAME text,
// to the factory the NAME picks. False when the factory made nothing.
bool ReadRegion(FileChunk& regn, RegionCounts& counts) {
    FileChunk child;
    bool infoRead = false;
    bool made = false;
    while (regn.NextChild(child)) {
        if (child.Tag() != ChunkTag("INFO")) continue;   // PROP children are not used
        if (infoRead) {
            ReportSecondInfo(regn, "region");
            continue;
        }
        infoRead = true;
        RegionRecord record;
        char name[kTextBytes] = {};
        char type[kTextBytes] = {};
        // Stays the empty text when NAME is absent or refused, and the factory lookup then runs
        // with that.
        const char* nameText = "";
        FileChunk field;
        while (child.NextChild(field)) {
            if (field.Tag() == ChunkTag("NAME")) {
                if (ReadText(field, name) != nullptr) {
                    record.id = HashName(name);
                    const char* pooled = InternName(record.id, name);
                    // The local buffer ends with this INFO block, so the pooled text is preferred
                    // and the buffer is only the fallback.
                    nameText = pooled != nullptr ? pooled : name;
                }
            } else if (field.Tag() == ChunkTag("TYPE")) {
                // Unlike the TYPE of an instance, a refused TYPE does not drop the region; the
                // hash stays as it was.
                if (ReadText(field, type) != nullptr) record.typeHash = HashName(type);
            } else if (field.Tag() == ChunkTag("SIZE")) {
                ReadSize(field, &record.size);
            } else if (field.Tag() == ChunkTag("XFRM")) {
                if (!ReadTransform(field, &record.matrix)) record.matrix = Matrix4::Identity();
            }
        }
        // Worked out after the field loop, so SIZE may stand anywhere in INFO. A size of (3, 4,
        // 12) gives a radius of 13.
        record.radius = D3DXVec3Length(&record.size);
        // The result is used without a null check, so the lookup has to return a factory for every
        // text, including that of an unnamed region.
        RedRegionFactory* factory = FindRegionFactory(nameText);
        made = factory->CreateRegion(record, nameText) != nullptr;
        ++counts.read;
        // Comparing addresses tells whether the lookup chose the default factory; a region made by
        // another factory counts only as read.
        if (made && factory == &GetDefaultRegionFactory()) ++counts.plain;
    }
    return made;
}

// Follows the same path as ReadInstance: INFO creates the node, later PROP children set its
// properties, and Insert comes last so that the node goes in with its properties set. A failed
// creation returns at once, which lets the PROP branch use the node unchecked.
void ReadHint(FileChunk& hintChunk) {
    BaseHint* node = nullptr;
    bool infoRead = false;
    char name[kTextBytes] = {};
    FileChunk child;
    while (hintChunk.NextChild(child)) {
        if (child.Tag() == ChunkTag("INFO")) {
            if (infoRead) {
                ReportSecondInfo(hintChunk, "hint");
                continue;
            }
            infoRead = true;
            Matrix4 placement = Matrix4::Identity();
            uint32_t typeHash = 0;
            FileChunk field;
            while (child.NextChild(field)) {
                char type[kTextBytes];
                if (field.Tag() == ChunkTag("NAME")) {
                    if (ReadText(field, name) == nullptr) name[0] = '\0';   // named in lines only
                } else if (field.Tag() == ChunkTag("TYPE")) {
                    // A refused TYPE gives hash 0, and it is left to Create to accept or reject
                    // that.
                    typeHash = ReadText(field, type) != nullptr ? HashName(type) : 0;
                } else if (field.Tag() == ChunkTag("XFRM")) {
                    if (!ReadTransform(field, &placement)) placement = Matrix4::Identity();
                }
            }
            node = BaseHint::Create(placement, typeHash);
            if (node == nullptr) return;   // unknown kind, bad placement or exhausted pool: the hint is dropped
        } else if (child.Tag() == ChunkTag("PROP")) {
            if (!infoRead) {
                ReportPropertyBeforeInfo(child, "hint");
                continue;
            }
            uint32_t hash = 0;
            char value[kTextBytes];
            if (ReadProperty(child, {"hint", name, nullptr}, &hash, value)) node->SetProperty(hash, value);
        }
    }
    // Null here means that the hint had no INFO.
    if (node != nullptr) node->Insert();
}

// Gathers the fields of the first INFO and hands them over in one call after the field loop, so
// their order does not matter. Without XFRM, FLAG or NAME the barrier gets the identity, flags 0
// and name id 0. A barrier without INFO creates no obstacle.
void ReadBarrier(FileChunk& barr) {
    FileChunk child;
    bool infoRead = false;
    while (barr.NextChild(child)) {
        if (child.Tag() != ChunkTag("INFO")) continue;   // PROP children are not used
        if (infoRead) {
            ReportSecondInfo(barr, "barrier");
            continue;
        }
        infoRead = true;
        Matrix4 placement = Matrix4::Identity();
        Vector3 size;
        uint32_t flags = 0;
        uint32_t nameId = 0;
        FileChunk field;
        while (child.NextChild(field)) {
            char name[kTextBytes];
            if (field.Tag() == ChunkTag("NAME")) {
                nameId = ReadText(field, name) != nullptr ? HashName(name) : 0;
            } else if (field.Tag() == ChunkTag("SIZE")) {
                ReadSize(field, &size);
            } else if (field.Tag() == ChunkTag("FLAG")) {
                // Reading needs all 4 bytes; a shorter FLAG keeps the flags read so far.
                if (field.Remaining() >= 4) flags = field.ReadU32();
                else
                    SK_LOG(LOG_WARNING, "%s: barrier FLAG at offset 0x%X is too short, ignored", ContextOf(field),
                           OffsetOf(field));
            } else if (field.Tag() == ChunkTag("XFRM")) {
                // Barriers alone have the z of their position negated here: 5 becomes -5, while
                // the rotation rows stay as read. The other records in this reader keep the
                // position as stored, so this must not move into ReadTransform.
                if (ReadTransform(field, &placement)) placement.m[3][2] = -placement.m[3][2];
                else placement = Matrix4::Identity();
            }
        }
        // The fourth component carries the length of the size vector: (3, 4, 0) is passed as (3,
        // 4, 0, 5).
        CreateBarrierObstacle(placement, Vector4(size, D3DXVec3Length(&size)), flags, nameId);
    }
}

}  // namespace

// Walks the children in file order and picks a reader by tag; a tag without a reader is skipped.
// Bad content inside a child is logged by its reader and does not stop the walk or change the
// result. Only a malformed child reported by NextChild gives false, and whatever was created
// before it stays.
bool ReadWorldChunk(FileChunk& chunk) {
    FileChunk child;
    bool malformed = false;
    RegionCounts regions;
    while (chunk.NextChild(child, malformed)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("NAME") || tag == ChunkTag("TNAM")) {
            // Up to 255 characters are accepted here, but the setters keep only the first 63.
            char text[256];
            if (child.ReadString(text, sizeof text) == nullptr) {
                SK_LOG(LOG_WARNING, "%s: world name at offset 0x%X is over 255 characters or unterminated, ignored",
                       ContextOf(chunk), OffsetOf(child));
                continue;
            }
            if (tag == ChunkTag("NAME")) SetWorldName(text);
            else SetTerrainName(text);
        } else if (tag == ChunkTag("inst")) {
            ReadInstance(child);
        } else if (tag == ChunkTag("regn")) {
            // The result is not needed: a region that was not made still counts as read, and the
            // summary line shows the counts.
            ReadRegion(child, regions);
        } else if (tag == ChunkTag("Hint")) {
            ReadHint(child);
        } else if (tag == ChunkTag("BARR")) {
            ReadBarrier(child);
        } else if (tag == ChunkTag("anmg")) {
            ReadAnimationGroupChunk(child);
        } else if (tag == ChunkTag("anmh")) {
            ReadAnimationHierarchyChunk(child);
        } else if (tag == ChunkTag("anim")) {
            ReadAnimationChunk(child);
        }
    }
    if (regions.read > 0) SK_LOG(LOG_INFORM, "regions: %u read, %u plain", regions.read, regions.plain);
    if (malformed) {
        SK_LOG(LOG_WARNING, "%s: world chunk at offset 0x%X ends at a malformed child", ContextOf(chunk),
               OffsetOf(chunk));
        return false;
    }
    return true;
}
