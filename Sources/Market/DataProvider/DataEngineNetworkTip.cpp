#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"

#include <climits>

namespace {

const char* networkMessage(int status)
{
    switch (status) {
    case 1: return "似乎无法连接到服务器，正在尝试切换服务器，请检查网络是否畅通";
    case 3: return "似乎代理服务器无法连接，程序正在尝试重新连接,请检查网络代理设置是否正确.";
    default: return "似乎网络无法链接，数据通信失败，客户端将重新与服务器建立连接...";
    }
}

} // namespace

// Counts a failure and shows the alert once the count has reached the limit, so that a broken
// connection does not flood the user.
void DataEngine::showNetWorkTip()
{
    base::log::system("de->nNetWorkStatus:%d", nNetWorkStatus);
    if (nNetWorkStatus == 0)
        return;
    const char* message = networkMessage(nNetWorkStatus);
    if (requestFailureCount >= requestMaxFailCount) {
        if (alertNetwork)
            alertNetwork->show("提示", message);
        requestFailureCount = 0;
    }
    ++requestFailureCount;
    base::log::system("requestFailureCount:%d", requestFailureCount);
}

// A parsed batch closes the alert as code does, so the "关闭" rule is not applied.
void DataEngine::dismissNetWorkTip()
{
    if (alertNetwork && alertNetwork->isVisible())
        alertNetwork->dismiss();
}

void DataEngine::alertView(NetworkAlert&, int)
{
    requestFailureCount = 0;
    // Each "关闭" triples the limit; it stops short of overflowing.
    requestMaxFailCount = requestMaxFailCount > INT_MAX / 3 ? INT_MAX : requestMaxFailCount * 3;
}

void DataEngine::setNetworkAlert(std::unique_ptr<NetworkAlert> alert)
{
    if (alertNetwork)
        alertNetwork->dismiss();
    alertNetwork = std::move(alert);
    if (alertNetwork)
        alertNetwork->onButton = [this](NetworkAlert& shown, int index) { alertView(shown, index); };
}
