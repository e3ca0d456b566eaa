#pragma once

#include "media/KWSoundRecorderViewController.h"

class KWSoundPlayViewController;

// The recorder of the resource library and of a student's audio answer: pushes the library's player,
// KWSoundPlayViewController, and keeps it as the player it pushed last.
class KWSoundLocalViewController : public KWSoundRecorderViewController {
public:
    std::string className() const override { return "KWSoundLocalViewController"; }
    const std::shared_ptr<KWSoundPlayViewController>& soundPlayViewController() const { return soundPlay_; }

protected:
    bool keepsDeviceAwake() const override { return false; }
    std::shared_ptr<platform::ViewController> makePlayer(const std::string& mp3Path, const std::string& stamp) override;

private:
    std::shared_ptr<KWSoundPlayViewController> soundPlay_;
};
