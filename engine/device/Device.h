#pragma once

namespace engine {

class Engine;

// What the game may ask about the device it runs on. The platform layer sets
// the values at start-up; a desktop run is not mobile.
class Device {
public:
    explicit Device(Engine&) {}

    // True on a phone or tablet.
    bool isMobile() const { return mobile_; }
    void setMobile(bool mobile) { mobile_ = mobile; }

private:
    bool mobile_ = false;
};

} // namespace engine
