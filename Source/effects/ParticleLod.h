// The particles' level-of-detail distances: near, middle and far, each the
// script's bias plus 50, 150 and 500 ("SetParticleLODBias"; bias 0 by default).
//
//   SetParticleLodBias(20.0f);       // 70, 170, 520
//   float far = GetParticleLodDistance(2);
//
// Main thread only.
#pragma once

// A bias that is not finite is ignored.
void SetParticleLodBias(float bias);
// Distance 0 (near) to 2 (far); 0 for another index.
float GetParticleLodDistance(int index);
