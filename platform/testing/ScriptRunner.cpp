/*
 * Reads a script of a person's actions line by line, turns each line into a Step and drives the
 * app through a ScreenDriver, printing the screen after each step. parse splits a line with split,
 * looks up the first word in kSteps and checks the remaining words per action into the Step
 * fields. runLine echoes the line, times the step with startStep, calls perform and prints the
 * screen. perform maps each action to one driver or Application call, then settle serves the run
 * loop until WorkInFlight reports nothing pending or the step's limit passes. stepStart_ and
 * stepWaited_ are shared by wait and settle, so startStep must run before perform for each step.
 */
#include "platform/testing/ScriptRunner.h"

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkInFlight.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>

namespace platform::testing {

namespace {

// Upper bound in seconds for wait and advance; parse rejects anything above it and prints it in
// the usage message.
constexpr double kLongestWait = 86400;

// Only space, tab, CR and LF separate words; any other character, such as a form feed, stays
// inside a word.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Strips blanks from both ends without copying; a line of only blanks becomes empty, which parse
// treats as a skipped line.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The whole word must parse as a base-10 integer: "3x", " 3" and "+3" give nullopt, "-3" and "007"
// are accepted, and a value out of range for Integer gives result_out_of_range and so nullopt.
template <class Integer> std::optional<Integer> toInteger(const std::string& word) {
    Integer value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

std::optional<int> toInt(const std::string& word) {
    return toInteger<int>(word);
}

std::optional<long long> toLong(const std::string& word) {
    return toInteger<long long>(word);
}

// Like toInteger but for a double; from_chars accepts "inf" and "nan", so isfinite is what refuses
// them, while "1e999" already fails as out of range.
std::optional<double> toNumber(const std::string& word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A word as it would be written in a script: quoted when it holds blanks, quotes or nothing.
std::string scriptWord(std::string_view word) {
    // An empty word is never plain, so it comes out as ""; for example my pass becomes "my pass"
    // and a"b becomes "a\"b", which split reads back to the same word.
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

// Rounds to the nearest millisecond: 1.5 s gives 1500 ms and 0.0004 s gives 0 ms.
std::chrono::milliseconds realTime(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

// One row of the step table: the script word, the Action it parses to, the argument form used in
// usage messages and help, and the help text. takesText searches usage for its capitalized words,
// so they also decide whether the quoting hint is shown.
struct StepSpec {
    const char* name;
    ScriptRunner::Action action;
    const char* usage; // what follows the name
    const char* does;
};

// stepHelp and the unknown-step message list steps in this order; parse keeps the last entry whose
// name matches, so names must stay distinct.
constexpr StepSpec kSteps[] = {
    {"tap", ScriptRunner::Action::Tap, "TEXT",
     "taps what shows TEXT, or a picture of that name (image=NAME: only the picture; an alert's button while "
     "one is up)"},
    {"double-tap", ScriptRunner::Action::DoubleTap, "TARGET", "taps twice quickly on what shows TARGET"},
    {"long-press", ScriptRunner::Action::LongPress, "TARGET", "holds a finger on what shows TARGET"},
    {"tap-tag", ScriptRunner::Action::TapTag, "N", "taps the frontmost view with tag N"},
    {"switch", ScriptRunner::Action::Toggle, "TEXT", "turns the switch of the table row showing TEXT"},
    {"tab", ScriptRunner::Action::Tab, "N", "taps the N-th tab, counted from 1"},
    {"back", ScriptRunner::Action::Back, "",
     "taps the navigation bar's back button (fails where the bar in front has none)"},
    {"type", ScriptRunner::Action::Type, "FIELD TEXT",
     "types TEXT at the end of the field showing FIELD (its placeholder or its text; in an alert that is up, "
     "also the alert's title; \"\" the field being edited)"},
    {"clear", ScriptRunner::Action::Clear, "FIELD", "deletes the text of the field showing FIELD"},
    {"replace", ScriptRunner::Action::Replace, "FIELD TEXT", "clears the field showing FIELD, then types TEXT"},
    {"pick", ScriptRunner::Action::Pick, "WHEEL ROW",
     "turns picker wheel WHEEL (counted from 1, left to right) to the row ROW"},
    {"swipe", ScriptRunner::Action::Swipe, "TARGET left|right|up|down",
     "swipes on what shows TARGET; left on a table row shows its delete button"},
    {"pinch", ScriptRunner::Action::Pinch, "TARGET in|out [FACTOR]",
     "pinches the fingers together (in) or apart (out) by FACTOR (default 2) on what shows TARGET"},
    {"scroll", ScriptRunner::Action::Scroll, "[TARGET] up|down|left|right [POINTS]",
     "drags the scroll view holding TARGET (else the screen's own list) to show what is further that way, by "
     "POINTS (default a screenful)"},
    {"pull-down", ScriptRunner::Action::PullDown, "[TARGET]",
     "pulls the scroll view holding TARGET (else the screen's own list) down past its top and lets go (refresh); "
     "prints the screen held, let go, and settled"},
    {"pull-up", ScriptRunner::Action::PullUp, "[TARGET]",
     "pulls the scroll view holding TARGET (else the screen's own list) up past its end and lets go (next page); "
     "prints the screen held, let go, and settled"},
    {"choose-photo", ScriptRunner::Action::ChoosePhoto, "PHOTO",
     "chooses the photo PHOTO in view in the photo album shown"},
    {"alert", ScriptRunner::Action::Alert, "BUTTON", "taps the button of the alert or action sheet that is up"},
    {"wait", ScriptRunner::Action::Wait, "SECONDS", "lets that much time pass (replies arrive, HUDs hide)"},
    {"advance", ScriptRunner::Action::Advance, "SECONDS",
     "moves the manual clock on at once (needs harbor-quill --manual-clock)"},
    {"turn", ScriptRunner::Action::Turn, "landscape|portrait", "turns the device"},
    {"show", ScriptRunner::Action::Show, "", "prints the screen"},
    {"background", ScriptRunner::Action::Background, "", "sends the app to the background"},
    {"foreground", ScriptRunner::Action::Foreground, "", "brings the app back"},
    {"open-url", ScriptRunner::Action::OpenUrl, "URL [APP]", "another app (APP) opens this one with URL"},
    {"open", ScriptRunner::Action::Open, "CLASS [KEY=VALUE ...]",
     "pushes a new screen of the registered class CLASS onto the navigation controller in front (for "
     "screens that nothing opens yet), made with the properties KEY set to VALUE (a number when VALUE is "
     "an integer, else a text), as its opener would set them"},
    {"quit", ScriptRunner::Action::Quit, "", "stops"},
};

// parse checks direction words against these lists before swipeDirection and scrollDirection map
// them, so the last branch in each mapper only ever sees its own word.
constexpr const char* kSwipeWays[] = {"left", "right", "up", "down"};
constexpr const char* kScrollWays[] = {"up", "down", "left", "right"};
constexpr const char* kPinchWays[] = {"in", "out"};
constexpr const char* kTurnWays[] = {"landscape", "portrait"};
// Used when pinch has no FACTOR; parse turns it into a scale of 2 for out and 0.5 for in.
constexpr double kDefaultPinchFactor = 2;

// Each const char* is compared by value through std::string's operator==, not by pointer.
template <std::size_t N> bool isOneOf(const std::string& word, const char* const (&words)[N]) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// Only called with a word already checked against kSwipeWays, so the final branch is reached only
// by "right".
SwipeDirection swipeDirection(const std::string& way) {
    return way == "left"   ? SwipeDirection::Left
           : way == "up"   ? SwipeDirection::Up
           : way == "down" ? SwipeDirection::Down
                           : SwipeDirection::Right;
}

// Only called with a word already checked against kScrollWays, so the final branch is reached only
// by "down".
ScreenDriver::ScrollDirection scrollDirection(const std::string& way) {
    using Direction = ScreenDriver::ScrollDirection;
    return way == "up"      ? Direction::Up
           : way == "left"  ? Direction::Left
           : way == "right" ? Direction::Right
                            : Direction::Down;
}

// A step whose words hold a person's text, which may need quotes.
bool takesText(const StepSpec& spec) {
    // Matches substrings, so "FIELD TEXT" and "[TARGET] up|down|left|right [POINTS]" both count,
    // while "N", "SECONDS" and "URL [APP]" do not and get no quoting hint.
    const std::string_view usage = spec.usage;
    for (const char* word : {"TEXT", "FIELD", "BUTTON", "TARGET", "PHOTO"})
        if (usage.find(word) != std::string_view::npos)
            return true;
    return false;
}

// Comma-separated names in table order, for the unknown-step message.
std::string stepNames() {
    std::string names;
    for (const auto& spec : kSteps)
        names += (names.empty() ? "" : ", ") + std::string(spec.name);
    return names;
}

// A Parsed with no step and a non-empty message; runLine tells it from a skipped line only by that
// message.
ScriptRunner::Parsed parseError(std::string message) {
    return {std::nullopt, std::move(message)};
}

} // namespace

// Scans once, tracking whether a word has begun and whether a quote is open. A quote may open
// mid-word and joins with what surrounds it, so a"b c"d is the single word ab cd. Inside quotes a
// backslash escapes only a quote or a backslash; any other backslash is kept as it is. Outside
// quotes a backslash is an ordinary character. A pair of quotes alone sets inWord, so "" yields
// one empty word.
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
            // A blank ends a word only if one has begun, so runs of blanks produce no empty words.
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            // The opening quote is not stored; inWord is already set, so an empty quoted word is
            // still pushed.
            if (c == '"')
                inQuotes = true;
            else
                word += c;
        }
    }
    // An unclosed quote rejects the whole line rather than keeping the words found so far.
    if (inQuotes) {
        if (error)
            *error = "a quote is not closed";
        return std::nullopt;
    }
    // The last word has no blank after it, so it is pushed here.
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

// Returns an empty Parsed for a blank or # line, an error for a bad line, or a filled Step. Each
// case checks the count and shape of its arguments and moves them into the fields perform reads,
// so perform indexes texts without checking.
ScriptRunner::Parsed ScriptRunner::parse(std::string_view line) {
    line = trim(line);
    // '#' starts a comment only as the first non-blank character; later in a line it is an
    // ordinary character.
    if (line.empty() || line.front() == '#')
        return {};
    std::string error;
    auto words = split(line, &error);
    if (!words)
        return parseError(error);

    // front() is safe: a trimmed non-empty line holds a non-blank character, so split returns at
    // least one word ("" alone gives one empty word, which matches no step).
    const std::string& name = words->front();
    const StepSpec* spec = nullptr;
    for (const auto& s : kSteps)
        if (name == s.name)
            spec = &s;
    if (!spec)
        return parseError(fmt::format("unknown step \"{}\" (steps: {})", name, stepNames()));

    std::vector<std::string> args(words->begin() + 1, words->end());
    // Builds the generic usage error only when a check fails; a step with an empty usage is told
    // it takes nothing after it.
    const auto usage = [&] {
        std::string text = *spec->usage ? fmt::format("usage: {} {}", spec->name, spec->usage)
                                        : fmt::format("{} takes nothing after it", spec->name);
        if (takesText(*spec))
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
    case Action::DoubleTap:
    case Action::LongPress:
    case Action::Toggle:
    case Action::Alert:
    case Action::Clear:
    case Action::ChoosePhoto:
        // An empty quoted word is refused for these steps, unlike FIELD and TEXT in type and
        // replace.
        if (args.size() != 1 || args[0].empty())
            return usage();
        step.texts = std::move(args);
        break;
    case Action::Open:
        if (args.empty() || args[0].empty())
            return usage();
        // Each later word needs '=' after at least one character: "=5" and "color" are errors,
        // while "title=" gives an empty text. Only the first '=' splits, so "a=b=c" sets a to
        // "b=c".
        for (auto it = args.begin() + 1; it != args.end(); ++it) {
            const auto equals = it->find('=');
            if (equals == 0 || equals == std::string::npos)
                return parseError(fmt::format("usage: open CLASS [KEY=VALUE ...]; \"{}\" is no KEY=VALUE", *it));
            const std::string key = it->substr(0, equals), value = it->substr(equals + 1);
            if (step.properties.contains(key))
                return parseError(fmt::format("open: the property {} is given twice", key));
            // The whole value must read as an integer: count=12 and count=012 both give the number
            // 12, while count=1.5 stays the text "1.5".
            if (auto number = toLong(value))
                step.properties[key] = *number;
            else
                step.properties[key] = value;
        }
        // args[0] is moved only after the loop, which reads the words from the second one on.
        step.texts = {std::move(args[0])};
        break;
    case Action::Type:
    case Action::Replace:
        // An empty FIELD ("") names the field being edited, for one that shows no text (an input bar's).
        if (args.size() != 2)
            return usage();
        // Both words may be empty; texts holds FIELD then TEXT, which echo and perform read as
        // texts[0] and texts[1].
        step.texts = std::move(args);
        break;
    case Action::OpenUrl:
        // One or two words: the URL and an optional source app, which perform passes as an empty
        // string when it is left out.
        if (args.empty() || args.size() > 2 || args[0].empty())
            return usage();
        step.texts = std::move(args);
        break;
    case Action::TapTag:
    case Action::Tab: {
        // toInt accepts zero and negatives, so tap-tag 0 or -3 pass, while tab must be at least 1
        // because perform subtracts 1 to make it zero-based.
        auto n = args.size() == 1 ? toInt(args[0]) : std::nullopt;
        if (!n || (spec->action == Action::Tab && *n < 1))
            return spec->action == Action::Tab ? parseError("usage: tab N, N counted from 1") : usage();
        step.number = *n;
        break;
    }
    case Action::Pick: {
        // The wheel comes first and must be at least 1; the row is kept as text and may be any
        // non-empty word.
        auto n = args.size() == 2 ? toInt(args[0]) : std::nullopt;
        if (!n || *n < 1 || args[1].empty())
            return parseError("usage: pick WHEEL ROW, WHEEL counted from 1 (left to right); quote a row that "
                              "holds blanks: \"like this\"");
        step.number = *n;
        step.texts = {std::move(args[1])};
        break;
    }
    case Action::Swipe:
        if (args.size() != 2 || args[0].empty() || !isOneOf(args[1], kSwipeWays))
            return usage();
        step.texts = {std::move(args[0])};
        step.way = std::move(args[1]);
        break;
    case Action::Pinch: {
        // FACTOR is the size of the change either way, and the way decides which side of 1 the
        // scale falls on: pinch x in 4 gives 0.25, pinch x out 4 gives 4, and a factor of 1 gives
        // 1 for both.
        if (args.size() < 2 || args.size() > 3 || args[0].empty() || !isOneOf(args[1], kPinchWays))
            return usage();
        auto factor = args.size() == 3 ? toNumber(args[2]) : std::optional<double>(kDefaultPinchFactor);
        if (!factor || *factor < 1 || *factor > 100)
            return parseError("usage: pinch TARGET in|out [FACTOR], FACTOR from 1 to 100 (default 2)");
        step.texts = {std::move(args[0])};
        step.way = std::move(args[1]);
        step.amount = step.way == "out" ? *factor : 1 / *factor;
        break;
    }
    case Action::Scroll: {
        // The target is left out when the first word is already the direction.
        std::size_t at = !args.empty() && isOneOf(args[0], kScrollWays) ? 0 : 1;
        // The checks use the position found above: with at = 0, scroll down 200 takes 200 as
        // POINTS; with at = 1, photos up takes photos as TARGET. scroll photos sideways fails, and
        // an empty quoted TARGET is refused, so an empty texts[0] always means no target was
        // given.
        if (args.size() <= at || args.size() > at + 2 || !isOneOf(args[at], kScrollWays) ||
            (at == 1 && args[0].empty()))
            return usage();
        // Without POINTS, amount stays 0, which the Step field reads as a screenful.
        if (args.size() == at + 2) {
            auto points = toNumber(args[at + 1]);
            if (!points || *points <= 0)
                return parseError("usage: scroll [TARGET] up|down|left|right [POINTS], POINTS above 0");
            step.amount = *points;
        }
        // texts always holds exactly one element, empty when no target was given.
        step.texts = {at == 1 ? std::move(args[0]) : std::string()};
        step.way = std::move(args[at]);
        break;
    }
    case Action::PullDown:
    case Action::PullUp:
        if (args.size() > 1 || (args.size() == 1 && args[0].empty()))
            return usage();
        // As with scroll, texts always holds one element, empty when no target was given.
        step.texts = {args.empty() ? std::string() : std::move(args[0])};
        break;
    case Action::Turn:
        if (args.size() != 1 || !isOneOf(args[0], kTurnWays))
            return usage();
        step.way = std::move(args[0]);
        break;
    case Action::Wait:
    case Action::Advance: {
        // The same range, 0 up to kLongestWait, applies to wait and advance.
        auto value = args.size() == 1 ? toNumber(args[0]) : std::nullopt;
        if (!value || *value < 0 || *value > kLongestWait)
            return parseError(fmt::format("usage: {} SECONDS, from 0 to {}", spec->name, kLongestWait));
        step.seconds = *value;
        break;
    }
    }
    // Steps that take no arguments reach here with only their action set.
    return {std::move(step), {}};
}

// Each step gives two lines: its name and usage indented two spaces, then its help text indented
// six.
std::string ScriptRunner::stepHelp() {
    std::string out;
    for (const auto& spec : kSteps)
        out += fmt::format("  {}{}{}\n      {}\n", spec.name, *spec.usage ? " " : "", spec.usage, spec.does);
    return out;
}

// Delegates with default Options: the settle limit from Options' default argument and an empty
// now, which means the steady clock.
ScriptRunner::ScriptRunner(ScreenDriver& driver, std::ostream& out) : ScriptRunner(driver, out, Options{}) {}

ScriptRunner::ScriptRunner(ScreenDriver& driver, std::ostream& out, Options options)
    : driver_(driver), out_(out), options_(options) {}

// Counts the failure and prints it against the current line number; it returns false so callers
// can return fail(...) directly.
bool ScriptRunner::fail(const std::string& message) {
    ++failures_;
    out_ << "! line " << lineNumber_ << ": " << message << "\n";
    return false;
}

bool ScriptRunner::runLine(std::string_view line) {
    // Every line is counted, blank and comment lines included, so messages give the script's own
    // line numbers.
    ++lineNumber_;
    auto parsed = parse(line);
    if (!parsed.step) {
        // No step and no error means a blank or comment line, which prints nothing and succeeds.
        if (parsed.error.empty())
            return true;
        // A bad line is echoed as written and fails without acting on the app or printing the
        // screen.
        out_ << "> " << trim(line) << "\n";
        fail(parsed.error);
        out_ << "\n";
        out_.flush();
        return false;
    }
    const Step& step = *parsed.step;
    // What fell due while the person was deciding comes first (a HUD that hid meanwhile).
    driver_.runUntilIdle();
    // The idle pass runs before startStep, so work that fell due between lines is not counted in
    // this step's time.
    out_ << "> " << echo(step, trim(line)) << "\n";
    startStep();
    // quit prints no screen; quit_ stops run's loop after this line.
    if (step.action == Action::Quit) {
        quit_ = true;
        out_.flush();
        return true;
    }
    const bool ok = perform(step);
    // The screen is printed whether the step succeeded or failed.
    out_ << driver_.dumpScreen() << "\n";
    out_.flush();
    return ok;
}

bool ScriptRunner::run(std::istream& in) {
    std::string line;
    while (!quit_ && std::getline(in, line))
        runLine(line);
    // failures_ also counts failures from earlier runLine or show calls on this runner, so the
    // result covers everything it ran.
    return failures_ == 0;
}

void ScriptRunner::show() {
    // Timed and settled like a step, so work that outlasts the limit fails against the last line
    // number (0 before any line).
    startStep();
    settle();
    driver_.runUntilIdle();
    out_ << driver_.dumpScreen() << "\n";
    out_.flush();
}

std::string ScriptRunner::echo(const Step& step, std::string_view line) const {
    // Only type and replace are rewritten. The first view matching FIELD that is a TextField
    // decides: a plain field keeps the line as written, a secure one has TEXT replaced by dots. If
    // no match is a TextField, the line is kept.
    if (step.action != Action::Type && step.action != Action::Replace)
        return std::string(line);
    // A secure field's text is not shown on the screen, so not here either.
    for (auto& view : driver_.findAll(step.texts[0])) {
        auto field = std::dynamic_pointer_cast<TextField>(view);
        if (!field)
            continue;
        if (!field->isSecureTextEntry())
            break;
        std::size_t characters = 0;
        // Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "pé" is three bytes,
        // one of them a continuation, so it shows as two dots.
        for (unsigned char c : step.texts[1])
            characters += (c & 0xC0) != 0x80;
        std::string dots;
        for (std::size_t i = 0; i < characters; ++i)
            dots += "•";
        // FIELD is requoted with scriptWord so the echo still reads as a valid line; an empty TEXT
        // shows as "".
        return fmt::format("{} {} {}", step.action == Action::Type ? "type" : "replace", scriptWord(step.texts[0]),
                           dots.empty() ? "\"\"" : dots);
    }
    return std::string(line);
}

bool ScriptRunner::perform(const Step& step) {
    // When a driver call reports failure, the step fails with driver_.lastError() and settle is
    // skipped; otherwise settle's result is the step's result.
    bool done = true;
    switch (step.action) {
    case Action::Tap:
        done = driver_.tap(step.texts[0]);
        break;
    case Action::DoubleTap:
        done = driver_.doubleTap(step.texts[0]);
        break;
    case Action::LongPress:
        done = driver_.longPress(step.texts[0]);
        break;
    case Action::TapTag:
        done = driver_.tapTag(step.number);
        break;
    case Action::Toggle:
        done = driver_.toggleSwitch(step.texts[0]);
        break;
    case Action::Tab:
        // Scripts count tabs and wheels from 1; the driver gets zero-based indexes.
        done = driver_.tapTab(step.number - 1);
        break;
    case Action::Back:
        done = driver_.tapBack();
        break;
    case Action::Type:
        done = driver_.type(step.texts[0], step.texts[1]);
        break;
    case Action::Clear:
        done = driver_.clear(step.texts[0]);
        break;
    case Action::Replace:
        done = driver_.replace(step.texts[0], step.texts[1]);
        break;
    case Action::Pick:
        done = driver_.pick(step.number - 1, step.texts[0]);
        break;
    case Action::Swipe:
        done = driver_.swipe(step.texts[0], swipeDirection(step.way));
        break;
    case Action::Pinch:
        done = driver_.pinch(step.texts[0], step.amount);
        break;
    case Action::Scroll:
        done = driver_.scroll(step.texts[0], scrollDirection(step.way), step.amount);
        break;
    case Action::PullDown:
    case Action::PullUp: {
        const bool down = step.action == Action::PullDown;
        // What a person sees as the pull goes: the list held past its edge, the moment it is let go (before
        // any reply), and, printed after the step, the screen once the work it set off is done.
        done = driver_.pull(step.texts[0], down ? ScrollEdge::Top : ScrollEdge::Bottom, [&] {
            out_ << (down ? "(pulled down, held)\n" : "(pulled up, held)\n") << driver_.dumpScreen();
        });
        if (!done)
            break;
        out_ << "(let go)\n" << driver_.dumpScreen();
        settle();
        out_ << "(settled)\n";
        return true;
    }
    case Action::ChoosePhoto:
        done = driver_.choosePhoto(step.texts[0]);
        break;
    case Action::Alert:
        done = driver_.tapAlertButton(step.texts[0]);
        break;
    case Action::Open:
        done = driver_.open(step.texts[0], step.properties);
        break;
    case Action::Wait:
        wait(step.seconds); // settled below: what the time let start is answered before the next step
        break;
    case Action::Advance:
        // The clock's dynamic type is checked; on the system clock advance fails here without
        // waiting or settling.
        if (!dynamic_cast<ManualClock*>(&Context::current().clock()))
            return fail("advance needs the manual clock: start harbor-quill with --manual-clock, or let real time "
                        "pass with wait");
        wait(step.seconds);
        break;
    case Action::Turn:
        done = driver_.turn(step.way == "landscape" ? DeviceOrientation::Landscape : DeviceOrientation::Portrait);
        break;
    case Action::Show:
    case Action::Quit:
        // show and quit neither act nor settle here: runLine prints the screen after show and
        // handles quit before perform is called.
        return true;
    case Action::Background:
        // done stays true for background and foreground, so settle runs after them.
        Application::shared().enterBackground();
        break;
    case Action::Foreground:
        Application::shared().becomeActive();
        break;
    case Action::OpenUrl: {
        const std::string source = step.texts.size() > 1 ? step.texts[1] : std::string();
        // A refused URL prints a note but does not fail the step; done stays true and settle still
        // runs.
        if (!Application::shared().openURLFromOtherApp(step.texts[0], source))
            out_ << "  (the app did not take the address)\n";
        break;
    }
    }
    if (!done)
        return fail(driver_.lastError());
    return settle();
}

void ScriptRunner::wait(double seconds) {
    // On a manual clock it runs what is already due, then moves the clock on by the full amount at
    // once. On the system clock it serves the run loop for the real time, with a predicate that
    // never stops it early.
    auto& context = Context::current();
    if (dynamic_cast<ManualClock*>(&context.clock())) {
        driver_.runUntilIdle();
        driver_.advance(seconds);
        return;
    }
    // The wait asked for is the person's, not the step's work.
    stepWaited_ += realTime(seconds);
    // Adding to stepWaited_ first pushes settle's deadline out by this wait, so wait 60 with a 30
    // s limit still leaves the step 30 s for its own work.
    context.runLoop().runUntil([] { return false; }, realTime(seconds));
}

void ScriptRunner::startStep() {
    // Resets both timing fields; settle's deadline and its measured time both count from here.
    stepStart_ = now();
    stepWaited_ = {};
}

std::chrono::steady_clock::time_point ScriptRunner::now() const {
    // An empty function falls back to the steady clock; a supplied one lets tests cross the limit
    // without real waiting.
    return options_.now ? options_.now() : std::chrono::steady_clock::now();
}

// Each pass serves the run loop until WorkInFlight reports nothing pending or the deadline comes,
// then runs the driver's idle work, which may start more. It stops when a pass leaves no work or
// time is out, then either names what is left or checks the total time.
bool ScriptRunner::settle() {
    auto& context = Context::current();
    auto& loop = context.runLoop();
    auto work = WorkInFlight::of(context);
    // Example: a step started at t with wait 5 on the system clock and a limit of 30 has its
    // deadline at t + 35 s.
    const auto deadline = stepStart_ + stepWaited_ + realTime(options_.settleLimit);
    // What came back may set off more work, or post to the main queue: served until a pass leaves none. A
    // timer is left to the clock: on the manual clock only `wait` and `advance` move it.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now());
        // The remaining time is clamped at zero, so a step that already ran past its deadline gets
        // one zero-length pass before the check below.
        loop.runUntil([&] { return work->count() == 0; }, std::max(left, std::chrono::milliseconds(0)));
        driver_.runUntilIdle();
        if (work->count() == 0 || now() >= deadline)
            break;
    }
    // The step has not finished: the screen printed after it is not what its work would show.
    std::vector<std::pair<std::string, int>> left;
    // Repeated names are merged in first-seen order, so two pending entries with the same name
    // become one entry with count 2.
    for (auto& what : work->pending()) {
        auto same = std::find_if(left.begin(), left.end(), [&](const auto& entry) { return entry.first == what; });
        if (same != left.end())
            ++same->second;
        else
            left.emplace_back(std::move(what), 1);
    }
    if (left.empty()) {
        // All done, but the main thread may have been held past the limit (a long callback): too long all the
        // same.
        const std::chrono::duration<double> took = now() - stepStart_ - stepWaited_;
        if (took.count() <= options_.settleLimit)
            return true;
        return fail(
            fmt::format("took {:.1f} s, more than the {:g} s a step may take", took.count(), options_.settleLimit));
    }
    // Builds a list such as "a task on the global queue (2 of them)", separated by commas.
    std::string names;
    for (const auto& [what, times] : left)
        names += fmt::format("{}{}{}", names.empty() ? "" : ", ", what,
                             times > 1 ? fmt::format(" ({} of them)", times) : "");
    return fail(fmt::format("gave up waiting after {:g} s; still on its way: {}", options_.settleLimit, names));
}

} // namespace platform::testing
