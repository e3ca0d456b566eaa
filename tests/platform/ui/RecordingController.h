#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// A screen that writes each life-cycle call to a shared log as "name.call", so tests can check the
// order in which the platform makes them.
class RecordingController : public platform::ViewController {
public:
    using Log = std::vector<std::string>;

    RecordingController(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {}

    const std::string& name() const { return name_; }

    void viewDidLoad() override { add("load"); }
    void viewWillAppear(bool) override { add("willAppear"); }
    void viewDidAppear(bool) override { add("didAppear"); }
    void viewWillDisappear(bool) override { add("willDisappear"); }
    void viewDidDisappear(bool) override { add("didDisappear"); }
    void didReceiveMemoryWarning() override { add("memoryWarning"); }

private:
    void add(const char* call) { log_->push_back(name_ + "." + call); }
    std::string name_;
    std::shared_ptr<Log> log_;
};

// Takes the log's entries so far, leaving it empty.
inline std::vector<std::string> take(const std::shared_ptr<RecordingController::Log>& log) {
    auto out = *log;
    log->clear();
    return out;
}
