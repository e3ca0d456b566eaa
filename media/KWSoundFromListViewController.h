#pragma once

#include "media/KWRecordingListViewController.h"

class KWSoundPlayViewController;

// The resource library's and the homework answer's list of the user's recordings; a row opens
// KWSoundPlayViewController, kept as the player pushed last.
class KWSoundFromListViewController : public KWRecordingListViewController {
public:
    std::string className() const override { return "KWSoundFromListViewController"; }
    const std::shared_ptr<KWSoundPlayViewController>& soundPlayController() const { return soundPlay_; }

protected:
    std::shared_ptr<platform::ViewController> makePlayer(const std::string& path) override;

private:
    std::shared_ptr<KWSoundPlayViewController> soundPlay_;
};
