#pragma once

namespace platform {

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch,
};

enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };

enum class AutocorrectionType { Default, No, Yes };

enum class KeyboardAppearance { Default, Dark, Light };

// How a text input's keyboard looks and behaves; kept as data (there is no keyboard headless).
struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    AutocapitalizationType autocapitalizationType = AutocapitalizationType::Sentences;
    AutocorrectionType autocorrectionType = AutocorrectionType::Default;
    KeyboardAppearance keyboardAppearance = KeyboardAppearance::Default;
    bool enablesReturnKeyAutomatically = false;
    bool secureTextEntry = false;
};

} // namespace platform
