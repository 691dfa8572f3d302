// Stand-in for the reflection planes' object query until the reflection pass gathers planes: no plane applies to any object.
#include "Graphics/scene/Reflections.h"

bool FindReflectionMatrix(const Vector3&, Matrix4*) { return false; }
