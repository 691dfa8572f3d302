// Fuzz target: the render-interpolation slots with arbitrary floats: each
// record stores a matrix and values into a slot (any index, in range or not)
// or reads one back blended, wrapped or as a vector, at an arbitrary tick
// fraction; then the slots are emptied.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Source/objects/InterpolationSlots.h"
#include "platform/d3d9/D3DXMath.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float() {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetInterpolationSlots();
    Reader r{data, size};
    volatile float sink = 0.0f;
    while (r.More()) {
        const uint8_t op = r.Byte();
        const int slot = static_cast<int8_t>(r.Byte());   // -128 .. 127: none, in range and past the end
        switch (op % 8) {
        case 0: {
            Matrix4 m;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) m.m[i][j] = r.Float();
            StoreInterpolatedMatrix(slot, (op & 0x80u) != 0 ? nullptr : &m);
            break;
        }
        case 1: StoreInterpolatedValue(r.Float(), slot, static_cast<int8_t>(r.Byte())); break;
        case 2: {
            const Vector3 v(r.Float(), r.Float(), r.Float());
            StoreInterpolatedVector(slot, &v);
            break;
        }
        case 3: {
            Matrix4 out = Matrix4::Identity();
            GetInterpolatedMatrix(slot, &out);
            sink = sink + out.m[3][0];
            break;
        }
        case 4: sink = sink + GetInterpolatedValue(slot, static_cast<int8_t>(r.Byte())); break;
        case 5: {
            bool wrapped = false;
            const float period = r.Float(), direction = r.Float();
            sink = sink + GetInterpolatedWrappedValue(slot, static_cast<int8_t>(r.Byte()), period, direction, &wrapped);
            break;
        }
        case 6: {
            Vector3 v(0, 0, 0);
            GetInterpolatedVector(slot, &v);
            sink = sink + v.x + GetLatestValue2(slot) + GetPreviousInterpolatedValue(slot, static_cast<int8_t>(r.Byte()));
            break;
        }
        default: break;
        }
    }
    ResetInterpolationSlots();
    return 0;
}
