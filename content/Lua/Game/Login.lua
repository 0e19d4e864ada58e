-- Game.Login: the guest login by the device's id. A device that has logged in before (its token
-- is kept under "user_auth") logs in again by itself behind the lobby; a new one is welcomed
-- first and logs in when the player taps "Play as guest". Either way onPlayer(player) gets the
-- server's player once the new token is stored.
local Net = require('Game.Net')
local Screens = require('Game.Screens')

local Login = {}

function Login.HasLoggedInBefore() return PlayerPrefs.GetString(Net.tokenKey, '') ~= '' end

-- Shows the welcome screen and logs in on the tap.
function Login.Welcome(onPlayer)
    local t = Screens.Show('Login').transform
    local button = TransformExt.FindButton(t, 'GuestButton')
    local status = TransformExt.FindText(t, 'Status')
    button.interactable = true
    status.text = ''
    TransformExt.BindClick(t, 'GuestButton', function()
        button.interactable = false
        status.text = 'Logging in...'
        Net.Login(onPlayer)
    end)
end

return Login
