// qel-save-loop: saves the watch list, the settings and the saved accounts over and over, each
// round's content marked with its number, until it is killed. It goes on from the round it
// finds saved, so that a round that was read back can never come back older.

#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MobileAccountList.h"
#include "Util/Util.h"

#include <cstdio>
#include <string>

int main()
{
    DataEngine engine;
    int64_t round = fnd::plist::readFile(Util::getFilePath("user.plist")).getInt("saveRound");
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        ++round;
        const std::string mark = std::to_string(round);
        engine.selfselstocklist.clear();
        // Long enough that a write takes a while.
        for (int i = 0; i < 300; ++i)
            engine.selfselstocklist.push_back("SH" + std::to_string(600000 + i) + "-" + mark);
        MobileAccountList account;
        account.mobile = "138" + mark;
        account.password = "pw" + mark;
        account.qsname = "云岫证券";
        engine.tradeUserData->MobileAccountArray.assign(3, account);
        engine.setUserInfoValue("saveRound", fnd::plist::Value(int64_t(round)));
        engine.saveUserData();
        // The test kills only after a whole round is known to be saved, then at a random moment
        // of the saves that follow.
        std::printf("saved %lld\n", static_cast<long long>(round));
        std::fflush(stdout);
    }
}
