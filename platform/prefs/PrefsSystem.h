#pragma once
// Gives the world its preferences store and commits the store at the end of every frame, so a
// process killed at any moment keeps every value that a finished frame wrote. The app owns the
// store (it outlives scene loads); a world nobody gave a store to uses a store in memory.
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

#include <memory>

namespace engine {

class PrefsSystem : public WorldSystem {
public:
    explicit PrefsSystem(World&) : own_(std::make_unique<MemoryPrefs>()), store_(own_.get()) {}
    int order() const override { return 1000; }  // after everything that writes in a frame

    Prefs& store() { return *store_; }
    // The store stays the caller's; it must outlive the world or be replaced first.
    void use(Prefs& store) {
        store_ = &store;
        own_.reset();
    }
    void endOfFrame() override { store_->commit(); }

private:
    std::unique_ptr<Prefs> own_;
    Prefs* store_;
};

inline Prefs& prefs(World& w) { return w.system<PrefsSystem>().store(); }

}  // namespace engine
