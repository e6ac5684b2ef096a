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




























