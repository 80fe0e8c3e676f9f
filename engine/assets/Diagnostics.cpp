/*
 * Gathers the problems found in content files, then lists, searches or logs them. New problems go
 * through add(), which counts each one but stores only up to a fixed number, so the counters can
 * exceed the list. Merging and logging both rely on that difference to account for what was
 * dropped.
 */
#include "engine/assets/Diagnostics.h"

#include "engine/core/Log.h"

namespace engine {

std::string Diagnostic::text() const {
    std::string out = file;
    out += ": ";
    // An empty path means the whole document and is shown as a slash.
    out += path.empty() ? "/" : path;
    out += ": ";
    if (severity == Severity::Warning) out += "warning: ";
    out += message;
    return out;
}

void Diagnostics::error(std::string file, std::string path, std::string message) {
    add({Severity::Error, std::move(file), std::move(path), std::move(message)});
}

void Diagnostics::warning(std::string file, std::string path, std::string message) {
    add({Severity::Warning, std::move(file), std::move(path), std::move(message)});
}

void Diagnostics::add(Diagnostic d) {
    // Counted before the size check, so hasErrors() stays right even when the list is full.
    if (d.severity == Severity::Error)
        ++errors_;
    else
        ++warnings_;
    if (entries_.size() < MaxKept) entries_.push_back(std::move(d));
}

void Diagnostics::append(const Diagnostics& other) {
    for (const Diagnostic& d : other.entries_)
        add(d);
    // Entries the other list counted but did not keep still count here.
    size_t droppedErrors = other.errors_, droppedWarnings = other.warnings_;
    // Takes off the kept entries, which add() has just counted: from 1200 errors with 1000 kept,
    // 200 remain to be added.
    for (const Diagnostic& d : other.entries_)
        (d.severity == Severity::Error ? droppedErrors : droppedWarnings)--;
    errors_ += droppedErrors;
    warnings_ += droppedWarnings;
}

void Diagnostics::clear() {
    entries_.clear();
    errors_ = warnings_ = 0;
}

bool Diagnostics::contains(std::string_view text) const {
    for (const Diagnostic& d : entries_)
        if (d.text().find(text) != std::string::npos) return true;
    return false;
}

void Diagnostics::writeTo(Log& log) const {
    for (const Diagnostic& d : entries_) {
        if (d.severity == Severity::Error)
            log.error(d.text());
        else
            log.warning(d.text());
    }
    // The remainder is one error line, even if the dropped entries were warnings.
    if (entries_.size() < count())
        log.error(std::to_string(count() - entries_.size()) + " further content problems not shown");
}

} // namespace engine
