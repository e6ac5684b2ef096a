/*
 * Passes notices to the installed trade side through current(); without one, NoNotices writes the
 * message to the system log.
 */
#include "Market/CustomClasses/TradeNotices.h"

#include "Core/Installed.h"
#include "Core/Log.h"

namespace {

class NoNotices final : public TradeNotices {
public:
    void showInfo(const std::string& message) override { base::log::system("--no trade side: %s--", message.c_str()); }
};

using InstalledNotices = base::Installed<TradeNotices, NoNotices>;

} // namespace

void TradeNotices::install(TradeNotices* notices)
{
    InstalledNotices::install(notices);
}

TradeNotices& TradeNotices::current()
{
    return InstalledNotices::current();
}
