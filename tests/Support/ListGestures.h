#pragma once

#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/ScrollTableListViewBase.h"
#include "UI/ScrollView.h"

namespace testing_support {

// A list's grid drawn up by a finger that rests before it lifts: it stays where the finger left
// it, with no glide after.
inline void dragListUp(ui::HeadlessHost& host, ScrollTableListViewBase& list, double distance)
{
    const gfx::Rect r = list.m_LScrollV->convertRectTo(list.m_LScrollV->bounds(), nullptr);
    const gfx::Point from { r.midX(), r.midY() + distance / 2 }, to { r.midX(), r.midY() - distance / 2 };
    host.touchDown(from);
    for (int i = 1; i <= 8; ++i) {
        host.step(0.05);
        host.touchMove({ from.x, from.y + (to.y - from.y) * i / 8 });
    }
    host.step(0.3);
    host.touchMove(to);
    host.step(0.3);
    host.touchUp(to);
    host.finishAnimations();
}

} // namespace testing_support
