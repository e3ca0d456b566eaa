#include "platform/ui/Geometry.h"
#include "platform/ui/DeviceProfile.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(GeometryTest, RectSetOperations) {
    struct Case {
        const char* name;
        Rect a, b;
        Rect intersection;
        Rect united;
    };
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {"touching edges do not intersect", {0, 0, 10, 10}, {10, 0, 5, 5}, {}, {0, 0, 15, 10}},
        {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
        {"apart", {0, 0, 1, 1}, {5, 5, 1, 1}, {}, {0, 0, 6, 6}},
        {"negative size is normalised", {10, 10, -10, -10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {"union with an empty rect", {0, 0, 0, 0}, {5, 5, 2, 2}, {}, {5, 5, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.intersection(c.b), c.intersection);
        EXPECT_EQ(c.a.intersects(c.b), !c.intersection.isEmpty());
        EXPECT_EQ(c.a.united(c.b), c.united);
    }
}

TEST(GeometryTest, ContainsIsHalfOpen) {
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.contains(Point{10, 20}));
    EXPECT_TRUE(r.contains(Point{39.999, 59.999}));
    EXPECT_FALSE(r.contains(Point{40, 30}));
    EXPECT_FALSE(r.contains(Point{20, 60}));
    EXPECT_FALSE(r.contains(Point{9.999, 30}));
}

TEST(GeometryTest, InsetsAndAccessors) {
    Rect r{10, 20, 100, 50};
    EXPECT_EQ(r.insetBy(5, 10), (Rect{15, 30, 90, 30}));
    EXPECT_EQ(r.inset({1, 2, 3, 4}), (Rect{12, 21, 94, 46}));
    EXPECT_EQ(r.insetBy(-5, -5), (Rect{5, 15, 110, 60}));
    EXPECT_EQ(r.center(), (Point{60, 45}));
    EXPECT_EQ(r.maxX(), 110);
    EXPECT_EQ(r.maxY(), 70);
    EXPECT_EQ(r.withWidth(7), (Rect{10, 20, 7, 50}));
    EXPECT_EQ((Rect{0.5, 0.2, 10.2, 1.5}.integral()), (Rect{0, 0, 11, 2}));
}

TEST(GeometryTest, ColoursFromComponentsAndHex) {
    Color c = Color::fromRGB255(73, 138, 44);
    EXPECT_EQ(c.red255(), 73);
    EXPECT_EQ(c.green255(), 138);
    EXPECT_EQ(c.blue255(), 44);
    EXPECT_EQ(c.a, 1);
    EXPECT_EQ(c.hex(), "#498A2C");
    EXPECT_EQ(Color::fromHex(0xFF8000), Color::fromRGB255(255, 128, 0));
    EXPECT_EQ(Color::black().withAlpha(0.5).hex(), "#00000080");
    EXPECT_TRUE(Color::clear().isClear());
    EXPECT_FALSE(Color::white().isClear());
}

TEST(GeometryTest, TransformsComposeInOrder) {
    auto t = AffineTransform::scale(2, 3).concat(AffineTransform::translation(10, 20));
    EXPECT_EQ(t.apply({1, 1}), (Point{12, 23}));
    EXPECT_TRUE(AffineTransform::identity().isIdentity());
    EXPECT_FALSE(t.isIdentity());
}

TEST(GeometryTest, FontLineHeight) {
    EXPECT_DOUBLE_EQ(Font::system(14).lineHeight(), 16.702);
    EXPECT_DOUBLE_EQ(Font::boldSystem(20).lineHeight(), 23.86);
}

TEST(DeviceProfileTest, DefaultsAndScreenModes) {
    TestApp app;
    auto& device = DeviceProfile::current();
    EXPECT_EQ(device.screenBounds(), (Rect{0, 0, 320, 568}));
    EXPECT_EQ(device.screenPixelSize(), (Size{640, 1136}));
    EXPECT_TRUE(device.isTallScreen());
    EXPECT_EQ(device.scale(), 2);
    EXPECT_EQ(device.systemVersion(), 8.0);
    EXPECT_EQ(device.applicationFrame(), (Rect{0, 20, 320, 548}));

    device.setScreenPixelSize({640, 960});
    EXPECT_EQ(device.screenBounds(), (Rect{0, 0, 320, 480}));
    EXPECT_FALSE(device.isTallScreen());
    device.setSystemVersion("6.1.3");
    EXPECT_DOUBLE_EQ(device.systemVersion(), 6.1);
    EXPECT_EQ(device.systemMajorVersion(), 6);
    EXPECT_EQ(device.systemVersionString(), "6.1.3");
}

TEST(DeviceProfileTest, EachAppHasItsOwn) {
    {
        TestApp app;
        DeviceProfile::current().setSystemVersion("7.0");
    }
    TestApp fresh;
    EXPECT_EQ(DeviceProfile::current().systemVersion(), 8.0);
}

TEST(GeometryTest, DumpsPrintNumbersWithAtMostTwoDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},           {320, "320"},
        {37.5, "37.5"},     {230.25, "230.25"},
        {19.088, "19.09"},  {66.666666, "66.67"},
        {0.1 + 0.2, "0.3"}, {-12.004, "-12"},
        {-0.001, "0"},      {1e12, "1000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
    EXPECT_EQ(formatRect({96.666666, 20, 66.666666, 19.088}), "(96.67,20,66.67,19.09)");
}

} // namespace
