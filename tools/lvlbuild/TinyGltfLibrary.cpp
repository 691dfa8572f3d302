// The tinygltf implementation, compiled once into the builder (JSON through
// nlohmann-json; images are not decoded, the builder reads its textures itself).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
