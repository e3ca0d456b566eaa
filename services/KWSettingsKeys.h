#pragma once

// Keys of the stored settings (and the one item of the credential store) that the app shell writes and
// every subsystem reads. The texts are what the app has always stored: settings written by one version are
// read by the next, so they never change. KWSession writes the session; screens read through it or by these
// names, never by a literal.

// --- the session (KWSession) ---
// The account id exactly as typed at the last successful login; sent as "UserID".
inline constexpr const char* KWUserIDKey = "userID";
// "1" student, "2" teacher.
inline constexpr const char* KWUserTypeKey = "userType";
// The whole login reply ("state", "myinfo", "myclass"); the only key log-out removes.
inline constexpr const char* KWUserDicKey = "UserDic";
// The reply's "myinfo": "name", "head", "gradeclass", "signup", "usertype".
inline constexpr const char* KWMyInfoKey = "myinfo";
// The credential-store item holding the password kept for the re-login (never a setting).
inline constexpr const char* KWPasswordItem = "passWord";

// The push token, stored at launch and only ever written to the console.
inline constexpr const char* KWDeviceTokenKey = "DviceToken";

// --- the user's choices, which every login that reaches the tab bar resets ---
inline constexpr const char* KWAutoNoticeNewMessageKey = "isAutoNoticeNewMessage";
inline constexpr const char* KWAutoOpenVoiceKey = "isAutoOpenVoice";
inline constexpr const char* KWAutoVibrateKey = "isAutoVibrate";
inline constexpr const char* KWAutoloadPictureKey = "isAutoloadPicture";
inline constexpr const char* KWAutoloadAudioKey = "isAutoloadAudio";
inline constexpr const char* KWAutoloadVideoKey = "isAutoloadVideo";
// The unread-message count that last alerted the user.
inline constexpr const char* KWNewMessageCountKey = "newMessageCount";

// --- the class circle ---
// When the unread class notices were last counted; nothing in this app writes it.
inline constexpr const char* KWLastTimeKey = "lastTime";

// --- the homework being answered ---
// The answer key of the homework the student answers now; sent as "U" with the answer's files.
inline constexpr const char* KWTaskIdKey = "taskId";

// --- the homework lists ---
// The paging cursor of the homework list: the "time" and "id" of the last homework shown, "0" for none.
inline constexpr const char* KWStuTimeStringKey = "stuTimeString";
inline constexpr const char* KWStuTaskIdStringKey = "stuTaskIdString";

// --- the resource library ---
// The name last saved by the rename form; nothing reads it back.
inline constexpr const char* KWResetNameKey = "rName";
