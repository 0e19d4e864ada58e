-- Game.About: a screen of its own, reached from the lobby's "About" button; "Back" returns.
local Screens = require('Game.Screens')

local About = {}

-- Call once the screens are loaded; onBack() leaves the screen.
function About.Start(onBack)
    local lobby = Screens.Get('Lobby')
    Screens.Instantiate('AboutButton', lobby).name = 'AboutButton'
    TransformExt.BindClick(lobby.transform, 'AboutButton', function() About.Show() end)
    TransformExt.BindClick(Screens.Get('About').transform, 'BackButton', function() onBack() end)
end

function About.Show()
    local t = Screens.Show('About').transform
    TransformExt.FindText(t, 'Body').text = 'Zintra, version ' .. ChannelManager.Instance.appVersion
end

return About
