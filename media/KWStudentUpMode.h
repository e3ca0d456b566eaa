#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

// The shared record of media for a student's hand-in: a video path, an audio path and a list. The album
// pickers take it when their view loads and empty it each time they are about to come into view. One per
// running app. Thread rules: main thread only.
class KWStudentUpMode {
public:
    static std::shared_ptr<KWStudentUpMode> shareInstance();

    const std::string& _videoUrl() const { return videoUrl_; }
    void set_videoUrl(std::string url) { videoUrl_ = std::move(url); }
    const std::string& _audioUrl() const { return audioUrl_; }
    void set_audioUrl(std::string url) { audioUrl_ = std::move(url); }
    const std::vector<std::any>& _array() const { return array_; }
    void set_array(std::vector<std::any> array) { array_ = std::move(array); }

    void clear() {
        videoUrl_.clear();
        audioUrl_.clear();
        array_.clear();
    }

private:
    std::string videoUrl_;
    std::string audioUrl_;
    std::vector<std::any> array_;
};
