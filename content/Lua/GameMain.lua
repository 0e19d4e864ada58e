-- Entry point of the game scripts.
local Main = require("Common.Main")

function Start()
    Main.Hello()
end
