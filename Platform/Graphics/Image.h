#pragma once

#include "Graphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gfx {

class Context;

// An image by name (drawn by code at any size and scale), or decoded from PNG/JPEG bytes.
// A stretchable image keeps its caps and stretches the middle.
class Image {
public:
    // Draws the image into rect; image carries the caps of a stretchable copy.
    using Drawer = std::function<void(Context& context, const Rect& rect, const Image& image)>;

    Image() = default;
    // Null (and one log line per unknown name) when nothing draws this name.
    static Image named(std::string_view name);
    static void registerNamed(std::string name, Size size, Drawer drawer);
    // The program's named images: the provider registers them before the next lookup.
    static void setProvider(std::function<void()> provider);
    static bool isRegistered(std::string_view name);
    static Image fromBytes(const uint8_t* data, size_t length);
    static Image fromFile(const std::string& path);
    static bool supportsJPEG();

    bool isNull() const { return !m_impl; }
    explicit operator bool() const { return !isNull(); }
    const std::string& name() const;
    Size size() const;
    int leftCapWidth() const { return m_leftCap; }
    int topCapHeight() const { return m_topCap; }
    Image stretchable(int leftCapWidth, int topCapHeight) const;

    void draw(Context& context, const Rect& rect) const;
    void draw(Context& context, Point origin) const { draw(context, Rect { origin, size() }); }
    // Into the current drawing pass; nothing outside one.
    void drawInRect(const Rect& rect) const;

    // Called by Context::drawImage (recorded there).
    void drawInto(Context& context, const Rect& rect) const;

    struct Impl;

private:
    std::shared_ptr<const Impl> m_impl;
    int m_leftCap { 0 };
    int m_topCap { 0 };
};

} // namespace gfx
