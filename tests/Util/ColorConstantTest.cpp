/*
 * Pins down the table of named colours: each key with its exact components, and which spellings
 * must find nothing. Lookups give pointers into one shared table, so the tests check the identity
 * of the object as well as its values. The component reader is checked apart from the table, with
 * platform colours and with a null colour.
 */
#include "Util/ColorConstant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected row: the key in its exact spelling, and the components as floats.
struct ColorCase {
    const char* key;
    float r, g, b, a;
};

// The whole table as the screens expect it.
const ColorCase kColors[] = {
    { "clrTM", 1, 1, 0.32f, 0 },
    { "clrText", 1, 1, 0.32f, 1 },
    { "clrRise", 1, 0, 0, 1 },
    { "clrFall", 0, 1, 0, 1 },
    { "clrBorder", 0.196f, 0.196f, 0.196f, 1 },
    { "clrWndTitle", 0.37f, 0, 0, 1 },
    { "clrWndText", 1, 1, 0, 1 },
    { "clrPlane", 1, 1, 1, 1 },
    { "clrPriceLine", 1, 1, 1, 1 },
    { "clrPriceAve", 1, 1, 0, 1 },
    { "clrVol", 1, 1, 0, 0.85f },
    { "clrLine1", 0, 1, 1, 1 },
    { "clrLine2", 1, 1, 0, 1 },
    { "clrLine3", 0.87f, 0.23f, 0.84f, 1 },
    { "clrLine4", 0, 1, 0, 1 },
    { "clrCursor", 0.639f, 0.333f, 0.067f, 1 },
    { "clrAmount", 1, 1, 0, 1 },
    { "clrBK", 0, 0, 0, 1 },
    { "clrABK", 0, 0, 0, 0.8f },
    { "clrListTitle", 0.23f, 0.23f, 0.23f, 1 },
    { "clrListItem", 0.15f, 0.15f, 0.15f, 1 },
    { "clrListTitleText", 1, 1, 1, 1 },
    { "clrWhiteText", 1, 1, 1, 1 },
    { "clrWhiteBorder", 0.7f, 0.7f, 0.7f, 0.5f },
    { "clrBkSel", 0.38f, 0.37f, 0.38f, 1 },
    { "BombPanelBk", 1, 1, 0.9f, 1 },
    { "clrBlackText", 0, 0, 0, 1 },
    { "clrBombSelectBk", 0.35f, 0.35f, 1, 1 },
    { "clrRealInfoTitleTopBk", 0.75f, 0.81f, 0.99f, 1 },
    { "clrRealInfoTitleBottomBk", 0.19f, 0.19f, 0.78f, 1 },
    { "CLRINFOTEXT", 0.75f, 0.75f, 0.75f, 1 },
    { "clrkfall", 0, 1, 1, 1 },
    { "clrligtblue", 0.32f, 1, 1, 1 },
    { "clrBlueText", 0, 0.75f, 0.75f, 1 },
    { "clrRiseEx", 0.867f, 0, 0, 1 },
    { "clrFallEx", 0.005f, 0.722f, 0, 1 },
    { "clrPriceFill", 1, 0.514f, 0.153f, 0.73f },
    { "clrPriceFill2", 0.576f, 0.576f, 0.576f, 0.25f },
    { "clrFillBG", 0.094f, 0.055f, 0.027f, 0.6f },
};

TEST(ColorConstant, EveryKeyHasItsExactComponents)
{
    // Ties the length of this list to the table's own count, so a colour added on one side only
    // fails to compile.
    static_assert(sizeof kColors / sizeof kColors[0] == ColorConstant::kColorCount);
    for (const ColorCase& c : kColors) {
        SCOPED_TRACE(c.key);
        const gfx::Color* color = ColorConstant::Instance().getColorWith(c.key);
        // Stops here on a missing key, before the components are read and compared.
        ASSERT_NE(color, nullptr);
        // The start value of -1 matches no expected component, so one that is never written shows
        // up as a failure.
        float r = -1, g = -1, b = -1, a = -1;
        ColorConstant::getCGColorFloat(color, &r, &g, &b, &a);
        // Exact comparison works because the expected values are float literals. Written as a
        // double, 0.196 would not equal the stored float.
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(a, c.a);
    }
}

TEST(ColorConstant, LookupReturnsTheSameObjectEachTime)
{
    EXPECT_EQ(&ColorConstant::Instance(), &ColorConstant::Instance());
    // Callers may compare colours by pointer, as the price colour tests do, so repeated lookups
    // have to give one address.
    EXPECT_EQ(ColorConstant::Instance().getColorWith("clrRise"), ColorConstant::Instance().getColorWith("clrRise"));
    // Shared values stay separate entries of the table.
    EXPECT_NE(ColorConstant::Instance().getColorWith("clrPlane"), ColorConstant::Instance().getColorWith("clrWhiteText"));
}

TEST(ColorConstant, UnknownOrMiscasedKeyGivesNoColour)
{
    // The table's odd spellings are the keys: CLRINFOTEXT, BombPanelBk and clrligtblue exist,
    // while their tidier forms here must not be found. Case and a trailing space count too.
    for (const char* key : { "clrrise", "CLRRISE", "", "clrRise ", "clrInfoText", "clrBombPanelBk", "clrlightblue" })
        EXPECT_EQ(ColorConstant::Instance().getColorWith(key), nullptr) << key;
    // The explicit length of 9 keeps the zero byte and the "x" in the key. A lookup that stopped
    // at the zero would see "clrRise" and wrongly find it.
    EXPECT_EQ(ColorConstant::Instance().getColorWith(std::string("clrRise\0x", 9)), nullptr);
}

TEST(ColorConstant, TransparentKeyPaintsNothing)
{
    // clrTM shares its red, green and blue with clrText, so alpha alone makes it invisible.
    EXPECT_EQ(ColorConstant::Instance().getColorWith("clrTM")->a, 0.0f);
}

TEST(ColorConstant, ComponentsOfPlatformGreyAndNoColour)
{
    float r = -1, g = -1, b = -1, a = -1;
    ColorConstant::getCGColorFloat(ColorConstant::grayColor(), &r, &g, &b, &a);
    EXPECT_EQ((gfx::Color { r, g, b, a }), (gfx::Color { 0.5f, 0.5f, 0.5f, 1 }));
    ColorConstant::getCGColorFloat(ColorConstant::blackColor(), &r, &g, &b, &a);
    EXPECT_EQ((gfx::Color { r, g, b, a }), (gfx::Color { 0, 0, 0, 1 }));
    // The variables still hold black with alpha 1 from the call before, so the alpha of 0 proves
    // that a null colour writes its outputs and does not leave them alone.
    ColorConstant::getCGColorFloat(nullptr, &r, &g, &b, &a);
    EXPECT_EQ((gfx::Color { r, g, b, a }), (gfx::Color { 0, 0, 0, 0 }));
}

} // namespace
