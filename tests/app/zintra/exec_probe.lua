-- Run by `zintra --exec` after GameMain.Start(): the game's environment is there.
assert(LuaManager.Instance.HasGameStart, 'the game has not started')
assert(GameMain and GameMain.Start, 'GameMain is not loaded')
print('exec probe: frame ' .. Time.frameCount)
