// Weak reference to a KtlHandled object: reads as null once the object is gone.
//
//   KtlHandleRef<GameObject> target;
//   target.Set(object);
//   if (GameObject* o = target.Get()) ...    // null (and cleared) after the object died
//
// Holds the object pointer, its handle id and its live-id slot. Get checks
// the id against the table of live ids and never reads the object itself, so
// a reference to a deleted object is safe. T derives from KtlHandled.
#pragma once

#include <cstdint>

#include "base/KtlHandled.h"

template <class T = KtlHandled>
class KtlHandleRef {
public:
    KtlHandleRef() = default;
    explicit KtlHandleRef(T* object) { Set(object); }

    // Stores the object and its current id (null stores null and 0).
    void Set(T* object) {
        if (object == nullptr) {
            Clear();
            return;
        }
        const KtlHandled* handled = object;
        object_ = object;
        id_ = handled->GetHandleId();
        slot_ = handled->GetHandleSlot();
    }

    // The object while it lives; otherwise clears the reference and yields null.
    T* Get() {
        if (object_ == nullptr) return nullptr;
        if (KtlHandled::IsLive(slot_, id_, object_)) return object_;
        Clear();
        return nullptr;
    }

    bool Is(const T* object) { return Get() == object; }
    bool IsNot(const T* object) { return Get() != object; }

    void Clear() {
        object_ = nullptr;
        id_ = 0;
        slot_ = 0;
    }

    // Stored words, without the liveness check.
    T* StoredObject() const { return object_; }
    int32_t StoredId() const { return id_; }

private:
    T* object_ = nullptr;
    int32_t id_ = 0;
    uint32_t slot_ = 0;
};
