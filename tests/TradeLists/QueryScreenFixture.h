#pragma once

#include "tests/Support/DealsPage.h"
#include "tests/Support/DrawnOps.h"
#include "tests/TradeEngine/TradeEngineFixture.h"
#include "tests/TradeScreens/TradeNavigationFixture.h"

#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradePacket.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/TradeQueryTable.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "tests/Support/Pixels.h"

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

// The query screens over the real trade registry and the real trade engine without a socket:
// requests stay in the engine's queue (read back opened with a fixed session key) and replies
// are literal texts handed to the engine as if they had come from the server.
class QueryScreens : public trade_screens_test::TradeNavigation {
protected:
    void SetUp() override
    {
        WT_EndInstance();
        WT_ClearServerInfo();
        TradeDataEngine& e = engine();
        e.clearRequestQueue();
        trade_engine_test::fillSession();
        for (int i = 0; i < 16; ++i)
            e.privatepws[i] = uint8_t(0x40 + i);
        e.Judgekey = 1;
        clearEngineLists();
        TradeNavigation::SetUp();
    }
    void TearDown() override
    {
        TradeNavigation::TearDown();
        TradeDataEngine& e = engine();
        e.clearRequestQueue();
        clearEngineLists();
        std::fill(std::begin(e.privatepws), std::end(e.privatepws), 0);
        e.Judgekey = 0;
        clearTradeSession();
    }
    static void clearEngineLists()
    {
        TradeDataEngine& e = engine();
        for (auto& dictionary : e.columnDictionaries)
            dictionary = {};
        e.DRCJ11140.clear();
        e.DRCJCOUNT = 0;
        e.ZCCX11104.clear();
        e.TYPE11104 = 0;
    }
    static TradeDataEngine& engine() { return TradeDataEngine::Instance(); }

    // The reply to the request waiting in the queue, which it takes off as the socket would have.
    void reply(int function, const std::string& fields)
    {
        engine().clearRequestQueue();
        const std::string text = trade_engine_test::soh("8=QEL1.0|21004=" + std::to_string(function) + "|" + fields);
        engine().ExplanFixString(text.c_str(), text.size(), nullptr);
    }
    void giveDictionary(int reply, std::vector<std::string> titles, std::vector<std::string> tags)
    {
        const auto& numbers = TradeDataEngine::kDictionaryReplies;
        const size_t i = size_t(std::find(numbers.begin(), numbers.end(), reply) - numbers.begin());
        engine().columnDictionaries.at(i) = { std::move(titles), std::move(tags) };
    }
    // The command waiting in the engine's queue, opened, with '|' for SOH; "" when none waits.
    std::string pending()
    {
        std::string text;
        std::vector<uint8_t> scratch;
        for (const WTDataBlock& block : engine().requestQueue) {
            text.clear();
            if (block.data.size() > kCommPackHeaderSize)
                openCommand(block.data.data() + kCommPackHeaderSize, block.data.size() - kCommPackHeaderSize,
                            engine().privatepws, scratch, text);
        }
        std::replace(text.begin(), text.end(), '\x01', '|');
        return text;
    }
    // The request's own fields, after the session head.
    std::string pendingFields(const std::string& firstTag)
    {
        const std::string text = pending();
        const size_t at = text.find("|" + firstTag + "=");
        return at == std::string::npos ? text : text.substr(at + 1);
    }

    TradeQueryTable* open(int screen)
    {
        registry->switchCurView(screen);
        settle(0.01);
        return dynamic_cast<TradeQueryTable*>(registry->view_array()[size_t(screen)]);
    }
    void leave()
    {
        navigation.popViewControllerAnimated(true);
        settle(0.01);
    }
    std::string title(TradeQueryTable* screen) { return screen->titleC->titleStr(); }

    // One drawing of the list, as the screen would get it now.
    std::vector<std::string> drawOnce(TradeQueryTable* screen, gfx::Recording* out = nullptr)
    {
        gfx::Recording recording;
        ui::Window::renderView(*screen->listRowView(), 1, &recording);
        std::vector<std::string> texts;
        for (const gfx::DrawOp* op : testing_support::opsOf(recording, screen->listRowView(), gfx::DrawOp::Kind::Text))
            texts.push_back(op->text);
        if (out)
            *out = std::move(recording);
        return texts;
    }
    static bool shows(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The texts of row i on show, first cell first.
    static std::vector<std::string> rowTexts(TradeQueryTable* screen, size_t i)
    {
        std::vector<std::string> texts;
        for (const WT_ITEM& cell : screen->listRowView()->m_rows.at(i).m_items)
            texts.push_back(cell.m_title);
        return texts;
    }
    void touch(gfx::Point from, gfx::Point to)
    {
        host.touchDown(from);
        host.touchMove(to);
        host.touchUp(to);
        host.step();
    }
    // The list lies at the top of the screen's view, under the navigation bar.
    gfx::Point onList(TradeQueryTable* screen, double x, double y)
    {
        return screen->listRowView()->convertPointTo({ x, y }, nullptr);
    }
    // Yellow pixels of page row `row` (from 0) in a snapshot at `scale` of the list at `origin`:
    // left of the fixed first column's edge (75 points) and right of it.
    template <class Shot>
    static std::pair<int, int> yellowInRow(const Shot& shot, gfx::Point origin, double scale, int row)
    {
        int left = 0, right = 0;
        for (double x = 0; x < 320; x += 0.5)
            for (double y = 35.0 * (row + 1) + 8; y < 35.0 * (row + 2) - 8; y += 0.5) {
                const gfx::Color c = shot.pixel(int((origin.x + x) * scale), int((origin.y + y) * scale));
                if (c.r > 0.8 && c.g > 0.8 && c.b < 0.3)
                    ++(x < 75 ? left : right);
            }
        return { left, right };
    }
    // The 2-point rule under the header band, right across, and yellow names in the fixed first
    // column of each of the ten rows and nowhere in the scrolling ones.
    template <class Shot>
    static void expectRuleAndNames(const Shot& shot, gfx::Point origin, double scale)
    {
        const gfx::Color& rule = *ColorConstant::Instance().getColorWith("clrListTitle");
        for (double x : { 1.0, 160.0, 318.0 }) {
            const gfx::Color shown = shot.pixel(int((origin.x + x) * scale), int((origin.y + 34) * scale));
            EXPECT_TRUE(testing_support::colourWithin(rule, shown, 0.06)) << x;
        }
        for (int row = 0; row < 10; ++row) {
            const auto [yellow, yellowRight] = yellowInRow(shot, origin, scale, row);
            EXPECT_GT(yellow, 10) << row;
            EXPECT_EQ(0, yellowRight) << row;
        }
    }
    void swipeUp(TradeQueryTable* s) { touch(onList(s, 160, 300), onList(s, 160, 100)); }
    void swipeDown(TradeQueryTable* s) { touch(onList(s, 160, 100), onList(s, 160, 300)); }
    void tapRow(TradeQueryTable* s, int row) { touch(onList(s, 100, 35.0 * (row + 1) + 17), onList(s, 100, 35.0 * (row + 1) + 17)); }
};

using testing_support::dealsPage;
