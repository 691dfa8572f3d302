// The local talker's headset: the voice send chain of the sound library's
// stream graph, capture (8000 Hz, 16-bit mono, two buffers of one 200 ms
// block) -> gain control -> voice activity -> GSM encoder (330-byte blocks).
// Voice chat opens it when it starts with a device, starts and stops the
// capture as its talker is bound and unbound, and takes the encoded blocks
// every step.
//
//   VoiceHeadset h;
//   if (h.Open(255)) { h.Start(); ... VoiceHeadsetBlock b; while (h.TakeBlock(&b)) { Send(b); h.ReleaseBlock(&b); } }
//   h.Close();
//
// Main thread; TakeBlock and the requests under the sound library's update
// lock (the capture itself is served by its update thread).
#pragma once

#include <cstdint>
#include <memory>

struct StreamBuffer;

// One encoded block of 330 GSM bytes (a short last block of a stretch is filled up with silent frames).
struct VoiceHeadsetBlock {
    const uint8_t* data = nullptr;
    int bytes = 0;
    bool last = false;   // the capture reported the end of a spoken stretch
    StreamBuffer* buffer = nullptr;   // the encoder's, released after sending
};

class VoiceHeadset {
public:
    static constexpr uint32_t kRate = 8000;
    static constexpr uint32_t kBlockPcmBytes = 3200;   // 200 ms
    static constexpr uint32_t kBlockGsmBytes = 330;
    static constexpr uint32_t kCaptureBuffers = 2;
    static constexpr uint32_t kEncodedBuffers = 2;

    VoiceHeadset();
    ~VoiceHeadset();
    VoiceHeadset(const VoiceHeadset&) = delete;
    VoiceHeadset& operator=(const VoiceHeadset&) = delete;

    // The capture device (254 default, 255 default voice capture) and the chain; false (nothing
    // kept) when the device cannot be opened.
    bool Open(int device);
    void Close();
    bool IsOpen() const;
    void Start();
    void Stop();
    bool IsCapturing() const;
    // Carries the stages' posted requests (each step).
    void ApplyRequests();
    bool TakeBlock(VoiceHeadsetBlock* out);
    void ReleaseBlock(VoiceHeadsetBlock* block);

    float volume = 1.0f;

private:
    struct Chain;
    std::unique_ptr<Chain> chain_;
    bool capturing_ = false;
    uint8_t padded_[kBlockGsmBytes] = {};
    uint8_t silentFrame_[33] = {};
};
