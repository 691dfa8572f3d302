// The particles' level-of-detail distances: the far distances of the small,
// medium and large emitter tables, each the script's bias plus 50, 150 and
// 500 ("SetParticleLODBias"; bias 0 at every level load), and the second bias
// of the video settings' particle detail option (40 for option 1, 80 for 2).
//
//   SetParticleLodBias(20.0f);       // 70, 170, 520
//   float far = GetParticleLodDistance(2);
//
// Main thread only.
#pragma once

// A bias that is not finite is ignored.
void SetParticleLodBias(float bias);
// Distance 0 (small) to 2 (large); 0 for another index.
float GetParticleLodDistance(int index);
// The particle detail option of the video settings.
void SetParticleDetailOption(int option);
float GetParticleDetailBias();
