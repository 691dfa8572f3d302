-- Test mission "tstsound": the sample battlefield with two small sides; the
-- script's sound functions answer in one printed line: the shell music, a
-- stream of channel 0 and of a missing file, the profile's volumes, the
-- output type and speaker mode, and the effects version.

function ScriptInit()
    ReadDataFile("ingame.lvl")
    ReadDataFile("tst1.lvl")
    SetTeamName(1, "orusene")
    SetTeamName(2, "ulm")
    SetUnitCount(1, 2)
    SetUnitCount(2, 2)
    AddUnitClass(1, "tst_oru_trooper")
    AddUnitClass(2, "tst_ulm_trooper")
end

local function Words(...)
    local words = {}
    for i = 1, select("#", ...) do
        words[#words + 1] = tostring((select(i, ...)))
    end
    return table.concat(words, " ")
end

function ScriptPostLoad()
    ScriptCB_SetOutputMode(9)
    print("sound functions: " .. table.concat({
        Words(ScriptCB_IsShellMusicPlaying("tst_music_a")),
        Words(AudioStreamComplete(0)),
        Words(OpenAudioStream("sound\\tst_absent.lvl", "tst1_music")),
        Words(OpenAudioStream("..\\sound\\tst1_music.lvl", "tst1_music")),
        Words(ScriptCB_GetVolumes()),
        Words(ScriptCB_GetMixConfig()),
        Words(ScriptCB_GetOutputMode()),
        Words(ScriptCB_GetEAXVersion()),
    }, ", "))
end
