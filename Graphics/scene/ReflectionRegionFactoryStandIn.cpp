// Stand-in for the reflection region factory until reflection regions are built: it keeps its name and counts itself, and registers with no region factory list, so no level region becomes a reflection region.
#include "Graphics/scene/ReflectionRegionFactory.h"

namespace {
int s_live = 0;
}  // namespace

ReflectionRegionFactory::ReflectionRegionFactory(const char* name) : name_(name) { ++s_live; }
ReflectionRegionFactory::~ReflectionRegionFactory() { --s_live; }
int ReflectionRegionFactory::LiveCount() { return s_live; }
