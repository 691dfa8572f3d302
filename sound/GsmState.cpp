/*
 * Hands out a new coder state that the caller owns; null means libgsm could not create one.
 */
#include "sound/GsmState.h"

#include <gsm.h>

#include <initializer_list>

#include "base/Log.h"

namespace Snd {

gsm_state* CreateGsmState() {
    gsm g = gsm_create();
    if (g == nullptr) return nullptr;
    // Static, so at most one line is printed however many states are made.
    static bool s_told = false;
    for (int option : {GSM_OPT_FAST, GSM_OPT_LTP_CUT}) {
        int on = 1;
        if (gsm_option(g, option, &on) < 0 && !s_told) {
            DebugPrint("gsm: the library was built without option %d; running without it\n", option);
            s_told = true;
        }
    }
    return g;
}

}  // namespace Snd
