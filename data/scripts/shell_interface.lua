-- The front end: the start screen "ifs_start" (a background, the title, the
-- three missions it offers and the key that opens the multiplayer screens), the
-- multiplayer screens (connection, online sign-in, join or host, the on-screen
-- keyboard, the game options, the session list, the lobbies, friends, voice
-- and the leaderboard, each left by Escape or its "Back" label) and the error box
-- "Popup_Error". Each screen is the global table
-- of its name; the GUI manager calls its methods, and an autonet run's driver
-- presses their inputs. The player's profile "Player" is loaded from the
-- saves, or made and saved, and the count of visits kept in a campaign save
-- goes up by one.

local screenW, screenH = ScriptCB_GetScreenInfo()

local titleColour = {223, 223, 32}
local lineColour = {255, 255, 255}
local hoverColour = {255, 160, 40}

-- A screen's background covers the whole screen, behind everything else.
local function AddBackground(screen)
    ScriptCB_AddIFImage(screen .. ".background")
    ScriptCB_IFImage_SetTexture("shell_background")
    ScriptCB_IFImage_SetRect(0, 0, screenW, screenH)
    ScriptCB_IFObj_SetUseSafezone(0)
    ScriptCB_IFObj_SetScreenPosition(0, 0)
    ScriptCB_IFObj_SendToBack()
    local picture = ScriptCB_IFObj_GetCPointer()
    ScriptCB_EndIFObj("background")
    return picture
end

-- The start screen.
ifs_start = {}

ScriptCB_AddIFScreen("ifs_start")
ifs_start.background = AddBackground("ifs_start")

ScriptCB_AddIFText("ifs_start.title")
ScriptCB_IFText_SetFont("gamefont_large")
ScriptCB_IFText_SetTextScale(2, 2)
ScriptCB_IFText_SetJustify("HCenter", "Top")
ScriptCB_IFText_SetString("shell.title")
ScriptCB_IFObj_SetColor(titleColour[1], titleColour[2], titleColour[3])
ScriptCB_IFObj_SetScreenPosition(0.5, 0.2)
ScriptCB_EndIFObj("title")

-- The missions it offers, one line each: the skirmish first, then test mission 1, then capture the flag;
-- below them the options, the profiles and the list of every sample mission.
-- Enter, a click or a controller's accept button starts the marked line (or
-- opens its screen); up and down (or the mouse) move the mark, which stays
-- when the front end comes back.
ifs_start.missions = {
    {name = "tstskirmish", text = "shell.start.tstskirmish", y = 0.40},
    {name = "tst1", text = "shell.start.tst1", y = 0.45},
    {name = "tstctf", text = "shell.start.tstctf", y = 0.50},
    {screen = "ifs_opt", text = "shell.start.options", y = 0.67},
    {screen = "ifs_profile", text = "shell.start.profile", y = 0.72},
    {screen = "ifs_missionselect", text = "shell.start.missions", y = 0.77},
}
ifs_start.sel = 1
for i, m in ipairs(ifs_start.missions) do
    ScriptCB_AddIFText("ifs_start." .. (i == 1 and "start" or m.name or m.screen))
    ScriptCB_IFText_SetFont("gamefont_medium")
    ScriptCB_IFText_SetJustify("HCenter", "Top")
    ScriptCB_IFText_SetString(m.text)
    ScriptCB_IFObj_SetColor(lineColour[1], lineColour[2], lineColour[3])
    ScriptCB_IFObj_SetScreenPosition(0.5, m.y)
    m.line = ScriptCB_IFObj_GetCPointer()
    ScriptCB_IFObj_CreateHotSpot(m.line, 4)
    ScriptCB_EndIFObj(i == 1 and "start" or m.name or m.screen)
end
ifs_start.startLine = ifs_start.missions[1].line

-- Lines for the missions of add-ons: their registration scripts, run after
-- this script at every entry of the front end, list them in
-- gAddOnStartMissions {name, label}; the start screen shows the first two
-- after its own missions.
ifs_start.addOnLines = {}
for i = 1, 2 do
    ScriptCB_AddIFText("ifs_start.addon" .. i)
    ScriptCB_IFText_SetFont("gamefont_medium")
    ScriptCB_IFText_SetJustify("HCenter", "Top")
    ScriptCB_IFObj_SetColor(lineColour[1], lineColour[2], lineColour[3])
    ScriptCB_IFObj_SetScreenPosition(0.5, 0.50 + 0.05 * i)
    local line = ScriptCB_IFObj_GetCPointer()
    ScriptCB_IFObj_CreateHotSpot(line, 4)
    ScriptCB_IFObj_SetVis(line, false)
    ifs_start.addOnLines[i] = line
    ScriptCB_EndIFObj("addon" .. i)
end

-- The way on to the multiplayer screens: the Start input and the name of its key.
ScriptCB_AddIFText("ifs_start.multiplayer")
ScriptCB_IFText_SetFont("gamefont_medium")
ScriptCB_IFText_SetJustify("HCenter", "Top")
local startKey = ScriptCB_GetInputKeyName("Start")
if startKey then
    ScriptCB_IFText_SetUString(ScriptCB_usprintf("shell.start.multiplayer", startKey))
end
ScriptCB_IFObj_SetColor(lineColour[1], lineColour[2], lineColour[3])
ScriptCB_IFObj_SetScreenPosition(0.5, 0.88)
ScriptCB_EndIFObj("multiplayer")

ScriptCB_EndIFScreen("ifs_start")

-- The marked line in the hover colour, the others in the line colour; the log names the marked mission.
function ifs_start:ShowMark()
    for i, m in ipairs(self.missions) do
        local c = (i == self.sel) and hoverColour or lineColour
        ScriptCB_IFObj_SetColor(m.line, c[1], c[2], c[3])
    end
    local m = self.missions[self.sel]
    if m ~= self.shownMark then
        self.shownMark = m
        print("ifs_start: marked " .. (m.name or m.screen))
    end
end

-- The add-ons' missions join the list once, each on its reserved line.
function ifs_start:AddAddOnMissions()
    if self.addOnsListed or not gAddOnStartMissions then return end
    self.addOnsListed = true
    for i, m in ipairs(gAddOnStartMissions) do
        local line = self.addOnLines[i]
        if not line or type(m.name) ~= "string" then break end
        ScriptCB_IFText_SetUString(line, ScriptCB_tounicode(m.label or m.name))
        ScriptCB_IFObj_SetVis(line, true)
        table.insert(self.missions, 3 + i, {name = m.name, line = line})
        print("ifs_start: the add-on mission " .. m.name .. " is listed")
    end
end

-- The sample movie loops behind the start screen (the movie file lies beside
-- the front end's level file); the still background shows when there is none.
function ifs_start:Enter(forward)
    print("ifs_start: Enter", forward)
    self:AddAddOnMissions()
    self:ShowMark()
    ScriptCB_OpenMovie("tst_shell.mvs", "")
    if not ScriptCB_IsMoviePlaying() then
        ScriptCB_PlayMovie("tst_shell", 1, "", 0, 0, screenW, screenH)
    end
    local playing = ScriptCB_IsMoviePlaying()
    print("ifs_start: movie", playing)
    ScriptCB_IFObj_SetVis(self.background, not playing)
end

function ifs_start:Exit(forward)
    print("ifs_start: Exit", forward)
end

function ifs_start:Input_GeneralDown()
    self.sel = self.sel % #self.missions + 1
    self:ShowMark()
end

function ifs_start:Input_GeneralUp()
    self.sel = (self.sel - 2) % #self.missions + 1
    self:ShowMark()
end

-- Start opens the multiplayer screens.
function ifs_start:Input_Start()
    ScriptCB_PushScreen("ifs_mp")
end

-- The line under the mouse cursor is marked.
function ifs_start:HandleMouse(x, y)
    for i, m in ipairs(self.missions) do
        if ScriptCB_IFObj_MouseOver(m.line, x, y) and self.sel ~= i then
            self.sel = i
            self:ShowMark()
        end
    end
end

-- Enter, a click or a controller's accept button answers a save pop-up, else
-- starts the marked mission.
function ifs_start:Input_Accept()
    if gLoadSavePopupShown then
        ScriptCB_LoadSavePopupResult(gLoadSavePopupButton)
        return
    end
    local line = self.missions[self.sel]
    if line.screen then
        print("ifs_start: opening " .. line.screen)
        ScriptCB_PushScreen(line.screen)
        return
    end
    local name = line.name
    print("ifs_start: starting " .. name)
    ScriptCB_SetMissionNames(name, false)
    ScriptCB_EnterMission()
end

-- The multiplayer screens: a title, lines of text with the selected line
-- marked and a "Back" label at the bottom; up and down move the mark; back,
-- Escape (the Start input) or a click on "Back" leaves the screen.
local function ShowRows(t)
    for i = 1, 8 do
        local row = t.rows[i]
        local text = row and ((i == t.sel and "> " or "  ") .. row) or ""
        ScriptCB_IFText_SetUString(t.lines[i], ScriptCB_tounicode(text))
    end
end

local mpScreens = {}

local function AddLine(name, y)
    ScriptCB_AddIFText(name)
    ScriptCB_IFText_SetFont("gamefont_medium")
    ScriptCB_IFText_SetJustify("HCenter", "Top")
    ScriptCB_IFObj_SetColor(lineColour[1], lineColour[2], lineColour[3])
    ScriptCB_IFObj_SetScreenPosition(0.5, y)
    return ScriptCB_IFObj_GetCPointer()
end

local function MpScreen(name, title)
    local t = {sel = 1, rows = {}, name = name}
    _G[name] = t
    table.insert(mpScreens, t)
    ScriptCB_AddIFScreen(name)
    AddBackground(name)
    ScriptCB_AddIFText(name .. ".title")
    ScriptCB_IFText_SetFont("gamefont_large")
    ScriptCB_IFText_SetJustify("HCenter", "Top")
    ScriptCB_IFText_SetUString(ScriptCB_tounicode(title))
    ScriptCB_IFObj_SetColor(titleColour[1], titleColour[2], titleColour[3])
    ScriptCB_IFObj_SetScreenPosition(0.5, 0.15)
    ScriptCB_EndIFObj("title")
    t.lines = {}
    for i = 1, 8 do
        t.lines[i] = AddLine(name .. ".line" .. i, 0.3 + 0.07 * i)
        ScriptCB_EndIFObj("line" .. i)
    end
    t.hint = AddLine(name .. ".hint", 0.26)
    ScriptCB_EndIFObj("hint")
    t.back = AddLine(name .. ".back", 0.92)
    ScriptCB_IFText_SetUString(t.back, ScriptCB_tounicode("Back"))
    ScriptCB_IFObj_CreateHotSpot(t.back, 4)
    ScriptCB_EndIFObj("back")
    ScriptCB_EndIFScreen(name)
    t.Show = ShowRows
    function t:SetHint(text)
        ScriptCB_IFText_SetUString(self.hint, ScriptCB_tounicode(text))
    end
    function t:Input_GeneralDown()
        if #self.rows > 0 then self.sel = self.sel % #self.rows + 1 end
        self:Show()
    end
    function t:Input_GeneralUp()
        if #self.rows > 0 then self.sel = (self.sel - 2) % #self.rows + 1 end
        self:Show()
    end
    function t:Input_Back()
        ScriptCB_PopScreen()
    end
    -- Escape: the GUI manager fires Start for it, ahead of Back.
    function t:Input_Start()
        print(name .. ": leave")
        self:Input_Back()
    end
    -- The mouse over "Back" marks it; a click then leaves.
    function t:HandleMouse(x, y)
        local over = ScriptCB_IFObj_MouseOver(self.back, x, y)
        if over ~= self.backHover then
            self.backHover = over
            print(name .. (over and ": back marked" or ": back unmarked"))
            local c = over and hoverColour or lineColour
            ScriptCB_IFObj_SetColor(self.back, c[1], c[2], c[3])
        end
    end
    return t
end

local function AutoNetMode()
    return ScriptCB_IsAutoNet() and ScriptCB_GetAutoNetMode() or ""
end

-- The connection: the LAN or the online service (signed in first); the
-- player's network name is the command line's login when given, else the
-- profile's.
MpScreen("ifs_mp", "Multiplayer")
ifs_mp.rows = {"LAN", "Online"}
function ifs_mp:Enter() self:Show() end
function ifs_mp:Input_Accept()
    local login = ScriptCB_GetCmdlineLogin()
    if self.sel == 1 then
        ScriptCB_SetConnectType("lan")
        if login ~= "" then ScriptCB_SetNetLoginName(ScriptCB_tounicode(login)) end
        ScriptCB_PushScreen("ifs_mp_main")
        return
    end
    ScriptCB_SetConnectType("Velmora")
    if login ~= "" then ScriptCB_SetNetLoginName(ScriptCB_tounicode(login)) end
    ScriptCB_PushScreen("ifs_mp_signin")
end

-- The sign-in to the online service: started on entry, polled every frame.
MpScreen("ifs_mp_signin", "Sign in to " .. ScriptCB_GetOnlineService())
function ifs_mp_signin:Enter(forward)
    if not forward then return end
    self.rows = {"Signing in ..."}
    self.sel = 0
    self:Show()
    ScriptCB_StartLogin()
    self.waiting = true
end
function ifs_mp_signin:Update()
    if not self.waiting then return end
    local done = ScriptCB_IsLoginDone()
    if done == 0 then return end
    self.waiting = false
    print("ifs_mp_signin: done", done)
    if done > 0 then
        -- Signed in: the player is known online by the persona name.
        ScriptCB_SetConnectType("Velmora")
        ScriptCB_PushScreen("ifs_mp_main")
    else
        self.rows = {"The sign-in failed:", ScriptCB_LastSignInError()}
        self:Show()
    end
end
function ifs_mp_signin:Input_Back()
    ScriptCB_CancelLogin()
    ScriptCB_PopScreen()
end

-- Join a game or host one (an autonet "dedicated" run hosts a dedicated
-- server); the player's friends, the voice options and the leaderboard.
MpScreen("ifs_mp_main", "Join or host")
ifs_mp_main.rows = {"Join a game", "Host a game", "Friends", "Voice", "Leaderboard"}
function ifs_mp_main:Enter() self:Show() end
function ifs_mp_main:Input_Accept()
    if self.sel == 1 then
        ScriptCB_SetAmHost(false)
        ScriptCB_PushScreen("ifs_mp_sessionlist")
        return
    elseif self.sel >= 3 then
        ScriptCB_PushScreen(({"ifs_mp_friends", "ifs_mp_voice", "ifs_mp_leaderboard"})[self.sel - 2])
        return
    end
    ScriptCB_SetAmHost(true)
    ScriptCB_SetDedicated(AutoNetMode() == "dedicated")
    ifs_vkeyboard.title = "Session name"
    ifs_vkeyboard.text = ScriptCB_GetGameName()
    ifs_vkeyboard.done = function(text)
        ScriptCB_SetGameName(text)
        ScriptCB_PushScreen("ifs_mp_gameopts")
    end
    ScriptCB_PushScreen("ifs_vkeyboard")
end
-- Leaving the multiplayer screens closes the network shell.
function ifs_mp_main:Input_Back()
    ScriptCB_CloseNetShell()
    ScriptCB_PopScreen()
end

-- The on-screen keyboard: typed keys, or a whole text given to AcceptString.
MpScreen("ifs_vkeyboard", "Enter a name")
ifs_vkeyboard.text = ""
function ifs_vkeyboard:Show()
    ScriptCB_IFText_SetUString(self.lines[1], ScriptCB_tounicode(self.title or ""))
    ScriptCB_IFText_SetUString(self.lines[2], ScriptCB_tounicode(self.text .. "_"))
end
function ifs_vkeyboard:Enter() self:Show() end
function ifs_vkeyboard:AcceptString(text)
    self.text = string.sub(ScriptCB_ununicode(text), 1, 63)
    self:Show()
end
function ifs_vkeyboard:Input_KeyDown(key)
    if key == 8 then
        self.text = string.sub(self.text, 1, -2)
    elseif key >= 32 and key < 127 and #self.text < 63 then
        self.text = self.text .. string.char(key)
    end
    self:Show()
end
function ifs_vkeyboard:Input_Accept()
    if self.text ~= "" and self.done then self.done(self.text) end
end

-- The game options: the number of bots (left and right change it).
MpScreen("ifs_mp_gameopts", "Game options")
ifs_mp_gameopts.bots = 16
function ifs_mp_gameopts:Show()
    self.rows = {"Bots: " .. self.bots, "Mission: tst1"}
    ShowRows(self)
end
function ifs_mp_gameopts:Enter()
    -- An autonet run plays its own rotation.
    if not ScriptCB_IsAutoNet() then ScriptCB_SetMissionNames("tst1", false) end
    self:Show()
end
function ifs_mp_gameopts:Input_GeneralRight()
    if self.sel == 1 then self.bots = math.min(self.bots + 1, 32) end
    self:Show()
end
function ifs_mp_gameopts:Input_GeneralLeft()
    if self.sel == 1 then self.bots = math.max(self.bots - 1, 0) end
    self:Show()
end
function ifs_mp_gameopts:Input_Accept()
    ScriptCB_SetNumBots(self.bots)
    ScriptCB_PushScreen(ScriptCB_IsDedicated() and "ifs_mp_lobbyds" or "ifs_mp_lobby")
end

-- The lobbies: the host's opens with the screen; both step every frame and
-- list their players with ping, team and connection quality; the host
-- launches with accept, the dedicated server as soon as its players are in,
-- a joiner when the host launches. T switches the marked player's team, M
-- mutes or unmutes them, K votes to kick them (the host boots).
local bootWord = "bootdkjnajjnc"
local function Lobby(name, title)
    local t = MpScreen(name, title)
    function t:Enter()
        self.leaving = false
        self.pick = self.pick or 1
        ScriptCB_BeginLobby()
        ScriptCB_GetLobbyPlayerlist()
        self:RepaintListbox()
        self:SetHint("T team  M mute  K kick")
    end
    function t:Update()
        if self.leaving then
            -- A joiner leaves through the leave sequence, then the list comes back.
            ScriptCB_UpdateLeave()
            if ScriptCB_IsLeaveDone() == 1 then
                self.leaving = false
                ScriptCB_CancelLobby()
                ScriptCB_PopScreen()
            end
            return
        end
        -- A joiner the host dropped or booted goes back to the list and says why.
        if not ScriptCB_GetAmHost() and ScriptCB_IsJoinDone() < 0 then
            print(name .. ": the connection was lost")
            ScriptCB_CancelLobby()
            ScriptCB_PopScreen()
            Popup_JoinFailed_Show("The connection to the session was lost.")
            return
        end
        ScriptCB_UpdateLobby()
    end
    function t:Players()
        return _G[name .. "_listbox_contents"] or {}
    end
    function t:RepaintListbox()
        local players = self:Players()
        self.rows = {ScriptCB_GetGameName()}
        for i, p in ipairs(players) do
            if i > 7 then break end
            local team = p.iTeam == 1 and "team 2" or "team 1"
            local muted = self.muted and self.muted[p.indexstr] and "  muted" or ""
            self.rows[i + 1] = p.namestr .. "  " .. p.pingstr .. " ms  " .. team .. "  QoS " .. p.iQOS .. muted
        end
        self.pick = math.max(1, math.min(self.pick or 1, #players))
        self.sel = #players > 0 and self.pick + 1 or 0
        print(name .. ": " .. #players .. " players")
        self:Show()
    end
    function t:Input_GeneralDown()
        local n = #self:Players()
        if n > 0 then self.pick = self.pick % n + 1 end
        self:RepaintListbox()
    end
    function t:Input_GeneralUp()
        local n = #self:Players()
        if n > 0 then self.pick = (self.pick - 2) % n + 1 end
        self:RepaintListbox()
    end
    function t:Input_KeyDown(key)
        local p = self:Players()[self.pick]
        if not p then return end
        local c = string.lower(string.char(math.max(0, math.min(key, 255))))
        if c == "t" then
            ScriptCB_LobbyAction(p.indexstr, "", "team")
            print(name .. ": team of " .. p.namestr)
        elseif c == "m" then
            ScriptCB_LobbyAction(p.indexstr, "", "mute")
            self.muted = self.muted or {}
            self.muted[p.indexstr] = not self.muted[p.indexstr]
        elseif c == "k" then
            local _, _, kickable = ScriptCB_GetLobbyPlayerFlags(p.namestr, p.indexstr)
            if kickable then
                if ScriptCB_GetAmHost() then
                    ScriptCB_LobbyAction(p.indexstr, "", bootWord)
                else
                    ScriptCB_VoteKick(p.namestr)
                end
                print(name .. ": kick vote on " .. p.namestr)
            end
        end
        ScriptCB_GetLobbyPlayerlist()
        self:RepaintListbox()
    end
    function t:Input_Back()
        if self.leaving then return end
        if ScriptCB_GetAmHost() then
            ScriptCB_CancelLobby()
            ScriptCB_PopScreen()
        else
            print(name .. ": leaving")
            ScriptCB_BeginLeave()
            self.leaving = true
        end
    end
    return t
end
Lobby("ifs_mp_lobby", "Lobby")
function ifs_mp_lobby:Input_Accept()
    ScriptCB_LaunchLobby()
end
Lobby("ifs_mp_lobbyds", "Dedicated server")

-- The session list: the sessions found on the LAN or online, refreshed by
-- themselves; S sorts by the next column, R reverses the order, F filters by
-- game mode, V marks a favourite (favourites come first); the rules and
-- players of the marked session show below the list. Accept joins it and,
-- once joined, opens the lobby. An autonet run's back enters the list again.
MpScreen("ifs_mp_sessionlist", "Sessions")
local sortNames = {"players", "name", "server type", "none", "map", "era", "mode", "players"}
local modeFilters = {"", "con", "ass", "ctf"}
function ifs_mp_sessionlist:Enter(forward)
    mpsessionlist_listbox_layout = {SelectedIdx = 1, CursorIdx = 1}
    mpsessionlist_listbox_contents = {}
    self.joining = false
    self.marked = nil
    self.listed = nil
    self.filter = self.filter or 1
    -- A friend's join brings its own finder.
    if not self.keepFinder then ScriptCB_BeginSessionList() end
    self.keepFinder = false
    self:SetHint("S sort  R reverse  F filter  V favourite")
    self:RepaintListbox()
end
-- Leaving back ends the search (and a join under way); the lobby pushed on top keeps the join.
function ifs_mp_sessionlist:Exit(forward)
    if not forward then ScriptCB_CancelSessionList() end
end
function ifs_mp_sessionlist:ClearListbox() end
function ifs_mp_sessionlist:RepaintListbox()
    self.rows = {}
    for i, row in ipairs(mpsessionlist_listbox_contents) do
        if i > 6 then break end
        local mark = row.bFavorite and "*" or " "
        self.rows[i] = mark .. row.namestr .. "  " .. row.numplayers .. "  " .. row.mapname .. "  " .. row.pingint .. " ms"
    end
    if #self.rows == 0 then self.rows = {"(searching)"} end
    local names = {}
    for i, row in ipairs(mpsessionlist_listbox_contents) do names[i] = row.namestr end
    local listed = table.concat(names, "|")
    if listed ~= self.listed then
        self.listed = listed
        print("ifs_mp_sessionlist: rows " .. listed)
    end
    local marked = mpsessionlist_listbox_contents[mpsessionlist_listbox_layout.SelectedIdx]
    marked = marked and marked.namestr or ""
    if marked ~= self.marked then
        self.marked = marked
        print("ifs_mp_sessionlist: marked " .. marked)
    end
    for i = #self.rows + 1, 7 do self.rows[i] = "" end
    self.rows[8] = self.infoText or ""
    self.sel = mpsessionlist_listbox_layout.SelectedIdx
    self:Show()
end
-- The rules and players of the marked session (first rows of its rules) on the last line.
function ifs_mp_sessionlist:RepaintExtraInfo()
    local info = mpsessionlist_serverinfo_contents or {}
    local parts = {}
    if info[1] then parts[1] = ScriptCB_ununicode(info[1].text) .. ": " .. #info .. " rules" end
    parts[#parts + 1] = #(mpsessionlist_playerlist_contents or {}) .. " players listed"
    self.infoText = table.concat(parts, ", ")
    ScriptCB_IFText_SetUString(self.lines[8], ScriptCB_tounicode(self.infoText))
end
-- The finder lists a session at its first reply and learns its rules later:
-- the rows are built again twice a second.
function ifs_mp_sessionlist:Update(dt)
    if not self.joining then
        ScriptCB_UpdateSessionList()
        self.sinceList = (self.sinceList or 0) + (dt or 0)
        if self.sinceList >= 0.5 then
            self.sinceList = 0
            ScriptCB_GetSessionList()
            self:RepaintListbox()
            ScriptCB_GetExtraSessionInfo()
        end
        return
    end
    ScriptCB_UpdateJoin()
    local done = ScriptCB_IsJoinDone()
    if done > 0 then
        self.joining = false
        ScriptCB_PushScreen("ifs_mp_lobby")
    elseif done < 0 then
        self.joining = false
        print("ifs_mp_sessionlist: the join failed")
        Popup_JoinFailed_Show("The join failed.")
    end
end
local function MoveSelection(self, step)
    local n = math.min(#mpsessionlist_listbox_contents, 6)
    if n == 0 then return end
    local l = mpsessionlist_listbox_layout
    l.SelectedIdx = (l.SelectedIdx - 1 + step) % n + 1
    l.CursorIdx = l.SelectedIdx
    self:RepaintListbox()
    ScriptCB_GetExtraSessionInfo()
end
function ifs_mp_sessionlist:Input_GeneralDown() MoveSelection(self, 1) end
function ifs_mp_sessionlist:Input_GeneralUp() MoveSelection(self, -1) end
function ifs_mp_sessionlist:Input_KeyDown(key)
    local c = string.lower(string.char(math.max(0, math.min(key, 255))))
    if c == "s" or c == "r" then
        local mode = ScriptCB_GetSessionSortMode()
        if c == "s" then mode = mode % 8 + 1 end
        ScriptCB_SetSessionSortMode(mode)
        print("ifs_mp_sessionlist: sort mode " .. ScriptCB_GetSessionSortMode() .. " (" .. sortNames[ScriptCB_GetSessionSortMode()] .. ")")
    elseif c == "f" then
        self.filter = self.filter % #modeFilters + 1
        ScriptCB_ApplyFilters("", "", "", "", "", "", modeFilters[self.filter])
        print("ifs_mp_sessionlist: mode filter '" .. modeFilters[self.filter] .. "'")
    elseif c == "v" then
        local l = mpsessionlist_listbox_layout
        local row = mpsessionlist_listbox_contents[l.SelectedIdx]
        if row then ScriptCB_SetAsFavorite(l.SelectedIdx, not row.bFavorite) end
    else
        return
    end
    self:RepaintListbox()
end
function ifs_mp_sessionlist:Input_Accept()
    if self.joining or mpsessionlist_listbox_contents[mpsessionlist_listbox_layout.SelectedIdx] == nil then return end
    ScriptCB_BeginJoin()
    self.joining = ScriptCB_IsJoinDone() >= 0
    if not self.joining then Popup_JoinFailed_Show("The join failed.") end
end
function ifs_mp_sessionlist:Input_Back()
    if ScriptCB_IsAutoNet() then
        ScriptCB_SetIFScreen("ifs_mp_sessionlist")
    else
        ScriptCB_PopScreen()
    end
end

-- The friends: the online friend list; accept joins the marked friend's game.
MpScreen("ifs_mp_friends", "Friends")
function ifs_mp_friends:Enter()
    ScriptCB_BeginFriends()
end
function ifs_mp_friends:Update()
    ScriptCB_UpdateFriends()
end
function ifs_mp_friends:RepaintListbox()
    self.rows = {}
    for i, f in ipairs(friends_listbox_contents or {}) do
        if i > 8 then break end
        self.rows[i] = f.name
    end
    if #self.rows == 0 then self.rows = {"(no friends online)"} end
    self:Show()
end
function ifs_mp_friends:Input_Accept()
    gsfriends_listbox_layout = {SelectedIdx = self.sel}
    if ScriptCB_GetFriendActions().JOIN then
        ScriptCB_DoFriendAction("JOIN", 0)
        ifs_mp_sessionlist.keepFinder = true
        ScriptCB_SetAmHost(false)
        ScriptCB_PushScreen("ifs_mp_sessionlist")
    end
end

-- The voice options: the headset on or off, the send and receive presets
-- (left and right change them).
MpScreen("ifs_mp_voice", "Voice")
-- 6: not set (voice chat without sound keeps its presets unapplied).
local presetNames = {"own team", "other team", "friends", "everyone", "nobody", "not set"}
function ifs_mp_voice:Show()
    local send, receive = ScriptCB_GetVoiceSendPreset(), ScriptCB_GetVoiceReceivePreset()
    self.rows = {"Headset: " .. (ScriptCB_GetVoiceEnable() and "on" or "off"),
                 "Send to: " .. (presetNames[send] or send), "Hear: " .. (presetNames[receive] or receive)}
    ShowRows(self)
end
function ifs_mp_voice:Enter() self:Show() end
function ifs_mp_voice:Input_Accept()
    if self.sel == 1 then ScriptCB_VoiceEnable(not ScriptCB_GetVoiceEnable()) end
    self:Show()
end
local function StepPreset(self, step)
    if self.sel == 2 then
        ScriptCB_SetVoiceSendPreset((ScriptCB_GetVoiceSendPreset() - 1 + step) % 5 + 1)
    elseif self.sel == 3 then
        ScriptCB_SetVoiceReceivePreset((ScriptCB_GetVoiceReceivePreset() - 1 + step) % 5 + 1)
    end
    self:Show()
end
function ifs_mp_voice:Input_GeneralRight() StepPreset(self, 1) end
function ifs_mp_voice:Input_GeneralLeft() StepPreset(self, -1) end

-- The leaderboard: the player's record (empty until a game is counted).
MpScreen("ifs_mp_leaderboard", "Leaderboard")
function ifs_mp_leaderboard:Enter()
    ScriptCB_GetLeaderBoardPlayerData()
    local d = leaderboarddetails_data or {overall = {}}
    local function text(v) return v and ScriptCB_ununicode(v) or "-" end
    self.rows = {"Level " .. text(d.level), "Kills " .. text(d.overall.kills), "Accuracy " .. text(d.overall.accuracy),
                 "Living streak " .. text(d.overall.livingStreak), "Points " .. text(d.overall.points)}
    self.sel = 0
    self:Show()
end

-- A click on "Back" leaves every multiplayer screen; each entry is printed.
for _, t in ipairs(mpScreens) do
    local accept, enter = t.Input_Accept, t.Enter
    function t:Input_Accept()
        if self.backHover then
            print(self.name .. ": back clicked")
            self:Input_Back()
        elseif accept then
            accept(self)
        end
    end
    function t:Enter(forward)
        print(self.name .. ": Enter")
        if enter then enter(self, forward) end
    end
end

-- A failed join: its pop-up stays until accept or back closes it.
Popup_JoinFailed = {}
ScriptCB_AddIFContainer("Popup_JoinFailed")
ScriptCB_IFObj_SetScreenPosition(0.5, 0.5)
ScriptCB_EndIFObj("Popup_JoinFailed")
ScriptCB_AddIFText("Popup_JoinFailed.title")
ScriptCB_IFText_SetFont("gamefont_medium")
ScriptCB_IFText_SetJustify("HCenter", "VCenter")
ScriptCB_IFText_SetUString(ScriptCB_tounicode("The join failed."))
Popup_JoinFailed.title = ScriptCB_IFObj_GetCPointer()
ScriptCB_EndIFObj("title")
-- Opens the pop-up with the pending network error's text when there is one, else `text`.
function Popup_JoinFailed_Show(text)
    local level, message = ScriptCB_GetError()
    local shown = (level or 0) > 0 and message and ScriptCB_ununicode(message) ~= "" and message or ScriptCB_tounicode(text)
    ScriptCB_IFText_SetUString(Popup_JoinFailed.title, shown)
    ScriptCB_OpenPopup("Popup_JoinFailed")
end
function Popup_JoinFailed:Input_Accept() ScriptCB_ClosePopup() end
function Popup_JoinFailed:Input_Back() ScriptCB_ClosePopup() end

-- The error box: a dark panel with one line of text, closed by accept or back.
Popup_Error = {}

ScriptCB_AddIFContainer("Popup_Error")
ScriptCB_IFObj_SetScreenPosition(0.5, 0.5)
ScriptCB_EndIFObj("Popup_Error")

ScriptCB_AddIFImage("Popup_Error.panel")
ScriptCB_IFImage_SetTexture("shell_background")
ScriptCB_IFImage_SetRect(-200, -50, 200, 50)
ScriptCB_IFObj_SetColor(96, 96, 96)
ScriptCB_IFObj_SendToBack()
ScriptCB_EndIFObj("panel")

ScriptCB_AddIFText("Popup_Error.title")
ScriptCB_IFText_SetFont("gamefont_medium")
ScriptCB_IFText_SetJustify("HCenter", "VCenter")
ScriptCB_IFText_SetString("shell.error.title")
Popup_Error.title = ScriptCB_IFObj_GetCPointer()
ScriptCB_EndIFObj("title")

function Popup_Error:fnActivate(level)
    print("Popup_Error: level", level)
end

function Popup_Error:fnSetTitle(text)
    ScriptCB_IFText_SetUString(self.title, text)
end

function Popup_Error:Input_Accept()
    ScriptCB_CloseErrorBox(true)
end

function Popup_Error:Input_Back()
    ScriptCB_CloseErrorBox(false)
end

-- The save machine's pop-up: its message is printed; while it shows, accept
-- gives the button it selects (or the second, its only one).
function gPopup_Loadsave2_fnSetTitleStr(text)
    local line = ScriptCB_ununicode(text)
    gLoadSavePopupShown = line ~= ""
    if gLoadSavePopupShown then
        print("save: " .. line)
    end
end

function Popup_LoadSave2_ResizeButtons()
end

function Popup_LoadSave2_SelectButton(button)
    gLoadSavePopupButton = button > 0 and button or 2
end

-- The option, profile and mission screens.
ScriptCB_DoFile("shell_options")

-- The profile: loaded when a save carries its name, else made and saved.
local profileName = ScriptCB_tounicode("Player")

-- The player's progress: the number of visits to the front end, kept as the
-- campaign state in the newest campaign save, which each visit replaces.
local function SaveProgress(visits)
    print("campaign: visit " .. visits)
    ScriptCB_SaveCampaignState(visits)
    ScriptCB_StartSaveCampaign(gProgressFile, profileName)
end

function ifs_saveop_LoadCampaignDone(ok)
    local visits = ok and ScriptCB_LoadCampaignState() or 0
    SaveProgress((visits or 0) + 1)
end

function ifs_saveop_SaveCampaignDone(ok)
    print("campaign saved", ok)
end

local function LoadProgress()
    local saves = ScriptCB_GetSavedCampaignList()
    gProgressFile = saves[1] and saves[1].filename
    if gProgressFile then
        ScriptCB_StartLoadCampaign(gProgressFile)
    else
        SaveProgress(1)
    end
end

function ifs_saveop_LoadProfileDone(ok)
    print("profile loaded", ok)
    LoadProgress()
end

function ifs_saveop_SaveProfileDone(ok)
    print("profile saved", ok)
    LoadProgress()
end

if ScriptCB_IsUniqueLoginName(profileName) then
    ScriptCB_AddProfile(profileName)
    ScriptCB_StartSaveProfile(1)
else
    ScriptCB_StartLoadProfile(profileName)
end

ScriptCB_PushScreen("ifs_start")
