#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

// The hand-over record of the homework being published. The recorder's player, the album picker and the
// media preview write their media here and post KWMediaHandOverNotification; the class chooser writes
// classDic and posts KWClassHandOverNotification. The publish screen reads the record while the
// notification is delivered (synchronously) and empties the media fields it has taken, so a hand-over is
// taken once; array2 and classDic are never emptied.
//
// One record per running app (Context), made on first use and gone with the app; nothing is stored.
// A field keeps its value until someone sets it again. "Nothing" and "empty" differ for the lists: the
// publish screen shows the recording's tile when addImageArray2 is nothing.
//
// Thread rules: main thread only (writers, readers and the notifications all run there).
class Singleton {
public:
    using Images = std::vector<std::shared_ptr<platform::Image>>;
    // Picked library assets, or pictures (std::shared_ptr<platform::Image>), as the writer had them.
    using Items = std::vector<std::any>;
    // Class name to class code.
    using ClassDic = std::map<std::string, std::string>;

    // The current app's record.
    static std::shared_ptr<Singleton> getInstance();

    // Local path of a recorded MP3; "" for none.
    const std::string& audioUrl1() const { return audioUrl1_; }
    void setAudioUrl1(std::string path) { audioUrl1_ = std::move(path); }
    // The picked assets (or pictures).
    const std::optional<Items>& array2() const { return array2_; }
    void setArray2(std::optional<Items> items) { array2_ = std::move(items); }
    // The pictures for the publish screen's attachment tiles (a video's one still).
    const std::optional<Images>& addImageArray2() const { return addImageArray2_; }
    void setAddImageArray2(std::optional<Images> images) { addImageArray2_ = std::move(images); }
    // Local path of an exported MP4; "" for none.
    const std::string& videoUrl2() const { return videoUrl2_; }
    void setVideoUrl2(std::string path) { videoUrl2_ = std::move(path); }
    // The pictures to save and attach (type "21").
    const std::optional<Images>& arr1() const { return arr1_; }
    void setArr1(std::optional<Images> images) { arr1_ = std::move(images); }
    // The classes chosen for a publish.
    const ClassDic& classDic() const { return classDic_; }
    void setClassDic(ClassDic classes) { classDic_ = std::move(classes); }

private:
    std::string audioUrl1_;
    std::optional<Items> array2_;
    std::optional<Images> addImageArray2_;
    std::string videoUrl2_;
    std::optional<Images> arr1_;
    ClassDic classDic_;
};
