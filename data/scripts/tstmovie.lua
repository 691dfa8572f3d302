-- Test mission "tstmovie": the sample battlefield with two small sides; one
-- second in, the in-game movie "tst_green" (a still green picture for two
-- seconds, "Movies\ingame.mvs" of ingame.lvl) plays full screen. The script
-- logs whether a movie plays when it starts, and again half a second after
-- the game came back.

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
    local start = CreateTimer("tstmovie_start")
    SetTimerValue(start, 1.0)
    OnTimerElapse(function()
        ScriptCB_PlayInGameMovie(0, "tst_green")
        print("tstmovie: movie playing " .. tostring(ScriptCB_IsMoviePlaying()))
        -- The game's timers stand still while the movie plays.
        local after = CreateTimer("tstmovie_after")
        SetTimerValue(after, 0.5)
        OnTimerElapse(function()
            print("tstmovie: after the movie, playing " .. tostring(ScriptCB_IsMoviePlaying()))
        end, after)
        StartTimer(after)
    end, start)
    StartTimer(start)
end
