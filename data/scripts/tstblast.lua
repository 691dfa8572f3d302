-- Test mission "tstblast": the sample battlefield with two small sides; a
-- second and a half after the local player spawns, the script stands it
-- 2.5 m from the fuel barrel "barrel1", and a second and a half later the
-- barrel goes up: its blast hurts the player, whose view flashes red.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tst1.lvl")
    ReadDataFile("tst1_targets.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 2)
    SetUnitCount(2, 2)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, -1)
    SetReinforcementCount(2, -1)
end

function ScriptPostLoad()
    local place = CreateTimer("tstblast_place")
    local blast = CreateTimer("tstblast_blast")
    local begun = false
    OnCharacterSpawn(function(character)
        if character == 0 and not begun then
            begun = true
            SetTimerValue(place, 1.5)
            StartTimer(place)
        end
    end)
    OnTimerElapse(function()
        local unit = GetCharacterUnit(0)
        if unit then
            SetEntityMatrix(unit, CreateMatrix(0, 0, 1, 0, -2.5, 0, 0, GetEntityMatrix("barrel1")))
            print("tstblast: player placed")
        end
        SetTimerValue(blast, 1.5)
        StartTimer(blast)
    end, place)
    OnTimerElapse(function()
        KillObject("barrel1")
        print("tstblast: barrel down")
    end, blast)
    OnObjectDamage(function(object, attacker)
        if object == GetCharacterUnit(0) then
            print("tstblast: player hurt", string.format("%.1f", GetObjectHealth(object)))
        end
    end)
end
