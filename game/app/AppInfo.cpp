/*
 * Returns one fixed string literal, valid for the whole run.
 */
#include "game/app/AppInfo.h"

const char* windowTitle() {
    return "My Game";
}
