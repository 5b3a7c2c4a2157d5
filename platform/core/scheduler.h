#pragma once
// Runs the timed sequences of every component.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/sequence.h"
#include "platform/core/time.h"

namespace cadence {

class Component;

class Scheduler {
public:
    enum class Wait { None, Seconds, NextFrame, EndOfFrame };

    explicit Scheduler(const TimeState& clock) : clock_(&clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    SequenceHandle Start(Component* owner, Sequence sequence);
    void Stop(uint64_t id);
    void StopAll(const Component* owner);
    /// Resumes sequences waiting for seconds or the next frame (after Update).
    void ResumeFrame();
    /// Resumes sequences waiting for the end of the frame.
    void ResumeEndOfFrame();
    size_t runningCount() const;
    void Clear();

    /// Called by the awaitables on the sequence being run.
    void SuspendCurrent(std::coroutine_handle<> h, Wait wait, double seconds);

private:
    struct Record {
        uint64_t id = 0;
        const Component* owner = nullptr;
        Sequence::Handle top;
        std::coroutine_handle<> resume;
        Wait wait = Wait::None;
        double resumeAt = 0;
        int64_t frame = 0;
        bool stopped = false;
        bool running = false;
    };
    void Run(Record& r);
    void Prune();
    std::vector<std::unique_ptr<Record>> records_;
    Record* current_ = nullptr;
    uint64_t nextId_ = 1;
    const TimeState* clock_;
};

}  // namespace cadence
