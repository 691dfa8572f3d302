// The level-discard step shared by the vertex and index buffer lists
// (pcRedVertexBuffer.cpp, pcRedIndexBuffer.cpp): the buffers of a singly
// linked list (through next_) that lie in a discarded level heap leave it,
// their Direct3D buffers released while the heap still holds them.
//
//   DropBuffersInSpan(&s_static, begin, end);
//
// Main thread only.
#pragma once

#include "base/MemHeap.h"

template <class Buffer>
void DropBuffersInSpan(Buffer** list, const void* begin, const void* end) {
    for (Buffer** at = list; *at != nullptr;) {
        Buffer* b = *at;
        if (!LiesInSpan(b, begin, end)) {
            at = &b->next_;
            continue;
        }
        *at = b->next_;
        b->ReleaseD3D();
    }
}
