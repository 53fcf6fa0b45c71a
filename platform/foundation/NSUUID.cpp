#include "platform/foundation/NSUUID.h"

#include <uuid/uuid.h>

NSUUID::NSUUID() {
    uuid_t bytes;
    uuid_generate_random(bytes);
    char text[37];
    uuid_unparse_upper(bytes, text);
    text_ = text;
}
