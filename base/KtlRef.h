// Intrusive reference count of shared resources.
//
//   class Shader : public KtlRef { ... };
//   Shader* s = new Shader;        // one reference (count word 7)
//   s->AddRef();                   // two
//   s->Release();                  // yields 1
//   s->Release();                  // deletes the object, yields 0
//
// The 16-bit count word holds the count in bits 2-15 (a reference adds 4)
// and two flags in bits 0 and 1; a new object starts at 7 (one reference,
// both flags set). Objects must come from new. Main thread only.
#pragma once

#include <cstdint>

class KtlRef {
public:
    KtlRef() = default;
    KtlRef(const KtlRef&) {}                   // a copy starts with its own count
    KtlRef& operator=(const KtlRef&) { return *this; }

    // Clears flag bit 1 (value 2); yields the mask used, 0xFFFD.
    virtual uint32_t ClearFlagBit1();
    virtual ~KtlRef();

    void AddRef() { refWord_ = static_cast<uint16_t>(refWord_ + 4); }
    // Drops one reference; deletes the object when no reference is left
    // (word 3 or less) and yields 0, else yields the remaining count.
    uint32_t Release();

    uint16_t RefWord() const { return refWord_; }
    uint32_t RefCount() const { return refWord_ >> 2; }

protected:
    uint16_t refWord_ = 7;
};

using KtlRefCount = KtlRef;
