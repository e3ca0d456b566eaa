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

PullStages pullStages(const std::string& step) {
    const std::size_t letGo = step.find("\n(let go)\n"), settled = step.find("\n(settled)\n");
    if (letGo == std::string::npos || settled == std::string::npos || settled < letGo)
        return {};
    return {step.substr(0, letGo + 1), step.substr(letGo + 1, settled - letGo), step.substr(settled + 1)};
}

PullStages pullStagesOf(const std::string& output, const std::string& line) {
    for (const auto& step : scriptSteps(output))
        if (step.rfind("> " + line + "\n", 0) == 0)
            return pullStages(step);
    return {};
}
