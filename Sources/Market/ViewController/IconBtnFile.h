#pragma once

#include "Graphics/Geometry.h"

#include <string>
#include <vector>

// The home screen's icons as the bundle's "IconBtn.plist" lists them: the parallel arrays
// "ICONBTN" (image names) and "BTNTAG" (icon tags, numbers or numeric texts); the shorter array
// counts, and a missing file or key gives no icons. Also the grid the icons are laid out in.
class IconBtnFile {
public:
    struct Icon {
        std::string image;
        int tag { 0 };
    };

    static constexpr int kColumns = 4;
    static constexpr double kIconWidth = 60;
    static constexpr double kIconHeight = 80;
    static constexpr double kRowGap = 24;
    static constexpr double kTop = 12;

    static std::vector<Icon> read(const std::string& path);
    // "IconBtn.plist" of the bundle, read whole each time.
    static std::vector<Icon> bundled();

    // The margin left of the first column: 10 on a screen 320 points wide.
    static int margin(double width);
    static gfx::Rect iconFrame(int index, double width);
};
