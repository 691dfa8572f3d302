// Journal uploads as the client update and the game update carry them: the
// client's section, the host's reader, the acknowledgement back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/ReadTextFile.h"
#include "support/TempFolder.h"
#include "Source/core/StaticRegistration.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetJournal.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "base/ConsoleEntry.h"

namespace {

// Fixture in which client and host share one process and one set of journal globals. The streams
// are passed by hand from the writing functions to the reading ones, so the sections are tested
// without a socket.
class NetJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Entered());
        // Journal, player table and transport are globals, so they are reset before the names are
        // set and again in TearDown.
        ResetNetJournal();
        ResetNetPlayerTable();
        NetResetTransport(false);
        SetNetPlayerName(2, "tst_trooper");
        SetNetPlayerName(3, "a b");
        SetPlayerSlotInUse(2, true);
        SetPlayerSlotInUse(3, true);
    }
    void TearDown() override {
        ResetNetJournal();
        ResetNetPlayerTable();
        NetResetTransport(false);
    }
    // One client update from `slot` into the host and the host's acknowledgement back; the section's bits.
    static int Round(int slot) {
        // The acknowledgement goes back in the same round, so the client can move on to its next
        // message in the next one. Calling this in a loop is what drives an upload forward.
        BitStream c;
        c.BeginWrite();
        NetWriteJournalSection(c);
        // Taken before EndWrite, so it measures what the section itself wrote.
        const int bits = c.GetWrittenBits();
        c.EndWrite();
        c.BeginRead();
        NetReadJournalSection(c, slot);
        c.FreePackets();
        Ack(slot);
        return bits;
    }
    static void Ack(int slot) {
        BitStream a;
        a.BeginWrite();
        NetWriteJournalAck(a, slot);
        a.EndWrite();
        a.BeginRead();
        NetReadJournalAck(a);
        a.FreePackets();
    }
    // A hand-made section into the host.
    static void Host(int slot, const std::function<void(BitStream&)>& write) {
        BitStream s;
        s.BeginWrite();
        write(s);
        // A marker behind the section. If the reader takes a bit too many or too few, even for a
        // message it refuses, the 12 bits read back differ and the check below fails.
        s.WriteBits(0xABC, 12);
        s.EndWrite();
        s.BeginRead();
        NetReadJournalSection(s, slot);
        EXPECT_EQ(s.ReadBits(12), 0xABCu) << "the section was read to its end";
        s.FreePackets();
    }
    // Writes two flag bits, section present and announcement, then the sequence and a bit for the
    // name. A null name ends there: it is the empty announcement that closes an upload, and no
    // size follows.
    static void Announce(BitStream& s, uint32_t sequence, const char* name, uint32_t size) {
        s.WriteBool(true);
        s.WriteBool(true);
        s.WriteBits(sequence, 32);
        s.WriteBool(name != nullptr);
        if (name == nullptr) return;
        WriteNetString(s, name, 64);
        s.WriteBits(size, 32);
    }
    static void Chunk(BitStream& s, uint32_t sequence, const std::string& bytes, int length = -1) {
        s.WriteBool(true);
        s.WriteBool(false);
        s.WriteBits(sequence, 32);
        // Ten bits can carry lengths up to 1023, more than the 1,012 bytes of a full chunk, so the
        // host has to check the length it reads.
        s.WriteBits(static_cast<uint32_t>(length >= 0 ? length : static_cast<int>(bytes.size())), 10);
        s.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
    }
    TempFolder dir_{"sk_journal", TempFolder::kEnterAsLevelRoot};
};

TEST_F(NetJournalTest, AClientsJournalsReachTheHostsPlayerFolderChunkByChunk) {
    EXPECT_EQ(Round(2), 1) << "off: one 0 bit";
    std::string big;
    // 2,500 bytes make chunks of 1,012, 1,012 and 476. The repeating alphabet does not line up
    // with them, so a lost or swapped chunk changes the text.
    for (int i = 0; i < 2500; ++i) big += static_cast<char>('a' + i % 26);
    dir_.Write("journal_m_0.dat", big);
    dir_.Write("values_l_1.dat", "tail");
    SetJournalUploadsAccepted(true);
    NetStartJournal();
    // The limit of 40 rounds keeps a stalled upload from hanging the test.
    for (int i = 0; i < 40 && IsNetJournalSending(); ++i) Round(2);
    EXPECT_FALSE(IsNetJournalSending());
    // The folder is the player's name cut to eight characters, so "tst_trooper" becomes
    // "tst_troo".
    EXPECT_EQ(ReadTextFile("tst_troo/journal_m_0.dat"), big) << "three chunks of at most 1,012 bytes";
    EXPECT_EQ(ReadTextFile("tst_troo/values_l_1.dat"), "tail");
    EXPECT_EQ(ReadTextFile("journal_m_0.dat"), "") << "sent journals are removed";
    EXPECT_EQ(GetJournalUploader(), -1) << "the empty announcement ended the upload";
    EXPECT_FALSE(IsSlotInHostMask(2)) << "and disconnected the uploader";

    int kind = 7, number = 0;
    char name[32];
    NetJournalFileName(&kind, &number, name, sizeof name);
    EXPECT_STREQ(name, "journal_f_1.dat");
    // Eight characters and the terminator. In the rows below a space or a slash ends the name, so
    // "a b" gives "a" and "ab/cd" gives "ab"; "../x" has nothing usable in front and falls back to
    // "player".
    char folder[9];
    for (auto [player, expected] : {std::pair{"a b", "a"}, std::pair{"../x", "player"}, std::pair{"ab/cd", "ab"},
                                    std::pair{"zed", "player"}, std::pair{"abcdefghijk", "abcdefgh"}}) {
        MakeJournalFolderName(player, folder);
        EXPECT_STREQ(folder, expected) << player;
    }
}

// The console's two switches: the client's sender starts, the host takes the upload once its switch is on.
TEST_F(NetJournalTest, TheConsoleStartsTheSenderAndTurnsTheHostsUploadsOnAndOff) {
    RegisterStaticObjects();
    dir_.Write("journal_f_0.dat", "head");
    EXPECT_EQ(ConsoleExecute(nullptr, "net.sendjournal"), 1);
    EXPECT_TRUE(IsNetJournalSending());
    // The host ignores the announcement while its switch is off, so the client goes on repeating
    // it and loses nothing: the same upload completes once the switch is on.
    for (int i = 0; i < 5; ++i) Round(2);
    EXPECT_TRUE(IsNetJournalSending()) << "a host that refuses never acknowledges the announcement";
    EXPECT_EQ(GetJournalUploader(), -1);
    EXPECT_EQ(ConsoleExecute(nullptr, "net.acceptjournals"), 1);
    EXPECT_TRUE(GetJournalUploadsAccepted());
    for (int i = 0; i < 10 && IsNetJournalSending(); ++i) Round(2);
    EXPECT_FALSE(IsNetJournalSending());
    EXPECT_EQ(ReadTextFile("tst_troo/journal_f_0.dat"), "head");
    EXPECT_EQ(ConsoleExecute(nullptr, "net.acceptjournals"), 1);
    EXPECT_FALSE(GetJournalUploadsAccepted()) << "without a value the switch flips";
    // Run twice because a command that flipped its value would be off again after the second time.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ConsoleExecute(nullptr, "net.acceptjournals 1"), 1);
        EXPECT_TRUE(GetJournalUploadsAccepted()) << "a value sets it, at every load alike";
    }
    EXPECT_EQ(ConsoleExecute(nullptr, "net.acceptjournals 0"), 1);
    EXPECT_FALSE(GetJournalUploadsAccepted());
}

// Every size and length read from the section is checked; a skipped message leaves the stream in step.
TEST_F(NetJournalTest, TheHostSkipsOthersRepeatsAndRefusesWhatDoesNotFit) {
    Host(3, [](BitStream& s) { Announce(s, 1, "off.dat", 4); });
    EXPECT_EQ(GetJournalUploader(), -1) << "uploads are off by default";
    SetJournalUploadsAccepted(true);
    // Announces 6 bytes, which the chunks below are measured against.
    Host(3, [](BitStream& s) { Announce(s, 1, "sixteen-chars.da", 6); });
    EXPECT_EQ(GetJournalUploader(), 3);
    // Carries the sequence that is due next, so the slot is the one thing wrong with it.
    Host(2, [](BitStream& s) { Chunk(s, 2, "other!"); });
    Host(3, [](BitStream& s) { Announce(s, 1, "sixteen-chars.da", 6); });
    EXPECT_EQ(GetJournalAcceptedSequence(), 1u) << "another slot's chunk and a repeat are skipped";
    Host(3, [](BitStream& s) { Chunk(s, 2, "abc"); });
    // The first chunk took 3 of the 6 bytes, so 4 more would pass the announced size. What was
    // already written stays in the file.
    Host(3, [](BitStream& s) { Chunk(s, 3, "defg"); });
    EXPECT_EQ(GetJournalUploader(), -1) << "4 bytes where 3 were left: the upload ends";
    EXPECT_EQ(ReadTextFile("a/toolong.dat"), "abc") << "a name of 16 characters";

    // One byte over the limit, to test its very edge. Sequence 1 is used again because the earlier
    // upload has ended.
    Host(3, [](BitStream& s) { Announce(s, 1, "huge.dat", kJournalMaxUploadBytes + 1); });
    EXPECT_EQ(GetJournalUploader(), -1) << "more than 16 MB";
    // The announced 2,000 bytes would hold the 1,020 that follow, so the refusal must come from
    // the chunk's own limit of 1,012.
    Host(3, [](BitStream& s) { Announce(s, 1, "..", 2000); });
    Host(3, [](BitStream& s) { Chunk(s, 2, std::string(1020, 'x')); });
    EXPECT_EQ(GetJournalUploader(), -1) << "a chunk longer than the buffer";
    // The name is replaced by the same fallback as the overlong one, so the file is still written
    // in the player's folder, where "z" takes the place of "abc".
    Host(3, [](BitStream& s) { Announce(s, 1, "c:x", 1); });
    Host(3, [](BitStream& s) { Chunk(s, 2, "z"); });
    EXPECT_EQ(ReadTextFile("a/toolong.dat"), "z") << "no path separators";
}

}  // namespace
