#pragma once

#include <string>
#include <vector>

// The output of a script runner cut into one block per step, each starting with the step's "> " line.
std::vector<std::string> scriptSteps(const std::string& output);
// What a step printed after its "> " line: its failure, if any, and the screen.
std::string screenOf(const std::string& step);
