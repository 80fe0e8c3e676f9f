/*
 * Reads the installation's identifier back from disk, or makes a new one and stores it. A stored
 * line is used only if it passes the shape check, so damaged text leads to a fresh identifier.
 * Failing to store is not fatal: the caller still gets a usable identifier, with the reason in the
 * error text.
 */
#include "engine/device/DeviceIdentifier.h"

#include <fstream>
#include <random>
#include <system_error>

namespace engine {

std::string randomDeviceIdentifier() {
    static constexpr char Hex[] = "0123456789abcdef";
    std::random_device source;
    std::string id;
    while (id.size() < 32) {
        // A 32-bit draw gives eight digits, lowest four bits first: 0x1f yields "f1000000".
        unsigned value = source();
        for (int i = 0; i < 8 && id.size() < 32; ++i, value >>= 4)
            id += Hex[value & 15];
    }
    return id;
}

bool isDeviceIdentifier(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string loadOrCreateDeviceIdentifier(const std::filesystem::path& dataDir, std::string& error) {
    std::filesystem::path file = dataDir / "device-id";
    {
        std::ifstream in(file);
        std::string text;
        if (in && std::getline(in, text) && isDeviceIdentifier(text)) return text;
    }
    std::string id = randomDeviceIdentifier();
    std::error_code ec;
    // The error code is not looked at here; without the directory, opening the temporary file
    // fails and is reported below.
    std::filesystem::create_directories(dataDir, ec);
    // Written beside and renamed, so a killed run never leaves half an identifier.
    std::filesystem::path temp = dataDir / "device-id.tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << id << '\n';
        if (!out) {
            error = file.string() + ": cannot be written; the device identifier lasts for this run only";
            return id;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) error = file.string() + ": " + ec.message() + "; the device identifier lasts for this run only";
    return id;
}

} // namespace engine
