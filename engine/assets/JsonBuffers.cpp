#include "engine/assets/JsonBuffers.h"

namespace engine {

namespace {
// Loads follow one another: the set of the one before is free by the time the next one parses.
constexpr size_t KeptSets = 1;
} // namespace

JsonBuffers::Lease::~Lease() {
    if (!set_) return;
    if (auto shelf = shelf_.lock()) JsonBuffers::giveBack(*static_cast<Shelf*>(shelf.get()), std::move(set_));
}

JsonBuffers::Lease JsonBuffers::take() {
    Lease lease;
    lease.shelf_ = std::shared_ptr<void>(shelf_, shelf_.get());
    std::lock_guard<std::mutex> lock(shelf_->mutex);
    if (!shelf_->free.empty()) {
        lease.set_ = std::move(shelf_->free.back());
        shelf_->free.pop_back();
    }
    return lease;
}

size_t JsonBuffers::kept() const {
    std::lock_guard<std::mutex> lock(shelf_->mutex);
    return shelf_->free.size();
}

void JsonBuffers::giveBack(Shelf& shelf, std::unique_ptr<Set> set) {
    if (set->document.capacity() > KeepAtMost || set->parser.capacity() > KeepAtMost) return;
    std::lock_guard<std::mutex> lock(shelf.mutex);
    if (shelf.free.size() < KeptSets) shelf.free.push_back(std::move(set));
}

} // namespace engine
