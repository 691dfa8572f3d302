// Placement record handed to a class's CreateObject.
//
//   EntityDesc desc;                       // identity, unnamed, no character
//   desc.placement = matrix; desc.objectId = HashName("cp1");
//   Entity* e = cls->CreateObject(desc);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct EntityDesc {
    Matrix4 placement{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t objectId = 0;        // NameHash of the instance name; 0 = unnamed
    int32_t characterIndex = -1;  // the character the object is made for; -1 none
    float constructValue = 0.001f;   // handed on to the object constructors
};
