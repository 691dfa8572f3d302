// A placeholder allocator: Allocate and Free do nothing (the request is left
// as it was).
#pragma once

#include "base/IAllocator.h"

namespace util {

class DummyNonAllocator : public IAllocator {
public:
    void Allocate(AllocRequest&) override {}
    void Free(AllocRequest&) override {}
};

}  // namespace util
