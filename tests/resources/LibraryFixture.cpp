#include "tests/resources/LibraryFixture.h"

#include "platform/ui/Label.h"
#include "resources/MyTableViewCell.h"
#include "tests/support/ListRows.h"

std::vector<std::vector<std::string>> LibraryFixture::shownSections() const {
    std::vector<std::vector<std::string>> sections;
    KeepListPlace keep(*table());
    for (int s = 0; s < table()->numberOfSections(); ++s) {
        sections.emplace_back();
        for (int r = 0; r < table()->numberOfRowsInSection(s); ++r) {
            auto cell = scrollToCell<MyTableViewCell>(*table(), {s, r});
            sections.back().push_back(cell ? cell->titleTimeLab()->text() : "-");
        }
    }
    return sections;
}
