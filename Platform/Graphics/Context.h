#pragma once

#include "Graphics/Color.h"
#include "Graphics/Font.h"
#include "Graphics/Geometry.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct _cairo;

namespace gfx {

class Image;
class Recording;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct GradientStop {
    double location { 0 };  // 0…1 along the gradient
    Color color;
};

// A drawing context over Cairo in points. State (colours, line, dash, antialiasing, clip,
// transform) follows save()/restore(). Aliased drawing paints a pixel when its centre lies inside
// the geometry, so a 1-point line at x = 10.5 fills exactly the pixel column 10 at scale 1.
// With a Recording attached, every primitive is also logged for tests.
class Context {
public:
    // Owns a transparent image of size × scale pixels.
    Context(Size size, double scale);
    // Draws into a Cairo context it does not own; scale is the pixels per point already set on it.
    Context(_cairo* cr, double scale);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The context of the drawing pass under way, or null outside one.
    static Context* current();
    class CurrentScope {
    public:
        explicit CurrentScope(Context& context);
        ~CurrentScope();
    private:
        Context* m_previous;
    };

    double scale() const { return m_scale; }
    _cairo* native() const;

    void save();
    void restore();
    void setFillColor(Color color);
    void setStrokeColor(Color color);
    Color fillColor() const;
    Color strokeColor() const;
    void setAlpha(double alpha);
    void setLineWidth(double width);
    double lineWidth() const;
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setAntialias(bool on);
    bool antialias() const;
    // Antialiasing on a coarser grid of samples: a long line costs a third, and at a 2x scale
    // its edge looks the same. For chart curves of hundreds of segments.
    void setCoarseAntialias(bool on);
    void setLineDash(double phase, std::span<const double> lengths);
    void clearLineDash() { setLineDash(0, {}); }

    void translate(double x, double y);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const Transform& t);

    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    void strokeLine(Point a, Point b);

    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point p);
    void curveTo(Point c1, Point c2, Point p);
    void closePath();
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addArc(Point center, double radius, double start, double end, bool clockwise);
    void fillPath(bool evenOdd = false);
    void strokePath();
    void fillAndStrokePath();

    void clipToRect(const Rect& r);
    void clipToPath(bool evenOdd = false);
    Rect clipBounds() const;

    // Fills the clip; colours extend beyond both ends.
    void drawLinearGradient(std::span<const GradientStop> stops, Point start, Point end);

    // Text in a rectangle: one line (truncated or clipped to the width) or wrapped lines for the
    // wrapping modes. The first baseline is rect.y + ascender. Returns the size used.
    Size drawText(std::string_view text, const Rect& rect, const Font& font,
                  TextAlignment alignment = TextAlignment::Left, LineBreakMode mode = LineBreakMode::TailTruncation);
    Size drawText(std::string_view text, Point topLeft, const Font& font);

    void drawImage(const Image& image, const Rect& rect);

    // Logs into recording from now on, in the coordinates in force at this call.
    void setRecording(Recording* recording, const void* owner = nullptr);
    void setRecordingOwner(const void* owner);
    Recording* recording() const;

    // Owned images only.
    int pixelWidth() const;
    int pixelHeight() const;
    Color pixel(int x, int y) const;
    bool writePNG(const std::string& path) const;
    std::vector<unsigned char> pngBytes() const;
    // Premultiplied BGRA rows of the owned image (for a host's texture).
    const unsigned char* pixels() const;
    int stride() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    double m_scale { 1 };
};

} // namespace gfx
