/*
 * Turns the words of a damage region's name into its values. CreateRegion points parsing_ at a
 * local array while ParseRegionParams calls SetRegionProperty back for the parameters, then builds
 * the region from that array.
 */
#include "Source/world/DamageRegionFactory.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The order is the layout of the values: the first keyword fills value 0, "personscale" value 1,
// and so on.
const char* const kKeywords[] = {"damagerate",    "personscale",       "animalscale",         "automekscale",
                                 "vehiclescale",  "buildingscale",     "buildingdeadscale",   "buildingunbuiltscale"};
constexpr int kKeywordCount = 8;

}  // namespace

RedRegion* DamageRegionFactory::CreateRegion(RegionRecord& record, const char* nameText) {
    // Starts at zero, so a category the name leaves out is not hurt.
    float values[DamageRegion::kValues] = {};
    parsing_ = values;
    ParseRegionParams(this, nameText, nullptr);
    // The array dies with this call, so the pointer must not outlast the parsing.
    parsing_ = nullptr;
    return new (std::nothrow) DamageRegion(record, values);
}

void DamageRegionFactory::SetRegionProperty(const char*, const char* key, int keyLength, int, const char* value,
                                            int valueLength, RedRegion*) {
    if (parsing_ == nullptr || key == nullptr || value == nullptr || valueLength <= 0) return;
    const int slot = FindKeywordIndex(kKeywords, kKeywordCount, key, keyLength);
    if (slot == 0) return;
    // The value comes with a length, so it is copied and terminated for sscanf; longer text is
    // cut.
    char text[RedRegionFactory::kParamCapacity];
    const size_t n = static_cast<size_t>(valueLength) < sizeof text ? static_cast<size_t>(valueLength) : sizeof text - 1;
    std::memcpy(text, value, n);
    text[n] = 0;
    float v = 0.0f;
    if (std::sscanf(text, "%f", &v) != 1 || !std::isfinite(v)) v = 0.0f;
    parsing_[slot - 1] = v;
}
