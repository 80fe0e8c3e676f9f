#pragma once

#include <simdjson.h>

#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class Engine;

// Parse buffers kept from one document to the next. A parse writes its tape and
// strings (about twice the text's size) into the document's buffers; taking that
// memory fresh from the system at every scene load costs a page fault per page
// touched, which made the parse of a large scene grow faster than its text. A
// document made from here hands its buffers back when it goes, and the next
// load reuses them. Safe to use from the loaders' threads.
class JsonBuffers {
public:
    // A parser (its index of the text) and the document it fills.
    struct Set {
        simdjson::dom::parser parser;
        simdjson::dom::document document;
    };
    // Buffers for texts larger than this are handed back to the system rather than kept.
    static constexpr size_t KeepAtMost = 8u << 20;

    JsonBuffers() : shelf_(std::make_shared<Shelf>()) {}
    explicit JsonBuffers(Engine&) : JsonBuffers() {}

    // A handle to a set that gives it back to the shelf it came from (if the
    // shelf is still there) when it goes; made by itself it owns a set of its own.
    class Lease {
    public:
        Lease() : set_(std::make_unique<Set>()) {}
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) noexcept = default;
        ~Lease();
        Set& operator*() const { return *set_; }
        Set* operator->() const { return set_.get(); }

    private:
        friend class JsonBuffers;
        std::unique_ptr<Set> set_;
        std::weak_ptr<void> shelf_;
    };

    // A kept set, or a new one when none is free.
    Lease take();
    // Sets kept now (for tests).
    size_t kept() const;

private:
    struct Shelf {
        mutable std::mutex mutex;
        std::vector<std::unique_ptr<Set>> free;
    };
    static void giveBack(Shelf& shelf, std::unique_ptr<Set> set);
    std::shared_ptr<Shelf> shelf_;
};

} // namespace engine
