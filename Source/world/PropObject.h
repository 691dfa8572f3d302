// PropObject: one generated prop as its cluster's layer list holds it. The
// list is intrusive (next, previous, the owning list); the instance draws
// itself with the cluster's depth, knows its draw distance, goes back to its
// pool with Free and tells where it stands.
//
//   for (PropObject* p = list.first; p != nullptr; p = p->next) p->Render(camera, depth, flags);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class RedCamera;
struct PropObjectList;

class PropObject {
public:
    PropObject() = default;
    PropObject(const PropObject&) = delete;
    PropObject& operator=(const PropObject&) = delete;

    virtual void Render(const RedCamera& camera, float depth, uint32_t flags) = 0;
    virtual float GetDrawDistance() const = 0;
    virtual void Free() = 0;
    // Far below any ground unless the instance says otherwise.
    virtual Vector3 GetPosition() const { return Vector3(0.0f, -16384.0f, 0.0f); }
    virtual Matrix4 GetMatrix() const { return Matrix4::Identity(); }
    virtual ~PropObject() = default;

    PropObjectList* list = nullptr;
    PropObject* next = nullptr;
    PropObject* previous = nullptr;
};

// A layer's instances in the order generated.
struct PropObjectList {
    PropObject* first = nullptr;
    PropObject* last = nullptr;
    int count = 0;

    void PushBack(PropObject* p) {
        p->list = this;
        p->next = nullptr;
        p->previous = last;
        if (last != nullptr) last->next = p;
        else first = p;
        last = p;
        ++count;
    }
    // Unlinks every instance and hands it back.
    void FreeAll() {
        PropObject* p = first;
        first = last = nullptr;
        count = 0;
        while (p != nullptr) {
            PropObject* n = p->next;
            p->list = nullptr;
            p->next = p->previous = nullptr;
            p->Free();
            p = n;
        }
    }
};
