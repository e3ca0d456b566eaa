#pragma once

class KWScreenRegistry;

// Registers the class-circle screens that other folders open by class name: the class tab, the compose
// screen and its photo-library picker, and the lists of sent class and personal notices with the notice
// detail (the teacher's "more" tab opens them); and supplies the full-screen photo viewer (KWPhotoViewer)
// to the other folders.
void registerCircleScreens(KWScreenRegistry& registry);
