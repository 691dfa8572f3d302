// The local sign-in provider behind SignInApi.h, and what tests set on it:
// whether the user is logged on, the ticket, how many callback pumps the
// answer takes, the result it carries, an input/output failure, or that it
// never answers. The persona comes from SK_SIGNIN_PERSONA unless a test
// names one.
//
//   signin::local::Settings& s = signin::local::Current();
//   s.persona = "tst_trooper"; s.answerAfterPumps = 3;
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace signin::local {

struct Settings {
    // Empty: the environment's SK_SIGNIN_PERSONA (unset or empty: no provider).
    std::string persona;
    bool loggedOn = true;
    // Empty: a ticket made from the persona.
    std::vector<uint8_t> ticket;
    int answerAfterPumps = 1;
    bool neverAnswers = false;
    bool ioFailure = false;
    int32_t result = 1;
};

Settings& Current();
// Settings back to their defaults, the provider stopped.
void Reset();
// Call results registered and not yet run or unregistered.
int PendingCallResults();

}  // namespace signin::local
