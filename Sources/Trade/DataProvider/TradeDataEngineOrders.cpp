/*
 * Sends the order, cancel, lookup, quantity and asset requests and stores what their replies bring
 * back. A request method notes the screen's type where it has one and passes matching lists of
 * tags and values to sendFields; the reply later reaches an ExplanFix parser, which overwrites the
 * members the screens read. businessParserOf ties reply numbers to parsers, including parsers
 * defined elsewhere in the engine. The same table decides which requests need a trade session, so
 * it affects sending as well as reading.
 */
#include "Trade/DataProvider/TradeDataEngine.h"

#include "Trade/DataProvider/TradeBusinessRows.h"
#include "Trade/DataProvider/TradeCommand.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/TradeText.h"

#include <cstring>

using trade_rows::arg;

namespace {

// With at most 19 bytes copied into a zeroed slot, the text in it stays null-terminated.
constexpr size_t kSlot = 20;

// A lookup value into its 20-byte slot of R11103. A name too long is cut at a character; any
// other value too long (a price, a limit) is left out rather than cut into a wrong number.
void putLookupSlot(int slot, int tag, std::string_view value)
{
    char* at = R11103 + slot * kSlot;
    // Clearing first means a refused value leaves an empty slot, not the previous security's data.
    std::memset(at, 0, kSlot);
    if (!isValidUtf8(value))
        return;
    if (value.size() < kSlot) {
        std::memcpy(at, value.data(), value.size());
        return;
    }
    // 1037 is the one tag whose value may be shortened.
    if (tag != 1037)
        return;
    // Position 19 is the first byte to be dropped. While it is a UTF-8 continuation byte
    // (10xxxxxx) the cut moves back to the start of that character: for seven three-byte
    // characters, 21 bytes, it goes from 19 to 18 and six whole characters are copied.
    size_t n = kSlot - 1;
    while (n > 0 && (uint8_t(value[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(at, value.data(), n);
}

} // namespace

QEL_TRADE_NAMED(request11102, trade_fn::kSecurityLookup);
bool TradeDataEngine::request11102(const char* t1003, const char* t1036, int type)
{
    // The type is not part of the request text; it stays here for whoever handles the reply, and
    // is set even if the request is then refused.
    SearchHQType = type;
    return sendFields(*this, trade_fn::kSecurityLookup, true, { 1003, 1036 }, { t1003, t1036 });
}

QEL_TRADE_NAMED(request11110, trade_fn::kMaxQuantity);
QEL_TRADE_NAMED(TYPE11110, trade_fn::kMaxQuantity);
// Tags and values are two parallel lists, so a field added to one must be added at the same place
// in the other.
bool TradeDataEngine::request11110(const char* t1021, const char* t1019, const char* t1003, const char* t1036,
                                   const char* t1041, const char* t1078, const char* t1247, int type)
{
    TYPE11110 = type;
    return sendFields(*this, trade_fn::kMaxQuantity, true, { 1021, 1019, 1003, 1036, 1041, 1078, 1247 },
                      { t1021, t1019, t1003, t1036, t1041, t1078, t1247 });
}

// Same function number with field 1026 in front. The two overloads differ only by one more text
// argument, so a call with a missing argument can still compile and pick the other one. They also
// share TYPE11110, where the later call replaces the type of the earlier.
bool TradeDataEngine::request11110(const char* t1026, const char* index1021, const char* index1019,
                                   const char* index1003, const char* index1036, const char* index1041,
                                   const char* index1078, const char* index1247, int type)
{
    TYPE11110 = type;
    return sendFields(*this, trade_fn::kMaxQuantity, true, { 1026, 1021, 1019, 1003, 1036, 1041, 1078, 1247 },
                      { t1026, index1021, index1019, index1003, index1036, index1041, index1078, index1247 });
}

QEL_TRADE_NAMED(request11116, trade_fn::kOrder);
QEL_TRADE_NAMED(TYPE11116, trade_fn::kOrder);
// The order's reply is read by ExplanFix11117String, which keeps field 1042 in GPWT1042.
bool TradeDataEngine::request11116(const char* t1026, const char* t1021, const char* t1019, const char* t1003,
                                   const char* t1036, const char* t1041, const char* t1029, const char* t1040,
                                   int type)
{
    TYPE11116 = type;
    return sendFields(*this, trade_fn::kOrder, true, { 1026, 1021, 1019, 1003, 1036, 1041, 1029, 1040 },
                      { t1026, t1021, t1019, t1003, t1036, t1041, t1029, t1040 });
}

QEL_TRADE_NAMED(request11114, trade_fn::kCancelOrder);
// Takes no type, unlike the order itself; the reply's 1208 ends up in WTCD1208.
bool TradeDataEngine::request11114(const char* t1212, const char* t1036, const char* t1037, const char* t1026,
                                   const char* t1042, const char* t1019, const char* t1003)
{
    return sendFields(*this, trade_fn::kCancelOrder, false, { 1212, 1036, 1037, 1026, 1042, 1019, 1003 },
                      { t1212, t1036, t1037, t1026, t1042, t1019, t1003 });
}

QEL_TRADE_NAMED(request12020, trade_fn::kWarrantExercise);
// The reply's 1042 goes to QZXQ1042, apart from that of an ordinary order.
bool TradeDataEngine::request12020(const char* t1021, const char* t1019, const char* t1003, const char* t1036,
                                   const char* t1041, const char* t1040)
{
    return sendFields(*this, trade_fn::kWarrantExercise, false, { 1021, 1019, 1003, 1036, 1041, 1040 },
                      { t1021, t1019, t1003, t1036, t1041, t1040 });
}

QEL_TRADE_NAMED(request11104, trade_fn::kAssets);
QEL_TRADE_NAMED(TYPE11104, trade_fn::kAssets);
// The reply is read by ExplanFix11105String into ZCCX11104, with or without a dictionary.
bool TradeDataEngine::request11104(const char* t1028, const char* t1234, int type)
{
    TYPE11104 = type;
    return sendFields(*this, trade_fn::kAssets, true, { 1028, 1234 }, { t1028, t1234 });
}

void TradeDataEngine::ExplanFix11103String(std::string_view text)
{
    // The position in this table is the slot number, so readers of R11103 depend on the order:
    // 1037 is entry 4 and starts at byte 80. The loop limit below must follow the table's length.
    static constexpr int kSlots[] = { 1021, 1003, 1181, 1178, 1037, 1172, 1173 };
    // A tag missing from the reply never reaches putLookupSlot, so without this its slot would
    // still show the last lookup.
    std::memset(R11103, 0, sizeof R11103);
    TradeRows rows;
    readIndexedReply(text, rows);
    for (int slot = 0; slot < 7; ++slot) {
        std::string_view value;
        if (trade_rows::lastValue(rows, kSlots[slot], value))
            putLookupSlot(slot, kSlots[slot], value);
    }
}

QEL_TRADE_NAMED(ZCCX11104, trade_fn::kAssets);
// These replies are read for a single field. Each has its own target string, so the 1042 of an
// order and that of a warrant exercise do not overwrite each other.
void TradeDataEngine::ExplanFix11111String(std::string_view text) { trade_rows::oneValue(text, 1061, Str1061); }
void TradeDataEngine::ExplanFix11117String(std::string_view text) { trade_rows::oneValue(text, 1042, GPWT1042); }
void TradeDataEngine::ExplanFix11115String(std::string_view text) { trade_rows::oneValue(text, 1208, WTCD1208); }
void TradeDataEngine::ExplanFix12021String(std::string_view text) { trade_rows::oneValue(text, 1042, QZXQ1042); }

void TradeDataEngine::ExplanFix11105String(std::string_view text)
{
    // Both results are emptied before reading, so a reply without rows leaves no old balance on
    // show.
    ZCCX11104.clear();
    ZJYE1078.clear();
    TradeRows rows;
    readIndexedReply(text, rows);
    // With a dictionary the columns come from the server's titles, and ZJYE1078 stays empty.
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
            // The balance is also kept on its own; with 1078=100 in the first row and 1078=250 in
            // the second, ZJYE1078 ends as "250".
            if (f.tag == 1078)
                ZJYE1078 = std::string(f.value);
        }
        // A row gives a record even when all its fields were skipped, so records and rows stay
        // equal in number.
        ZCCX11104.push_back(std::move(record));
    }
}

// Besides finding the parser, this is the session test of sendCommandText: it looks up the request
// number plus one and, if a parser is found, refuses the request when there is no trade session.
// Adding a case here therefore also makes its request depend on a login. A null result means the
// reply is not handled by this table; parserOf tries its own cases first and then falls back to
// this one.
TradeDataEngine::Parser TradeDataEngine::businessParserOf(int function)
{
    switch (function) {
    QEL_PARSER(kSecurityLookupReply, ExplanFix11103String)
    QEL_PARSER(kAssetsReply, ExplanFix11105String)
    QEL_PARSER(kMaxQuantityReply, ExplanFix11111String)
    QEL_PARSER(kCancelOrderReply, ExplanFix11115String)
    QEL_PARSER(kOrderReply, ExplanFix11117String)
    QEL_PARSER(kWarrantExerciseReply, ExplanFix12021String)
    QEL_PARSER(kCancellableOrdersReply, ExplanFix11133String)
    QEL_PARSER(kTodayOrdersReply, ExplanFix11135String)
    QEL_PARSER(kOrderHistoryReply, ExplanFix11137String)
    QEL_PARSER(kTodayDealsReply, ExplanFix11141String)
    QEL_PARSER(kDealHistoryReply, ExplanFix11143String)
    QEL_PARSER(kAllotmentNumbersReply, ExplanFix11149String)
    QEL_PARSER(kFundsFlowReply, ExplanFix11151String)
    QEL_PARSER(kShareTransferOrderReply, ExplanFix12073String)
    QEL_PARSER(kShareTransferQuotesReply, ExplanFix12075String)
    QEL_PARSER(kFundOrderReply, ExplanFix11901String)
    QEL_PARSER(kFundCancelReply, ExplanFix11903String)
    QEL_PARSER(kFundConversionReply, ExplanFix11905String)
    QEL_PARSER(kDividendModeReply, ExplanFix11915String)
    QEL_PARSER(kOpenFundAccountReply, ExplanFix11919String)
    QEL_PARSER(kExchangeFundOrderReply, ExplanFix12019String)
    QEL_PARSER(kCustomerProfileReply, ExplanFix12053String)
    QEL_PARSER(kFundCompaniesReply, ExplanFix11925String)
    QEL_PARSER(kFundHoldingsReply, ExplanFix11907String)
    QEL_PARSER(kFundOrdersReply, ExplanFix11909String)
    QEL_PARSER(kFundDealsReply, ExplanFix11913String)
    QEL_PARSER(kFundInfoReply, ExplanFix11917String)
    QEL_PARSER(kFundAccountsReply, ExplanFix11927String)
    QEL_PARSER(kBanksReply, ExplanFix11131String)
    QEL_PARSER(kBankTransferReply, ExplanFix11123String)
    QEL_PARSER(kTransferHistoryReply, ExplanFix11125String)
    QEL_PARSER(kBankBalanceReply, ExplanFix11127String)
    QEL_PARSER(kAllocationAccountsReply, ExplanFix12093String)
    QEL_PARSER(kFundsAllocationReply, ExplanFix12095String)
    QEL_PARSER(kAllocationHistoryReply, ExplanFix12097String)
    QEL_PARSER(kTodayAllocationsReply, ExplanFix12099String)
    QEL_PARSER(kFundsCollectionReply, ExplanFix12101String)
    default: return nullptr;
    }
}
