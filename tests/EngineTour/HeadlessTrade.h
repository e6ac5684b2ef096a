#pragma once

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"

#include <functional>
#include <string>
#include <vector>

class TradeDataEngine;

// The trading half of the headless tour: with a demo account given as
// "broker,mobile,communication password,branch,account,trade password" (the QEL_DEMO_TRADE
// setting), it exchanges keys, logs in and prints the cash and the holdings. The credentials
// are never printed.
class HeadlessTrade : public WTDataEngineOberverInterface {
public:
    HeadlessTrade(TradeDataEngine& engine, const std::string& account);
    ~HeadlessTrade() override;

    bool configured() const { return m_fields.size() == 6; }
    void start(std::function<void()> done);

    void responseC(int function, void* userobj) override;
    void responseD(int result, void* userobj) override;

private:
    struct Step {
        int reply;  // the function number whose reply ends the step
        std::function<bool()> ask;
        std::function<void()> show;
    };
    void next();
    void finish(const char* why);

    TradeDataEngine& m_engine;
    std::vector<std::string> m_fields;
    std::vector<Step> m_steps;
    size_t m_step { 0 };
    bool m_running { false };
    std::function<void()> m_done;
};
