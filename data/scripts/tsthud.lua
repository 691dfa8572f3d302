-- Test mission "tsthud": the sample battlefield with the HUD of its own
-- layout beside tst1's: both teams' reinforcements (team 1 at 37 of 50),
-- the player's statistics, the objective list with one objective active
-- and one done, and the transformed health bar. Once spawned, the player
-- boards team 1's hover parked in cp3's capture region: the seating element
-- lists its seats and the capture bar shows cp3 being taken.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tst1.lvl")
    ReadDataFile("tsthud.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 2)
    SetUnitCount(2, 2)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, 50)
    SetReinforcementCount(2, 40)
end

function ScriptPostLoad()
    AddReinforcements(1, -13)
    AddMissionObjective(1, "level.tst1.objectives.1")
    AddMissionObjective(1, "level.tst1.objectives.2", "level.tst1.objectives.2.popup")
    ActivateObjective("level.tst1.objectives.1")
    ActivateObjective("level.tst1.objectives.2")
    CompleteObjective("level.tst1.objectives.1")
    print("tsthud: team 1 reinforcements " .. GetReinforcementCount(1))
    local board = CreateTimer("tsthud_board")
    SetTimerValue(board, 2.0)
    OnTimerElapse(function()
        if GetCharacterUnit(0) ~= nil and GetCharacterVehicle(0) == nil then EnterVehicle(0, "hover1") end
        if GetCharacterVehicle(0) ~= nil then
            print("tsthud: the player boards hover1")
        else
            SetTimerValue(board, 1.0)
            StartTimer(board)
        end
    end, board)
    StartTimer(board)
end
