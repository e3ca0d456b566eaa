#include "resources/ResourceScreens.h"

void registerResourceScreens() {}
