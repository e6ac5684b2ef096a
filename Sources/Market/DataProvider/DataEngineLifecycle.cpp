#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Foundation/Dates.h"
#include "Foundation/Reachability.h"
#include "Foundation/Text.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "Market/DataProvider/NetworkAlertView.h"
#include "UI/Application.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kBrokerCode = "8";
constexpr const char* kBundleVersion = "1.0.0";
constexpr double kSweepInterval = 2.3;

// Deployment values are settings: the environment names them, the defaults point at loopback.
std::string setting(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// "host:port" or "[v6]:port" less its port: the help page lives on another port of that host.
std::string withoutPort(const std::string& host)
{
    if (host.starts_with('['))
        return host.substr(0, host.find(']') == std::string::npos ? host.size() : host.find(']') + 1);
    return host.find(':') == host.rfind(':') ? host.substr(0, host.find(':')) : host;
}

} // namespace

// Construction after the field defaults: the order matters, saved values replace defaults.
void DataEngine::initLifecycle()
{
    ProName = "中国云岫证券";
    QSName = "云岫证券";
    fnd::safeCopy(charQS, QSName, fnd::Charset::UTF8);
    flag = std::string(kBrokerCode);
    QSSX = "ZQ" + flag;
    const std::string news = setting("QEL_NEWS_HOST", "127.0.0.1");
    QSHome = "http://" + news + "/wap/html/1/qs/" + flag + "/index.html";
    QSHelp = "http://" + withoutPort(news) + ":" + setting("QEL_HELP_PORT", "12345") + "/wap/html/1/qs/" + flag
        + "/iphon/index.html";
    probeURL = setting("QEL_PROBE_URL", "http://127.0.0.1:12345/");
    reachabilityFlags = [] { return fnd::Reachability::defaultRouteFlags(); };
    fnd::safeCopy(tradeUserData->PROTECTOR.minutes, "15", fnd::Charset::GB18030);
    fnd::safeCopy(tradeUserData->PROTECTOR.row, "9", fnd::Charset::UTF8);

    strCurVerNo = kBundleVersion;

    loadUserData();

    isonce = true;
    if (timeout)
        timeout->invalidate();
    timeout.reset();

    InitUserInfo();
    InitFieldSettings();

    requestObserver.clear();
    m_health->forgetFailures();
    isCreatNewSockCtx = true;
    if (!m_health->hasNetworkAlert())
        setNetworkAlert(std::make_unique<NetworkAlertView>());
    // Until the server list is in, the start-up step to repeat is its request; the shell adds
    // its own later steps.
    repeatStartupStep = [this] {
        if (bInitStatus)
            requestServerlist(0);
    };
    // The dispatch servers go into the socket layer from Instance(): engines built by tests
    // leave the process-wide list alone.
}

void DataEngine::dealloc()
{
    if (released)
        return;
    released = true;
    m_outbox->requestQueue().clear();
    requestObserver.clear();
    {
        std::lock_guard lock(rcvdLock);
        _rcvdBytes.clear();
    }
    setNetworkAlert(nullptr);
    listeningTimer.invalidate();
    for (base::TimerHandle* timer : { &updatetimer1, &updatetimer2, &updatetimer3, &updatetimer4, &updatetimer5,
                                      &updatetimer6 })
        timer->invalidate();
    if (timeout)
        timeout->invalidate();
    if (!m_savedForEnd)
        saveUserData();
    stopSaveRetries();
    m_sayUnsaved.invalidate();
    serverAddrlist.clear();
    wtserverAddrlist.clear();
}

void DataEngine::InitTimer()
{
    auto& loop = base::RunLoop::main();
    auto tick = [this](base::Timer& timer) { updatehandleTimer(timer); };
    // Start-up has just asked for everything of the broker's day.
    m_breaks->takeDayAsCurrent();
    updatetimer1 = loop.scheduleTimer(t1, true, tick);
    updatetimer2 = loop.scheduleTimer(t2, true, tick);
    updatetimer3 = loop.scheduleTimer(t3, true, tick);
    updatetimer4 = loop.scheduleTimer(t4, true, tick);
    updatetimer5 = loop.scheduleTimer(t5, true, tick);
    updatetimer6 = loop.scheduleTimer(t6, true, tick);
    listeningTimer = loop.scheduleTimer(kSweepInterval, true, [this](base::Timer& timer) { timerListening(timer); });
}

void DataEngine::setProgressBarValue(int step)
{
    progFlag = step;
}

bool DataEngine::checkNetworkStatus(int& networkType)
{
    networkType = 0;
    std::optional<uint32_t> flags = reachabilityFlags ? reachabilityFlags() : fnd::Reachability::defaultRouteFlags();
    if (!flags) {
        QEL_TRACE("Error. Could not recover network reachability flags");
        return true;
    }
    const bool reachable = *flags & fnd::Reachability::Reachable;
    const bool needsConnection = *flags & fnd::Reachability::ConnectionRequired;
    networkType = (*flags & fnd::Reachability::TransientConnection) ? 0 : 1;
    // Only whether the probe could start counts; its answer is not waited for.
    const bool started = !probeURL.empty() && fnd::Reachability::probe(probeURL, nullptr) != 0;
    return reachable && !needsConnection && started;
}

bool DataEngine::isWebAddress(const std::string& address)
{
    auto startsWith = [&address](std::string_view scheme) {
        if (address.size() <= scheme.size())
            return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i])
                return false;
        return true;
    };
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7F)
            return false;
    return startsWith("http://") || startsWith("https://");
}

bool DataEngine::openDownloadAddress() const
{
    if (!isWebAddress(downloadaddrs)) {
        base::log::system("--下载地址不是网页地址, 不打开--");
        return false;
    }
    return ui::Application::Instance().openURL(downloadaddrs);
}
