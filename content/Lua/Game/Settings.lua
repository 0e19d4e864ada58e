-- Game.Settings: the player's four switches, kept in the preferences under the keys the audio,
-- the platform's vibration and the round's sprites read, so that each applies at once and
-- survives a restart. Every switch is on until the player turns it off. Also the game's music,
-- which the music switch silences.
local Settings = {}

Settings.list = {
    {key = 'client_sfx', label = 'Sound', button = 'SoundToggle'},
    {key = 'client_music', label = 'Music', button = 'MusicToggle'},
    {key = 'client_vibr', label = 'Vibration', button = 'VibrationToggle'},
    {key = 'client_colour_symbols', label = 'Symbols', button = 'SymbolsToggle'},
}

Settings.symbolsKey = 'client_colour_symbols'

function Settings.IsOn(key) return PlayerPrefs.GetInt(key, 1) ~= 0 end

-- The audio reads its two switches at every play and the platform reads the vibration switch at
-- every buzz, so storing a switch applies it; only music that is already playing has to be
-- started again to be heard (or silenced) at once. The round reads the symbol setting when it
-- is built. The volume factors are the player's own and are left alone.
local music = nil  -- the clip the game wants looping, while it does

function Settings.PlayMusic(name)
    if music == name then return end
    music = name
    local audio = AudioManager.Instance
    if audio ~= nil then audio:PlayMusic(name, true, false, 1) end
end

function Settings.StopMusic()
    local audio = AudioManager.Instance
    if audio ~= nil and music ~= nil then audio:StopMusic(music) end
    music = nil
end

function Settings.Toggle(key)
    local on = not Settings.IsOn(key)
    PlayerPrefs.SetInt(key, on and 1 or 0)
    if key == 'client_music' and music ~= nil then
        local name = music
        Settings.StopMusic()
        Settings.PlayMusic(name)
    end
    return on
end

return Settings
