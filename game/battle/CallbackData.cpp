/*
 * Hands out each payload autoreleased: whoever needs it beyond the current frame must retain it.
 */
#include "game/battle/CallbackData.h"

CallbackData* CallbackData::create() {
    auto* data = new CallbackData();
    data->autorelease();
    return data;
}
