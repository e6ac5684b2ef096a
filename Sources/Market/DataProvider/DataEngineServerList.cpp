#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Foundation/Text.h"
#include "Market/DataProvider/MarketCommands.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using marketcmd::kServerList;
constexpr uint16_t kDispatchPort = 12346;
constexpr const char* kDispatchHosts[] = { "127.0.0.1", "127.0.0.1", "127.0.0.1" };
constexpr size_t kServerText = 256;
constexpr size_t kServerPart = 50;

// Leading digits as a decimal number, like the C library's atoi but never overflowing: no digits
// give 0, and a number past any port stays past it.
int portNumber(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value > 1000000 ? value : value * 10 + (*text - '0');
    return negative ? -value : value;
}

bool usable(const ServerInfo& server)
{
    return !server.seraddress.empty() && server.port > 0 && server.port <= 65535;
}

// Reads n "address:port" strings; a string whose parts do not fit is left out with a log line.
bool readServers(fnd::ByteReader& r, int n, std::vector<ServerInfo>& out)
{
    for (int i = 0; i < n && r.ok(); ++i) {
        char text[kServerText] {};
        r.str(text, sizeof text, fnd::Charset::UTF8);
        char address[kServerPart] {};
        char port[kServerPart] {};
        if (!r.ok())
            break;
        if (!DataEngine::readStringAddress(text, address, sizeof address, port, sizeof port)) {
            base::log::system("--忽略服务器地址: %.60s--", text);
            continue;
        }
        out.push_back(ServerInfo { address, portNumber(port) });
    }
    return r.ok();
}

} // namespace

std::vector<ServerInfo> DataEngine::dispatchServerList()
{
    std::vector<ServerInfo> given;
    if (const char* value = std::getenv("QEL_DISPATCH")) {
        std::string_view rest(value);
        while (!rest.empty() && given.size() < 3) {
            size_t comma = rest.find(',');
            std::string entry(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            char address[kServerPart] {};
            char port[kServerPart] {};
            ServerInfo server;
            if (readStringAddress(entry.c_str(), address, sizeof address, port, sizeof port))
                server = ServerInfo { address, portNumber(port) };
            if (usable(server))
                given.push_back(server);
            else
                base::log::system("--调度服务器设置无效: %s--", entry.c_str());
        }
    }
    std::vector<ServerInfo> table;
    for (size_t i = 0; i < 3; ++i)
        table.push_back(given.empty() ? ServerInfo { kDispatchHosts[i], kDispatchPort } : given[i % given.size()]);
    // The first server is listed twice, so the random pick favours it.
    table.push_back(table.front());
    return table;
}

void DataEngine::InitSockMangeServerList()
{
    for (const ServerInfo& server : dispatchServerList()) {
        if (!AddServerInfo(server.seraddress.c_str(), static_cast<uint16_t>(server.port))) {
            base::log::system("初始化socket通讯调度服务器列表失败");
            return;
        }
    }
}

void DataEngine::InitSockServerList()
{
    if (serverAddrlist.empty()) {
        base::log::system("未获取到行情服务器列表信息");
        return;
    }
    for (const ServerInfo& server : serverAddrlist) {
        // An entry that cannot name a server is left out rather than ending the load.
        if (!usable(server)) {
            base::log::system("--忽略行情服务器: %s:%d--", server.seraddress.c_str(), server.port);
            continue;
        }
        if (!AddServerInfo(server.seraddress.c_str(), static_cast<uint16_t>(server.port))) {
            base::log::system("初始化socket通讯行情服务器列表失败");
            return;
        }
    }
}

bool DataEngine::readStringAddress(const char* text, char* address, size_t addressCapacity, char* port,
                                   size_t portCapacity)
{
    if (address && addressCapacity)
        address[0] = '\0';
    if (port && portCapacity)
        port[0] = '\0';
    if (!text || !address || !port)
        return false;
    std::string_view whole(text);
    size_t colon = whole.rfind(':');
    std::string_view host = colon == std::string_view::npos ? std::string_view() : whole.substr(0, colon);
    std::string_view number = colon == std::string_view::npos ? whole : whole.substr(colon + 1);
    if (host.size() >= addressCapacity || number.size() >= portCapacity)
        return false;
    host.copy(address, host.size());
    address[host.size()] = '\0';
    number.copy(port, number.size());
    port[number.size()] = '\0';
    return true;
}

void DataEngine::requestServerlist(int mode)
{
    iptype = mode;
    // A new id is saved once the request is out: the disk's flush is no part of the start.
    bool madeDevice = false;
    const std::string id = deviceIdOrNew(madeDevice);
    std::string device = id;
    if (isonce)
        device += "R";
    char deviceid[64] {};
    fnd::safeCopy(deviceid, device, fnd::Charset::UTF8);

    fnd::ByteWriter w(107);
    w.zeros(kHeaderSize);
    w.str(strCurVerNo);
    w.str(deviceid);
    w.str("iphone");
    w.u8(bUserStatus == 0 ? 1 : 0);
    std::vector<uint8_t> packet = w.take();
    setHeader(packet.data(), kServerList, static_cast<int>(packet.size()) - kHeaderSize);
    // No tag kind of its own: the request goes out with the kind last set.
    packet[0] = __ctag;
    sendRequest(packet.data(), static_cast<int>(packet.size()));
    if (madeDevice)
        saveDeviceID(id);
}

void DataEngine::parseServerlistData(const uint8_t* payload, int length)
{
    if (length > 0) {
        fnd::ByteReader r(payload, size_t(length));
        std::vector<ServerInfo> markets;
        std::vector<ServerInfo> trades;
        int16_t n = r.i16();
        bool ok = readServers(r, n, markets);
        int16_t m = ok ? r.i16() : 0;
        ok = ok && readServers(r, m, trades);
        char notice[512] {};
        char version[100] {};
        char download[100] {};
        r.str(notice, sizeof notice, fnd::Charset::UTF8);
        r.str(version, sizeof version, fnd::Charset::UTF8);
        r.str(download, sizeof download, fnd::Charset::UTF8);
        uint8_t update = r.u8();
        uint8_t force = r.u8();
        if (!ok || !r.ok()) {
            base::log::system("--忽略服务器列表--");
            return;
        }
        isonce = false;
        // A count of 0 or less keeps the list of the previous answer.
        if (n > 0) {
            serverAddrlist = std::move(markets);
            if (!serverAddrlist.empty()) {
                fnd::safeCopy(serverAddr, serverAddrlist.front().seraddress, fnd::Charset::UTF8);
                serverPort = serverAddrlist.front().port;
            }
        }
        if (m > 0)
            wtserverAddrlist = std::move(trades);
        loginnews = notice;
        newverno = version;
        downloadaddrs = download;
        isupdate = update == 1;
        isforceupdate = force == 1;
        base::log::system("--解析服务器列表: 行情%d 交易%d--", int(serverAddrlist.size()), int(wtserverAddrlist.size()));
    }
    // The dispatch connection closes; the next send connects to a server of the list then loaded.
    if (bInitStatus)
        netcalls.EndInstance();
}
