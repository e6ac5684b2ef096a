// Any bytes as one of the saved files, then the engine's loading: no crash, no read past a
// buffer, the fixed texts always terminated, the lists within their limits. The same bytes go
// through the two password readers.
#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/AccountCipher.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SavedPassword.h"
#include "fuzz/Persistence/ScratchDocuments.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// "+" stands for the broker file prefix.
const char* const kFiles[] = { "user.plist", "FieldSettings.plist", "ad.ad", "+selfselfile.stk",
                               "+Histroyfile.stk", "+mobileaccount.qel", "+qsname.qel", "+mineqs.qel",
                               "+protectortime.qel", "+ristkTip.qel" };

const std::string& folder()
{
    return scratchDocuments("/tmp/qel-fuzz-userdata-XXXXXX");
}

void checkTerminated(const char* text, size_t capacity)
{
    if (!std::memchr(text, 0, capacity))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = folder();
    std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string decoded = SavedPassword::decode(input, DataEngine::defaultPwdKey());
    if (decoded.size() >= SavedPassword::kBufferSize + 1)
        std::abort();
    AccountCipher::Key key {};
    AccountCipher::open(input, &key);

    if (size == 0)
        return 0;
    // The column readers straight from memory: no file needed.
    fnd::plist::Value columns = fnd::plist::Value::fromMemory(input.substr(1));
    DataEngine::getFieldPropertyVal(columns.get("rankName"), columns.get("rankDspType"));
    DataEngine::getFieldPropertyVal(columns, columns);

    // One engine for the run: its construction writes the settings files once.
    static TradeUserData trade;  // outlives the engine, whose teardown saves
    static DataEngine engine;
    engine.tradeUserData = &trade;
    trade = TradeUserData {};
    for (const char* file : kFiles)
        unlink((dir + "/" + (file[0] == '+' ? engine.QSSX + (file + 1) : std::string(file))).c_str());
    const char* target = kFiles[data[0] % std::size(kFiles)];
    std::string name = target[0] == '+' ? engine.QSSX + (target + 1) : std::string(target);
    fnd::writeData(dir + "/" + name, input.substr(1));

    engine.loadUserData();
    engine.setRankField(columns);
    engine.setSelfSelField(columns);
    engine.setHistoryField(columns);
    checkTerminated(engine.reg_mobilephone, sizeof engine.reg_mobilephone);
    checkTerminated(engine.reg_username, sizeof engine.reg_username);
    checkTerminated(engine.reg_userpws, sizeof engine.reg_userpws);
    checkTerminated(trade.PROTECTOR.row, sizeof trade.PROTECTOR.row);
    checkTerminated(trade.PROTECTOR.minutes, sizeof trade.PROTECTOR.minutes);
    if (engine.selfselstocklist.size() > 101 || engine.historystocklist.size() > 50)
        std::abort();
    // Damaged files are kept aside beside the originals: those copies go before the next input.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
            ::unlink(entry.path().c_str());
    return 0;
}
