// The session browser's rows as the browser screen calls them, over a finder
// that lists sessions the way the session service reports them: the filters,
// the sort modes (favourites first), the rules of the selection, the stored
// filter choices, the password check of an online join and quick match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Source/core/PlayerProfile.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/shell/NetworkCallbacksLocal.h"
#include "Source/shell/SessionListSort.h"
#include "Source/shell/ShellScriptFixture.h"

namespace {

// What differs between the listed sessions; List gives them the same player limit, bots and
// version.
struct Listed {
    const char* name;
    const char* map;
    int players;
    int serverType;
};

// Sessions are put straight into the finder that the browser's callback made, so filters, sorting
// and joining run on known rows without another machine answering.
class SessionBrowserCallbacksTest : public ShellScriptTest {
protected:
    void SetUp() override {
        ShellScriptTest::SetUp();
        // Stands in for the browser screen: the repaint functions just count their calls, and
        // Names joins the names of the rows in their present order, so one text shows both what is
        // listed and how it is sorted.
        ASSERT_EQ(RunShellScript(R"lua(
            ifs_mp_sessionlist = {paints = 0, extra = 0}
            ScriptCB_AddIFScreen("ifs_mp_sessionlist")
            ScriptCB_EndIFScreen("ifs_mp_sessionlist")
            function ifs_mp_sessionlist:RepaintListbox() self.paints = self.paints + 1 end
            function ifs_mp_sessionlist:RepaintExtraInfo() self.extra = self.extra + 1 end
            function ifs_mp_sessionlist:ClearListbox() end
            mpsessionlist_listbox_layout = {SelectedIdx = 1, CursorIdx = 1}
            function Names()
                local t = {}
                for i, row in ipairs(mpsessionlist_listbox_contents) do t[i] = row.namestr end
                return table.concat(t, ",")
            end
        )lua"), 0);
    }
    // The finder, the join object, the sort state and the profiles are global and would reach the
    // next test. The pointers are set to null after the delete, which makes a second clean-up
    // harmless.
    void TearDown() override {
        delete g_netFindGame;
        g_netFindGame = nullptr;
        delete g_netJoinGame;
        g_netJoinGame = nullptr;
        ResetSessionListState();
        ClearJoinError();
        NetSetConnectionType(0);
        ResetNetSessionFlow();
        ResetProfiles();
        ShellScriptTest::TearDown();
    }
    // A finder started by the browser's row, listing the sessions.
    void List(const std::vector<Listed>& sessions) {
        ASSERT_EQ(Run("ScriptCB_BeginSessionList()"), 0);
        ASSERT_NE(g_netFindGame, nullptr);
        // Sized before the loop, because the sessions take pointers into this vector and growing
        // it later would move the elements away from them.
        lobbies_.resize(sessions.size());
        for (size_t i = 0; i < sessions.size(); ++i) {
            FoundSession found;
            found.address.hasAddress = 1;
            found.address.ip = 0x0100007Fu;
            // The sessions share one ip, so the port, 4000 for the first and 4003 for the fourth,
            // is what makes their addresses different.
            found.address.port = 4000 + static_cast<uint32_t>(i);
            std::strcpy(found.gameName, sessions[i].name);
            std::strcpy(found.version, GetNetVersionText());
            found.summary.playerCount = sessions[i].players;
            found.summary.playerLimit = 16;
            std::strcpy(lobbies_[i].details.missionName, sessions[i].map);
            lobbies_[i].details.serverType = sessions[i].serverType;
            lobbies_[i].details.bots = 7;
            // Just the first session asks for a password, while the digest below is filled in for
            // all of them.
            lobbies_[i].details.hasPassword = i == 0;
            std::memset(lobbies_[i].passwordDigest, 0x5A, sizeof lobbies_[i].passwordDigest);
            found.lobbyData = &lobbies_[i];
            // The address has to be known to the finder before the update can fill in the
            // session's data.
            ASSERT_TRUE(FinderAddSession(found.address));
            FinderUpdateSession(found);
        }
        ASSERT_EQ(Eval("ScriptCB_UpdateSessionList()"), "1");
    }
    // The rules the lobby data told, as a details reply gives them.
    void GiveDetails() {
        // The base pointer is cast to the finder class that holds the entries. The const is cast
        // away as well, since the entry is offered for reading only and the test writes into it.
        auto* finder = static_cast<CNetFindGame*>(g_netFindGame);
        for (size_t i = 0; i < lobbies_.size(); ++i) {
            // Relies on the finder keeping the sessions in the order in which List added them, so
            // that entry i belongs to lobby i.
            auto* entry = const_cast<FinderEntry*>(finder->GetValidEntry(static_cast<int>(i)));
            entry->hasDetails = true;
            entry->details = lobbies_[i].details;
        }
    }
    // A member and not a local of List, because the found sessions point into it for as long as
    // the finder is used.
    std::vector<OnlineLobbyDetails> lobbies_;
};

// Upper and lower case are mixed on purpose: by plain character codes the order would be Charlie,
// Delta, alpha, bravo, while the tests expect alpha, bravo, Charlie, Delta.
const std::vector<Listed> kSessions = {
    {"Delta", "abc1g_con", 3, 1}, {"alpha", "abc1c_ass", 8, 2}, {"Charlie", "xyz1g_eli", 5, 1},
    {"bravo", "abc2g_ctf", 1, 6},
};

// The cases mostly set one text at a time, so that a wrong row points to one filter.
TEST_F(SessionBrowserCallbacksTest, FiltersHideSessions) {
    List(kSessions);
    // By position the texts are name, minimum players, map, era, ping, server type and game mode.
    // A minimum of '4' keeps alpha with 8 and Charlie with 5, and drops Delta with 3 and bravo
    // with 1.
    struct Case {
        const char* filters;   // the seven texts
        const char* names;     // what stays listed, in the default order (by name)
    } cases[] = {
        {"'', '', '', '', '', '', ''", "alpha,bravo,Charlie,Delta"},
        {"'', '', '', '', '', '', 'ass'", "alpha,Charlie"},           // "ass" also shows "eli"
        {"'', '', '', '', '', '', 'con'", "Delta"},
        {"'LT', '', '', '', '', '', ''", "Delta"},                    // name part, any case
        {"'', '4', '', '', '', '', ''", "alpha,Charlie"},             // minimum players
        {"'', '', 'abc1g_con', '', '', '', ''", "alpha,Delta"},       // map prefix "abc1"
        {"'', '', '', 'common.era.qmo', '', '', ''", "alpha"},        // era letter c
        {"'', '', '', '', '', 'ifs.mp.sessionlist.servertypes.pcdedicated', ''", "alpha"},
        {"'', '', 'ifs.gsprofile.all', '', '9999', '', 'ifs.gsprofile.all'", "alpha,bravo,Charlie,Delta"},
        {"'', '', '', '', '5', '', ''", ""},                          // pings of 9.999 s
    };
    // A call replaces the filters of the one before it: after the server type case has left alpha
    // alone, the next case lists the four sessions again.
    for (const Case& c : cases) {
        ASSERT_EQ(Run((std::string("ScriptCB_ApplyFilters(") + c.filters + ")").c_str()), 0) << c.filters;
        EXPECT_EQ(Eval("Names()"), c.names) << c.filters;
    }
    // The repaint count is compared as well as the rows, because a rejected call must not even
    // redraw the list.
    const int paints = std::stoi(Eval("ifs_mp_sessionlist.paints"));
    ASSERT_EQ(Run("ScriptCB_ApplyFilters('', '', '', '', '', '', 7)"), 0);
    EXPECT_EQ(Eval("ifs_mp_sessionlist.paints"), std::to_string(paints)) << "a number among the texts: nothing";
    ASSERT_EQ(Run("ScriptCB_ApplyFilters('x')"), 0);
    EXPECT_EQ(Eval("Names()"), "");
}

// The direction depends on the mode chosen before, so the cases are one sequence and cannot be
// reordered freely.
TEST_F(SessionBrowserCallbacksTest, SortModesReverseOnTheSecondChoiceAndKeepFavouritesFirst) {
    List(kSessions);
    // The mode in force before the scripts have chosen one.
    EXPECT_EQ(Eval("ScriptCB_GetSessionSortMode()"), "4");
    // Choosing another mode starts in its forward direction again. Mode 5 goes by map, abc1c,
    // abc1g, abc2g, xyz1g, hence alpha, Delta, bravo, Charlie. Mode 8 puts the fuller sessions
    // first: 8, 5, 3 and 1 players.
    struct Case {
        int mode;
        const char* names;
    } cases[] = {
        {2, "alpha,bravo,Charlie,Delta"}, {2, "Delta,Charlie,bravo,alpha"},   // the same mode twice reverses
        {2, "alpha,bravo,Charlie,Delta"},                                     // and a third time back
        {3, "alpha,bravo,Charlie,Delta"},                                     // dedicated ranks high
        {5, "alpha,Delta,bravo,Charlie"}, {7, "alpha,Delta,bravo,Charlie"},   // map; mode text
        {6, "alpha,bravo,Charlie,Delta"},                                     // era letter, ties by name
        {8, "alpha,Charlie,Delta,bravo"}, {0, "alpha,Charlie,Delta,bravo"},   // players; 0 reads as 1
        {12, "alpha,Charlie,Delta,bravo"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(("ScriptCB_SetSessionSortMode(" + std::to_string(c.mode) + ")").c_str()), 0);
        EXPECT_EQ(Eval("Names()"), c.names) << c.mode;
    }
    EXPECT_EQ(Eval("ScriptCB_GetSessionSortMode()"), "8") << "12 held to 8";
    ASSERT_EQ(Run("ScriptCB_SetSessionSortMode(0)"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetSessionSortMode()"), "1");

    // "alpha" stops being a favourite: last in both directions of the name order.
    ASSERT_EQ(Run("ScriptCB_SetSessionSortMode(2)"), 0);
    // The first argument is the place in the shown list, where alpha stands first. The rows are
    // sorted again at once, without another call from the script.
    ASSERT_EQ(Run("ScriptCB_SetAsFavorite(1, false)"), 0);
    EXPECT_EQ(Eval("Names()"), "bravo,Charlie,Delta,alpha");
    // The second choice turns the order within the favourites around, but alpha stays behind them.
    ASSERT_EQ(Run("ScriptCB_SetSessionSortMode(2)"), 0);
    EXPECT_EQ(Eval("Names()"), "Delta,Charlie,bravo,alpha");
    EXPECT_EQ(Eval("mpsessionlist_listbox_contents[4].bFavorite"), "false");
}

// A sort needs a comparison that calls equal entries equal in both directions; otherwise two
// entries could each claim to come before the other.
TEST_F(SessionBrowserCallbacksTest, TheComparisonsAreOrders) {
    FinderSessionInfo info;
    std::strcpy(info.name, "Same");
    const SessionSortEntry a = MakeSessionSortEntry(info, true, 0);
    std::strcpy(info.name, "sAME");
    SessionSortEntry b = MakeSessionSortEntry(info, true, 1);
    // The two names differ just in case and the entries in their index, and neither may decide in
    // any of the eight modes.
    for (int mode = 1; mode <= 8; ++mode) {
        EXPECT_EQ(CompareSessions(a, b, mode), 0) << mode;
        EXPECT_EQ(CompareSessionsReversed(a, b, mode), 0) << mode << ": equal entries are equal reversed too";
    }
    std::strcpy(info.mapName, "abc");   // shorter than five: no era letter read
    const SessionSortEntry shortName = MakeSessionSortEntry(info, true, 0);
    // The fifth character is the era letter. By its plain code "I" would come after "B"; counted
    // as "A" it comes before, which the last check below needs.
    std::strcpy(info.mapName, "abcdI");   // "I" counts as "A"
    b = MakeSessionSortEntry(info, true, 1);
    std::strcpy(info.mapName, "abcdB");
    const SessionSortEntry eraB = MakeSessionSortEntry(info, true, 2);
    // The names are equal apart from case, so the result comes from the maps: no era letter first,
    // then "I" read as "A", then "B".
    EXPECT_LT(CompareSessions(shortName, b, 6), 0);
    EXPECT_LT(CompareSessions(b, eraB, 6), 0);
}

// The sort orders compact keys and breaks their ties with the whole comparison: whatever the entries, the
// order it gives must be the whole comparison's. Many ties (short alphabets, shared prefixes, equal pings and
// counts) and values no key holds (negative pings, huge counts) are mixed in.
TEST_F(SessionBrowserCallbacksTest, TheSortedOrderIsTheComparisonsOrderForEveryModeAndDirection) {
    // A fixed start value gives the same entries in each run, so a failure can be repeated.
    uint32_t seed = 7u;
    // Gives a number from 0 to n - 1. The lowest eight bits are dropped, because in a generator of
    // this kind the low bits repeat after very few steps.
    const auto pick = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    // The first four rounds use ordinary values; rounds 4 and 5 each put one entry without a key
    // in the middle, at index 150, and the whole order must still be right.
    for (int round = 0; round < 6; ++round) {
        std::vector<SessionSortEntry> entries;
        for (int i = 0; i < 300; ++i) {
            FinderSessionInfo info;
            // Three first letters, two cases of "b", a middle part or none and two last letters
            // make 24 names, 12 when case is ignored, so 300 entries are bound to share many.
            std::snprintf(info.name, sizeof info.name, "%c%c%s%c", 'a' + pick(3), pick(2) == 0 ? 'B' : 'b',
                          pick(3) == 0 ? "" : "tst session", 'a' + pick(2));
            // The letter after the digit is the fifth character, the era letter, and "C" is among
            // the choices to mix the cases.
            std::snprintf(info.mapName, sizeof info.mapName, "tst%d%c_%s", pick(2), "cgirC"[pick(5)],
                          pick(4) == 0 ? "con" : pick(2) == 0 ? "ctf" : "conquest_long");
            // About one map in twenty is too short to have an era letter.
            if (pick(20) == 0) std::strcpy(info.mapName, "ab");
            info.playerLimit = 8 + pick(3);
            info.playerCount = pick(4);
            info.ping = static_cast<float>(pick(4)) / 10.0f;
            // Negative zero compares equal to zero but has other bits, so a key made from the raw
            // bits would wrongly tell the two apart.
            if (pick(50) == 0) info.ping = -0.0f;
            if (round == 4 && i == 150) info.ping = -0.5f;       // no key for a negative ping
            if (round == 5 && i == 150) info.playerCount = 70000;   // nor for a count beyond 16 bits
            info.serverType = 1 + pick(6);
            entries.push_back(MakeSessionSortEntry(info, pick(5) == 0, i));
        }
        for (int mode = 1; mode <= 8; ++mode)
            for (bool forward : {true, false}) {
                // The result holds indices into entries, which itself stays in place and can be
                // used again for the next mode and direction.
                const std::vector<uint32_t> order = SortSessionOrder(entries, mode, forward);
                ASSERT_EQ(order.size(), entries.size());
                // With the length already checked, finding all the indices means that none is lost
                // and none comes twice.
                std::vector<bool> seen(entries.size());
                for (uint32_t i : order) seen[i] = true;
                EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(entries.size()));
                // Comparing neighbours is enough, because the comparison is an order: if each
                // entry may stand before the next, it may stand before the later ones too.
                for (size_t i = 1; i < order.size(); ++i) {
                    const SessionSortEntry& a = entries[order[i - 1]];
                    const SessionSortEntry& b = entries[order[i]];
                    // The reversed comparison is a function of its own and not the forward one
                    // negated, since favourites come first in both directions.
                    const int c = forward ? CompareSessions(a, b, mode) : CompareSessionsReversed(a, b, mode);
                    // Zero is allowed, as tied entries may stand either way round. The check stops
                    // at the first wrong place and names both entries, instead of reporting
                    // hundreds that follow from it.
                    ASSERT_LE(c, 0) << "round " << round << ", mode " << mode << (forward ? "" : " reversed") << ", place "
                                    << i << ": " << a.name << " " << a.mapName << " " << a.ping << " before " << b.name
                                    << " " << b.mapName << " " << b.ping;
                }
            }
    }
}

// Two things are followed here: the rules panel for a good selection, and joins from selections
// that point at no session.
TEST_F(SessionBrowserCallbacksTest, TheSelectionsRulesAndTheBadRowsSelectNothing) {
    List(kSessions);
    ASSERT_EQ(Run("ScriptCB_SetSessionSortMode(2)"), 0);
    EXPECT_EQ(Eval("mpsessionlist_listbox_layout.SelectedIdx"), "1") << "the first sorted is selected";
    ASSERT_EQ(Run("ScriptCB_GetExtraSessionInfo()"), 0);
    EXPECT_EQ(Eval("#mpsessionlist_serverinfo_contents"), "0") << "no rules known yet";
    // The same request is made before and after this, so the change from 0 rows to 12 comes from
    // the details alone.
    GiveDetails();
    ASSERT_EQ(Run("ScriptCB_GetExtraSessionInfo()"), 0);
    EXPECT_EQ(Eval("#mpsessionlist_serverinfo_contents"), "12");
    EXPECT_EQ(Eval("ScriptCB_ununicode(mpsessionlist_serverinfo_contents[1].text)"), "alpha");
    EXPECT_EQ(Eval("#mpsessionlist_playerlist_contents"), "0");
    // Both requests repainted the panel, the one that found no rules as well, so that text of an
    // earlier selection does not stay on the screen.
    EXPECT_EQ(Eval("ifs_mp_sessionlist.extra"), "2");

    for (const char* bad : {"0", "99", "-3"}) {
        // The bad number goes into the selected place and into the row's own session index, so
        // neither can lead to a session by way of the other.
        const std::string select = std::string("mpsessionlist_listbox_layout.SelectedIdx = ") + bad +
                                   " mpsessionlist_listbox_contents = {{sessionIdx = " + bad + "}}";
        ASSERT_EQ(Run(select.c_str()), 0);
        ASSERT_EQ(Run("ScriptCB_BeginJoin()"), 0);
        EXPECT_EQ(g_netJoinGame, nullptr) << bad;
        EXPECT_EQ(Eval("ScriptCB_IsBadNetworkConnection()"), "false") << bad;
    }
}

TEST_F(SessionBrowserCallbacksTest, AWrongPasswordOnlineSetsJoinError2) {
    List(kSessions);
    // Set after the list is made; TearDown puts the type back to 0 for the next test.
    NetSetConnectionType(2);
    // The lobby digests are filled with one repeated byte, which the digest of 'wrong' does not
    // match.
    ASSERT_EQ(Run("ScriptCB_GetSessionList() ScriptCB_BeginJoin('wrong')"), 0);
    EXPECT_EQ(g_netJoinGame, nullptr);
    const char* key = nullptr;
    // The error is given as a number and, through the pointer, as the key of the text to show.
    EXPECT_EQ(GetJoinErrorText(&key), 6);
    EXPECT_STREQ(key, "ifs.mp.joinerrors.password");
    EXPECT_NE(g_netFindGame, nullptr) << "the browser keeps its finder";
}

// The stored choices are read first without a profile and then with one; after that quick match
// runs against a finder that has found nothing.
TEST_F(SessionBrowserCallbacksTest, StoredFilterChoicesAndQuickMatch) {
    // No profile is current after this, and the getter must still return its six values, an empty
    // name and five zeros.
    SetCurrentProfile(-1);
    EXPECT_EQ(Eval("select('#', ScriptCB_GetFilters())"), "6");
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetFilters()}, ',')"), ",0,0,0,0,0") << "no profile";
    GetProfile(0)->Reset(u"tst_trooper");
    // The reset changes the profile's data, so its checksum is brought up to date before the
    // profile is made current.
    GetProfile(0)->UpdateChecksum();
    ASSERT_TRUE(SetCurrentProfile(0));
    // The values are larger than their stored fields: of the 40 letters 31 remain, 300 wraps to
    // 300 - 256 = 44, and 70000 is held at 65520 instead of wrapping.
    ASSERT_EQ(Run("ScriptCB_SetFilters(string.rep('m', 40), 1, 300, 3, 70000, 5)"), 0);
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetFilters()}, ',')"), std::string(31, 'm') + ",1,44,3,65520,5");
    // The test does not update the checksum after the call, so the callback must have done it.
    EXPECT_TRUE(GetProfile(0)->IsChecksumIntact());
    ASSERT_EQ(Run("ScriptCB_SetFilters('x', 1, 2, 3, 4)"), 0);
    // The extra parentheses cut the six results down to the first, the name.
    EXPECT_EQ(Eval("(ScriptCB_GetFilters())"), std::string(31, 'm')) << "five arguments: nothing";

    EXPECT_EQ(Eval("ScriptCB_IsQuickmatchDone()"), "0");
    ASSERT_EQ(Run("ScriptCB_BeginQuickmatch()"), 0);
    ASSERT_NE(g_netFindGame, nullptr);
    // Quick match uses the same global finder as the browser and is told apart by its mode.
    EXPECT_EQ(g_netFindGame->GetMode(), 1);
    EXPECT_EQ(Eval("ScriptCB_IsQuickmatchDone()"), "0") << "nothing found";
    EXPECT_EQ(Eval("ScriptCB_GetSessionListPercent()"), "0");
    // Launching with an empty finder must leave no join object behind, as later code takes a
    // non-null pointer for a join under way.
    ASSERT_EQ(Run("ScriptCB_LaunchQuickmatch()"), 0);
    EXPECT_EQ(g_netJoinGame, nullptr) << "nothing to join";
    // Cancelling also removes the finder, so TearDown has nothing left to delete here.
    ASSERT_EQ(Run("ScriptCB_CancelQuickmatch()"), 0);
    EXPECT_EQ(g_netFindGame, nullptr);
    EXPECT_EQ(Eval("ScriptCB_CanSupportMaxPlayers()"), "true");
}

}  // namespace
