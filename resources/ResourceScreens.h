#pragma once

// The resources folder's screens (the resource library, textbook units, the cloud-disk upload) make
// themselves known to the app at launch through this function. None is written yet, so it registers
// nothing; it keeps the folder's library (and its test target) in the build from the start.
void registerResourceScreens();
