-- Test mission "tsttools": the local player as the mender (the repair tool
-- only) at 40 health; 80 m off, a shocker bot of team 2 with two menders of
-- team 1 a metre in front of it, all spawned by the script on flat ground.
-- Every hit is printed with the character hit and the attacking character,
-- and the player's health every half second.

function ScriptInit()
    ReadDataFile("tsttools.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 3)   -- the local player and two menders
    SetUnitCount(2, 1)   -- the shocker
    AddUnitClass(1, "tst_mender")
    AddUnitClass(2, "tst_shocker")
    AddAIGoal(2, "Deathmatch", 100)
end

function ScriptPostLoad()
    OnObjectDamage(function(object, attacker)
        for character = 0, 3 do
            if object == GetCharacterUnit(character) then
                print("CharacterDamage", character, attacker)
            end
        end
    end)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(1.5707963, 0, 1, 0, 78.5, 0, 1))
    SpawnCharacter(2, CreateMatrix(1.5707963, 0, 1, 0, 78.5, 0, -1))
    SpawnCharacter(3, CreateMatrix(-1.5707963, 0, 1, 0, 80, 0, 0))
    SetProperty(GetCharacterUnit(0), "CurHealth", 40)
    local tick = CreateTimer("tsttools_tick")
    SetTimerValue(tick, 0.5)
    OnTimerElapse(function()
        local unit = GetCharacterUnit(0)
        if unit then
            print("mender health", string.format("%.1f", GetObjectHealth(unit)))
        end
        SetTimerValue(tick, 0.5)
        StartTimer(tick)
    end, tick)
    StartTimer(tick)
    print("tsttools spawned")
end
