#include "Market/ViewController/AccountPhones.h"

#include "UI/Application.h"
#include "Util/Util.h"

#include <cstdlib>

namespace AccountPhones {

std::string hotline()
{
    return Util::customerServiceNumber();
}

std::string serviceNumber()
{
    const char* value = std::getenv("QEL_SERVICE_PHONE");
    return value && *value ? value : "400-000-0001";
}

void dial(const std::string& number)
{
    ui::Application::Instance().openURL("tel:" + number);
}

} // namespace AccountPhones
