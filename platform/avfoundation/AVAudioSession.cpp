/*
 * Holds the process-wide audio category and its options behind one mutex; setting them only stores
 * the values, once the category has matched one of the known names.
 */
#include "platform/avfoundation/AVAudioSession.h"

AVAudioSession& AVAudioSession::sharedInstance() {
    // Created on first use, which the language makes thread-safe, and never deleted, so it stays
    // valid for code that runs during process exit.
    static auto* session = new AVAudioSession();
    return *session;
}

bool AVAudioSession::setCategory(const AVAudioSessionCategory& category,
                                 AVAudioSessionCategoryOptions options, NSErrorPtr* error) {
    static const AVAudioSessionCategory known[] = {
        AVAudioSessionCategoryAmbient, AVAudioSessionCategorySoloAmbient, AVAudioSessionCategoryPlayback,
        AVAudioSessionCategoryRecord, AVAudioSessionCategoryPlayAndRecord};
    bool isKnown = false;
    for (const auto& name : known) isKnown = isKnown || name == category;
    // A refused category leaves the stored category and options as they were.
    if (!isKnown) {
        // The system's "bad parameter" status.
        if (error)
            *error = NSError::errorWithDomain("NSOSStatusErrorDomain", -50);
        return false;
    }
    std::lock_guard lock(mutex_);
    category_ = category;
    options_ = options;
    return true;
}

AVAudioSessionCategory AVAudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

AVAudioSessionCategoryOptions AVAudioSession::categoryOptions() const {
    std::lock_guard lock(mutex_);
    return options_;
}
