/*
 * Sends the account, registration, password and branch-list requests of TradeDataEngine and turns
 * the replies into member strings and lists. A request is built as a function number followed by
 * tagged fields, then handed to sendCommandText, sendPlainText or sendFields, whose result is
 * returned. The replies are handled separately by the ExplanFix methods, which return nothing:
 * callers read the outcome from the members they fill. Row replies go through readIndexedRows or
 * readCodeNameRows, while short replies are read from their first field or searched for a key. A
 * new reply replaces the previous one's results, so the members hold one reply at a time.
 */
#include "Trade/DataProvider/TradeDataEngine.h"

#include "Trade/DataProvider/TradeBusinessRows.h"
#include "Trade/DataProvider/TradeCommand.h"
#include "Trade/DataProvider/TradeText.h"

#include <charconv>
#include <cstring>

using trade_rows::arg;
using trade_rows::utf8Or;

namespace {

constexpr size_t kShortBuffer = 512;
// Upper bound on rows for a list whose stated total is not used as the row count; reading normally
// ends earlier, at the end of the text.
constexpr int kBranchRows = 100;

// The value after the first occurrence of key up to the next SOH or the end; false without key.
bool valueAfter(std::string_view text, std::string_view key, std::string_view& value)
{
    // The key is matched as plain text anywhere in the input, not just at a field start. On
    // failure value is left untouched; on success it is a view into text and lives no longer than
    // that text.
    size_t at = text.find(key);
    if (at == std::string_view::npos)
        return false;
    std::string_view rest = text.substr(at + key.size());
    // Without a following SOH, find gives npos and substr then takes the whole remainder, so the
    // last field needs no terminator.
    value = rest.substr(0, rest.find(kSOH));
    return true;
}

// The indexed reply's row count and strictly numbered rows, handing each field of a row to
// onField and each row's end to onRow. Stops at a wrong marker; false then.
template <typename Field, typename Row>
bool readIndexedRows(TradeFieldCursor& cursor, std::string_view text, Field onField, Row onRow)
{
    std::string_view field;
    // Text of seven characters or fewer counts as an empty list and gives true, so true alone does
    // not prove that a row was read.
    if (text.size() <= 7 || !cursor.next(field))
        return true;
    int rows = 0;
    // The first six characters are skipped without checking the tag: "21000=12" gives 12. If no
    // number follows, from_chars leaves rows at 0 and the loop does not run.
    if (field.size() > 6)
        std::from_chars(field.data() + 6, field.data() + field.size(), rows);
    // The count comes from the reply, so it is capped before it drives the loop; a negative count
    // simply yields no rows.
    rows = rows > kMaxTradeRows ? kMaxTradeRows : rows;
    for (int i = 0; i < rows; ++i) {
        // Row i must open with exactly "21002=" and i in decimal, counted from 0: with a count of
        // 2 the markers are "21002=0" and "21002=1". A gap, a repeat or the end of the text stops
        // the reading, but rows already handed to onRow stay with the caller.
        char marker[24] = "21002=";
        auto [end, error] = std::to_chars(marker + 6, marker + sizeof marker, i);
        (void)error;
        if (!cursor.next(field) || field != std::string_view(marker, size_t(end - marker)))
            return false;
        // A row ends at 21003 or at the end of the text. onRow runs in both cases, so a last row
        // that is cut short is still delivered.
        while (cursor.next(field)) {
            int tag = fieldTag(field);
            if (tag == 21003)
                break;
            onField(tag, fieldValue(field));
        }
        onRow();
    }
    return true;
}

// Region and branch lists: a paged reply, maybe behind a 21000 field; a code and a name per
// row, paired (an empty text for a missing one). A row with neither (the closing 21001 read as
// a row of the branch list) adds nothing.
void readCodeNameRows(std::string_view text, int codeTag, int nameTag, bool rowsByTotal,
                      std::vector<std::string>& codes, std::vector<std::string>& names)
{
    codes.clear();
    names.clear();
    if (text.size() <= 7)
        return;
    TradeFieldCursor cursor(text);
    std::string_view field;
    // The text is cut after the 21000 field and the cursor rebuilt on the rest, so that the 1289
    // test below can look at the start of the text in either layout.
    if (text.substr(0, 6) == "21000=") {
        cursor.next(field);
        text = text.substr(cursor.offset());
        cursor = TradeFieldCursor(text);
    }
    if (text.size() <= 6 || text.substr(0, 5) != "1289=")
        return;
    cursor.next(field);
    int total = 0;
    std::string_view number = fieldValue(field);
    std::from_chars(number.data(), number.data() + number.size(), total);
    // One more field after the total is passed over unread; the rows start behind it.
    cursor.next(field);
    // With rowsByTotal the 1289 value limits the rows; otherwise the fixed bound applies and the
    // end of the text stops the loop. An unreadable total stays 0 and gives no rows.
    int rows = rowsByTotal ? total : kBranchRows;
    rows = rows > kMaxTradeRows ? kMaxTradeRows : rows;
    for (int i = 0; i < rows && !cursor.atEnd(); ++i) {
        std::string code, name;
        bool named = false;
        // Row markers are not checked here: tags other than the two wanted ones are ignored, and a
        // repeated tag overwrites the earlier value.
        while (cursor.next(field)) {
            int tag = fieldTag(field);
            if (tag == 21003)
                break;
            if (tag == codeTag)
                code = utf8Or(fieldValue(field));
            else if (tag == nameTag)
                name = utf8Or(fieldValue(field));
            // Tracks that a tag was seen rather than that its text is non-empty, so a row with an
            // empty code or name still keeps its place in both lists.
            named = named || tag == codeTag || tag == nameTag;
        }
        if (!named)
            continue;
        codes.push_back(std::move(code));
        names.push_back(std::move(name));
    }
}

} // namespace

// The type is kept in AccoMsgType after the send, whether or not the send succeeded, and is not
// part of the request text.
QEL_TRADE_NAMED(request13008, trade_fn::kBoundAccounts);
bool TradeDataEngine::request13008(const char* t1205, const char* mobile, const char* commPassword,
                                   const char* t32003, int type)
{
    TradeTextBuilder text(kShortBuffer);
    text.begin(trade_fn::kBoundAccounts).soh().field(1205, arg(t1205)).field(2002, arg(mobile))
        .field(2007, arg(commPassword)).field(32003, arg(t32003));
    bool sent = sendCommandText(text, trade_fn::kBoundAccounts);
    AccoMsgType = type;
    return sent;
}

// Tags and values are two parallel lists matched by position, so they must be changed together.
// TYPE12011 is stored even when the send fails.
QEL_TRADE_NAMED(request12010, trade_fn::kAccountKinds);
QEL_TRADE_NAMED(TYPE12011, trade_fn::kAccountKindsReply);
bool TradeDataEngine::request12010(const char* t1208, const char* t1205, int type)
{
    const bool sent = sendFields(*this, trade_fn::kAccountKinds, true, { 1208, 1205 }, { t1208, t1205 });
    TYPE12011 = type;
    return sent;
}

QEL_TRADE_NAMED(request13006, trade_fn::kBindAccount);
bool TradeDataEngine::request13006(const char* mobile, const char* commPassword, const char* kind,
                                   const char* account, const char* shareholder, const char* branch)
{
    TradeTextBuilder text(kShortBuffer);
    text.begin(trade_fn::kBindAccount).soh().field(2002, arg(mobile)).field(2007, arg(commPassword))
        .field(1021, arg(kind)).field(1016, arg(account)).field(1019, arg(shareholder))
        .field(1005, arg(branch));
    return sendCommandText(text, trade_fn::kBindAccount);
}

// Carries the same six fields in the same order as request13006; only the function number tells
// unbinding from binding.
QEL_TRADE_NAMED(request13010, trade_fn::kUnbindAccount);
bool TradeDataEngine::request13010(const char* mobile, const char* commPassword, const char* kind,
                                   const char* account, const char* shareholder, const char* branch)
{
    TradeTextBuilder text;
    text.begin(trade_fn::kUnbindAccount).soh().field(2002, arg(mobile)).field(2007, arg(commPassword))
        .field(1021, arg(kind)).field(1016, arg(account)).field(1019, arg(shareholder))
        .field(1005, arg(branch));
    return sendCommandText(text, trade_fn::kUnbindAccount);
}

QEL_TRADE_NAMED(request13054, trade_fn::kRegisteredMobileCheck);
bool TradeDataEngine::request13054(const char* mobile)
{
    TradeTextBuilder text(kShortBuffer);
    text.begin(trade_fn::kRegisteredMobileCheck).soh().field(2002, arg(mobile));
    return sendPlainText(text, trade_fn::kRegisteredMobileCheck);
}

QEL_TRADE_NAMED(request13056, trade_fn::kRegistrationInstructions);
bool TradeDataEngine::request13056()
{
    TradeTextBuilder text(kShortBuffer);
    text.begin(trade_fn::kRegistrationInstructions).soh();
    return sendPlainText(text, trade_fn::kRegistrationInstructions);
}

QEL_TRADE_NAMED(request13064, trade_fn::kRegisterMobile);
bool TradeDataEngine::request13064(const char* t1205)
{
    TradeTextBuilder text(kShortBuffer);
    text.begin(trade_fn::kRegisterMobile).soh().field(1205, arg(t1205));
    return sendPlainText(text, trade_fn::kRegisterMobile);
}

QEL_TRADE_NAMED(ACCO13008, trade_fn::kBoundAccounts);
QEL_TRADE_NAMED(JUDGE13008, trade_fn::kBoundAccounts);
// One entry per row in each Array list (an empty text where the row lacks the tag), so that
// index i always names row i's account.
void TradeDataEngine::ExplanFix13009String(std::string_view text)
{
    ACCO13008.clear();
    Array1021.clear();
    Array1016.clear();
    Array1005.clear();
    TradeFieldCursor cursor(text);
    TradeAccountList record;
    // Both 1016 and 1019 are stored in the record's 1016 slot, so a row may use either tag, and
    // the later one wins if it has both. Values that are not valid UTF-8 are skipped.
    bool whole = readIndexedRows(
        cursor, text,
        [&](int tag, std::string_view value) {
            if (!isValidUtf8(value))
                return;
            if (tag == 1005 || tag == 1021)
                record.set(tag, value);
            else if (tag == 1016 || tag == 1019)
                record.set(1016, value);
        },
        [&] {
            // The three texts are copied out before the record is moved into ACCO13008, and the
            // record is then reset so that nothing from this row shows up in the next.
            Array1005.push_back(record.get1005String() ? *record.get1005String() : std::string());
            Array1016.push_back(record.get1016String() ? *record.get1016String() : std::string());
            Array1021.push_back(record.get1021String() ? *record.get1021String() : std::string());
            ACCO13008.push_back(std::move(record));
            record = {};
        });
    // The trailing fields can only be located once all rows were read, so after a wrong marker
    // JUDGE13008 keeps its former content. The length is tested again because readIndexedRows also
    // gives true for text too short to hold a list.
    if (!whole || text.size() <= 7)
        return;
    JUDGE13008.clear();
    JudgeNewAccountList judge;
    std::string_view field;
    // Steps over the one field behind the last row. The copy named look then tries the field after
    // it without moving cursor.
    cursor.next(field);
    TradeFieldCursor look = cursor;
    if (look.next(field) && fieldTag(field) == 32003) {
        judge.set(32003, utf8Or(fieldValue(field)));
        cursor = look;
        if (look.next(field) && fieldTag(field) == 32002)
            judge.set(32002, utf8Or(fieldValue(field)));
    } else if (fieldTag(field) == 32002) {
        // Looked for in the order 32003, then 32002: a lone 32002 first still counts.
        judge.set(32002, utf8Or(fieldValue(field)));
    }
    // Exactly one entry is added for a complete reply, even if neither 32003 nor 32002 was found.
    JUDGE13008.push_back(std::move(judge));
}

QEL_TRADE_NAMED(NSMA12011, trade_fn::kAccountKindsReply);
void TradeDataEngine::ExplanFix12011String(std::string_view text)
{
    NSMA12011.clear();
    TradeFieldCursor cursor(text);
    // Rows without a valid 1021 add nothing, so positions in NSMA12011 need not match row numbers.
    // The return value is ignored: kinds read before a wrong marker are kept.
    readIndexedRows(
        cursor, text,
        [&](int tag, std::string_view value) {
            if (tag == 1021 && isValidUtf8(value))
                NSMA12011.emplace_back(value);
        },
        [] {});
}

QEL_TRADE_NAMED(NSS13029, trade_fn::kMobileCheckReply);
void TradeDataEngine::ExplanFix13029String(std::string_view text)
{
    NSS13029.clear();
    if (text.size() < 6)
        return;
    TradeFieldCursor cursor(text);
    std::string_view field;
    // Takes the first field's value whatever its tag is.
    if (cursor.next(field))
        NSS13029 = utf8Or(fieldValue(field));
}

QEL_TRADE_NAMED(STR13055, trade_fn::kRegisteredMobileCheckReply);
void TradeDataEngine::ExplanFix13055String(std::string_view text)
{
    wipeSecret(STR13055);
    TradeFieldCursor cursor(text);
    std::string_view field;
    if (!cursor.next(field))
        return;
    // Only the first field is searched, and "2007=" may stand anywhere in it; the text after those
    // five characters is the result. Without it STR13055 stays as wipeSecret left it.
    size_t at = field.find("2007=");
    if (at != std::string_view::npos)
        STR13055 = utf8Or(field.substr(at + 5));
}

QEL_TRADE_NAMED(STR13057, trade_fn::kRegistrationInstructionsReply);
QEL_TRADE_NAMED(name13057array, trade_fn::kRegistrationInstructionsReply);
QEL_TRADE_NAMED(value13057array, trade_fn::kRegistrationInstructionsReply);
void TradeDataEngine::ExplanFix13057String(std::string_view text)
{
    STR13057.clear();
    std::string_view code, numbers;
    // Both keys must be present before the two arrays are touched; otherwise STR13057 is empty and
    // the arrays keep their earlier content.
    size_t codeAt = text.find("1208=");
    if (codeAt == std::string_view::npos || text.find("2007=") == std::string_view::npos)
        return;
    valueAfter(text.substr(codeAt), "1208=", code);
    // The search starts at 1208, so a 2007 that stands only before it counts as an empty number
    // list.
    if (!valueAfter(text.substr(codeAt), "2007=", numbers))
        numbers = {};
    name13057array.clear();
    value13057array.clear();
    size_t piece = 0;
    // Pieces alternate between the arrays: "A,1,B,2" gives the names A and B and the values 1 and
    // 2. An odd number of pieces leaves one name without a value, and an empty list gives a single
    // empty name.
    while (true) {
        size_t comma = numbers.find(',');
        std::string_view part = numbers.substr(0, comma);
        (piece++ % 2 == 0 ? name13057array : value13057array).push_back(utf8Or(part));
        if (comma == std::string_view::npos)
            break;
        numbers.remove_prefix(comma + 1);
    }
    // The Chinese text tells the user to send the code by text message to the numbers listed, then
    // to enter the mobile number above and verify it in order to log in.
    STR13057 = "注册方法:用户需发送短信“" + utf8Or(code)
        + "”至以下号码进行注册,注册成功后,在上方输入框中输入您的手机号码点击验证即可登录软件";
}

QEL_TRADE_NAMED(STR13065, trade_fn::kRegisterMobileReply);
void TradeDataEngine::ExplanFix13065String(std::string_view text)
{
    wipeSecret(STR13065);
    STRSJHM.clear();
    std::string_view number, secret;
    // Number and secret are stored together or not at all. Each search starts at the beginning of
    // the text, so their order in the reply does not matter.
    if (valueAfter(text, "2002=", number) && valueAfter(text, "2007=", secret)) {
        STRSJHM = utf8Or(number);
        STR13065 = utf8Or(secret);
    }
}

void TradeDataEngine::clearVerificationSecrets()
{
    wipeSecret(STR13055);
    wipeSecret(STR13065);
}

QEL_TRADE_NAMED(request11106, trade_fn::kChangeTradePassword);
bool TradeDataEngine::request11106(const char* newPassword)
{
    return sendFields(*this, trade_fn::kChangeTradePassword, false, { 1032 }, { newPassword });
}

QEL_TRADE_NAMED(request11108, trade_fn::kChangeFundsPassword);
bool TradeDataEngine::request11108(const char* t1349, const char* oldPassword, const char* newPassword)
{
    return sendFields(*this, trade_fn::kChangeFundsPassword, false, { 1349, 1031, 1033 },
                      { t1349, oldPassword, newPassword });
}

QEL_TRADE_NAMED(request12058, trade_fn::kRegions);
bool TradeDataEngine::request12058(const char* start, const char* count, const char* mobile)
{
    TradeTextBuilder text(kShortBuffer);
    text.begin(trade_fn::kRegions).soh().field(1206, arg(start)).field(1277, arg(count)).field(1203, arg(mobile));
    return sendCommandText(text, trade_fn::kRegions);
}

QEL_TRADE_NAMED(request12056, trade_fn::kBranches);
bool TradeDataEngine::request12056(const char* start, const char* count, const char* mobile, const char* region)
{
    TradeTextBuilder text(kShortBuffer);
    text.begin(trade_fn::kBranches).soh().field(1206, arg(start)).field(1277, arg(count)).field(1203, arg(mobile))
        .field(1295, arg(region));
    return sendCommandText(text, trade_fn::kBranches);
}

void TradeDataEngine::ExplanFix11107String(std::string_view text)
{
    XGMM1208.clear();
    TradeFieldCursor cursor(text);
    // Each 1208 overwrites the one before, so the last one in the rows wins; the text stays empty
    // if there is none. ExplanFix11109String works the same way.
    readIndexedRows(
        cursor, text, [&](int tag, std::string_view value) { if (tag == 1208) XGMM1208 = utf8Or(value); }, [] {});
}

QEL_TRADE_NAMED(STR11109, trade_fn::kChangeFundsPasswordReply);
void TradeDataEngine::ExplanFix11109String(std::string_view text)
{
    STR11109.clear();
    TradeFieldCursor cursor(text);
    readIndexedRows(
        cursor, text, [&](int tag, std::string_view value) { if (tag == 1208) STR11109 = utf8Or(value); }, [] {});
}

void TradeDataEngine::ExplanFix12059String(std::string_view text)
{
    // The region list trusts the stated total for its row count, unlike the branch list below,
    // which reads up to kBranchRows rows until the text ends.
    readCodeNameRows(text, 1295, 1296, true, Array1295, Array1296);
}

void TradeDataEngine::ExplanFix12057String(std::string_view text)
{
    readCodeNameRows(text, 1005, 1006, false, DepartArray1005, Array1006);
}
