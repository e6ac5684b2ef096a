/*
 * Ends a launch that did not get the documents folder, and returns 1 on each path. The reason goes
 * to stderr first, so it is there even without a window. Only a folder in use, in a run that is
 * not headless, goes on to start a host whose delegate shows one alert; closing the alert stops
 * the host and lets run return.
 */
#include "FolderInUse.h"

#include "Core/Log.h"
#include "Foundation/FolderLock.h"
#include "Foundation/Paths.h"
#include "Graphics/Font.h"
#include "Hosts/SdlHost.h"
#include "UI/AlertView.h"
#include "UI/Application.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// A launch that only shows why qel cannot start and ends when the alert is closed.
class FolderInUseNotice : public ui::ApplicationDelegate, public ui::AlertViewDelegate {
public:
    FolderInUseNotice(ui::SdlHost& host, std::string message) : m_host(host), m_message(std::move(message)) {}

    void applicationDidFinishLaunching(ui::Application&) override
    {
        ui::AlertView::show(std::make_unique<ui::AlertView>("系统提示", m_message, this, "确定"));
    }
    void clickedButtonAtIndex(ui::AlertView&, int) override { m_host.stop(); }

private:
    ui::SdlHost& m_host;
    std::string m_message;
};

} // namespace

int endFolderInUse(const fnd::FolderLock& lock, bool headless)
{
    const std::string folder = fnd::Paths::documentsFolder();
    // Other states carry their own text in problem() and get no alert.
    if (lock.state() != fnd::FolderLock::State::InUse) {
        std::fprintf(stderr, "qel: documents folder %s\n", lock.problem().c_str());
        return 1;
    }
    // A holder of 0 or less leaves the process number out of the message.
    const std::string holder = lock.holder() > 0 ? " (process " + std::to_string(lock.holder()) + ")" : "";
    std::fprintf(stderr, "qel: documents folder %s is in use by another qel%s; this one ends without touching it\n",
                 folder.c_str(), holder.c_str());
    if (headless)
        return 1;
    ui::SdlHost::prepareProcess();
    gfx::Font::prepareFonts();
    ui::SdlHost host;
    FolderInUseNotice notice(host, "另一个qel正在使用文档目录\n" + folder + "\n本次不启动，文件未改动。");
    host.run(&notice);
    // The application object outlives this function but notice does not, so the pointer to it is
    // cleared before returning.
    ui::Application::Instance().setDelegate(nullptr);
    return 1;
}
