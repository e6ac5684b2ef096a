/*
 * Builds the fund requests of the trade engine and unpacks the texts of several of their replies.
 * A request method lines up tag numbers with the caller's strings and hands them to a send helper,
 * and the parser for a reply carries the request's number plus one. The two sides meet in engine
 * members: TYPE11924 and SFundCodeType are stored when a request goes out and later decide how the
 * reply text is read. The latest request therefore sets the layout for whichever reply is parsed
 * next. Results stay in members until another reply of that kind replaces them.
 */
#include "Trade/DataProvider/TradeDataEngine.h"

#include "Trade/DataProvider/TradeBusinessRows.h"
#include "Trade/DataProvider/TradeCommand.h"
#include "Trade/DataProvider/TradeText.h"

#include <charconv>

using trade_rows::arg;
using trade_rows::numberOf;

namespace {

// Passed to the text builder by the two requests that go out through sendPlainText; the session
// requests that build their own text use the builder's default.
constexpr size_t kPlainBuffer = 512;

} // namespace

QEL_TRADE_NAMED(request11900, trade_fn::kFundOrder);
bool TradeDataEngine::request11900(const char* kind, const char* t1090, const char* t1093, const char* t1092,
                                   const char* t1097)
{
    // The number is kept in the engine while the original text travels as tag 1088. It is stored
    // before sending, so it changes even when the send reports failure.
    FundEntrustType = numberOf(kind);
    // Tags and values are matched by position, here and in the other sendFields calls: 1093 comes
    // before 1092 in both lists, and swapping one list alone would send values under the wrong
    // tags.
    return sendFields(*this, trade_fn::kFundOrder, true, { 1088, 1090, 1093, 1092, 1097 },
                      { kind, t1090, t1093, t1092, t1097 });
}

QEL_TRADE_NAMED(request11902, trade_fn::kFundCancel);
bool TradeDataEngine::request11902(const char* t1090, const char* t1042, const char* t1038, const char* t1092)
{
    return sendFields(*this, trade_fn::kFundCancel, false, { 1090, 1042, 1038, 1092 }, { t1090, t1042, t1038, t1092 });
}

QEL_TRADE_NAMED(request11904, trade_fn::kFundConversion);
bool TradeDataEngine::request11904(const char* t1090, const char* t1095, const char* t1093, const char* t1092)
{
    return sendFields(*this, trade_fn::kFundConversion, false, { 1090, 1095, 1093, 1092 },
                      { t1090, t1095, t1093, t1092 });
}

QEL_TRADE_NAMED(request11914, trade_fn::kDividendMode);
bool TradeDataEngine::request11914(const char* t1090, const char* t1096)
{
    return sendFields(*this, trade_fn::kDividendMode, false, { 1090, 1096 }, { t1090, t1096 });
}

QEL_TRADE_NAMED(request11918, trade_fn::kOpenFundAccount);
bool TradeDataEngine::request11918(const char* t1115, const char* t1031, const char* t1182, const char* t1185,
                                   const char* t1290, const char* t2002, const char* t1025, const char* t1293,
                                   const char* t1114, const char* t1018, const char* t1184, const char* t1183)
{
    // Twelve tags face twelve values. A new field must go in at the same index in both lists;
    // 2002, for instance, is sixth in each.
    return sendFields(*this, trade_fn::kOpenFundAccount, false,
                      { 1115, 1031, 1182, 1185, 1290, 2002, 1025, 1293, 1114, 1018, 1184, 1183 },
                      { t1115, t1031, t1182, t1185, t1290, t2002, t1025, t1293, t1114, t1018, t1184, t1183 });
}

QEL_TRADE_NAMED(request11924, trade_fn::kFundCompanies);
QEL_TRADE_NAMED(TYPE11924, trade_fn::kFundCompanies);
bool TradeDataEngine::request11924(const char* t1011, const char* t1206, const char* t1277, int type)
{
    // The type is not part of the message. ExplanFix11925String reads it to pick its output, so it
    // has to be in place before the reply can arrive.
    TYPE11924 = type;
    return sendFields(*this, trade_fn::kFundCompanies, true, { 1011, 1206, 1277 }, { t1011, t1206, t1277 });
}

// Sent in the clear before any login: the password and token tags travel, always empty.
bool TradeDataEngine::request11924(const char* t1206, const char* t1277, const char* t1011, const char* t1207,
                                   const char* t1205, const char* t1203, const char* t1005, const char* t1016,
                                   int type)
{
    TYPE11924 = type;
    TradeTextBuilder text(kPlainBuffer);
    // The field order follows this overload's parameters, with 1011 third, whereas the session
    // overload takes and sends 1011 first. Check the argument order when moving a call from one to
    // the other.
    text.begin(trade_fn::kFundCompanies).soh().field(1206, arg(t1206)).field(1277, arg(t1277)).field(1011, arg(t1011))
        .field(1207, arg(t1207)).field(1205, arg(t1205)).field(1203, arg(t1203)).field(1005, arg(t1005))
        .field(1016, arg(t1016)).field(1030, "").field(21010, "");
    return sendPlainText(text, trade_fn::kFundCompanies);
}

QEL_TRADE_NAMED(request12018, trade_fn::kExchangeFundOrder);
QEL_TRADE_NAMED(TYPE12018, trade_fn::kExchangeFundOrder);
bool TradeDataEngine::request12018(const char* t1026, const char* t1021, const char* t1019, const char* t1003,
                                   const char* t1036, const char* t1041, const char* t1040, int type)
{
    TYPE12018 = type;
    return sendFields(*this, trade_fn::kExchangeFundOrder, true, { 1026, 1021, 1019, 1003, 1036, 1041, 1040 },
                      { t1026, t1021, t1019, t1003, t1036, t1041, t1040 });
}

QEL_TRADE_NAMED(request12052, trade_fn::kCustomerProfile);
bool TradeDataEngine::request12052()
{
    TradeTextBuilder text;
    beginSessionText(text, trade_fn::kCustomerProfile, true);
    // This request has no fields of its own, so the separator is written by hand after the session
    // text.
    text.soh();
    return sendCommandText(text, trade_fn::kCustomerProfile);
}

QEL_TRADE_NAMED(request11906, trade_fn::kFundHoldings);
QEL_TRADE_NAMED(TYPE11906, trade_fn::kFundHoldings);
bool TradeDataEngine::request11906(const char* t1090, const char* t1206, const char* t1277, int type)
{
    TYPE11906 = type;
    TradeTextBuilder text;
    beginSessionText(text, trade_fn::kFundHoldings, true);
    std::string_view code = arg(t1090);
    int number = 0;
    // The parse serves just to recognise -1; what gets sent is the original text. "000001" parses
    // to 1 and still goes out with its leading zeros. Text that is empty or not a number gives an
    // error, and 1090 is then sent as it stands.
    auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), number);
    (void)end;
    // "-1" asks for every fund: no 1090 at all.
    if (error != std::errc() || number != -1)
        text.field(1090, code);
    text.field(1206, arg(t1206)).field(1277, arg(t1277));
    return sendCommandText(text, trade_fn::kFundHoldings);
}

QEL_TRADE_NAMED(request11908, trade_fn::kFundOrders);
QEL_TRADE_NAMED(TYPE11908, trade_fn::kFundOrders);
bool TradeDataEngine::request11908(const char* t1022, const char* t1023, const char* t1206, const char* t1277,
                                   int type)
{
    TYPE11908 = type;
    return sendFields(*this, trade_fn::kFundOrders, true, { 1022, 1023, 1206, 1277 }, { t1022, t1023, t1206, t1277 });
}

QEL_TRADE_NAMED(request11912, trade_fn::kFundDeals);
bool TradeDataEngine::request11912(const char* t1022, const char* t1023, const char* t1206, const char* t1277)
{
    return sendFields(*this, trade_fn::kFundDeals, true, { 1022, 1023, 1206, 1277 }, { t1022, t1023, t1206, t1277 });
}

QEL_TRADE_NAMED(request11916, trade_fn::kFundInfo);
bool TradeDataEngine::request11916(const char* t1090, const char* t1206, const char* t1277, int type)
{
    // All three overloads store the type here, and ExplanFix11917String treats 7 as the plain list
    // and any other value as the session list.
    SFundCodeType = type;
    return sendFields(*this, trade_fn::kFundInfo, true, { 1090, 1206, 1277 }, { t1090, t1206, t1277 });
}

bool TradeDataEngine::request11916(const char* t1090, const char* index1206, const char* index1277,
                                   const char* index1321, int type)
{
    SFundCodeType = type;
    return sendFields(*this, trade_fn::kFundInfo, true, { 1090, 1206, 1277, 1321 },
                      { t1090, index1206, index1277, index1321 });
}

// Sent in the clear before any login, like the plain 11924.
bool TradeDataEngine::request11916(const char* t1090, const char* t1115, const char* t1206, const char* t1277,
                                   const char* t1207, const char* t1205, const char* t1203, const char* t1005,
                                   const char* t1016, int type)
{
    // The type comes from the caller, not from the way the request is sent: the reply is read as a
    // plain list when 7 is passed, even though this overload always sends plain text.
    SFundCodeType = type;
    TradeTextBuilder text(kPlainBuffer);
    text.begin(trade_fn::kFundInfo).soh().field(1090, arg(t1090)).field(1115, arg(t1115)).field(1206, arg(t1206))
        .field(1277, arg(t1277)).field(1207, arg(t1207)).field(1205, arg(t1205)).field(1203, arg(t1203))
        .field(1005, arg(t1005)).field(1016, arg(t1016)).field(1030, "").field(21010, "");
    return sendPlainText(text, trade_fn::kFundInfo);
}

QEL_TRADE_NAMED(request11926, trade_fn::kFundAccounts);
bool TradeDataEngine::request11926(const char* t1206, const char* t1277)
{
    return sendFields(*this, trade_fn::kFundAccounts, true, { 1206, 1277 }, { t1206, t1277 });
}

QEL_TRADE_NAMED(NSS11903, trade_fn::kFundCancelReply);
// These six replies each deliver one value to one member: 1042 for the two orders and the account
// opening, 1208 for the cancel, the conversion and the dividend mode.
void TradeDataEngine::ExplanFix11901String(std::string_view text) { trade_rows::oneValue(text, 1042, KFJJ1042); }
void TradeDataEngine::ExplanFix11903String(std::string_view text) { trade_rows::oneValue(text, 1208, NSS11903); }
void TradeDataEngine::ExplanFix11905String(std::string_view text) { trade_rows::oneValue(text, 1208, JJZH1208); }
void TradeDataEngine::ExplanFix11915String(std::string_view text) { trade_rows::oneValue(text, 1208, FHFS1208); }
void TradeDataEngine::ExplanFix11919String(std::string_view text) { trade_rows::oneValue(text, 1042, JJKH1042); }
void TradeDataEngine::ExplanFix12019String(std::string_view text) { trade_rows::oneValue(text, 1042, CNJJ1042); }

void TradeDataEngine::ExplanFix12053String(std::string_view text)
{
    // Pairs each tag with the member that receives it, so keeping another tag takes one more entry
    // and no change to the loop.
    const std::pair<int, std::string*> kept[] = {
        { 1018, &KHZL1018 }, { 1025, &KHZL1025 }, { 1182, &KHZL1182 }, { 1183, &KHZL1183 },
        { 1184, &KHZL1184 }, { 1185, &KHZL1185 }, { 1290, &KHZL1290 }, { 2002, &KHZL2002 },
    };
    TradeRows rows;
    readIndexedReply(text, rows);
    for (const auto& [tag, field] : kept) {
        // Cleared before the lookup, so a tag missing from this reply leaves an empty member and
        // not the value of an earlier reply.
        field->clear();
        std::string_view value;
        if (trade_rows::lastValue(rows, tag, value))
            *field = trade_rows::utf8Or(value);
    }
}

QEL_TRADE_NAMED(JJHQ11925, trade_fn::kFundCompaniesReply);
// Type 1 (the plain company list) fills records; any other type the two parallel lists, one
// entry per row that names a company in each (an empty text where the row lacks one of the two
// tags), so row i names company i. A row announced but absent names none and adds nothing.
void TradeDataEngine::ExplanFix11925String(std::string_view text)
{
    TradeRows rows;
    // Each branch clears just its own output. After a type 1 reply the two arrays still hold what
    // an earlier reply of another type put there, and the reverse is true of the records.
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
    // The count goes to a local here, so this branch leaves JJHQCOUNT alone.
    int total = 0;
    if (!trade_rows::readRows(text, rules, total, rows, m_requestedRows))
        return;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Presence of the tag decides, not its content: a row with an empty 1089 still counts as
        // named.
        bool named = false;
        for (const TradeField& f : rows.row(i))
            named = named || f.tag == 1089 || f.tag == 1115;
        if (!named)
            continue;
        // Both arrays grow together, which keeps their indexes aligned. Rows {1089=A, 1115=01},
        // {1115=02} and {} give "A", "" in one and "01", "02" in the other; the third row is
        // skipped.
        Array1089.push_back(trade_rows::utf8Or(rows.value(i, 1089)));
        Array1115.push_back(trade_rows::utf8Or(rows.value(i, 1115)));
    }
}

QEL_TRADE_NAMED(JJXX11917, trade_fn::kFundInfoReply);
void TradeDataEngine::ExplanFix11917String(std::string_view text)
{
    // Everything is emptied before the first possible return, so a short or unreadable reply
    // leaves no records or strings from the previous one.
    JJXX11917.clear();
    Str1091.clear();
    Str1094.clear();
    Str1123.clear();
    Str1043.clear();
    Str1089.clear();
    TradeRows rows;
    bool plainList = SFundCodeType == 7;
    if (plainList) {
        // A text of seven characters or fewer ends here; eight is the shortest that reaches
        // readRows. JJXXCOUNT is zeroed only past this check.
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
        // With a dictionary for this reply, fillRecords builds the records and the method ends, so
        // the Str members stay empty. The plain list never takes this path.
        if (hasDictionary(trade_fn::kFundInfoReply)) {
            trade_rows::fillRecords(rows, true, JJXX11917);
            return;
        }
    }
    JJXX11917.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        FundMessageTableList record;
        for (const TradeField& f : rows.row(i)) {
            // An invalid value is dropped for both the record and the Str members, but its row
            // still yields a record.
            if (!isValidUtf8(f.value))
                continue;
            // The session list keeps 1043 (and 1336, 1414) out of its records.
            bool keptByRecord = plainList || (f.tag != 1043 && f.tag != 1336 && f.tag != 1414);
            // In the session list 1043 skips the record yet still reaches Str1043 through the
            // switch below, while 1336 and 1414 are not kept at all.
            if (keptByRecord)
                record.set(f.tag, f.value);
            // These members are shared by all rows, so the last row carrying a tag wins: 1091 as
            // "A" and then "B" leaves "B". A later row without the tag changes nothing.
            switch (f.tag) {
            case 1091: Str1091 = f.value; break;
            case 1094: Str1094 = f.value; break;
            case 1089: Str1089 = f.value; break;
            case 1123: Str1123 = f.value; break;
            case 1043: Str1043 = f.value; break;
            default: break;
            }
        }
        // Added even when no field was kept, so record i always matches row i.
        JJXX11917.push_back(std::move(record));
    }
}
