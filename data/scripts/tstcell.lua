-- Test mission "tstcell": the local player spawned by the script at the
-- origin, outside the world's visibility cell, and a second trooper of the
-- team inside it, 15 m ahead of the player (the chase camera hangs behind the
-- player, outside the cell).

function ScriptInit()
    ReadDataFile("tstcell.lvl")
    SetTeamName(1, "orusene")
    SetUnitCount(1, 2)   -- the local player and the trooper in the cell
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    SpawnCharacter(0, CreateMatrix(3.1415927, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(0, 0, 1, 0, 0, 0, -15))
    print("tstcell spawned")
    PrintGeneralFunctions()
end

-- One line of what the general script functions answer (the executable's check of them).
function PrintGeneralFunctions()
    local function u(w) return ScriptCB_ununicode(w) end
    local function legal(n, m, p)
        local ok, why = ScriptCB_IsLegalGamespyString(n, m, p)
        return tostring(ok) .. " '" .. why .. "'"
    end
    ScriptCB_srand(5)
    local r1 = ScriptCB_random()
    ScriptCB_srand(5)
    local r2 = ScriptCB_random()
    local legalFirst = ScriptCB_ShouldShowLegal()
    print("general functions: " .. table.concat({
        u(ScriptCB_FormatTimeString(3725)), u(ScriptCB_FormatTimeString(59.9)),
        ScriptCB_GetVKeyboardCharacter(62), ScriptCB_GetVKeyboardCharacter(104), ScriptCB_GetVKeyboardCharacter(61),
        legal("ab", "a@b.cd", "pw"), legal("1abc", "a@bc.de", "pw"), legal("abc", "a@bcde", "pw"),
        legal("abc", "a@bc.de", "pw"),
        u(ScriptCB_ustrupper(ScriptCB_tounicode("abc1"))),
        u(ScriptCB_UnicodeStrCat(ScriptCB_tounicode("ab"), ScriptCB_tounicode("cd"))),
        tostring(select("#", ScriptCB_getlocalizestr("no.such.key", 1))),
        tostring(ScriptCB_GetMaxControllers()), tostring(ScriptCB_IsGameOver()),
        tostring(legalFirst), tostring(ScriptCB_ShouldShowLegal()), tostring(ScriptCB_GetShellActive()),
        tostring(r1 == r2)}, ", "))
end
