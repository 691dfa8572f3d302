// Stand-in for draw constants and lighting until they are built: the register mirror keeps what is written; nothing is uploaded.
#include "Graphics/PC/DrawConstants.h"

void SelectDrawUpload(bool) {}
void ClearVertexShaderConstantMirror() {}
void SetBaseShaderConstants() {}

namespace {
float s_mirror[96 * 4] = {};
}  // namespace

float* GetVertexShaderConstants(uint32_t, uint32_t) { return s_mirror; }
void UploadVertexShaderConstants() {}
void ForgetUploadedConstants() {}
