-- A script that asks for memory without end: it gets "not enough memory" at the environment's
-- budget, and the client, not the machine, decides when that is.
local t = {}
while true do t[#t + 1] = string.rep('x', 1 << 20) .. #t end
