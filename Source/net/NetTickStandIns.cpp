// Stand-in for the network tick fraction until the networking subsystem is built.
#include "Source/net/NetTickServices.h"

namespace {

float s_netTickFraction = 0.0f;

}  // namespace

float GetNetTickFraction() { return s_netTickFraction; }

void SetNetTickFraction(float fraction) { s_netTickFraction = fraction; }
