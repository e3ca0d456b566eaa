#pragma once

#include <string>
#include <vector>

// The output of a script runner cut into one block per step, each starting with the step's "> " line.
std::vector<std::string> scriptSteps(const std::string& output);
// What a step printed after its "> " line: its failure, if any, and the screen.
std::string screenOf(const std::string& step);

// What a pull-down or pull-up step printed: the screen held past the edge, let go (before any reply), and
// once settled; all empty when the step printed no such stages.
struct PullStages {
    std::string held, letGo, settled;
};
PullStages pullStages(const std::string& step);
// The stages of the first step whose line is exactly `line` ("pull-up").
PullStages pullStagesOf(const std::string& output, const std::string& line);
