/*
 * Holds the rows of trade list replies as text, keyed by numeric tag. TradeTableRecord does all
 * the storing and finding; the classes derived from it only fix which tags a row keeps and give
 * those tags named readers. Whoever fills a record chooses the mode: set() field by field for
 * fixed mode, or setWTHead() and setWTField() together for dictionary mode. Readers then tell the
 * modes apart by which pointers are null. Values are never converted to numbers here.
 */
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The trade list records: one record per row of a list reply. A record filled in fixed mode
// holds a text per tag its class knows (the readers get<tag>String); one filled in dictionary
// mode holds every field of its row in reply order (WTHead: the tags as decimal text, WTField:
// the values) and no text field.
template <int... Tags>
class TradeTableRecord {
public:
    // The position of a tag here is also the position of its value in m_values, so get() and set()
    // can share one index.
    static constexpr std::array<int, sizeof...(Tags)> kTags { Tags... };

    // Gives the same answer as the result of set(), but needs no record and stores nothing.
    static constexpr bool knows(int tag)
    {
        for (int t : kTags)
            if (t == tag)
                return true;
        return false;
    }

    // The text of a known tag, nothing when the row lacked it or the record is in dictionary mode.
    const std::string* get(int tag) const
    {
        // A field that came empty was still set, so it gives a pointer to an empty string; null
        // means that no value was stored. The pointer leads into this record and must not outlive
        // it, for instance when a vector of records grows and moves them.
        for (size_t i = 0; i < kTags.size(); ++i)
            if (kTags[i] == tag && m_values[i])
                return &*m_values[i];
        return nullptr;
    }
    // Fixed mode: a known tag's value (a later one replaces it); other tags are skipped.
    bool set(int tag, std::string_view value)
    {
        for (size_t i = 0; i < kTags.size(); ++i) {
            if (kTags[i] == tag) {
                // Makes its own copy, so the buffer behind value may be reused once set() returns.
                m_values[i] = std::string(value);
                return true;
            }
        }
        // Not an error: a row may carry tags this class does not keep. EntrustTableList, for
        // example, has no 1019 and answers false for it, while CancelTableList stores it.
        return false;
    }

    // An empty list that was set gives a pointer to an empty vector, not null; null means the list
    // was never set.
    const std::vector<std::string>* getWTHead() const { return WTHead ? &*WTHead : nullptr; }
    const std::vector<std::string>* getWTField() const { return WTField ? &*WTField : nullptr; }
    // The two setters do not check each other. Entry i of one list belongs to entry i of the
    // other, so a caller has to set both, with the same number of entries.
    void setWTHead(std::vector<std::string> list) { WTHead = std::move(list); }
    void setWTField(std::vector<std::string> list) { WTField = std::move(list); }

    // Present only in dictionary mode; then of equal length.
    std::optional<std::vector<std::string>> WTHead;
    std::optional<std::vector<std::string>> WTField;

private:
    // One slot per tag, in the order of kTags; a slot without a value marks a field the row did
    // not have.
    std::array<std::optional<std::string>, sizeof...(Tags)> m_values;
};

// The tag readers by their system names: get1061String() and the like.
#define QEL_TRADE_FIELD(tag) \
    const std::string* get##tag##String() const { return get(tag); }

// To add a tag to this or a later record, extend both the template list and the readers. A reader
// whose tag is not in the list still compiles, because get() searches at run time, but it returns
// null for every row.
class CapitalTableList : public TradeTableRecord<1028, 1077, 1078, 1065, 1087, 1064> {
public:
    QEL_TRADE_FIELD(1028) QEL_TRADE_FIELD(1077) QEL_TRADE_FIELD(1078) QEL_TRADE_FIELD(1065)
    QEL_TRADE_FIELD(1087) QEL_TRADE_FIELD(1064)
};

class HoldingTableList : public TradeTableRecord<1037, 1060, 1061, 1181, 1062, 1064, 1320, 1036, 1091> {
public:
    QEL_TRADE_FIELD(1037) QEL_TRADE_FIELD(1060) QEL_TRADE_FIELD(1061) QEL_TRADE_FIELD(1181)
    QEL_TRADE_FIELD(1062) QEL_TRADE_FIELD(1064) QEL_TRADE_FIELD(1320) QEL_TRADE_FIELD(1036)
    QEL_TRADE_FIELD(1091)
};

// Keeps 1019 and 1003, which EntrustTableList does not, and lacks that class's 1043, 1047 and
// 1048.
class CancelTableList : public TradeTableRecord<1037, 1040, 1041, 1026, 1039, 1036, 1042, 1019, 1003> {
public:
    QEL_TRADE_FIELD(1037) QEL_TRADE_FIELD(1040) QEL_TRADE_FIELD(1041) QEL_TRADE_FIELD(1026)
    QEL_TRADE_FIELD(1039) QEL_TRADE_FIELD(1036) QEL_TRADE_FIELD(1042) QEL_TRADE_FIELD(1019)
    QEL_TRADE_FIELD(1003)
};

class EntrustTableList : public TradeTableRecord<1037, 1043, 1040, 1041, 1026, 1039, 1047, 1048, 1036, 1042> {
public:
    QEL_TRADE_FIELD(1037) QEL_TRADE_FIELD(1043) QEL_TRADE_FIELD(1040) QEL_TRADE_FIELD(1041)
    QEL_TRADE_FIELD(1026) QEL_TRADE_FIELD(1039) QEL_TRADE_FIELD(1047) QEL_TRADE_FIELD(1048)
    QEL_TRADE_FIELD(1036) QEL_TRADE_FIELD(1042)
};

class BargainTableList : public TradeTableRecord<1037, 1294, 1047, 1048, 1026, 1046, 1036, 1027> {
public:
    QEL_TRADE_FIELD(1037) QEL_TRADE_FIELD(1294) QEL_TRADE_FIELD(1047) QEL_TRADE_FIELD(1048)
    QEL_TRADE_FIELD(1026) QEL_TRADE_FIELD(1046) QEL_TRADE_FIELD(1036) QEL_TRADE_FIELD(1027)
};

// Differs from BargainTableList by having 1045 in place of 1294 and 1027, so the two cannot stand
// in for each other.
class BargainTableHList : public TradeTableRecord<1037, 1047, 1048, 1026, 1045, 1046, 1036> {
public:
    QEL_TRADE_FIELD(1037) QEL_TRADE_FIELD(1047) QEL_TRADE_FIELD(1048) QEL_TRADE_FIELD(1026)
    QEL_TRADE_FIELD(1045) QEL_TRADE_FIELD(1046) QEL_TRADE_FIELD(1036)
};

// The ten tags of EntrustTableList and 1038. It is still an unrelated type: each different tag
// list makes a base class of its own, so code that takes either record has to be a template or be
// written twice.
class HistoryBargainTableHList
    : public TradeTableRecord<1037, 1043, 1040, 1041, 1026, 1039, 1047, 1048, 1036, 1042, 1038> {
public:
    QEL_TRADE_FIELD(1037) QEL_TRADE_FIELD(1043) QEL_TRADE_FIELD(1040) QEL_TRADE_FIELD(1041)
    QEL_TRADE_FIELD(1026) QEL_TRADE_FIELD(1039) QEL_TRADE_FIELD(1047) QEL_TRADE_FIELD(1048)
    QEL_TRADE_FIELD(1036) QEL_TRADE_FIELD(1042) QEL_TRADE_FIELD(1038)
};

class LuckyTableList : public TradeTableRecord<1037, 1057, 1058, 1056, 1036> {
public:
    QEL_TRADE_FIELD(1037) QEL_TRADE_FIELD(1057) QEL_TRADE_FIELD(1058) QEL_TRADE_FIELD(1056)
    QEL_TRADE_FIELD(1036)
};

class CheckingTableList : public TradeTableRecord<1045, 1047, 1083, 1080, 1081> {
public:
    QEL_TRADE_FIELD(1045) QEL_TRADE_FIELD(1047) QEL_TRADE_FIELD(1083) QEL_TRADE_FIELD(1080)
    QEL_TRADE_FIELD(1081)
};

// The longest tag list here, fourteen. Lookup is a linear search, which is cheap at this size.
class MarketInquiryList
    : public TradeTableRecord<1346, 1036, 1037, 1040, 1041, 1026, 1027, 1059, 1018, 1024, 1248, 1347, 1348, 1382> {
public:
    QEL_TRADE_FIELD(1346) QEL_TRADE_FIELD(1036) QEL_TRADE_FIELD(1037) QEL_TRADE_FIELD(1040)
    QEL_TRADE_FIELD(1041) QEL_TRADE_FIELD(1026) QEL_TRADE_FIELD(1027) QEL_TRADE_FIELD(1059)
    QEL_TRADE_FIELD(1018) QEL_TRADE_FIELD(1024) QEL_TRADE_FIELD(1248) QEL_TRADE_FIELD(1347)
    QEL_TRADE_FIELD(1348) QEL_TRADE_FIELD(1382)
};

// Shares only 1187 with TransferList below, so a row parsed into one of them loses most of its
// fields in the other.
class TransferTableList
    : public TradeTableRecord<1042, 1028, 1193, 1192, 1274, 1195, 1196, 1191, 1187, 1083> {
public:
    QEL_TRADE_FIELD(1042) QEL_TRADE_FIELD(1028) QEL_TRADE_FIELD(1193) QEL_TRADE_FIELD(1192)
    QEL_TRADE_FIELD(1274) QEL_TRADE_FIELD(1195) QEL_TRADE_FIELD(1196) QEL_TRADE_FIELD(1191)
    QEL_TRADE_FIELD(1187) QEL_TRADE_FIELD(1083)
};

class TransferList : public TradeTableRecord<1186, 1187, 1303> {
public:
    QEL_TRADE_FIELD(1186) QEL_TRADE_FIELD(1187) QEL_TRADE_FIELD(1303)
};

class FundOpenTableList : public TradeTableRecord<1089, 1114, 1020, 1288> {
public:
    QEL_TRADE_FIELD(1089) QEL_TRADE_FIELD(1114) QEL_TRADE_FIELD(1020) QEL_TRADE_FIELD(1288)
};

class FundBargainTableList : public TradeTableRecord<1091, 1045, 1112, 1027, 1287, 1090> {
public:
    QEL_TRADE_FIELD(1091) QEL_TRADE_FIELD(1045) QEL_TRADE_FIELD(1112) QEL_TRADE_FIELD(1027)
    QEL_TRADE_FIELD(1287) QEL_TRADE_FIELD(1090)
};

// The order of the tags has no effect on parsing, since set() finds the slot by number; fields may
// arrive in any order.
class FundEntrustTableList
    : public TradeTableRecord<1091, 1043, 1111, 1093, 1283, 1038, 1042, 1090, 1115, 1114, 1282, 1027> {
public:
    QEL_TRADE_FIELD(1091) QEL_TRADE_FIELD(1043) QEL_TRADE_FIELD(1111) QEL_TRADE_FIELD(1093)
    QEL_TRADE_FIELD(1283) QEL_TRADE_FIELD(1038) QEL_TRADE_FIELD(1042) QEL_TRADE_FIELD(1090)
    QEL_TRADE_FIELD(1115) QEL_TRADE_FIELD(1114) QEL_TRADE_FIELD(1282) QEL_TRADE_FIELD(1027)
};

class FundHoldingTableList : public TradeTableRecord<1091, 1092, 1098, 1065, 1123, 1090> {
public:
    QEL_TRADE_FIELD(1091) QEL_TRADE_FIELD(1092) QEL_TRADE_FIELD(1098) QEL_TRADE_FIELD(1065)
    QEL_TRADE_FIELD(1123) QEL_TRADE_FIELD(1090)
};

// Holds both tags of FundMarketTableList, 1115 and 1089, among its nine.
class FundMessageTableList
    : public TradeTableRecord<1091, 1094, 1089, 1115, 1123, 1090, 1336, 1043, 1414> {
public:
    QEL_TRADE_FIELD(1091) QEL_TRADE_FIELD(1094) QEL_TRADE_FIELD(1089) QEL_TRADE_FIELD(1115)
    QEL_TRADE_FIELD(1123) QEL_TRADE_FIELD(1090) QEL_TRADE_FIELD(1336) QEL_TRADE_FIELD(1043)
    QEL_TRADE_FIELD(1414)
};

class FundMarketTableList : public TradeTableRecord<1115, 1089> {
public:
    QEL_TRADE_FIELD(1115) QEL_TRADE_FIELD(1089)
};

// Lists only, whatever the dictionary.
class FundsInquiryTableList : public TradeTableRecord<> {
};

// Its readers have no "String" in their names.
class FundsFlittingList : public TradeTableRecord<1017, 1028, 1078, 1187> {
public:
    // Written out because the macro would add the suffix; they go through the same get() and are
    // null in the same cases.
    const std::string* get1017() const { return get(1017); }
    const std::string* get1028() const { return get(1028); }
    const std::string* get1078() const { return get(1078); }
    const std::string* get1187() const { return get(1187); }
};

// A trade account bound to the mobile number (reply 13009); 1019 sets str1016 too.
class TradeAccountList : public TradeTableRecord<1005, 1016, 1021> {
public:
    // set() matches exact numbers only and 1019 is not in the list, so a 1019 field has to be
    // passed in as 1016 to be kept.
    QEL_TRADE_FIELD(1005) QEL_TRADE_FIELD(1016) QEL_TRADE_FIELD(1021)
};

// The new-account flags of reply 13009.
class JudgeNewAccountList : public TradeTableRecord<32002, 32003> {
public:
    // These are texts like all other values, so a flag has to be compared as a string, and a null
    // pointer means it was not sent or not stored.
    QEL_TRADE_FIELD(32002) QEL_TRADE_FIELD(32003)
};

#undef QEL_TRADE_FIELD
