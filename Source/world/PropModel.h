// PropModel: what every prop definition of a layer has (draw distance,
// running weight, upright factor) and the two things the generator asks of
// it: an instance at a generated spot, and the collision standing there.
//
//   PropObject* p = definition->CreateInstance(x, zNeg, yaw);   // null: thinned out or the pool is empty
//   definition->PlaceCollision(x, zNeg, yaw);                    // level load, once per spot
//
// The world position of a spot is (x, -zNeg). Main thread only.
#pragma once

#include <cstdint>

class FileChunk;
class PropObject;

class PropModel {
public:
    PropModel() = default;
    virtual ~PropModel() = default;
    PropModel(const PropModel&) = delete;
    PropModel& operator=(const PropModel&) = delete;

    virtual PropObject* CreateInstance(float x, float zNeg, float yaw) = 0;
    virtual void PlaceCollision(float, float, float) {}

    // The records every definition knows: weight, draw distance and upright factor; anything else is ignored.
    void SetProperty(uint32_t keyword, FileChunk& record, uint32_t count);

    float GetDrawDistance() const { return drawDistance_; }
    float GetWeight() const { return weight_; }
    void SetWeight(float w) { weight_ = w; }
    // 0 follows the ground normal, 1 stands upright.
    float GetUpright() const { return upright_; }

protected:
    float drawDistance_ = 1000.0f;
    float weight_ = 1.0f;
    float upright_ = 0.0f;
};
