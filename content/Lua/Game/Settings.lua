-- Game.Settings: the player's four switches, kept in the preferences under the keys the audio,
-- the platform's vibration and the round's sprites read, so that each applies at once and
-- survives a restart. Every switch is on until the player turns it off.
local Settings = {}

Settings.list = {
    {key = 'client_sfx', label = 'Sound', button = 'SoundToggle'},
    {key = 'client_music', label = 'Music', button = 'MusicToggle'},
    {key = 'client_vibr', label = 'Vibration', button = 'VibrationToggle'},
    {key = 'client_colour_symbols', label = 'Symbols', button = 'SymbolsToggle'},
}

function Settings.IsOn(key) return PlayerPrefs.GetInt(key, 1) ~= 0 end

-- What changes the moment a switch flips; the round reads the symbol setting when it is built.
local function Apply(key, on)
    local audio = AudioManager.Instance
    if audio == nil then return end
    if key == 'client_sfx' then audio:UpdateSoundVolume(on and 1 or 0)
    elseif key == 'client_music' then audio:UpdateMusicVolume(on and 1 or 0) end
end

function Settings.Toggle(key)
    local on = not Settings.IsOn(key)
    PlayerPrefs.SetInt(key, on and 1 or 0)
    Apply(key, on)
    return on
end

function Settings.ApplyAll()
    for _, s in ipairs(Settings.list) do Apply(s.key, Settings.IsOn(s.key)) end
end

return Settings
