/*
 * Gives widget tests a headless window to work in: show() puts a view there and steps the host
 * once, and the helpers pick out its recorded drawing and look up named colours.
 */
#pragma once

#include "Graphics/Recording.h"
#include "Hosts/HeadlessHost.h"
#include "Resources/ImageLibrary.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "tests/Support/DrawnOps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

// A window on the manual clock with the named images in place.
class WidgetTest : public testing::Test {
protected:
    WidgetTest() { res::installImages(); }

    template <class T>
    T* show(std::unique_ptr<T> view)
    {
        // Ownership moves to the window, so the returned pointer is good only while the view lives
        // there.
        T* raw = host.window().addSubview(std::move(view));
        host.step();
        return raw;
    }

    static std::vector<const gfx::DrawOp*> opsOf(const gfx::Recording& recording, const ui::View* view,
                                                 gfx::DrawOp::Kind kind)
    {
        return testing_support::opsOf(recording, view, kind);
    }

    static gfx::Color colour(std::string_view key) { return *ColorConstant::Instance().getColorWith(key); }

    ui::HeadlessHost host;
};
