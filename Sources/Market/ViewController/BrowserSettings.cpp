/*
 * Reads the browser's server names and signing value from the environment, a saved file and the
 * help address DataEngine holds, and answers whether an address belongs to one of those servers.
 * The answer compares host and port together: origin brings both the page and the configured hosts
 * to one "host:port" form first.
 */
#include "Market/ViewController/BrowserSettings.h"

#include "Core/Log.h"
#include "Foundation/Files.h"
#include "Foundation/Url.h"
#include "Market/DataProvider/DataEngine.h"
#include "Util/SavedFiles.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

// "host:port" of an http(s) address, the scheme's port when none is written; empty otherwise.
std::string origin(const fnd::Url& url)
{
    if (!url.isHttp() || !url.hasAuthority)
        return {};
    // Drops a user part, so that a colon in it is not taken for the port's: "u:p@h:8080" leaves
    // "h:8080".
    std::string authority = url.authority.substr(url.authority.find('@') == std::string::npos ? 0 : url.authority.find('@') + 1);
    const std::string host = url.host();
    if (host.empty())
        return {};
    const size_t close = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    std::string port;
    // A colon inside the brackets of an IPv6 host is part of the address: "[::1]" gets the
    // scheme's port, "[::1]:81" gets 81.
    if (colon != std::string::npos && (close == std::string::npos || colon > close))
        port = authority.substr(colon + 1);
    if (port.empty())
        port = url.scheme == "https" ? "443" : "80";
    return host + ":" + port;
}

std::string originOfHost(const std::string& host)
{
    return host.empty() ? std::string() : origin(fnd::Url::parse("http://" + host));
}

// A value kept in a file is used only when no one but its owner can read it; a link is not
// followed out of the documents folder.
std::optional<std::string> signingFromFile(const std::string& path)
{
    fnd::DataRead read = fnd::readDataChecked(path, 4096);
    if (read.status != fnd::ReadStatus::Read)
        return std::nullopt;
    // Mode 0600 passes, 0640 does not: one bit for group or others is enough.
    if ((read.mode & (S_IRWXG | S_IRWXO)) != 0) {
        base::log::system("page signing file ignored: readable by others");
        return std::nullopt;
    }
    std::string value = read.bytes.substr(0, read.bytes.find('\n'));
    while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
        value.pop_back();
    if (value.empty())
        return std::nullopt;
    return value;
}

} // namespace

BrowserSettings& BrowserSettings::Instance()
{
    static BrowserSettings settings;
    return settings;
}

void BrowserSettings::load()
{
    // Comes first, since the other hosts fall back on it.
    newsHost = setting("QEL_NEWS_HOST", "127.0.0.1");
    const fnd::Url help = fnd::Url::parse(DataEngine::Instance().QSHelp);
    helpHost = help.hasAuthority ? help.authority : newsHost;
    accountHost = setting("QEL_ACCOUNT_HOST", newsHost);
    brokerHost = setting("QEL_BROKER_WEB_HOST", newsHost);
    signingValue.reset();
    if (const char* value = std::getenv("QEL_PAGE_SIGNING"); value && *value)
        signingValue = value;
    else
        signingValue = signingFromFile(SavedFiles::path(SavedFileId::PageSigning));
}

bool BrowserSettings::isAllowed(std::string_view url) const
{
    const std::string page = origin(fnd::Url::parse(url));
    if (page.empty())
        return false;
    // A host set without a port stands for port 80, as originOfHost reads it as http; an https
    // page on its default port matches one of these only if it is written with ":443".
    for (const std::string* host : { &newsHost, &helpHost, &accountHost, &brokerHost })
        if (page == originOfHost(*host))
            return true;
    return page == origin(fnd::Url::parse(DataEngine::Instance().QSHome));
}

std::string BrowserSettings::newsAddress(std::string_view path) const
{
    return "http://" + newsHost + std::string(path);
}

std::string BrowserSettings::setting(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}
