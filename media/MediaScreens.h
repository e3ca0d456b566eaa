#pragma once

class KWScreenRegistry;

// Registers the media screens that other folders open by class name: the recorders, the players and the
// recording lists.
void registerMediaScreens(KWScreenRegistry& registry);
