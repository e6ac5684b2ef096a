#include "Trade/DataProvider/TradeDataEngine.h"

#include "Trade/DataProvider/TradeBusinessRows.h"
#include "Trade/DataProvider/TradeText.h"

#include <charconv>

using trade_rows::arg;
using trade_rows::numberOf;

namespace {

constexpr size_t kPlainBuffer = 512;

} // namespace

bool TradeDataEngine::request11900(const char* kind, const char* t1090, const char* t1093, const char* t1092,
                                   const char* t1097)
{
    FundEntrustType = numberOf(kind);
    TradeTextBuilder text;
    beginSessionText(text, 11900, true);
    text.field(1088, arg(kind)).field(1090, arg(t1090)).field(1093, arg(t1093)).field(1092, arg(t1092))
        .field(1097, arg(t1097));
    return sendCommandText(text, 11900);
}

bool TradeDataEngine::request11902(const char* t1090, const char* t1042, const char* t1038, const char* t1092)
{
    TradeTextBuilder text;
    beginSessionText(text, 11902, false);
    text.field(1090, arg(t1090)).field(1042, arg(t1042)).field(1038, arg(t1038)).field(1092, arg(t1092));
    return sendCommandText(text, 11902);
}

bool TradeDataEngine::request11904(const char* t1090, const char* t1095, const char* t1093, const char* t1092)
{
    TradeTextBuilder text;
    beginSessionText(text, 11904, false);
    text.field(1090, arg(t1090)).field(1095, arg(t1095)).field(1093, arg(t1093)).field(1092, arg(t1092));
    return sendCommandText(text, 11904);
}

bool TradeDataEngine::request11914(const char* t1090, const char* t1096)
{
    TradeTextBuilder text;
    beginSessionText(text, 11914, false);
    text.field(1090, arg(t1090)).field(1096, arg(t1096));
    return sendCommandText(text, 11914);
}

bool TradeDataEngine::request11918(const char* t1115, const char* t1031, const char* t1182, const char* t1185,
                                   const char* t1290, const char* t2002, const char* t1025, const char* t1293,
                                   const char* t1114, const char* t1018, const char* t1184, const char* t1183)
{
    TradeTextBuilder text;
    beginSessionText(text, 11918, false);
    text.field(1115, arg(t1115)).field(1031, arg(t1031)).field(1182, arg(t1182)).field(1185, arg(t1185))
        .field(1290, arg(t1290)).field(2002, arg(t2002)).field(1025, arg(t1025)).field(1293, arg(t1293))
        .field(1114, arg(t1114)).field(1018, arg(t1018)).field(1184, arg(t1184)).field(1183, arg(t1183));
    return sendCommandText(text, 11918);
}

bool TradeDataEngine::request11924(const char* t1011, const char* t1206, const char* t1277, int type)
{
    TYPE11924 = type;
    TradeTextBuilder text;
    beginSessionText(text, 11924, true);
    text.field(1011, arg(t1011)).field(1206, arg(t1206)).field(1277, arg(t1277));
    return sendCommandText(text, 11924);
}

// Sent in the clear before any login: the password and token tags travel, always empty.
bool TradeDataEngine::request11924(const char* t1206, const char* t1277, const char* t1011, const char* t1207,
                                   const char* t1205, const char* t1203, const char* t1005, const char* t1016,
                                   int type)
{
    TYPE11924 = type;
    TradeTextBuilder text(kPlainBuffer);
    text.begin(11924).soh().field(1206, arg(t1206)).field(1277, arg(t1277)).field(1011, arg(t1011))
        .field(1207, arg(t1207)).field(1205, arg(t1205)).field(1203, arg(t1203)).field(1005, arg(t1005))
        .field(1016, arg(t1016)).field(1030, "").field(21010, "");
    return sendPlainText(text, 11924);
}

bool TradeDataEngine::request12018(const char* t1026, const char* t1021, const char* t1019, const char* t1003,
                                   const char* t1036, const char* t1041, const char* t1040, int type)
{
    TYPE12018 = type;
    TradeTextBuilder text;
    beginSessionText(text, 12018, true);
    text.field(1026, arg(t1026)).field(1021, arg(t1021)).field(1019, arg(t1019)).field(1003, arg(t1003))
        .field(1036, arg(t1036)).field(1041, arg(t1041)).field(1040, arg(t1040));
    return sendCommandText(text, 12018);
}

bool TradeDataEngine::request12052()
{
    TradeTextBuilder text;
    beginSessionText(text, 12052, true);
    text.soh();
    return sendCommandText(text, 12052);
}

bool TradeDataEngine::request11906(const char* t1090, const char* t1206, const char* t1277, int type)
{
    TYPE11906 = type;
    TradeTextBuilder text;
    beginSessionText(text, 11906, true);
    std::string_view code = arg(t1090);
    int number = 0;
    auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), number);
    (void)end;
    // "-1" asks for every fund: no 1090 at all.
    if (error != std::errc() || number != -1)
        text.field(1090, code);
    text.field(1206, arg(t1206)).field(1277, arg(t1277));
    return sendCommandText(text, 11906);
}

bool TradeDataEngine::request11908(const char* t1022, const char* t1023, const char* t1206, const char* t1277,
                                   int type)
{
    TYPE11908 = type;
    TradeTextBuilder text;
    beginSessionText(text, 11908, true);
    text.field(1022, arg(t1022)).field(1023, arg(t1023)).field(1206, arg(t1206)).field(1277, arg(t1277));
    return sendCommandText(text, 11908);
}

bool TradeDataEngine::request11912(const char* t1022, const char* t1023, const char* t1206, const char* t1277)
{
    TradeTextBuilder text;
    beginSessionText(text, 11912, true);
    text.field(1022, arg(t1022)).field(1023, arg(t1023)).field(1206, arg(t1206)).field(1277, arg(t1277));
    return sendCommandText(text, 11912);
}

bool TradeDataEngine::request11916(const char* t1090, const char* t1206, const char* t1277, int type)
{
    SFundCodeType = type;
    TradeTextBuilder text;
    beginSessionText(text, 11916, true);
    text.field(1090, arg(t1090)).field(1206, arg(t1206)).field(1277, arg(t1277));
    return sendCommandText(text, 11916);
}

bool TradeDataEngine::request11916(const char* t1090, const char* index1206, const char* index1277,
                                   const char* index1321, int type)
{
    SFundCodeType = type;
    TradeTextBuilder text;
    beginSessionText(text, 11916, true);
    text.field(1090, arg(t1090)).field(1206, arg(index1206)).field(1277, arg(index1277))
        .field(1321, arg(index1321));
    return sendCommandText(text, 11916);
}

// Sent in the clear before any login, like the plain 11924.
bool TradeDataEngine::request11916(const char* t1090, const char* t1115, const char* t1206, const char* t1277,
                                   const char* t1207, const char* t1205, const char* t1203, const char* t1005,
                                   const char* t1016, int type)
{
    SFundCodeType = type;
    TradeTextBuilder text(kPlainBuffer);
    text.begin(11916).soh().field(1090, arg(t1090)).field(1115, arg(t1115)).field(1206, arg(t1206))
        .field(1277, arg(t1277)).field(1207, arg(t1207)).field(1205, arg(t1205)).field(1203, arg(t1203))
        .field(1005, arg(t1005)).field(1016, arg(t1016)).field(1030, "").field(21010, "");
    return sendPlainText(text, 11916);
}

bool TradeDataEngine::request11926(const char* t1206, const char* t1277)
{
    TradeTextBuilder text;
    beginSessionText(text, 11926, true);
    text.field(1206, arg(t1206)).field(1277, arg(t1277));
    return sendCommandText(text, 11926);
}

void TradeDataEngine::ExplanFix11901String(std::string_view text) { trade_rows::oneValue(text, 1042, KFJJ1042); }
void TradeDataEngine::ExplanFix11903String(std::string_view text) { trade_rows::oneValue(text, 1208, NSS11903); }
void TradeDataEngine::ExplanFix11905String(std::string_view text) { trade_rows::oneValue(text, 1208, JJZH1208); }
void TradeDataEngine::ExplanFix11915String(std::string_view text) { trade_rows::oneValue(text, 1208, FHFS1208); }
void TradeDataEngine::ExplanFix11919String(std::string_view text) { trade_rows::oneValue(text, 1042, JJKH1042); }
void TradeDataEngine::ExplanFix12019String(std::string_view text) { trade_rows::oneValue(text, 1042, CNJJ1042); }

void TradeDataEngine::ExplanFix12053String(std::string_view text)
{
    const std::pair<int, std::string*> kept[] = {
        { 1018, &KHZL1018 }, { 1025, &KHZL1025 }, { 1182, &KHZL1182 }, { 1183, &KHZL1183 },
        { 1184, &KHZL1184 }, { 1185, &KHZL1185 }, { 1290, &KHZL1290 }, { 2002, &KHZL2002 },
    };
    TradeRows rows;
    readIndexedReply(text, rows);
    for (const auto& [tag, field] : kept) {
        field->clear();
        std::string_view value;
        if (trade_rows::lastValue(rows, tag, value))
            *field = trade_rows::utf8Or(value);
    }
}

// Type 1 (the plain company list) fills records; any other type the two parallel lists, one
// entry per row that names a company in each (an empty text where the row lacks one of the two
// tags), so row i names company i. A row announced but absent names none and adds nothing.
void TradeDataEngine::ExplanFix11925String(std::string_view text)
{
    TradeRows rows;
    if (TYPE11924 == 1) {
        JJHQ11925.clear();
        trade_rows::RowRules rules;
        rules.countFirst = true;
        if (!trade_rows::readRows(text, rules, JJHQCOUNT, rows, m_requestedRows))
            return;
        trade_rows::fillRecords(rows, false, JJHQ11925);
        return;
    }
    Array1089.clear();
    Array1115.clear();
    trade_rows::RowRules rules;
    rules.endMarker = false;
    int total = 0;
    if (!trade_rows::readRows(text, rules, total, rows, m_requestedRows))
        return;
    for (size_t i = 0; i < rows.size(); ++i) {
        bool named = false;
        for (const TradeField& f : rows.row(i))
            named = named || f.tag == 1089 || f.tag == 1115;
        if (!named)
            continue;
        Array1089.push_back(trade_rows::utf8Or(rows.value(i, 1089)));
        Array1115.push_back(trade_rows::utf8Or(rows.value(i, 1115)));
    }
}

void TradeDataEngine::ExplanFix11917String(std::string_view text)
{
    JJXX11917.clear();
    Str1091.clear();
    Str1094.clear();
    Str1123.clear();
    Str1043.clear();
    Str1089.clear();
    TradeRows rows;
    bool plainList = SFundCodeType == 7;
    if (plainList) {
        if (text.size() <= 7)
            return;
        JJXXCOUNT = 0;
        trade_rows::RowRules rules;
        rules.countFirst = true;
        if (!trade_rows::readRows(text, rules, JJXXCOUNT, rows, m_requestedRows))
            return;
    } else {
        if (!trade_rows::readRows(text, {}, JJXXCOUNT, rows, m_requestedRows))
            return;
        if (hasDictionary(11917)) {
            trade_rows::fillRecords(rows, true, JJXX11917);
            return;
        }
    }
    JJXX11917.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        FundMessageTableList record;
        for (const TradeField& f : rows.row(i)) {
            if (!isValidUtf8(f.value))
                continue;
            // The session list keeps 1043 (and 1336, 1414) out of its records.
            bool keptByRecord = plainList || (f.tag != 1043 && f.tag != 1336 && f.tag != 1414);
            if (keptByRecord)
                record.set(f.tag, f.value);
            switch (f.tag) {
            case 1091: Str1091 = f.value; break;
            case 1094: Str1094 = f.value; break;
            case 1089: Str1089 = f.value; break;
            case 1123: Str1123 = f.value; break;
            case 1043: Str1043 = f.value; break;
            default: break;
            }
        }
        JJXX11917.push_back(std::move(record));
    }
}
