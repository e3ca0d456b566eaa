#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Plain value types of the UI stand-in: geometry in points, colours, fonts and the small text enums
// shared by labels, buttons, fields and text metrics.

namespace platform {

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
    Point offsetBy(double dx, double dy) const { return {x + dx, y + dy}; }
};

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size&, const Size&) = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
};

// A rectangle in points. Width and height are kept as set (a negative size is normalised by
// standardized() and by the set operations, as the platform's rect functions do).
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    static constexpr Rect zero() { return {}; }

    friend bool operator==(const Rect&, const Rect&) = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double midX() const { return origin.x + size.width / 2; }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    Rect standardized() const { return {minX(), minY(), maxX() - minX(), maxY() - minY()}; }
    // Half-open, as the platform's point-in-rect test: the right and bottom edges are outside.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool contains(const Rect& r) const {
        return !r.isEmpty() && r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
    }
    bool intersects(const Rect& r) const { return !intersection(r).isEmpty(); }
    // The overlap; an empty rect (zero) when the two do not overlap.
    Rect intersection(const Rect& r) const {
        double x0 = std::max(minX(), r.minX()), x1 = std::min(maxX(), r.maxX());
        double y0 = std::max(minY(), r.minY()), y1 = std::min(maxY(), r.maxY());
        if (x1 <= x0 || y1 <= y0)
            return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect united(const Rect& r) const {
        if (isEmpty())
            return r.standardized();
        if (r.isEmpty())
            return standardized();
        double x0 = std::min(minX(), r.minX()), x1 = std::max(maxX(), r.maxX());
        double y0 = std::min(minY(), r.minY()), y1 = std::max(maxY(), r.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // Shrinks by dx on the left and right and dy on top and bottom (grows for negative values).
    Rect insetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }
    Rect withOrigin(Point p) const { return {p, size}; }
    Rect withSize(Size s) const { return {origin, s}; }
    Rect withX(double v) const { return {v, origin.y, size.width, size.height}; }
    Rect withY(double v) const { return {origin.x, v, size.width, size.height}; }
    Rect withWidth(double v) const { return {origin.x, origin.y, v, size.height}; }
    Rect withHeight(double v) const { return {origin.x, origin.y, size.width, v}; }
    // Rounded outwards to whole points.
    Rect integral() const {
        double x0 = std::floor(minX()), y0 = std::floor(minY());
        return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
    }
};

// A 2-D affine transform (a b c d tx ty), kept as data on a view; the stand-in does not draw.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    bool isIdentity() const { return *this == AffineTransform{}; }
    // this, then t (the platform's concat order).
    AffineTransform concat(const AffineTransform& t) const {
        return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

// A colour as RGBA components in 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static constexpr Color fromRGB255(int r, int g, int b, double a = 1) {
        return {r / 255.0, g / 255.0, b / 255.0, a};
    }
    // 0xRRGGBB, as the app's hex colour helpers give it.
    static constexpr Color fromHex(std::uint32_t rgb, double a = 1) {
        return fromRGB255(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff), a);
    }
    static constexpr Color white(double w, double a = 1) { return {w, w, w, a}; }

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0, 1}; }

    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }
    // Components rounded to 0..255, for comparing with the RGB values a screen was designed with.
    int red255() const { return int(std::lround(r * 255)); }
    int green255() const { return int(std::lround(g * 255)); }
    int blue255() const { return int(std::lround(b * 255)); }
    // "#RRGGBB" or "#RRGGBBAA" when not opaque, for the screen dump.
    std::string hex() const;
};

// The system font of a size, regular, bold or italic, or a font of the platform's by its name (a literal). An
// italic face is as wide as the regular one.
struct Font {
    double size = 17;
    bool bold = false;
    bool italic = false;
    // Empty for the system font.
    std::string_view name{};

    friend bool operator==(const Font&, const Font&) = default;
    static constexpr Font system(double size) { return {size, false, false}; }
    static constexpr Font boldSystem(double size) { return {size, true, false}; }
    static constexpr Font italicSystem(double size) { return {size, false, true}; }
    static constexpr Font named(std::string_view name, double size) { return {size, false, false, name}; }
    // Line height in points: 1.193 times the size.
    double lineHeight() const;
};

// A range of characters (Unicode code points) in a text, as text fields and views report edits.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// How the screen dumps print numbers: rounded to at most two decimals, without trailing zeros ("37.5",
// "19.09", "0"); a rectangle as "(x,y,width,height)"; a turned or scaled view's transform.
std::string formatNumber(double v);
std::string formatRect(const Rect& r);
// "transform=(a,b,c,d,tx,ty)" with formatNumber's numbers, or "" for the identity.
std::string formatTransform(const AffineTransform& t);

} // namespace platform
