#pragma once

#include "tests/support/TempDir.h"

namespace engine::store_test {

using TempDir = ::test_support::TempDir;

} // namespace engine::store_test
