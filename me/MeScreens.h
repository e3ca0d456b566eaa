#pragma once

class KWScreenRegistry;

// Registers the personal-centre screens that other folders open by class name: the micro-education list
// and the teacher's and the student's "more" tabs.
void registerMeScreens(KWScreenRegistry& registry);
