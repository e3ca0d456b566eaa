#pragma once

class KWScreenRegistry;

// Registers the media screens that other folders open by class name, and supplies the inline answer player
// (KWAnswerPlayer).
void registerMediaScreens(KWScreenRegistry& registry);
