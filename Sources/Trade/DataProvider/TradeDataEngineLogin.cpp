/*
 * Builds the login, column-dictionary and shareholder-account requests and turns their replies
 * into engine state. A request is written as tagged text and handed on for sending; its reply
 * comes back to one of the ExplanFix parsers, which walk the fields in order with a
 * TradeFieldCursor. A login reply can fill both the account lists and the dictionaries, while the
 * two narrower replies replace just one of them. Parsers of other replies ask hasDictionary how to
 * read their rows, so what is stored here decides how a later list is built.
 */
#include "Trade/DataProvider/TradeDataEngine.h"

#include "Core/Log.h"
#include "Trade/DataProvider/TradeBusinessRows.h"
#include "Trade/DataProvider/TradeCommand.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/TradeText.h"

#include <charconv>

using trade_rows::arg;

namespace {

constexpr size_t kLoginBuffer = 512;
// The leading number must equal the count of reply numbers behind it. The asserts below compare
// both lists with kDictionaryReplies, so a change to that table needs the same change here.
constexpr const char kDictionaryList[] = "21,11105,11133,11135,11141,11143,11137,11147,11151,11153,12025,11125,12075,"
                                         "11149,11917,11909,11913,11907,11927,12097,12099,12093";
constexpr const char kDictionaryList12064[] = "18,11105,11133,11135,11141,11143,11137,11147,11151,11153,12025,11125,"
                                              "12075,11149,11917,11909,11913,11907,11927";

// A list text is "N,r1,...,rN": N, then the first N replies of kDictionaryReplies in their order.
constexpr bool listsFirstDictionaries(std::string_view text, size_t count)
{
    size_t at = 0;
    auto next = [&text, &at]() {
        int value = 0;
        while (at < text.size() && text[at] != ',')
            value = value * 10 + (text[at++] - '0');
        // Steps over the comma or, after the last number, one past the end, which the final check
        // relies on.
        ++at;
        return value;
    };
    // The count is tested against the table first, so the loop below cannot index past it.
    if (count > TradeDataEngine::kDictionaryReplies.size() || next() != int(count))
        return false;
    for (size_t i = 0; i < count; ++i)
        if (next() != TradeDataEngine::kDictionaryReplies[i])
            return false;
    // "1,11105" has 7 characters and leaves the position at 8, so it passes; a trailing comma or a
    // further number would leave it at or before the end.
    return at > text.size();
}
static_assert(listsFirstDictionaries(kDictionaryList, TradeDataEngine::kDictionaryReplies.size()));
static_assert(listsFirstDictionaries(kDictionaryList12064, 18));
QEL_TRADE_NAMED_HERE(kDictionaryList12064, trade_fn::kDictionaries);

// Text without a leading number, or with one too big for an int, leaves the value at 0. A negative
// count becomes 0 and a large one is capped at kMaxTradeRows; "5,1078" gives 5 because reading
// stops at the comma.
int leadingRowCount(std::string_view text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value < 0 ? 0 : value > kMaxTradeRows ? kMaxTradeRows : value;
}

// The row count of a field like "21000=N": its value from the seventh byte on.
int rowCountOf(std::string_view field)
{
    // The tag itself is not compared, so the caller must already stand on the count field.
    return field.size() > 6 ? leadingRowCount(field.substr(6)) : 0;
}

// Shareholder-account rows: 1019 and 1021 remembered per row (1020 is not kept).
void readAccountRows(TradeFieldCursor& cursor, int rows, std::vector<std::string>& accounts,
                     std::vector<std::string>& kinds)
{
    std::string_view field;
    // The announced count is only an upper limit: a reply that ends early ends the loop too.
    for (int i = 0; i < rows && !cursor.atEnd(); ++i) {
        std::string_view account, kind;
        bool hasAccount = false, hasKind = false;
        while (cursor.next(field)) {
            int tag = fieldTag(field);
            if (tag == 21003)
                break;
            // A value that is not valid UTF-8 is passed over as if the field were absent. When a
            // tag repeats within a row, its last valid value wins.
            if (tag == 1019 && isValidUtf8(fieldValue(field))) {
                account = fieldValue(field);
                hasAccount = true;
            } else if (tag == 1021 && isValidUtf8(fieldValue(field))) {
                kind = fieldValue(field);
                hasKind = true;
            }
        }
        // Presence is tracked apart from the value, so an empty value is not mistaken for a
        // missing field.
        if (hasAccount)
            accounts.emplace_back(account);
        if (hasKind)
            kinds.emplace_back(kind);
    }
}

} // namespace

// kDictionaryReplies and columnDictionaries share their index, so the two must keep the same
// order. A reply number outside the table gives null.
const TradeDataEngine::ColumnDictionary* TradeDataEngine::dictionary(int reply) const
{
    for (size_t i = 0; i < kDictionaryReplies.size(); ++i)
        if (kDictionaryReplies[i] == reply)
            return &columnDictionaries[i];
    return nullptr;
}

// False both for a reply outside the table and for one whose titles have not arrived; list parsers
// then read their fixed columns.
bool TradeDataEngine::hasDictionary(int reply) const
{
    const ColumnDictionary* found = dictionary(reply);
    return found && !found->Headers.empty();
}

QEL_TRADE_NAMED(request11100, trade_fn::kLogin);
bool TradeDataEngine::request11100(const char* password, const char* branch, const char* account, const char* t1205,
                                   const char* mobile, const char* kind, const char* shareholder,
                                   const char* commPassword, const char* t1329, const char* t1330, int type)
{
    TradeTextBuilder text(kLoginBuffer);
    text.begin(trade_fn::kLogin).soh().field(1030, arg(password)).field(1005, arg(branch)).field(1016, arg(account))
        .field(1205, arg(t1205)).field(1203, arg(mobile)).field(1021, arg(kind))
        .field(1019, arg(shareholder));
    // "-1" is the caller's way to leave field 1324 out altogether.
    if (arg(commPassword) != "-1")
        text.field(1324, arg(commPassword));
    // One of the two values is enough to ask for the dictionaries along with the login; with both
    // null, 1325, 1329 and 1330 are all left out.
    if (t1329 || t1330)
        text.field(1325, kDictionaryList).field(1329, arg(t1329)).field(1330, arg(t1330));
    bool sent = sendCommandText(text, trade_fn::kLogin);
    // Kept even when the send failed.
    LoginWTType = type;
    // The password left for the session head has no login to wait for.
    if (!sent)
        wipeTradePass();
    return sent;
}

// Logs in without asking for dictionaries, since both null pointers drop the 1325 list.
bool TradeDataEngine::request11100(const char* password, const char* branch, const char* account, const char* t1205,
                                   const char* mobile, const char* kind, const char* shareholder,
                                   const char* commPassword, int type)
{
    return request11100(password, branch, account, t1205, mobile, kind, shareholder, commPassword, nullptr, nullptr,
                        type);
}

QEL_TRADE_NAMED(request12064, trade_fn::kDictionaries);
bool TradeDataEngine::request12064()
{
    TradeTextBuilder text;
    // The result can be ignored: a head that cannot be built marks the text as failed, and
    // sendCommandText refuses such a text and reports it.
    beginSessionText(text, trade_fn::kDictionaries, true);
    text.field(1325, kDictionaryList12064);
    return sendCommandText(text, trade_fn::kDictionaries);
}

QEL_TRADE_NAMED(request11154, trade_fn::kShareholderAccounts);
bool TradeDataEngine::request11154(const char* start, const char* count, int type)
{
    const bool sent = sendFields(*this, trade_fn::kShareholderAccounts, false, { 1206, 1277 }, { start, count });
    GDSearchType = type;
    return sent;
}

// "N,count,tag=title:x..." — a field that breaks the syntax keeps the entries read before the
// break and the parse goes on with the next field.
void TradeDataEngine::addDictionaryField(std::string_view value)
{
    // For example "11105,2,1078=Cash:01061=Free:0" adds the titles Cash and Free with the fields
    // 1078 and 1061 to the dictionary of 11105. Entries are appended, so the callers empty the
    // dictionaries before a new set is read.
    size_t comma = value.find(',');
    if (comma == std::string_view::npos)
        return;
    std::string_view number = value.substr(0, comma);
    QEL_TRACE("head: %.*s", int(number.size()), number.data());
    int reply = 0;
    std::from_chars(number.data(), number.data() + number.size(), reply);
    // The lookup is const, but this method is not, so writing through the pointer is allowed. An
    // unknown reply number gives null and the field is dropped below.
    ColumnDictionary* target = const_cast<ColumnDictionary*>(dictionary(reply));
    value.remove_prefix(comma + 1);
    comma = value.find(',');
    if (!target || comma == std::string_view::npos)
        return;
    int count = leadingRowCount(value.substr(0, comma));
    value.remove_prefix(comma + 1);
    for (int i = 0; i < count && !value.empty(); ++i) {
        size_t colon = value.find(':');
        if (colon == std::string_view::npos)
            break;
        std::string_view entry = value.substr(0, colon);
        size_t equals = entry.find('=');
        if (equals == std::string_view::npos)
            break;
        std::string_view title = entry.substr(equals + 1);
        // Title and field number are added together or not at all, which keeps the two vectors
        // aligned by index.
        if (isValidUtf8(title)) {
            target->Headers.emplace_back(title);
            target->fields.emplace_back(entry.substr(0, equals));
        }
        // Drops the colon and the one character behind it; a colon at the very end takes the rest,
        // as the prefix must not be longer than the view.
        value.remove_prefix(colon + 1 < value.size() ? colon + 2 : value.size());
    }
}

void TradeDataEngine::readDictionaryRows(std::string_view text)
{
    TradeFieldCursor cursor(text);
    std::string_view field;
    if (!cursor.next(field))
        return;
    int rows = rowCountOf(field);
    bool endOfData = false;
    for (int i = 0; i < rows && !endOfData && !cursor.atEnd(); ++i) {
        while (cursor.next(field)) {
            int tag = fieldTag(field);
            if (tag == 21003)
                break;
            if (tag == 21002)
                continue;
            // The end mark stops the outer loop only; the rest of the current row is still read.
            if (tag == 21001) {
                endOfData = true;
                continue;
            }
            addDictionaryField(fieldValue(field));
        }
    }
}

void TradeDataEngine::ExplanFix11101String(std::string_view text)
{
    if (text.size() <= 7)
        return;
    TradeFieldCursor cursor(text);
    std::string_view field;
    // Block 1: the login's own rows, strictly numbered; a wrong marker changes nothing.
    cursor.next(field);
    int rows = rowCountOf(field);
    for (int i = 0; i < rows; ++i) {
        // Markers count from 0, so the first row must open with "21002=0" and the second with
        // "21002=1".
        char marker[24] = "21002=";
        auto [end, error] = std::to_chars(marker + 6, marker + sizeof marker, i);
        (void)error;
        if (!cursor.next(field) || field != std::string_view(marker, size_t(end - marker)))
            return;
        // The row's own fields are skipped up to its closing 21003.
        while (cursor.next(field) && fieldTag(field) != 21003) {
        }
    }
    // Block 2: the shareholder accounts, behind the field that closes block 1.
    if (cursor.atEnd())
        return;
    // Reached only when something follows block 1; a shorter reply leaves the earlier accounts in
    // place.
    GDYD1019.clear();
    GDYD1021.clear();
    cursor.next(field);
    if (!cursor.next(field))
        return;
    readAccountRows(cursor, rowCountOf(field), GDYD1019, GDYD1021);
    // Block 3: the column dictionaries, behind the field that closes block 2.
    if (cursor.atEnd())
        return;
    // Cleared only when a third block exists, so a login without dictionaries keeps those already
    // held.
    for (ColumnDictionary& d : columnDictionaries)
        d = {};
    cursor.next(field);
    // The reader makes its own cursor, so it gets the text from the current offset, where the
    // block's count field stands.
    readDictionaryRows(text.substr(cursor.offset()));
}

void TradeDataEngine::ExplanFix12065String(std::string_view text)
{
    // Emptied before the reply is checked: a malformed one leaves no dictionary, and lists go back
    // to fixed columns.
    for (ColumnDictionary& d : columnDictionaries)
        d = {};
    if (text.size() > 7 && text.substr(0, 6) == "21000=")
        readDictionaryRows(text);
}

void TradeDataEngine::ExplanFix11155String(std::string_view text)
{
    GDYD1019.clear();
    GDYD1021.clear();
    if (text.size() <= 6 || text.substr(0, 5) != "1289=")
        return;
    TradeFieldCursor cursor(text);
    std::string_view field;
    cursor.next(field);
    // Eight bytes are the least a count can take: "21000=", one digit and the separator.
    if (text.size() - cursor.offset() < 8 || !cursor.next(field) || field.substr(0, 6) != "21000=")
        return;
    readAccountRows(cursor, rowCountOf(field), GDYD1019, GDYD1021);
}
