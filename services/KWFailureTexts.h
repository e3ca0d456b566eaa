#pragma once

// The short texts screens show when a request or a save fails, shared so that every screen says the same thing.
struct KWFailureTexts {
    // The standard text for a request that failed or whose reply could not be read.
    static constexpr const char* kNetwork = "网络错误,连接不到服务器";
    static constexpr const char* kServerConnectError = "连接服务器错误";
    static constexpr const char* kVerify = "校验错误";
    static constexpr const char* kUpload = "文件上传失败";
    static constexpr const char* kServerConnectFailed = "连接服务器失败";
    static constexpr const char* kLoad = "加载失败";
    // Something the user made or chose could not be written (a picture, the session of a login).
    static constexpr const char* kSave = "保存失败";
};
