// The server-list answer from a dispatch server: arbitrary payloads into the parser, the
// "address:port" splitter and the loading of the socket layer's list.

#include "Foundation/Paths.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"
#include "tests/Support/StubNet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

DataEngine& engine()
{
    static DataEngine* held = [] {
        // The engine's user data goes to a folder of its own, never the user's.
        char folder[] = "/tmp/qel-fuzz-serverlist-XXXXXX";
        if (mkdtemp(folder))
            fnd::Paths::setDocumentsFolder(folder);
        static DataEngine e;
        e.setNetSocketCalls(StubNet::quiet());
        return &e;
    }();
    return *held;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DataEngine& e = engine();
    e.bInitStatus = size % 2;
    e.parseServerlistData(data, static_cast<int>(size));
    e.InitSockServerList();
    ClearServerInfo();

    std::string text(reinterpret_cast<const char*>(data), size);
    char address[50];
    char port[50];
    DataEngine::readStringAddress(text.c_str(), address, sizeof address, port, sizeof port);
    DataEngine::isWebAddress(text);
    return 0;
}
