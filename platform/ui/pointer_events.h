#pragma once
// Pointer events of the interface: what a handler receives, the handler interface, and the
// receiver component to which click/down/up/drag entries are added by scenes or at run time.
#include <functional>
#include <vector>

#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace cadence {

/// The events the interface routes to the element under the pointer (and its ancestors).
enum class PointerEventType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    InitializePotentialDrag = 5,  ///< pointer went down on a drag handler (scroll views stop here)
    BeginDrag = 6,
    Drag = 7,
    EndDrag = 8,
    Select = 9,  ///< the element became the selected one (text fields take the keyboard)
    Deselect = 10,
};
CADENCE_ENUM(PointerEventType, {"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3},
             {"PointerClick", 4}, {"InitializePotentialDrag", 5}, {"BeginDrag", 6}, {"Drag", 7},
             {"EndDrag", 8}, {"Select", 9}, {"Deselect", 10});

/// One pointer's state as handlers see it. Positions are screen pixels, origin top left.
struct PointerEventData {
    Vec2 position{};                ///< where the pointer is now
    Vec2 delta{};                   ///< movement since the previous frame
    Vec2 pressPosition{};           ///< where it went down
    Ref<SceneObject> pointerEnter;  ///< topmost element under the pointer (nullptr when none)
    Ref<SceneObject> pointerPress;  ///< the object that took the press (gets up and click)
    Ref<SceneObject> pointerDrag;   ///< the object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;  ///< cleared when a drag starts on another object than the press
    int clickCount = 0;
};

/// Mixed into components that take pointer events: declare which ones with HandlesPointerEvent
/// (events are routed to the nearest object, from the hit element upwards, that has an active,
/// enabled component handling that type), then override the matching calls.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPointerEvent(PointerEventType type) const = 0;

    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    virtual void OnSelect(PointerEventData&) {}
    virtual void OnDeselect(PointerEventData&) {}

    /// Calls the virtual for `type`.
    void Dispatch(PointerEventType type, PointerEventData& data);
};

/// An authored entry of a pointer event receiver: on `eventID`, `callback` runs.
struct PointerEntry {
    CADENCE_TYPE(PointerEntry);
    PointerEventType eventID = PointerEventType::PointerClick;
    Event callback;
};

/// Receives pointer events for its object and runs the entries for each: authored ones (bindings)
/// and those added in code. It claims only the event types it has entries for, so a receiver that
/// listens for clicks inside a scroll view does not take the view's drag.
class PointerEventReceiver : public ComponentBase<PointerEventReceiver>, public PointerHandler {
  public:
    CADENCE_TYPE(PointerEventReceiver);
    std::vector<PointerEntry> triggers;

    PointerEventReceiver() = default;
    PointerEventReceiver(const PointerEventReceiver& o) : ComponentBase(o), triggers(o.triggers) {}

    /// A code listener for `type` (run after the authored entries of that type). Add code
    /// listeners here rather than to an entry's Event: entries are copied when the list grows,
    /// and copies of an Event carry its bindings only.
    void AddListener(PointerEventType type, std::function<void()> listener);
    /// The same, receiving the event data.
    void AddListener(PointerEventType type, std::function<void(PointerEventData&)> listener);
    void RemoveAllListeners();

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEnter(PointerEventData& d) override { Run(PointerEventType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Run(PointerEventType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Run(PointerEventType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Run(PointerEventType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Run(PointerEventType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override {
        Run(PointerEventType::InitializePotentialDrag, d);
    }
    void OnBeginDrag(PointerEventData& d) override { Run(PointerEventType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Run(PointerEventType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Run(PointerEventType::EndDrag, d); }
    void OnSelect(PointerEventData& d) override { Run(PointerEventType::Select, d); }
    void OnDeselect(PointerEventData& d) override { Run(PointerEventType::Deselect, d); }

  private:
    void Run(PointerEventType type, PointerEventData& data);
    struct CodeListener {
        PointerEventType type;
        std::function<void(PointerEventData&)> fn;
    };
    std::vector<CodeListener> listeners_;
};

}  // namespace cadence
