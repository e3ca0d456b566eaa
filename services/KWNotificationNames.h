#pragma once

// In-process notifications of the app shell, posted on the context's notification centre without user
// info. The texts are what the screens have always posted; observers match them exactly.

// Media for the homework being published are in the hand-over record (Singleton); no object.
inline constexpr const char* KWMediaHandOverNotification = "voruvevuQRV";
// The chosen classes are in the hand-over record's classDic; no object.
inline constexpr const char* KWClassHandOverNotification = "voruvevu";
// The daily sign-in succeeded; no object.
inline constexpr const char* KWSignChangeNotification = "KWSignChangeNotification";
// A class picker or list opened / closed on a set-up screen; the object is the posting screen.
inline constexpr const char* KWBottomShowNotification = "BottomShow";
inline constexpr const char* KWBottomHideNotification = "BottomHide";
// A class notice was published; the class tab reloads its feed. No object.
inline constexpr const char* KWClassDataRefreshNotification = "classDataRefresh";
// The teacher's taught classes changed (the new "gradeclass" is stored); the class tab follows. No object.
inline constexpr const char* KWClassesChangeNotification = "KWClassesChange";
// A student's answer was handed in from a screen above the homework detail; the object is the poster.
inline constexpr const char* KWConverterAddedNotification = "ConverterAdded";
// A homework or a class notice was published; the teacher's homework list reloads. No object.
inline constexpr const char* KWButtonFabuNotification = "ButtonFabu";
// A homework was deleted from its detail; the teacher's homework list reloads. No object.
inline constexpr const char* KWPomavNotification = "pomav";
