/*
 * Defines the receiving end of the market engine's broadcasts. DataEngineObserver keeps raw
 * pointers to objects of this type, and each of its fire methods calls the response method with
 * the same ending on the listed observers, one after another and within the fire call itself. The
 * callbacks return nothing, so an observer can neither stop a broadcast nor report a failure
 * through it. The registry asks one question back, isKindOfViewBase: attachObserver reads it to
 * choose between the head and the tail of the list, so an answer that changes later moves nothing
 * until the observer is attached again.
 */
#pragma once

#include <cstdint>

// What an object hears of the market engine: one callback per kind of answer or engine event,
// each with an empty body so that an observer overrides only the few it cares about. The
// argument is null unless the kind carries something (see DataEngineObserver.h).
class DataEngineOberverInterface {
public:
    // Destroying an observer does not take it off the registry's list, as this body does nothing.
    // It has to be detached with deatchObserver before the object goes, or the next broadcast
    // would call through a dangling pointer.
    virtual ~DataEngineOberverInterface() = default;

    // The pointer arrives untyped and is the same for all observers of one broadcast. An override
    // has to keep the parameter type exactly: with another type it merely hides this method and
    // the empty body runs instead, which the override keyword turns into a compile error.
    virtual void responseServerList(void*) {}
    virtual void responseKeyQuery(void*) {}
    virtual void responsePlaneList(void*) {}
    virtual void responsePlaneStockList(void*) {}
    virtual void responseOpenFundStockList(void*) {}
    virtual void responseOpenFundMemList(void*) {}
    virtual void responseRealTime(void*) {}
    // Takes a number and not a pointer, so 0 is a real answer here, a full series, and does not
    // mean that the argument is absent.
    virtual void responseMinute(int32_t) {}
    virtual void responseKline(void*) {}
    virtual void responseDynamic(void*) {}
    virtual void responseBuySell(void*) {}
    virtual void responseReport(void*) {}
    virtual void responseUpDown(void*) {}
    virtual void responseIndex(void*) {}
    virtual void responseOpenFundInfo(void*) {}
    virtual void responseOpenFundTrend(void*) {}
    virtual void responseOpenFundHolderStock(void*) {}
    virtual void responseOpenFundShares(void*) {}
    virtual void responseOpenFundStruct(void*) {}
    virtual void responseOpenFundDetail(void*) {}
    virtual void responseOpenNewsList(void*) {}
    virtual void responseOpenNewsCentent(void*) {}
    virtual void responseRMBRate(void*) {}
    virtual void responseStockRelInfo(void*) {}
    virtual void responseNewsList(void*) {}
    virtual void responseNewsClassEx(void*) {}
    virtual void responseNewsCentent(void*) {}
    virtual void responsePopMsg(void*) {}
    virtual void responseImageAd(void*) {}
    virtual void responseUserReg(void*) {}
    virtual void responseValidReg(void*) {}
    virtual void responsePcUserLogiin(void*) {}
    virtual void responseMobilePhone(void*) {}
    virtual void responseDelegateQueue(void*) {}
    virtual void responseLevel2DDX(void*) {}
    virtual void responseLevel2DDY(void*) {}
    virtual void responseLevel2DDZ(void*) {}
    virtual void responseLevel2Scatter(void*) {}
    virtual void responseLevel2MinDDX(void*) {}
    virtual void responseLevel2MinDiffer(void*) {}
    virtual void responseLevel2BuySellVol(void*) {}
    virtual void responseNewMobileLogin(void*) {}
    virtual void responseStockScatter(void*) {}
    virtual void responseCapitalLine(void*) {}
    virtual void responseIndexGX(void*) {}
    virtual void responseCapitalInfo(void*) {}
    virtual void responseLevel2BuySellInfo(void*) {}
    virtual void responseSelfSelOperation(int32_t) {}
    virtual void responseUpdate(void*) {}
    virtual void responseSendBegin(void*) {}
    virtual void responseEndBegin(void*) {}
    virtual void responseSwitchMin(void*) {}
    virtual void responseIndexBigInfo(void*) {}
    // Has no parameter, unlike its neighbours; an override written with void* would not be called.
    virtual void responseNoData() {}
    virtual void responseHomePage(void*) {}
    virtual void responseUserLevel(void*) {}
    virtual void responseMobileSelfSel(int32_t) {}
    virtual void responseNameSelfSel(int32_t) {}
    virtual void responseComPws(void*) {}
    virtual void responseCrmSelfStock(void*) {}
    virtual void responseScrollText(void*) {}
    virtual void responseACCOUNTERR(void*) {}
    virtual void responseBSPoint(void*) {}
    virtual void responseDelegateInfo(void*) {}
    virtual void responseProductCategroy(void*) {}
    virtual void responseProductList(void*) {}
    virtual void responseSecurityStatic(void*) {}
    virtual void responseSecurityDynamic(void*) {}
    virtual void responseSecurityMin(void*) {}
    virtual void responseSecurityMinVal(void*) {}
    virtual void responseSecurityQuery(void*) {}
    virtual void responseScrollWML(void*) {}
    virtual void responseBulletin(void*) {}
    virtual void responsePrompt(void*) {}
    virtual void responseLoginId(void*) {}
    virtual void responseSPoolConfig(void*) {}
    virtual void responseSPoolStockList(void*) {}
    virtual void responseSPoolList(void*) {}
    virtual void responseSPoolNewer(void*) {}
    virtual void responseSPoolMessageNote(void*) {}
    virtual void responseUITextInfo(void*) {}
    virtual void responseList(void*) {}
    virtual void responseSelfStock(void*) {}
    virtual void responseInfoMineTime(void*) {}
    virtual void responseStockEXRight(void*) {}
    virtual void responseAttentionTrendStock(void*) {}
    virtual void responseAttentionTrendPlate(void*) {}
    virtual void responseComService(void*) {}

    // Market views are served before every other observer; ViewBase answers true.
    virtual bool isKindOfViewBase() const { return false; }
};
