// A libgsm coder state as the voice codecs use it: a fresh state with the
// fast mode and the long-term-predictor cut on (an option the library was
// built without is left off, with one debug line).
//
//   gsm g = CreateGsmState();  ...  gsm_destroy(g);
#pragma once

struct gsm_state;

namespace Snd {

gsm_state* CreateGsmState();

}  // namespace Snd
