/*
 * Runs a fixed chain of trade requests one at a time and prints what each brings back. The
 * constructor splits the account text into fields and attaches the object to the engine as an
 * observer; the destructor detaches it. start asks for the key exchange, responseD sends the first
 * step once the keys are agreed, and responseC matches each reply to the waiting step before next
 * sends the following one. Success, refusal and failure all end in finish, which calls the
 * caller's callback.
 */
#include "HeadlessTrade.h"

#include "Foundation/Text.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"

#include <cstdio>
#include <sstream>

namespace {

// Positions in the comma-separated account text; the order must stay that of the text.
enum Field { kBroker, kMobile, kCommPassword, kBranch, kAccount, kTradePassword };

const char* orDash(const std::string* text)
{
    return text && !text->empty() ? text->c_str() : "--";
}

} // namespace

HeadlessTrade::HeadlessTrade(TradeDataEngine& engine, const std::string& account) : m_engine(engine)
{
    std::stringstream in(account);
    for (std::string field; std::getline(in, field, ',');)
        m_fields.push_back(field);
    m_engine.observer.attachObserver(this);
}

HeadlessTrade::~HeadlessTrade()
{
    m_engine.observer.deatchObserver(this);
}

void HeadlessTrade::start(std::function<void()> done)
{
    m_done = std::move(done);
    // Without exactly six fields nothing is sent, and the callback still runs at once so that the
    // caller does not wait.
    if (!configured()) {
        finish(nullptr);
        return;
    }
    // The login screen's choices: the bound mobile account and its communication password.
    MobileAccountList mobile;
    mobile.qsname = m_fields[kBroker];
    mobile.mobile = m_fields[kMobile];
    mobile.password = m_fields[kCommPassword];
    // The list is replaced by this one entry, so that index 0 on the next line selects it.
    m_engine.MobileAccountArray.assign(1, mobile);
    m_engine.entrustIndex = 0;
    fnd::safeCopy(TRADEPASS, m_fields[kTradePassword], fnd::Charset::UTF8);

    m_steps = {
        { 11101,
          [this] {
              const char* account = m_fields[kAccount].c_str();
              return m_engine.request11100(m_fields[kTradePassword].c_str(), m_fields[kBranch].c_str(), account, "10",
                                           m_fields[kMobile].c_str(), "0", account, "-1", 1);
          },
          [this] { std::printf("trade: logged in, %zu shareholder accounts\n", m_engine.GDYD1019.size()); } },
        { 11105, [this] { return m_engine.request11104("0", "1", 0); },
          [this] {
              for (const CapitalTableList& row : m_engine.ZCCX11104)
                  std::printf("trade: cash %s, available %s\n", orDash(row.get1077String()), orDash(row.get1078String()));
          } },
        { 11147, [this] { return m_engine.request11146("", "", "0", "10", 0); },
          [this] {
              for (const HoldingTableList& row : m_engine.CGMX11146)
                  std::printf("trade: holding %s %s %s shares\n", orDash(row.get1036String()), orDash(row.get1037String()),
                              orDash(row.get1060String()));
          } },
    };
    // Set before the request goes out, because responseD drops answers that come while it is
    // false.
    m_running = true;
    m_engine.requestD(m_fields[kBroker].c_str(), 0, m_fields[kMobile].c_str(), 2);
}

void HeadlessTrade::responseD(int, void*)
{
    if (!m_running || m_step != 0)
        return;
    if (m_engine.Judgekey != 1) {
        finish("the key exchange was refused");
        return;
    }
    std::printf("trade: keys exchanged with the trade server\n");
    next();
}

void HeadlessTrade::next()
{
    if (m_step >= m_steps.size()) {
        finish(nullptr);
        return;
    }
    if (!m_steps[m_step].ask())
        finish("a request could not be sent");
}

void HeadlessTrade::responseC(int function, void*)
{
    if (!m_running || m_step >= m_steps.size())
        return;
    // A step holds the reply number, one above its request: 11105 answers 11104, so 11104 arriving
    // here is a failure.
    const Step& step = m_steps[m_step];
    if (function == step.reply - 1) {  // a failure comes back under the request's own number
        std::printf("trade: %d failed: %s\n", step.reply - 1, m_engine.Str21009.c_str());
        finish("a request failed");
        return;
    }
    if (function != step.reply)
        return;
    step.show();
    ++m_step;
    next();
}

void HeadlessTrade::finish(const char* why)
{
    // Cleared before the callback runs, so later replies are ignored.
    m_running = false;
    if (why)
        std::printf("trade: stopped: %s\n", why);
    std::fflush(stdout);
    if (auto done = std::move(m_done))
        done();
}
