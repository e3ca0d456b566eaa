#pragma once

class KWScreenRegistry;

// Registers the personal-centre screens that other folders open by class name: the micro-education list
// and its articles, the teacher's and the student's "more" tabs, and the screens those open: the messages
// received, subject and classes, settings, about, feedback, feature introduction and licence.
void registerMeScreens(KWScreenRegistry& registry);
