/*
 * Keeps the flyer contrail switch in one byte, registered with the console by address, so console
 * and setter change the same value the getter reads.
 */
#include "Source/objects/EntityStartup.h"

#include <cstdint>

#include "base/ConsoleEntry.h"

namespace {

uint8_t s_contrailsActive = 1;

// Registered before main, as the other start-up registrations.
const int s_contrailsEntry =
    ConsoleRegisterVariable("flyer.contrailsActive", {ConsoleTypeWord(kConsoleBool, 1), &s_contrailsActive});

}  // namespace

bool AreFlyerContrailsActive() {
    (void)s_contrailsEntry;
    return s_contrailsActive != 0;
}

void SetFlyerContrailsActive(bool active) { s_contrailsActive = active ? 1 : 0; }
