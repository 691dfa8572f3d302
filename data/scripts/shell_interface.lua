-- The front end: the start screen "ifs_start" (a background, the title and
-- the one mission it offers) and the error box "Popup_Error". Each screen is
-- the global table of its name; the GUI manager calls its methods. The
-- player's profile "Player" is loaded from the saves, or made and saved, and
-- the count of visits kept in a campaign save goes up by one.

local screenW, screenH = ScriptCB_GetScreenInfo()

local titleColour = {223, 223, 32}
local lineColour = {255, 255, 255}
local hoverColour = {255, 160, 40}

-- The start screen.
ifs_start = {}

ScriptCB_AddIFScreen("ifs_start")

-- The background covers the whole screen, behind everything else.
ScriptCB_AddIFImage("ifs_start.background")
ScriptCB_IFImage_SetTexture("shell_background")
ScriptCB_IFImage_SetRect(0, 0, screenW, screenH)
ScriptCB_IFObj_SetUseSafezone(0)
ScriptCB_IFObj_SetScreenPosition(0, 0)
ScriptCB_IFObj_SendToBack()
ScriptCB_EndIFObj("background")

ScriptCB_AddIFText("ifs_start.title")
ScriptCB_IFText_SetFont("gamefont_large")
ScriptCB_IFText_SetTextScale(2, 2)
ScriptCB_IFText_SetJustify("HCenter", "Top")
ScriptCB_IFText_SetString("shell.title")
ScriptCB_IFObj_SetColor(titleColour[1], titleColour[2], titleColour[3])
ScriptCB_IFObj_SetScreenPosition(0.5, 0.2)
ScriptCB_EndIFObj("title")

ScriptCB_AddIFText("ifs_start.start")
ScriptCB_IFText_SetFont("gamefont_medium")
ScriptCB_IFText_SetJustify("HCenter", "Top")
ScriptCB_IFText_SetString("shell.start.tst1")
ScriptCB_IFObj_SetColor(lineColour[1], lineColour[2], lineColour[3])
ScriptCB_IFObj_SetScreenPosition(0.5, 0.55)
ifs_start.startLine = ScriptCB_IFObj_GetCPointer()
ScriptCB_IFObj_CreateHotSpot(ifs_start.startLine, 4)
ScriptCB_EndIFObj("start")

ScriptCB_EndIFScreen("ifs_start")

function ifs_start:Enter(forward)
    print("ifs_start: Enter", forward)
end

function ifs_start:Exit(forward)
    print("ifs_start: Exit", forward)
end

-- The start line lights up under the mouse cursor.
function ifs_start:HandleMouse(x, y)
    local over = ScriptCB_IFObj_MouseOver(self.startLine, x, y)
    local c = over and hoverColour or lineColour
    ScriptCB_IFObj_SetColor(self.startLine, c[1], c[2], c[3])
end

-- Enter, a click or a controller's accept button answers a save pop-up, else
-- starts the sample mission.
function ifs_start:Input_Accept()
    if gLoadSavePopupShown then
        ScriptCB_LoadSavePopupResult(gLoadSavePopupButton)
        return
    end
    print("ifs_start: starting tst1")
    ScriptCB_SetMissionNames("tst1", false)
    ScriptCB_EnterMission()
end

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
