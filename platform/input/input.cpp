/*
 * Turns SDL events and injected input into state that stays steady for a whole frame. Both sources
 * only queue events; OnFrameStart drains the queue into held flags, which last until a release,
 * and down and up flags, which last one frame. The Input getters read those flags from the current
 * engine's InputSystem. Filters can claim a press as it is drained, and the Consume calls can
 * claim one afterwards; a claimed press counts neither as a tap nor, later, as a release.
 */
#include "platform/input/input.h"

#include <SDL.h>

#include "platform/core/screen.h"

namespace cadence {

static InputSystem& Sys() { return Engine::Current().System<InputSystem>(); }
static int K(Key k) { return static_cast<int>(k); }
static int B(PadButton b) { return static_cast<int>(b); }

// Clears the one-frame flags, then applies the events in order. Held flags carry over from the
// last frame. A press and release queued for the same frame set both the down and the up flag and
// leave the held flag false, so a quick tap is not lost.
void InputSystem::OnFrameStart() {
    pointerDown = pointerUp = false;
    for (int i = 0; i < K(Key::Count); ++i) keysDown[i] = keysUp[i] = false;
    for (int i = 0; i < B(PadButton::Count); ++i) padsDown[i] = padsUp[i] = false;
    text.clear();
    wheel = 0;
    // Takes the queue out before the loop, because a filter may queue new input while it runs;
    // that input then waits for the next frame. The clear is needed since a moved-from vector has
    // no guaranteed contents.
    std::vector<Event> events = std::move(queue_);
    queue_.clear();
    for (Event& e : events) {
        switch (e.kind) {
            case Event::Pointer:
                pointer = e.position;
                // The filter is asked only about a fresh press. Once it claims one, pointerHeld
                // stays false, so neither a down nor an up is seen, though the position still
                // follows the pointer.
                if (e.down && !pointerHeld && !swallowing && pressFilter && pressFilter(e.position)) {
                    swallowing = true;
                    break;
                }
                // Drops everything up to and including the release that ends the claimed press.
                if (swallowing) {
                    if (!e.down) swallowing = false;
                    break;
                }
                if (e.down && !pointerHeld) pointerDown = true;
                if (!e.down && pointerHeld) pointerUp = true;
                pointerHeld = e.down;
                break;
            case Event::Move:
                pointer = e.position;
                break;
            case Event::KeyEv:
                // A claimed key still reads as held through GetKey but never sets keysDown.
                // Setting keys here also stops a repeated down from asking the filter again.
                if (e.down && !keys[e.code] && keyFilter && keyFilter(static_cast<Key>(e.code), -1)) {
                    keys[e.code] = true;
                    keysTaken[e.code] = true;
                    break;
                }
                if (e.down && !keys[e.code]) keysDown[e.code] = true;
                if (!e.down && keys[e.code]) {
                    if (keysTaken[e.code]) {
                        keysTaken[e.code] = false;  // a consumed press ends without a release
                    } else {
                        keysUp[e.code] = true;
                    }
                }
                keys[e.code] = e.down;
                break;
            case Event::Button:
                // Key::Count tells the filter that this is no key; the second argument then
                // carries the button. For keys that argument is -1.
                if (e.down && !pads[e.code] && keyFilter && keyFilter(Key::Count, e.code)) {
                    pads[e.code] = true;
                    padsTaken[e.code] = true;
                    break;
                }
                if (e.down && !pads[e.code]) padsDown[e.code] = true;
                if (!e.down && pads[e.code]) {
                    if (padsTaken[e.code]) {
                        padsTaken[e.code] = false;
                    } else {
                        padsUp[e.code] = true;
                    }
                }
                pads[e.code] = e.down;
                break;
            case Event::Text:
                // Text and wheel add up within a frame: two wheel events of 1 notch read as 2.
                text += e.text;
                break;
            case Event::Wheel:
                wheel += e.position.y;
                break;
        }
    }
}

bool Input::GetPointer() { return Sys().pointerHeld; }
bool Input::GetPointerDown() { return Sys().pointerDown; }
bool Input::GetPointerUp() { return Sys().pointerUp; }
Vec2 Input::pointerPosition() { return Sys().pointer; }
bool Input::GetKey(Key k) { return Sys().keys[K(k)]; }
bool Input::GetKeyDown(Key k) { return Sys().keysDown[K(k)]; }
bool Input::GetKeyUp(Key k) { return Sys().keysUp[K(k)]; }
bool Input::GetButton(PadButton b) { return Sys().pads[B(b)]; }
bool Input::GetButtonDown(PadButton b) { return Sys().padsDown[B(b)]; }

// Hides the press from later callers in this frame and suppresses its release. The taken flag is
// set only while the key is held, because a release is what clears it; set on an idle key, it
// would spoil the next press.
void Input::ConsumeKey(Key k) {
    auto& s = Sys();
    s.keysDown[K(k)] = false;
    if (s.keys[K(k)]) s.keysTaken[K(k)] = true;
}

void Input::ConsumeButton(PadButton b) {
    auto& s = Sys();
    s.padsDown[B(b)] = false;
    if (s.pads[B(b)]) s.padsTaken[B(b)] = true;
}

// The pointer needs no taken check, as a claimed pointer press never sets pointerHeld.
bool Input::GetTap() {
    auto& s = Sys();
    auto key = [&](Key k) { return s.keys[K(k)] && !s.keysTaken[K(k)]; };
    return s.pointerHeld || key(Key::Space) || key(Key::Up) || (s.pads[B(PadButton::A)] && !s.padsTaken[B(PadButton::A)]);
}
// Each source counts by itself, so pressing Space while the pointer is held is another tap down.
bool Input::GetTapDown() {
    auto& s = Sys();
    return s.pointerDown || s.keysDown[K(Key::Space)] || s.keysDown[K(Key::Up)] || s.padsDown[B(PadButton::A)];
}
// With the pointer and Space both held, letting go of Space gives false; letting go of the pointer
// afterwards gives true. A claimed key sets no up flag, so its release does not count.
bool Input::GetTapUp() {
    auto& s = Sys();
    // Released this frame and nothing else still holding the tap.
    bool released = s.pointerUp || s.keysUp[K(Key::Space)] || s.keysUp[K(Key::Up)] || s.padsUp[B(PadButton::A)];
    return released && !GetTap();
}
bool Input::GetPauseDown() { return Sys().keysDown[K(Key::Escape)] || Sys().padsDown[B(PadButton::Start)]; }
const std::string& Input::textInput() { return Sys().text; }
float Input::wheelDelta() { return Sys().wheel; }

// Injected input takes the same queue as SDL events, so filters apply to it and it shows from the
// next frame start.
void Input::InjectPointer(bool down, Vec2 position) {
    Sys().Queue({InputSystem::Event::Pointer, down, position, 0, {}});
}
void Input::InjectPointerMove(Vec2 position) { Sys().Queue({InputSystem::Event::Move, false, position, 0, {}}); }
void Input::InjectKey(Key k, bool down) { Sys().Queue({InputSystem::Event::KeyEv, down, {}, K(k), {}}); }
void Input::InjectButton(PadButton b, bool down) { Sys().Queue({InputSystem::Event::Button, down, {}, B(b), {}}); }
// Replaces any earlier filter; an empty function turns filtering off. Returning true claims the
// press.
void Input::SetPressFilter(std::function<bool(Vec2)> filter) { Sys().pressFilter = std::move(filter); }
void Input::SetKeyFilter(std::function<bool(Key, int)> filter) { Sys().keyFilter = std::move(filter); }

void Input::InjectText(const std::string& utf8) { Sys().Queue({InputSystem::Event::Text, false, {}, 0, utf8}); }
void Input::InjectWheel(float notches) { Sys().Queue({InputSystem::Event::Wheel, false, {0, notches}, 0, {}}); }

// Writes out only when it returns true. Keys are matched by keycode, so letters follow the
// keyboard layout.
static bool MapKey(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        case SDLK_ESCAPE: out = Key::Escape; return true;
        // Android's back button, which thereby also triggers GetPauseDown().
        case SDLK_AC_BACK: out = Key::Escape; return true;
        case SDLK_RETURN: case SDLK_KP_ENTER: out = Key::Return; return true;
        case SDLK_BACKSPACE: out = Key::Backspace; return true;
        case SDLK_DELETE: out = Key::Delete; return true;
        case SDLK_HOME: out = Key::Home; return true;
        case SDLK_END: out = Key::End; return true;
        case SDLK_TAB: out = Key::Tab; return true;
        case SDLK_F12: out = Key::F12; return true;
        case SDLK_LSHIFT: case SDLK_RSHIFT: out = Key::Shift; return true;
        case SDLK_w: out = Key::W; return true;
        case SDLK_a: out = Key::A; return true;
        case SDLK_s: out = Key::S; return true;
        case SDLK_d: out = Key::D; return true;
        case SDLK_z: out = Key::Z; return true;
        case SDLK_y: out = Key::Y; return true;
        case SDLK_LCTRL: case SDLK_RCTRL: out = Key::Control; return true;
        case SDLK_p: out = Key::P; return true;
        default: return false;
    }
}

// Only translates and queues; keys, pointer and buttons change at the next OnFrameStart. The
// tracked finger and the stick directions are updated at once, since later events in the same
// batch depend on them.
void Input::HandleSdlEvent(const SDL_Event& e) {
    auto& s = Sys();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events under this id. The finger cases handle
            // those, so letting them through would queue each touch twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            s.Queue({InputSystem::Event::Pointer, e.type == SDL_MOUSEBUTTONDOWN,
                     {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, 0, {}});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            s.Queue({InputSystem::Event::Move, false,
                     {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, 0, {}});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // The first finger down is the pointer until it lifts.
            auto fid = static_cast<int>(e.tfinger.fingerId);
            // SDL gives touch positions as fractions of the window, so 0.5 across a 1280 pixel
            // screen becomes 640.
            Vec2 p{e.tfinger.x * static_cast<float>(Screen::width()), e.tfinger.y * static_cast<float>(Screen::height())};
            // Further fingers match neither branch and are ignored. One still down when the first
            // lifts does not take over; the next touch does.
            if (e.type == SDL_FINGERDOWN && s.touchFinger < 0) {
                s.touchFinger = fid;
                s.Queue({InputSystem::Event::Pointer, true, p, 0, {}});
            } else if (fid == s.touchFinger) {
                if (e.type == SDL_FINGERUP) {
                    s.touchFinger = -1;
                    s.Queue({InputSystem::Event::Pointer, false, p, 0, {}});
                } else {
                    s.Queue({InputSystem::Event::Move, false, p, 0, {}});
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            Key k;
            // Keys without a mapping queue nothing.
            if (MapKey(e.key.keysym.sym, k)) s.Queue({InputSystem::Event::KeyEv, e.type == SDL_KEYDOWN, {}, K(k), {}});
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            PadButton b;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: b = PadButton::A; break;
                case SDL_CONTROLLER_BUTTON_B: b = PadButton::B; break;
                case SDL_CONTROLLER_BUTTON_START: b = PadButton::Start; break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: b = PadButton::DpadUp; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: b = PadButton::DpadDown; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: b = PadButton::DpadLeft; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: b = PadButton::DpadRight; break;
                // Leaves before the queue call, as b has no value for an unmapped button.
                default: return;
            }
            s.Queue({InputSystem::Event::Button, down, {}, B(b), {}});
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The left stick works as the D-pad: a direction goes down past half way and up again
            // below a third, so a stick resting near the threshold does not chatter.
            const bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (!x && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            const float v = static_cast<float>(e.caxis.value) / 32767.0f;
            // Queues an event only when the direction changes. A value of 20000 (0.61) presses,
            // 12000 (0.37) keeps it held, and 10000 (0.31) releases it. The index counts from
            // DpadUp, so that must stay the first of the four D-pad values.
            auto edge = [&](PadButton b, float amount) {
                bool& held = s.stickHeld[B(b) - B(PadButton::DpadUp)];
                const bool now = amount >= (held ? 0.33f : 0.5f);
                if (now != held) s.Queue({InputSystem::Event::Button, now, {}, B(b), {}});
                held = now;
            };
            // Each axis feeds two opposite directions. SDL's Y axis grows downwards, so up is the
            // negated value.
            edge(x ? PadButton::DpadLeft : PadButton::DpadUp, -v);
            edge(x ? PadButton::DpadRight : PadButton::DpadDown, v);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // Falls back to whole notches when no fractional amount is reported.
            float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            // SDL marks reversed scrolling this way; negating gives the same sign for either
            // setting.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            s.Queue({InputSystem::Event::Wheel, false, {0, notches}, 0, {}});
            break;
        }
        case SDL_TEXTINPUT:
            s.Queue({InputSystem::Event::Text, false, {}, 0, e.text.text});
            break;
        default:
            break;
    }
}

}  // namespace cadence
