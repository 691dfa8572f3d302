-- The option screens, run by the front end's script and by the in-game one
-- (ScriptCB_DoFile("shell_options"); the in-game script sets gOptionsInMission
-- first): the menu "ifs_opt", the game options "ifs_opt_general", the key
-- bindings "ifs_opt_controls" (a row's capture: press the new key, tap Escape
-- to cancel, hold it 1 s to unbind), mouse and joystick "ifs_opt_mousejoy",
-- video "ifs_opt_video" (front end only), the profiles "ifs_profile" (with
-- its confirmation pop-up "Popup_DeleteProfile") and the mission choice
-- "ifs_missionselect" (front end only). Every screen: up and down (or the
-- wheel, or a pad's d-pad or stick) mark a row, left and right change its
-- value, accept (Enter, a click, A) acts on it, back (Escape, B, a click on
-- "Back") leaves; a changed profile is saved when the menu is left.

local screenW, screenH = ScriptCB_GetScreenInfo()

local titleColour = {223, 223, 32}
local lineColour = {255, 255, 255}
local hoverColour = {255, 160, 40}
local kLines = 10

local function L(key)
    return ScriptCB_ununicode(ScriptCB_getlocalizestr(key))
end

local function SetText(line, text)
    ScriptCB_IFText_SetUString(line, ScriptCB_tounicode(text))
end

-- A changed profile saved; `done` after the save (at once when nothing changed).
function OptionsSaveProfile(done)
    if not ScriptCB_IsCurProfileDirty(true) then
        if done then done(false) end
        return
    end
    local previous = ifs_saveop_SaveProfileDone
    ifs_saveop_SaveProfileDone = function(ok)
        ifs_saveop_SaveProfileDone = previous
        print("options: profile saved " .. tostring(ok))
        if done then done(ok) end
    end
    ScriptCB_StartSaveProfile(1)
end

local function AddLine(name, y, font)
    ScriptCB_AddIFText(name)
    ScriptCB_IFText_SetFont(font or "gamefont_medium")
    ScriptCB_IFText_SetJustify("HCenter", "Top")
    ScriptCB_IFObj_SetColor(lineColour[1], lineColour[2], lineColour[3])
    ScriptCB_IFObj_SetScreenPosition(0.5, y)
    local e = ScriptCB_IFObj_GetCPointer()
    ScriptCB_EndIFObj(name)
    return e
end

-- A screen of rows: each row {text = function() return shown end, left, right,
-- accept}; the rows past the window scroll. t:Rows() builds them on entry.
local function OptScreen(name, titleKey)
    local t = _G[name] or {}
    _G[name] = t
    t.name, t.sel, t.top, t.rows = name, 1, 1, {}
    ScriptCB_AddIFScreen(name)
    ScriptCB_AddIFImage(name .. ".background")
    ScriptCB_IFImage_SetTexture("shell_background")
    ScriptCB_IFImage_SetRect(0, 0, screenW, screenH)
    ScriptCB_IFObj_SetUseSafezone(0)
    ScriptCB_IFObj_SetScreenPosition(0, 0)
    ScriptCB_IFObj_SendToBack()
    ScriptCB_EndIFObj("background")
    local title = AddLine(name .. ".title", 0.1, "gamefont_large")
    ScriptCB_IFText_SetString(title, titleKey)
    ScriptCB_IFObj_SetColor(title, titleColour[1], titleColour[2], titleColour[3])
    t.lines = {}
    for i = 1, kLines do
        t.lines[i] = AddLine(name .. ".line" .. i, 0.2 + 0.06 * i)
        ScriptCB_IFObj_CreateHotSpot(t.lines[i], 4)
    end
    t.hint = AddLine(name .. ".hint", 0.2, "gamefont_small")
    t.back = AddLine(name .. ".back", 0.9)
    ScriptCB_IFText_SetString(t.back, "shell.opt.back")
    ScriptCB_IFObj_CreateHotSpot(t.back, 4)
    ScriptCB_EndIFScreen(name)

    function t:Show()
        local n = #self.rows
        self.sel = math.max(1, math.min(self.sel, n))
        if self.sel < self.top then self.top = self.sel end
        if self.sel >= self.top + kLines then self.top = self.sel - kLines + 1 end
        for i = 1, kLines do
            local row = self.rows[self.top + i - 1]
            SetText(self.lines[i], row and row.text() or "")
            local c = (self.top + i - 1 == self.sel and not self.backHover) and hoverColour or lineColour
            ScriptCB_IFObj_SetColor(self.lines[i], c[1], c[2], c[3])
        end
        local row = self.rows[self.sel]
        local shown = row and row.text() or ""
        if shown ~= self.shown then
            self.shown = shown
            print(self.name .. ": marked " .. shown)
        end
    end
    function t:SetHint(text) SetText(self.hint, text or "") end
    function t:Enter(forward)
        print(self.name .. ": Enter")
        if self.Rows then self:Rows() end
        self:SetHint(self.hintText and L(self.hintText) or "")
        self:Show()
    end
    local function Step(self, field)
        if self.busy then return end
        local row = self.rows[self.sel]
        if row and row[field] then
            row[field](self)
            print(self.name .. ": " .. row.text())
        end
        self:Show()
    end
    function t:Input_GeneralDown()
        if self.busy or #self.rows == 0 then return end
        self.sel = self.sel % #self.rows + 1
        self:Show()
    end
    function t:Input_GeneralUp()
        if self.busy or #self.rows == 0 then return end
        self.sel = (self.sel - 2) % #self.rows + 1
        self:Show()
    end
    function t:Input_GeneralLeft() Step(self, "left") end
    function t:Input_GeneralRight() Step(self, "right") end
    function t:Input_Accept()
        if self.busy then return end
        if self.backHover then
            print(self.name .. ": back clicked")
            return self:Input_Back()
        end
        local row = self.rows[self.sel]
        if row and not row.accept and row.right then return Step(self, "right") end
        Step(self, "accept")
    end
    function t:Input_Back()
        if self.busy then return end
        if self.Leave then self:Leave() end
        ScriptCB_PopScreen()
    end
    -- Escape: the GUI manager fires Start for it, ahead of Back.
    function t:Input_Start() self:Input_Back() end
    -- The row under the mouse is marked; "Back" under it is marked for a click.
    function t:HandleMouse(x, y)
        if self.busy then return end
        local over = ScriptCB_IFObj_MouseOver(self.back, x, y)
        if over ~= self.backHover then
            self.backHover = over
            local c = over and hoverColour or lineColour
            ScriptCB_IFObj_SetColor(self.back, c[1], c[2], c[3])
            self:Show()
        end
        for i = 1, kLines do
            local n = self.top + i - 1
            if self.rows[n] and n ~= self.sel and ScriptCB_IFObj_MouseOver(self.lines[i], x, y) then
                self.sel = n
                self:Show()
            end
        end
    end
    return t
end

local function OnOff(on) return L(on and "shell.opt.on" or "shell.opt.off") end

-- A row of a label and a value.
local function Row(labelKey, value, fields)
    local row = fields or {}
    row.text = function()
        local v = value and value() or nil
        return v and (L(labelKey) .. ": " .. v) or L(labelKey)
    end
    return row
end

-- The menu.
OptScreen("ifs_opt", "shell.opt.title")
function ifs_opt:Rows()
    local function Open(screen) return function() ScriptCB_PushScreen(screen) end end
    self.rows = {Row("shell.opt.general", nil, {accept = Open("ifs_opt_general")}),
                 Row("shell.opt.controls", nil, {accept = Open("ifs_opt_controls")}),
                 Row("shell.opt.mousejoy", nil, {accept = Open("ifs_opt_mousejoy")})}
    if not gOptionsInMission then
        table.insert(self.rows, Row("shell.opt.video", nil, {accept = Open("ifs_opt_video")}))
    end
end
function ifs_opt:Leave() OptionsSaveProfile() end

-- The game options.
OptScreen("ifs_opt_general", "shell.opt.general")
local difficultyKeys = {"shell.opt.easy", "shell.opt.medium", "shell.opt.hard"}
local tipKeys = {"shell.opt.off", "shell.opt.automatic", "shell.opt.on"}
local ruleSets = {"campaign", "mp"}
local function General() return ScriptCB_GetGeneralOptions() end
local function SetGeneral(field, value)
    local o = General()
    o[field] = value
    ScriptCB_SetGeneralOptions(o)
end
local function StepDifficulty(step)
    return function() ScriptCB_SetDifficulty(math.max(1, math.min(3, ScriptCB_GetDifficulty() + step))) end
end
local function ToolTipState()
    local o = General()
    if o.bToolTipAuto then return 2 end
    return o.bToolTips and 3 or 1
end
-- The reticule's opacity, 0 to 1, in tenths.
local function StepAlpha(step)
    return function()
        local a = math.floor((General().iReticuleAlpha or 1) * 10 + step + 0.5)
        SetGeneral("iReticuleAlpha", math.max(0, math.min(10, a)) / 10)
    end
end
local function StepScale(step)
    return function()
        local s = math.floor(ScriptCB_GetHUDScale() * 10 + step + 0.5)
        ScriptCB_SetHUDScale(math.max(5, math.min(15, s)) / 10)
    end
end
local function StepRules(step)
    return function()
        local now = 1
        for i, r in ipairs(ruleSets) do if r == ScriptCB_GetGameRules() then now = i end end
        ScriptCB_SetGameRules(ruleSets[(now - 1 + step) % #ruleSets + 1])
    end
end
local function StepBots(step)
    return function()
        local d = ScriptCB_GetNetGameDefaults()
        if type(d) ~= "table" then return end
        d.iNumBots = math.max(0, math.min(32, (d.iNumBots or 0) + step))
        ScriptCB_SetNetGameDefaults(d)
    end
end
function ifs_opt_general:Rows()
    local function Flip(field) return function() SetGeneral(field, not General()[field]) end end
    local function FlipFire() SetGeneral("iFriendlyFire", General().iFriendlyFire == 100 and 0 or 100) end
    self.rows = {
        Row("shell.opt.difficulty", function() return L(difficultyKeys[ScriptCB_GetDifficulty()] or "shell.opt.medium") end,
            {left = StepDifficulty(-1), right = StepDifficulty(1)}),
        Row("shell.opt.friendlyfire", function() return OnOff(General().iFriendlyFire == 100) end,
            {left = FlipFire, right = FlipFire}),
        Row("shell.opt.tooltips", function() return L(tipKeys[ToolTipState()]) end,
            {left = function() ScriptCB_PrevToolTipState() end, right = function() ScriptCB_NextToolTipState() end}),
        Row("shell.opt.subtitles", function() return OnOff(General().bMovieSubtitles) end,
            {left = Flip("bMovieSubtitles"), right = Flip("bMovieSubtitles")}),
        Row("shell.opt.reticule", function() return math.floor((General().iReticuleAlpha or 1) * 100 + 0.5) .. " %" end,
            {left = StepAlpha(-1), right = StepAlpha(1)}),
        Row("shell.opt.hudscale", function() return string.format("%.1f", ScriptCB_GetHUDScale()) end,
            {left = StepScale(-1), right = StepScale(1)}),
        Row("shell.opt.rules", function() return ScriptCB_GetGameRules() ~= "" and ScriptCB_GetGameRules() or "-" end, {left = StepRules(-1), right = StepRules(1)}),
        Row("shell.opt.hostbots", function()
                local d = ScriptCB_GetNetGameDefaults()
                return tostring(type(d) == "table" and d.iNumBots or "-")
            end, {left = StepBots(-1), right = StepBots(1)}),
        Row("shell.opt.reset", nil, {accept = function() ScriptCB_ResetGameOptionsToDefault() end}),
    }
end
ifs_opt_general.hintText = "shell.opt.hint.values"

-- The key bindings: a row's capture polls ScriptCB_SetBinding every frame. The
-- accepting key or button must be let go first (while arming, accept repeats
-- each frame it is held); a key taken from another action is named.
OptScreen("ifs_opt_controls", "shell.opt.controls")
ifs_opt_controls.hintText = "shell.opt.hint.bind"
function ifs_opt_controls:Rows()
    ScriptCB_GetKeyBoardCmds()
    self.listed = ifs_opt_pckeyboard_listbox_contents or {}
    self.rows = {}
    for i, entry in ipairs(self.listed) do
        local n = i
        self.rows[i] = {text = function()
                            local e = self.listed[n]
                            return ScriptCB_ununicode(e.actionStr) .. "  " .. ScriptCB_ununicode(e.keyStr)
                        end,
                        accept = function() self:Arm(n) end}
    end
    table.insert(self.rows, Row("shell.opt.reset", nil, {accept = function()
        ScriptCB_ResetControl()
        self:Rows()
    end}))
end
function ifs_opt_controls:Arm(row)
    self.busy, self.arming, self.captureRow, self.heldFrames = true, true, row, 0
    gbWantMousedownEvents = 1
    self:SetHint(L("shell.opt.hint.press"))
    print("ifs_opt_controls: capture row " .. row)
end
function ifs_opt_controls:Update(dt)
    if not self.busy then return end
    if self.arming then
        -- Accept repeats while held: a frame without it is the release.
        if self.acceptSeen then
            self.acceptSeen = false
            return
        end
        self.heldFrames = self.heldFrames + 1
        if self.heldFrames < 2 then return end
        self.arming = false
        gbWantMousedownEvents = nil
        return
    end
    if ScriptCB_SetBinding(self.captureRow, dt or 0) ~= 1 then return end
    self.busy = false
    local before = {}
    for i, e in ipairs(self.listed) do before[i] = ScriptCB_ununicode(e.keyStr) end
    self:Rows()
    local hint = L(self.hintText)
    for i, e in ipairs(self.listed) do
        if i ~= self.captureRow and before[i] ~= ScriptCB_ununicode(e.keyStr) then
            hint = string.format(L("shell.opt.hint.moved"), ScriptCB_ununicode(e.actionStr))
            print("ifs_opt_controls: taken from " .. ScriptCB_ununicode(e.actionStr))
        end
    end
    self:SetHint(hint)
    print("ifs_opt_controls: bound " .. self.rows[self.captureRow].text())
    self:Show()
end
-- A capture the screen is left in (the front end or the mission ends) is dropped.
function ifs_opt_controls:Exit()
    if self.busy then gbWantMousedownEvents = nil end
    self.busy, self.arming = false, false
end
local controlsAccept = ifs_opt_controls.Input_Accept
function ifs_opt_controls:Input_Accept()
    if self.arming then
        self.acceptSeen = true
        self.heldFrames = 0
        return
    end
    controlsAccept(self)
end

-- Mouse and joystick.
OptScreen("ifs_opt_mousejoy", "shell.opt.mousejoy")
ifs_opt_mousejoy.hintText = "shell.opt.hint.values"
-- A value with its limits from `get` (value, lowest, highest), stepped by `step`.
local function Stepper(get, set, step)
    return function()
        local v, lo, hi = get()
        set(math.max(lo or 0, math.min(hi or 100, (v or 0) + step)))
    end
end
function ifs_opt_mousejoy:Rows()
    local function Pair(key, get, set, step)
        return Row(key, function() return tostring(math.floor((get() or 0) + 0.5)) end,
                   {left = Stepper(get, set, -step), right = Stepper(get, set, step)})
    end
    local function FlipY() ScriptCB_SetYAxisFlip(ScriptCB_GetYAxisFlip() == 0 and 1 or 0) end
    local function FlipJoy() ScriptCB_SetJoystickEnabled(not ScriptCB_IsJoystickEnabled()) end
    local function FlipAssist() ScriptCB_SetMouseTurnAssist(ScriptCB_GetMouseTurnAssist() == 0 and 1 or 0) end
    self.rows = {
        Pair("shell.opt.mouse", ScriptCB_GetMouseSensitivity, ScriptCB_SetMouseSensitivity, 5),
        Pair("shell.opt.joy", ScriptCB_GetJoySensitivity, ScriptCB_SetJoySensitivity, 5),
        Pair("shell.opt.deadzone", ScriptCB_GetDeadZone, ScriptCB_SetDeadZone, 1),
        Row("shell.opt.joystick", function() return OnOff(ScriptCB_IsJoystickEnabled()) end, {left = FlipJoy, right = FlipJoy}),
        Row("shell.opt.yflip", function() return OnOff(ScriptCB_GetYAxisFlip() ~= 0) end, {left = FlipY, right = FlipY}),
        Row("shell.opt.turnassist", function() return OnOff(ScriptCB_GetMouseTurnAssist() ~= 0) end,
            {left = FlipAssist, right = FlipAssist}),
    }
end

-- The screens of the front end only.
if not gOptionsInMission then

-- Video: the resolution (stored once accepted; a mission opens its display in it, or
-- in a mode the display can show when it cannot), the quality
-- preset, brightness and contrast (shown at once).
OptScreen("ifs_opt_video", "shell.opt.video")
ifs_opt_video.hintText = "shell.opt.hint.video"
local presetKeys = {"shell.opt.low", "shell.opt.medium", "shell.opt.high", "shell.opt.custom"}
local function Video() return {ScriptCB_GetPCVideoOptions()} end
-- The 21 values ScriptCB_SetPCVideoOptions takes, from the 19 of the profile.
local function SetVideo(v, preset, brightness, contrast)
    ScriptCB_SetPCVideoOptions(preset or v[1], v[2], v[3], v[4], 1, 1, v[9], v[10], v[11], v[12], v[13], v[14],
                               v[15], v[16], v[17], v[18], brightness or v[5], contrast or v[6], v[7], v[8], v[19])
end
local function StepPreset(step)
    return function()
        local v = Video()
        local n = math.max(1, math.min(3, v[1] + step))
        local c = {ScriptCB_GetCustomVideoOptions(n)}
        ScriptCB_SetPCVideoOptions(n, c[1], c[4], c[5], c[2], c[3], c[8], c[9], c[10], c[11], c[12], c[13], c[14],
                                   c[15], c[16], v[18], v[5], v[6], c[6], c[7], v[19])
    end
end
local function StepColour(index, step)
    return function()
        local v = Video()
        local b, c = v[5], v[6]
        if index == 5 then b = b + step else c = c + step end
        b, c = math.max(0.2, math.min(0.8, b)), math.max(0.2, math.min(0.8, c))
        ScriptCB_SetPCBrightnessContrast(b, c)
        SetVideo(v, nil, b, c)
    end
end
function ifs_opt_video:Rows()
    self.modes = {}
    local selected = ScriptCB_FillResolutionTable(0, 0)
    for i, m in ipairs(ifs_opt_pcvideo_reslistbox_contents or {}) do self.modes[i] = m end
    self.mode = selected or 1
    local function Mode(step)
        return function()
            if #self.modes > 0 then self.mode = (self.mode - 1 + step) % #self.modes + 1 end
        end
    end
    local function Keep()
        local m = self.modes[self.mode]
        if not m then return end
        ScriptCB_SetResolution(m.data.resX, m.data.resY)
        self:SetHint(L("shell.opt.hint.restart"))
    end
    self.rows = {
        Row("shell.opt.resolution", function()
                local m = self.modes[self.mode]
                return m and ScriptCB_ununicode(m.label) or "-"
            end, {left = Mode(-1), right = Mode(1), accept = Keep}),
        Row("shell.opt.preset", function() return L(presetKeys[Video()[1]] or "shell.opt.custom") end,
            {left = StepPreset(-1), right = StepPreset(1)}),
        Row("shell.opt.brightness", function() return string.format("%.1f", Video()[5]) end,
            {left = StepColour(5, -0.1), right = StepColour(5, 0.1)}),
        Row("shell.opt.contrast", function() return string.format("%.1f", Video()[6]) end,
            {left = StepColour(6, -0.1), right = StepColour(6, 0.1)}),
        Row("shell.opt.reset", nil, {accept = function() ScriptCB_ResetPCVideoOptionsToDefault() end}),
    }
end

-- The profiles: the saved ones (accept makes the marked one current), a new
-- one named on the on-screen keyboard, the marked one deleted after a
-- confirmation.
OptScreen("ifs_profile", "shell.profile.title")
ifs_profile.hintText = "shell.profile.hint"
function ifs_profile:Rows()
    ScriptCB_GetLoginList("gProfileList", true)
    self.rows = {}
    local current = ScriptCB_GetCurrentProfileName and ScriptCB_GetCurrentProfileName()
    current = current and ScriptCB_ununicode(current) or ""
    for i, p in ipairs(gProfileList or {}) do
        local name = ScriptCB_ununicode(p.showstr)
        self.rows[i] = {profile = p.showstr,
                        text = function() return (name == current and "* " or "") .. name end,
                        accept = function()
                            print("ifs_profile: loading " .. name)
                            local previous = ifs_saveop_LoadProfileDone
                            ifs_saveop_LoadProfileDone = function(ok)
                                ifs_saveop_LoadProfileDone = previous
                                print("ifs_profile: loaded " .. tostring(ok))
                                self:Enter()
                            end
                            ScriptCB_StartLoadProfile(p.showstr)
                        end}
    end
    table.insert(self.rows, Row("shell.profile.new", nil, {accept = function()
        ifs_vkeyboard.title = L("shell.profile.name")
        ifs_vkeyboard.text = ""
        ifs_vkeyboard.done = function(text)
            local name = ScriptCB_tounicode(text)
            ScriptCB_PopScreen()
            if not ScriptCB_IsUniqueLoginName(name) then
                print("ifs_profile: the name is taken")
                return
            end
            ScriptCB_AddProfile(name)
            print("ifs_profile: created " .. text)
            OptionsSaveProfile(function() self:Enter() end)
        end
        ScriptCB_PushScreen("ifs_vkeyboard")
    end}))
end
function ifs_profile:Input_KeyDown(key)
    if key ~= 127 and key ~= -0xD3 then return end   -- Delete
    local row = self.rows[self.sel]
    if not row or not row.profile then return end
    Popup_DeleteProfile.profile = row.profile
    SetText(Popup_DeleteProfile.title, string.format(L("shell.profile.delete"), ScriptCB_ununicode(row.profile)))
    ScriptCB_OpenPopup("Popup_DeleteProfile")
end
function ifs_saveop_DeleteProfileDone(ok)
    print("ifs_profile: deleted " .. tostring(ok))
    if ifs_profile.Rows then ifs_profile:Enter() end
end

Popup_DeleteProfile = {}
ScriptCB_AddIFContainer("Popup_DeleteProfile")
ScriptCB_IFObj_SetScreenPosition(0.5, 0.5)
ScriptCB_EndIFObj("Popup_DeleteProfile")
ScriptCB_AddIFImage("Popup_DeleteProfile.panel")
ScriptCB_IFImage_SetTexture("shell_background")
ScriptCB_IFImage_SetRect(-260, -40, 260, 40)
ScriptCB_IFObj_SetColor(96, 96, 96)
ScriptCB_IFObj_SendToBack()
ScriptCB_EndIFObj("panel")
ScriptCB_AddIFText("Popup_DeleteProfile.title")
ScriptCB_IFText_SetFont("gamefont_medium")
ScriptCB_IFText_SetJustify("HCenter", "VCenter")
Popup_DeleteProfile.title = ScriptCB_IFObj_GetCPointer()
ScriptCB_EndIFObj("title")
function Popup_DeleteProfile:Input_Accept()
    ScriptCB_ClosePopup()
    print("ifs_profile: deleting " .. ScriptCB_ununicode(self.profile))
    ScriptCB_StartDeleteProfile(self.profile)
end
function Popup_DeleteProfile:Input_Back() ScriptCB_ClosePopup() end
-- Escape: the GUI manager fires Start for it.
function Popup_DeleteProfile:Input_Start()
    print("ifs_profile: kept " .. ScriptCB_ununicode(self.profile))
    ScriptCB_ClosePopup()
end

-- The mission choice: the sample missions; accept starts the marked one.
local missionList = {"tst1", "tstskirmish", "tstctf", "tstarc", "tstfloor", "tstcell", "tstdeflect", "tstdrop",
                     "tstfire", "tstflyer", "tstgrapple", "tstgrenade", "tsthover", "tstmelee", "tstprops",
                     "tstregion", "tstspace", "tsttow", "tstturret", "tstwalker"}
OptScreen("ifs_missionselect", "shell.missions.title")
function ifs_missionselect:Rows()
    self.rows = {}
    for i, name in ipairs(missionList) do
        self.rows[i] = {text = function() return name end, accept = function()
            print("ifs_missionselect: starting " .. name)
            ScriptCB_SetMissionNames(name, false)
            ScriptCB_EnterMission()
        end}
    end
end

end
