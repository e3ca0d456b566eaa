#pragma once

class KWScreenRegistry;

// Registers the class-circle screens that other folders open by class name (the class tab), and supplies the
// full-screen photo viewer (KWPhotoViewer) to them.
void registerCircleScreens(KWScreenRegistry& registry);
