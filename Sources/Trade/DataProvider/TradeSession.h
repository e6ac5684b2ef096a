#pragma once

#include "Market/DataProvider/TradeUserData.h"

#include <cstddef>
#include <string_view>

// The trade session state: fixed-size, zero-filled text buffers shared by the trade engine and
// the trade screens. Each slot holds a zero-terminated text of at most its size less one.

// Session head: token, "10" (1205), 1207, mobile number (1203), branch (1005), account (1016),
// trade password (1030).
constexpr size_t kHeadSize = 1112;
namespace head {
constexpr size_t token = 0, tokenSize = 512;
constexpr size_t tag1205 = 512, tag1207 = 612, mobile = 712, branch = 812, account = 912, password = 1012;
constexpr size_t slotSize = 100;
} // namespace head

extern char g_head[kHeadSize];
extern char R11103[140];     // seven 20-byte slots of the security lookup reply
extern char R11155[40];
extern char PARAM11925[140]; // fund company: code 20 at 0, name 100 at 20, row index 20 at 120
extern char PARAM12057[20];  // branch code of the next login of a new account
extern char TRADELOGIN[40];  // account 20 at 0, branch code 20 at 20
extern char TRADEPASS[100];  // the trade password as typed at login
extern char TRADE_ACCOUNT[80]; // 1021 10 at 0, 1016 50 at 10, 1005 20 at 60
extern char MOBILEACCOUNT[120];
extern char HOLDTABLECODES[20];

// Time-out choice: picker row 20 at 0, minutes 20 at 20. It is the saved choice itself.
inline TradeProtector& PROTECTOR = TradeUserData::Instance().PROTECTOR;

// A session exists while the token slot of g_head is not empty.
bool hasTradeSession();
// A slot of g_head, as text.
std::string_view headSlot(size_t offset);
// The minutes of PROTECTOR; 0 (off) when empty or not a number.
int protectorMinutes();

// Changes at every session start and end: what a screen kept of one session (a looked-up
// quote, copied accounts) is stale once the number differs.
unsigned tradeSessionSerial();
void nextTradeSession();

// Ends the session: g_head, R11155, R11103, PARAM11925 and TRADE_ACCOUNT wiped, and the trade
// password with them; then WT_kSessionEndNotification is posted (the trade engine takes back
// what the session has not yet sent).
void clearTradeSession();
extern const char* const WT_kSessionEndNotification;
void wipeTradePass();
