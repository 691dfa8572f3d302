// A joiner's side of the lobby's file transfer: the blocks the host's session
// states carry are written into "sendfile.dat" in the working folder, the
// 32-block window of received blocks is acknowledged in each joiner info, and
// when the host reports "nothing (more) to send" the download is moved to
// "dl_NAME" (NAME from block 0, its directory part dropped).
//
//   FileReceiver r; r.Init();
//   ReadFileBlocks(stream, &r);    // the block field of each session state
//   WriteFileAck(stream, &r);      // in each joiner info
//   r.Abort();                     // the join ends: the download is deleted
//   SetFileTransfersAccepted(true);  // a joiner takes files only when this is set
//
// A block outside the window (below its base or 32 or more past it) or past
// 64 MB is not written. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/Win32.h"

class BitStream;

class FileReceiver {
public:
    FileReceiver() = default;
    ~FileReceiver();   // closes the download (it stays for Abort to delete)
    FileReceiver(const FileReceiver&) = delete;
    FileReceiver& operator=(const FileReceiver&) = delete;

    // Not finished, not receiving, base 0, window 0, no download open.
    void Init();
    // Closes an open download and deletes "sendfile.dat".
    void Abort();
    // Finished without a download: a joiner that does not take files acknowledges every transfer as done.
    void Decline();

    bool IsFinished() const { return finished_; }
    bool IsReceiving() const { return receiving_; }
    uint32_t GetBase() const { return base_; }
    uint32_t GetWindow() const { return window_; }
    const char* GetName() const { return name_; }

private:
    friend bool ReadFileBlocks(BitStream& s, FileReceiver* receiver, bool* done, int* blocks);

    void Finish();
    void Take(uint32_t block, const uint8_t* data);
    void Close();

    char name_[32] = {};
    bool finished_ = false;
    bool receiving_ = false;
    uint32_t base_ = 0;
    uint32_t window_ = 0;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    // The blocks of one session state, kept until the whole field has been read.
    std::vector<uint8_t> staged_;
};

// Whether this machine takes the files a host sends when it joins (off unless enabled).
void SetFileTransfersAccepted(bool on);
bool GetFileTransfersAccepted();

// The block field of a session state. With a receiver the blocks are taken
// once the whole field has been read; null reads and drops them. False (the
// message is dropped, nothing taken) for more than eight blocks, a position
// outside 1-32 or a field cut short. `done` and `blocks` (optional): the
// "nothing to send" bit and the number of blocks read.
bool ReadFileBlocks(BitStream& s, FileReceiver* receiver, bool* done, int* blocks);
// The acknowledgement field of a joiner info (null: finished).
void WriteFileAck(BitStream& s, const FileReceiver* receiver);
// The same field from its three values.
void WriteFileAckField(BitStream& s, bool finished, uint32_t base, uint32_t window);
