#pragma once

#include "platform/core/RunLoop.h"

#include <functional>
#include <memory>

namespace platform {
class PullRefreshView;
class TableView;
} // namespace platform

// The pull-to-refresh header and footer of a paged list, as the list screens use them: a pull starts a
// page request, and the pull is ended, the table reloaded first, a fixed time after that request whatever
// has come back by then. Owned by its screen: a pending end is dropped with it.
//
// Thread rules: main thread only.
class KWListPulls {
public:
    using Action = std::function<void()>;

    // Attaches the header (`down`) and the footer (`up`) to the table; with `refreshNow` the header begins
    // refreshing at once, which loads the first page as the screen opens. The actions should hold their
    // screen weakly.
    void attach(platform::TableView& table, Action down, Action up, bool refreshNow);
    // The same with two operations of the screen, called only while it lives.
    template <class Screen>
    void attach(platform::TableView& table, const std::weak_ptr<Screen>& screen, void (Screen::*down)(),
                void (Screen::*up)(), bool refreshNow) {
        auto call = [screen](void (Screen::*action)()) {
            return [screen, action] {
                if (auto self = screen.lock())
                    ((*self).*action)();
            };
        };
        attach(table, call(down), call(up), refreshNow);
    }

    std::shared_ptr<platform::PullRefreshView> header() const;
    std::shared_ptr<platform::PullRefreshView> footer() const;

    // In `seconds`: reloads the table and ends the header's (the footer's) pull.
    void endHeaderLater(double seconds);
    void endFooterLater(double seconds);
    // Ends the footer's pull now (nothing was asked for).
    void endFooter();

private:
    platform::ScopedTimer endLater(const std::shared_ptr<platform::PullRefreshView>& pull, double seconds);

    std::weak_ptr<platform::TableView> table_;
    platform::ScopedTimer headerTimer_;
    platform::ScopedTimer footerTimer_;
};
