#pragma once

#include "Market/DataProvider/DataEngineOberverInterface.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DataEngine;

// Until the screens exist, the headless program walks through what a user's first minute would
// ask of the market engine (the index row, a quote, its intraday chart, its day K-lines with
// their averages, a ranking page) and prints what came back, one step after another's answer.
class HeadlessTour : public DataEngineOberverInterface {
public:
    HeadlessTour(DataEngine& engine, std::string code);
    ~HeadlessTour() override;

    void start();
    bool finished() const { return m_step >= m_steps.size(); }
    // Called once the last answer has been printed.
    std::function<void()> onFinished;

    void responseIndex(void*) override;
    void responseDynamic(void*) override;
    void responseMinute(int32_t kind) override;
    void responseKline(void*) override;
    void responseList(void*) override;

private:
    struct Step {
        const char* answer;  // the callback that ends the step
        std::function<void()> ask;
    };
    bool expecting(std::string_view answer) const;
    void answered(std::string_view answer);
    void next();

    DataEngine& m_engine;
    std::string m_code;
    std::vector<Step> m_steps;
    size_t m_step { 0 };
    bool m_started { false };
};
