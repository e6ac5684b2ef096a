/*
 * Keeps the ordered list of observers and delivers engine events to them. Attaching puts a view at
 * the front and another observer at the back, detaching removes it, and each fire method wraps one
 * callback in a lambda for broadcast, which runs it over a copy of the list. Three numbers hold
 * this together while handlers change the list or broadcast again: the stamp identifies one
 * attachment, detachCount tells a running walk that its copy may be out of date, and depth gives a
 * nested walk a copy of its own. Nothing here owns an observer, so it must be detached before it
 * is destroyed.
 */
#include "Market/DataProvider/DataEngineObserver.h"

#include "Market/DataProvider/DataEngineOberverInterface.h"

#include <algorithm>

// The place depends on isKindOfViewBase alone, and an observer already listed is taken out and put
// in again. With views V2, V1 and others A, B listed in that order, attaching V1 gives V1, V2, A,
// B, and attaching A after that gives V1, V2, B, A.
void DataEngineObserver::attachObserver(DataEngineOberverInterface* observer, bool /*isfirst*/)
{
    // Null is turned away here, which is why broadcast can dereference its members without a
    // check.
    if (!observer)
        return;
    uint64_t stamp = 0;
    auto same = [observer](const Member& m) { return m.observer == observer; };
    auto found = std::find_if(dataEngineObserverList.begin(), dataEngineObserverList.end(), same);
    // The stamp has to be read before the erase below, which removes the old entry and invalidates
    // found. An observer that only moves keeps its stamp, so a walk in progress still recognises
    // it; a new one takes the next number, counted from 1.
    if (found != dataEngineObserverList.end())
        stamp = found->stamp;
    else
        stamp = nextStamp++;
    // This removal does not raise detachCount: the observer is back in the list a few lines on
    // with the same stamp, so running walks have nothing to look up.
    std::erase_if(dataEngineObserverList, same);
    // Inserting may shift or reallocate the list. That does not disturb a broadcast in progress,
    // because it iterates over its snapshot.
    if (observer->isKindOfViewBase())
        dataEngineObserverList.insert(dataEngineObserverList.begin(), Member { observer, stamp });
    else
        dataEngineObserverList.push_back(Member { observer, stamp });
}

// Only the list changes here. The copies held by running walks keep the pointer, and it is the
// raised detachCount that makes them look the member up before calling it. Detaching null or an
// observer that is not listed removes nothing and leaves the count alone, so it costs those walks
// no searches.
void DataEngineObserver::deatchObserver(DataEngineOberverInterface* observer)
{
    if (std::erase_if(dataEngineObserverList, [observer](const Member& m) { return m.observer == observer; }))
        ++detachCount;
}

// Positions are those of the current list and shift with attaching and detaching, so an index
// should not be kept across either. One past the end gives null.
DataEngineOberverInterface* DataEngineObserver::observerAt(size_t index) const
{
    return index < dataEngineObserverList.size() ? dataEngineObserverList[index].observer : nullptr;
}

// Compares addresses and not stamps, so a new observer attached at the address of an old one
// counts as listed. A walk needs the stricter isMember.
bool DataEngineObserver::contains(const DataEngineOberverInterface* observer) const
{
    return std::any_of(dataEngineObserverList.begin(), dataEngineObserverList.end(),
                       [observer](const Member& m) { return m.observer == observer; });
}

// Address and stamp must both match. Say a snapshot holds address p with stamp 5, and a handler
// detaches and destroys that observer, after which a new one is allocated at p and attached with
// stamp 9: the pair p, 5 is no longer found, so the newcomer is not called in the old one's place.
// An observer detached and attached again during a walk also gets a new stamp and is skipped if
// its turn had not come.
bool DataEngineObserver::isMember(const Member& member) const
{
    return std::any_of(dataEngineObserverList.begin(), dataEngineObserverList.end(), [&member](const Member& m) {
        return m.observer == member.observer && m.stamp == member.stamp;
    });
}

// Handlers attach and detach (views come and go inside them), so the walk goes over a copy of
// the members taken at the start; the copies are kept per depth so a broadcast allocates nothing
// once warm, also when a handler broadcasts in turn.
template <typename Call>
void DataEngineObserver::broadcast(const Call& call)
{
    // Leaves before depth or the snapshots are touched, so with nobody listed a fire method has no
    // effect.
    if (dataEngineObserverList.empty())
        return;
    // Adding one snapshot is enough, since depth grows by one per nested walk: the outermost runs
    // at depth 0 and needs one snapshot, a broadcast from its handler runs at depth 1 and needs
    // two.
    if (snapshots.size() <= depth)
        snapshots.emplace_back();
    // This reference has to survive a nested broadcast that adds a snapshot. A deque keeps
    // references to its elements valid when it grows at the end; a vector could move them.
    std::vector<Member>& snapshot = snapshots[depth];
    snapshot.assign(dataEngineObserverList.begin(), dataEngineObserverList.end());
    // Must be read before the first handler runs. A detach made by a handler, or deeper down in a
    // nested broadcast, then makes the numbers differ for the rest of this walk.
    const uint64_t detachesBefore = detachCount;
    // Raised before the calls so that a broadcast from a handler fills the next snapshot and not
    // the one being walked here.
    ++depth;
    for (const Member& member : snapshot) {
        // Only a detach can take a member away; skip the search while none happened.
        if (detachCount != detachesBefore && !isMember(member))
            continue;
        // The observer may detach or even destroy itself in this call, as the loop afterwards
        // reads only the snapshot and not the object.
        call(*member.observer);
    }
    // Returns to this walk's level, so the next broadcast there reuses the snapshot's memory. The
    // old entries stay in it until assign overwrites them, and nothing reads them before that.
    --depth;
}

// The pattern of the methods below: the lambda names the callback, and broadcast decides who
// receives it. The callbacks have all run when the method returns, and neither the lambda nor the
// pointer is stored, so what data points to has to live only that long.
void DataEngineObserver::fireServerList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseServerList(data); });
}

void DataEngineObserver::fireKeyQuery(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseKeyQuery(data); });
}

void DataEngineObserver::firePlaneList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responsePlaneList(data); });
}

void DataEngineObserver::firePlaneStockList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responsePlaneStockList(data); });
}

void DataEngineObserver::fireOpenFundStockList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseOpenFundStockList(data); });
}

void DataEngineObserver::fireOpenFundMemList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseOpenFundMemList(data); });
}

void DataEngineObserver::fireRealTime(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseRealTime(data); });
}

// A broadcast from a handler finishes before the outer one goes on, so later observers can hear
// the two in reverse. With A and B listed, if A answers a 0 by firing 1, the calls run A 0, A 1, B
// 1, B 0.
void DataEngineObserver::fireMinute(int32_t value)
{
    broadcast([value](DataEngineOberverInterface& o) { o.responseMinute(value); });
}

// With the default null argument an observer learns only that something arrived and has to fetch
// the bars itself.
void DataEngineObserver::fireKline(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseKline(data); });
}

void DataEngineObserver::fireDynamic(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseDynamic(data); });
}

void DataEngineObserver::fireBuySell(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseBuySell(data); });
}

void DataEngineObserver::fireReport(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseReport(data); });
}

void DataEngineObserver::fireUpDown(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseUpDown(data); });
}

void DataEngineObserver::fireIndex(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseIndex(data); });
}

void DataEngineObserver::fireOpenFundInfo(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseOpenFundInfo(data); });
}

void DataEngineObserver::fireOpenFundTrend(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseOpenFundTrend(data); });
}

void DataEngineObserver::fireOpenFundHolderStock(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseOpenFundHolderStock(data); });
}

void DataEngineObserver::fireOpenFundShares(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseOpenFundShares(data); });
}

void DataEngineObserver::fireOpenFundStruct(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseOpenFundStruct(data); });
}

void DataEngineObserver::fireOpenFundDetail(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseOpenFundDetail(data); });
}

void DataEngineObserver::fireOpenNewsList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseOpenNewsList(data); });
}

void DataEngineObserver::fireOpenNewsCentent(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseOpenNewsCentent(data); });
}

void DataEngineObserver::fireRMBRate(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseRMBRate(data); });
}

// The pointer leads to a single character, so a receiver should read just that one and not treat
// it as a terminated string.
void DataEngineObserver::fireStockRelInfo(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseStockRelInfo(data); });
}

void DataEngineObserver::fireNewsList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseNewsList(data); });
}

void DataEngineObserver::fireNewsClassEx(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseNewsClassEx(data); });
}

void DataEngineObserver::fireNewsCentent(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseNewsCentent(data); });
}

void DataEngineObserver::firePopMsg(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responsePopMsg(data); });
}

void DataEngineObserver::fireImageAd(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseImageAd(data); });
}

// The pointer leads to the engine's field and not to a copy, so a receiver that needs the result
// later should copy the value inside the callback.
void DataEngineObserver::fireUserReg(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseUserReg(data); });
}

void DataEngineObserver::fireValidReg(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseValidReg(data); });
}

void DataEngineObserver::firePcUserLogiin(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responsePcUserLogiin(data); });
}

void DataEngineObserver::fireMobilePhone(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseMobilePhone(data); });
}

void DataEngineObserver::fireDelegateQueue(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseDelegateQueue(data); });
}

void DataEngineObserver::fireLevel2DDX(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseLevel2DDX(data); });
}

void DataEngineObserver::fireLevel2DDY(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseLevel2DDY(data); });
}

void DataEngineObserver::fireLevel2DDZ(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseLevel2DDZ(data); });
}

void DataEngineObserver::fireLevel2Scatter(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseLevel2Scatter(data); });
}

void DataEngineObserver::fireLevel2MinDDX(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseLevel2MinDDX(data); });
}

void DataEngineObserver::fireLevel2MinDiffer(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseLevel2MinDiffer(data); });
}

void DataEngineObserver::fireLevel2BuySellVol(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseLevel2BuySellVol(data); });
}

void DataEngineObserver::fireNewMobileLogin(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseNewMobileLogin(data); });
}

void DataEngineObserver::fireStockScatter(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseStockScatter(data); });
}

void DataEngineObserver::fireCapitalLine(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseCapitalLine(data); });
}

void DataEngineObserver::fireIndexGX(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseIndexGX(data); });
}

void DataEngineObserver::fireCapitalInfo(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseCapitalInfo(data); });
}

void DataEngineObserver::fireLevel2BuySellInfo(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseLevel2BuySellInfo(data); });
}

// The parameter has no default, unlike the pointer ones, so a caller cannot leave the outcome out
// by mistake.
void DataEngineObserver::fireSelfSelOperation(int32_t value)
{
    broadcast([value](DataEngineOberverInterface& o) { o.responseSelfSelOperation(value); });
}

void DataEngineObserver::fireUpdate(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseUpdate(data); });
}

void DataEngineObserver::fireSendBegin(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSendBegin(data); });
}

// Nothing ties this broadcast to fireSendBegin: an observer attached between the two hears this
// one alone.
void DataEngineObserver::fireEndBegin(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseEndBegin(data); });
}

void DataEngineObserver::fireSwitchMin(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSwitchMin(data); });
}

void DataEngineObserver::fireIndexBigInfo(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseIndexBigInfo(data); });
}

// Nothing is captured or passed, so an observer cannot tell from the call what the event belongs
// to.
void DataEngineObserver::fireNoData()
{
    broadcast([](DataEngineOberverInterface& o) { o.responseNoData(); });
}

void DataEngineObserver::fireHomePage(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseHomePage(data); });
}

void DataEngineObserver::fireUserLevel(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseUserLevel(data); });
}

// Carries a plain number just as fireNameSelfSel does; the callback, not the value, tells an
// observer which of the two events it hears.
void DataEngineObserver::fireMobileSelfSel(int32_t value)
{
    broadcast([value](DataEngineOberverInterface& o) { o.responseMobileSelfSel(value); });
}

void DataEngineObserver::fireNameSelfSel(int32_t value)
{
    broadcast([value](DataEngineOberverInterface& o) { o.responseNameSelfSel(value); });
}

void DataEngineObserver::fireComPws(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseComPws(data); });
}

void DataEngineObserver::fireCrmSelfStock(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseCrmSelfStock(data); });
}

void DataEngineObserver::fireScrollText(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseScrollText(data); });
}

void DataEngineObserver::fireACCOUNTERR(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseACCOUNTERR(data); });
}

void DataEngineObserver::fireBSPoint(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseBSPoint(data); });
}

void DataEngineObserver::fireDelegateInfo(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseDelegateInfo(data); });
}

void DataEngineObserver::fireProductCategroy(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseProductCategroy(data); });
}

void DataEngineObserver::fireProductList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseProductList(data); });
}

void DataEngineObserver::fireSecurityStatic(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSecurityStatic(data); });
}

void DataEngineObserver::fireSecurityDynamic(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSecurityDynamic(data); });
}

// Separate from fireSecurityMinVal despite the similar name: an observer that overrides only one
// of the two callbacks does not hear the other.
void DataEngineObserver::fireSecurityMin(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSecurityMin(data); });
}

void DataEngineObserver::fireSecurityMinVal(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSecurityMinVal(data); });
}

void DataEngineObserver::fireSecurityQuery(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSecurityQuery(data); });
}

void DataEngineObserver::fireScrollWML(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseScrollWML(data); });
}

void DataEngineObserver::fireBulletin(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseBulletin(data); });
}

void DataEngineObserver::firePrompt(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responsePrompt(data); });
}

void DataEngineObserver::fireLoginId(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseLoginId(data); });
}

void DataEngineObserver::fireSPoolConfig(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSPoolConfig(data); });
}

void DataEngineObserver::fireSPoolStockList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSPoolStockList(data); });
}

void DataEngineObserver::fireSPoolList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSPoolList(data); });
}

void DataEngineObserver::fireSPoolNewer(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSPoolNewer(data); });
}

void DataEngineObserver::fireSPoolMessageNote(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSPoolMessageNote(data); });
}

void DataEngineObserver::fireUITextInfo(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseUITextInfo(data); });
}

void DataEngineObserver::fireList(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseList(data); });
}

void DataEngineObserver::fireSelfStock(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseSelfStock(data); });
}

void DataEngineObserver::fireInfoMineTime(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseInfoMineTime(data); });
}

void DataEngineObserver::fireStockEXRight(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseStockEXRight(data); });
}

void DataEngineObserver::fireAttentionTrendStock(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseAttentionTrendStock(data); });
}

void DataEngineObserver::fireAttentionTrendPlate(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseAttentionTrendPlate(data); });
}

// A further kind of event takes three pieces: a callback with an empty body in the interface, a
// declaration in the registry's header, and a method like this one. The method belongs in this
// source because the body of the broadcast template is defined here and not in the header.
void DataEngineObserver::fireComService(void* data)
{
    broadcast([data](DataEngineOberverInterface& o) { o.responseComService(data); });
}
