#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(int buildIndex, Builder builder) {
    builders_[buildIndex] = std::move(builder);
}

void SceneManager::loadNow(int buildIndex) {
    auto it = builders_.find(buildIndex);
    if (it == builders_.end()) {
        Log::write("scene: no scene with build number " + std::to_string(buildIndex));
        return;
    }
    if (switching_ || (current_ && current_->inFrame())) {
        // Objects are still running (this frame, or a switch under way); the switch waits for the frame's
        // end.
        pendingIndex_ = buildIndex;
        pending_ = std::make_shared<LoadOperation>();
        pending_->progress = 0.9f;
        return;
    }
    switching_ = true;
    if (current_) current_->unload();
    current_.reset();
    current_ = std::make_unique<Scene>(engine_, buildIndex);
    {
        Scene::Construction building(*current_);
        it->second(*current_);
    }  // awake and onEnable of the new scene run here, still inside the switch
    switching_ = false;
}

std::shared_ptr<LoadOperation> SceneManager::loadAsync(int buildIndex) {
    auto op = std::make_shared<LoadOperation>();
    if (!builders_.count(buildIndex)) {
        Log::write("scene: no scene with build number " + std::to_string(buildIndex));
        return op;
    }
    pendingIndex_ = buildIndex;
    pending_ = op;
    return op;
}

void SceneManager::afterFrame() {
    if (!pending_) return;
    // Preparing takes a few frames, as a real load would. The loader sees 0.9 for one whole frame; the switch
    // comes at the end of that frame.
    if (pending_->progress < 0.9f) {
        pending_->progress = std::min(0.9f, pending_->progress + 0.3f);
        return;
    }
    auto op = std::move(pending_);
    int index = pendingIndex_;
    pendingIndex_ = -1;
    loadNow(index);
    op->progress = 1.0f;
    op->isDone = true;
}

void SceneManager::drop() {
    current_.reset();
    pending_.reset();
    pendingIndex_ = -1;
}
