/*
 * Tests the class picker, which has a grade wheel and three single-column class wheels side by
 * side. The fixture places the picker, 216 points high, at the bottom of a 320x568 root view.
 * wheels() returns the four wheels from left to right. The tests cover layout and titles, what
 * setGrades and setClassCount change, and the rule that only a user's turn updates a remembered
 * index. They also check that taps stop at the picker and that a wheel kept after the picker is
 * gone reports no rows.
 */
#include "ui/KWChooseClassView.h"

#include "platform/ui/PickerView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class KWChooseClassViewTest : public ::testing::Test {
protected:
    KWChooseClassViewTest() { root->addSubview(picker); }

    std::vector<std::shared_ptr<PickerView>> wheels() const {
        // Same order as the expected frames in the first test: grade, then the three class wheels.
        return {picker->gradePicker(), picker->classPicker1(), picker->classPicker2(), picker->classPicker3()};
    }

    TestApp app;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 320, 568});
    // 352 + 216 = 568, so the picker's bottom edge meets the root view's bottom edge.
    std::shared_ptr<KWChooseClassView> picker = KWChooseClassView::create({0, 352, 320, 216});
};

TEST_F(KWChooseClassViewTest, FourWheelsAcrossTheWholeHeight) {
    // Frames are in the picker's coordinates. The grade wheel spans x 20 to 120, and the class
    // wheels are 24 points wide, packed at 172, 196 and 220. All four take the picker's full
    // 216-point height.
    const Rect frames[] = {{20, 0, 100, 216}, {172, 0, 24, 216}, {196, 0, 24, 216}, {220, 0, 24, 216}};
    auto all = wheels();
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_TRUE(all[i]) << i;
        EXPECT_EQ(all[i]->frame(), frames[i]) << i;
        EXPECT_EQ(all[i]->numberOfComponents(), 1) << i;
    }
    EXPECT_THAT(picker->gradePicker()->titlesInComponent(0), IsEmpty());
    // The first class wheel offers only "0" and "1"; the other two offer the ten digits.
    EXPECT_THAT(picker->classPicker1()->titlesInComponent(0), ElementsAre("0", "1"));
    for (const auto& digits : {picker->classPicker2(), picker->classPicker3()})
        EXPECT_THAT(digits->titlesInComponent(0), ElementsAre("0", "1", "2", "3", "4", "5", "6", "7", "8", "9"));
}

TEST_F(KWChooseClassViewTest, GradesReloadTheGradeWheelAndTheCountLimitsNoWheel) {
    auto grade = picker->gradePicker();
    EXPECT_THAT(grade->titlesInComponent(0), IsEmpty()); // loaded before the grades came
    // One id is text and one an integer; titles come from each entry's "name", in list order.
    picker->setGrades(Json::array({{{"id", "2014"}, {"name", "一年级"}}, {{"id", 2013}, {"name", "二年级"}}}));
    EXPECT_THAT(grade->titlesInComponent(0), ElementsAre("一年级", "二年级"));

    // The count is stored and read back, but the wheels keep their 2 and 10 rows.
    picker->setClassCount(3);
    EXPECT_EQ(picker->classCount(), 3);
    EXPECT_EQ(picker->classPicker1()->numberOfRowsInComponent(0), 2);
    EXPECT_EQ(picker->classPicker3()->numberOfRowsInComponent(0), 10);

    // Anything but a list counts as no grades.
    picker->setGrades(Json{{"id", "2014"}});
    EXPECT_THAT(grade->titlesInComponent(0), IsEmpty());
}

TEST_F(KWChooseClassViewTest, EachWheelRemembersTheRowLastTurnedTo) {
    picker->setGrades(Json::array({{{"id", "2014"}, {"name", "一年级"}}, {{"id", "2013"}, {"name", "二年级"}}}));
    EXPECT_EQ(picker->gradeIndex(), 0);
    EXPECT_EQ(picker->classIndex1(), 0);
    EXPECT_EQ(picker->classIndex2(), 0);
    EXPECT_EQ(picker->classIndex3(), 0);

    // Selecting in code tells no one; turning a wheel does.
    picker->classPicker3()->selectRow(4, 0);
    // selectRow in code moves the wheel without going through the picker, so classIndex3 stays 0.
    EXPECT_EQ(picker->classIndex3(), 0);
    ASSERT_TRUE(picker->gradePicker()->simulateSelectRow(1, 0));
    ASSERT_TRUE(picker->classPicker1()->simulateSelectRow(1, 0));
    ASSERT_TRUE(picker->classPicker2()->simulateSelectRow(9, 0));
    ASSERT_TRUE(picker->classPicker3()->simulateSelectRow(7, 0));
    // The first class wheel has only rows 0 and 1, so row 2 is refused and classIndex1 keeps its
    // 1.
    EXPECT_FALSE(picker->classPicker1()->simulateSelectRow(2, 0)); // no such row
    EXPECT_EQ(picker->gradeIndex(), 1);
    EXPECT_EQ(picker->classIndex1(), 1);
    EXPECT_EQ(picker->classIndex2(), 9);
    EXPECT_EQ(picker->classIndex3(), 7);
}

TEST_F(KWChooseClassViewTest, TapsOnThePickerStayOnIt) {
    int behind = 0;
    // The recognizer on the root view counts every tap that gets through to it.
    root->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](TapGestureRecognizer&) { ++behind; }));
    EXPECT_TRUE(picker->simulateTap());
    EXPECT_TRUE(picker->classPicker2()->simulateTap());
    EXPECT_EQ(behind, 0);
    // Point (10, 10) lies above the picker, which starts at y 352, so this tap reaches the root
    // view.
    EXPECT_TRUE(root->simulateTapAt({10, 10}));
    EXPECT_EQ(behind, 1);
}

TEST_F(KWChooseClassViewTest, WheelsOutliveNoPicker) {
    // The weak pointer shows the picker was destroyed even though the test still holds one of its
    // wheels.
    std::weak_ptr<KWChooseClassView> gone = picker;
    auto wheel = picker->gradePicker();
    picker->removeFromSuperview();
    picker.reset();
    EXPECT_TRUE(gone.expired());
    // A wheel kept elsewhere asks a data source that is gone: no rows, no crash.
    wheel->reloadAllComponents();
    // Zero components means the wheel's reload found no data source to ask.
    EXPECT_EQ(wheel->numberOfComponents(), 0);
}

} // namespace
