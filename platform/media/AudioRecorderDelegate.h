#pragma once

#include <string>

namespace platform {

class AudioRecorder;

// What a recorder tells its delegate, on the main run loop.
class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    // A recording that was started has ended (stop()); `successfully` is false when its file could not
    // be finished.
    virtual void audioRecorderDidFinishRecording(AudioRecorder& /*recorder*/, bool /*successfully*/) {}
    // Writing the recording failed while it ran; the recording has stopped.
    virtual void audioRecorderEncodeErrorDidOccur(AudioRecorder& /*recorder*/, const std::string& /*error*/) {}
};

} // namespace platform
