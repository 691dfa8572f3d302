-- Check mission "tstbarfx7": flat ground; the script spawns the local player
-- and, once it stands, puts a magenta shield bubble of its own 25 m ahead of
-- it, 2.5 m up (seen against the sky beyond the small ground), printing
-- "tstbarfx7: shield made" (or "none").

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tstbarfx7.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 1)   -- the local player
    SetUnitCount(2, 0)
    AddUnitClass(1, "tst_oru_trooper")
end

function ScriptPostLoad()
    local placed = false
    OnCharacterSpawn(function(character)
        local unit = GetCharacterUnit(0)
        if character ~= 0 or placed or not unit then
            return
        end
        placed = true
        local shield = CreateEffect("tstbar_shield")
        if shield then
            SetEffectMatrix(shield, CreateMatrix(0, 0, 1, 0, 0, 2.5, 25, GetEntityMatrix(unit)))
            SetEffectActive(shield, 1)
        end
        print("tstbarfx7: shield", shield and "made" or "none")
    end)
    SpawnCharacter(0, CreateMatrix(0, 0, 1, 0, 0, 0, 0))
end
