#include "platform/sdk/JsonLineFile.h"

#include "platform/core/WritableFile.h"

#include <fstream>
#include <string>
#include <system_error>

namespace platform {

JsonLineFile::JsonLineFile(std::filesystem::path file) : file_(std::move(file)) {}

bool JsonLineFile::append(const Json& value) {
    const std::string line = value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    auto out = WritableFile::open(file_, WritableFile::Mode::Append);
    return out && out->write(line) && out->close();
}

std::vector<Json> JsonLineFile::read() const {
    std::vector<Json> lines;
    std::lock_guard lock(mutex_);
    std::ifstream in(file_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (auto value = json::parse(line))
            lines.push_back(std::move(*value));
    }
    return lines;
}

} // namespace platform
