#pragma once

#include <climits>
#include <functional>
#include <string>

// The engine's network alert: one object for the engine's life. Showing it while it is up only
// replaces its texts; a dismissal from code never runs the button handler.
class NetworkAlert {
public:
    virtual ~NetworkAlert() = default;

    virtual void show(const std::string& title, const std::string& message) = 0;
    virtual void dismiss() = 0;
    virtual bool isVisible() const = 0;

    // A user's tap on a button, with the button's index.
    std::function<void(NetworkAlert&, int)> onButton;
};

// The alert's words for the status that raised it, the same on both connections: 1 no server
// could be reached, 3 the proxy could not, anything else a connection that failed.
inline const char* networkAlertMessage(int status)
{
    switch (status) {
    case 1: return "似乎无法连接到服务器，正在尝试切换服务器，请检查网络是否畅通";
    case 3: return "似乎代理服务器无法连接，程序正在尝试重新连接,请检查网络代理设置是否正确.";
    default: return "似乎网络无法链接，数据通信失败，客户端将重新与服务器建立连接...";
    }
}

// Paces the alert over a run of failures, so a broken connection does not flood the user: a
// failure counted shows it once the count has reached the limit (the first failure to begin
// with), the count then starting again.
inline bool networkAlertDue(int& failures, int limit)
{
    const bool due = failures >= limit;
    failures = due ? 1 : failures + 1;
    return due;
}

// The user's "关闭": the count starts again and the limit triples, short of overflowing.
inline void networkAlertClosed(int& failures, int& limit)
{
    failures = 0;
    limit = limit > INT_MAX / 3 ? INT_MAX : limit * 3;
}
