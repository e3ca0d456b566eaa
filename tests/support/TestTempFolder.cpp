#include "tests/support/TestTempFolder.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <system_error>

// Each test's new entries, noted as it ends: what is still there at the end is named with its test.
class TestTempFolder::Watcher : public ::testing::EmptyTestEventListener {
public:
    explicit Watcher(TestTempFolder& folder) : folder_(folder) {}
    void OnTestStart(const ::testing::TestInfo&) override { before_ = folder_.entries(); }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        for (const std::string& entry : folder_.entries())
            if (!before_.contains(entry))
                folder_.leftBy_[entry] = std::string(test.test_suite_name()) + "." + test.name();
    }

private:
    TestTempFolder& folder_;
    std::set<std::string> before_;
};

TestTempFolder::TestTempFolder(const std::string& program) {
    const std::string name = std::filesystem::path(program).filename().string();
    std::string pattern = (std::filesystem::temp_directory_path() / ("hq-tests-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make the test program's temporary folder " + pattern);
    path_ = pattern;
    ::setenv("TMPDIR", path_.c_str(), 1);
}

TestTempFolder::~TestTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::unique_ptr<::testing::TestEventListener> TestTempFolder::watcher() {
    return std::make_unique<Watcher>(*this);
}

int TestTempFolder::finish(int status) {
    const auto left = entries();
    if (!left.empty()) {
        std::cerr << "The tests left " << left.size() << " entr" << (left.size() == 1 ? "y" : "ies")
                  << " behind in their temporary folder " << path_.string() << ":\n";
        for (const std::string& entry : left) {
            const auto by = leftBy_.find(entry);
            std::cerr << "  " << entry << "  (left by "
                      << (by != leftBy_.end() ? by->second : std::string("the program, outside any test")) << ")\n";
            // What a left folder holds says which code wrote there last.
            std::error_code walkError;
            int shown = 0;
            for (std::filesystem::recursive_directory_iterator it(path_ / entry, walkError), end;
                 !walkError && it != end && shown < 8; it.increment(walkError), ++shown)
                std::cerr << "    " << std::filesystem::relative(it->path(), path_).string() << "\n";
        }
        status = status ? status : 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    return status;
}

std::set<std::string> TestTempFolder::entries() const {
    std::set<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
        out.insert(it->path().filename().string());
    return out;
}
