#pragma once

#include <filesystem>
#include <string>

namespace engine {

// A random identifier for this installation: 32 lowercase hexadecimal digits kept in
// the file "device-id" of the data directory, made on first use. A missing or
// malformed file is replaced; when the directory cannot be written the identifier
// lives for this run only and `error` says why.
std::string loadOrCreateDeviceIdentifier(const std::filesystem::path& dataDir, std::string& error);
// 32 random hexadecimal digits from the system's random source.
std::string randomDeviceIdentifier();
bool isDeviceIdentifier(const std::string& text);

} // namespace engine
