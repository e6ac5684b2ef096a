/*
 * Builds the bank transfer and funds allocation requests and turns their replies into the values
 * and lists kept on the engine. Most requests hand sendFields() a list of tags and a list of
 * values that pair up by position, while the two without fields send only the session text. A
 * reply's number is its request's plus one, so what request11122 asks is answered in
 * ExplanFix11123String. Replies with rows empty their list before reading, so the lists hold the
 * latest reply and not a sum of several.
 */
#include "Trade/DataProvider/TradeDataEngine.h"

#include "Trade/DataProvider/TradeBusinessRows.h"
#include "Trade/DataProvider/TradeCommand.h"
#include "Trade/DataProvider/TradeText.h"

using trade_rows::arg;

QEL_TRADE_NAMED(request11130, trade_fn::kBanks);
QEL_TRADE_NAMED(TYPE11130, trade_fn::kBanks);
// The type is not sent, only kept in TYPE11130. It is stored before the send, so it changes even
// when the send returns false, and a second request overwrites it before the first reply is in.
bool TradeDataEngine::request11130(int type)
{
    TYPE11130 = type;
    TradeTextBuilder text;
    beginSessionText(text, trade_fn::kBanks, true);
    text.soh();
    return sendCommandText(text, trade_fn::kBanks);
}

QEL_TRADE_NAMED(request11122, trade_fn::kBankTransfer);
QEL_TRADE_NAMED(TYPE11122, trade_fn::kBankTransfer);
// The direction is used twice: as text under tag 1193 and as a number in TransferType. A transfer
// is one of the instructions in kInstructions, so a second one waits in the queue while an earlier
// one handed on still owes its reply, and a lost reply is told as an unknown outcome.
bool TradeDataEngine::request11122(const char* direction, const char* t1186, const char* t1031, const char* t1189,
                                   const char* t1192, const char* t1028, int type)
{
    TYPE11122 = type;
    TransferType = trade_rows::numberOf(direction);
    return sendFields(*this, trade_fn::kBankTransfer, true, { 1193, 1186, 1031, 1189, 1192, 1028 },
                      { direction, t1186, t1031, t1189, t1192, t1028 });
}

QEL_TRADE_NAMED(request11124, trade_fn::kTransferHistory);
// A query, not an instruction: a newer one replaces the wait of the older, whose late reply then
// counts as stale.
bool TradeDataEngine::request11124(const char* t1186, const char* t1022, const char* t1023, const char* t1206,
                                   const char* t1277, const char* t1028)
{
    return sendFields(*this, trade_fn::kTransferHistory, true, { 1186, 1022, 1023, 1206, 1277, 1028 },
                      { t1186, t1022, t1023, t1206, t1277, t1028 });
}

QEL_TRADE_NAMED(request11126, trade_fn::kBankBalance);
bool TradeDataEngine::request11126(const char* t1186, const char* t1031, const char* t1189, const char* t1028)
{
    return sendFields(*this, trade_fn::kBankBalance, false, { 1186, 1031, 1189, 1028 }, { t1186, t1031, t1189, t1028 });
}

QEL_TRADE_NAMED(request12092, trade_fn::kAllocationAccounts);
bool TradeDataEngine::request12092()
{
    TradeTextBuilder text;
    beginSessionText(text, trade_fn::kAllocationAccounts, false);
    return sendCommandText(text, trade_fn::kAllocationAccounts);
}

QEL_TRADE_NAMED(request12094, trade_fn::kFundsAllocation);
// An instruction like the bank transfer, with the same holding back. All parameters are plain
// text, so swapping 1405 and 1406 would compile and go out the wrong way round.
bool TradeDataEngine::request12094(const char* t1405, const char* t1406, const char* t1192, const char* t1028)
{
    return sendFields(*this, trade_fn::kFundsAllocation, false, { 1405, 1406, 1192, 1028 },
                      { t1405, t1406, t1192, t1028 });
}

QEL_TRADE_NAMED(request12100, trade_fn::kFundsCollection);
bool TradeDataEngine::request12100(const char* t1406, const char* t1028)
{
    return sendFields(*this, trade_fn::kFundsCollection, false, { 1406, 1028 }, { t1406, t1028 });
}

QEL_TRADE_NAMED(request12096, trade_fn::kAllocationHistory);
// Here 1028 comes first, while request11124 takes it last; callers cannot copy the argument order
// from one to the other.
bool TradeDataEngine::request12096(const char* t1028, const char* t1022, const char* t1023, const char* t1206,
                                   const char* t1277)
{
    return sendFields(*this, trade_fn::kAllocationHistory, false, { 1028, 1022, 1023, 1206, 1277 },
                      { t1028, t1022, t1023, t1206, t1277 });
}

QEL_TRADE_NAMED(request12098, trade_fn::kTodayAllocations);
bool TradeDataEngine::request12098(const char* t1028, const char* t1206, const char* t1277)
{
    return sendFields(*this, trade_fn::kTodayAllocations, false, { 1028, 1206, 1277 }, { t1028, t1206, t1277 });
}

QEL_TRADE_NAMED(CXBA11130, trade_fn::kBanks);
// The transfer screens read a bank's password modes and currency by its row index, so every
// list holds one entry per bank (an empty text where the bank lacks the tag).
void TradeDataEngine::ExplanFix11131String(std::string_view text)
{
    CXBA11130.clear();
    // Entry k here takes the tag at entry k of kTags: k = 2 puts tag 1303 into Array1303. A new
    // list needs its tag at the same place and a higher bound in the loop over k.
    std::vector<std::string>* lists[] = { &Array1186, &Array1187, &Array1303, &Array1339, &Array1340, &Array1028 };
    static constexpr int kTags[] = { 1186, 1187, 1303, 1339, 1340, 1028 };
    for (auto* list : lists)
        list->clear();
    TradeRows rows;
    readIndexedReply(text, rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        TransferList bank;
        // A value that is not valid UTF-8 is left out of the record, but the lists below still get
        // an entry, so index i means the same bank everywhere.
        for (const TradeField& f : rows.row(i))
            if (isValidUtf8(f.value))
                bank.set(f.tag, f.value);
        CXBA11130.push_back(std::move(bank));
        for (size_t k = 0; k < 6; ++k)
            lists[k]->push_back(trade_rows::utf8Or(rows.value(i, kTags[k])));
    }
}

QEL_TRADE_NAMED(COUNT12093, trade_fn::kAllocationAccountsReply);
QEL_TRADE_NAMED(ZJDB12093, trade_fn::kAllocationAccountsReply);
// Three of these four replies carry tag 1208; each stores it in a member of its own, so one does
// not overwrite another.
void TradeDataEngine::ExplanFix11123String(std::string_view text) { trade_rows::oneValue(text, 1208, YZZZ1208); }
void TradeDataEngine::ExplanFix11127String(std::string_view text) { trade_rows::oneValue(text, 1194, YHYE1194); }
void TradeDataEngine::ExplanFix12095String(std::string_view text) { trade_rows::oneValue(text, 1208, ZJDB1208); }
void TradeDataEngine::ExplanFix12101String(std::string_view text) { trade_rows::oneValue(text, 1208, ZJGJ1208); }

void TradeDataEngine::ExplanFix12093String(std::string_view text)
{
    // Cleared before the read, so a reply that readRows() rejects leaves no rows of an earlier one
    // behind.
    ZJDB12093.clear();
    trade_rows::RowRules rules;
    // Set for this reply alone; the two allocation record replies below leave it at its default.
    rules.countFirst = true;
    rules.skip21000 = true;
    TradeRows rows;
    if (!trade_rows::readRows(text, rules, COUNT12093, rows, m_requestedRows))
        return;
    // One pass fills the named fields and the lists together, whatever the dictionary.
    trade_rows::fillRecords(rows, true, ZJDB12093);
    // Must follow fillRecords(): the index relies on a record already standing for each row, in
    // row order.
    for (size_t i = 0; i < rows.size(); ++i)
        for (const TradeField& f : rows.row(i))
            if (isValidUtf8(f.value))
                ZJDB12093[i].set(f.tag, f.value);
}

QEL_TRADE_NAMED(COUNT12097, trade_fn::kAllocationHistoryReply);
QEL_TRADE_NAMED(LSZJ12097, trade_fn::kAllocationHistoryReply);
void TradeDataEngine::ExplanFix12097String(std::string_view text)
{
    LSZJ12097.clear();
    trade_rows::RowRules rules;
    rules.skip21000 = true;
    TradeRows rows;
    if (trade_rows::readRows(text, rules, COUNT12097, rows, m_requestedRows))
        trade_rows::fillRecords(rows, true, LSZJ12097);
}

QEL_TRADE_NAMED(COUNT12099, trade_fn::kTodayAllocationsReply);
QEL_TRADE_NAMED(DRDB12099, trade_fn::kTodayAllocationsReply);
// Reads by the same rules as ExplanFix12097String but into its own count and list, so loading one
// leaves the other as it was.
void TradeDataEngine::ExplanFix12099String(std::string_view text)
{
    DRDB12099.clear();
    trade_rows::RowRules rules;
    rules.skip21000 = true;
    TradeRows rows;
    if (trade_rows::readRows(text, rules, COUNT12099, rows, m_requestedRows))
        trade_rows::fillRecords(rows, true, DRDB12099);
}
