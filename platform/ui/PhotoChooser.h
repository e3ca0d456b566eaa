#pragma once

#include <string>

namespace platform {

// What a photo album on screen lets a person do: choose one of the photos it shows, by the name it
// shows it under. The album picker's view implements it; the screen driver's `choose-photo` step looks
// for a view on screen that does.
// Thread rules: main thread only.
class PhotoChooser {
public:
    virtual ~PhotoChooser() = default;
    // True when the photo was there and is now chosen; otherwise `why` says what went wrong.
    virtual bool choosePhoto(const std::string& name, std::string& why) = 0;
};

} // namespace platform
