// GL queries behind IDirect3DQuery9: event queries as fences, occlusion
// queries as samples-passed queries, both polled without waiting.
#include "platform/d3d9/gl/D3D9GlLocal.h"
#include "platform/win32/PlatformAllocScope.h"

#include <algorithm>
#include <cstring>

GlQuery::GlQuery(std::shared_ptr<RecordingShared> shared, GlDevice* device, D3DQUERYTYPE type)
    : RecordingObject(std::move(shared), device, true), owner_(device), type_(type) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    if (type_ == D3DQUERYTYPE_OCCLUSION) glGenQueries(1, &samples_);
}

GlQuery::~GlQuery() {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    if (owner_ == nullptr) return;
    owner_->ForgetQuery(this);
    Detach();
}

void GlQuery::Detach() {
    if (owner_ == nullptr) return;
    EndSamples();
    if (fence_ != nullptr) glDeleteSync(fence_);
    if (samples_ != 0) glDeleteQueries(1, &samples_);
    fence_ = nullptr;
    samples_ = 0;
    owner_ = nullptr;
}

void GlQuery::Forget() {
    fence_ = nullptr;
    samples_ = 0;
    begun_ = pending_ = false;
    result_ = 0;
    if (type_ == D3DQUERYTYPE_OCCLUSION) glGenQueries(1, &samples_);
}

void GlQuery::EndSamples() {
    if (owner_ == nullptr || owner_->RunningSamples() != this) return;
    glEndQuery(GL_SAMPLES_PASSED);
    owner_->RunningSamples() = nullptr;
}

HRESULT GlQuery::Issue(DWORD flags) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    HRESULT hr = S_OK;
    if (owner_ == nullptr) {
        hr = D3DERR_DEVICELOST;
    } else if (flags == D3DISSUE_BEGIN) {
        if (type_ == D3DQUERYTYPE_EVENT) {
            hr = D3DERR_INVALIDCALL;
        } else {
            // Beginning again restarts; another running query ends where it is.
            EndSamples();
            if (GlQuery* other = owner_->RunningSamples()) other->EndSamples();
            glBeginQuery(GL_SAMPLES_PASSED, samples_);
            owner_->RunningSamples() = this;
            begun_ = true;
            pending_ = false;
        }
    } else if (flags == D3DISSUE_END) {
        if (type_ == D3DQUERYTYPE_EVENT) {
            if (fence_ != nullptr) glDeleteSync(fence_);
            fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            pending_ = fence_ != nullptr;
        } else if (begun_) {
            // Ended by a later Begin of another query: what it counted till then.
            if (owner_->RunningSamples() == this) EndSamples();
            pending_ = true;
        } else {
            result_ = 0;   // an end without a begin counts nothing
            pending_ = false;
        }
        begun_ = false;
    } else {
        hr = D3DERR_INVALIDCALL;
    }
    Shared().Log("Issue", hr, {Serial(), flags});
    return hr;
}

HRESULT GlQuery::GetData(void* data, DWORD size, DWORD flags) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    HRESULT hr = S_OK;
    if (data != nullptr && size < GetDataSize()) {
        hr = D3DERR_INVALIDCALL;
    } else if (owner_ == nullptr || owner_->Lost()) {
        hr = D3DERR_DEVICELOST;
    } else if (begun_) {
        hr = D3DERR_INVALIDCALL;   // Begin without End
    } else {
        if (pending_ && (flags & D3DGETDATA_FLUSH)) glFlush();
        if (pending_ && type_ == D3DQUERYTYPE_EVENT) {
            GLint status = GL_UNSIGNALED;
            glGetSynciv(fence_, GL_SYNC_STATUS, 1, nullptr, &status);
            if (status == GL_SIGNALED) pending_ = false;
        } else if (pending_) {
            GLuint available = GL_FALSE;
            glGetQueryObjectuiv(samples_, GL_QUERY_RESULT_AVAILABLE, &available);
            if (available) {
                GLuint passed = 0;
                glGetQueryObjectuiv(samples_, GL_QUERY_RESULT, &passed);
                result_ = passed;
                pending_ = false;
            }
        }
        if (pending_) {
            hr = S_FALSE;
        } else if (data != nullptr) {
            const DWORD value = type_ == D3DQUERYTYPE_OCCLUSION ? result_ : TRUE;
            std::memcpy(data, &value, sizeof value);
        }
    }
    Shared().Log("GetData", hr, {Serial(), size, flags});
    return hr;
}

IDirect3DQuery9* GlDevice::MakeQuery(D3DQUERYTYPE type) {
    PlatformAllocScope scope;   // the device's tables outlive every level heap
    auto* made = new GlQuery(shared_, this, type);
    queries_.push_back(made);
    return made;
}

void GlDevice::ForgetQuery(GlQuery* query) {
    queries_.erase(std::remove(queries_.begin(), queries_.end(), query), queries_.end());
}
