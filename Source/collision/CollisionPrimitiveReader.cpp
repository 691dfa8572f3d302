// The "prim" chunk reader: the collision primitives of a model, entered in
// the primitive table as "<model><n>". A bad record is skipped with a
// warning; the others are kept.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionChunkReaders.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kTextCapacity = 128;

const char* ContextOf(const FileChunk& chunk) { return chunk.Context() != nullptr ? chunk.Context() : "prim"; }
// Warnings give the position eight bytes before the chunk's data.
uint32_t OffsetOf(const FileChunk& chunk) { return chunk.DataStart() - 8; }

// Reads a zero-terminated string of at most 127 characters. It takes up to 128 bytes in one go, so
// it must then seek back to just past the terminator: after "abc" the position is 4, where INFO's
// count follows. On failure the text is emptied, and an empty chunk fails too because no
// terminator is found.
bool ReadText(FileChunk& chunk, char (&out)[kTextCapacity]) {
    const uint32_t n = chunk.Remaining() < sizeof out ? chunk.Remaining() : static_cast<uint32_t>(sizeof out);
    if (!chunk.ReadBytes(out, n) || std::memchr(out, 0, n) == nullptr) {
        out[0] = 0;
        return false;
    }
    chunk.SeekData(static_cast<uint32_t>(std::strlen(out)) + 1);
    return true;
}

}  // namespace

// Works as a small state machine: INFO, NAME, PRNT, XFRM and MASK set values that stay in force
// until replaced, and each DATA record builds a body from the current ones. Their order in the
// chunk therefore matters, and several DATA records can share one transform.
bool ReadCollisionPrimitiveChunk(FileChunk& chunk) {
    const char* context = ContextOf(chunk);
    char model[kTextCapacity] = {};
    bool haveInfo = false;
    uint32_t count = 0;
    uint32_t nameHash = 0;
    Matrix4 local = Matrix4::Identity();
    bool localFinite = true;
    uint32_t boneHash = 0;
    uint8_t mask = 0;
    uint32_t number = 0;
    bool malformed = false;
    FileChunk child;
    while (chunk.NextChild(child, malformed)) {
        const uint32_t tag = child.Tag();
        char text[kTextCapacity];
        if (tag == ChunkTag("INFO")) {
            if (!ReadText(child, model) || child.Remaining() < 4) {
                SK_LOG(LOG_WARNING, "%s: primitive INFO at offset 0x%X is unreadable; the records after it wait for another",
                       context, OffsetOf(child));
                // ReadText may already have overwritten the model name, so the earlier INFO cannot
                // stay in force.
                haveInfo = false;
                continue;
            }
            count = child.ReadU32();
            haveInfo = true;
        } else if (tag == ChunkTag("NAME")) {
            if (ReadText(child, text)) nameHash = HashName(text);
            else SK_LOG(LOG_WARNING, "%s: primitive NAME at offset 0x%X is over 127 characters or unterminated, kept as it was",
                        context, OffsetOf(child));
        } else if (tag == ChunkTag("PRNT")) {
            // The parent bone is hashed with HashNameCrc, the NAME text with HashName; the two
            // values are not comparable.
            if (ReadText(child, text)) boneHash = HashNameCrc(text);
            else SK_LOG(LOG_WARNING, "%s: primitive PRNT at offset 0x%X is over 127 characters or unterminated, kept as it was",
                        context, OffsetOf(child));
        } else if (tag == ChunkTag("XFRM")) {
            if (child.Remaining() < 48) {
                SK_LOG(LOG_WARNING, "%s: primitive XFRM at offset 0x%X is too short, kept as it was", context,
                       OffsetOf(child));
                continue;
            }
            // Reset for each transform, so a finite XFRM lifts the block that a non-finite one put
            // on the DATA records.
            localFinite = true;
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 3; ++column) {
                    local.m[row][column] = child.ReadFloat();
                    localFinite = localFinite && std::isfinite(local.m[row][column]);
                }
                // The file holds twelve floats, three per row; the fourth column is filled in as
                // 0, 0, 0, 1 to make an affine matrix.
                local.m[row][3] = row == 3 ? 1.0f : 0.0f;
            }
            if (!localFinite)
                SK_LOG(LOG_WARNING, "%s: primitive XFRM at offset 0x%X is not finite; the records under it are skipped",
                       context, OffsetOf(child));
        } else if (tag == ChunkTag("MASK")) {
            if (child.Remaining() >= 1) mask = child.ReadU8();
        } else if (tag == ChunkTag("DATA")) {
            // Counted before any check, so a skipped record still uses up its number and the later
            // keys keep matching the file order.
            const uint32_t i = number++;
            if (!haveInfo) {
                SK_LOG(LOG_WARNING, "%s: primitive DATA at offset 0x%X comes before INFO, skipped", context,
                       OffsetOf(child));
                continue;
            }
            if (i >= count) continue;   // past the model's count: read and ignored
            if (child.Remaining() < 16) {
                SK_LOG(LOG_WARNING, "%s: \"%s\" primitive %u: DATA at offset 0x%X is too short, skipped", context,
                       model, i, OffsetOf(child));
                continue;
            }
            const uint32_t code = child.ReadU32();
            // Separate initialisers run left to right, which keeps a, b and c in file order; reads
            // placed directly in a call's argument list would have no fixed order.
            const float a = child.ReadFloat(), b = child.ReadFloat(), c = child.ReadFloat();
            // Codes above 4 are turned away here, so SetFromShapeCode below cannot fail and its
            // result is not tested.
            if (code > 4 || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !localFinite) {
                SK_LOG(LOG_WARNING, "%s: \"%s\" primitive %u at offset 0x%X: shape code %u, sizes %g %g %g, skipped",
                       context, model, i, OffsetOf(child), code, a, b, c);
                continue;
            }
            char key[kTextCapacity + 16];
            std::snprintf(key, sizeof key, "%s%u", model, i);
            const uint32_t keyHash = HashName(key);
            // Different models can form the same key: "a" with record 10 and "a1" with record 0
            // both give "a10".
            if (FindCollisionPrimitive(keyHash) != nullptr) continue;   // the first one stays
            CollisionPrimitive shape;
            shape.SetFromShapeCode(code, a, b, c);
            auto* body = new (std::nothrow) CollisionBodyPrimitive(nameHash, local, boneHash, shape);
            if (body != nullptr && mask != 0) body->SetFlags(mask);
            // Ownership passes to the table whatever the outcome, so body must not be used or
            // deleted after this call.
            if (!AdoptCollisionPrimitive(keyHash, body))
                SK_LOG(LOG_WARNING, "%s: primitive \"%s\" not entered: the primitive table is full", context, key);
        }
    }
    if (malformed) {
        SK_LOG(LOG_WARNING, "%s: primitive chunk at offset 0x%X ends at a malformed child", context, OffsetOf(chunk));
        // Bodies entered before the malformed child stay in the table.
        return false;
    }
    return true;
}
