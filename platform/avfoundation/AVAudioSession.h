#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/NSError.h"

using AVAudioSessionCategory = std::string;
inline const AVAudioSessionCategory AVAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
inline const AVAudioSessionCategory AVAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
inline const AVAudioSessionCategory AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
inline const AVAudioSessionCategory AVAudioSessionCategoryRecord = "AVAudioSessionCategoryRecord";
inline const AVAudioSessionCategory AVAudioSessionCategoryPlayAndRecord =
    "AVAudioSessionCategoryPlayAndRecord";

using AVAudioSessionCategoryOptions = unsigned long;
inline constexpr AVAudioSessionCategoryOptions AVAudioSessionCategoryOptionMixWithOthers = 0x1;
inline constexpr AVAudioSessionCategoryOptions AVAudioSessionCategoryOptionDuckOthers = 0x2;

// The process's audio session: how its sound mixes with other apps'. The headless device
// plays nothing; the session keeps what the app asked for. Any thread.
class AVAudioSession {
public:
    static AVAudioSession& sharedInstance();

    // Refuses (NO, with an error of the OSStatus domain) a category the system does not
    // know; an error pointer may be null.
    bool setCategory(const AVAudioSessionCategory& category, AVAudioSessionCategoryOptions options,
                     NSErrorPtr* error = nullptr);
    // Solo ambient, no options, until set.
    AVAudioSessionCategory category() const;
    AVAudioSessionCategoryOptions categoryOptions() const;

private:
    mutable std::mutex mutex_;
    AVAudioSessionCategory category_ = AVAudioSessionCategorySoloAmbient;
    AVAudioSessionCategoryOptions options_ = 0;
};
