#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace cadence {

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
    for (auto& r : records_) {
        if (r->top) r->top.destroy();
        r->top = {};
    }
    records_.clear();
}

SequenceHandle Scheduler::Start(Component* owner, Sequence sequence) {
    if (!sequence.valid()) return {};
    auto rec = std::make_unique<Record>();
    rec->id = nextId_++;
    rec->owner = owner;
    rec->top = sequence.Release();
    rec->resume = rec->top;
    Record& r = *rec;
    records_.push_back(std::move(rec));
    Run(r);
    // Run() may have finished it; the id stays valid to Stop() (a no-op then).
    return SequenceHandle{r.id};
}

void Scheduler::Run(Record& r) {
    Record* outer = current_;
    current_ = &r;
    r.running = true;
    r.wait = Wait::None;
    r.resume.resume();
    r.running = false;
    current_ = outer;
    std::exception_ptr error = r.top && r.top.done() ? r.top.promise().error : nullptr;
    if (r.top.done() || r.stopped) {
        r.top.destroy();
        r.top = {};
        r.stopped = true;
    } else if (r.wait == Wait::None) {
        Log::Error("a timed sequence suspended on something other than the engine's waits; stopped");
        r.top.destroy();
        r.top = {};
        r.stopped = true;
    }
    // A sequence that threw ends here; its component is switched off like any that throws (after
    // the record is settled: the switch-off may stop and start sequences).
    if (error && r.owner) Engine::ReportFault(const_cast<Component&>(*r.owner), "a timed sequence", error);
}

void Scheduler::SuspendCurrent(std::coroutine_handle<> h, Wait wait, double seconds) {
    if (!current_) {
        Log::Error("a timed sequence waited outside the engine's scheduler");
        return;
    }
    current_->resume = h;
    current_->wait = wait;
    // Suspended between frames (set-up code), the coming frame already counts as the next one.
    current_->frame = clock_->inFrame ? clock_->frameCount : clock_->frameCount - 1;
    current_->resumeAt = clock_->time + seconds;
}

void Scheduler::Stop(uint64_t id) {
    for (auto& r : records_) {
        if (r->id == id && !r->stopped) {
            r->stopped = true;
            // A running sequence that stops itself is destroyed once it suspends.
            if (!r->running && r->top) {
                r->top.destroy();
                r->top = {};
            }
        }
    }
}

void Scheduler::StopAll(const Component* owner) {
    for (auto& r : records_) {
        if (r->owner == owner && !r->stopped) {
            r->stopped = true;
            if (!r->running && r->top) {
                r->top.destroy();
                r->top = {};
            }
        }
    }
}

void Scheduler::ResumeFrame() {
    const double now = clock_->time;
    const int64_t frame = clock_->frameCount;
    // Sequences started while resuming wait for the next pass.
    size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        Record& r = *records_[i];
        if (r.stopped || r.running) continue;
        bool due = false;
        if (r.wait == Wait::NextFrame) due = frame > r.frame;
        if (r.wait == Wait::Seconds) due = frame > r.frame && now + 1e-9 >= r.resumeAt;
        if (due) Run(r);
    }
    Prune();
}

void Scheduler::ResumeEndOfFrame() {
    size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        Record& r = *records_[i];
        if (r.stopped || r.running) continue;
        if (r.wait == Wait::EndOfFrame) Run(r);
    }
    Prune();
}

void Scheduler::Prune() {
    if (current_) return;  // never while a sequence runs: it may hold its record
    std::erase_if(records_, [](const std::unique_ptr<Record>& r) { return r->stopped && !r->top; });
}

size_t Scheduler::runningCount() const {
    return static_cast<size_t>(
        std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->stopped; }));
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    Engine::Current().scheduler().SuspendCurrent(h, Scheduler::Wait::Seconds, seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    Engine::Current().scheduler().SuspendCurrent(h, Scheduler::Wait::NextFrame, 0);
}
void EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    Engine::Current().scheduler().SuspendCurrent(h, Scheduler::Wait::EndOfFrame, 0);
}

}  // namespace cadence
