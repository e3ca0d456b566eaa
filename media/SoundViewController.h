#pragma once

#include "media/KWSoundRecorderViewController.h"

// The recorder of the publish screen's voice sheet: keeps the device awake while shown and pushes the
// publish flow's player, SoundPlayViewController.
class SoundViewController : public KWSoundRecorderViewController {
public:
    std::string className() const override { return "SoundViewController"; }

protected:
    bool keepsDeviceAwake() const override { return true; }
    std::shared_ptr<platform::ViewController> makePlayer(const std::string& mp3Path, const std::string& stamp) override;
    // Writes the MP3's path to the console.
    void willConvert(const std::string& mp3Path) override;
};
