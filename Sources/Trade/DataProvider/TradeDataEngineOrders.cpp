#include "Trade/DataProvider/TradeDataEngine.h"

#include "Trade/DataProvider/TradeBusinessRows.h"
#include "Trade/DataProvider/TradeCommand.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/TradeText.h"

#include <cstring>

using trade_rows::arg;

namespace {

constexpr size_t kSlot = 20;

// A lookup value into its 20-byte slot of R11103. A name too long is cut at a character; any
// other value too long (a price, a limit) is left out rather than cut into a wrong number.
void putLookupSlot(int slot, int tag, std::string_view value)
{
    char* at = R11103 + slot * kSlot;
    std::memset(at, 0, kSlot);
    if (!isValidUtf8(value))
        return;
    if (value.size() < kSlot) {
        std::memcpy(at, value.data(), value.size());
        return;
    }
    if (tag != 1037)
        return;
    size_t n = kSlot - 1;
    while (n > 0 && (uint8_t(value[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(at, value.data(), n);
}

} // namespace

bool TradeDataEngine::request11102(const char* t1003, const char* t1036, int type)
{
    SearchHQType = type;
    return sendFields(*this, trade_fn::kSecurityLookup, true, { 1003, 1036 }, { t1003, t1036 });
}

bool TradeDataEngine::request11110(const char* t1021, const char* t1019, const char* t1003, const char* t1036,
                                   const char* t1041, const char* t1078, const char* t1247, int type)
{
    TYPE11110 = type;
    return sendFields(*this, trade_fn::kMaxQuantity, true, { 1021, 1019, 1003, 1036, 1041, 1078, 1247 },
                      { t1021, t1019, t1003, t1036, t1041, t1078, t1247 });
}

bool TradeDataEngine::request11110(const char* t1026, const char* index1021, const char* index1019,
                                   const char* index1003, const char* index1036, const char* index1041,
                                   const char* index1078, const char* index1247, int type)
{
    TYPE11110 = type;
    return sendFields(*this, trade_fn::kMaxQuantity, true, { 1026, 1021, 1019, 1003, 1036, 1041, 1078, 1247 },
                      { t1026, index1021, index1019, index1003, index1036, index1041, index1078, index1247 });
}

bool TradeDataEngine::request11116(const char* t1026, const char* t1021, const char* t1019, const char* t1003,
                                   const char* t1036, const char* t1041, const char* t1029, const char* t1040,
                                   int type)
{
    TYPE11116 = type;
    return sendFields(*this, trade_fn::kOrder, true, { 1026, 1021, 1019, 1003, 1036, 1041, 1029, 1040 },
                      { t1026, t1021, t1019, t1003, t1036, t1041, t1029, t1040 });
}

bool TradeDataEngine::request11114(const char* t1212, const char* t1036, const char* t1037, const char* t1026,
                                   const char* t1042, const char* t1019, const char* t1003)
{
    return sendFields(*this, trade_fn::kCancelOrder, false, { 1212, 1036, 1037, 1026, 1042, 1019, 1003 },
                      { t1212, t1036, t1037, t1026, t1042, t1019, t1003 });
}

bool TradeDataEngine::request12020(const char* t1021, const char* t1019, const char* t1003, const char* t1036,
                                   const char* t1041, const char* t1040)
{
    return sendFields(*this, trade_fn::kWarrantExercise, false, { 1021, 1019, 1003, 1036, 1041, 1040 },
                      { t1021, t1019, t1003, t1036, t1041, t1040 });
}

bool TradeDataEngine::request11104(const char* t1028, const char* t1234, int type)
{
    TYPE11104 = type;
    return sendFields(*this, trade_fn::kAssets, true, { 1028, 1234 }, { t1028, t1234 });
}

void TradeDataEngine::ExplanFix11103String(std::string_view text)
{
    static constexpr int kSlots[] = { 1021, 1003, 1181, 1178, 1037, 1172, 1173 };
    std::memset(R11103, 0, sizeof R11103);
    TradeRows rows;
    readIndexedReply(text, rows);
    for (int slot = 0; slot < 7; ++slot) {
        std::string_view value;
        if (trade_rows::lastValue(rows, kSlots[slot], value))
            putLookupSlot(slot, kSlots[slot], value);
    }
}

void TradeDataEngine::ExplanFix11111String(std::string_view text) { trade_rows::oneValue(text, 1061, Str1061); }
void TradeDataEngine::ExplanFix11117String(std::string_view text) { trade_rows::oneValue(text, 1042, GPWT1042); }
void TradeDataEngine::ExplanFix11115String(std::string_view text) { trade_rows::oneValue(text, 1208, WTCD1208); }
void TradeDataEngine::ExplanFix12021String(std::string_view text) { trade_rows::oneValue(text, 1042, QZXQ1042); }

void TradeDataEngine::ExplanFix11105String(std::string_view text)
{
    ZCCX11104.clear();
    ZJYE1078.clear();
    TradeRows rows;
    readIndexedReply(text, rows);
    if (hasDictionary(trade_fn::kAssetsReply)) {
        trade_rows::fillRecords(rows, true, ZCCX11104);
        return;
    }
    ZCCX11104.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        CapitalTableList record;
        for (const TradeField& f : rows.row(i)) {
            // 1064 is declared by the record but not a funds column.
            if (f.tag == 1064 || !isValidUtf8(f.value))
                continue;
            record.set(f.tag, f.value);
            if (f.tag == 1078)
                ZJYE1078 = std::string(f.value);
        }
        ZCCX11104.push_back(std::move(record));
    }
}

TradeDataEngine::Parser TradeDataEngine::businessParserOf(int function)
{
    switch (function) {
    case trade_fn::kSecurityLookupReply: return &TradeDataEngine::ExplanFix11103String;
    case trade_fn::kAssetsReply: return &TradeDataEngine::ExplanFix11105String;
    case trade_fn::kMaxQuantityReply: return &TradeDataEngine::ExplanFix11111String;
    case trade_fn::kCancelOrderReply: return &TradeDataEngine::ExplanFix11115String;
    case trade_fn::kOrderReply: return &TradeDataEngine::ExplanFix11117String;
    case trade_fn::kWarrantExerciseReply: return &TradeDataEngine::ExplanFix12021String;
    case trade_fn::kCancellableOrdersReply: return &TradeDataEngine::ExplanFix11133String;
    case trade_fn::kTodayOrdersReply: return &TradeDataEngine::ExplanFix11135String;
    case trade_fn::kOrderHistoryReply: return &TradeDataEngine::ExplanFix11137String;
    case trade_fn::kTodayDealsReply: return &TradeDataEngine::ExplanFix11141String;
    case trade_fn::kDealHistoryReply: return &TradeDataEngine::ExplanFix11143String;
    case trade_fn::kAllotmentNumbersReply: return &TradeDataEngine::ExplanFix11149String;
    case trade_fn::kFundsFlowReply: return &TradeDataEngine::ExplanFix11151String;
    case trade_fn::kShareTransferOrderReply: return &TradeDataEngine::ExplanFix12073String;
    case trade_fn::kShareTransferQuotesReply: return &TradeDataEngine::ExplanFix12075String;
    case trade_fn::kFundOrderReply: return &TradeDataEngine::ExplanFix11901String;
    case trade_fn::kFundCancelReply: return &TradeDataEngine::ExplanFix11903String;
    case trade_fn::kFundConversionReply: return &TradeDataEngine::ExplanFix11905String;
    case trade_fn::kDividendModeReply: return &TradeDataEngine::ExplanFix11915String;
    case trade_fn::kOpenFundAccountReply: return &TradeDataEngine::ExplanFix11919String;
    case trade_fn::kExchangeFundOrderReply: return &TradeDataEngine::ExplanFix12019String;
    case trade_fn::kCustomerProfileReply: return &TradeDataEngine::ExplanFix12053String;
    case trade_fn::kFundCompaniesReply: return &TradeDataEngine::ExplanFix11925String;
    case trade_fn::kFundHoldingsReply: return &TradeDataEngine::ExplanFix11907String;
    case trade_fn::kFundOrdersReply: return &TradeDataEngine::ExplanFix11909String;
    case trade_fn::kFundDealsReply: return &TradeDataEngine::ExplanFix11913String;
    case trade_fn::kFundInfoReply: return &TradeDataEngine::ExplanFix11917String;
    case trade_fn::kFundAccountsReply: return &TradeDataEngine::ExplanFix11927String;
    case trade_fn::kBanksReply: return &TradeDataEngine::ExplanFix11131String;
    case trade_fn::kBankTransferReply: return &TradeDataEngine::ExplanFix11123String;
    case trade_fn::kTransferHistoryReply: return &TradeDataEngine::ExplanFix11125String;
    case trade_fn::kBankBalanceReply: return &TradeDataEngine::ExplanFix11127String;
    case trade_fn::kAllocationAccountsReply: return &TradeDataEngine::ExplanFix12093String;
    case trade_fn::kFundsAllocationReply: return &TradeDataEngine::ExplanFix12095String;
    case trade_fn::kAllocationHistoryReply: return &TradeDataEngine::ExplanFix12097String;
    case trade_fn::kTodayAllocationsReply: return &TradeDataEngine::ExplanFix12099String;
    case trade_fn::kFundsCollectionReply: return &TradeDataEngine::ExplanFix12101String;
    default: return nullptr;
    }
}
