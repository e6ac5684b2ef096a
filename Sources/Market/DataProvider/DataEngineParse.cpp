#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Foundation/ByteReader.h"

// Parse operations of the answer kinds whose records the engine does not hold yet: each answer
// is dispatched and broadcast as usual, its payload is logged and left alone.

namespace {

void notParsedYet(const char* operation)
{
    base::log::system("--忽略应答: %s 未实现--", operation);
}

} // namespace

bool DataEngine::hasMinuteData() const
{
    return stk_minute && !stk_minute->mins.empty();
}

// The series is an object of the engine from the start; only its bars come and go.
bool DataEngine::hasKlineData() const
{
    return true;
}

bool DataEngine::hasKlineBars() const
{
    return !stk_kline.empty();
}


void DataEngine::parseOpenFundList(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseOpenFundMoneyList(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseOpenFundInfo(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseOpenFundTrend(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseOpenFundHolderStock(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseOpenFundShares(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseOpenFundStruct(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseOpenFundDetail(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseOpenNewsList(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseOpenNewsCentent(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseRMBRate(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseScrollText(const uint8_t*, int)
{
    notParsedYet(__func__);
}
























void DataEngine::parseNewMobileLogin(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parsePromptText(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseSPoolConfig(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseSPoolStockList(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseSPoolList(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseSPoolNewer(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseSPoolMessageNote(const uint8_t*, int)
{
    notParsedYet(__func__);
}



void DataEngine::parseAttentionTrendStock(const uint8_t*, int)
{
    notParsedYet(__func__);
}

void DataEngine::parseAttentionTrendPlate(const uint8_t*, int)
{
    notParsedYet(__func__);
}
