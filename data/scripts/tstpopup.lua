-- Test mission "tstpopup": the sample battlefield with two small sides; one
-- second in, the script shows a selection pop-up over the paused game and
-- starts a two-second timer, which stays still while the pop-up waits for
-- an answer.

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
    local start = CreateTimer("tstpopup_start")
    SetTimerValue(start, 1.0)
    OnTimerElapse(function()
        ShowSelectionTextPopup("level.tstpopup.choice")
        print("tstpopup: selection shown")
        local after = CreateTimer("tstpopup_after")
        SetTimerValue(after, 2.0)
        OnTimerElapse(function()
            print("tstpopup: second timer elapsed")
        end, after)
        StartTimer(after)
    end, start)
    StartTimer(start)
end
