#include "tests/resources/LibraryFixture.h"

#include "platform/ui/Label.h"
#include "resources/MyTableViewCell.h"

std::vector<std::vector<std::string>> LibraryFixture::shownSections() const {
    std::vector<std::vector<std::string>> sections;
    for (int s = 0; s < table()->numberOfSections(); ++s) {
        sections.emplace_back();
        for (int r = 0; r < table()->numberOfRowsInSection(s); ++r) {
            auto cell = std::dynamic_pointer_cast<MyTableViewCell>(table()->cellForRowAtIndexPath({s, r}));
            sections.back().push_back(cell ? cell->titleTimeLab()->text() : "-");
        }
    }
    return sections;
}
