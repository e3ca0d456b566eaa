#pragma once

class KWScreenRegistry;

// Registers the class-circle screens that other folders open by class name: the class tab.
void registerCircleScreens(KWScreenRegistry& registry);
