#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Asset;
class Image;
} // namespace platform

class UIViewControllerExtend;

// The word a screen gives when photos picked from the album cannot be used (a damaged file, or one past what
// the image codec decodes): the files by name, in an alert, so that none is left out of a post, a homework
// or an answer unsaid. Thread rules: `tell` on the main thread; `message` anywhere.
class KWUnusablePictures {
public:
    // "图片 IMG_0002.png 无法读取，已略过"; several names are joined with "、".
    static std::string message(const std::vector<std::string>& names);
    // The names of the photos whose picture is missing (`pictures` in the order of `photos`).
    static std::vector<std::string> namesOfMissing(const std::vector<std::shared_ptr<platform::Asset>>& photos,
                                                   const std::vector<std::shared_ptr<platform::Image>>& pictures);
    // The alert "提示" with the message, over the screen's window; nothing when no name is given.
    static void tell(UIViewControllerExtend& screen, const std::vector<std::string>& names);
};
