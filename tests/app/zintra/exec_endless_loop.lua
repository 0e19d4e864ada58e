-- A script that never returns: the call is stopped at its time limit with the script and line.
local n = 0
while true do n = n + 1 end
