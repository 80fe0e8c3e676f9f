#pragma once

#include "tests/support/TempDir.h"

namespace engine::scene3d_test {

using Scene3dTempDir = ::test_support::TempDir;

} // namespace engine::scene3d_test
