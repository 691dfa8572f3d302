// Fuzz target: region set-up from arbitrary records (matrix, size, radius,
// shape, type) and every region test at points and boxes from the input.
// With bit 3 of the pick word the rest of the input is a region name: the
// factory lookup and the parameter parser take it; an "aivis" name makes a
// region of the AI's factory, whose factors read back within 0 to 10; a
// "danger" name a flyers' danger region, tested at the record's own centre.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Source/ai/AIVisRegion.h"
#include "Source/world/FlyRegionManager.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    float Float() {
        float f = 0.0f;
        if (at + 4 <= size) std::memcpy(&f, data + at, 4);
        at += 4;
        return f;
    }
    uint32_t U32() {
        uint32_t v = 0;
        if (at + 4 <= size) std::memcpy(&v, data + at, 4);
        at += 4;
        return v;
    }
    Vector3 Vec() {
        const float x = Float(), y = Float();
        return Vector3(x, y, Float());
    }
};

// Checks every parameter it is handed: terminated texts of the lengths given.
struct CheckingFactory : RedRegionFactory {
    using RedRegionFactory::RedRegionFactory;
    void SetRegionProperty(const char*, const char* key, int keyLength, int index, const char* value, int valueLength,
                           RedRegion*) override {
        const size_t k = std::strlen(key), v = std::strlen(value);
        if (v != static_cast<size_t>(valueLength) || v > 511 || v == 0) __builtin_trap();
        if ((keyLength != 0 && k != static_cast<size_t>(keyLength)) || k > 511 || index != count++) __builtin_trap();
    }
    int count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    RegionRecord record;
    for (int r = 0; r < 4; ++r) record.matrix.Row(r) = in.Vec();
    record.size = in.Vec();
    record.radius = in.Float();
    const uint32_t kinds[] = {0xafd98518u, 0x70c67e32u, 0xad1ebfefu, 0xcccb0055u};
    const uint32_t pick = in.U32();
    record.typeHash = kinds[pick & 3];
    record.shape = static_cast<int32_t>(pick >> 28) - 4;   // some out of range
    if (pick & 8) {
        static CheckingFactory s_damage("damage"), s_rumble("rumble");
        static AIVisRegionManager s_aivis;
        const std::string name(reinterpret_cast<const char*>(data) + (in.at < size ? in.at : size),
                               in.at < size ? size - in.at : 0);
        if (name.compare(0, 6, "danger") == 0) {
            FlyRegionManager danger;   // deletes what it made
            ResetDangerRegions();
            if (FindRegionFactory(name.c_str()) != &danger) __builtin_trap();
            const RedRegion* r = danger.CreateRegion(record, name.c_str());
            if ((r != nullptr) != (record.typeHash == FlyRegionManager::kBoxType)) __builtin_trap();
            const Vector3 at = record.matrix.Row(3);
            FlyRegionManager::IsInDanger(at, record.radius);
            FlyRegionManager::IsSegmentInDanger(at, record.size, record.radius);
            ResetDangerRegions();
            return 0;
        }
        RedRegionFactory* f = FindRegionFactory(name.c_str());
        if (f == &s_aivis) {
            const auto* r = static_cast<AIVisRegion*>(s_aivis.CreateRegion(record, name.c_str()));
            if (r == nullptr) __builtin_trap();
            for (float factor : {r->GetStandFactor(), r->GetCrouchFactor()})
                if (!(factor >= 0.0f && factor <= AIVisRegion::kMaxFactor)) __builtin_trap();
            delete r;
            return 0;
        }
        if (f == &s_damage) s_damage.count = 0;
        if (f == &s_rumble) s_rumble.count = 0;
        ParseRegionParams(f, name.c_str(), nullptr);
        if (f != &s_damage) {
            s_damage.count = 0;
            ParseRegionParams(&s_damage, name.c_str(), nullptr);
        }
        return 0;
    }
    RedRegion region;
    if (pick & 4)
        region.InitFromRecord(record);
    else
        region.ConstructFromRecord(record);
    while (in.at < size) {
        const Vector3 a = in.Vec();
        const Vector3 b = in.Vec();
        const float w = in.Float();
        region.ContainsPoint(a);
        region.IntersectsSphere(a, w);
        region.IntersectsBox(a, b);
        region.IntersectsSegment(a, b);
        const float weight = region.GetEdgeWeight(a, w);
        if (!(weight >= 0.0f && weight <= 1.0f)) __builtin_trap();
    }
    FindRegionById(record.id);
    return 0;
}
