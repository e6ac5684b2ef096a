#pragma once

#include "Market/CustomClasses/ViewBase.h"

#include <string>

// What the start-up view needs of the application delegate that owns it.
class MainBGViewOwner {
public:
    virtual ~MainBGViewOwner() = default;
    virtual void setNews(const std::string& news) = 0;
    virtual void requestInitInfoAgain(int step) = 0;
};

// The black view behind the progress screen: it carries the splash image and the start-up
// title, raises the start-up step as the first answers come in, hands the server lists to both
// socket layers, and afterwards polls for stocks new in the user's stock pools.
class MainBGView : public ViewBase {
public:
    MainBGView(const gfx::Rect& frame, MainBGViewOwner* owner);

    void responseServerList(void*) override;
    void responseUITextInfo(void*) override;
    void responseScrollWML(void*) override;
    void responseSPoolConfig(void*) override;
    void responseImageAd(void*) override;
    void responseIndex(void*) override;
    void responseNewMobileLogin(void*) override;
    void responseUpdate(void* timer) override;

private:
    // The step only rises, and only while start-up runs.
    void raiseStep(int step);

    MainBGViewOwner* m_owner;
};
