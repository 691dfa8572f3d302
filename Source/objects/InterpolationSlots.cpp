/*
 * Keeps two entries per slot and blends between them for drawing. Only the matrix store advances a
 * slot's count, and the parity of that count picks the newest and older entry for the matrix, the
 * values and the vector alike. Within a tick the matrix must therefore be stored first; value and
 * vector stores then write into the entry it opened. Readers go through StoredSlot, which refuses
 * empty slots, and blend from the older entry at fraction 0 to the newest at 1.
 */
#include "Source/objects/InterpolationSlots.h"

#include "base/Geometry.h"
#include "base/Log.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetTickLoop.h"

namespace {

struct InterpolationSlot {
    int32_t count;                          // matrix stores since the reset; 0 = empty
    Matrix4 matrices[2];                    // store n goes to n mod 2
    float values[kInterpolatedValueCount][2];
    Vector3 vectors[2];
};

InterpolationSlot s_slots[kInterpolationSlotCount];

bool s_matrixWarned = false;
bool s_valueWarned = false;
bool s_vectorWarned = false;

bool IsValidSlot(int slot) { return slot >= 0 && slot < kInterpolationSlotCount; }
bool IsValidIndex(int index) { return index >= 0 && index < kInterpolatedValueCount; }

// Stores take a slot from the network code; a number beyond the table is a
// caller fault, reported once per store kind.
bool CheckStoreSlot(int slot, bool* warned, const char* what) {
    // Only the upper bound is tested: the store functions turn away negative slots first, without
    // a warning.
    if (slot < kInterpolationSlotCount) return true;
    if (!*warned) {
        *warned = true;
        SK_LOG(LOG_WARNING, "%s: interpolation slot %d out of range", what, slot);
    }
    return false;
}

// Entries of a slot with at least one store.
int Newest(const InterpolationSlot& s) { return (s.count + 1) & 1; }   // (count - 1) mod 2
// Three stores went to entries 0, 1, 0, so count 3 gives newest (3 + 1) & 1 = 0 and older 3 & 1 =
// 1. After a single store there is no older entry yet, so readers treat count 1 apart.
int Older(const InterpolationSlot& s) { return s.count & 1; }

// The occupied slot, or null for no slot, a slot beyond the table or an empty slot.
const InterpolationSlot* StoredSlot(int slot) {
    if (!IsValidSlot(slot) || s_slots[slot].count <= 0) return nullptr;
    return &s_slots[slot];
}

float Blend(float older, float newest, float f) { return older + (newest - older) * f; }

}  // namespace

void ResetInterpolationSlots() {
    for (InterpolationSlot& s : s_slots) s = InterpolationSlot{};
    s_matrixWarned = false;
    s_valueWarned = false;
    s_vectorWarned = false;
}

void StoreInterpolatedMatrix(int slot, const Matrix4* matrix) {
    if (slot < 0 || !CheckStoreSlot(slot, &s_matrixWarned, "StoreInterpolatedMatrix")) return;
    InterpolationSlot& s = s_slots[slot];
    if (matrix == nullptr) {
        // Only the count is cleared; the old contents stay but cannot be read while it is 0, and
        // the next store starts again at entry 0.
        s.count = 0;
        return;
    }
    // A repeated step of the tick just stored corrects that tick's entry.
    if (s.count > 0 && NetIsRepeatedTickStep()) {
        // The count stays put, so the older entry still holds the previous tick and later value
        // stores land in the corrected entry.
        s.matrices[Newest(s)] = *matrix;
        return;
    }
    s.matrices[s.count & 1] = *matrix;
    ++s.count;
    // Only the parity and "two or more" matter; keep the count from overflowing.
    if (s.count >= 0x40000000) s.count -= 0x20000000;
}

void StoreInterpolatedValue(float value, int slot, int index) {
    if (slot < 0 || !CheckStoreSlot(slot, &s_valueWarned, "StoreInterpolatedValue")) return;
    if (!IsValidIndex(index)) {
        // The flag is shared with the slot check, so bad slots and bad indices together log once
        // until the reset.
        if (!s_valueWarned) {
            s_valueWarned = true;
            SK_LOG(LOG_WARNING, "StoreInterpolatedValue: value index %d out of range", index);
        }
        return;
    }
    InterpolationSlot& s = s_slots[slot];
    s.values[index][Newest(s)] = value;
}

void StoreInterpolatedVector(int slot, const Vector3* vector) {
    if (slot < 0 || vector == nullptr || !CheckStoreSlot(slot, &s_vectorWarned, "StoreInterpolatedVector")) return;
    InterpolationSlot& s = s_slots[slot];
    s.vectors[Newest(s)] = *vector;
}

void GetInterpolatedMatrix(int slot, Matrix4* out) {
    const InterpolationSlot* s = StoredSlot(slot);
    if (s == nullptr || out == nullptr) return;
    const Matrix4& newest = s->matrices[Newest(*s)];
    if (s->count == 1) {
        *out = newest;
        return;
    }
    const Matrix4& older = s->matrices[Older(*s)];
    const float f = GetNetTickFraction();
    Quaternion qOlder, qNewest, q;
    QuaternionFromMatrix(&qOlder, older);
    QuaternionFromMatrix(&qNewest, newest);
    QuaternionSlerp(&q, qOlder, qNewest, f);
    D3DXQuaternionNormalize(&q, &q);
    const Vector3 position = older.Row(3) + (newest.Row(3) - older.Row(3)) * f;
    // This overwrites the whole matrix with a pure rotation, so the position is written into row 3
    // afterwards. Scale in the stored matrices is not carried into the blend.
    D3DXMatrixRotationQuaternion(out, &q);
    out->m[3][0] = position.x;
    out->m[3][1] = position.y;
    out->m[3][2] = position.z;
    out->m[3][3] = 1.0f;
}

float GetInterpolatedValue(int slot, int index) {
    const InterpolationSlot* s = StoredSlot(slot);
    if (s == nullptr || !IsValidIndex(index)) return 0.0f;
    const float newest = s->values[index][Newest(*s)];
    if (s->count == 1) return newest;
    return Blend(s->values[index][Older(*s)], newest, GetNetTickFraction());
}

float GetLatestValue2(int slot) {
    const InterpolationSlot* s = StoredSlot(slot);
    return s == nullptr ? 0.0f : s->values[2][Newest(*s)];
}

float GetPreviousInterpolatedValue(int slot, int index) {
    const InterpolationSlot* s = StoredSlot(slot);
    if (s == nullptr || !IsValidIndex(index)) return 0.0f;
    return s->values[index][s->count == 1 ? Newest(*s) : Older(*s)];
}

float GetInterpolatedWrappedValue(int slot, int index, float period, float direction, bool* wrapped) {
    if (wrapped != nullptr) *wrapped = false;
    const InterpolationSlot* s = StoredSlot(slot);
    if (s == nullptr || !IsValidIndex(index)) return 0.0f;
    const float newest = s->values[index][Newest(*s)];
    if (s->count == 1) return newest;
    const float older = s->values[index][Older(*s)];
    const float f = GetNetTickFraction();
    const float d = newest - older;
    // A step in the stated direction, or no step, has not crossed the wrap and blends plainly.
    if (d * direction >= 0.0f) return older + d * f;

    bool onOlderSide;
    float r;
    if (direction > 0.0f) {
        // With period 360, older 350 and newest 10 the step is 20: f = 0.25 gives 355 on the older
        // side, f = 0.75 gives 365, brought back to 5.
        r = older + (newest + period - older) * f;
        onOlderSide = r <= period;
        if (!onOlderSide) r -= period;
    } else {
        // Decreasing from 10 to 350, the older value is lifted to 370: f = 0.25 gives 365,
        // returned as 5 on the older side, and f = 0.75 gives 355, past the wrap.
        const float o = older + period;
        r = o + (newest - o) * f;
        onOlderSide = r > period;
        if (onOlderSide) r -= period;
    }
    if (wrapped != nullptr) *wrapped = onOlderSide;
    return r;
}

void GetInterpolatedVector(int slot, Vector3* out) {
    const InterpolationSlot* s = StoredSlot(slot);
    if (s == nullptr || s->count < 2 || out == nullptr) return;
    const Vector3& older = s->vectors[Older(*s)];
    const Vector3& newest = s->vectors[Newest(*s)];
    *out = older + (newest - older) * GetNetTickFraction();
}
