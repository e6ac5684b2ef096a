#pragma once

#include "UI/View.h"

class PreNextBtnEvent;
namespace ui {
class Button;
}

// "上一条" and "下一条" side by side, each half the pair's width; a tap goes to the receiver.
class PreNextBtn : public ui::View {
public:
    explicit PreNextBtn(const gfx::Rect& frame);

    void attachEvent(PreNextBtnEvent* receiver) { _event = receiver; }
    void prebtnAction();
    void nextbtnAction();

    ui::Button* prebtn { nullptr };
    ui::Button* nextbtn { nullptr };

protected:
    void drawRect(const gfx::Rect& rect) override;

private:
    PreNextBtnEvent* _event { nullptr };  // not owned
};
