#pragma once

#include <optional>
#include <string>

// The previous and next buttons of the chart screens: a step to the neighbouring row of the list
// the open security was taken from (DataEngine stk_curType and that list's position), wrapping
// at both ends. The walk keeps no state: the list and the position live in the engine, so a walk
// begun on one screen goes on on the screen it leads to.
//
// step() is the one shared part (find the list, move, check the row, write the fields, choose the
// screen); each screen's member then sends its batch, built from the pieces below, and shows
// the new title.
class SecurityWalk {
public:
    // Where the list rows come from (DataEngine stk_curType).
    enum SourceListType {
        kRankList = 0,
        kIndexGX = 1,
        kPlantList = 2,
        kDdeList = 3,
        kSelfSelList = 4,
        kHistoryList = 5,
        kPoolStockList = 6,
        kPoolList = 7,
        kProductList = 8,
    };
    static constexpr int kStay = -1;

    // How a screen's member differs; the defaults are the stock intraday screen's.
    struct Member {
        int previousTag { 13 };
        int nextTag { 14 };
        bool whileBusy { false };        // steps even while the engine is busy
        bool reloadUnchanged { false };  // a list of one row still reloads it
        bool resetsExRights { true };    // stockERType back to 2 (no adjustment)
        bool writesSecurity { true };    // stk_code, stk_name, stk_type, bar positions, info-mine flag
        bool writesTmpCode { false };    // stk_tmpCode follows the new code
        bool productSources { false };   // watch list, history, else the futures product list
        bool productRowsStay { false };  // rows of the product list stay, whatever list was open
        // Screens for a row of the sector, watch or history list (sources 2, 4, 5), by the row's
        // kind; kStay keeps the row on this screen. Rows of other lists always stay.
        int futuresScreen { 38 };
        int indexScreen { 13 };
        int otherScreen { kStay };
    };

    struct Row {
        std::string code, name;
        int type { -1 };  // -1: the list gives none
        bool infoMine { false };
    };
    struct Step {
        Row row;
        int source { 0 };
        int screen { kStay };
    };

    // Moves by the button's tag and writes the member's fields; none when nothing is to happen
    // (busy, no list, a position outside it, an unchanged position, a row without code or name,
    // a code too long for a request), and then nothing has been written.
    static std::optional<Step> step(int tag, const Member& member);
    // The security the chart screens open (DataEngine stk_code, stk_name, stk_type), the K-line
    // back to day bars with the first indicator and no DDE line.
    static void setOpenSecurity(const std::string& code, const std::string& name, int type);

    static bool isFutures(int type) { return type == 7 || type == 8 || type == 17; }

    // Pieces of the batches, added to the open group pack.
    // The futures contract: its static data, quote and all minute values; the product fields.
    static void addFuturesBatch(const Row& row, bool setsTmpProductCode);
    // An index: static data, quote, rise and fall counts, all minutes.
    static void addIndexBatch(const std::string& code);
    // A stock: static data, quote, the book and the newest 14 ticks when shown, all minutes.
    static void addStockBatch(const std::string& code, bool book, bool ticks);
    // Pops the stepping screen and opens another, both without animation.
    static void leaveFor(int screen);

    // "name code": the name cut to 70 points in the system font, the code as SecurityCode::shown
    // gives it; "" unless both are set.
    static std::string titleText(const std::string& name, const std::string& code);
};
