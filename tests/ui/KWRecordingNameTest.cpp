#include "ui/KWRecordingName.h"

#include <gtest/gtest.h>

namespace {

// The recorder's names, and names a download may carry that only look like them.
TEST(KWRecordingNameTest, TellsTheRecordersNamesFromOthers) {
    struct Case {
        const char* name;
        bool recording;
    };
    const Case cases[] = {
        {"202612140930011234.mp3", true},
        {"202612140930011234-2.mp3", true},
        {"202612140930011234-10.mp3", true},
        {"202612140930011234-9999.mp3", true},
        {"20261214093001.mp3", false},      // a second's stamp: not the recorder's
        {"2026121409300112345.mp3", false}, // a digit too many
        {"202612140930011234-1.mp3", false},
        {"202612140930011234-02.mp3", false},
        {"202612140930011234-.mp3", false},
        {"202612140930011234-2a.mp3", false},
        {"202612140930011234_2.mp3", false},
        {"20261214093001123a.mp3", false},
        {"x202612140930011234.mp3", false},
        {"202612140930011234.mp4", false},
        {"202612140930011234.MP3", false},
        {"202612140930011234.mp3.part", false},
        {"answer.mp3", false},
        {".mp3", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KWRecordingName::isRecordingName(c.name), c.recording) << c.name;
}

} // namespace
