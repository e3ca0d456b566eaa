#pragma once

#include "media/KWRecordingListViewController.h"

// The publish screen's list of the teacher's recordings; a row opens SoundPlayViewController, whose use
// button hands the recording over.
class SoundlistViewController : public KWRecordingListViewController {
public:
    std::string className() const override { return "SoundlistViewController"; }

protected:
    std::shared_ptr<platform::ViewController> makePlayer(const std::string& path) override;
};
