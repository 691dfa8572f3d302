// RedShadingState: a small block of named parameters that one draw of a
// model segment carries (a texture, a texture transform, a colour, flags).
// A shader class seeds it with its defaults (pcRedShader::CreateShadingState)
// and reads it back when it draws a record that holds it; game code sets the
// values of one object's states through its RedShadingPose.
//
//   RedShadingState* s = RedShadingState::Create(pcNormalShader::TypeHash());   // from the pool "RedShadingState"
//   *s->AddIntParameter(kShadingTexture) = HashName("tst_trooper_red");
//   uint32_t* t = s->FindParameter(kShadingTexture);                         // null when absent
//   s->Release();                                                            // back to the pool
//
// Entries live in 31 units of 8 bytes (a type word, then the value): types
// 1 (a word) and 3 (a colour) take one unit, 5 (a texture transform: an
// in-use word and six floats) four. A full state answers null. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/IdTable.h"
#include "base/KtlRef.h"

// Parameter names (known only as hashes).
constexpr uint32_t kShadingTexture = 0x891891E9u;       // type 1: texture name hash
constexpr uint32_t kShadingTransform = 0x3F0D728Au;     // type 5: texture transform
constexpr uint32_t kShadingTranslucency = 0x7802A19Au;  // type 1: translucency flags
constexpr uint32_t kShadingColour = 0xBC6F8A5Eu;        // type 3: colour

// The seven words of a type-5 entry: in use, then m00, m01, m10, m11, tu, tv.
struct ShadingTransform {
    uint32_t inUse;
    float m00, m01, m10, m11, tu, tv;
};
static_assert(sizeof(ShadingTransform) == 28);

class RedShadingState : public KtlRef {
public:
    static constexpr uint32_t kUnits = 31;
    static constexpr uint32_t kNames = 32;

    // A new state (one reference) from the pool; null when the pool cannot give one.
    static RedShadingState* Create(uint32_t shaderTypeHash);
    // The deleting destructor gives the element back to its pool.
    static void operator delete(void* element);

    uint32_t* AddIntParameter(uint32_t name) { return Add(name, 1, 1); }
    uint32_t* AddColorParameter(uint32_t name) { return Add(name, 3, 1); }
    ShadingTransform* AddTransformParameter(uint32_t name) {
        return reinterpret_cast<ShadingTransform*>(Add(name, 5, 4));
    }
    // The value of the named parameter, null when the state has none of that name.
    uint32_t* FindParameter(uint32_t name);
    const uint32_t* FindParameter(uint32_t name) const;
    ShadingTransform* FindTransform(uint32_t name) { return reinterpret_cast<ShadingTransform*>(FindParameter(name)); }

    uint32_t GetShaderTypeHash() const { return shaderTypeHash_; }
    uint32_t GetUsedUnits() const { return usedUnits_; }
    uint32_t GetParameterCount() const { return parameterCount_; }
    // The pool's elements in use (tests).
    static uint32_t CountInUse();

private:
    explicit RedShadingState(uint32_t shaderTypeHash) : shaderTypeHash_(shaderTypeHash) {}
    ~RedShadingState() override = default;
    // Writes the type word at the first free unit and enters the name (an
    // older entry of the name stays findable); null when the units or names run out.
    uint32_t* Add(uint32_t name, uint32_t type, uint32_t units);

    uint32_t shaderTypeHash_;
    uint32_t usedUnits_ = 0;
    uint32_t storage_[2 * kUnits] = {};
    uint32_t parameterCount_ = 0;
    IdTable<uint32_t, kNames> parameters_;   // name -> first unit + 1
};
