// The lobby's file transfer through the session state and the joiner info:
// windows, losses, acknowledgements, the download's name and the readers'
// guards on block fields from the network.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetFileReceiver.h"
#include "Source/net/NetFileSender.h"
#include "base/KtlString.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"

namespace {

// One session state from `sender` read by `receiver` (false: dropped).
bool Deliver(FileSender* sender, FileReceiver* receiver, int* blocks = nullptr) {
    // The state makes a full round trip through one bit stream, so the writer and the reader are
    // checked against each other. With a null receiver the sender still writes its blocks but no
    // download takes them, which is how the tests lose a state on the way.
    SessionStateMessage out;
    out.slot = 1;
    out.fileSender = sender;
    BitStream s;
    s.BeginWrite();
    WriteSessionState(s, out);
    s.EndWrite();
    s.BeginRead();
    SessionStateMessage in;
    in.fileReceiver = receiver;
    const bool ok = ReadSessionState(s, &in);
    s.FreePackets();
    if (blocks != nullptr) *blocks = in.fileBlocks;
    return ok;
}

// The receiver's joiner info read back into the sender.
void Acknowledge(const FileReceiver& receiver, FileSender* sender) {
    JoinerInfo out;
    out.ackComplete = receiver.IsFinished();
    out.ackBase = receiver.GetBase();
    out.ackWindow = receiver.GetWindow();
    BitStream s;
    s.BeginWrite();
    WriteJoinerInfo(s, out);
    s.EndWrite();
    s.BeginRead();
    JoinerInfo in;
    // ASSERT_TRUE returns from this helper alone: after a failed read the sender gets no
    // acknowledgement, the failure is recorded and the calling test runs on.
    ASSERT_TRUE(ReadJoinerInfo(s, &in));
    s.FreePackets();
    AcknowledgeFileBlocks(sender, in.ackComplete, in.ackBase, in.ackWindow);
}

// A linear congruential generator whose unsigned state wraps modulo 2^32, so the same seed gives
// the same bytes on each run. The top byte of the state is used because the low bits of such a
// generator repeat after short periods.
std::string Bytes(size_t n, uint32_t seed) {
    std::string data(n, 0);
    for (char& c : data) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return data;
}

// A block field written by hand: base, then (position, block bytes) pairs, a name for block 0.
void WriteField(BitStream& s, uint32_t base, const std::vector<uint32_t>& positions, const char* name = "tst_orders.bin") {
    // A false bit announces a block list. A true bit stands alone and tells the receiver that the
    // transfer is over.
    s.WriteBool(false);
    s.WriteBits(base, 24);
    std::vector<uint8_t> block(kFileBlockBytes);
    for (uint32_t p : positions) {
        s.WriteBits(p, 8);
        // Positions count from 1, so the block index is base + p - 1: base 0 with position 1 is
        // block 0, base 35 with position 1 is block 35. The name must sit between the position and
        // the bytes of block 0, and nowhere else.
        if (base + p - 1 == 0) WriteNetString(s, name, 32);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(base + p);
        s.WriteBytes(block.data(), kFileBlockBytes);
    }
    // Position 0 ends the list, which is why real positions start at 1.
    s.WriteBits(0, 8);
}

// Feeds a handwritten field straight to the block reader, without a session state around it. A
// null receiver has the field parsed with nowhere to store the blocks.
bool ReadField(const std::function<void(BitStream&)>& writer, FileReceiver* receiver) {
    BitStream s;
    s.BeginWrite();
    writer(s);
    s.EndWrite();
    s.BeginRead();
    const bool ok = ReadFileBlocks(s, receiver, nullptr, nullptr);
    s.FreePackets();
    return ok;
}

class NetFileTransferTest : public ::testing::Test {
protected:
    // The tests use relative file names, so each one checks Entered() before it touches a file.
    TempFolder dir_{"sk_files", TempFolder::kEnterAsLevelRoot};
};

TEST_F(NetFileTransferTest, AFileOfMoreThanOneWindowArrivesWholeThroughLostStates) {
    ASSERT_TRUE(dir_.Entered());
    const std::string data = Bytes(100000, 7);   // 49 blocks, the last one partly filled
    dir_.Write("send/tst_orders.bin", data);
    const std::string path = dir_.At("send/tst_orders.bin");
    const char* names[] = {path.c_str()};
    FileSender sender;
    sender.Init(1, names);
    FileReceiver receiver;
    receiver.Init();

    // Every third session state and every second acknowledgement are lost.
    int states = 0;
    // The limit of 200 rounds turns a stalled transfer into a failed check below instead of an
    // endless loop.
    for (int round = 0; round < 200 && !receiver.IsFinished(); ++round) {
        SessionStateMessage lost;
        if (round % 3 == 2) {
            ASSERT_TRUE(Deliver(&sender, nullptr));
            continue;
        }
        int blocks = 0;
        ASSERT_TRUE(Deliver(&sender, &receiver, &blocks));
        EXPECT_LE(blocks, kFileBlocksPerState);
        ++states;
        // Rounds with round % 3 == 2 never get here, so out of every six rounds 0, 1, 3 and 4
        // deliver a state and only 0 and 4 are acknowledged. In between the sender works from an
        // outdated base and window.
        if (round % 2 == 0) Acknowledge(receiver, &sender);
        // The sender learns of progress through acknowledgements alone, so its base may lag behind
        // the receiver's but must not pass it. If it did, it would skip blocks that the receiver
        // still lacks.
        EXPECT_LE(sender.GetBase(), static_cast<int>(receiver.GetBase()));
    }
    ASSERT_TRUE(receiver.IsFinished());
    EXPECT_EQ(sender.GetBlockCount(), 0) << "released after the last file";
    EXPECT_TRUE(sender.IsEmpty());
    // At eight blocks a state, 49 blocks need at least seven states. The bound leaves room for
    // repeats caused by the losses, but not for a sender that keeps resending the same blocks.
    EXPECT_LT(states, 40);
    EXPECT_STREQ(receiver.GetName(), "tst_orders.bin");
    // Blocks travel at full size, so the download is a whole number of blocks long and the part of
    // the last one past the data is filled with zeros.
    EXPECT_EQ(ReadTextFile("dl_tst_orders.bin"), data + std::string(49 * kFileBlockBytes - data.size(), '\0'));
    EXPECT_FALSE(dir_.Exists("sendfile.dat"));

    // Finished: later states (nothing to send) and acknowledgements change nothing.
    ASSERT_TRUE(Deliver(&sender, &receiver));
    Acknowledge(receiver, &sender);
    EXPECT_TRUE(receiver.IsFinished());
}

TEST_F(NetFileTransferTest, NothingToSendFinishesWithoutADownloadAndMissingFilesArePassedOver) {
    ASSERT_TRUE(dir_.Entered());
    FileReceiver receiver;
    receiver.Init();
    FileSender empty;
    empty.Init(0, nullptr);
    // Starts at -1 so that the 0 expected below has to come from the state that was read.
    int blocks = -1;
    ASSERT_TRUE(Deliver(&empty, &receiver, &blocks));
    EXPECT_EQ(blocks, 0);
    EXPECT_TRUE(receiver.IsFinished());
    EXPECT_FALSE(receiver.IsReceiving());
    EXPECT_FALSE(dir_.Exists("sendfile.dat"));

    // A missing and an empty file: passed over, "nothing to send".
    dir_.Write("empty.bin", "");
    const char* names[] = {"missing.bin", "empty.bin"};
    FileSender sender;
    sender.Init(2, names);
    FileReceiver other;
    other.Init();
    // One state is enough to pass over both names and tell the receiver that nothing will come.
    ASSERT_TRUE(Deliver(&sender, &other));
    EXPECT_TRUE(other.IsFinished());
    EXPECT_TRUE(sender.IsEmpty());
}

TEST_F(NetFileTransferTest, TheReceiverShiftsItsWindowKeepsOnlyAPlainNameAndAbortDeletesTheDownload) {
    ASSERT_TRUE(dir_.Entered());
    // Blocks 0, 2 and 1 in that order: base 3, window 0.
    FileReceiver receiver;
    receiver.Init();
    const std::vector<uint32_t> order[] = {{1}, {3}, {2}};
    // Bit i of the window stands for block base + i. After blocks 0 and 2 the base is 1 and block
    // 2 is bit 1, hence window 2. Block 1 then closes the gap, and the base slides over both
    // blocks to 3.
    const uint32_t bases[] = {1, 1, 3};
    const uint32_t windows[] = {0, 2, 0};
    for (int i = 0; i < 3; ++i) {
        // The field keeps base 0 while the receiver's base moves on: positions count from the base
        // in the field, not from the receiver's own. Only the first pass holds block 0 and so
        // carries the name.
        ASSERT_TRUE(ReadField([&](BitStream& s) { WriteField(s, 0, order[i], "../../up/tst_orders.bin"); }, &receiver));
        EXPECT_EQ(receiver.GetBase(), bases[i]) << i;
        EXPECT_EQ(receiver.GetWindow(), windows[i]) << i;
    }
    EXPECT_TRUE(dir_.Exists("sendfile.dat"));
    // Blocks outside the window mark nothing: 3 + 32 is too far, 1 is below the base.
    ASSERT_TRUE(ReadField([](BitStream& s) { WriteField(s, 3, {}); }, &receiver));
    // With base 3 the window covers blocks 3 to 34, so block 35 is the first one beyond it. The
    // field is well formed and reads as true; its block is merely not taken.
    ASSERT_TRUE(ReadField([](BitStream& s) { WriteField(s, 35, {1}); }, &receiver));
    EXPECT_EQ(receiver.GetWindow(), 0u);
    EXPECT_EQ(receiver.GetBase(), 3u);
    // The lone true bit ends the transfer and gives sendfile.dat its final name. The size of three
    // blocks checked below shows that block 35 was not written either.
    ASSERT_TRUE(ReadField([](BitStream& s) { s.WriteBool(true); }, &receiver));
    EXPECT_TRUE(receiver.IsFinished());
    EXPECT_TRUE(dir_.Exists("dl_tst_orders.bin")) << "the directory part is dropped";
    EXPECT_FALSE(dir_.Exists("../up"));
    EXPECT_EQ(ReadTextFile("dl_tst_orders.bin").size(), 3u * kFileBlockBytes);

    // A join that ends mid-download leaves no download file.
    FileReceiver aborted;
    aborted.Init();
    ASSERT_TRUE(ReadField([](BitStream& s) { WriteField(s, 0, {1, 2}); }, &aborted));
    EXPECT_TRUE(dir_.Exists("sendfile.dat"));
    aborted.Abort();
    EXPECT_FALSE(dir_.Exists("sendfile.dat"));
}

TEST_F(NetFileTransferTest, MalformedBlockFieldsDropTheStateAndWriteNothing) {
    ASSERT_TRUE(dir_.Entered());
    struct Case {
        const char* what;
        std::function<void(BitStream&)> writer;
    };
    const Case cases[] = {
        {"nine blocks", [](BitStream& s) { WriteField(s, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}); }},
        {"a position past the window", [](BitStream& s) { WriteField(s, 0, {33}); }},
        {"a field cut short", [](BitStream& s) {
             s.WriteBool(false);
             s.WriteBits(0, 24);
             // Position 2 is block 1, so no name is due and the reader goes straight to the
             // block's bytes, of which only one follows.
             s.WriteBits(2, 8);
             s.WriteBits(0xAB, 8);
         }},
    };
    for (const Case& c : cases) {
        FileReceiver receiver;
        receiver.Init();
        // A bad field must be refused as a whole. In the nine-block case eight good blocks come
        // before the excess one, yet the base stays 0 and no download file appears.
        EXPECT_FALSE(ReadField(c.writer, &receiver)) << c.what;
        // The same fields must fail without a receiver too, so the checks cannot depend on a
        // download being open.
        EXPECT_FALSE(ReadField(c.writer, nullptr)) << c.what;
        EXPECT_FALSE(receiver.IsReceiving()) << c.what;
        EXPECT_EQ(receiver.GetBase(), 0u) << c.what;
        EXPECT_FALSE(dir_.Exists("sendfile.dat")) << c.what;
    }
    // Eight blocks are the most a state carries.
    FileReceiver receiver;
    receiver.Init();
    EXPECT_TRUE(ReadField([](BitStream& s) { WriteField(s, 0, {1, 2, 3, 4, 5, 6, 7, 8}); }, &receiver));
    EXPECT_EQ(receiver.GetBase(), 8u);
    receiver.Abort();
}

TEST_F(NetFileTransferTest, AcknowledgementsPastTheFileOrBelowTheBaseMarkNothing) {
    ASSERT_TRUE(dir_.Entered());
    dir_.Write("three.bin", Bytes(3 * kFileBlockBytes, 3));
    const char* names[] = {"three.bin"};
    FileSender sender;
    sender.Init(1, names);
    ASSERT_TRUE(Deliver(&sender, nullptr));   // loads the file: 3 blocks
    ASSERT_EQ(sender.GetBlockCount(), 3);
    AcknowledgeFileBlocks(&sender, false, 0, 0xFFFFFFF8u);   // blocks 3-31 lie past the file
    EXPECT_EQ(sender.GetBase(), 0);
    EXPECT_EQ(sender.GetWindow(), 0u);
    // Bit 1 marks block 1 alone. Block 0 is still missing, so the base cannot move and the bit
    // stays in the window.
    AcknowledgeFileBlocks(&sender, false, 0, 0x2u);
    EXPECT_EQ(sender.GetWindow(), 0x2u);
    // 0xFFFFFF is the largest base that fits the 24-bit field. It is cut to the block count, 3,
    // and no window bits remain because no block lies beyond that.
    AcknowledgeFileBlocks(&sender, false, 0xFFFFFF, 0xFFFFFFFFu);   // a base past the end: the end
    EXPECT_EQ(sender.GetBase(), 3);
    EXPECT_EQ(sender.GetWindow(), 0u);
    // A completed acknowledgement carries base 0 here, and that must not pull the sender back from
    // the end.
    AcknowledgeFileBlocks(&sender, true, 0, 0);
    EXPECT_EQ(sender.GetBase(), 3);
    // The next state moves past the file: nothing more to send.
    FileReceiver receiver;
    receiver.Init();
    ASSERT_TRUE(Deliver(&sender, &receiver));
    EXPECT_TRUE(receiver.IsFinished());
    EXPECT_TRUE(sender.IsEmpty());
}

}  // namespace
