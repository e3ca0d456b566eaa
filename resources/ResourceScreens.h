#pragma once

class KWScreenRegistry;

// Registers the resources folder's screens that other folders open by class name.
void registerResourceScreens(KWScreenRegistry& registry);
