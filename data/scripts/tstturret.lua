-- Test mission "tstturret": the local player at the origin beside team 1's
-- gun tower (walk up to it and press the use key to man the gun), and a bot
-- of team 1 standing in the neutral post's capture region, which takes it.
-- Three seconds after the capture the script destroys the post; its
-- building is rebuilt 15 s later and the post runs again.

function ScriptInit()
    ReadDataFile("tstturret.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 2)   -- the local player and the bot that takes the post
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    SpawnCharacter(0, CreateMatrix(3.1415927, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(3.1415927, 0, 1, 0, 2, 0, -17))
    print("tstturret spawned")

    local kill = CreateTimer("tstturret_kill")
    OnFinishCapture(function(post)
        print("tstturret: FinishCapture", post, "team", GetCommandPostTeam(post))
        SetTimerValue(kill, 3.0)
        StartTimer(kill)
    end)
    OnTimerElapse(function()
        print("tstturret: KillObject cp1")
        KillObject("cp1")
    end, kill)
    OnCommandPostKill(function(post)
        print("tstturret: CommandPostKill", post)
    end)
    OnCommandPostRespawn(function(post)
        print("tstturret: CommandPostRespawn", post)
    end)
end
