/*
 * Moves a pop-up view vertically in an animation and, when it was put away, hides it at the end if
 * it still stands at this slide's top.
 */
#include "Market/ViewController/MenuSlide.h"

#include "UI/Animator.h"
#include "UI/View.h"
#include "UI/Weak.h"

void slidePopUp(ui::View& menu, double top, double seconds, bool putAway)
{
    menu.setHidden(false);
    ui::Animator& animator = ui::Animator::shared();
    animator.begin("menuSlide", nullptr);
    animator.setDuration(seconds);
    animator.setCurve(ui::AnimationCurve::EaseIn);
    animator.setAutoreverses(false);
    // A later slide that moved it on decides for itself.
    animator.setCompletion([weak = ui::Weak<ui::View>(&menu), top, putAway](bool) {
        // The weak reference yields null if the menu was destroyed during the slide.
        if (ui::View* view = weak.get(); view && putAway && view->frame().y() == top)
            view->setHidden(true);
    });
    gfx::Rect frame = menu.frame();
    frame.origin.y = top;
    menu.setFrame(frame);
    animator.commit();
}
