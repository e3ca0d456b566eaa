#pragma once

class KWScreenRegistry;

// Registers the homework screens that other folders open by class name: the teacher's and the student's
// homework lists and the homework detail.
void registerHomeworkScreens(KWScreenRegistry& registry);
