/*
 * Creates values already queued for autorelease, so a caller that keeps one past the next drain
 * must retain it.
 */
#include "engine/base/Value.h"

namespace eng {

Integer* Integer::create(long long value) {
    auto* object = new Integer(value);
    object->autorelease();
    return object;
}

String* String::create(std::string value) {
    auto* object = new String(std::move(value));
    object->autorelease();
    return object;
}

}  // namespace eng
