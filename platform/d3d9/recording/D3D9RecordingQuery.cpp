// Recording event and occlusion queries: scripted pending polls, then the
// scripted pixel count (occlusion) or TRUE (event).
#include "platform/d3d9/recording/D3D9RecordingLocal.h"

#include <cstring>

// Plays a GPU query from a script: ending it loads a count of pending polls, each valid read uses
// one up with S_FALSE, and later reads give the result. With 2 pending polls the reads answer
// S_FALSE, S_FALSE, S_OK. Queries count as default-pool objects while they live.
RecordingQuery::RecordingQuery(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device, D3DQUERYTYPE type)
    : RecordingObject(std::move(shared), device, true), type_(type) {}

HRESULT RecordingQuery::Issue(DWORD flags) {
    HRESULT hr = S_OK;
    if (flags == D3DISSUE_BEGIN) {
        // An event query has no Begin, only End.
        if (type_ == D3DQUERYTYPE_EVENT) hr = D3DERR_INVALIDCALL;
        else begun_ = true;
    } else if (flags == D3DISSUE_END) {
        begun_ = false;
        pending_ = shared_->queryPendingPolls;
    } else {
        hr = D3DERR_INVALIDCALL;
    }
    shared_->Log("Issue", hr, {Serial(), flags});
    return hr;
}

HRESULT RecordingQuery::GetData(void* data, DWORD size, DWORD flags) {
    HRESULT hr = S_OK;
    // Rejected reads leave the pending count alone, whereas a read with null data still uses up a
    // poll.
    if (data != nullptr && size < GetDataSize()) hr = D3DERR_INVALIDCALL;
    else if (begun_) hr = D3DERR_INVALIDCALL;   // Begin without End
    else if (pending_ > 0) {
        --pending_;
        hr = S_FALSE;
    } else if (data != nullptr) {
        const DWORD value = type_ == D3DQUERYTYPE_OCCLUSION ? shared_->queryPixels : TRUE;
        std::memcpy(data, &value, sizeof value);
    }
    shared_->Log("GetData", hr, {Serial(), size, flags});
    return hr;
}
