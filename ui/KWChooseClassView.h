#pragma once

#include "platform/core/Json.h"
#include "platform/ui/PickerView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Toolbar;
}

// The class picker of the set-up screens: a grade wheel and three digit wheels (hundreds 0-1, tens and
// units 0-9) for the class number. It is the data source and delegate of its wheels and remembers the row
// last chosen on each (0 until a wheel is turned). A tap recognizer without an action sits on it, so taps
// on the picker do not reach the screen behind it.
// Thread rules: main thread only, like every view.
class KWChooseClassView : public platform::View,
                          public platform::PickerViewDataSource,
                          public platform::PickerViewDelegate {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr double kGradeX = 20;
    static constexpr double kGradeWidth = 100;
    static constexpr double kDigitX[3] = {172, 196, 220};
    static constexpr double kDigitWidth = 24;

    // The picker over `frame` with its four wheels as high as the view ("initWithFrame:").
    static std::shared_ptr<KWChooseClassView> create(const platform::Rect& frame);
    KWChooseClassView(Key, const platform::Rect& frame); // for create() only
    std::string className() const override { return "KWChooseClassView"; }

    // The grades, each {"id", "name"}; setting them reloads the grade wheel.
    const platform::Json& grades() const { return grades_; }
    void setGrades(platform::Json grades);
    // The highest class number allowed; setting it reloads the digit wheels without changing their rows.
    int classCount() const { return classCount_; }
    void setClassCount(int count);

    int gradeIndex() const { return gradeIndex_; }
    int classIndex1() const { return classIndex1_; }
    int classIndex2() const { return classIndex2_; }
    int classIndex3() const { return classIndex3_; }

    // The class on the wheels, as "确定" takes it: the grade's id followed by the number text.
    struct Choice {
        std::string code;
        platform::Json grade;
        int number = 0;
    };
    // The class on the wheels when its number is 1 to `classMax`; otherwise the error HUD "班级必须在0-%d之间"
    // shows and there is none. None, silently, when the grade wheel has no grade.
    std::optional<Choice> choose(int classMax) const;

    // The class number on the three digit wheels, one digit each ("%d%d%d": "012", "000").
    std::string classNumberText() const;
    // The grade on the grade wheel; null when the wheel has no grade at its row (the list came empty).
    const platform::Json* selectedGrade() const;

    // The bar above the picker: "取消" on the left, "确定" on the right (each 60 by 40, blue titles),
    // grey, over `frame`; each button runs its action.
    static std::shared_ptr<platform::Toolbar> makeToolbar(const platform::Rect& frame, std::function<void()> cancel,
                                                          std::function<void()> confirm);

    std::shared_ptr<platform::PickerView> gradePicker() const { return gradePicker_.lock(); }
    std::shared_ptr<platform::PickerView> classPicker1() const { return classPicker1_.lock(); }
    std::shared_ptr<platform::PickerView> classPicker2() const { return classPicker2_.lock(); }
    std::shared_ptr<platform::PickerView> classPicker3() const { return classPicker3_.lock(); }

    int numberOfComponentsInPickerView(platform::PickerView& picker) override;
    int numberOfRowsInComponent(platform::PickerView& picker, int component) override;
    std::optional<std::string> titleForRow(platform::PickerView& picker, int row, int component) override;
    void didSelectRow(platform::PickerView& picker, int row, int component) override;

private:
    std::shared_ptr<platform::PickerView> addWheel(double x, double width);
    // 0 for the grade wheel, 1 to 3 for the digit wheels, -1 for none of them.
    int wheelOf(const platform::PickerView& picker) const;

    platform::Json grades_ = platform::Json::array();
    int classCount_ = 0;
    int gradeIndex_ = 0;
    int classIndex1_ = 0;
    int classIndex2_ = 0;
    int classIndex3_ = 0;
    std::weak_ptr<platform::PickerView> gradePicker_;
    std::weak_ptr<platform::PickerView> classPicker1_;
    std::weak_ptr<platform::PickerView> classPicker2_;
    std::weak_ptr<platform::PickerView> classPicker3_;
};
