// Feeds arbitrary bytes to the shared-storage configuration decoder, as anything that can
// write into an app group can. Every input must give a configuration or a decode message;
// a decoded configuration must survive the operations that read it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/SharedStorage/SharedStorageConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NSErrorPtr error;
    auto decoded = decodeConfiguration(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!decoded) {
        if (!error || configurationDecodingLogMessage(*error).empty())
            __builtin_trap();
        return 0;
    }
    const auto& configuration = *decoded;
    (void)configuration.isEnabled();
    for (const auto& rule : configuration.rules) {
        if (storageRelationTypeWithRawValue(rawValue(rule.relation)) != rule.relation)
            __builtin_trap();
    }
    return 0;
}
