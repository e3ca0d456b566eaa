#pragma once

#include "platform/core/Json.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::testing {

class ScreenDriver;

// Performs a person's actions on the running app, one a line, through a ScreenDriver, and prints the
// screen after each step. It is the touch screen and display of the `harbor-quill` binary; tests drive
// it the same way.
//
// Words are separated by blanks; "..." holds blanks, with \" and \\ inside. stepHelp() lists the steps
// (tap, type, pick, swipe, scroll, wait, ...). "#" starts a comment line; blank lines are skipped. A line
// that is not a step, or a step that cannot be done, prints why and counts as a failure; the steps after
// it still run.
//
// Time: on the system clock, `wait` serves the run loop for that many real seconds and `advance` is
// refused; on a manual clock (tests, `--manual-clock`) both advance the clock. After each acting step
// the runner serves the run loop in real time until none of the work the app set off is on its way
// (WorkInFlight: requests, and dispatch tasks until the main thread has run what they sent back), so that
// the replies of a local server are on the printed screen. A step may take `settleLimit` seconds in all, its
// own action and what the main thread runs for it included (less what a `wait` asks for on the system clock):
// at the limit it stops waiting and the step fails with a line naming what is still on its way (a request's
// address, "a task on the global queue"); a step that ends past the limit, held on the main thread, fails
// with a line saying how long it took. Either way the screen is printed as it is and the script goes on.
// What waits only for a timer is left to the clock.
//
// Thread rules: main thread only, with the app's context current.
class ScriptRunner {
public:
    enum class Action {
        Tap,
        DoubleTap,
        LongPress,
        TapTag,
        Toggle,
        Tab,
        Back,
        Type,
        Clear,
        Replace,
        Pick,
        Swipe,
        Pinch,
        Scroll,
        PullDown,
        PullUp,
        ChoosePhoto,
        Alert,
        Wait,
        Advance,
        Turn,
        Show,
        Background,
        Foreground,
        OpenUrl,
        Open,
        Quit
    };

    struct Step {
        Action action = Action::Show;
        // TEXT; FIELD [TEXT]; BUTTON; URL [APP]; CLASS; TARGET (empty for scroll and pull without one); ROW; PHOTO
        std::vector<std::string> texts;
        int number = 0;     // tap-tag, tab, pick's wheel (counted from 1)
        double seconds = 0; // wait, advance
        double amount = 0;  // pinch's scale (above 1: out), scroll's points (0: a screenful)
        std::string way;    // swipe's and scroll's direction, turn's orientation
        // open's KEY=VALUE words: a value that reads as an integer is a JSON number, any other a text.
        Json properties = Json::object();
    };

    // A blank or comment line gives neither a step nor an error.
    struct Parsed {
        std::optional<Step> step;
        std::string error;
    };

    struct Options {
        explicit Options(double settleLimit = 30.0, std::function<std::chrono::steady_clock::time_point()> now = {})
            : settleLimit(settleLimit), now(std::move(now)) {}

        // Seconds a step may take. Far above what a sound step takes in the slowest test build
        // (ThreadSanitizer on two cores), so that reaching it means the work is not coming or the main thread
        // is held.
        double settleLimit;
        // The clock the limit is measured on; the machine's steady clock when empty. Tests give their own to
        // hold a step for a given time without waiting for it.
        std::function<std::chrono::steady_clock::time_point()> now;
    };

    // The words of a line; nullopt (and `error`) for an unclosed quote.
    static std::optional<std::vector<std::string>> split(std::string_view line, std::string* error = nullptr);
    static Parsed parse(std::string_view line);
    // Every step, one a line: its form and what it does.
    static std::string stepHelp();

    ScriptRunner(ScreenDriver& driver, std::ostream& out);
    ScriptRunner(ScreenDriver& driver, std::ostream& out, Options options);

    // Reads and performs one line; false when it was not a step or the step could not be done.
    bool runLine(std::string_view line);
    // Every line up to the end or `quit`; true when none failed.
    bool run(std::istream& in);
    // Prints the screen once the app has settled, as no step (the first screen of steps typed by hand).
    void show();

    bool quitRequested() const { return quit_; }
    int failures() const { return failures_; }

private:
    bool perform(const Step& step);
    // Starts the time of a step.
    void startStep();
    // Serves the run loop until no work is on its way; at the step's limit, fails naming what still is, and
    // fails a step that ended past it.
    bool settle();
    std::chrono::steady_clock::time_point now() const;
    void wait(double seconds);
    std::string echo(const Step& step, std::string_view line) const;
    bool fail(const std::string& message);

    ScreenDriver& driver_;
    std::ostream& out_;
    Options options_;
    std::chrono::steady_clock::time_point stepStart_;
    std::chrono::steady_clock::duration stepWaited_{}; // what the step's `wait` asked for on the system clock
    int lineNumber_ = 0;
    int failures_ = 0;
    bool quit_ = false;
};

} // namespace platform::testing
