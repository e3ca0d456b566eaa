#pragma once

#include <memory>

namespace platform {
class AlertView;
class AlertViewDelegate;
} // namespace platform

// The question both notice screens ask before deleting a notice: "是否删除通知" with "取消" and "确定".
// Thread rules: main thread only.
class NoticeDeletion {
public:
    static constexpr const char* kQuestion = "是否删除通知";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kConfirmTitle = "确定";

    // Shows the question; the answer goes to `delegate`.
    static void ask(std::weak_ptr<platform::AlertViewDelegate> delegate);
    // Whether the answer to the question was "确定".
    static bool confirmed(const platform::AlertView& alert, int index);
};
