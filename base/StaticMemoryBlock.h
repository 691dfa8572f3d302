// One inline block of N bytes handed out whole, once at a time.
//
//   static util::StaticMemoryBlock<4096> block;
//   void* p = util::AllocateWith(4096, &block);   // the block, or null while in use
//   util::FreeWith(p, 4096, &block);
//
// A request larger than the block, or one made while the block is handed out,
// yields null.
#pragma once

#include <cstddef>

#include "base/IAllocator.h"

namespace util {

template <size_t N>
class StaticMemoryBlock : public IAllocator {
public:
    void Allocate(AllocRequest& request) override {
        if (inUse_ || request.size > N) {
            request.pointer = nullptr;
            return;
        }
        inUse_ = true;
        request.pointer = data_;
    }
    void Free(AllocRequest& request) override {
        if (request.pointer == data_) inUse_ = false;
        request.pointer = nullptr;
    }
    bool InUse() const { return inUse_; }
    static constexpr size_t Capacity() { return N; }

private:
    alignas(16) unsigned char data_[N];
    bool inUse_ = false;
};

}  // namespace util
