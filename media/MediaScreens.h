#pragma once

// The media folder's screens (recording, the players, album pickers, photo and video preview) make
// themselves known to the app at launch through this function. None is written yet, so it registers
// nothing; it keeps the folder's library (and its test target) in the build from the start.
void registerMediaScreens();
