#include "DemoAccount.h"

#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"

#include <sstream>
#include <vector>

bool storeDemoAccount(const std::string& text)
{
    std::vector<std::string> fields;
    std::stringstream parts(text);
    for (std::string field; std::getline(parts, field, ',');)
        fields.push_back(field);
    if (fields.size() < 3 || fields[1].empty())
        return false;
    DataEngine& engine = DataEngine::Instance();
    TradeDataEngine& trade = TradeDataEngine::Instance();
    if (!trade.MobileAccountArray.empty())
        return false;
    MobileAccountList account;
    account.qsname = fields[0].empty() ? engine.QSName : fields[0];
    account.mobile = fields[1];
    account.setPassword(fields[2]);
    trade.MobileAccountArray.push_back(account);
    // Saved with the user data when the first screen opens (or at the end): made again from the
    // setting at every start, it is not worth flushing every user file for before start-up.
    return true;
}
