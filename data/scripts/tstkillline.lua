-- Test mission "tstkillline": flat ground and the sample HUD; the local
-- player, hurt to 10 health, and 12 m ahead of it, facing it, a bot of the
-- other side told to fight. Every death is printed with its killer, and a
-- kill by a bot once more on its own.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tstfire.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetTeamAsEnemy(1, 2)
    SetTeamAsEnemy(2, 1)
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 1)   -- the bot
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
    SetReinforcementCount(1, -1)
    SetReinforcementCount(2, -1)
end

function ScriptPostLoad()
    AddAIGoal(2, "Deathmatch", 100)
    OnCharacterDeath(function(character, killer)
        print("tstkillline: death", character, killer)
        if killer ~= nil and killer ~= 0 and killer ~= character then
            print("tstkillline: kill by bot", killer, character)
        end
    end)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 12))
    local unit = GetCharacterUnit(0)
    if unit then SetProperty(unit, "CurHealth", 10) end
    print("tstkillline: spawned")
end
