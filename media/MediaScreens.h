#pragma once

class KWScreenRegistry;

// Registers the media screens that other folders open by class name.
void registerMediaScreens(KWScreenRegistry& registry);
