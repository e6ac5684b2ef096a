#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class DataEngineOberverInterface;

// The one registry through which the market engine tells everybody that something arrived.
// Market views are kept at the head, newest first; every other observer follows in the order
// of attachment. Main thread only.
//
// A broadcast walks the members present when it began: one detached meanwhile is skipped, one
// attached meanwhile hears from the next broadcast on, none hears it twice.
//
// Arguments: fireMinute carries 1 (incremental) or 0 (full); fireStockRelInfo a pointer to one
// marker character; fireUserReg and fireValidReg a pointer to the engine's result field;
// fireMobileSelfSel and fireNameSelfSel the answer's tag kind; fireSelfSelOperation the outcome
// of a local watch-list change; fireUpdate the refresh timer that ticked. Everything else null.
class DataEngineObserver {
public:
    DataEngineObserver() = default;
    DataEngineObserver(const DataEngineObserver&) = delete;
    DataEngineObserver& operator=(const DataEngineObserver&) = delete;

    // Moves an observer already listed instead of adding it twice. isfirst has no effect.
    void attachObserver(DataEngineOberverInterface* observer, bool isfirst = false);
    void deatchObserver(DataEngineOberverInterface* observer);

    size_t count() const { return dataEngineObserverList.size(); }
    DataEngineOberverInterface* observerAt(size_t index) const;
    bool contains(const DataEngineOberverInterface* observer) const;

    void fireServerList(void* data = nullptr);
    void fireKeyQuery(void* data = nullptr);
    void firePlaneList(void* data = nullptr);
    void firePlaneStockList(void* data = nullptr);
    void fireOpenFundStockList(void* data = nullptr);
    void fireOpenFundMemList(void* data = nullptr);
    void fireRealTime(void* data = nullptr);
    void fireMinute(int32_t value);
    void fireKline(void* data = nullptr);
    void fireDynamic(void* data = nullptr);
    void fireBuySell(void* data = nullptr);
    void fireReport(void* data = nullptr);
    void fireUpDown(void* data = nullptr);
    void fireIndex(void* data = nullptr);
    void fireOpenFundInfo(void* data = nullptr);
    void fireOpenFundTrend(void* data = nullptr);
    void fireOpenFundHolderStock(void* data = nullptr);
    void fireOpenFundShares(void* data = nullptr);
    void fireOpenFundStruct(void* data = nullptr);
    void fireOpenFundDetail(void* data = nullptr);
    void fireOpenNewsList(void* data = nullptr);
    void fireOpenNewsCentent(void* data = nullptr);
    void fireRMBRate(void* data = nullptr);
    void fireStockRelInfo(void* data = nullptr);
    void fireNewsList(void* data = nullptr);
    void fireNewsClassEx(void* data = nullptr);
    void fireNewsCentent(void* data = nullptr);
    void firePopMsg(void* data = nullptr);
    void fireImageAd(void* data = nullptr);
    void fireUserReg(void* data = nullptr);
    void fireValidReg(void* data = nullptr);
    void firePcUserLogiin(void* data = nullptr);
    void fireMobilePhone(void* data = nullptr);
    void fireDelegateQueue(void* data = nullptr);
    void fireLevel2DDX(void* data = nullptr);
    void fireLevel2DDY(void* data = nullptr);
    void fireLevel2DDZ(void* data = nullptr);
    void fireLevel2Scatter(void* data = nullptr);
    void fireLevel2MinDDX(void* data = nullptr);
    void fireLevel2MinDiffer(void* data = nullptr);
    void fireLevel2BuySellVol(void* data = nullptr);
    void fireNewMobileLogin(void* data = nullptr);
    void fireStockScatter(void* data = nullptr);
    void fireCapitalLine(void* data = nullptr);
    void fireIndexGX(void* data = nullptr);
    void fireCapitalInfo(void* data = nullptr);
    void fireLevel2BuySellInfo(void* data = nullptr);
    void fireSelfSelOperation(int32_t value);
    void fireUpdate(void* data = nullptr);
    void fireSendBegin(void* data = nullptr);
    void fireEndBegin(void* data = nullptr);
    void fireSwitchMin(void* data = nullptr);
    void fireIndexBigInfo(void* data = nullptr);
    void fireNoData();
    void fireHomePage(void* data = nullptr);
    void fireUserLevel(void* data = nullptr);
    void fireMobileSelfSel(int32_t value);
    void fireNameSelfSel(int32_t value);
    void fireComPws(void* data = nullptr);
    void fireCrmSelfStock(void* data = nullptr);
    void fireScrollText(void* data = nullptr);
    void fireACCOUNTERR(void* data = nullptr);
    void fireBSPoint(void* data = nullptr);
    void fireDelegateInfo(void* data = nullptr);
    void fireProductCategroy(void* data = nullptr);
    void fireProductList(void* data = nullptr);
    void fireSecurityStatic(void* data = nullptr);
    void fireSecurityDynamic(void* data = nullptr);
    void fireSecurityMin(void* data = nullptr);
    void fireSecurityMinVal(void* data = nullptr);
    void fireSecurityQuery(void* data = nullptr);
    void fireScrollWML(void* data = nullptr);
    void fireBulletin(void* data = nullptr);
    void firePrompt(void* data = nullptr);
    void fireLoginId(void* data = nullptr);
    void fireSPoolConfig(void* data = nullptr);
    void fireSPoolStockList(void* data = nullptr);
    void fireSPoolList(void* data = nullptr);
    void fireSPoolNewer(void* data = nullptr);
    void fireSPoolMessageNote(void* data = nullptr);
    void fireUITextInfo(void* data = nullptr);
    void fireList(void* data = nullptr);
    void fireSelfStock(void* data = nullptr);
    void fireInfoMineTime(void* data = nullptr);
    void fireStockEXRight(void* data = nullptr);
    void fireAttentionTrendStock(void* data = nullptr);
    void fireAttentionTrendPlate(void* data = nullptr);
    void fireComService(void* data = nullptr);

private:
    struct Member {
        DataEngineOberverInterface* observer;
        uint64_t stamp; // tells an observer from a later one at the same address
    };

    template <typename Call>
    void broadcast(const Call& call);
    bool isMember(const Member& member) const;

    std::vector<Member> dataEngineObserverList;
    std::deque<std::vector<Member>> snapshots; // one per nesting depth, reused
    size_t depth { 0 };
    uint64_t nextStamp { 1 };
    uint64_t detachCount { 0 };
};
