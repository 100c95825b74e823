#pragma once

// The window title used when the host has no view of its own yet.
const char* windowTitle();
