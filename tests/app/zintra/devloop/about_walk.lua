-- The lobby-to-About walk of docs/scripting.md ("Adding a screen"), run by zintra --exec on a
-- content folder that has the About screen: welcome, lobby, About, and back to the lobby.
local function Shown(path) return GameObject.FindByPath(path) ~= nil end

WaitUntil(function() return Shown('Login/GuestButton') end, 600)
Tap('Login/GuestButton')
WaitUntil(function() return Shown('Lobby/AboutButton') end, 600)
Tap('Lobby/AboutButton')
WaitUntil(function() return Shown('About/BackButton') end, 60)
local body = GameObject.FindByPath('About/Body'):GetComponent('Text').text
assert(body:find('Zintra, version', 1, true), 'the About screen says: ' .. body)
Screenshot(ShotFile)
Tap('About/BackButton')
WaitUntil(function() return Shown('Lobby/PlayButton') end, 60)
print('about walk: back in the lobby at frame ' .. Time.frameCount)
