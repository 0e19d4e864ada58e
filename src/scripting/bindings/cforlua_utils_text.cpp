// CForLuaUtils: texts, time, digests, decryption and mail.
#include <cmath>

#include "engine/host/system_info.h"
#include "engine/web/url_encoding.h"
#include "src/utils/game_utility.h"
#include "src/utils/url_opener.h"
#include "src/utils/utils.h"
#include "src/platform/channel/channel_manager.h"
#include "src/net/aes_utils.h"
#include "src/net/base64_helper.h"
#include "src/net/digest_utils.h"
#include "src/net/game_const.h"
#include "src/scripting/bindings/cforlua_utils.h"

namespace zintra {

namespace {

// What a URI parser leaves as it stands in a mailto part, minus everything that separates
// recipients, fields or the fragment, and minus "%" and "+", which mail clients decode.
bool KeepInMailto(unsigned char c) {
    // Plain ASCII ranges rather than isalnum, whose answer depends on the locale. The bytes of a
    // UTF-8 character outside ASCII match none of them and are therefore encoded one by one.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '-': case '.': case '_': case '~': case '@': case '(': case ')': case '!': case '*':
        case '\'': case ':': case '/': case '$':
            return true;
        default:
            return false;
    }
}

std::string EncodeMailtoPart(std::string_view text) {
    // For example, "a&b c" becomes "a%26b%20c".
    return engine::PercentEncodeBytes(text, KeepInMailto, engine::HexCase::Upper);
}

}  // namespace

std::string CForLuaUtils::SHA1(std::string_view str) { return DigestUtils::Sha1Hex(str); }

std::string CForLuaUtils::GetTimeStamp() {
    // The cast makes the text a whole number: std::to_string would write a floating-point value
    // with six decimals.
    return std::to_string(static_cast<long long>(Utils::GetTimeStamp(true)));
}

// Despite the similar names, this is the Utils function without its second argument; passing true,
// as the next method does, selects the form with hours.
std::string CForLuaUtils::FormatTimeDt(std::int64_t dt) { return Utils::GetDateStrByTimeDt(dt); }

std::string CForLuaUtils::GetDateStrByTimeDt(std::int64_t dt) { return Utils::GetDateStrByTimeDt(dt, true); }

std::string CForLuaUtils::GetTimeString() { return Utils::GetTimestampFormat("yyyy-MM"); }

CipherResult CForLuaUtils::AESDecryptBytes(std::string_view code, std::string_view iv) {
    // Key, IV and modes are fixed when the object is built, so each call makes its own and no
    // state passes from one decryption to the next.
    const AESUtils aes(std::string(GameConst::PAYCENTER_SECRET()), std::string(iv), CipherMode::CBC, PaddingMode::PKCS7);
    return aes.Decipher(code);
}

CipherResult CForLuaUtils::DecodeBase64(std::string_view content) { return Base64Helper::DecodeBase64(content); }

std::string CForLuaUtils::MailBody(std::string_view deviceModel, std::string_view appVersion, std::string_view userid) {
    // The text is left unencoded here, with CR LF as the line break, which is the form mailto
    // bodies use; MailtoUri does the escaping.
    std::string body = "Device:";
    body += deviceModel;
    body += "\r\nSystem:";
    body += appVersion;
    body += "\r\nUser_ID:";
    body += userid;
    body += "\r\n";
    return body;
}

std::string CForLuaUtils::MailSubject(std::string_view name, std::string_view platform) {
    // The comparison is exact and every word other than "Android" counts as iOS. Name "Ann" with
    // "Android" gives "Hello Ann(android)".
    return "Hello " + std::string(name) + (platform == "Android" ? "(android)" : "(ios)");
}

std::string CForLuaUtils::MailtoUri(std::string_view email, std::string_view subject, std::string_view body) {
    // Each part is encoded on its own before joining; encoding the finished URI would also escape
    // the "?", "=" and "&" that separate the fields.
    return "mailto:" + EncodeMailtoPart(email) + "?subject=" + EncodeMailtoPart(subject) +
           "&body=" + EncodeMailtoPart(body);
}

void CForLuaUtils::SendEmail(const std::string& email, const std::string& name, const std::string& userid) {
    const std::string body =
        MailBody(engine::SystemInfo::deviceModel(), ChannelManager::Instance()->appVersion, userid);
    // Subject and body go in as plain text, since encoding them beforehand would turn each "%"
    // into "%25".
    UrlOpener::Open(MailtoUri(email, MailSubject(name, GameUtility::GetPlatform()), body));
}

}  // namespace zintra
