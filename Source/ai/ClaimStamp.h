// ClaimStamp: a timed claim embedded in other records (hints, places): who
// claimed it and when.
//
//   stamp.Init();                       // never claimed
//   stamp.Claim(unit);                  // claimed now
//   if (!stamp.IsClaimed(-1.0f)) ...    // free again after 2 s
//
// Main thread only.
#pragma once

#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"

class ClaimStamp {
public:
    static constexpr float kNever = -10.0f;
    static constexpr float kDefaultTimeout = 2.0f;

    void Init();
    void Claim(GameObject* claimer);
    // Now before time + timeout (a negative timeout reads 2 s).
    bool IsClaimed(float timeout) const;
    void ExtendTo(float seconds);
    float GetTime() const { return time_; }
    GameObject* GetClaimer() { return claimer_.Get(); }

private:
    KtlHandleRef<GameObject> claimer_;
    float time_ = kNever;
};
