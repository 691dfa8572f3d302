/*
 * Holds the conditions under which a HUD layout file applies and tests them against a view count.
 * ReadProperty stores up to three conditions, Accepts requires all of them, and WriteProperties
 * writes back those that were given. A condition that is absent accepts everything.
 */
#include "Source/hud/HudConfigFile.h"

#include <cmath>
#include <new>

#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {
namespace Manager {

// The position in this table is the value stored in splitModes_, so the order must agree with the
// constant Accepts compares against.
const char* const ConfigFile::kSplitModeNames[2] = {"Horizontal", "Vertical"};

ConfigFile::Factory::Factory() { SetKindWord("FileInfo"); }

Item* ConfigFile::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ConfigFile(name, callback, context));
}

ConfigFile::ConfigFile(const char* name, InitCallback callback, void* context) : FixedItem(name, nullptr, nullptr) {
    if (callback != nullptr) callback(this, context);
}

bool ConfigFile::ReadProperty(ChunkCursor&, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("SplitMode"):
        // Starting from zero makes a repeated property replace the earlier one. Unknown names are
        // skipped without leaving a gap, and values after the second are ignored.
        splitModeCount_ = 0;
        for (uint32_t i = 0; i < r.valueCount && i < 2; ++i) {
            const int m = MatchEnumName(kSplitModeNames, 2, RecordText(r, i));
            if (m >= 0) splitModes_[splitModeCount_++] = static_cast<uint8_t>(m);
        }
        return true;
    case HashName("Viewports"):
        viewportCount_ = 0;
        // An unusable value is stored as -1 and still counts, so a list of nothing else matches no
        // real view count.
        for (uint32_t i = 0; i < r.valueCount && i < 4; ++i) {
            const float v = r.GetFloat(i);
            // A count that is no number, or beyond any int, names no set-up.
            viewports_[viewportCount_++] = std::isfinite(v) && std::fabs(v) < 1e9f ? static_cast<int32_t>(v) : -1;
        }
        return true;
    case HashName("Widescreen"):
        // Bit 1 records that the property was given and bit 0 its value: Widescreen(0) stores 2,
        // Widescreen(1) stores 3.
        widescreen_ = static_cast<uint8_t>(r.GetFloat(0) != 0.0f ? 3 : 2);
        return true;
    default:
        return false;
    }
}

bool ConfigFile::Accepts(int viewCount) const {
    bool split = splitModeCount_ == 0;
    // A list of split modes passes only if it includes the vertical one; "Horizontal" alone is
    // refused.
    for (int i = 0; i < splitModeCount_; ++i) split = split || splitModes_[i] == kSplitVertical;
    bool views = viewportCount_ == 0;
    for (int i = 0; i < viewportCount_; ++i) views = views || viewports_[i] == viewCount;
    // Only a stored 2, an explicit Widescreen(0), fails; 0 (not given) and 3 pass.
    const bool wide = (widescreen_ & 2) == 0 || (widescreen_ & 1) != 0;
    return split && views && wide;
}

void ConfigFile::WriteProperties(FileStream& s, int indent) {
    if (splitModeCount_ > 0) {
        WriteIndent(s, indent);
        WriteFormat(s, "SplitMode(");
        for (int i = 0; i < splitModeCount_; ++i)
            WriteFormat(s, i + 1 < splitModeCount_ ? "\"%s\", " : "\"%s\"", kSplitModeNames[splitModes_[i] & 1]);
        WriteFormat(s, ")\n\n");
    }
    if (viewportCount_ > 0) {
        WriteIndent(s, indent);
        WriteFormat(s, "Viewports(");
        for (int i = 0; i < viewportCount_; ++i) WriteFormat(s, i + 1 < viewportCount_ ? "%d, " : "%d", viewports_[i]);
        WriteFormat(s, ")\n\n");
    }
    // Tests the "given" bit, so an explicit Widescreen(0) is written back and not lost.
    if ((widescreen_ & 2) != 0) {
        WriteIndent(s, indent);
        WriteFormat(s, "Widescreen(%d)\n\n", widescreen_ & 1);
    }
}

}  // namespace Manager
}  // namespace HUD
