#include "platform/ui/PickerView.h"
#include "platform/ui/Label.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

// Four wheels like the class picker: grades, then three digit wheels (the first as views).
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    std::vector<std::string> grades{"一年级", "二年级", "三年级"};
    std::vector<std::string> log;

    int numberOfComponentsInPickerView(PickerView&) override { return 4; }
    int numberOfRowsInComponent(PickerView&, int component) override {
        return component == 0 ? int(grades.size()) : component == 1 ? 2 : 10;
    }
    std::optional<std::string> titleForRow(PickerView&, int row, int component) override {
        if (component == 0)
            return grades[std::size_t(row)];
        return std::to_string(row);
    }
    std::shared_ptr<View> viewForRow(PickerView&, int row, int component, std::shared_ptr<View>) override {
        if (component != 1)
            return nullptr;
        auto label = std::make_shared<Label>();
        label->setText("百" + std::to_string(row));
        return label;
    }
    void didSelectRow(PickerView&, int row, int component) override {
        log.push_back(std::to_string(component) + ":" + std::to_string(row));
    }
};

class PickerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        root->addSubview(picker);
        picker->setDataSource(wheels);
        picker->setDelegate(wheels);
    }
    TestApp app;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 320, 568});
    std::shared_ptr<PickerView> picker = std::make_shared<PickerView>(Rect{0, 352, 320, 216});
    std::shared_ptr<Wheels> wheels = std::make_shared<Wheels>();
};

TEST_F(PickerViewTest, LoadsComponentsRowsAndTitles) {
    EXPECT_EQ(picker->numberOfComponents(), 4);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 3);
    EXPECT_EQ(picker->numberOfRowsInComponent(3), 10);
    EXPECT_EQ(picker->numberOfRowsInComponent(4), 0);
    EXPECT_THAT(picker->titlesInComponent(0), ElementsAre("一年级", "二年级", "三年级"));
    EXPECT_EQ(picker->titleForRow(1, 1), "百1"); // a row view's text
    EXPECT_EQ(picker->titleForRow(9, 2), "9");
    EXPECT_EQ(picker->titleForRow(10, 2), "");
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(picker->selectedRowInComponent(c), 0);
}

TEST_F(PickerViewTest, SelectionInCodeAndByHand) {
    picker->selectRow(2, 0);
    picker->selectRow(11, 3); // out of range: ignored
    picker->selectRow(-1, 3);
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_EQ(picker->selectedRowInComponent(3), 0);
    EXPECT_TRUE(wheels->log.empty());

    EXPECT_TRUE(picker->simulateSelectRow(5, 3));
    EXPECT_TRUE(picker->simulateSelectRow(1, 2));
    EXPECT_FALSE(picker->simulateSelectRow(2, 1));
    EXPECT_THAT(wheels->log, ElementsAre("3:5", "2:1"));
    EXPECT_EQ(picker->selectedRowInComponent(3), 5);
    EXPECT_EQ(picker->describe(), "PickerView [\"三年级\" | \"百0\" | \"1\" | \"5\"]");

    picker->setHidden(true);
    EXPECT_FALSE(picker->simulateSelectRow(3, 3));
    EXPECT_EQ(picker->selectedRowInComponent(3), 5);
}

TEST_F(PickerViewTest, ReloadKeepsTheSelectionWithinTheRows) {
    picker->selectRow(2, 0);
    wheels->grades = {"初一"};
    picker->reloadComponent(0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->titleForRow(0, 0), "初一");
    wheels->grades.clear();
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
}

} // namespace
