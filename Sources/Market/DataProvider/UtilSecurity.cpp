// Util's questions about the open security, answered from the market engine's held static
// record; they live with the engine so that Util itself needs nothing of it.
#include "Market/DataProvider/DataEngine.h"
#include "Util/Util.h"

namespace {

const SecurityStatic* held() { return DataEngine::Instance().securitystaticlist.get(); }

} // namespace

int Util::getSecurityType() { return held() ? held()->type : 1; }
int Util::getSecurityBit() { return held() ? held()->median : 2; }
int16_t Util::getSecurityVolUnit() { return held() ? held()->unit : 100; }
int32_t Util::getSecurityLastClose() { return held() ? held()->lastclose : 0; }
int32_t Util::getSecurityYPosition() { return held() ? held()->yposition : 0; }
int32_t Util::getSecurityYSettlement() { return held() ? held()->totalequity : 0; }
int32_t Util::getSecurityReference() { return held() ? held()->reference() : 0; }
