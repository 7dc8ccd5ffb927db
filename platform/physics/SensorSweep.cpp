/*
 * Finds which free sensors overlap fixtures of dynamic bodies and reports the pairs that did not
 * overlap at the previous run. A run collects both sides as posed shapes, lays a grid over the
 * targets, narrows each sensor to the targets in its cells and then tests the shapes exactly. The
 * sorted touching_ list carries over between runs and decides which contacts are new, so forget()
 * has to strip a collider from it before its address can be reused.
 */
#include "platform/physics/SensorSweep.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/TriggerListener.h"

namespace {
// A grid of about this many cells per target keeps the cells small and their lists short.
constexpr float cellsPerTarget = 2;
constexpr int maxCellsPerSide = 64;
}  // namespace

void SensorSweep::place(const PhysicsBody& body, std::vector<Placed>& into) {
    const b2Transform& pose = body.body().GetTransform();
    for (b2Fixture* f = body.body().GetFixtureList(); f; f = f->GetNext()) {
        Placed p{Collider2D::of(f), f->GetShape(), pose, {}};
        p.shape->ComputeAABB(&p.box, pose, 0);
        into.push_back(p);
    }
}

// Cells of equal size over the targets' bounding box; each target is listed in every cell its box touches.
void SensorSweep::buildGrid() {
    bounds_ = targets_.front().box;
    for (const Placed& t : targets_) bounds_.Combine(t.box);
    origin_ = bounds_.lowerBound;
    b2Vec2 extent = bounds_.upperBound - bounds_.lowerBound;
    // The floor keeps side above zero when the box has no area. Example: 8 targets over 4 x 4
    // units give side = sqrt(16 / 16) = 1, so 4 x 4 cells, two per target.
    float area = std::max(extent.x * extent.y, 1e-6f);
    float side = std::sqrt(area / (cellsPerTarget * static_cast<float>(targets_.size())));
    auto cellsAlong = [&](float length) {
        float n = std::ceil(length / side);
        return n >= 1 ? static_cast<int>(std::min(n, static_cast<float>(maxCellsPerSide))) : 1;  // NaN: 1
    };
    columns_ = cellsAlong(extent.x);
    rows_ = cellsAlong(extent.y);
    cellSize_ = {std::max(extent.x / static_cast<float>(columns_), 1e-6f),
                 std::max(extent.y / static_cast<float>(rows_), 1e-6f)};

    // Counting sort into one array: cellStart_[c] .. cellStart_[c + 1] are the targets of cell c.
    cellStart_.assign(static_cast<size_t>(columns_ * rows_) + 1, 0);
    // Counts go one slot to the right so that the running sum turns them into starts: cells with
    // 2, 0 and 1 entries give 0 2 0 1, then 0 2 2 3, where cell 1 is the empty range 2..2.
    for (const Placed& t : targets_) forCells(t.box, [&](size_t cell) { ++cellStart_[cell + 1]; });
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    cellTargets_.resize(cellStart_.back());
    // Write cursors, copied so that cellStart_ keeps the starts.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (uint32_t i = 0; i < targets_.size(); ++i)
        forCells(targets_[i].box, [&](size_t cell) { cellTargets_[fill[cell]++] = i; });
}

template <class Visit>
void SensorSweep::forCells(const b2AABB& box, Visit visit) const {
    auto clampedCell = [](float at, float origin, float size, int count) {
        // A point on the far edge of the grid lands one cell too far and is clamped back: 4 units
        // in with 4 cells of size 1 gives cell 4, which becomes 3.
        float cell = std::floor((at - origin) / size);
        return cell >= 0 ? static_cast<int>(std::min(cell, static_cast<float>(count - 1))) : 0;  // NaN: 0
    };
    int x0 = clampedCell(box.lowerBound.x, origin_.x, cellSize_.x, columns_);
    int x1 = clampedCell(box.upperBound.x, origin_.x, cellSize_.x, columns_);
    int y0 = clampedCell(box.lowerBound.y, origin_.y, cellSize_.y, rows_);
    int y1 = clampedCell(box.upperBound.y, origin_.y, cellSize_.y, rows_);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) visit(static_cast<size_t>(y * columns_ + x));
}

// The targets whose cells the box touches, each once, in target order.
void SensorSweep::candidatesFor(const b2AABB& box) {
    candidates_.clear();
    forCells(box, [&](size_t cell) {
        candidates_.insert(candidates_.end(), cellTargets_.begin() + cellStart_[cell],
                           cellTargets_.begin() + cellStart_[cell + 1]);
    });
    // A target spanning several cells was gathered several times; sorting puts its copies side by
    // side for unique and restores target order, which sets the order of recording.
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
}

void SensorSweep::run(const std::vector<std::unique_ptr<PhysicsBody>>& bodies, TriggerListener& listener) {
    sensors_.clear();
    for (const auto& b : bodies)
        if (b->freeSensor()) place(*b, sensors_);
    if (sensors_.empty()) {  // most scenes, most of the time
        touching_.clear();
        return;
    }
    targets_.clear();
    for (const auto& b : bodies)
        if (b->type() == BodyType::Dynamic) place(*b, targets_);
    now_.clear();
    if (!targets_.empty()) buildGrid();
    for (const Placed& s : sensors_) {
        if (targets_.empty()) break;
        if (!b2TestOverlap(s.box, bounds_)) continue;  // far from every target
        candidatesFor(s.box);
        for (uint32_t i : candidates_) {
            const Placed& t = targets_[i];
            if (!s.collider->meets(*t.collider) || !b2TestOverlap(s.box, t.box) ||
                !b2TestOverlap(s.shape, 0, t.shape, 0, s.pose, t.pose))
                continue;
            Pair pair{key(s.collider), key(t.collider)};
            now_.push_back(pair);
            // The search relies on touching_ being sorted, which is why now_ is sorted before the
            // swap below.
            if (!std::binary_search(touching_.begin(), touching_.end(), pair))
                listener.record(*s.collider, *t.collider);
        }
    }
    std::sort(now_.begin(), now_.end());
    touching_.swap(now_);
}

// Erasing keeps the order of the remaining pairs, so touching_ stays sorted. If the collider
// returns, its contacts count as new.
void SensorSweep::forget(const Collider2D& collider) {
    std::erase_if(touching_,
                  [&](const Pair& p) { return p.sensor == key(&collider) || p.other == key(&collider); });
}
