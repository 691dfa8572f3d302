// Runs the start-up registration of the game modules before main. Files of
// this folder are linked into the executable as objects, so this initialiser
// always runs (a static library member would only run when referenced).
#include "Source/core/StaticRegistration.h"

namespace {

const bool s_registered = (RegisterStaticObjects(), true);

}  // namespace
