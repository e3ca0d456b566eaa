#include "media/MediaScreens.h"

void registerMediaScreens() {}
