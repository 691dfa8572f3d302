-- Test mission "tstthrow": the local player as the thrower (the saber in
-- hand, its throw on the second trigger) and, 8 m ahead and facing it, a bot
-- of team 2 in the way of the thrown blade, both spawned by the script on
-- flat ground; every hit is printed with the character hit and the attacking character.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tstthrow.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 1)   -- the bot
    AddUnitClass(1, "tst_oru_thrower")
    AddUnitClass(2, "tst_ulm_trooper")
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
    SpawnCharacter(1, CreateMatrix(3.14159265, 0, 1, 0, 0, 0, 8))
    print("tstthrow spawned")
end
