#pragma once
// Pointer (mouse or first touch), keyboard and gamepad, read per frame; injectable for tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

union SDL_Event;

namespace cadence {

enum class Key {
    Space, Up, Down, Left, Right, Escape, Return, Backspace, Delete, Home, End, Tab, F12, Shift, P,
    W, A, S, D, Z, Y, Control,  // the editor's pan keys and shortcuts (Control: either side)
    Count
};
/// Gamepad buttons; the left stick also presses the D-pad directions.
enum class PadButton { A, Start, B, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

/// Input as seen by this frame. Positions are screen pixels, origin at the top left.
class Input {
public:
    static bool GetPointer();      ///< held now
    static bool GetPointerDown();  ///< went down this frame
    static bool GetPointerUp();    ///< went up this frame
    static Vec2 pointerPosition();

    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    static bool GetButton(PadButton b);  ///< held now
    static bool GetButtonDown(PadButton b);

    /// The game's tap: pointer, Space or Up, or the gamepad's A.
    static bool GetTap();
    static bool GetTapDown();
    static bool GetTapUp();
    /// Back / pause: Escape or the gamepad's Start.
    static bool GetPauseDown();

    /// Mouse wheel movement this frame: positive away from the player (scroll up), in notches.
    static float wheelDelta();

    /// Takes this frame's press of a key (or button) away from everything that reads input after
    /// the caller, and keeps the key out of GetTap until it is released: the interface uses it
    /// when a key pressed a control, so the same press does not also jump or pause.
    static void ConsumeKey(Key k);
    static void ConsumeButton(PadButton b);

    /// Text typed this frame (for text fields).
    static const std::string& textInput();

    // Injection (tests, tools, the headless tap script): takes effect at the next frame start.
    static void InjectPointer(bool down, Vec2 position);
    static void InjectPointerDown(Vec2 position) { InjectPointer(true, position); }
    static void InjectPointerUp(Vec2 position) { InjectPointer(false, position); }
    static void InjectPointerMove(Vec2 position);
    static void InjectKey(Key k, bool down);
    static void InjectButton(PadButton b, bool down);
    static void InjectText(const std::string& utf8);
    static void InjectWheel(float notches);

    /// Feeds one SDL event (the window loop).
    static void HandleSdlEvent(const SDL_Event& event);

    /// Something drawn over everything (an ad panel) may take pointer presses before the game and
    /// its interface see them: when the filter returns true for a press, that press and its
    /// release are swallowed. One filter per engine; nullptr removes it.
    static void SetPressFilter(std::function<bool(Vec2 screenPosition)> filter);
    /// The same for keys and gamepad buttons: called for each press (key, or Key::Count and the
    /// PadButton's number for a button, else -1); true swallows the press, its hold and its release.
    static void SetKeyFilter(std::function<bool(Key key, int padButton)> filter);
};

/// Engine system holding the per-frame state; applies queued events at the frame start.
class InputSystem : public EngineSystem {
public:
    struct Event {
        enum Kind { Pointer, Move, KeyEv, Button, Text, Wheel } kind;
        bool down = false;
        Vec2 position{};
        int code = 0;
        std::string text;
    };
    void OnFrameStart() override;
    void Queue(Event e) { queue_.push_back(std::move(e)); }

    bool pointerHeld = false, pointerDown = false, pointerUp = false;
    Vec2 pointer{};
    bool keys[static_cast<int>(Key::Count)] = {};
    bool keysDown[static_cast<int>(Key::Count)] = {};
    bool keysUp[static_cast<int>(Key::Count)] = {};
    bool pads[static_cast<int>(PadButton::Count)] = {};
    bool padsDown[static_cast<int>(PadButton::Count)] = {};
    bool padsUp[static_cast<int>(PadButton::Count)] = {};
    bool keysTaken[static_cast<int>(Key::Count)] = {};  // consumed and still held
    bool padsTaken[static_cast<int>(PadButton::Count)] = {};
    bool stickHeld[4] = {};  // the left stick's D-pad directions (up, down, left, right)
    std::string text;
    float wheel = 0;
    int touchFinger = -1;  // the finger that acts as the pointer
    std::function<bool(Vec2)> pressFilter;
    std::function<bool(Key, int)> keyFilter;
    bool swallowing = false;  // a filtered press is down: its release is swallowed too

private:
    std::vector<Event> queue_;
};

}  // namespace cadence
