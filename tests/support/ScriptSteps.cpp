#include "tests/support/ScriptSteps.h"

std::vector<std::string> scriptSteps(const std::string& output) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t next = output.find("\n> ", at);
        out.push_back(output.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
        at = next == std::string::npos ? output.size() : next + 1;
    }
    return out;
}

std::string screenOf(const std::string& step) {
    const std::size_t end = step.find('\n');
    return end == std::string::npos ? std::string() : step.substr(end + 1);
}
