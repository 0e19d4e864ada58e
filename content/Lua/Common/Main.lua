local Main = {}

function Main.Hello()
    print("hello from the Lua package")
end

return Main
