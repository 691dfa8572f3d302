// What the recording device drew last: the vertices of the last draw call
// since a point of its call log, read back from stream 0.
//
//   const size_t from = Device()->CallLines().size();
//   element.Render(world, colour);
//   std::vector<InterfaceVertex> v = DrawnVertices<InterfaceVertex>(Device(), from);
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/recording/D3D9Recording.h"

// Draw calls (DrawPrimitive and DrawIndexedPrimitive lines) since `from`.
inline std::vector<std::string> DrawCalls(RecordingDevice* device, size_t from) {
    std::vector<std::string> out;
    const std::vector<std::string> lines = device->CallLines();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind("DrawPrimitive(", 0) == 0 || lines[i].rfind("DrawIndexedPrimitive(", 0) == 0)
            out.push_back(lines[i]);
    return out;
}

template <class V>
std::vector<V> DrawnVertices(RecordingDevice* device, size_t from) {
    const std::vector<std::string> draws = DrawCalls(device, from);
    if (draws.empty()) return {};
    const std::string& last = draws.back();
    unsigned long long a[6] = {};
    uint64_t first = 0, count = 0;
    if (last.rfind("DrawPrimitive(", 0) == 0) {
        if (std::sscanf(last.c_str(), "DrawPrimitive(%llu, %llu, %llu", &a[0], &a[1], &a[2]) != 3) return {};
        const uint64_t primitives = a[2];
        first = a[1];
        switch (a[0]) {
            case 2: count = primitives * 2; break;   // line list
            case 3: count = primitives + 1; break;   // line strip
            case 4: count = primitives * 3; break;   // triangle list
            case 5: count = primitives + 2; break;   // triangle strip
            default: return {};
        }
    } else {
        if (std::sscanf(last.c_str(), "DrawIndexedPrimitive(%llu, %llu, %llu, %llu, %llu, %llu", &a[0], &a[1], &a[2],
                        &a[3], &a[4], &a[5]) != 6)
            return {};
        first = a[1] + a[2];
        count = a[3];
    }
    IDirect3DVertexBuffer9* vb = nullptr;
    UINT offset = 0, stride = 0;
    if (FAILED(device->GetStreamSource(0, &vb, &offset, &stride)) || vb == nullptr || stride != sizeof(V)) {
        if (vb != nullptr) vb->Release();
        return {};
    }
    void* data = nullptr;
    std::vector<V> out(count);
    if (SUCCEEDED(vb->Lock(0, 0, &data, D3DLOCK_READONLY)) && data != nullptr) {
        std::memcpy(out.data(), static_cast<const uint8_t*>(data) + offset + first * stride, count * sizeof(V));
        vb->Unlock();
    }
    vb->Release();
    return out;
}
