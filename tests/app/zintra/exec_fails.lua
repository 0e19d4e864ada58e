local function Deliberate() error('deliberate failure') end
Deliberate()
