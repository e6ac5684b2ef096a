/*
 * Reads the home screen's icon list from a property list and computes where each icon stands in a
 * four-column grid.
 */
#include "Market/ViewController/IconBtnFile.h"

#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"

#include <algorithm>
#include <cmath>

std::vector<IconBtnFile::Icon> IconBtnFile::read(const std::string& path)
{
    const fnd::plist::Value file = fnd::plist::readFile(path);
    const fnd::plist::Value::Array* images = file.get("ICONBTN").array();
    const fnd::plist::Value::Array* tags = file.get("BTNTAG").array();
    std::vector<Icon> icons;
    if (!images || !tags)
        return icons;
    // Pairs go by position, so an entry without a partner in the other array is dropped.
    const size_t count = std::min(images->size(), tags->size());
    for (size_t i = 0; i < count; ++i)
        icons.push_back({ (*images)[i].toString(), int((*tags)[i].toInt(0)) });
    return icons;
}

std::vector<IconBtnFile::Icon> IconBtnFile::bundled()
{
    return read(fnd::Paths::bundlePath("IconBtn.plist"));
}

int IconBtnFile::margin(double width)
{
    // Two margins per column share the spare width, cut to whole points: 375 wide gives 135 / 8,
    // so 16.
    return int(std::trunc((width - kColumns * kIconWidth) / 8.0));
}

gfx::Rect IconBtnFile::iconFrame(int index, double width)
{
    const int m = margin(width);
    // At width 320, index 5 is column 1, row 1: x 90, y 116.
    const double x = (index % kColumns) * (2 * m + kIconWidth) + m;
    const double y = (index / kColumns) * (kRowGap + kIconHeight) + kTop;
    return { x, y, kIconWidth, kIconHeight };
}
