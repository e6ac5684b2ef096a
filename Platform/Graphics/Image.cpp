/*
 * Keeps images of two sorts, bitmaps decoded from PNG or JPEG bytes and drawers registered under a
 * name, and paints either into a context. Lookups by name go through one registry, which runs a
 * waiting provider first. Painting arrives at drawInto(): a bitmap is cut into pieces around its
 * caps, while a drawer's result is taken from kept pixels where drawKept() allows it and drawn
 * directly otherwise. Copies of an image share one Impl; the caps belong to each copy.
 */
#include "Graphics/Image.h"

#include "Core/Log.h"
#include "Foundation/ByteReader.h"
#include "Graphics/Context.h"
#include "Graphics/KeptDrawings.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#if QEL_HAVE_JPEG
#include <csetjmp>
#include <jpeglib.h>
#endif

namespace gfx {

// A drawing by code kept in pixels: one per size, scale and caps it was asked for.
struct Drawn {
    double width;
    double height;
    double scale;
    int leftCap;
    int topCap;
    std::shared_ptr<Context> pixels;
    size_t bytes;
};

// Holds either a bitmap or a drawer. It is reached through pointers to const, so the list of kept
// drawings is mutable to let a draw call add to it.
struct Image::Impl {
    std::string name;
    Size size;
    Drawer drawer;
    // Owned: bitmapImage() hands over its reference and the destructor gives it back.
    cairo_surface_t* bitmap { nullptr };
    mutable std::vector<Drawn> drawn;

    ~Impl()
    {
        if (bitmap)
            cairo_surface_destroy(bitmap);
    }
};

namespace {

// The std::less<> comparators let a string_view be looked up without building a string. drawnBytes
// is what drawKept() holds against the budget, and dropDrawn() sets it back to zero together with
// the lists.
struct Registry {
    std::map<std::string, std::shared_ptr<const Image::Impl>, std::less<>> images;
    std::set<std::string, std::less<>> reported;
    std::function<void()> provider;
    size_t drawnBytes { 0 };
    uint64_t drawings { 0 };
};

// Built on the first call, so registrations made while other statics are being constructed find it
// ready.
Registry& registry()
{
    static Registry r;
    return r;
}

// The program's images come in on the first lookup after their provider is set.
Registry& providedRegistry()
{
    Registry& r = registry();
    if (r.provider) {
        // Taken out and cleared before the call: a provider that looks up a name itself would
        // otherwise come back here and start again. One that it sets meanwhile runs at the next
        // lookup.
        auto provider = std::move(r.provider);
        r.provider = nullptr;
        provider();
    }
    return r;
}

// Takes over the surface on both paths. Cairo reports failure through a surface with an error
// status as well as by null, and such a surface has to be destroyed too. One pixel counts as one
// point of size.
std::shared_ptr<Image::Impl> bitmapImage(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (surface)
            cairo_surface_destroy(surface);
        return nullptr;
    }
    auto impl = std::make_shared<Image::Impl>();
    impl->bitmap = surface;
    impl->size = { double(cairo_image_surface_get_width(surface)), double(cairo_image_surface_get_height(surface)) };
    return impl;
}

// Read position over borrowed bytes; at never passes length, so the subtraction in the PNG read
// callback cannot wrap.
struct ByteSource {
    const uint8_t* data;
    size_t length;
    size_t at;
};

// Larger pictures are refused before anything is allocated for them.
constexpr uint32_t kMaxSide = 4096;

cairo_surface_t* decodePNG(const uint8_t* data, size_t length)
{
    fnd::ByteReader header(data, length);
    // Steps over the 8-byte signature and the 4-byte chunk length to reach the chunk type; width
    // and height come first in IHDR, big-endian.
    header.skip(8);
    header.skip(4);
    std::string_view chunk = header.take(4);
    const uint32_t width = header.u32be(), height = header.u32be();
    if (!header.ok() || chunk != "IHDR" || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    ByteSource source { data, length, 0 };
    return cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int n) {
            auto* s = static_cast<ByteSource*>(closure);
            // Cairo wants exactly n bytes or an error, so a file cut short fails here instead of
            // giving a partial read.
            if (s->length - s->at < n)
                return CAIRO_STATUS_READ_ERROR;
            std::memcpy(out, s->data + s->at, n);
            s->at += n;
            return CAIRO_STATUS_SUCCESS;
        },
        &source);
}

#if QEL_HAVE_JPEG
struct JpegError {
    // Has to stay the first member: the error handler casts libjpeg's pointer to it back to the
    // whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

cairo_surface_t* decodeJPEG(const uint8_t* data, size_t length)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    // libjpeg's own error_exit ends the process, and a replacement must not return, so this one
    // jumps back to the setjmp below.
    error.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    // Silences messages only; warnings are still counted in num_warnings, which decides further
    // down whether the picture is kept.
    error.manager.output_message = [](j_common_ptr) {};
    cairo_surface_t* surface = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface)
            cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    // Fixes the output at three bytes a pixel, which the row buffer and the packing loop count on.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = int(info.output_width), h = int(info.output_height);
    if (w <= 0 || h <= 0 || w > int(kMaxSide) || h > int(kMaxSide)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> row(size_t(w) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = { row.data() };
        const int y = int(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        auto* out = reinterpret_cast<uint32_t*>(pixels + size_t(y) * stride);
        // RGB24 keeps each pixel in one 32-bit word with red above green above blue: bytes 12, 34,
        // 56 in hex become ff123456. Rows are found by Cairo's stride, which may be wider than the
        // pixels.
        for (int x = 0; x < w; ++x)
            out[x] = 0xff000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    const bool damaged = error.manager.num_warnings > 0;  // e.g. cut short: libjpeg pads it grey
    jpeg_destroy_decompress(&info);
    if (damaged) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Tells Cairo that the pixels were written without it, so that it holds on to nothing stale.
    cairo_surface_mark_dirty(surface);
    return surface;
}
#endif

void drawBitmap(Context& context, const Rect& rect, cairo_surface_t* bitmap, Size size, int leftCap, int topCap)
{
    cairo_t* cr = context.native();
    auto piece = [&](Rect from, Rect to) {
        // A cap of zero leaves pieces without width or height, and a target narrower than its caps
        // leaves a negative middle. Skipping them also keeps the scale below from dividing by
        // zero.
        if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0)
            return;
        cairo_save(cr);
        // The clip is set in target coordinates, before the translation and scale. It is needed
        // because a padded source has no end and the paint would otherwise cover everything.
        cairo_rectangle(cr, to.x(), to.y(), to.width(), to.height());
        cairo_clip(cr);
        cairo_translate(cr, to.x(), to.y());
        cairo_scale(cr, to.width() / from.width(), to.height() / from.height());
        // A sub-surface per piece, so filtering never bleeds across a cap's edge.
        cairo_surface_t* part = cairo_surface_create_for_rectangle(bitmap, from.x(), from.y(), from.width(), from.height());
        cairo_set_source_surface(cr, part, 0, 0);
        // Filtering at the border repeats the edge pixels instead of blending in transparent ones.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_surface_destroy(part);
        cairo_restore(cr);
    };
    if (leftCap <= 0 && topCap <= 0) {
        piece({ 0, 0, size.width, size.height }, rect);
        return;
    }
    // The phone's stretchable image: caps stay, the one point after each cap stretches.
    const double lc = std::min<double>(leftCap, size.width), tc = std::min<double>(topCap, size.height);
    // Width 21 with a left cap of 10 gives lc 10, mw 1, rc 10; drawn 100 wide, the columns are 10,
    // 80 and 10. Without a cap on one axis, the whole of that axis stretches.
    const double mw = leftCap > 0 ? 1 : size.width, mh = topCap > 0 ? 1 : size.height;
    const double rc = std::max(0.0, size.width - lc - mw), bc = std::max(0.0, size.height - tc - mh);
    const double xs[4] = { 0, lc, lc + mw, size.width };
    const double ys[4] = { 0, tc, tc + mh, size.height };
    const double xd[4] = { rect.x(), rect.x() + lc, rect.maxX() - rc, rect.maxX() };
    const double yd[4] = { rect.y(), rect.y() + tc, rect.maxY() - bc, rect.maxY() };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            piece({ xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j] },
                  { xd[i], yd[j], xd[i + 1] - xd[i], yd[j + 1] - yd[j] });
}

// Icons and bars are drawn again for every view that shows them and at every start of a screen;
// their pixels are kept instead, within a small budget (the whole set of the home screen at 2x is
// well under it). A larger drawing (a full-screen background) is drawn each time.
constexpr size_t kDrawnBudget = 4 << 20;
// In bytes at four per pixel: 262144 is a square of 256 by 256 device pixels, and the budget holds
// 16 of these.
constexpr size_t kLargestDrawn = 256 << 10;

// Allows for the rounding error that a chain of transforms leaves on a whole number.
bool nearWhole(double v)
{
    return std::fabs(v - std::round(v)) < 1e-6;
}

// Lets everything go at once, as no order of use is kept; images make their pixels again when next
// drawn.
void dropDrawn(Registry& r)
{
    for (auto& [name, impl] : r.images)
        impl->drawn.clear();
    r.drawnBytes = 0;
}

// Paints the kept pixels of a drawing by code, making them first; false where pixels could not
// stand in for the drawing (turned, faded, or placed between device pixels): it is then drawn
// directly.
bool drawKept(Context& context, const Rect& rect, const Image::Impl& impl, const Image& image)
{
    // A recording logs what a drawing does (its texts and strokes); kept pixels would hide that.
    if (context.recording())
        return false;
    cairo_t* cr = context.native();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double scale = m.xx;
    // Only an even, positive scale with no turn or skew passes, since m.xx then describes the
    // whole matrix apart from its translation.
    if (m.xy != 0 || m.yx != 0 || scale <= 0 || m.yy != scale || detail::g_fadedImage)
        return false;
    const double x = scale * rect.x() + m.x0, y = scale * rect.y() + m.y0;
    // Rounded up so that a partly covered last pixel is kept: 10.3 points at scale 2 are 20.6
    // pixels, so 21.
    const double pixelWidth = std::ceil(rect.width() * scale), pixelHeight = std::ceil(rect.height() * scale);
    const size_t bytes = size_t(pixelWidth) * size_t(pixelHeight) * 4;
    if (!nearWhole(x) || !nearWhole(y) || bytes == 0 || bytes > kLargestDrawn)
        return false;
    // The position is no part of the key, because the drawer always paints at 0, 0 here and the
    // result is placed afterwards.
    auto same = [&](const Drawn& d) {
        return d.width == rect.width() && d.height == rect.height() && d.scale == scale && d.leftCap == image.leftCapWidth()
            && d.topCap == image.topCapHeight();
    };
    auto it = std::find_if(impl.drawn.begin(), impl.drawn.end(), same);
    if (it == impl.drawn.end()) {
        Registry& r = registry();
        // This may empty the very list that was just searched, so the iterator is not used again
        // until it is set anew after the push.
        if (r.drawnBytes + bytes > kDrawnBudget)
            dropDrawn(r);
        auto pixels = std::make_shared<Context>(rect.size, scale);
        impl.drawer(*pixels, Rect { 0, 0, rect.width(), rect.height() }, image);
        impl.drawn.push_back({ rect.width(), rect.height(), scale, image.leftCapWidth(), image.topCapHeight(), std::move(pixels), bytes });
        r.drawnBytes += bytes;
        ++r.drawings;
        it = impl.drawn.end() - 1;
    }
    cairo_surface_t* surface = cairo_get_target(it->pixels->native());
    // Finishes pending drawing on the kept surface before it is read as a source.
    cairo_surface_flush(surface);
    cairo_save(cr);
    // Works in device pixels from here on, so kept pixels land one to one without being scaled
    // again; rounding removes the tiny remainder that nearWhole() let through.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface, std::round(x), std::round(y));
    cairo_rectangle(cr, std::round(x), std::round(y), pixelWidth, pixelHeight);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

} // namespace

thread_local bool detail::g_fadedImage = false;

void dropKeptDrawings()
{
    dropDrawn(registry());
}

uint64_t keptDrawingsMade()
{
    return registry().drawings;
}

void Image::setProvider(std::function<void()> provider)
{
    registry().provider = std::move(provider);
}

Image Image::named(std::string_view name)
{
    Registry& r = providedRegistry();
    auto it = r.images.find(name);
    if (it == r.images.end()) {
        // insert() reports true only for a new name, which keeps a view that redraws from filling
        // the log.
        if (r.reported.insert(std::string(name)).second)
            base::log::system("no image named %.*s", int(name.size()), name.data());
        return {};
    }
    Image image;
    image.m_impl = it->second;
    return image;
}

// Uses registry() directly, so a provider can call it without setting off a lookup. Registering a
// name again replaces the entry, while images already handed out keep the earlier Impl alive.
void Image::registerNamed(std::string name, Size size, Drawer drawer)
{
    auto impl = std::make_shared<Impl>();
    impl->name = name;
    impl->size = size;
    impl->drawer = std::move(drawer);
    registry().images[std::move(name)] = std::move(impl);
}

bool Image::isRegistered(std::string_view name)
{
    Registry& r = providedRegistry();
    return r.images.find(name) != r.images.end();
}

// Chooses the decoder by the leading bytes, not by a file name. Fewer than 8 bytes give a null
// image without a log line; a failed decode or an unknown format gives one with it.
Image Image::fromBytes(const uint8_t* data, size_t length)
{
    Image image;
    if (!data || length < 8)
        return image;
    static const uint8_t png[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    if (std::memcmp(data, png, 8) == 0) {
        image.m_impl = bitmapImage(decodePNG(data, length));
    }
#if QEL_HAVE_JPEG
    else if (data[0] == 0xff && data[1] == 0xd8) {
        image.m_impl = bitmapImage(decodeJPEG(data, length));
    }
#endif
    if (!image.m_impl)
        base::log::system("image bytes not decoded (%zu bytes)", length);
    return image;
}

bool Image::supportsJPEG()
{
#if QEL_HAVE_JPEG
    return true;
#else
    return false;
#endif
}

// A file that cannot be opened reads as no bytes and so ends as a null image.
Image Image::fromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromBytes(bytes.data(), bytes.size());
}

const std::string& Image::name() const
{
    // Gives null images a string that outlives the call, as the result is a reference.
    static const std::string none;
    return m_impl ? m_impl->name : none;
}

Size Image::size() const
{
    return m_impl ? m_impl->size : Size {};
}

// Shares the picture and changes only the caps; negative caps count as 0.
Image Image::stretchable(int leftCapWidth, int topCapHeight) const
{
    Image copy = *this;
    copy.m_leftCap = std::max(0, leftCapWidth);
    copy.m_topCap = std::max(0, topCapHeight);
    return copy;
}

void Image::draw(Context& context, const Rect& rect) const
{
    context.drawImage(*this, rect);
}

// Goes through drawImage() rather than drawInto(), so that a recording context sees the image.
void Image::drawInRect(const Rect& rect) const
{
    if (Context* context = Context::current())
        context->drawImage(*this, rect);
}

void Image::drawInto(Context& context, const Rect& rect) const
{
    if (!m_impl)
        return;
    if (m_impl->bitmap)
        drawBitmap(context, rect, m_impl->bitmap, m_impl->size, m_leftCap, m_topCap);
    else if (m_impl->drawer && !drawKept(context, rect, *m_impl, *this))
        m_impl->drawer(context, rect, *this);
}

} // namespace gfx
