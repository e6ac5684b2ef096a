#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"
#include "Util/SavedFiles.h"
#include "Util/Util.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The subscriber (Level-2) login: its request, the rights it grants with their periods and
// prompts, the session id that precedes later requests, and the credentials kept for the next
// silent login.

using fnd::plist::Value;
using marketwire::Request;

namespace {

using marketcmd::kNewMobileLogin;
constexpr int kRights = 64;
// Entries 0 to 13 always exist: the named rights.
constexpr int kNamedRights = 14;
constexpr size_t kPromptBytes = 511;

bool accepted(int result)
{
    return result == 0 || result == 6 || result == 7 || result == 9 || result == 10;
}

// Results that bring the session id; 10 is accepted without one.
bool carriesSession(int result)
{
    return result == 0 || result == 6 || result == 7 || result == 9;
}

// Results after which the name and password are kept for the next start.
bool keepsCredentials(int result)
{
    return result == 0 || result == 7 || result == 9 || result == 10;
}

void copyField(char (&field)[64], std::string_view text)
{
    std::memset(field, 0, sizeof field);
    if (!text.empty())
        fnd::safeCopy(field, text, fnd::Charset::UTF8);
}

} // namespace

bool DataEngine::subscriberRefused() const
{
    return cur_sessionid == 0 && userpower && userpower->login_result >= 0 && !userpower->islogin;
}

void DataEngine::requestUserL2Login(int32_t userid, const char* mobile, const char* username, const char* pws)
{
    const std::string_view name = username ? username : "";
    const std::string_view password = pws ? pws : "";
    Request r;
    r.i32(userid);
    r.str(mobile);
    r.str(name);
    r.str(password);
    if (!name.empty() && !password.empty() && (name != reg_username || password != reg_userpws)) {
        // A login made while 记住用户名与密码 is off holds its password as these credentials; another
        // tried now takes their place, so that one waits to be sealed should the switch come on.
        if (m_heldLogin.getString("Pwd") == kPwdOfLogin && m_loginCredentials == m_credentialsChanges)
            m_heldLogin.set("Pwd", subscriberPasswordToSave(std::string_view(reg_userpws, strnlen(reg_userpws, sizeof reg_userpws))));
        copyField(reg_username, name);
        copyField(reg_userpws, password);
        ++m_credentialsChanges;
    }
    r.send(*this, kNewMobileLogin, 0);
}

// The whole answer is read before anything changes: a short one (counts that run past it) is
// dropped and the held login stays as it was.
void DataEngine::parseNewMobileLogin(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    auto power = std::make_unique<UserPower>();
    const int result = r.u8();
    power->login_result = result;
    const bool ok = accepted(result);
    uint64_t session = 0;
    if (carriesSession(result))
        session = r.u64();
    power->login_power = r.u64();
    const int16_t periods = r.i16();
    if (!marketwire::countFits(r, periods, 4)) {
        base::log::system("--忽略L2用户登录: 残缺--");
        return;
    }
    int32_t values[kRights] {};
    int read = 0;
    for (int n = 0; n < kRights; ++n) {
        if (read >= periods && n >= kNamedRights)
            break;
        if ((power->login_power >> n) & 1u && read < periods) {
            values[n] = r.i32();
            ++read;
        }
        power->powerlist.push_back(UserPowerItem::fromPacked(values[n]));
    }
    // Periods beyond the set bits are not ours to place; they are passed over.
    r.skip(size_t(periods - read) * 4);
    const int16_t prompts = r.i16();
    if (!marketwire::countFits(r, prompts, 3)) {
        base::log::system("--忽略L2用户登录: 残缺--");
        return;
    }
    for (int i = 0; i < prompts; ++i) {
        const int index = r.i8();
        std::string text = marketwire::text(r, kPromptBytes);
        if (index >= 0 && size_t(index) < power->powerlist.size())
            power->powerlist[size_t(index)].setStrprompt(std::move(text));
    }
    if (!r.ok()) {
        base::log::system("--忽略L2用户登录: 残缺--");
        return;
    }
    base::log::system("--L2用户登录--");

    const bool silent = m_breaks->loginAnswered(ok);
    power->islogin = ok ? 1 : 0;
    if (!ok) {
        bUserStatus = 1;
        // A silent login refused: the broker knows no session of ours, whenever it says so.
        if (silent)
            cur_sessionid = 0;
        copyField(reg_username, {});
        copyField(reg_userpws, {});
    } else {
        power->login_sessionid = session;
        cur_sessionid = session;
        bUserStatus = (result == 0 || result == 7) ? 0 : 1;
        // The id itself is the key to the paid services: only whether there is one is logged.
        base::log::system(session ? "本次会话ID已建立" : "本次会话无ID");
        if (result == 6 && reg_username[0] == '\0')
            copyField(reg_userpws, {});
    }
    std::copy(std::begin(values), std::end(values), std::begin(power_datavalue));
    userpower = std::move(power);

    const std::string path = SavedFiles::path(SavedFileId::UserInfo);
    Value info = savedFileContent(path);
    if (!info.dict())
        info = Value::makeDictionary();
    // The name and password stay on disk only while the user asks for it; with the switch off
    // they are held for the switch turned on again, the password as the engine's stored one and
    // copied nowhere until then. A login that carried none (the silent one of a start that did
    // not load them) leaves the remembered ones as they are.
    if (keepsCredentials(result) && reg_username[0] && reg_userpws[0]) {
        const Value name(std::string(reg_username, strnlen(reg_username, sizeof reg_username)));
        if (bSaveUserName) {
            info.set("Name", name);
            info.set("Pwd", subscriberPasswordToSave(std::string_view(reg_userpws, strnlen(reg_userpws, sizeof reg_userpws))));
        } else {
            info.remove("Name");
            info.remove("Pwd");
            m_heldLogin = Value::makeDictionary();
            m_heldLogin.set("Name", name);
            m_heldLogin.set("Pwd", Value(kPwdOfLogin));
            m_loginCredentials = m_credentialsChanges;
        }
    }
    info.set("ChargeTag", Value(bUserStatus == 0));
    info.set("startUpTitle", Value(""));
    if (path.empty() || !writeSaved(path, info))
        base::log::system("--保存用户信息到plist文件失败\n--");
    releasePwdToSeal();
    m_breaks->loginTakenIn(silent);
}
