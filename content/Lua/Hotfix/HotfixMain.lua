-- The hotfix module (its name is the build setting hotfix_main_module): loaded before the game
-- starts, so a content update can patch game modules before they run. This build patches nothing.
HotfixMain = {}

function HotfixMain.Start()
    Logger.Log('HotfixMain: started')
end

function HotfixMain.Stop()
end

return HotfixMain
