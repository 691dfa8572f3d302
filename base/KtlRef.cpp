// Intrusive reference count.
#include "base/KtlRef.h"

uint32_t KtlRef::ClearFlagBit1() {
    refWord_ &= 0xFFFDu;
    return 0xFFFDu;
}

KtlRef::~KtlRef() { refWord_ &= 0xFFFCu; }

uint32_t KtlRef::Release() {
    refWord_ = static_cast<uint16_t>(refWord_ - 4);
    // A count word of 3 or less holds only flag bits: 7 - 4 = 3.
    if (refWord_ <= 3) {
        delete this;
        return 0;
    }
    return refWord_ >> 2;
}
