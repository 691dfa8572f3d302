// GodrayEffectObject: an instance of a god-ray effect class, carrying one
// source of the god-ray manager that moves with the instance's placement and
// goes with it.
//
//   OvEffectObject* e = godrayClass->CreateInstance();   // id 0 when the source pool was full
//   e->PlaceAtPointUpright(&p, false);                   // the source moves to p
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectObject.h"

class GodrayEffectObject : public OvEffectObject {
public:
    GodrayEffectObject(OvEffectClass* cls, uint32_t sourceId);
    ~GodrayEffectObject() override;

    bool IsActive() const override { return true; }
    void OnTransformChanged() override;
    uint32_t GetSourceId() const { return sourceId_; }

private:
    uint32_t sourceId_;
};
