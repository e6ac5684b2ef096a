#include "Market/CustomClasses/TradeNotices.h"

#include "Core/Log.h"

namespace {

class NoNotices final : public TradeNotices {
public:
    void showInfo(const std::string& message) override { base::log::system("--no trade side: %s--", message.c_str()); }
};

TradeNotices* s_notices = nullptr;

} // namespace

void TradeNotices::install(TradeNotices* notices)
{
    s_notices = notices;
}

TradeNotices& TradeNotices::current()
{
    static NoNotices none;
    return s_notices ? *s_notices : none;
}
