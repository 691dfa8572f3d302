// Base of the list allocator (util::ListAllocatorImpl): an allocator whose
// total intake from its parent can be capped.
#pragma once

#include <cstddef>

#include "base/IAllocator.h"

namespace util {

class ListAllocator : public IAllocator {
public:
    virtual void SetMaximum(size_t maximum) = 0;
    ~ListAllocator() override = default;
};

}  // namespace util
