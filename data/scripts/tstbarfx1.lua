-- Check mission "tstbarfx1": the world of "tst1" with, 25 m in front of
-- cp3, a building of the crate's model whose class attaches a rising magenta
-- plume. A second after the local player spawns the script stands it at cp3,
-- facing the building, and prints "tstbarfx1: at cp3".

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tst1.lvl")
    ReadDataFile("tstbarfx1.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 1)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, -1)
    SetReinforcementCount(2, -1)
end

function ScriptPostLoad()
    print("tstbarfx1: plumebox", GetObjectPtr("plumebox") and "game object" or "missing")
    local place = CreateTimer("tstbarfx1_place")
    local begun = false
    OnCharacterSpawn(function(character)
        if character == 0 and not begun then
            begun = true
            SetTimerValue(place, 1)
            StartTimer(place)
        end
    end)
    OnTimerElapse(function()
        local unit = GetCharacterUnit(0)
        if unit then
            SetEntityMatrix(unit, CreateMatrix(0, 0, 1, 0, 0, 0, 0, GetEntityMatrix("cp3")))
            print("tstbarfx1: at cp3")
        end
    end, place)
end
