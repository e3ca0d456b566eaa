#pragma once

class KWScreenRegistry;

// Registers the personal-centre screens that other folders open by class name: the micro-education list,
// the teacher's and the student's "more" tabs, and the messages received.
void registerMeScreens(KWScreenRegistry& registry);
