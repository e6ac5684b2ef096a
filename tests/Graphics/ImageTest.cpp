/*
 * Checks images looked up by name and images decoded from PNG bytes, by drawing them into small
 * contexts and reading pixels back. A failed lookup or decode yields a null image, and a recording
 * attached to the context shows what was drawn.
 */
#include "Graphics/Context.h"
#include "Graphics/Image.h"
#include "Graphics/Recording.h"
#include "Resources/ImageLibrary.h"

#include <gtest/gtest.h>

using namespace gfx;

TEST(Image, UnknownNameIsNullAndDrawsNothing)
{
    Image image = Image::named("no-such-image.png");
    EXPECT_TRUE(image.isNull());
    Context c({ 10, 10 }, 1);
    image.draw(c, Rect { 0, 0, 10, 10 });
    EXPECT_LT(c.pixel(5, 5).a, 0.01);
}

TEST(Image, NamedImagesDrawAtAnySizeAndRecordOnce)
{
    res::installImages();
    Image image = Image::named("seperator.png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), (Size { 320, 27 }));
    Recording recording;
    Context c({ 100, 40 }, 2);
    c.setRecording(&recording);
    image.stretchable(0, 0).draw(c, Rect { 0, 5, 100, 25 });
    // At scale 2 pixel (100, 30) is the point (50, 15), inside the rectangle, while row 2 is y =
    // 1, above its top edge at 5.
    EXPECT_GT(c.pixel(100, 30).a, 0.9);
    EXPECT_LT(c.pixel(100, 2).a, 0.01);
    ASSERT_EQ(recording.size(), 1u);
    EXPECT_EQ(recording.ops()[0].kind, DrawOp::Kind::Image);
    EXPECT_EQ(recording.ops()[0].text, "seperator.png");
    EXPECT_EQ(recording.ops()[0].rect, (Rect { 0, 5, 100, 25 }));
}

TEST(Image, DecodesPngBytesAndStretchesWithCaps)
{
    Context source({ 5, 5 }, 1);
    source.setFillColor(Color::red());
    source.fillRect({ 0, 0, 5, 5 });
    source.setFillColor(Color::blue());
    source.fillRect({ 2, 0, 1, 5 });
    auto png = source.pngBytes();
    Image image = Image::fromBytes(png.data(), png.size());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), (Size { 5, 5 }));

    Context c({ 20, 5 }, 1);
    c.setAntialias(false);
    // A left cap of 2 leaves one stretching column and 2 for the right cap, so columns 2 to 17
    // turn blue.
    image.stretchable(2, 0).draw(c, Rect { 0, 0, 20, 5 });
    EXPECT_EQ(c.pixel(0, 2).hex(), 0xff0000u);
    EXPECT_EQ(c.pixel(10, 2).hex(), 0x0000ffu);  // the middle column stretched
    EXPECT_EQ(c.pixel(19, 2).hex(), 0xff0000u);

    // A signature without a whole chunk must fail like the halved file below.
    const uint8_t junk[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0 };
    EXPECT_TRUE(Image::fromBytes(junk, sizeof junk).isNull());
    EXPECT_TRUE(Image::fromBytes(png.data(), png.size() / 2).isNull());
}
