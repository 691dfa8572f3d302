-- Test mission "tstcapture": on the world of "tstturret", the local player
-- spawns alone in the neutral post's capture region and takes it; the
-- capture bar shows at the right edge of the view while the capture runs.

function ScriptInit()
    ReadDataFile("tstturret.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player only
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    SpawnCharacter(0, CreateMatrix(3.1415927, 0, 1, 0, 2, 0, -17))
    print("tstcapture spawned")
    OnFinishCapture(function(post)
        print("tstcapture: FinishCapture", post, "team", GetCommandPostTeam(post))
    end)
end
