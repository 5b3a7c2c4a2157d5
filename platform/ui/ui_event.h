#pragma once
// Value-carrying events of the controls: authored bindings (a dynamic binding gets the value) and
// listeners added in code, with or without the value.
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/content/registry.h"

namespace cadence {

/// An Event whose Invoke carries the control's new value (a slider's float, a toggle's bool, a
/// text field's string). Bindings run first, in order, then the no-argument listeners, then the
/// listeners that take the value. Copies carry the bindings only.
template <class T>
class ValueEvent : public Event {
  public:
    ValueEvent() = default;
    ValueEvent(const ValueEvent& o) : Event(o) {}
    ValueEvent& operator=(const ValueEvent& o) {
        Event::operator=(o);
        return *this;
    }

    using Event::AddListener;
    void AddListener(std::function<void(T)> listener) { typed_.push_back(std::move(listener)); }
    void RemoveAllListeners() {
        Event::RemoveAllListeners();
        typed_.clear();
    }
    void Invoke(const T& value) const {
        if constexpr (std::is_constructible_v<EventArg, const T&>) {
            Event::Invoke(EventArg(value));
        } else {
            Event::Invoke();
        }
        // A listener may add listeners: run the ones present now.
        auto listeners = typed_;
        for (auto& fn : listeners) fn(value);
    }

  private:
    std::vector<std::function<void(T)>> typed_;
};

/// Authored like any Event: a list of bindings.
template <class T>
struct FieldTraits<ValueEvent<T>> {
    static constexpr FieldKind kind = FieldKind::Event;
    static std::string Name() { return "event"; }
    static void Read(const ContentJson& j, ValueEvent<T>& v, ReadContext& ctx) {
        detail::ReadEvent(j, v, ctx);
    }
    static ContentJson Write(const ValueEvent<T>& v, WriteContext& ctx) { return detail::WriteEvent(v, ctx); }
};

}  // namespace cadence
