-- The in-game screens of the sample missions (script "game_interface" of
-- ingame.lvl): the spawn screen "ifs_pc_SpawnSelect" (built when the spawn
-- display asks, through ifs_pc_SpawnSelect_fnInit), the side choice
-- "ifs_sideselect1", the wait screen "ifs_readyselect1", the spectator's
-- screen "ifs_pc_Spectator", the pause menu
-- "ifs_pausemenu", the end statistics "ifs_teamstats" and the error box
-- "Popup_Error". The spawn display finds the spawn screen's elements by name.

local screenW, screenH = ScriptCB_GetScreenInfo()

local titleColour = {223, 223, 32}
local lineColour = {255, 255, 255}
local hoverColour = {255, 160, 40}
local panelColour = {40, 56, 72}

-- A text element at (x, y) of its parent, left and top justified.
local function AddText(name, font, key, x, y)
    ScriptCB_AddIFText(name)
    ScriptCB_IFText_SetFont(font)
    ScriptCB_IFText_SetJustify("Left", "Top")
    if key then
        ScriptCB_IFText_SetString(key)
    end
    ScriptCB_IFObj_SetPos(x, y)
    local e = ScriptCB_IFObj_GetCPointer()
    ScriptCB_EndIFObj(name)
    return e
end

-- A flat panel of the background texture, (x0, y0)..(x1, y1) of its parent.
local function AddPanel(name, x0, y0, x1, y1, c)
    ScriptCB_AddIFImage(name)
    ScriptCB_IFImage_SetTexture("shell_background")
    ScriptCB_IFImage_SetRect(x0, y0, x1, y1)
    ScriptCB_IFObj_SetColor(c[1], c[2], c[3])
    ScriptCB_IFObj_SendToBack()
    local e = ScriptCB_IFObj_GetCPointer()
    ScriptCB_EndIFObj(name)
    return e
end

-- A screen group at a screen position (fractions), drawn in pixels.
local function AddContainer(name, x, y)
    ScriptCB_AddIFContainer(name)
    if x then
        ScriptCB_IFObj_SetScreenPosition(x, y)
        ScriptCB_IFObj_SetUseSafezone(0)
    end
    local e = ScriptCB_IFObj_GetCPointer()
    ScriptCB_EndIFObj(name)
    return e
end

-- A line that lights up under the mouse cursor (a hot spot of w x h).
local function AddButton(name, key, x, y, w, h)
    local e = AddText(name, "gamefont_medium", key, x, y)
    ScriptCB_IFObj_SetColor(e, lineColour[1], lineColour[2], lineColour[3])
    ScriptCB_IFObj_CreateHotSpot(e, w, h)
    return e
end

local function Hover(e, x, y)
    local c = ScriptCB_IFObj_MouseOver(e, x, y) and hoverColour or lineColour
    ScriptCB_IFObj_SetColor(e, c[1], c[2], c[3])
end

-- Paints a list of team rows into pairs of text elements; rows past the list are blank.
local function PaintTeamRows(elements, list)
    for i, e in ipairs(elements) do
        local r = list and list[i]
        if r then
            ScriptCB_IFText_SetUString(e[1], r.labelustr)
            ScriptCB_IFText_SetUString(e[2], ScriptCB_tounicode(r.val1str .. "  " .. r.val2str .. "  " ..
                                                                r.val3str .. "  " .. r.val4str))
        else
            ScriptCB_IFText_SetUString(e[1], ScriptCB_tounicode(""))
            ScriptCB_IFText_SetUString(e[2], ScriptCB_tounicode(""))
        end
    end
end

-- The spawn screen: ten class slots on the left (a flashing title and the
-- weapon list each), the unit line, the two side icons, and Ok.
ifs_pc_SpawnSelect = {}

-- The slots' spacing fits ten of them and the lines below into the screen.
local slotTop = 72
local slotStep = math.max(24, math.min(48, math.floor((screenH - slotTop - 120) / 10)))
local slotsBottom = slotTop + 10 * slotStep

function ifs_pc_SpawnSelect_fnInit()
    print("ifs_pc_SpawnSelect_fnInit")
    ScriptCB_AddIFScreen("ifs_pc_SpawnSelect")
    AddContainer("ifs_pc_SpawnSelect.Info", 0, 0)
    AddPanel("ifs_pc_SpawnSelect.Info.panel", 16, slotTop - 8, 420, slotsBottom + 104, panelColour)
    for i = 0, 9 do
        local slot = "ifs_pc_SpawnSelect.Info.SlotWindow" .. i
        ScriptCB_AddIFContainer(slot)
        ScriptCB_IFObj_SetPos(32, slotTop + i * slotStep)
        ScriptCB_IFObj_CreateHotSpot(ScriptCB_IFObj_GetCPointer(), 380, slotStep - 4)
        ScriptCB_EndIFObj(slot)
        ScriptCB_AddIFFlashyText(slot .. ".titleBarElement")
        ScriptCB_IFText_SetFont("gamefont_medium")
        ScriptCB_IFText_SetJustify("Left", "Top")
        ScriptCB_IFObj_SetColor(titleColour[1], titleColour[2], titleColour[3])
        ScriptCB_IFFlashyText_SetBackground("shell_background", "shell_background", "shell_background")
        ScriptCB_IFObj_SetPos(0, 0)
        ScriptCB_EndIFObj("titleBarElement")
        AddText(slot .. ".InfoText", "gamefont_small", nil, 200, 2)
    end
    AddText("ifs_pc_SpawnSelect.Info.UnitCount", "gamefont_small", nil, 32, slotsBottom + 8)
    for i = 0, 1 do
        local icon = "ifs_pc_SpawnSelect.Info.SideIcon" .. i
        ScriptCB_AddIFContainer(icon)
        ScriptCB_IFObj_SetPos(screenW - 220 + i * 100, 40)
        ScriptCB_EndIFObj(icon)
        AddPanel(icon .. ".skin", -38, -38, 38, 38, i == 0 and {60, 120, 220} or {220, 80, 60})
        ScriptCB_AddIFModel("ifs_pc_SpawnSelect.Info.SideModel" .. i)
        ScriptCB_IFObj_SetPos(screenW - 220 + i * 100, 40)
        ScriptCB_EndIFObj("SideModel" .. i)
    end
    AddContainer("ifs_pc_SpawnSelect.Info.Ok")
    local ok = AddText("ifs_pc_SpawnSelect.Info.Ok.label", "gamefont_large", "common.ok", 32, slotsBottom + 40)
    ScriptCB_IFObj_CreateHotSpot(ok, 160, 40)
    ifs_pc_SpawnSelect.ok = ok
    -- Where a click takes Ok (the process tests read it).
    print("ifs_pc_SpawnSelect: Ok at", 32 + 80, slotsBottom + 60)
    AddContainer("ifs_pc_spawnselect.Helptext_Back")
    AddText("ifs_pc_spawnselect.Helptext_Back.label", "gamefont_small", "common.cancel", 240, slotsBottom + 48)
    ScriptCB_EndIFScreen("ifs_pc_SpawnSelect")
end

function ifs_pc_SpawnSelect:Enter(forward)
    print("ifs_pc_SpawnSelect: Enter", forward)
end

function ifs_pc_SpawnSelect:HandleMouse(x, y)
    if self.ok then
        Hover(self.ok, x, y)
    end
end

-- The side icons pulse toward the chosen side (0 or 1).
function ifs_pc_spawnselect_animateicons(side)
    print("ifs_pc_spawnselect_animateicons", side)
end

-- The side choice: two teams, automatic and spectator; a click sets CurButton.
ifs_sideselect1 = {buttons = {}}

-- Each button is the label of its own container ("ifs_sideselect1.buttons.team1.label"): the spawn display
-- writes the team buttons' labels (the team's name, with its player count in a network game).
ScriptCB_AddIFScreen("ifs_sideselect1")
AddContainer("ifs_sideselect1.Info", 0.5, 0.4)
AddContainer("ifs_sideselect1.buttons", 0.5, 0.4)
for i, b in ipairs({{"team1", "game.sideselect.team1"}, {"team2", "game.sideselect.team2"},
                    {"auto", "game.sideselect.auto"}, {"spec", "game.sideselect.spec"}}) do
    AddContainer("ifs_sideselect1.buttons." .. b[1])
    ifs_sideselect1.buttons[b[1]] =
        AddButton("ifs_sideselect1.buttons." .. b[1] .. ".label", b[2], -120, (i - 1) * 40, 240, 36)
end
ScriptCB_EndIFScreen("ifs_sideselect1")
print("ifs_sideselect1: team1 at", math.floor(screenW * 0.5), math.floor(screenH * 0.4) + 18)

function ifs_sideselect1:HandleMouse(x, y)
    self.CurButton = nil
    for name, e in pairs(self.buttons) do
        Hover(e, x, y)
        if ScriptCB_IFObj_MouseOver(e, x, y) then
            self.CurButton = name
        end
    end
end

-- The wait screen: the countdown is the spawn display's; Back returns to the choice.
ifs_readyselect1 = {}

ScriptCB_AddIFScreen("ifs_readyselect1")
AddContainer("ifs_readyselect1.Helptext_Back", 0.5, 0.8)
local readyBack = AddButton("ifs_readyselect1.Helptext_Back.label", "common.cancel", -60, 0, 120, 36)
ScriptCB_EndIFScreen("ifs_readyselect1")

function ifs_readyselect1:HandleMouse(x, y)
    Hover(readyBack, x, y)
end

-- The spectator's screen: its join line goes back to the side choice; a click elsewhere moves the camera.
ifs_pc_Spectator = {}

ScriptCB_AddIFScreen("ifs_pc_Spectator")
AddContainer("ifs_pc_Spectator.join_game", 0.5, 0.85)
local joinGame = AddButton("ifs_pc_Spectator.join_game.label", "game.spectator.join", -80, 0, 160, 36)
ScriptCB_EndIFScreen("ifs_pc_Spectator")
print("ifs_pc_Spectator: join at", math.floor(screenW * 0.5), math.floor(screenH * 0.85) + 18)

function ifs_pc_Spectator:Enter(forward)
    print("ifs_pc_Spectator: shown")
end

function ifs_pc_Spectator:HandleMouse(x, y)
    Hover(joinGame, x, y)
end

-- The pause menu: Resume, Options (the option screens) and Quit, chosen with
-- Up, Down and Return or a click.
ifs_pausemenu = {items = {}, current = 1}

ScriptCB_AddIFScreen("ifs_pausemenu")
AddContainer("ifs_pausemenu.menu", 0.5, 0.4)
AddPanel("ifs_pausemenu.menu.panel", -160, -60, 160, 170, panelColour)
local pauseTitle = AddText("ifs_pausemenu.menu.title", "gamefont_large", "game.pause.title", -80, -50)
ScriptCB_IFObj_SetColor(pauseTitle, titleColour[1], titleColour[2], titleColour[3])
ifs_pausemenu.items[1] = {AddButton("ifs_pausemenu.menu.resume", "game.pause.resume", -80, 10, 200, 32), "resume"}
ifs_pausemenu.items[2] = {AddButton("ifs_pausemenu.menu.options", "game.pause.options", -80, 45, 200, 32), "options"}
ifs_pausemenu.items[3] = {AddButton("ifs_pausemenu.menu.quit", "game.pause.quit", -80, 80, 200, 32), "quit"}
-- The team statistics below the menu: the first rows of each side.
ifs_pausemenu.teamrows = {{}, {}}
for side = 1, 2 do
    for i = 1, 2 do
        local row = "ifs_pausemenu.menu.side" .. side .. "row" .. i
        local x = side == 1 and -150 or 10
        ifs_pausemenu.teamrows[side][i] = {AddText(row .. "name", "gamefont_small", nil, x, 125 + i * 16),
                                           AddText(row .. "values", "gamefont_small", nil, x + 80, 125 + i * 16)}
    end
end
ScriptCB_EndIFScreen("ifs_pausemenu")

local function ShowPauseSelection(self)
    for i, item in ipairs(self.items) do
        local c = i == self.current and hoverColour or lineColour
        ScriptCB_IFObj_SetColor(item[1], c[1], c[2], c[3])
    end
    if self.items[self.current][2] ~= self.shownMark then
        self.shownMark = self.items[self.current][2]
        print("ifs_pausemenu: marked " .. self.shownMark)
    end
end

function ifs_pausemenu:Enter(forward)
    print("ifs_pausemenu: Enter", forward)
    ScriptCB_GetTeamstats(0)
    ScriptCB_GetTeamstats(1)
    PaintTeamRows(self.teamrows[1], teamstats_listbox_contentsL)
    PaintTeamRows(self.teamrows[2], teamstats_listbox_contentsR)
    self.current = 1
    self.shownMark = nil
    ShowPauseSelection(self)
end

function ifs_pausemenu:Input_GeneralDown()
    self.current = math.min(self.current + 1, #self.items)
    ShowPauseSelection(self)
end

function ifs_pausemenu:Input_GeneralUp()
    self.current = math.max(self.current - 1, 1)
    ShowPauseSelection(self)
end

function ifs_pausemenu:HandleMouse(x, y)
    for i, item in ipairs(self.items) do
        if ScriptCB_IFObj_MouseOver(item[1], x, y) then
            self.current = i
        end
    end
    ShowPauseSelection(self)
end

function ifs_pausemenu:Input_Accept()
    local action = self.items[self.current][2]
    print("ifs_pausemenu:", action)
    if action == "resume" then
        ScriptCB_Unpause()
    elseif action == "options" then
        ScriptCB_PushScreen("ifs_opt")
    else
        ScriptCB_QuitToWindows()
    end
end

function ifs_pausemenu:Input_Back()
    ScriptCB_Unpause()
end

-- The end statistics: each side's members (name; points, kills, deaths,
-- captures) as the statistics callbacks list them. Accept leaves them.
ifs_teamstats = {rows = {{}, {}}}
local kTeamStatsRows = 6

ScriptCB_AddIFScreen("ifs_teamstats")
AddContainer("ifs_teamstats.info", 0.5, 0.3)
AddText("ifs_teamstats.info.title", "gamefont_large", "game.teamstats.title", -120, 0)
for side = 1, 2 do
    local x = side == 1 and -300 or 20
    for i = 1, kTeamStatsRows do
        local row = "ifs_teamstats.info.side" .. side .. "row" .. i
        ifs_teamstats.rows[side][i] = {AddText(row .. "name", "gamefont_small", nil, x, 40 + i * 20),
                                       AddText(row .. "values", "gamefont_small", nil, x + 160, 40 + i * 20)}
    end
end
ScriptCB_EndIFScreen("ifs_teamstats")

function ifs_teamstats:Enter(forward)
    local got = ScriptCB_ClientGotStats()
    local mine = ScriptCB_GetTeamstats(0)
    ScriptCB_GetTeamstats(1)
    PaintTeamRows(self.rows[1], teamstats_listbox_contentsL)
    PaintTeamRows(self.rows[2], teamstats_listbox_contentsR)
    print("ifs_teamstats: Enter", got, mine)
end

function ifs_teamstats:Input_Accept()
    print("ifs_teamstats: Accept")
    ScriptCB_QuitFromStats()
end

-- The option screens (without the video and mission screens).
gOptionsInMission = true
ScriptCB_DoFile("shell_options")

-- The error box: a dark panel with one line of text, closed by accept or back.
Popup_Error = {}

AddContainer("Popup_Error", 0.5, 0.5)
AddPanel("Popup_Error.panel", -200, -50, 200, 50, {96, 96, 96})
Popup_Error.title = AddText("Popup_Error.title", "gamefont_medium", "shell.error.title", -180, -20)

function Popup_Error:fnSetTitle(text)
    ScriptCB_IFText_SetUString(self.title, text)
end

function Popup_Error:Input_Accept()
    ScriptCB_CloseErrorBox(true)
end

function Popup_Error:Input_Back()
    ScriptCB_CloseErrorBox(false)
end


-- The spawn display's sounds (keywords known by hash only): selection, closing, a locked class.
SetSoundEffect("0x7A1089D1", "tst_start")
SetSoundEffect("0xAF57B9D5", "tst_start")
SetSoundEffect("0x7B76A4D5", "tst_death")
ScriptCB_SetSpawnDisplayGain(0.4, 0.5)
