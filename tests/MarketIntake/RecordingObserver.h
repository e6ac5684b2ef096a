/*
 * Turns each engine callback into a log entry, so that a test can check what was broadcast, to
 * whom and in which order. The overrides are generated by three macros, one for each kind of
 * argument list, and all of them go through record, which appends the entry and then runs the
 * onCall hook. Several recorders may write to one log: calls returns all of it, names just the
 * entries of the recorder asked.
 */
#pragma once

#include "Market/DataProvider/DataEngineOberverInterface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Records every callback it hears, in order, with its argument. The marker of responseStockRelInfo
// is read at delivery time, since it lives only as long as the broadcast.
class RecordingObserver : public DataEngineOberverInterface {
public:
    struct Call {
        const RecordingObserver* who;
        std::string name;
        // The address as it was passed, kept for comparing; what it pointed to may be gone once
        // the broadcast is over.
        const void* pointer;
        // The argument of an integer callback, the marker byte of responseStockRelInfo, and 0 for
        // the rest.
        int32_t value;
    };

    // Without a log the recorder writes to its own. A log passed in is not owned and must live as
    // long as the recorder is used.
    explicit RecordingObserver(std::vector<Call>* log = nullptr, bool view = false) : m_log(log ? log : &m_own), m_view(view) {}

    bool isKindOfViewBase() const override { return m_view; }

    const std::vector<Call>& calls() const { return *m_log; }
    std::vector<std::string> names() const
    {
        // If recorders A and B share a log holding A, B, A, this gives two names for A and one for
        // B.
        std::vector<std::string> out;
        for (const Call& c : *m_log)
            if (c.who == this)
                out.push_back(c.name);
        return out;
    }
    // Runs inside the callback, after it is recorded.
    std::function<void(const std::string&)> onCall;

// The method name is turned into the recorded string, so the two cannot differ. The null test
// comes before the read, so a null marker is recorded as 0; a marker byte of 1 is recorded as 1.
#define RECORD_PTR(name) void name(void* p) override { record(#name, p, p && std::string(#name) == "responseStockRelInfo" ? *static_cast<const char*>(p) : 0); }
#define RECORD_INT(name) void name(int32_t v) override { record(#name, nullptr, v); }
#define RECORD_NONE(name) void name() override { record(#name, nullptr, 0); }
    RECORD_PTR(responseServerList)
    RECORD_PTR(responseKeyQuery)
    RECORD_PTR(responsePlaneList)
    RECORD_PTR(responsePlaneStockList)
    RECORD_PTR(responseOpenFundStockList)
    RECORD_PTR(responseOpenFundMemList)
    RECORD_PTR(responseRealTime)
    RECORD_INT(responseMinute)
    RECORD_PTR(responseKline)
    RECORD_PTR(responseDynamic)
    RECORD_PTR(responseBuySell)
    RECORD_PTR(responseReport)
    RECORD_PTR(responseUpDown)
    RECORD_PTR(responseIndex)
    RECORD_PTR(responseOpenFundInfo)
    RECORD_PTR(responseOpenFundTrend)
    RECORD_PTR(responseOpenFundHolderStock)
    RECORD_PTR(responseOpenFundShares)
    RECORD_PTR(responseOpenFundStruct)
    RECORD_PTR(responseOpenFundDetail)
    RECORD_PTR(responseOpenNewsList)
    RECORD_PTR(responseOpenNewsCentent)
    RECORD_PTR(responseRMBRate)
    RECORD_PTR(responseStockRelInfo)
    RECORD_PTR(responseNewsList)
    RECORD_PTR(responseNewsClassEx)
    RECORD_PTR(responseNewsCentent)
    RECORD_PTR(responsePopMsg)
    RECORD_PTR(responseImageAd)
    RECORD_PTR(responseUserReg)
    RECORD_PTR(responseValidReg)
    RECORD_PTR(responsePcUserLogiin)
    RECORD_PTR(responseMobilePhone)
    RECORD_PTR(responseDelegateQueue)
    RECORD_PTR(responseLevel2DDX)
    RECORD_PTR(responseLevel2DDY)
    RECORD_PTR(responseLevel2DDZ)
    RECORD_PTR(responseLevel2Scatter)
    RECORD_PTR(responseLevel2MinDDX)
    RECORD_PTR(responseLevel2MinDiffer)
    RECORD_PTR(responseLevel2BuySellVol)
    RECORD_PTR(responseNewMobileLogin)
    RECORD_PTR(responseStockScatter)
    RECORD_PTR(responseCapitalLine)
    RECORD_PTR(responseIndexGX)
    RECORD_PTR(responseCapitalInfo)
    RECORD_PTR(responseLevel2BuySellInfo)
    RECORD_INT(responseSelfSelOperation)
    RECORD_PTR(responseUpdate)
    RECORD_PTR(responseSendBegin)
    RECORD_PTR(responseEndBegin)
    RECORD_PTR(responseSwitchMin)
    RECORD_PTR(responseIndexBigInfo)
    RECORD_NONE(responseNoData)
    RECORD_PTR(responseHomePage)
    RECORD_PTR(responseUserLevel)
    RECORD_INT(responseMobileSelfSel)
    RECORD_INT(responseNameSelfSel)
    RECORD_PTR(responseComPws)
    RECORD_PTR(responseCrmSelfStock)
    RECORD_PTR(responseScrollText)
    RECORD_PTR(responseACCOUNTERR)
    RECORD_PTR(responseBSPoint)
    RECORD_PTR(responseDelegateInfo)
    RECORD_PTR(responseProductCategroy)
    RECORD_PTR(responseProductList)
    RECORD_PTR(responseSecurityStatic)
    RECORD_PTR(responseSecurityDynamic)
    RECORD_PTR(responseSecurityMin)
    RECORD_PTR(responseSecurityMinVal)
    RECORD_PTR(responseSecurityQuery)
    RECORD_PTR(responseScrollWML)
    RECORD_PTR(responseBulletin)
    RECORD_PTR(responsePrompt)
    RECORD_PTR(responseLoginId)
    RECORD_PTR(responseSPoolConfig)
    RECORD_PTR(responseSPoolStockList)
    RECORD_PTR(responseSPoolList)
    RECORD_PTR(responseSPoolNewer)
    RECORD_PTR(responseSPoolMessageNote)
    RECORD_PTR(responseUITextInfo)
    RECORD_PTR(responseList)
    RECORD_PTR(responseSelfStock)
    RECORD_PTR(responseInfoMineTime)
    RECORD_PTR(responseStockEXRight)
    RECORD_PTR(responseAttentionTrendStock)
    RECORD_PTR(responseAttentionTrendPlate)
    RECORD_PTR(responseComService)
#undef RECORD_PTR
#undef RECORD_INT
#undef RECORD_NONE

private:
    // The entry is appended before the hook runs, so the hook finds its own callback already in
    // the log, and any callback it sets off is logged after it. An unset hook is skipped, since
    // calling an empty std::function throws.
    void record(const char* name, const void* pointer, int32_t value)
    {
        m_log->push_back(Call { this, name, pointer, value });
        if (onCall)
            onCall(name);
    }

    // Stays empty when the constructor was given a log.
    std::vector<Call> m_own;
    // Never null: the constructor points it at the log passed in or at m_own, so the methods use
    // it unchecked.
    std::vector<Call>* m_log;
    bool m_view;
};
