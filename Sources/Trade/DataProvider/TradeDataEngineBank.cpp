#include "Trade/DataProvider/TradeDataEngine.h"

#include "Trade/DataProvider/TradeBusinessRows.h"
#include "Trade/DataProvider/TradeText.h"

using trade_rows::arg;

bool TradeDataEngine::request11130(int type)
{
    TYPE11130 = type;
    TradeTextBuilder text;
    beginSessionText(text, 11130, true);
    text.soh();
    return sendCommandText(text, 11130);
}

bool TradeDataEngine::request11122(const char* direction, const char* t1186, const char* t1031, const char* t1189,
                                   const char* t1192, const char* t1028, int type)
{
    TYPE11122 = type;
    TransferType = trade_rows::numberOf(direction);
    TradeTextBuilder text;
    beginSessionText(text, 11122, true);
    text.field(1193, arg(direction)).field(1186, arg(t1186)).field(1031, arg(t1031)).field(1189, arg(t1189))
        .field(1192, arg(t1192)).field(1028, arg(t1028));
    return sendCommandText(text, 11122);
}

bool TradeDataEngine::request11124(const char* t1186, const char* t1022, const char* t1023, const char* t1206,
                                   const char* t1277, const char* t1028)
{
    TradeTextBuilder text;
    beginSessionText(text, 11124, true);
    text.field(1186, arg(t1186)).field(1022, arg(t1022)).field(1023, arg(t1023)).field(1206, arg(t1206))
        .field(1277, arg(t1277)).field(1028, arg(t1028));
    return sendCommandText(text, 11124);
}

bool TradeDataEngine::request11126(const char* t1186, const char* t1031, const char* t1189, const char* t1028)
{
    TradeTextBuilder text;
    beginSessionText(text, 11126, false);
    text.field(1186, arg(t1186)).field(1031, arg(t1031)).field(1189, arg(t1189)).field(1028, arg(t1028));
    return sendCommandText(text, 11126);
}

bool TradeDataEngine::request12092()
{
    TradeTextBuilder text;
    beginSessionText(text, 12092, false);
    return sendCommandText(text, 12092);
}

bool TradeDataEngine::request12094(const char* t1405, const char* t1406, const char* t1192, const char* t1028)
{
    TradeTextBuilder text;
    beginSessionText(text, 12094, false);
    text.field(1405, arg(t1405)).field(1406, arg(t1406)).field(1192, arg(t1192)).field(1028, arg(t1028));
    return sendCommandText(text, 12094);
}

bool TradeDataEngine::request12100(const char* t1406, const char* t1028)
{
    TradeTextBuilder text;
    beginSessionText(text, 12100, false);
    text.field(1406, arg(t1406)).field(1028, arg(t1028));
    return sendCommandText(text, 12100);
}

bool TradeDataEngine::request12096(const char* t1028, const char* t1022, const char* t1023, const char* t1206,
                                   const char* t1277)
{
    TradeTextBuilder text;
    beginSessionText(text, 12096, false);
    text.field(1028, arg(t1028)).field(1022, arg(t1022)).field(1023, arg(t1023)).field(1206, arg(t1206))
        .field(1277, arg(t1277));
    return sendCommandText(text, 12096);
}

bool TradeDataEngine::request12098(const char* t1028, const char* t1206, const char* t1277)
{
    TradeTextBuilder text;
    beginSessionText(text, 12098, false);
    text.field(1028, arg(t1028)).field(1206, arg(t1206)).field(1277, arg(t1277));
    return sendCommandText(text, 12098);
}

// The transfer screens read a bank's password modes and currency by its row index, so every
// list holds one entry per bank (an empty text where the bank lacks the tag).
void TradeDataEngine::ExplanFix11131String(std::string_view text)
{
    CXBA11130.clear();
    std::vector<std::string>* lists[] = { &Array1186, &Array1187, &Array1303, &Array1339, &Array1340, &Array1028 };
    static constexpr int kTags[] = { 1186, 1187, 1303, 1339, 1340, 1028 };
    for (auto* list : lists)
        list->clear();
    TradeRows rows;
    readIndexedReply(text, rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        TransferList bank;
        for (const TradeField& f : rows.row(i))
            if (isValidUtf8(f.value))
                bank.set(f.tag, f.value);
        CXBA11130.push_back(std::move(bank));
        for (size_t k = 0; k < 6; ++k)
            lists[k]->push_back(trade_rows::utf8Or(rows.value(i, kTags[k])));
    }
}

void TradeDataEngine::ExplanFix11123String(std::string_view text) { trade_rows::oneValue(text, 1208, YZZZ1208); }
void TradeDataEngine::ExplanFix11127String(std::string_view text) { trade_rows::oneValue(text, 1194, YHYE1194); }
void TradeDataEngine::ExplanFix12095String(std::string_view text) { trade_rows::oneValue(text, 1208, ZJDB1208); }
void TradeDataEngine::ExplanFix12101String(std::string_view text) { trade_rows::oneValue(text, 1208, ZJGJ1208); }

void TradeDataEngine::ExplanFix12093String(std::string_view text)
{
    ZJDB12093.clear();
    trade_rows::RowRules rules;
    rules.countFirst = true;
    rules.skip21000 = true;
    TradeRows rows;
    if (!trade_rows::readRows(text, rules, COUNT12093, rows, m_requestedRows))
        return;
    // One pass fills the named fields and the lists together, whatever the dictionary.
    trade_rows::fillRecords(rows, true, ZJDB12093);
    for (size_t i = 0; i < rows.size(); ++i)
        for (const TradeField& f : rows.row(i))
            if (isValidUtf8(f.value))
                ZJDB12093[i].set(f.tag, f.value);
}

void TradeDataEngine::ExplanFix12097String(std::string_view text)
{
    LSZJ12097.clear();
    trade_rows::RowRules rules;
    rules.skip21000 = true;
    TradeRows rows;
    if (trade_rows::readRows(text, rules, COUNT12097, rows, m_requestedRows))
        trade_rows::fillRecords(rows, true, LSZJ12097);
}

void TradeDataEngine::ExplanFix12099String(std::string_view text)
{
    DRDB12099.clear();
    trade_rows::RowRules rules;
    rules.skip21000 = true;
    TradeRows rows;
    if (trade_rows::readRows(text, rules, COUNT12099, rows, m_requestedRows))
        trade_rows::fillRecords(rows, true, DRDB12099);
}
