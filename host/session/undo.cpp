#include "session/undo.h"

#include <memory>
#include <vector>

#include "db/drawing.h"
#include "session/session.h"

namespace qvhost {
namespace {

constexpr size_t kUndoSteps = 20;
// Each step is a whole copy of the drawing: on a large drawing fewer steps are kept, so that
// the copies hold no more than this many entities in all (one step is always kept).
constexpr size_t kUndoEntities = 2'000'000;

struct Steps {
    std::vector<std::unique_ptr<qvdb::Drawing>> back, forward;
    std::vector<std::unique_ptr<qvdb::Drawing>> forward_before;  // as the last step found them
    // The drawing before the command now running, copied by the drawing itself just before the
    // command's first change (possibly on the command's own thread); it becomes a step at the
    // next call here.
    std::unique_ptr<qvdb::Drawing> pending;
    // The command now running has not changed the drawing yet, and the drawing waits for its first
    // change. A drawing put in its place meanwhile (an undo or redo inside the command) then waits
    // instead.
    bool waiting = false;
    bool can_drop = false;
};


Steps& steps() {
    static Steps s;
    return s;
}

void wait_for_change(qvdb::Drawing& d) {
    // Only the copy here: the first change may come deep inside a command, on its own thread.
    d.on_next_change([&d] { steps().pending = d.clone(); });
}
// The copy taken before the command's first change becomes the newest step; what could be
// redone goes.
void make_pending_step() {
    Steps& s = steps();
    if (!s.pending) return;
    s.waiting = false;
    s.back.push_back(std::move(s.pending));
    if (s.back.size() > kUndoSteps) s.back.erase(s.back.begin());
    size_t held = 0;
    for (const auto& d : s.back) held += d->entity_count();
    while (s.back.size() > 1 && held > kUndoEntities) {
        held -= s.back.front()->entity_count();
        s.back.erase(s.back.begin());
    }
    s.forward_before = std::move(s.forward);
    s.forward.clear();
    s.can_drop = true;
}

// Puts `next` in the drawing's place and keeps the one it replaces on `keep` (no longer armed:
// it only comes back by another undo or redo).
void swap_in(std::vector<std::unique_ptr<qvdb::Drawing>>& from, std::vector<std::unique_ptr<qvdb::Drawing>>& keep) {
    std::unique_ptr<qvdb::Drawing> current = exchange_drawing(std::move(from.back()));
    from.pop_back();
    current->on_next_change(nullptr);
    keep.push_back(std::move(current));
    if (steps().waiting) wait_for_change(drawing());
}

}  // namespace

void remember_for_undo() {
    make_pending_step();
    steps().waiting = true;
    wait_for_change(drawing());
}

void end_undo_step() {
    make_pending_step();
    steps().waiting = false;
    drawing().on_next_change(nullptr);
}

const qvdb::Drawing* step_being_made() { return steps().pending.get(); }

void drop_last_step() {
    Steps& s = steps();
    if (s.pending) {
        s.pending.reset();
        return;
    }
    if (!s.can_drop || s.back.empty()) return;
    s.back.pop_back();
    s.forward = std::move(s.forward_before);
    s.forward_before.clear();
    s.can_drop = false;
}

bool undo_step() {
    make_pending_step();
    Steps& s = steps();
    if (s.back.empty()) {
        print_text(L"\nNothing to undo.\n");
        return false;
    }
    s.can_drop = false;
    swap_in(s.back, s.forward);
    print_text(L"\nUndone.\n");
    return true;
}

bool redo_step() {
    make_pending_step();
    Steps& s = steps();
    if (s.forward.empty()) {
        print_text(L"\nNothing to redo.\n");
        return false;
    }
    s.can_drop = false;
    swap_in(s.forward, s.back);
    print_text(L"\nRedone.\n");
    return true;
}

void forget_undo() {
    Steps& s = steps();
    s.back.clear();
    s.forward.clear();
    s.forward_before.clear();
    s.pending.reset();
    s.waiting = false;
    s.can_drop = false;
    drawing().on_next_change(nullptr);
}

}  // namespace qvhost
