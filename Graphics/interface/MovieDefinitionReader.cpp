// The "mcfg" reader: movie definitions and subtitle sets (InterfaceChunkReaders.h).
#include <cmath>

#include "Graphics/interface/InterfaceChunkReaders.h"
#include "Graphics/interface/InterfaceDiscardLocal.h"
#include "Graphics/interface/MovieDefinition.h"
#include "Graphics/interface/SubtitleSet.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kTypeSubtitles = HashName("subtitles");
constexpr uint32_t kTypeMovieSubtitles = HashName("moviesubtitles");
constexpr uint32_t kTypeMovie = HashName("movie");
constexpr uint32_t kTypeMovieProperties = HashName("movieproperties");

constexpr uint32_t kKeyEntryList = HashName("segmentlist");
constexpr uint32_t kKeySequential = 0x4D5AF670u;
constexpr uint32_t kKeyFadeIn = HashName("fadeintime");
constexpr uint32_t kKeyFadeOut = HashName("fadeouttime");
constexpr uint32_t kKeyName = HashName("name");
constexpr uint32_t kKeyStoredWord = HashName("movie");
constexpr uint32_t kKeyInherit = HashName("inherit");
constexpr uint32_t kKeyLineList = HashName("subtitlelist");
constexpr uint32_t kKeyFont = HashName("font");
constexpr uint32_t kKeyColor = HashName("color");
constexpr uint32_t kKeySegment = HashName("segment");
constexpr uint32_t kKeyLine = HashName("subtitle");

constexpr uint32_t kMaxColorFloats = 4;

bool Finite(float f) { return std::isfinite(f); }

// Clamps to 0 to 255 and cuts off the fraction, so 127.9 becomes 127.
uint32_t ToByte(float f) { return f <= 0.0f ? 0u : f >= 255.0f ? 255u : static_cast<uint32_t>(f); }

// Entry list children: key, count byte, segment id, weight, repeat limit.
void ReadEntries(FileChunk& list, MovieDefinition& d) {
    FileChunk e;
    while (list.NextChild(e)) {
        if (e.ReadU32() != kKeySegment) continue;
        // The count byte is read only to move past it to the values.
        e.ReadU8();
        MovieEntry entry;
        entry.segment = e.ReadU32();
        entry.weight = e.ReadFloat();
        const float repeat = e.ReadFloat();
        // Overrun is asked once after all the reads, so one test covers a chunk that ends too
        // early at any field.
        if (e.Overrun() || !Finite(entry.weight) || !Finite(repeat) || entry.weight < 0.0f) {
            SK_LOG(LOG_WARNING, "Movie entry %08X of %08X skipped: a weight or repeat that is not a number",
                   entry.segment, d.id);
            continue;
        }
        // Both ends are clamped before the cast, which is undefined outside the int range;
        // 2147483520 is the largest float below 2^31. So -3 becomes -1 (no limit), 2.7 becomes 2
        // and 1e10 becomes INT32_MAX.
        entry.repeat = repeat <= -1.0f ? -1 : repeat >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(repeat);
        if (!d.AddEntry(entry)) SK_LOG(LOG_WARNING, "Movie %08X: entries beyond %u skipped", d.id, MovieDefinition::kMaxEntries);
    }
    // Needs the total of all weights, so it runs once the whole list is in.
    d.ComputeThresholds();
}

void ReadLines(FileChunk& list, SubtitleSet& s) {
    FileChunk l;
    while (list.NextChild(l)) {
        if (l.ReadU32() != kKeyLine) continue;
        l.ReadU8();
        SubtitleLine line;
        line.key = l.ReadU32();
        line.start = l.ReadFloat();
        const float duration = l.ReadFloat();
        // The file holds a duration, the line an end time: start 2.5 and duration 3 give end 5.5.
        // Two finite values can still add up to infinity, so the sum is checked as well.
        line.end = line.start + duration;
        if (l.Overrun() || !Finite(line.start) || !Finite(duration) || !Finite(line.end)) {
            SK_LOG(LOG_WARNING, "Subtitle line %08X skipped: a time that is not a number", line.key);
            continue;
        }
        if (!s.AddLine(line)) SK_LOG(LOG_WARNING, "Subtitle lines beyond %u skipped", SubtitleSet::kMaxLines);
    }
    // Sorted once at the end, so the file may list its lines in any order.
    s.SortLines();
}

bool ReadDefinition(FileChunk& body) {
    // The constructor has already put the definition on the global list, which keeps it after this
    // function returns. It exists, and true is returned, even when the body is empty.
    auto* d = new MovieDefinition;
    FileChunk p;
    while (body.NextChild(p)) {
        const uint32_t key = p.ReadU32();
        if (key == kKeyEntryList) {
            FileChunk list;
            // The list is not inside the key's chunk but is the next child of the body, so it is
            // fetched from the body; the loop then goes on after it.
            if (body.NextChild(list)) ReadEntries(list, *d);
            continue;
        }
        // Every other property has a count byte between its key and its value.
        p.ReadU8();
        switch (key) {
            case kKeySequential:
                // Compared as a signed number, so zero and values with the top bit set leave the
                // flag as it is.
                if (static_cast<int32_t>(p.ReadU32()) > 0) d->flags |= MovieDefinition::kSequential;
                break;
            case kKeyFadeIn:
            case kKeyFadeOut: {
                const float f = p.ReadFloat();
                if (!Finite(f)) {
                    SK_LOG(LOG_WARNING, "Movie %08X: a fade time that is not a number is skipped", d->id);
                    // Leaves only the switch: the earlier fade time stays and the remaining
                    // properties are still read.
                    break;
                }
                (key == kKeyFadeIn ? d->fadeIn : d->fadeOut) = f;
                break;
            }
            case kKeyName: d->id = p.ReadU32(); break;
            case kKeyStoredWord: d->storedWord = p.ReadU32(); break;
            case kKeyInherit: {
                // Finds only definitions read so far, so the one inherited from must come earlier.
                // This definition is on the list already, hence the test against itself.
                const MovieDefinition* from = MovieDefinition::Find(p.ReadU32());
                if (from != nullptr && from != d) {
                    // The values are copied at this point, so a fade time read before "inherit" is
                    // overwritten and one read after it wins. The flags are not inherited.
                    d->storedWord = from->storedWord;
                    d->fadeIn = from->fadeIn;
                    d->fadeOut = from->fadeOut;
                    d->ShareEntries(*from);
                }
                break;
            }
            default: break;
        }
    }
    return true;
}

bool ReadSubtitles(FileChunk& body) {
    auto* s = new SubtitleSet;
    FileChunk p;
    while (body.NextChild(p)) {
        const uint32_t key = p.ReadU32();
        if (key == kKeyLineList) {
            FileChunk list;
            if (body.NextChild(list)) ReadLines(list, *s);
            continue;
        }
        p.ReadU8();
        if (key == kKeyFont) {
            s->font = p.ReadU32();
        } else if (key == kKeyColor) {
            // Count n, then n floats: at most four are read, the rest skipped.
            const uint32_t n = p.ReadU8();
            // Components the file leaves out stay 255, so three floats give an opaque colour.
            uint32_t c[4] = {255, 255, 255, 255};
            bool ok = true;
            for (uint32_t i = 0; i < n && i < kMaxColorFloats; ++i) {
                const float f = p.ReadFloat();
                ok = ok && Finite(f);
                c[i] = ToByte(f);
            }
            // The fourth value goes into the top byte, followed by the first, second and third:
            // 255, 128, 0 becomes 0xFFFF8000. After a bad value the set keeps the colour it had.
            if (ok && !p.Overrun()) s->color = c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
            else SK_LOG(LOG_WARNING, "Subtitles of %08X: a colour that is not a number is skipped", s->segment);
        } else if (key == kKeySegment) {
            s->segment = p.ReadU32();
        }
    }
    return true;
}

}  // namespace

bool ReadMovieDefinitions(FileChunk& chunk, bool firstOnly) {
    // Installed before the first definition or set is created, so that none can lie in a level's
    // memory without the hook that drops it.
    EnsureInterfaceDiscardHook();
    bool any = false;
    FileChunk data;
    while (chunk.NextChild(data)) {
        if (data.Tag() != ChunkTag("DATA")) continue;
        const uint32_t type = data.ReadU32();
        FileChunk body;
        // The body is fetched before the type is looked at, so an unknown type skips its whole
        // pair and the reading stays in step. A DATA chunk with nothing after it ends the loop.
        if (!chunk.NextChild(body)) break;
        // The read stands left of the ||; the other way round, the first success would stop later
        // bodies from being read.
        if (type == kTypeSubtitles || type == kTypeMovieSubtitles) any = ReadSubtitles(body) || any;
        else if (type == kTypeMovie || type == kTypeMovieProperties) any = ReadDefinition(body) || any;
        else continue;
        // Pairs of unknown type do not count, so firstOnly goes on until a definition or subtitle
        // set has been read.
        if (firstOnly && any) break;
    }
    return any;
}

// The readers leave every object to the two global lists, so emptying those frees all that was
// read.
void FreeMovieDefinitions() {
    MovieDefinition::FreeAll();
    SubtitleSet::FreeAll();
}
