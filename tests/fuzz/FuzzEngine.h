#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The engine every fuzz target runs its reader against, made once per process: a harness with
// a temporary writable folder (the store lives there) and a resource folder of its own, from
// which FileUtils resolves bare names. Log lines are dropped unless GEMWALL_FUZZ_LOG is set
// (then they go to stderr), so a fuzzing run is not slowed down by a line per bad input.
namespace fuzz {

// Starts the engine on the first call; later calls do nothing.
void startEngine();

// Writes size bytes at data into the resource folder as fileName (replacing it), so that the
// engine's readers find the input under that name; returns the file's full path.
std::string serveFile(const std::string& fileName, const uint8_t* data, size_t size);

// Drains the autorelease pool: what an input made is freed before the next one.
void endInput();

}  // namespace fuzz
