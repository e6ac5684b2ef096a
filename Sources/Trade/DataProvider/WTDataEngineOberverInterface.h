#pragma once

// What a trade screen hears from the trade engine: every reply by its function number, and the
// end of every key exchange (the result is read from TradeDataEngine::Judgekey).
class WTDataEngineOberverInterface {
public:
    virtual ~WTDataEngineOberverInterface() = default;
    virtual void responseC(int function, void* userobj) { (void)function; (void)userobj; }
    virtual void responseD(int result, void* userobj) { (void)result; (void)userobj; }
};
