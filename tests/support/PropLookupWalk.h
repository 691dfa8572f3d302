// The prop an object at a point stands in, found by walking every cluster of
// the prop generator in its order: the yardstick FindPropAtPoint's look-up
// must answer as. `*ties` (when given) counts the points where clusters met
// first and later both hold a prop of the smallest sum.
//
//   EXPECT_EQ(FindPropAtPoint(p), WalkForPropAt(p, &ties));
#pragma once

#include "Source/world/PropCluster.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/PropModelMesh.h"
#include "Source/world/PropObjectMesh.h"

inline PropObjectMesh* WalkForPropAt(const Vector3& point, int* ties = nullptr) {
    PropObjectMesh* best = nullptr;
    float key = 3.4028235e38f;
    bool tie = false;
    for (int i = 0; i < PropGenerator::GetClusterCount(); ++i) {
        const PropCluster* c = PropGenerator::GetCluster(i);
        if (!c->IsInScene()) continue;
        const Vector3 d = c->GetCenter() - point;
        if (!(Dot(d, d) < 900.0f)) continue;
        PropObjectMesh* p = c->FindPropAt(point);
        if (p == nullptr) continue;
        const float sum = p->GetDefinition()->GetFactor(0) + p->GetDefinition()->GetFactor(1);
        if (sum < key) {
            best = p;
            key = sum;
            tie = false;
        } else if (sum == key) {
            tie = true;
        }
    }
    if (ties != nullptr && tie) ++*ties;
    return best;
}
