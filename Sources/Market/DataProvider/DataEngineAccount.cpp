/*
 * Sends the account requests and applies their replies to DataEngine's members. A request method
 * writes its fields into a local Request, in the order they go on the wire, and sends it under a
 * command id with a kind. The parse methods that keep anything read through a ByteReader limited
 * to the payload and check r.ok() before they touch a member, so a truncated reply leaves the
 * earlier state in place. The watch list goes both ways: a store sends selfselstocklist, and a
 * successful fetch can replace it or fill a separate copy.
 */
#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"
#include "Util/SavedFiles.h"
#include "Util/Util.h"

#include <algorithm>

// Binding a mobile number, its verification, the PC-account login, recommending the program,
// the user's level and the watch list kept on the server.

using fnd::plist::Value;
using marketwire::Request;

namespace {

using marketcmd::kUserReg;
using marketcmd::kValidReg;
using marketcmd::kPcUserLogin;
using marketcmd::kMobilePhone;
using marketcmd::kUserLevel;
using marketcmd::kMobileSelStock;
using marketcmd::kNameSelStock;

// Caps the list in both directions, when it is sent and when a reply is kept.
constexpr size_t kMaxWatchCodes = 100;
// Codes travel into 100-byte buffers; a longer one is no code of ours.
constexpr size_t kAccountCodeBytes = 99;
constexpr size_t kDeviceIdPrefix = 19;

// These values go out as the first byte of a watch list request and are compared with the type in
// parseSelStock, so renumbering them changes the protocol.
enum SelStockOperation { kFetch = 0, kStore = 1, kFetchCopy = 2 };

void appendWatchList(Request& request, const std::vector<std::string>& codes)
{
    // The clamped count is written and also bounds the loop, so both agree: 130 codes give a count
    // of 100 and 100 strings. An empty list sends just a zero count.
    const size_t n = std::min(codes.size(), kMaxWatchCodes);
    request.i16(int16_t(n));
    for (size_t i = 0; i < n; ++i)
        request.str(std::string_view(codes[i]));
}

} // namespace

void DataEngine::requestUserReg(const char* mobile)
{
    Request r;
    r.str(mobile);
    r.send(*this, kUserReg, 0);
}

void DataEngine::requestValidReg(const char* mobile, int32_t code)
{
    Request r;
    r.i32(code);
    r.str(mobile);
    r.send(*this, kValidReg, 0);
}

void DataEngine::requestPcUserLogiin(const char* name, const char* password)
{
    Request r;
    r.str(name);
    r.str(password);
    r.send(*this, kPcUserLogin, 0);
}

void DataEngine::requestMobilePhone(const std::vector<std::string>& numbers, const char* username)
{
    Request r;
    r.str(username);
    // The count field has 16 bits. Without the clamp, 65537 numbers would be announced as 1 while
    // 65537 strings followed.
    const size_t n = std::min<size_t>(numbers.size(), 0xFFFF);
    r.u16(uint16_t(n));
    for (size_t i = 0; i < n; ++i)
        r.str(std::string_view(numbers[i]));
    r.send(*this, kMobilePhone, 0);
}

void DataEngine::requestUserLevel()
{
    base::log::system("请求用户等级信息");
    Request r;
    r.send(*this, kUserLevel, 0);
}

void DataEngine::requestSelStockByMobilePhone(int operation, int32_t userid, const char* mobileno)
{
    // The operation is also the tag kind, which has two bits.
    if (operation < kFetch || operation > kFetchCopy)
        return;
    Request r;
    r.u8(uint8_t(operation));
    r.i32(userid);
    r.str(mobileno);
    if (operation == kStore)
        appendWatchList(r, selfselstocklist);
    r.send(*this, kMobileSelStock, operation);
}

void DataEngine::requestSelStockByUserName(int operation, const char* username, const char* userpwd)
{
    if (operation < kFetch || operation > kFetchCopy)
        return;
    Request r;
    r.u8(uint8_t(operation));
    // The password goes before the name here, the reverse of requestPcUserLogiin.
    r.str(userpwd);
    r.str(username);
    if (operation == kStore)
        appendWatchList(r, selfselstocklist);
    r.send(*this, kNameSelStock, operation);
}

void DataEngine::parseUserReg(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const int8_t result = r.i8();
    if (!r.ok())
        return;
    regresult = result;
    base::log::system("--用户注册--");
}

void DataEngine::parseValidReg(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const int result = r.u8();
    // The id is read only on success, so a refusal of a single byte still passes the check below.
    const int32_t userid = result == 0 ? r.i32() : 0;
    if (!r.ok()) {
        base::log::system("--忽略验证注册: 长度%d--", length);
        return;
    }
    base::log::system("--验证注册--");
    vaild_uservaild = result;
    // A refused code says nothing about the id already bound (user.plist keeps it too).
    if (result != 0)
        return;
    vaild_userid = userid;

    const std::string path = SavedFiles::path(SavedFileId::UserInfo);
    // The saved dictionary is loaded and changed in place, so its other keys survive the rewrite.
    Value info = savedFileContent(path);
    if (!info.dict())
        info = Value::makeDictionary();
    info.set("userid", Value(int64_t(userid)));
    // The number is not read from the reply, so bindMobileNoTmp must still hold it when the reply
    // arrives.
    info.set("Phone", Value(bindMobileNoTmp));
    std::fill(std::begin(reg_mobilephone), std::end(reg_mobilephone), '\0');
    fnd::safeCopy(reg_mobilephone, bindMobileNoTmp, fnd::Charset::UTF8);
    // The bound install is told apart by the "A" behind the 19-character device id.
    std::string device = info.getString("DeviceID");
    // Cutting first keeps a repeated binding stable: a 20-character id ending in "A" comes out the
    // same, not with a second "A".
    device = device.substr(0, std::min(device.size(), kDeviceIdPrefix)) + "A";
    info.set("DeviceID", Value(device));
    if (path.empty() || !writeSaved(path, info))
        base::log::system("--保存用户ID到plist文件失败\n--");
}

void DataEngine::parsePcUserLogiin(const uint8_t* payload, int length)
{
    // Nothing of it is kept.
    (void)payload, (void)length;
    base::log::system("--PC版用户名登录--");
}

void DataEngine::parseMobilePhone(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const uint8_t result = r.u8();
    if (!r.ok())
        return;
    // Shares regresult with parseUserReg, so the later reply wins. The byte is unsigned here: 0xFF
    // reads as 255, there as -1.
    regresult = result;
    base::log::system("--上传推荐手机号码--");
}

void DataEngine::parseUserLevel(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const int32_t scores = r.i32();
    const int32_t level = r.i32();
    // Both values are read before the check, so score and level change together or not at all.
    if (!r.ok()) {
        base::log::system("--忽略用户等级信息: 长度%d--", length);
        return;
    }
    userscores = scores;
    userlevel = level;
    base::log::system("--取用户等级信息--");
}

void DataEngine::parseSelStock(const uint8_t* payload, int length, int type)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const uint8_t result = r.u8();
    if (!r.ok())
        return;
    base::log::system(type == kStore ? "--存自选股结果:%d--" : "--取自选股结果:%d--", result);
    // Store replies and refusals end here with only the result recorded; both lists stay as they
    // were.
    if (result != 0 || (type != kFetch && type != kFetchCopy)) {
        selStk_Result = result;
        return;
    }
    const int16_t n = r.i16();
    if (!marketwire::countFits(r, n, 2)) {
        base::log::system("--忽略自选股: 个数%d--", n);
        return;
    }
    std::vector<std::string> codes;
    codes.reserve(std::min<size_t>(size_t(n), kMaxWatchCodes));
    // Every string is read even once 100 are kept, so the check after the loop covers the whole
    // reply. Empty or overlong codes are skipped without using up a place.
    for (int i = 0; i < n; ++i) {
        std::string_view code = r.strView();
        // The list holds 100; what the server sends beyond that is not kept.
        if (r.ok() && !code.empty() && code.size() <= kAccountCodeBytes && codes.size() < kMaxWatchCodes)
            codes.emplace_back(code);
    }
    if (!r.ok()) {
        base::log::system("--忽略自选股: 残缺--");
        return;
    }
    selStk_Result = result;
    // The copy is replaced even by an empty list, whereas the main list is kept when no usable
    // code arrived, and only its replacement calls userDataChanged.
    if (type == kFetchCopy) {
        selfselstocklisttmp = std::move(codes);
    } else if (!codes.empty()) {
        // The server's codes lead; they are the whole list.
        selfselstocklist = std::move(codes);
        userDataChanged(kWatchListPart);
    }
}
