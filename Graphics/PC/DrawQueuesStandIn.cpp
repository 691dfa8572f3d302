// Stand-in for draw submission and the draw queues until they are built: nothing is ever queued, so there is nothing to empty or draw.
#include "Graphics/PC/DrawQueues.h"

void EmptyDrawRecords() {}
void ResetDrawQueues() {}
void ReleaseDrawQueues() {}
void ResetFixedLightSets() {}
void SelectFixedLightSetA() {}
void SetZPrepassEnabled(bool) {}
void SetPrepassBatchLimit(int) {}
void FlushDrawQueues() {}
void FlushDrawQueueGroups(uint32_t) {}
void SetDrawSortView(const Matrix4&, float, float) {}
