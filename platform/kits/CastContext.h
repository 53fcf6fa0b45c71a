#pragma once

#include <memory>
#include <string>

// The media-casting kit's shared context: which receiver application its device discovery
// looks for. The headless device finds no receivers; the context keeps its options.
// Any thread.
struct CastDiscoveryCriteria {
    std::string applicationID;
};

struct CastOptions {
    CastDiscoveryCriteria discoveryCriteria;
};

class CastContext {
public:
    // The kit takes its options once; a later call is ignored, as the kit ignores it.
    static void setSharedInstanceWithOptions(const CastOptions& options);
    // Nil until set.
    static std::shared_ptr<const CastContext> sharedInstance();

    const CastOptions& options() const { return options_; }

    explicit CastContext(CastOptions options) : options_(std::move(options)) {}

private:
    CastOptions options_;
};
