// Compiled into every test program: the engine harness prints a test's captured log lines only
// when GoogleTest reports that test as failed.

#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

namespace {

const bool s_installed = [] {
    eng::EngineHarness::setFailureQuery([] { return ::testing::Test::HasFailure(); });
    return true;
}();

}  // namespace
