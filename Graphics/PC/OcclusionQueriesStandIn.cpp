// Stand-in for occlusion queries until they are built: no query or proxy shape is made, so none is drawn or released; only the queries a test provides are handed out, and no object test is admitted.
#include "Graphics/PC/OcclusionQueries.h"

void CreateOcclusionResources() {}
void ReleaseOcclusionResources() {}
void StartOcclusionBank(uint32_t) {}
void DrawOcclusionTests() {}
int RegisterOcclusionTest(const Matrix4&, int, const Vector3&, int) { return -1; }
bool ReadOcclusionTest(int, DWORD*) { return false; }
bool AreOcclusionTestsAdmitted() { return false; }

namespace {
IDirect3DQuery9* const* s_provided = nullptr;
uint32_t s_providedCount = 0;
uint32_t s_next = 0;
}  // namespace

IDirect3DQuery9* TakeOcclusionQuery() { return s_next < s_providedCount ? s_provided[s_next++] : nullptr; }

void ProvideOcclusionQueries(IDirect3DQuery9* const* queries, uint32_t count) {
    s_provided = queries;
    s_providedCount = queries != nullptr ? count : 0;
    s_next = 0;
}
