#include "Market/ViewController/AttentionPagePlaceholder.h"

#include "Market/DataProvider/DataEngine.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "Util/SecurityCode.h"

void AttentionPagePlaceholder::loadView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto page = std::make_unique<ui::View>(gfx::Rect { 0, 0, frame.width(), frame.height() });
    page->setBackgroundColor(gfx::Color::white(0.09));
    auto label = std::make_unique<ui::Label>(gfx::Rect { 0, 20, frame.width(), 30 });
    label->setText("关注度");
    label->setTextColor(gfx::Color::whiteColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    page->addSubview(std::move(label));
    setView(std::move(page));
}

void AttentionPagePlaceholder::reset()
{
    setResetStatus(true);
    requestNum = kDaysAsked;
}

void AttentionPagePlaceholder::processRefresh()
{
    DataEngine& engine = DataEngine::Instance();
    const std::string code = engine.stk_code;
    if (code.empty() || !SecurityCode::fitsRequest(code))
        return;
    engine.beginGroupPack();
    engine.requestAttentionTrendPlate(code.c_str(), int16_t(requestNum));
    engine.requestAttentionTrendStock(code.c_str(), int16_t(requestNum));
    if (engine.isRequestIndexInfo) {
        engine.isRequestIndexInfo = false;
        engine.requestIndex();
    }
    engine.endGroupPack();
}
