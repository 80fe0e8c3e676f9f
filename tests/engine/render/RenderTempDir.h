#pragma once

#include "tests/support/TempDir.h"

namespace engine::render_test {

using RenderTempDir = ::test_support::TempDir;

} // namespace engine::render_test
