// State a recording Direct3D object shares with its devices and objects:
// the call log, the scripts and the live-object counts.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"
#include "platform/win32/PlatformAllocScope.h"

#include <algorithm>
#include <cstdio>

// The scratch buffers, the call log and the scripts live as long as the
// device: their memory never comes from a per-load game heap.
void RecordingShared::LendScratch(std::vector<uint8_t>& into, size_t bytes) {
    PlatformAllocScope scope;
    // Reuses the buffer returned last. The swap moves the caller's old storage into the slot that
    // is then popped, which frees it.
    if (!scratch.empty()) {
        into.swap(scratch.back());
        scratch.pop_back();
    }
    // Only grows: a reused buffer may be larger than asked and still hold old bytes, so callers
    // must go by their own size.
    if (into.size() < bytes) into.resize(bytes);
}

void RecordingShared::TakeBackScratch(std::vector<uint8_t>& from) {
    PlatformAllocScope scope;
    scratch.push_back(std::move(from));
    // Leaves the caller's vector definitely empty after the move.
    from = {};
}

// Each scripted result is used once, in order; when the method's queue is empty or absent, the
// normal result stands. Scripting one failure thus fails one call and lets the next succeed.
HRESULT RecordingShared::Answer(std::string_view method, HRESULT normal) {
    if (scripts.empty()) return normal;
    auto it = scripts.find(method);
    if (it == scripts.end() || it->second.empty()) return normal;
    const HRESULT hr = it->second.front();
    it->second.pop_front();
    return hr;
}

void RecordingShared::Log(const char* method, HRESULT result, std::initializer_list<uint64_t> args) {
    if (!options.log) return;
    PlatformAllocScope scope;
    D3DCall call;
    call.method = method;
    call.result = result;
    for (uint64_t a : args) {
        // A record has room for six arguments; further ones are dropped.
        if (call.argc == 6) break;
        call.args[call.argc++] = a;
    }
    calls.push_back(call);
}

// Appends, so results from earlier calls for the same method are answered first.
void RecordingShared::Script(std::string_view method, std::initializer_list<HRESULT> results) {
    PlatformAllocScope scope;
    auto& queue = scripts[std::string(method)];
    queue.insert(queue.end(), results.begin(), results.end());
}

std::vector<std::string> RecordingShared::CallLines() const {
    std::vector<std::string> lines;
    lines.reserve(calls.size());
    for (const D3DCall& c : calls) lines.push_back(c.Text());
    return lines;
}

size_t RecordingShared::CountCalls(std::string_view method) const {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const D3DCall& c) { return method == c.method; }));
}

// Shows name and arguments but not the result: Issue on serial 3 with D3DISSUE_END reads "Issue(3,
// 1)".
std::string D3DCall::Text() const {
    std::string text = method;
    text += '(';
    for (uint8_t i = 0; i < argc; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(args[i]);
    }
    text += ')';
    return text;
}

// The serial is read through the member, as the parameter has been moved from, so shared_ must be
// declared before serial_.
RecordingTracked::RecordingTracked(std::shared_ptr<RecordingShared> shared, bool defaultPool)
    : shared_(std::move(shared)), serial_(shared_->nextSerial++), defaultPool_(defaultPool) {
    ++shared_->liveObjects;
    if (defaultPool_) ++shared_->liveDefaultPool;
}

RecordingTracked::~RecordingTracked() {
    // The hook runs before the counts drop and after the derived parts are gone, so it may use the
    // pointer only as a RecordingTracked.
    if (shared_->destroyHook != nullptr) shared_->destroyHook(shared_->destroyContext, this);
    --shared_->liveObjects;
    if (defaultPool_) --shared_->liveDefaultPool;
}

// Takes the object out of the default-pool count early. Clearing the flag keeps a second call or
// the destructor from subtracting again.
void RecordingTracked::SetDeviceOwned() {
    if (defaultPool_) --shared_->liveDefaultPool;
    defaultPool_ = false;
}

RecordingTracked* RecordingTrackedOf(IUnknown* object) {
    return object == nullptr ? nullptr : dynamic_cast<RecordingTracked*>(object);
}

// 0 stands for null and for objects that are not recording ones.
uint64_t RecordingSerialOf(IUnknown* object) {
    const RecordingTracked* tracked = RecordingTrackedOf(object);
    return tracked == nullptr ? 0 : tracked->Serial();
}

HRESULT RecordingQueryInterface(IUnknown* self, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    // Only IUnknown is answered; even the object's own interface id is refused.
    if (!IsEqualGUID(iid, IID_IUnknown)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    self->AddRef();
    *object = self;
    return S_OK;
}
