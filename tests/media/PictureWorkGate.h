#pragma once

#include "tests/support/HangLimit.h"
#include "ui/KWPictureWork.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class KWPictureWorkTestApi {
public:
    static void setEntered(std::function<void()> hook) { KWPictureWork::setEntered(std::move(hook)); }
};

// Holds every picture work (KWPictureWork) back at its start until release(), and records the threads it
// started on: while it is held, a screen that read its pictures on the main thread would already show them,
// and a main thread waiting for the work would serve nothing. A hold never lasts past kHangLimit.
class PictureWorkGate {
public:
    PictureWorkGate() {
        KWPictureWorkTestApi::setEntered([state = state_] {
            std::unique_lock lock(state->mutex);
            state->threads.push_back(std::this_thread::get_id());
            state->changed.notify_all();
            state->changed.wait_for(lock, kHangLimit, [&] { return state->released; });
        });
    }
    ~PictureWorkGate() {
        release();
        KWPictureWorkTestApi::setEntered(nullptr);
    }
    PictureWorkGate(const PictureWorkGate&) = delete;
    PictureWorkGate& operator=(const PictureWorkGate&) = delete;

    void release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    // Waits (at most kHangLimit) until `count` works have started; false when they did not.
    bool waitForEntered(std::size_t count) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, kHangLimit, [&] { return state_->threads.size() >= count; });
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(state_->mutex);
        return state_->threads;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::thread::id> threads;
        bool released = false;
    };
    // Shared with the hook: a work let go at the end may still be leaving it when the gate has gone.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
