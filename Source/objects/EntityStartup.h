// Start-up registrations of the object model: the console switch
// "flyer.contrailsActive" that flyers read (on by default).
//
//   if (AreFlyerContrailsActive()) ...;   // console: "flyer.contrailsActive 0"
#pragma once

bool AreFlyerContrailsActive();
void SetFlyerContrailsActive(bool active);
