#include "ui/KWCommonMethod.h"
#include "ui/NRStorageDataTool.h"

#include "platform/core/PlistFile.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::Color;

TEST(KWColorWithHexString, ReadsPairsAfterTheOptionalPrefixes) {
    const Color grey = Color::fromRGB255(71, 71, 71);
    struct Case {
        const char* text;
        Color expected;
    } cases[] = {
        {"#474747", grey},
        {"0x474747", grey},
        {"0X474747", grey},
        {"  474747\n", grey},
        {"\u3000474747\u00A0", grey}, // full-width and no-break spaces are white space too
        {"474747", grey},
        {"#bfc1c2", Color::fromRGB255(0xbf, 0xc1, 0xc2)},
        {"#47474", Color::clear()},     // five digits after "#"
        {"0x#4747470", Color::clear()}, // seven characters once the prefixes are gone
        {"zz0000", Color::black()},     // a pair that is not hexadecimal reads as 0
        {"", Color::clear()},
        {"47474", Color::clear()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KWColorWithHexString(c.text), c.expected) << c.text;
}

TEST(KWColorFromHexString, ReadsOneNumberSkippingHashes) {
    struct Case {
        const char* text;
        Color expected;
    } cases[] = {
        {"#FF8000", Color::rgba(1, 128 / 255.0, 0, 1)},
        {"##474747", Color::fromRGB255(71, 71, 71)},
        {"0x10", Color::fromRGB255(0, 0, 16)},
        {"", Color::black()},
        {"#xyz", Color::black()},
        {"#12FFFFFFFF", Color::white()}, // past 32 bits the scanner clamps
    };
    for (const auto& c : cases)
        EXPECT_EQ(KWColorFromHexString(c.text), c.expected) << c.text;
    EXPECT_EQ(KWStringFromInteger(-42), "-42");
}

TEST(KWCommonMethod, BorderAndPureImage) {
    TestApp app;
    auto view = std::make_shared<platform::View>();
    KWCommonMethod::addBorder(*view, 0.5, Color::red(), 4);
    EXPECT_EQ(view->layer().borderWidth, 0.5);
    EXPECT_EQ(view->layer().borderColor, Color::red());
    EXPECT_EQ(view->layer().cornerRadius, 4);
    EXPECT_TRUE(view->clipsToBounds());

    auto image = KWCommonMethod::pureImageFromColor(Color::blue());
    EXPECT_EQ(image->pixelSize().width, 1);
    EXPECT_EQ(image->fillColor(), Color::blue());
}

TEST(NRStorageDataTool, ReplacesTheFileAndKeepsItWhenAWriteFails) {
    TestApp app;
    const auto documents = app.context().sandbox().documents();
    const auto file = documents / "eleWork.plist";
    ASSERT_TRUE(NRStorageDataTool::storageDataWithDict({{"list", {1, 2}}}, "eleWork.plist"));
    ASSERT_TRUE(NRStorageDataTool::storageDataWithDict({{"list", {3}}, {"time", "0"}}, "eleWork.plist"));
    EXPECT_EQ(platform::PlistFile(file).read(), (platform::Json{{"list", {3}}, {"time", "0"}}));
    const auto kept = std::filesystem::file_size(file);

    // Writing that very file fails half-way (the disk takes no more than the old file's size): the last
    // good file stays whole, and no temporary file is left beside it.
    const platform::Json large{{"list", std::string(4 * kept, 'x')}};
    {
        ScopedFileSizeLimit limit(kept);
        EXPECT_FALSE(NRStorageDataTool::storageDataWithDict(large, "eleWork.plist"));
    }
    EXPECT_EQ(platform::PlistFile(file).read(), (platform::Json{{"list", {3}}, {"time", "0"}}));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(documents))
        ++files;
    EXPECT_EQ(files, 1);

    // Once writes go through again, so does the store.
    EXPECT_TRUE(NRStorageDataTool::storageDataWithDict(large, "eleWork.plist"));
    EXPECT_EQ(platform::PlistFile(file).read(), large);
}

} // namespace
