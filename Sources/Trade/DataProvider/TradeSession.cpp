/*
 * Keeps the trade session in global text buffers, where the first token byte alone decides whether
 * a session exists, and reads them within their bounds. Ending a session wipes the buffers, then
 * moves the session number, and posts the notification last, so whoever hears it finds the old
 * session already gone.
 */
#include "Trade/DataProvider/TradeSession.h"

#include "Core/NotificationCenter.h"

#include <charconv>
#include <cstring>
#include <strings.h>

char g_head[kHeadSize];
char R11103[140];
char R11155[40];
char PARAM11925[140];
char PARAM12057[20];
char TRADELOGIN[40];
char TRADEPASS[100];
char TRADE_ACCOUNT[80];
char MOBILEACCOUNT[120];
char HOLDTABLECODES[20];

const char* const WT_kSessionEndNotification = "WT_kSessionEndNotification";

bool hasTradeSession()
{
    return g_head[head::token] != 0;
}

std::string_view headSlot(size_t offset)
{
    size_t size = offset == head::token ? head::tokenSize : head::slotSize;
    if (offset + size > kHeadSize)
        return {};
    // The length stops at the slot's edge, so a slot filled without a terminator does not run on
    // into its neighbour.
    return std::string_view(g_head + offset, strnlen(g_head + offset, size));
}

int protectorMinutes()
{
    const char* text = PROTECTOR.minutes;
    size_t length = strnlen(text, sizeof PROTECTOR.minutes);
    int minutes = 0;
    // Text after the digits is ignored, so "15x" gives 15; a number too large for int is an error
    // and gives 0.
    auto [end, error] = std::from_chars(text, text + length, minutes);
    if (error != std::errc() || minutes < 0)
        return 0;
    return minutes;
}

namespace {
unsigned sessionSerial = 0;
}

unsigned tradeSessionSerial()
{
    return sessionSerial;
}

void nextTradeSession()
{
    ++sessionSerial;
}

void wipeTradePass()
{
    explicit_bzero(TRADEPASS, sizeof TRADEPASS);
}

void clearTradeSession()
{
    explicit_bzero(g_head, sizeof g_head);
    explicit_bzero(R11155, sizeof R11155);
    explicit_bzero(R11103, sizeof R11103);
    explicit_bzero(PARAM11925, sizeof PARAM11925);
    explicit_bzero(TRADE_ACCOUNT, sizeof TRADE_ACCOUNT);
    wipeTradePass();
    nextTradeSession();
    base::NotificationCenter::defaultCenter().post(WT_kSessionEndNotification);
}
