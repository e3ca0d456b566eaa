#include "platform/testing/ScriptRunner.h"

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>

namespace platform::testing {

namespace {

constexpr double kLongestWait = 86400;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<int> toInt(const std::string& word) {
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

std::optional<double> toSeconds(const std::string& word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A word as it would be written in a script: quoted when it holds blanks, quotes or nothing.
std::string scriptWord(std::string_view word) {
    bool plain = !word.empty();
    for (char c : word)
        if (isBlank(c) || c == '"' || c == '\\')
            plain = false;
    if (plain)
        return std::string(word);
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::chrono::milliseconds realTime(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

struct StepSpec {
    const char* name;
    ScriptRunner::Action action;
    const char* usage; // what follows the name
};

constexpr StepSpec kSteps[] = {
    {"tap", ScriptRunner::Action::Tap, "TEXT"},
    {"tap-tag", ScriptRunner::Action::TapTag, "N"},
    {"tab", ScriptRunner::Action::Tab, "N"},
    {"back", ScriptRunner::Action::Back, ""},
    {"type", ScriptRunner::Action::Type, "FIELD TEXT"},
    {"alert", ScriptRunner::Action::Alert, "BUTTON"},
    {"wait", ScriptRunner::Action::Wait, "SECONDS"},
    {"show", ScriptRunner::Action::Show, ""},
    {"background", ScriptRunner::Action::Background, ""},
    {"foreground", ScriptRunner::Action::Foreground, ""},
    {"open-url", ScriptRunner::Action::OpenUrl, "URL [APP]"},
    {"quit", ScriptRunner::Action::Quit, ""},
};

std::string stepNames() {
    std::string names;
    for (const auto& spec : kSteps)
        names += (names.empty() ? "" : ", ") + std::string(spec.name);
    return names;
}

ScriptRunner::Parsed parseError(std::string message) {
    return {std::nullopt, std::move(message)};
}

} // namespace

std::optional<std::vector<std::string>> ScriptRunner::split(std::string_view line, std::string* error) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '"')
                inQuotes = false;
            else if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                word += line[++i];
            else
                word += c;
        } else if (isBlank(c)) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == '"')
                inQuotes = true;
            else
                word += c;
        }
    }
    if (inQuotes) {
        if (error)
            *error = "a quote is not closed";
        return std::nullopt;
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

ScriptRunner::Parsed ScriptRunner::parse(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == '#')
        return {};
    std::string error;
    auto words = split(line, &error);
    if (!words)
        return parseError(error);

    const std::string& name = words->front();
    const StepSpec* spec = nullptr;
    for (const auto& s : kSteps)
        if (name == s.name)
            spec = &s;
    if (!spec)
        return parseError(fmt::format("unknown step \"{}\" (steps: {})", name, stepNames()));

    std::vector<std::string> args(words->begin() + 1, words->end());
    const auto usage = [&] {
        std::string text = *spec->usage ? fmt::format("usage: {} {}", spec->name, spec->usage)
                                        : fmt::format("{} takes nothing after it", spec->name);
        if (spec->action == Action::Tap || spec->action == Action::Type || spec->action == Action::Alert)
            text += "; quote a text that holds blanks: \"like this\"";
        return parseError(text);
    };

    Step step;
    step.action = spec->action;
    switch (spec->action) {
    case Action::Back:
    case Action::Show:
    case Action::Background:
    case Action::Foreground:
    case Action::Quit:
        if (!args.empty())
            return usage();
        break;
    case Action::Tap:
    case Action::Alert:
        if (args.size() != 1 || args[0].empty())
            return usage();
        step.texts = std::move(args);
        break;
    case Action::Type:
        if (args.size() != 2 || args[0].empty())
            return usage();
        step.texts = std::move(args);
        break;
    case Action::OpenUrl:
        if (args.empty() || args.size() > 2 || args[0].empty())
            return usage();
        step.texts = std::move(args);
        break;
    case Action::TapTag:
    case Action::Tab: {
        auto n = args.size() == 1 ? toInt(args[0]) : std::nullopt;
        if (!n || (spec->action == Action::Tab && *n < 1))
            return spec->action == Action::Tab ? parseError("usage: tab N, N counted from 1") : usage();
        step.number = *n;
        break;
    }
    case Action::Wait: {
        auto seconds = args.size() == 1 ? toSeconds(args[0]) : std::nullopt;
        if (!seconds || *seconds < 0 || *seconds > kLongestWait)
            return parseError(fmt::format("usage: wait SECONDS, from 0 to {}", kLongestWait));
        step.seconds = *seconds;
        break;
    }
    }
    return {std::move(step), {}};
}

ScriptRunner::ScriptRunner(ScreenDriver& driver, std::ostream& out) : ScriptRunner(driver, out, Options{}) {}

ScriptRunner::ScriptRunner(ScreenDriver& driver, std::ostream& out, Options options)
    : driver_(driver), out_(out), options_(options) {}

bool ScriptRunner::fail(const std::string& message) {
    ++failures_;
    out_ << "! line " << lineNumber_ << ": " << message << "\n";
    return false;
}

bool ScriptRunner::runLine(std::string_view line) {
    ++lineNumber_;
    auto parsed = parse(line);
    if (!parsed.step) {
        if (parsed.error.empty())
            return true;
        out_ << "> " << trim(line) << "\n";
        fail(parsed.error);
        out_ << "\n";
        out_.flush();
        return false;
    }
    const Step& step = *parsed.step;
    // What fell due while the person was deciding comes first (a HUD that hid meanwhile).
    driver_.runUntilIdle();
    out_ << "> " << echo(step, trim(line)) << "\n";
    if (step.action == Action::Quit) {
        quit_ = true;
        out_.flush();
        return true;
    }
    const bool ok = perform(step);
    out_ << driver_.dumpScreen() << "\n";
    out_.flush();
    return ok;
}

bool ScriptRunner::run(std::istream& in) {
    std::string line;
    while (!quit_ && std::getline(in, line))
        runLine(line);
    return failures_ == 0;
}

std::string ScriptRunner::echo(const Step& step, std::string_view line) const {
    if (step.action != Action::Type)
        return std::string(line);
    // A secure field's text is not shown on the screen, so not here either.
    for (auto& view : driver_.findAll(step.texts[0])) {
        auto field = std::dynamic_pointer_cast<TextField>(view);
        if (!field)
            continue;
        if (!field->isSecureTextEntry())
            break;
        std::size_t characters = 0;
        for (unsigned char c : step.texts[1])
            characters += (c & 0xC0) != 0x80;
        std::string dots;
        for (std::size_t i = 0; i < characters; ++i)
            dots += "•";
        return fmt::format("type {} {}", scriptWord(step.texts[0]), dots.empty() ? "\"\"" : dots);
    }
    return std::string(line);
}

bool ScriptRunner::perform(const Step& step) {
    bool done = true;
    switch (step.action) {
    case Action::Tap:
        done = driver_.tap(step.texts[0]);
        break;
    case Action::TapTag:
        done = driver_.tapTag(step.number);
        break;
    case Action::Tab:
        done = driver_.tapTab(step.number - 1);
        break;
    case Action::Back:
        done = driver_.tapBack();
        break;
    case Action::Type:
        done = driver_.type(step.texts[0], step.texts[1]);
        break;
    case Action::Alert:
        done = driver_.tapAlertButton(step.texts[0]);
        break;
    case Action::Wait:
        wait(step.seconds);
        return true;
    case Action::Show:
    case Action::Quit:
        return true;
    case Action::Background:
        Application::shared().enterBackground();
        break;
    case Action::Foreground:
        Application::shared().becomeActive();
        break;
    case Action::OpenUrl: {
        const std::string source = step.texts.size() > 1 ? step.texts[1] : std::string();
        if (!Application::shared().openURLFromOtherApp(step.texts[0], source))
            out_ << "  (the app did not take the address)\n";
        break;
    }
    }
    if (!done)
        return fail(driver_.lastError());
    settle();
    return true;
}

void ScriptRunner::wait(double seconds) {
    auto& context = Context::current();
    if (dynamic_cast<ManualClock*>(&context.clock())) {
        driver_.runUntilIdle();
        driver_.advance(seconds);
        return;
    }
    context.runLoop().runUntil([] { return false; }, realTime(seconds));
}

void ScriptRunner::settle() {
    auto& loop = Context::current().runLoop();
    const auto waiting = [this] {
        for (auto& hud : driver_.findAllOfType<ProgressHUD>())
            if (hud->isShown() && !hud->hasPendingHide())
                return true;
        return false;
    };
    loop.runUntil([&] { return !waiting(); }, realTime(options_.settleLimit));
    if (options_.settleGrace > 0)
        loop.runUntil([] { return false; }, realTime(options_.settleGrace));
}

} // namespace platform::testing
