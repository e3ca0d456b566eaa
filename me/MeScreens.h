#pragma once

class KWScreenRegistry;

// Registers the personal-centre screens that other folders open by class name: the micro-education list
// the teacher's and the student's "more" tabs, and the screens those open: subject and classes, settings,
// about, feedback, feature introduction and licence.
void registerMeScreens(KWScreenRegistry& registry);
