#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Encryption/Des/Des.h"
#include "Foundation/DeviceId.h"
#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "Foundation/Secret.h"
#include "Market/DataProvider/AccountCipher.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/ListColumns.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/SavedPassword.h"
#include "UI/AlertView.h"
#include "UI/Application.h"
#include "UI/Window.h"
#include "Util/SavedFiles.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <random>

using fnd::plist::Value;

namespace {

// A code list of that length weighs a few KiB as written; anything past this is no list we wrote.
constexpr size_t kMaxCodeListBytes = 64u << 10;
constexpr size_t kSavedCodeBytes = 32;
// Refresh intervals from the file outside this range keep their defaults.
constexpr int64_t kMaxIntervalSeconds = 24 * 3600;

int toIntField(const Value& value, int fallback)
{
    int64_t v = value.toInt(fallback);
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

std::string xmlText(std::string_view raw)
{
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        { "&lt;", '<' }, { "&gt;", '>' }, { "&amp;", '&' }, { "&quot;", '"' }, { "&apos;", '\'' },
    };
    std::string text;
    for (size_t i = 0; i < raw.size();) {
        bool replaced = false;
        for (auto [entity, c] : kEntities) {
            if (raw.substr(i).starts_with(entity)) {
                text.push_back(c);
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            text.push_back(raw[i++]);
    }
    return text;
}

// The codes of a damaged XML code list that can still be read: each whole <string> element
// straight inside the top array, in order, up to the cut or the first damage.
std::vector<std::string> readableCodes(std::string_view x, size_t limit)
{
    std::vector<std::string> codes;
    int depth = 0;
    bool inArray = false;  // the top container is an array
    size_t i = 0;
    while (codes.size() < limit && (i = x.find('<', i)) != std::string_view::npos) {
        std::string_view rest = x.substr(i);
        size_t close = rest.find('>');
        if (close == std::string_view::npos)
            break;
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            i += close + 1;
        } else if (rest.starts_with("</")) {
            --depth;
            i += close + 1;
        } else if (rest.starts_with("<string>") && depth == 2 && inArray) {
            size_t end = rest.find("</string>");
            if (end == std::string_view::npos)
                break;
            std::string code = xmlText(rest.substr(8, end - 8));
            bool plain = !code.empty() && code.size() <= kSavedCodeBytes
                && std::none_of(code.begin(), code.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '<'; });
            if (!plain)
                break;
            codes.push_back(std::move(code));
            i += end + 9;
        } else {
            if (depth == 1)
                inArray = rest.starts_with("<array>");
            if (rest[close - 1] != '/')
                ++depth;
            i += close + 1;
        }
    }
    return codes;
}

// One saved file as the start reads it. A file that is there but cannot be used (damaged, cut,
// too large, nested too deep) is moved aside before anything can write defaults over it; one
// that is not ours to read stays untouched, and the writers never replace it. With `codes`,
// the readable codes of a damaged code list come back there.
Value readSavedFile(const std::string& path, Value::Type type, size_t maxBytes = fnd::plist::kDefaultMaxFileBytes,
                    std::vector<std::string>* codes = nullptr, size_t limit = 0)
{
    if (path.empty())
        return {};
    fnd::plist::FileRead read = fnd::plist::readFileChecked(path, maxBytes);
    switch (read.status) {
    case fnd::plist::FileRead::Status::Read:
        if (read.value.type() == type)
            return std::move(read.value);
        break;
    case fnd::plist::FileRead::Status::Missing:
        return {};
    case fnd::plist::FileRead::Status::Denied:
        base::log::system("saved file %s cannot be read: left as it is and not saved over; defaults in use",
                          path.c_str());
        return {};
    case fnd::plist::FileRead::Status::Corrupt:
        break;
    }
    if (codes)
        *codes = readableCodes(read.bytes, limit);
    std::string aside = fnd::keepAside(path);
    if (aside.empty()) {
        base::log::system("saved file %s is damaged and could not be kept aside; defaults in use", path.c_str());
        return {};
    }
    std::string kept = codes && !codes->empty() ? "; " + std::to_string(codes->size()) + " codes read from it" : "";
    base::log::system("saved file %s is damaged: kept as %s%s", path.c_str(), aside.c_str(), kept.c_str());
    return {};
}

// An array of texts; a file that is missing, unreadable or no array reads as none.
std::vector<std::string> readCodes(const std::string& path, size_t limit)
{
    std::vector<std::string> codes;
    std::vector<std::string> readable;
    Value file = readSavedFile(path, Value::Type::Array, kMaxCodeListBytes, &readable, limit);
    if (const Value::Array* items = file.array()) {
        for (const Value& item : *items) {
            if (codes.size() == limit)
                break;
            if (item.type() == Value::Type::String && !item.toString().empty())
                codes.push_back(item.toString());
        }
    } else {
        codes = std::move(readable);
    }
    if (codes.empty())
        codes = { "SH000001", "SZ399001" };
    return codes;
}

Value textArray(const std::vector<std::string>& texts)
{
    Value::Array items;
    items.reserve(texts.size());
    for (const std::string& text : texts)
        items.emplace_back(text);
    return Value(std::move(items));
}

Value defaultColumns()
{
    Value::Array names;
    Value::Array shown;
    Value::Array sorts;
    for (const ListColumn& column : kListColumns) {
        if (column.byDefault != ListColumn::Default::On)
            continue;
        names.emplace_back(column.name);
        shown.emplace_back(1);
        sorts.emplace_back(column.sort);
    }
    Value columns = Value::makeDictionary();
    for (const char* list : { "rank", "sel", "history" }) {
        std::string prefix(list);
        columns.set(prefix + "Name", Value(names));
        columns.set(prefix + "DspType", Value(shown));
        columns.set(prefix + "Sort", Value(sorts));
    }
    return columns;
}

void copyText(char* buffer, size_t capacity, const std::string& text)
{
    fnd::safeCopy(buffer, capacity, text, fnd::Charset::UTF8);
}

} // namespace

std::string DataEngine::defaultPwdKey()
{
    return std::string(defaultDesKey());
}

void DataEngine::loadUserData()
{
    TradeUserData& trade = *tradeUserData;

    SavedFiles::tidy(QSSX);
    selfselstocklist = readCodes(SavedFiles::path(SavedFileId::SelfSel, QSSX), engine_limits::kMaxMergedSelfSel);
    historystocklist = readCodes(SavedFiles::path(SavedFileId::History, QSSX), engine_limits::kMaxHistory);

    Value ad = readSavedFile(SavedFiles::path(SavedFileId::ImageAd), Value::Type::Array);
    if (const Value::Array* items = ad.array(); items && !items->empty()) {
        imageid = toIntField(items->front(), imageid);
        if (items->size() == 2) {
            if (const Value::Bytes* bytes = items->at(1).data()) {
                login_image_data = *bytes;
                login_image = gfx::Image::fromBytes(bytes->data(), bytes->size());
            }
        }
    }

    loadMobileAccounts();

    Value broker = readSavedFile(SavedFiles::path(SavedFileId::BrokerName, QSSX), Value::Type::Array);
    if (broker.size() > 0 && broker.array())
        trade.entrustName = broker.at(0).toString();

    Value mine = readSavedFile(SavedFiles::path(SavedFileId::MineBrokers, QSSX), Value::Type::Array);
    if (const Value::Array* items = mine.array()) {
        std::vector<std::string> brokers;
        for (const Value& item : *items)
            brokers.push_back(item.toString());
        trade.MineQSArray = std::move(brokers);
    } else {
        trade.MineQSArray.reset();
    }
    base::log::system("读取我的券商 :%d", trade.MineQSArray ? static_cast<int>(trade.MineQSArray->size()) : 0);

    Value protector = readSavedFile(SavedFiles::path(SavedFileId::Protector, QSSX), Value::Type::Array);
    if (protector.array() && protector.size() == 2) {
        copyText(trade.PROTECTOR.minutes, sizeof trade.PROTECTOR.minutes, protector.at(0).toString());
        copyText(trade.PROTECTOR.row, sizeof trade.PROTECTOR.row, protector.at(1).toString());
    }

    Value risk = readSavedFile(SavedFiles::path(SavedFileId::RiskTip, QSSX), Value::Type::Array);
    trade.bRiskTip = risk.array() && risk.size() == 1 ? risk.at(0).toString() : std::string("NO");

    std::string infoPath = SavedFiles::path(SavedFileId::UserInfo);
    Value info = readSavedFile(infoPath, Value::Type::Dictionary);
    if (!info.dict()) {
        bAnnouncement = true;
    } else {
        holdUserInfo(infoPath, info);
        copyText(reg_mobilephone, sizeof reg_mobilephone, info.getString("Phone"));
        bSaveUserName = info.getBool("SaveUserName", true);
        bAutoLogin = info.getBool("AutoLogin", true);
        bool remembered = bSaveUserName && bAutoLogin;
        bool upgraded = false;
        std::string password = openSubscriberPassword(info, upgraded);
        if (upgraded && !writeSaved(infoPath, info))
            base::log::system("--保存用户信息到plist文件失败\n--");
        copyText(reg_username, sizeof reg_username, remembered ? info.getString("Name") : std::string());
        copyText(reg_userpws, sizeof reg_userpws, remembered ? password.c_str() : "");
        fnd::wipe(password);
        bAnnouncement = info.getString("DeviceID").empty();
        vaild_userid = toIntField(info.get("userid"), vaild_userid);

        const std::pair<const char*, int*> intervals[] = { { "Timer1", &t1 }, { "Timer2", &t2 }, { "Timer3", &t3 } };
        for (auto [key, field] : intervals) {
            int64_t seconds = info.getInt(key, 0);
            if (seconds >= 1 && seconds <= kMaxIntervalSeconds)
                *field = static_cast<int>(seconds);
        }
        nSuperSPool1 = toIntField(info.get("SuperSPool1"), nSuperSPool1);
        nSuperSPool2 = toIntField(info.get("SuperSPool2"), nSuperSPool2);
        nSuperSPoolNewer = toIntField(info.get("SuperSPoolNewer"), nSuperSPoolNewer);
        nMsgSuperSPool = toIntField(info.get("MsgSuperSPool"), nMsgSuperSPool);
        if (info.has("UI_CRC")) {
            int crc = toIntField(info.get("UI_CRC"), 0);
            nCrcText = static_cast<int16_t>(crc);
            isEntureAlert = crc != 0;
        }
        spNewerStatusId = toIntField(info.get("spNewerId"), 0);
        bUserStatus = info.getBool("ChargeTag", false) ? 0 : 1;
        strStartUpTitle = info.getString("startUpTitle");
        isEnableRealInfo = info.getBool("EnableRealInfo", false);
        nHomePageIndex = toIntField(info.get("HomePageID"), 0);
        nF10InfoIndex = toIntField(info.get("F10Settings"), 1);
        isShowF10Alert = info.getBool("F10SettingAlert", true);
        isDisAutoLockScreen = info.getBool("DisAutoLockScreen", true);

        // A new version starts from the build's home-screen interval; the same version keeps
        // the user's.
        if (info.getString("verNo") == strCurVerNo) {
            double saved = info.getReal("Timer4", 0);
            if (info.has("Timer4") && std::isfinite(saved) && saved >= 1 && saved <= kMaxIntervalSeconds)
                t4 = static_cast<float>(saved);
        } else {
            info.set("Timer4", Value(static_cast<double>(t4)));
            info.set("verNo", Value(strCurVerNo));
            if (!writeSaved(infoPath, info))
                base::log::system("--保存用户信息到plist文件失败\n--");
        }
    }

    ui::Application::Instance().setIdleTimerDisabled(isDisAutoLockScreen);
}

std::string DataEngine::openSubscriberPassword(Value& info, bool& upgraded)
{
    upgraded = false;
    const std::string stored = info.getString("Pwd");
    if (stored.empty())
        return {};
    std::string password;
    if (stored == kPwdToSeal) {
        password = m_pwdToSeal.text();
    } else if (AccountCipher::isSealed(stored)) {
        std::optional<AccountCipher::Key> key = AccountCipher::loadKey(SavedFiles::path(SavedFileId::AccountKey), false);
        AccountCipher::Opened opened = AccountCipher::open(stored, key ? &*key : nullptr);
        if (opened.kind == AccountCipher::Kind::Sealed)
            password = opened.text;
    } else {
        // An older install's DES value under the key every install shared: sealed from now on.
        password = SavedPassword::decode(stored, strPwdKey);
        // Sealed by the save on the writer's thread; without a key (a full disk) the file keeps
        // the older value until a retry can make one: never a blank in its place.
        info.set("Pwd", subscriberPasswordToSave(password));
        upgraded = true;
    }
    // What does not fit the credential buffers was never a password this program saved.
    if (password.size() >= sizeof reg_userpws || password.find('\0') != std::string::npos) {
        fnd::wipe(password);
        return {};
    }
    return password;
}

std::string DataEngine::savedSubscriberPassword()
{
    const std::string path = SavedFiles::path(SavedFileId::UserInfo);
    Value info = savedFileContent(path);
    if (!info.dict())
        return {};
    bool upgraded = false;
    std::string password = openSubscriberPassword(info, upgraded);
    if (upgraded && !writeSaved(path, info))
        base::log::system("--保存用户信息到plist文件失败\n--");
    return password;
}

bool DataEngine::saveLoginSwitches(bool saveUserName, bool autoLogin)
{
    bSaveUserName = saveUserName;
    bAutoLogin = autoLogin;
    const std::string path = SavedFiles::path(SavedFileId::UserInfo);
    Value info = savedFileContent(path);
    if (!info.dict())
        return true;
    info.set("SaveUserName", Value(saveUserName));
    info.set("AutoLogin", Value(autoLogin));
    if (!saveUserName) {
        // Held as stored: a password waiting to be sealed stays the marker of m_pwdToSeal.
        if (info.has("Name") || info.has("Pwd")) {
            m_heldLogin = Value::makeDictionary();
            for (const char* key : { "Name", "Pwd" })
                if (info.has(key))
                    m_heldLogin.set(key, info.get(key));
        }
        info.remove("Name");
        info.remove("Pwd");
    } else if (m_heldLogin.dict()) {
        // A password the file holds already is newer than the one held.
        if (info.getString("Pwd").empty() && m_heldLogin.getString("Pwd") == kPwdOfLogin) {
            // The login's password is the engine's stored one, unless that has changed since.
            const std::string_view stored(reg_userpws, strnlen(reg_userpws, sizeof reg_userpws));
            if (m_loginCredentials == m_credentialsChanges && !stored.empty()
                && m_heldLogin.getString("Name") == std::string_view(reg_username, strnlen(reg_username, sizeof reg_username)))
                m_heldLogin.set("Pwd", subscriberPasswordToSave(stored));
            else
                m_heldLogin = {};
        }
        if (info.getString("Pwd").empty() && m_heldLogin.dict())
            for (const char* key : { "Name", "Pwd" })
                if (m_heldLogin.has(key))
                    info.set(key, m_heldLogin.get(key));
        m_heldLogin = {};
    }
    const bool written = writeSaved(path, info);
    releasePwdToSeal();
    return written;
}

Value DataEngine::subscriberPasswordToSave(std::string_view password)
{
    if (password.empty())
        return Value("");
    m_pwdToSeal.assign(password);
    return Value(kPwdToSeal);
}

void DataEngine::releasePwdToSeal()
{
    if (m_pwdToSeal.empty())
        return;
    const std::string path = SavedFiles::path(SavedFileId::UserInfo);
    const auto names = [](const Value& value) { return value.dict() && value.getString("Pwd") == kPwdToSeal; };
    const auto writing = m_writingFiles.find(path);
    const auto pending = m_unsavedFiles.find(path);
    if ((writing != m_writingFiles.end() && names(writing->second.value))
        || (pending != m_unsavedFiles.end() && names(pending->second.value)) || names(m_heldLogin))
        return;
    // Sealed and on disk, or replaced: the writes under way hold copies of their own.
    m_pwdToSeal.clear();
}

void DataEngine::forgetHeldLogin()
{
    m_heldLogin = {};
    m_pwdToSeal.clear();
}

SaveWriter::Make DataEngine::userInfoMake(const std::string& path, const Value& value) const
{
    if (!value.dict() || value.getString("Pwd") != kPwdToSeal)
        return [value](int&) { return value; };
    // Sealed at each try with the key there is then (made when missing): a password is never
    // written in clear nor blank. Without a key the file keeps the name and password it held, the
    // other settings are written, and the save counts as failed, so its retry seals it.
    return [value, path, password = m_pwdToSeal, keyPath = SavedFiles::path(SavedFileId::AccountKey),
            heldInfo = m_userInfoHeld.path == path ? m_userInfoHeld.value : Value()](int& error) mutable {
        Value info = value;
        std::optional<AccountCipher::Key> key;
        // Wiped once forgotten (重新登录): nothing left to seal, and the file keeps what it held.
        if (!password.empty())
            key = AccountCipher::loadKey(keyPath, true, &error);
        std::string sealed = key ? AccountCipher::seal(password.text(), *key) : std::string();
        if (!sealed.empty()) {
            password.clear();
            error = 0;
            info.set("Pwd", Value(std::move(sealed)));
            return info;
        }
        if (!error && !password.empty())
            error = EIO;
        Value held = fnd::plist::readFile(path);
        if (!held.dict())
            held = heldInfo;
        for (const char* keep : { "Name", "Pwd" }) {
            if (held.dict() && held.has(keep))
                info.set(keep, held.get(keep));
            else
                info.remove(keep);
        }
        return info;
    };
}

void DataEngine::loadMobileAccounts()
{
    m_sealedShut.clear();
    Value file = readSavedFile(SavedFiles::path(SavedFileId::MobileAccounts, QSSX), Value::Type::Array);
    const Value::Array* items = file.array();
    if (!items)
        return;
    std::optional<AccountCipher::Key> key = AccountCipher::loadKey(SavedFiles::path(SavedFileId::AccountKey), false);
    std::vector<MobileAccountList> accounts;
    bool clearFound = false;
    for (size_t i = 0; i + 3 <= items->size(); i += 3) {
        MobileAccountList account;
        account.setMobile((*items)[i].toString());
        const std::string stored = (*items)[i + 1].toString();
        AccountCipher::Opened opened = AccountCipher::open(stored, key ? &*key : nullptr);
        if (opened.kind == AccountCipher::Kind::Clear && !opened.text.empty())
            clearFound = true;
        account.setPassword(opened.text);
        account.setQsname((*items)[i + 2].toString());
        if (opened.kind == AccountCipher::Kind::Tampered)
            m_sealedShut.push_back({ account.mobile, account.qsname, stored });
        accounts.push_back(std::move(account));
    }
    tradeUserData->MobileAccountArray = std::move(accounts);
    if (!m_sealedShut.empty())
        base::log::system("--通讯密码无法读取:%d--", static_cast<int>(m_sealedShut.size()));
    // An older file kept the passwords in clear: they are sealed now, once.
    if (clearFound)
        saveMobileAccounts();
}

void DataEngine::saveMobileAccounts()
{
    std::string path = SavedFiles::path(SavedFileId::MobileAccounts, QSSX);
    if (path.empty())
        return;
    struct Saved {
        std::string mobile;
        // Each copy wiped as it goes: the job's, once the file is written.
        fnd::SecretText password;
        std::string qsname;
        // One that could not be unsealed stays sealed as it was.
        std::optional<std::string> shut;
    };
    std::vector<Saved> accounts;
    for (const MobileAccountList& account : tradeUserData->MobileAccountArray) {
        Saved saved { account.mobile, fnd::SecretText(account.password), account.qsname, std::nullopt };
        for (const SealedShut& s : m_sealedShut)
            if (s.mobile == account.mobile && s.qsname == account.qsname)
                saved.shut = s.stored;
        accounts.push_back(std::move(saved));
    }
    // Sealed on the writer's thread, its key made there when missing: a password is never kept
    // in clear nor blanked, and without a key nothing is written and the save is tried again,
    // built anew from the accounts then held.
    SaveWriter::Make make = [accounts = std::move(accounts),
                             keyPath = SavedFiles::path(SavedFileId::AccountKey)](int& error) -> Value {
        const bool needKey = std::any_of(accounts.begin(), accounts.end(),
                                         [](const Saved& a) { return !a.password.empty(); });
        std::optional<AccountCipher::Key> key;
        if (needKey && !(key = AccountCipher::loadKey(keyPath, true, &error)))
            return {};
        Value::Array items;
        for (const Saved& account : accounts) {
            items.emplace_back(account.mobile);
            if (!account.password.empty()) {
                std::string sealed = AccountCipher::seal(account.password.text(), *key);
                if (sealed.empty()) {
                    error = EIO;
                    return {};
                }
                items.emplace_back(std::move(sealed));
            } else {
                items.emplace_back(account.shut.value_or(std::string()));
            }
            items.emplace_back(account.qsname);
        }
        return Value(std::move(items));
    };
    queueSave(path, Value(), [this] { saveMobileAccounts(); }, std::move(make));
}

void DataEngine::saveSelfSelList()
{
    writeSaved(SavedFiles::path(SavedFileId::SelfSel, QSSX), textArray(selfselstocklist));
}

void DataEngine::saveUserData()
{
    saveUserDataParts(kWatchListPart | kHistoryPart | kTradeFilesPart);
}

std::vector<DataEngine::UnsavedFile> DataEngine::saveUserDataForEnd()
{
    // Tried now, whatever the back-off said: there is no later.
    stopSaveRetries();
    const unsigned long round = ++m_saveRound;
    // From here on a failure is the end's to report; nothing is tried later.
    m_savedForEnd = true;
    // The saves not yet begun are taken back and queued again below as the end's own, built
    // from what is held now; one behind a write the disk holds still waits for that write.
    const std::vector<std::pair<std::string, unsigned long>> queued = m_saveWriter.takeQueued();
    saveUserDataParts(kWatchListPart | kHistoryPart | kTradeFilesPart);
    for (const auto& [path, ticket] : queued) {
        auto writing = m_writingFiles.find(path);
        // Those the parts above did not write again.
        if (writing == m_writingFiles.end() || writing->second.ticket != ticket)
            continue;
        WritingFile file = std::move(writing->second);
        m_writingFiles.erase(writing);
        if (file.rebuild)
            file.rebuild();
        else
            queueSave(path, file.value);
    }
    // The other files whose save failed before (settings, columns), once more.
    std::vector<std::string> again;
    for (const auto& [path, pending] : m_unsavedFiles)
        if (pending.round != round && !m_writingFiles.count(path))
            again.push_back(path);
    for (const std::string& path : again) {
        PendingFile& pending = m_unsavedFiles[path];
        if (pending.rebuild)
            pending.rebuild();
        else
            queueSave(path, Value(pending.value));
    }
    // A write the disk holds is waited for here; the end's watch gives it up at its bound.
    m_saveWriter.finishAll();
    stopSaveRetries();
    return unsavedFiles();
}

void DataEngine::stopSaveRetries()
{
    for (auto& [path, pending] : m_unsavedFiles)
        pending.retry.invalidate();
}

std::vector<DataEngine::UnsavedFile> DataEngine::unsavedFiles() const
{
    std::vector<UnsavedFile> files;
    for (const auto& [path, pending] : m_unsavedFiles)
        files.push_back({ path, pending.error });
    return files;
}

void DataEngine::userDataChanged(unsigned parts)
{
    // At once: whatever runs next in this answer or tap (a screen laid out, a font set up) may be
    // where a library dies.
    saveUserDataParts(parts);
}

void DataEngine::setEntrustName(const std::string& name)
{
    if (tradeUserData->entrustName == name)
        return;
    tradeUserData->entrustName = name;
    userDataChanged(kTradeFilesPart);
}

void DataEngine::saveUserDataParts(unsigned parts)
{
    const OneChange change(*this);
    if (parts & kWatchListPart)
        saveSelfSelList();
    if (parts & kHistoryPart)
        writeSaved(SavedFiles::path(SavedFileId::History, QSSX), textArray(historystocklist));
    if (parts & kTradeFilesPart)
        saveTradeFiles();
}

bool DataEngine::writeSaved(const std::string& path, const Value& value)
{
    return queueSave(path, value);
}

bool DataEngine::queueSave(const std::string& path, const Value& value, std::function<void()> rebuild,
                           SaveWriter::Make make)
{
    if (path.empty())
        return false;
    // A change to a file whose save keeps failing is tried now all the same (the disk may have
    // room again, or what held the file's place be gone): its retry, should it come while this
    // write is under way, writes this content too.
    if (auto pending = m_unsavedFiles.find(path); pending != m_unsavedFiles.end() && pending->second.retry) {
        pending->second.value = value;
        pending->second.rebuild = rebuild;
        pending->second.round = m_saveRound;
    }
    const bool userInfo = path == SavedFiles::path(SavedFileId::UserInfo);
    // The writer already has this very content for the file (the end's save of a file unchanged
    // since its held write): written once is enough.
    if (auto under = m_writingFiles.find(path); under != m_writingFiles.end() && !make && !rebuild
        && !under->second.rebuild && under->second.value == value && !(userInfo && value.getString("Pwd") == kPwdToSeal)) {
        under->second.round = m_saveRound;
        return true;
    }
    if (!make)
        make = userInfo ? userInfoMake(path, value) : [value](int&) { return value; };
    WritingFile& writing = m_writingFiles[path];
    writing.value = value;
    writing.rebuild = std::move(rebuild);
    writing.round = m_saveRound;
    // The end's saves too are made by the writer's lanes, never here: a write the disk holds
    // keeps neither the main thread nor another file from being saved.
    writing.ticket = m_saveWriter.write(path, std::move(make));
    if (m_changeDepth > 0 || m_savedForEnd)
        return true;
    m_saveWriter.settle(kSaveWait);
    return m_writingFiles.count(path) || !m_unsavedFiles.count(path);
}

DataEngine::OneChange::OneChange(DataEngine& engine) : m_engine(engine)
{
    if (m_engine.m_changeDepth++ == 0)
        m_engine.m_changeBegan = SaveWriter::Clock::now();
}

DataEngine::OneChange::~OneChange()
{
    if (--m_engine.m_changeDepth == 0 && !m_engine.m_savedForEnd)
        m_engine.m_saveWriter.settle(kSaveWait, m_engine.m_changeBegan);
}

void DataEngine::writeEnded(const SaveWriter::Done& done)
{
    auto writing = m_writingFiles.find(done.path);
    // A newer write of the file follows: its outcome is the one that counts.
    if (writing == m_writingFiles.end() || writing->second.ticket != done.ticket)
        return;
    WritingFile wrote = std::move(writing->second);
    m_writingFiles.erase(writing);
    auto pending = m_unsavedFiles.find(done.path);
    if (done.written) {
        if (done.value.dict() && done.path == SavedFiles::path(SavedFileId::UserInfo))
            holdUserInfo(done.path, done.value);
        if (pending == m_unsavedFiles.end())
            return;
        pending->second.retry.invalidate();
        m_unsavedFiles.erase(pending);
        if (m_unsavedFiles.empty() && m_saidUnsaved) {
            base::log::system("the user data is saved again");
            m_saidUnsaved = m_alertedUnsaved = false;
        }
        return;
    }
    PendingFile& file = m_unsavedFiles[done.path];
    file.value = std::move(wrote.value);
    file.rebuild = std::move(wrote.rebuild);
    file.error = done.error;
    file.round = wrote.round;
    saveFailed(done.path, file);
}

void DataEngine::savedWrite(const SaveWriter::Done& done)
{
    writeEnded(done);
    releasePwdToSeal();
}

Value DataEngine::savedFileContent(const std::string& path) const
{
    if (auto writing = m_writingFiles.find(path); writing != m_writingFiles.end())
        return writing->second.value;
    if (auto pending = m_unsavedFiles.find(path); pending != m_unsavedFiles.end())
        return pending->second.value;
    Value onDisk = fnd::plist::readFile(path);
    if (onDisk.dict() || path.empty() || path != SavedFiles::path(SavedFileId::UserInfo))
        return onDisk;
    // A FIFO, a folder or nothing in its place: a change written once it is free must not take
    // the name, the sealed password and the device id with it.
    if (m_userInfoHeld.path == path && m_userInfoHeld.value.dict())
        return m_userInfoHeld.value;
    return userInfo(UserInfoOf::ThisRun);
}

Value DataEngine::userInfo(UserInfoOf of) const
{
    const bool ofThisRun = of == UserInfoOf::ThisRun;
    Value info = Value::makeDictionary();
    // A key a field of the run holds: its new file's value, and the field's.
    const auto kept = [&](const char* key, Value fresh, Value now) { info.set(key, ofThisRun ? now : fresh); };
    // A key only its own writers set: in a new file only.
    const auto fresh = [&](const char* key, Value value) {
        if (!ofThisRun)
            info.set(key, value);
    };
    kept("Phone", Value(""), Value(std::string(reg_mobilephone, strnlen(reg_mobilephone, sizeof reg_mobilephone))));
    fresh("Name", Value(""));
    fresh("Pwd", Value(""));
    fresh("DeviceID", Value(""));
    kept("userid", Value(0), Value(vaild_userid));
    kept("Timer1", Value(15), Value(t1));
    kept("Timer2", Value(6), Value(t2));
    kept("Timer3", Value(15), Value(t3));
    // The engine's home-screen interval, so that field and file agree.
    kept("Timer4", Value(30.5), Value(double(t4)));
    kept("SuperSPool1", Value(1), Value(nSuperSPool1));
    kept("SuperSPool2", Value(1), Value(nSuperSPool2));
    kept("SuperSPoolNewer", Value(1), Value(nSuperSPoolNewer));
    kept("MsgSuperSPool", Value(0), Value(nMsgSuperSPool));
    fresh("UI_CRC", Value(0));
    fresh("spNewerId", Value(0));
    kept("SaveUserName", Value(true), Value(bSaveUserName));
    kept("AutoLogin", Value(true), Value(bAutoLogin));
    fresh("ChargeTag", Value(false));
    fresh("startUpTitle", Value(""));
    kept("EnableRealInfo", Value(false), Value(isEnableRealInfo));
    kept("HomePageID", Value(0), Value(nHomePageIndex));
    // A new file asks for the classic page; a file without the key, the chart page.
    kept("F10Settings", Value(0), Value(nF10InfoIndex));
    kept("F10SettingAlert", Value(true), Value(isShowF10Alert));
    kept("verNo", Value(strCurVerNo), Value(strCurVerNo));
    kept("DisAutoLockScreen", Value(true), Value(isDisAutoLockScreen));
    return info;
}

void DataEngine::saveFailed(const std::string& path, PendingFile& file)
{
    if (m_savedForEnd)
        return;
    // Each file on its own back-off: one that can never be written delays no other. A change's
    // own try that failed leaves the next try where it was: a full disk is tried once a change
    // and on the schedule, never more.
    if (!file.retry) {
        file.retry = base::RunLoop::main().scheduleTimer(file.retryDelay, false,
                                                         [this, path](base::Timer&) { retrySave(path); });
        file.retryDelay = std::min(file.retryDelay * 2, kLastSaveRetry);
    }
    const int error = file.error;
    // Said once while the saves keep failing: again only after they have gone through.
    if (!m_saidUnsaved) {
        m_saidUnsaved = true;
        std::fprintf(stderr, "qel: the user data cannot be saved (%s: %s); it is tried again every so often\n",
                     path.c_str(), fnd::writeErrorText(error).c_str());
        std::fflush(stderr);
    }
    // The alert once the work that failed is over: a screen that says the failure itself has
    // its alert up by then, and this one waits for a later failure with no alert on show.
    if (!m_alertedUnsaved && !m_sayUnsaved)
        m_sayUnsaved = base::RunLoop::main().scheduleTimer(0, false, [this](base::Timer&) {
            m_sayUnsaved.invalidate();
            if (m_unsavedFiles.empty() || !ui::Window::keyWindow() || !ui::AlertView::shownAlerts().empty())
                return;
            m_alertedUnsaved = true;
            ui::AlertView::show(std::make_unique<ui::AlertView>(kUnsavedAlertTitle, unsavedAlertMessage(), nullptr, "确定"));
        });
}

std::string DataEngine::unsavedAlertMessage() const
{
    // What is no plain file stays in a saved file's place until the user moves it: space or
    // permissions would be the wrong place to look.
    std::string inPlace;
    bool other = false;
    for (const auto& [path, pending] : m_unsavedFiles) {
        const unsigned mode = fnd::notPlainFileMode(pending.error);
        if (!mode) {
            other = true;
            continue;
        }
        if (!inPlace.empty())
            inPlace += "；";
        inPlace += "“" + std::filesystem::path(path).filename().string() + "”的位置上是" + fnd::notPlainName(mode).chinese
            + "，不是普通文件";
    }
    if (inPlace.empty())
        return kUnsavedAlertMessage;
    std::string message = "数据无法保存：" + inPlace + "，程序不会覆盖它。请将其移走";
    if (other)
        message += "，并检查存储空间或文件夹权限";
    return message + "。系统将稍后自动重试。";
}

void DataEngine::retrySave(const std::string& path)
{
    auto pending = m_unsavedFiles.find(path);
    if (pending == m_unsavedFiles.end())
        return;
    pending->second.retry.invalidate();
    // Built again from the newest data where the part has a builder (a secret sealed now);
    // else a copy: the write's success erases the entry that holds it.
    if (std::function<void()> rebuild = pending->second.rebuild) {
        rebuild();
        return;
    }
    const Value value = pending->second.value;
    writeSaved(path, value);
}

void DataEngine::saveTradeFiles()
{
    const TradeUserData& trade = *tradeUserData;
    saveMobileAccounts();

    Value broker = Value::makeArray();
    if (trade.entrustName)
        broker.append(Value(*trade.entrustName));
    writeSaved(SavedFiles::path(SavedFileId::BrokerName, QSSX), broker);

    if (trade.MineQSArray)
        writeSaved(SavedFiles::path(SavedFileId::MineBrokers, QSSX), textArray(*trade.MineQSArray));

    Value protector = Value::makeArray();
    protector.append(Value(std::string(trade.PROTECTOR.minutes, strnlen(trade.PROTECTOR.minutes, 20))));
    protector.append(Value(std::string(trade.PROTECTOR.row, strnlen(trade.PROTECTOR.row, 20))));
    writeSaved(SavedFiles::path(SavedFileId::Protector, QSSX), protector);

    Value risk = Value::makeArray();
    if (!trade.bRiskTip.empty())
        risk.append(Value(trade.bRiskTip));
    writeSaved(SavedFiles::path(SavedFileId::RiskTip, QSSX), risk);
}

void DataEngine::InitUserInfo()
{
    std::string path = SavedFiles::path(SavedFileId::UserInfo);
    if (path.empty())
        return;
    // A file closed to us was reported by the load and is never written over.
    fnd::plist::FileRead existing = fnd::plist::readFileChecked(path);
    if (existing.value.dict() || existing.status == fnd::plist::FileRead::Status::Denied)
        return;
    const Value info = userInfo(UserInfoOf::NewFile);
    holdUserInfo(path, info);
    if (!fnd::plist::writeFile(path, info, fnd::Keep::MadeAgain))
        base::log::system("--保存用户信息到plist文件失败\n--");
}

fnd::plist::Value DataEngine::defaultFieldSettings()
{
    return defaultColumns();
}

void DataEngine::InitFieldSettings()
{
    std::string path = SavedFiles::path(SavedFileId::FieldSettings);
    // Damaged: moved aside first; closed to us: the write below is refused.
    Value columns = readSavedFile(path, Value::Type::Dictionary);
    if (columns.dict()) {
        setRankField(columns);
        setSelfSelField(columns);
        setHistoryField(columns);
        return;
    }
    if (!path.empty())
        fnd::plist::writeFile(path, defaultColumns(), fnd::Keep::MadeAgain);
}

bool DataEngine::saveFieldSettings(const Value& columns)
{
    setRankField(columns);
    setSelfSelField(columns);
    setHistoryField(columns);
    return writeSaved(SavedFiles::path(SavedFileId::FieldSettings), columns);
}

// A list whose titles are missing keeps its mask: an absent column list hides nothing.
void DataEngine::setRankField(const Value& columns)
{
    if (columns.get("rankName").array())
        nRankField = getFieldPropertyVal(columns.get("rankName"), columns.get("rankDspType"));
}

void DataEngine::setSelfSelField(const Value& columns)
{
    if (columns.get("selName").array())
        nSelfSelField = getFieldPropertyVal(columns.get("selName"), columns.get("selDspType"));
}

void DataEngine::setHistoryField(const Value& columns)
{
    if (columns.get("historyName").array())
        nHistoryField = getFieldPropertyVal(columns.get("historyName"), columns.get("historyDspType"));
}

int16_t DataEngine::getFieldPropertyVal(const Value& names, const Value& shown)
{
    constexpr int16_t shared = sharedFieldBits();
    int16_t mask = kDefaultFieldMask;
    int16_t sharedShown = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const ListColumn* column = findListColumn(names.at(i).toString());
        if (!column)
            continue;
        // A column without its flag counts as shown, as every default column is.
        const bool visible = shown.at(i).toBool(true);
        if (column->wireBit & shared) {
            if (visible)
                sharedShown = int16_t(sharedShown | column->wireBit);
        } else if (!visible) {
            mask = int16_t(mask & ~column->wireBit);
        }
    }
    return int16_t(mask & ~(shared & ~sharedShown));
}

void DataEngine::changeTimertime(base::Timer* timer, int seconds)
{
    if (!timer || seconds < 1)
        return;
    std::string path = SavedFiles::path(SavedFileId::UserInfo);
    Value info = savedFileContent(path);
    if (!info.dict())
        info = Value::makeDictionary();
    const int64_t saved1 = info.getInt("Timer1", -1);
    const int64_t saved2 = info.getInt("Timer2", -1);
    const int64_t saved3 = info.getInt("Timer3", -1);
    const double saved4 = info.getReal("Timer4", -1);

    struct Slot {
        base::TimerHandle& handle;
        const char* key;
    };
    Slot slots[] = { { updatetimer1, "Timer1" }, { updatetimer2, "Timer2" }, { updatetimer3, "Timer3" },
                     { updatetimer4, "Timer4" } };
    for (size_t i = 0; i < std::size(slots); ++i) {
        if (slots[i].handle.get() != timer)
            continue;
        info.set(slots[i].key, Value(seconds));
        // The field follows the timer here too, so that the change is saved whichever the
        // settings screen updates first.
        switch (i) {
        case 0: t1 = seconds; break;
        case 1: t2 = seconds; break;
        case 2: t3 = seconds; break;
        default: t4 = static_cast<float>(seconds); break;
        }
        slots[i].handle = base::RunLoop::main().scheduleTimer(seconds, true,
                                                              [this](base::Timer& t) { updatehandleTimer(t); });
        break;
    }

    if (t1 == saved1 && t2 == saved2 && t3 == saved3 && static_cast<double>(t4) == saved4)
        return;
    if (!writeSaved(path, info))
        base::log::system("--保存刷新时间到plist文件失败--");
}

void DataEngine::updatehandleTimer(base::Timer& timer)
{
    // The open's break has every screen ask again: the tick would ask the same a second time,
    // under a request id the break's batches move on.
    if (m_breaks->noteDayTurn())
        return;
    observer.fireUpdate(&timer);
}

std::string DataEngine::setDeviceID()
{
    bool made = false;
    const std::string id = deviceIdOrNew(made);
    if (made)
        saveDeviceID(id);
    return id;
}

std::string DataEngine::deviceIdOrNew(bool& made)
{
    made = false;
    const std::string path = SavedFiles::path(SavedFileId::UserInfo);
    if (path.empty())
        return {};
    const Value info = savedFileContent(path);
    std::string id = info.dict() ? info.getString("DeviceID") : std::string();
    if (!id.empty())
        return id;

    id = "213" + fnd::DeviceId::value().substr(0, 11);
    // One generator for all the digits: seeding per digit within a second repeated one digit.
    std::random_device seed;
    std::mt19937 generator(seed());
    std::uniform_int_distribution<int> digit(0, 9);
    while (id.size() < 19)
        id.push_back(static_cast<char>('0' + digit(generator)));
    made = true;
    return id;
}

void DataEngine::saveDeviceID(const std::string& id)
{
    if (!setUserInfoValue("DeviceID", Value(id)))
        base::log::system("--保存用户ID到plist文件失败\n--");
}

bool DataEngine::setUserInfoValue(const std::string& key, const Value& value)
{
    std::string path = SavedFiles::path(SavedFileId::UserInfo);
    if (path.empty())
        return false;
    Value info = savedFileContent(path);
    if (!info.dict())
        info = Value::makeDictionary();
    info.set(key, value);
    return writeSaved(path, info);
}
