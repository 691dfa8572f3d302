// What owns falling leaves (a drawn leaf patch): told once for every leaf of
// its that ends, so that it can keep its count of live leaves.
//
//   class Patch : public LeafSpawner { void OnLeafExpired() override { --live_; } };
//
// Main thread only.
#pragma once

class LeafSpawner {
public:
    virtual ~LeafSpawner() = default;
    virtual void OnLeafExpired() = 0;
};
