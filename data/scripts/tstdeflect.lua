-- Test mission "tstdeflect": the local player as the fencer and, 4 m ahead and
-- facing it, a bot of team 2 that is a fencer too. Beamed with the player's
-- projector (the right button), the bot fights back and guards with its saber
-- from time to time; a guarded beam is turned away as a child beam. Every hit
-- on either is printed with the character hit and the attacking character.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tstdeflect.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 1)   -- the guarding bot
    AddUnitClass(1, "tst_oru_fencer")
    AddUnitClass(2, "tst_ulm_fencer")
    AddAIGoal(2, "Deathmatch", 100)
end

function ScriptPostLoad()
    OnObjectDamage(function(object, attacker)
        for character = 0, 1 do
            if object == GetCharacterUnit(character) then
                print("CharacterDamage", character, attacker)
            end
        end
    end)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
    SpawnCharacter(1, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 4))
    print("tstdeflect spawned")
end
