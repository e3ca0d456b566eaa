#pragma once

#include <string>

namespace platform {
class ViewController;
}

// Dresses a tab root's own tab item as every tab of the main tab bar is: no title, the two "png" pictures
// of the app's bundle shown as they are (green when selected, grey otherwise), moved 6 points down.
void KWSetTabBarItemPictures(platform::ViewController& controller, const std::string& selectedPicture,
                             const std::string& unselectedPicture);
