#pragma once

#include "Trade/View/WTViewBaseController.h"

namespace ui {
class Label;
}

// Trade screen 41, "客户服务": who serves the saved mobile account. The market server is asked
// once, when the view is first built (1903); an empty answer shows the broker's agent line and
// customer-service number instead.
class ServiceInfo : public WTViewBaseController {
public:
    static constexpr const char* kTitle = "客户服务";
    static constexpr const char* kAgent = "客服专员：岚汀证券";
    static constexpr const char* kPhone = "咨询电话：";

    ServiceInfo();

    void responseComService(void*) override;

    ui::Label* firstLine() const { return ts0; }
    ui::Label* secondLine() const { return ts1; }

protected:
    void loadView() override;

private:
    ui::Label* ts0 { nullptr };
    ui::Label* ts1 { nullptr };
};
