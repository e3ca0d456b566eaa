#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

class ScreenDriver;

// Performs a person's actions on the running app, one a line, through a ScreenDriver, and prints the
// screen after each step. It is the touch screen and display of the `harbor-quill` binary; tests drive
// it the same way.
//
// Steps (words are separated by blanks; "..." holds blanks, with \" and \\ inside):
//   tap TEXT            the frontmost view showing TEXT (an alert's button while one is up)
//   tap-tag N           the frontmost view with tag N
//   tab N               the N-th tab of the tab bar, counted from 1
//   back                the navigation bar's back button (or its left button)
//   type FIELD TEXT     types TEXT into the field showing FIELD (its placeholder or current text)
//   alert BUTTON        the topmost alert's or action sheet's button
//   wait SECONDS        lets that much time pass
//   show                prints the screen
//   background          the app goes to the background
//   foreground          the app comes back
//   open-url URL [APP]  another app (APP, default none) opens the app with URL
//   quit                stops reading
// "#" starts a comment line; blank lines are skipped. A line that is not a step, or a step that cannot
// be done, prints why and counts as a failure; the steps after it still run.
//
// Time: on the system clock, `wait` serves the run loop for that many real seconds; on a manual clock
// (tests) it advances the clock. After each acting step the runner serves the run loop in real time
// until no waiting HUD (one shown with no hide scheduled) is up, at most `settleLimit` seconds, then
// `settleGrace` more, so that a local server's reply is on the printed screen.
//
// Thread rules: main thread only, with the app's context current.
class ScriptRunner {
  public:
    enum class Action { Tap, TapTag, Tab, Back, Type, Alert, Wait, Show, Background, Foreground, OpenUrl, Quit };

    struct Step {
        Action action = Action::Show;
        std::vector<std::string> texts; // TEXT, FIELD and TEXT, BUTTON, URL and APP
        int number = 0;                 // tap-tag, tab
        double seconds = 0;             // wait
    };

    // A blank or comment line gives neither a step nor an error.
    struct Parsed {
        std::optional<Step> step;
        std::string error;
    };

    struct Options {
        double settleLimit = 2.0;
        double settleGrace = 0.1;
    };

    // The words of a line; nullopt (and `error`) for an unclosed quote.
    static std::optional<std::vector<std::string>> split(std::string_view line, std::string* error = nullptr);
    static Parsed parse(std::string_view line);

    ScriptRunner(ScreenDriver& driver, std::ostream& out);
    ScriptRunner(ScreenDriver& driver, std::ostream& out, Options options);

    // Reads and performs one line; false when it was not a step or the step could not be done.
    bool runLine(std::string_view line);
    // Every line up to the end or `quit`; true when none failed.
    bool run(std::istream& in);

    bool quitRequested() const { return quit_; }
    int failures() const { return failures_; }

  private:
    bool perform(const Step& step);
    void settle();
    void wait(double seconds);
    std::string echo(const Step& step, std::string_view line) const;
    bool fail(const std::string& message);

    ScreenDriver& driver_;
    std::ostream& out_;
    Options options_;
    int lineNumber_ = 0;
    int failures_ = 0;
    bool quit_ = false;
};

} // namespace platform::testing
