#pragma once

#include "homework/KWHomeWorkListViewController.h"

#include <memory>
#include <string>

// The student's homework tab, root of tab 1 of the student's tab bar, titled "电子作业": the homework sent
// to the student's classes (KWHomeWorkListViewController) with the publishing teacher's avatar and name and
// a done mark for what the student has answered. A row opens the detail, where the student answers.
// Thread rules: main thread only.
class KWHomeWorkStudentViewController : public KWHomeWorkListViewController {
public:
    KWHomeWorkStudentViewController();
    std::string className() const override { return "KWHomeWorkStudentViewController"; }

protected:
    std::string gradeClass() override;
    platform::Rect initialTableFrame() override;
    std::shared_ptr<platform::TableViewCell> cellForRecord(platform::TableView& tableView,
                                                           const platform::Json& record) override;
};
