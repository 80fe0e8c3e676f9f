#pragma once

#include <string>

namespace engine::platform {

// Hands a web or store address to whatever shows it: the desktop's opener program
// (xdg-open, started detached, never through a shell) or, in the browser, a new tab.
// `process` is the opener's process id to wait for, or 0 when there is none (the
// browser's tab). False with the reason when it could not be started.
bool openAddress(const std::string& address, int& process, std::string& error);

} // namespace engine::platform
