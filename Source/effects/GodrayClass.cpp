/*
 * Holds the settings of a god-ray source and turns them into sources of the god-ray manager. The
 * settings come either from an effects-chunk record, as numbers, or from an entity class's text
 * properties, and both paths write the same params. CreateObject then adds a scattered group of
 * sources for a placement, while CreateInstance adds one source at the origin and hands its id to
 * an effect object that moves it later. A derived class starts with a copy of its base's settings.
 */
#include "Source/effects/GodrayClass.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "Source/effects/GodrayEffectObject.h"
#include "base/ChunkCursor.h"
#include "base/PropertyRecord.h"
#include "base/RandomGenerator.h"

namespace {

bool ReadFloat(const char* text, float* out) {
    float v = 0.0f;
    // Text that does not parse, and "nan" or "inf", leaves *out as it was, so a bad value keeps
    // the earlier or inherited setting.
    if (text == nullptr || std::sscanf(text, "%f", &v) != 1 || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Truncates to a byte: 127.9 gives 127, 300 gives 255, and a negative or non-finite value gives 0.
// The range tests come first because converting an out-of-range float to an unsigned integer is
// undefined.
uint32_t HeldByte(float v) {
    if (!std::isfinite(v) || v < 0.0f) return 0;
    return v > 255.0f ? 255u : static_cast<uint32_t>(v);
}

uint32_t Argb(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return a << 24 | r << 16 | g << 8 | b; }

}  // namespace

GodrayClass::GodrayClass(uint32_t labelHash) : EntityClass(labelHash) {}

GodrayClass::GodrayClass(GodrayClass* base, uint32_t typeNameHash)
    : EntityClass(base, typeNameHash), params(base->params), count(base->count), spread(base->spread) {}

GodrayClass* GodrayClass::FromRecord(ChunkCursor& scope) {
    auto* cls = new (std::nothrow) GodrayClass(scope.Extra());
    if (cls != nullptr) cls->ReadRecord(scope);
    return cls;
}

void GodrayClass::ReadRecord(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) {
            scope.SkipChild();
            continue;
        }
        if (r.valueCount == 0) continue;
        if (r.nameHash == kPropColour) {
            // A colour needs at least red, green and blue; with only three values alpha is 255.
            if (r.valueCount < 3) continue;
            const uint32_t a = r.valueCount >= 4 ? HeldByte(r.GetFloat(3)) : 255u;
            params.colour = Argb(HeldByte(r.GetFloat(0)), HeldByte(r.GetFloat(1)), HeldByte(r.GetFloat(2)), a);
            continue;
        }
        const float v = r.GetFloat(0);
        if (!std::isfinite(v)) continue;
        switch (r.nameHash) {
            case kPropLifetimeMin: params.lifetimeMin = v; break;
            case kPropLifetimeMax: params.lifetimeMax = v; break;
            case kPropRadius: params.radius = v; break;
            case kPropIntensityMin: params.intensityMin = v; break;
            case kPropIntensityMax: params.intensityMax = v; break;
            default: break;
        }
    }
}

bool GodrayClass::SetProperty(uint32_t nameHash, const char* value) {
    switch (nameHash) {
        case kPropLifetimeMin: return ReadFloat(value, &params.lifetimeMin);
        case kPropLifetimeMax: return ReadFloat(value, &params.lifetimeMax);
        case kPropRadius: return ReadFloat(value, &params.radius);
        case kPropIntensityMin: return ReadFloat(value, &params.intensityMin);
        case kPropIntensityMax: return ReadFloat(value, &params.intensityMax);
        case kPropSpread: return ReadFloat(value, &spread);
        case kPropCount: {
            int n = 0;
            // %i also takes hexadecimal and octal text: "0x10" is 16 and "010" is 8.
            if (value == nullptr || std::sscanf(value, "%i", &n) != 1) return false;
            count = n < 0 ? 0 : (n > kMaxCount ? kMaxCount : n);
            return true;
        }
        case kPropColour: {
            unsigned c[4] = {0, 0, 0, 255};
            const int n = value != nullptr ? std::sscanf(value, "%u %u %u %u", &c[0], &c[1], &c[2], &c[3]) : 0;
            if (n < 3) return false;
            for (unsigned& k : c) k = k > 255u ? 255u : k;
            params.colour = Argb(c[0], c[1], c[2], c[3]);
            return true;
        }
        default: return EntityClass::SetProperty(nameHash, value);
    }
}

Entity* GodrayClass::CreateObject(const EntityDesc& desc) {
    GodrayManager* manager = GodrayManager::Get();
    const Vector3& at = desc.placement.Row(3);
    for (int32_t i = 1; i <= count; ++i) {
        // The three numbers are drawn even without a manager, so the shared random sequence
        // advances by the same amount either way.
        const float a = RandomFloat(), b = RandomFloat(), c = RandomFloat();
        // Each axis moves by up to spread either way, so the sources fill a cube: with spread 10,
        // a draw of 0.75 gives an offset of +5.
        const Vector3 p(at.x + (c - 0.5f) * 2.0f * spread, at.y + (b - 0.5f) * 2.0f * spread,
                        at.z + (a - 0.5f) * 2.0f * spread);
        if (manager != nullptr) manager->AddSource(params, p);
    }
    return nullptr;
}

OvEffectObject* GodrayClass::CreateInstance() {
    GodrayManager* manager = GodrayManager::Get();
    // Id 0 stands for no source, either because there is no manager or because AddSource refused;
    // the effect object is made all the same.
    const uint32_t id = manager != nullptr ? manager->AddSource(params, Vector3(0.0f, 0.0f, 0.0f)) : 0u;
    return new (std::nothrow) GodrayEffectObject(this, id);
}
