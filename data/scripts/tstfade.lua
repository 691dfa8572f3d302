-- Test mission "tstfade": the sample battlefield with two small sides; two
-- seconds after the local player spawns, the script fades the view to black
-- for a hold of 30 s (0.2 s in and out).

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tst1.lvl")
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
    local fade = CreateTimer("tstfade_fade")
    local begun = false
    OnCharacterSpawn(function(character)
        if character == 0 and not begun then
            begun = true
            SetTimerValue(fade, 2.0)
            StartTimer(fade)
        end
    end)
    OnTimerElapse(function()
        BeginScreenTransition(0, 0.2, 30, 0.2, "fade", "fade")
        print("tstfade: transition begun")
    end, fade)
end
