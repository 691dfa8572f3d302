/*
 * Builds a descriptor from a name it hashes but does not copy, so the name must outlive it.
 */
#include "Source/hud/HudPropertyDesc.h"

#include "base/NameHash.h"

namespace HUD {

PropertyDesc::PropertyDesc(const char* name, int32_t type) : name_(name), hash_(HashName(name)), type_(type) {}

}  // namespace HUD
