-- Game.Net: the game server's calls as the game makes them (docs/server-protocol.md). Every call
-- is signed with the standard parameters; every call but "login" carries the stored token.
-- onOk(data) gets the envelope's data; onRefused(code, msg) a refusal the server explained.
-- A call that gets no answer at all (the connection is lost) goes to onLost(retry) when given
-- (retry() sends it again); otherwise it shows the notice dialog, which offers to send it again.
local json = require('rapidjson')

local Net = {}

Net.tokenKey = 'user_auth'

local function LostConnection(retry)
    local tip = UINoticeTip.Instance
    if tip == nil then
        Logger.LogError('Net: the game server does not answer')
        return
    end
    tip:ShowOneButtonTipLua(LanguageConst.textIntnetErro, LanguageConst.descIntnetErro, LanguageConst.textRetry, retry)
end

function Net.Call(path, params, onOk, onRefused, onLost)
    local function Send()
        local req = APIRequest.Get(path, 'POST', function(_, code, text)
            local answer = code == 200 and json.decode(text) or nil
            if type(answer) ~= 'table' or type(answer.code) ~= 'number' then
                if onLost then onLost(Send) else LostConnection(Send) end
                return
            end
            if answer.code == 0 then
                onOk(answer.data or {})
            elseif onRefused then
                onRefused(answer.code, answer.msg or '')
            else
                Logger.LogError('Net: ' .. path .. ' refused: ' .. tostring(answer.code) .. ' ' .. tostring(answer.msg))
            end
        end)
        req:AddDefaultParam()
        for name, value in pairs(params or {}) do req:AddParam(name, tostring(value)) end
        req:SetUseAuth(path ~= 'login')
        req:SetRetryTime(1)
        req:Send()
    end
    Send()
end

-- Guest login by the device; the token is kept for every later call.
function Net.Login(onPlayer)
    Net.Call('login', {}, function(data)
        PlayerPrefs.SetString(Net.tokenKey, data.token)
        onPlayer(data.player)
    end)
end

return Net
