#pragma once
// Size of the screen the game draws to, in pixels (the window's drawable, or the headless frame).

namespace cadence {

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace cadence
