#pragma once

class KWScreenRegistry;

// Registers the class-circle screens that other folders open by class name: the class tab, the compose
// screen and its photo-library picker.
void registerCircleScreens(KWScreenRegistry& registry);
