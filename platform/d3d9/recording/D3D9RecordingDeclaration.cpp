// Recording vertex declarations: the element array, end marker included.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"

#include <algorithm>

// Passes false for the default pool flag, since a declaration belongs to no pool.
RecordingVertexDeclaration::RecordingVertexDeclaration(std::shared_ptr<RecordingShared> shared,
                                                       IDirect3DDevice9* device,
                                                       std::vector<D3DVERTEXELEMENT9> elements)
    : RecordingObject(std::move(shared), device, false), elements_(std::move(elements)) {}

// The count includes the end marker, so two elements report 3. A call with null elements fetches
// the count alone, to size the array for a second call.
HRESULT RecordingVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
    if (count == nullptr) return D3DERR_INVALIDCALL;
    if (elements != nullptr) std::copy(elements_.begin(), elements_.end(), elements);
    *count = static_cast<UINT>(elements_.size());
    return S_OK;
}
