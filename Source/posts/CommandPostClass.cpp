/*
 * Reads the class-side settings of a command post from pairs of a hashed key and a text value, and
 * holds them for the posts of that class. SetProperty is the entry: it switches on the hash, then
 * tries the three per-side key tables. Spawn points live in two parallel arrays that NewSpawnList
 * sizes and AddSpawnPoint fills, so the room must be announced before the first point is added. A
 * count line followed by point lines does this in steps, while one bone-pattern line does it all
 * from the model's skeleton. A number that does not parse leaves its setting as it was.
 */
#include "Source/posts/CommandPostClass.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/Team.h"
#include "Source/posts/EntityHologramClass.h"
#include "base/Geometry.h"
#include "base/NameHash.h"
#include "base/SinCosTable.h"

// The index in each of these tables is the side. Side 0 has a bleed key but no attack or defend
// key, and sides 6 and 7 have none at all, so SetProperty cannot change their values.
const uint32_t CommandPostClass::kBleedKeys[kSides] = {0xEB13C1FEu, 0xFDE7C9D2u, 0x5A7EB7DBu, 0xDC392F3Fu,
                                                       0x2450A89Cu, 0xD97FC017u, 0u,          0u};
const uint32_t CommandPostClass::kAttackKeys[kSides] = {0u,          0xA340D6B5u, 0x4DB44670u, 0x9E78B410u,
                                                        0x00E73245u, 0x573C98A4u, 0u,          0u};
const uint32_t CommandPostClass::kDefendKeys[kSides] = {0u,          0x44A2C4A6u, 0xA8679457u, 0x8F5540CBu,
                                                        0x5BF85AE8u, 0xE689EF93u, 0u,          0u};

namespace {

using Word = char[CommandPostClass::kMaxWord + 1];

// The next space-separated word of `text` into `out` (cut to fit); the rest after it.
const char* NextWord(const char* text, Word& out) {
    while (*text != 0 && std::isspace(static_cast<unsigned char>(*text))) ++text;
    int n = 0;
    while (*text != 0 && !std::isspace(static_cast<unsigned char>(*text))) {
        // Characters past the limit are still consumed, just not stored, so the next call starts
        // at the next word and not in the tail of a long one.
        if (n < CommandPostClass::kMaxWord) out[n++] = *text;
        ++text;
    }
    out[n] = 0;
    return text;
}

// A bone pattern holds exactly one "%d" or "%i" and no other conversion ("%%" is a percent sign).
bool IsBonePattern(const char* pattern) {
    int conversions = 0;
    for (const char* p = pattern; *p != 0; ++p) {
        if (*p != '%') continue;
        // Both characters of "%%" are stepped over, otherwise the second one would be read as the
        // start of a conversion.
        if (p[1] == '%') {
            ++p;
            continue;
        }
        // A lone "%" at the end of the text also ends here, because p[1] is then the terminator.
        if (p[1] != 'd' && p[1] != 'i') return false;
        ++conversions;
        ++p;
    }
    return conversions == 1;
}

// The pattern with its one conversion replaced by n and "%%" by "%", within `size`; false when cut.
bool FillBonePattern(const char* pattern, int32_t n, char* out, size_t size) {
    char number[16];
    // The pattern is filled by hand and never used as a format string; only the number goes
    // through snprintf, with a fixed format. IsBonePattern must have accepted the pattern first,
    // since any "%" not followed by "%" is taken here as the conversion.
    std::snprintf(number, sizeof number, "%d", n);
    size_t used = 0;
    for (const char* p = pattern; *p != 0; ++p) {
        const char* piece = p;
        size_t length = 1;
        if (*p == '%') {
            if (p[1] == '%') {
                ++p;
            } else {
                piece = number;
                length = std::strlen(number);
                ++p;
            }
        }
        // Using >= keeps one byte free for the terminator written after the loop.
        if (used + length >= size) return false;
        std::memcpy(out + used, piece, length);
        used += length;
    }
    out[used] = 0;
    return true;
}

}  // namespace

// Zero entries are skipped, so a hash of 0 matches no side.
int32_t FindSideKey(const uint32_t (&keys)[CommandPostClass::kSides], uint32_t nameHash) {
    for (int32_t side = 0; side < CommandPostClass::kSides; ++side)
        if (keys[side] != 0 && keys[side] == nameHash) return side;
    return -1;
}

bool SplitTwoWords(const char* value, Word& first, Word& second) {
    // Both words are emptied before the null test, so the caller has terminated strings even when
    // the result is false. Words after the second are ignored.
    first[0] = second[0] = 0;
    if (value == nullptr) return false;
    NextWord(NextWord(value, first), second);
    return first[0] != 0 && second[0] != 0;
}

CommandPostClass::CommandPostClass() = default;

CommandPostClass::CommandPostClass(const CommandPostClass& parent)
    : neutralizeTime(parent.neutralizeTime),
      captureTime(parent.captureTime),
      hologramClass(parent.hologramClass),
      hologramLead(parent.hologramLead),
      neutralizeSound(parent.neutralizeSound),
      captureSound(parent.captureSound),
      capturedSound(parent.capturedSound),
      lostSound(parent.lostSound),
      contestedSound(parent.contestedSound),
      pitchRange(parent.pitchRange),
      flags(parent.flags) {
    for (int s = 0; s < kSides; ++s) {
        hologramModels[s] = parent.hologramModels[s];
        ambientSounds[s] = parent.ambientSounds[s];
        attackValues[s] = parent.attackValues[s];
        defendValues[s] = parent.defendValues[s];
    }
    // The list gets the parent's room, not just its count, so a derived class may append to
    // inherited points. With room 4 and 3 points copied, one more fits; a new count or
    // bone-pattern line drops the inherited points instead.
    NewSpawnList(parent.spawnPointRoom_);
    for (int32_t i = 0; i < parent.spawnPointCount; ++i)
        AddSpawnPoint(parent.spawnPositions_[i], parent.spawnRotations_[i]);
}

CommandPostClass::~CommandPostClass() = default;

void CommandPostClass::NewSpawnList(int32_t room) {
    spawnRotations_.reset();
    spawnPositions_.reset();
    spawnPointRoom_ = 0;
    spawnPointCount = 0;
    if (room <= 0) return;
    if (room > kMaxSpawnPoints) room = kMaxSpawnPoints;
    spawnRotations_.reset(new (std::nothrow) Quaternion[room]);
    spawnPositions_.reset(new (std::nothrow) Vector3[room]);
    // The two arrays exist together or not at all. After a failed allocation the room stays 0, and
    // AddSpawnPoint then refuses every point.
    if (spawnRotations_ == nullptr || spawnPositions_ == nullptr) {
        spawnRotations_.reset();
        spawnPositions_.reset();
        return;
    }
    spawnPointRoom_ = room;
}

bool CommandPostClass::AddSpawnPoint(const Vector3& position, const Quaternion& rotation) {
    if (spawnPointCount >= spawnPointRoom_) return false;   // no room announced, or it is full
    spawnPositions_[spawnPointCount] = position;
    spawnRotations_[spawnPointCount] = rotation;
    ++spawnPointCount;
    return true;
}

// Builds the whole spawn list from numbered bones: "spawn_%d 3" looks up spawn_1, spawn_2 and
// spawn_3. A bad pattern, a missing count or a null model returns before NewSpawnList, so the
// earlier list survives.
void CommandPostClass::SetBonePattern(const char* value, const RedModel* model) {
    // "%s %i": a pattern word (cut to kMaxWord), then the count.
    Word pattern;
    const char* rest = NextWord(value, pattern);
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hexadecimal and 0-prefixed octal counts. If no digits were read,
    // end equals rest and the line is dropped.
    const long count = std::strtol(rest, &end, 0);
    if (pattern[0] == 0 || end == rest) return;
    if (!IsBonePattern(pattern) || model == nullptr) return;
    const int32_t n = count < 0 ? 0 : (count > kMaxSpawnPoints ? kMaxSpawnPoints : static_cast<int32_t>(count));
    NewSpawnList(n);
    for (int32_t i = 1; i <= n; ++i) {
        char bone[128];
        // A name that does not fit or a bone the model lacks is skipped, so the final count can be
        // lower than the room and a point's index need not be its bone number minus one.
        if (!FillBonePattern(pattern, i, bone, sizeof bone)) continue;
        Matrix4 local;
        if (!model->GetBoneLocalMatrix(HashNameCrc(bone), &local)) continue;
        Quaternion q;
        QuaternionFromMatrix(&q, local);
        AddSpawnPoint(local.Row(3), q);
    }
}

bool CommandPostClass::SetProperty(uint32_t nameHash, const char* value, const RedModel* model, uint32_t) {
    if (value == nullptr) value = "";
    float f = 0.0f;
    int32_t n = 0;
    Word a, b;
    switch (nameHash) {
        case kPropNeutralizeTime:
            if (ParsePropertyFloat(value, &f)) neutralizeTime = f;
            return true;
        case kPropCaptureTime:
            if (ParsePropertyFloat(value, &f)) captureTime = f;
            return true;
        case kPropHologramLead:
            if (ParsePropertyFloat(value, &f)) hologramLead = f;
            return true;
        case kPropPitchRange:
            if (ParsePropertyFloat(value, &f)) pitchRange = f;
            return true;
        case kPropHologramClass:
            // The result is stored as it comes, so this key replaces an inherited hologram class
            // whatever the lookup returns.
            hologramClass = FindHologramClass(HashName(value));
            return true;
        case kPropHologramModel:   // model name first, side second
            if (SplitTwoWords(value, a, b)) {
                const int32_t side = ParseSideName(b);
                if (side >= 0 && side < kSides) hologramModels[side] = RedModel::Find(HashName(a));
            }
            return true;
        case kPropAmbientSound:
            if (SplitTwoWords(value, a, b)) {
                const int32_t side = ParseSideName(a);
                char deferred[kMaxWord + 8];
                // The buffer holds the longest word plus " defer" and the terminator: 63 + 6 + 1 =
                // 70 of its 71 bytes.
                std::snprintf(deferred, sizeof deferred, "%s defer", b);
                if (side >= 0 && side < kSides) ambientSounds[side].SetFromName(deferred);
            }
            return true;
        case kPropNeutralizeSound: neutralizeSound.SetFromName(value); return true;
        case kPropCaptureSound: captureSound.SetFromName(value); return true;
        case kPropCapturedSound: capturedSound.SetFromName(value); return true;
        case kPropLostSound: lostSound.SetFromName(value); return true;
        case kPropContestedSound: contestedSound.SetFromName(value); return true;
        case kPropCaptureMusic:
        case kPropLossMusic:
            if (SplitTwoWords(value, a, b)) {
                const int32_t side = ParseSideName(a);
                GameMusic* table = nameHash == kPropCaptureMusic ? captureMusic : lossMusic;
                if (side >= 0 && side < kSides) table[side].Open(b);
            }
            return true;
        case kPropShowNumber:
            if (ParsePropertyInt(value, &n)) flags = static_cast<uint8_t>(n != 0 ? flags | kFlagShowNumber : flags & ~kFlagShowNumber);
            return true;
        case kPropSpawnPointCount:
            // Each count line starts an empty list, so points read earlier are lost.
            if (ParsePropertyInt(value, &n)) NewSpawnList(n);
            return true;
        case kPropSpawnPoint: {
            float v[4] = {};
            const int got = std::sscanf(value, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
            // Numbers left out stay 0, so "5 0 5" is a point with no turn. Without room from an
            // earlier count line the point is dropped.
            if (got <= 0 || spawnPointRoom_ == 0) return true;
            for (float& x : v)
                if (!std::isfinite(x)) return true;
            float s = 0.0f, c = 1.0f;
            // The fourth number is a turn about Y in degrees. It becomes radians and is halved, as
            // a quaternion needs: 90 gives an angle of 45 degrees and roughly (0, 0.707, 0,
            // 0.707).
            FastSinCos(v[3] * 0.017453292f * 0.5f, &s, &c);
            AddSpawnPoint(Vector3(v[0], v[1], v[2]), Quaternion(0.0f, s, 0.0f, c));
            return true;
        }
        case kPropSpawnPointBones:
            SetBonePattern(value, model);
            return true;
        default: break;
    }
    int32_t side = FindSideKey(kBleedKeys, nameHash);
    int32_t* table = bleedValues;
    // A later table is searched only while side is still negative, so the table pointer and the
    // side found belong together.
    if (side < 0 && (side = FindSideKey(kAttackKeys, nameHash)) >= 0) table = attackValues;
    if (side < 0 && (side = FindSideKey(kDefendKeys, nameHash)) >= 0) table = defendValues;
    if (side < 0) return false;
    if (ParsePropertyInt(value, &n)) table[side] = n;
    return true;
}
