/*
 * Checks that window events raised between frames wait for the next harness frame, which updates
 * the focused and minimized flags and calls listeners in the order raised. Both tests create a
 * Harness, then use the shared WindowEvents object.
 */
#include <gtest/gtest.h>

#include "platform/harness/harness.h"
#include "platform/render/window.h"

namespace cadence {
namespace {

TEST(WindowEvents, DeliveredAtTheNextFrameStartInOrder) {
    Harness h;
    WindowEvents& events = WindowEvents::Get();
    std::vector<WindowEvent> heard;
    const int id = events.Subscribe([&](WindowEvent e) { heard.push_back(e); });
    events.Raise(WindowEvent::FocusLost);
    events.Raise(WindowEvent::Minimized);
    EXPECT_TRUE(heard.empty());  // not before the frame
    EXPECT_TRUE(events.focused());
    h.Frame();
    EXPECT_EQ(heard, (std::vector<WindowEvent>{WindowEvent::FocusLost, WindowEvent::Minimized}));
    EXPECT_FALSE(events.focused());
    EXPECT_TRUE(events.minimized());
    events.Raise(WindowEvent::Restored);
    events.Raise(WindowEvent::FocusGained);
    h.Frame();
    EXPECT_TRUE(events.focused());
    EXPECT_FALSE(events.minimized());
    events.Unsubscribe(id);
    events.Raise(WindowEvent::FocusLost);
    h.Frame();
    // Two frames delivered two events each, making four; the FocusLost raised after Unsubscribe
    // adds nothing.
    EXPECT_EQ(heard.size(), 4u);
}

TEST(WindowEvents, AListenerMayUnsubscribeWhileHearing) {
    Harness h;
    WindowEvents& events = WindowEvents::Get();
    int first = 0, second = 0;
    int firstId = 0;
    // Captures firstId by reference because Subscribe returns the id after the lambda is built; a
    // copy would still hold 0.
    firstId = events.Subscribe([&](WindowEvent) {
        ++first;
        events.Unsubscribe(firstId);
    });
    events.Subscribe([&](WindowEvent) { ++second; });
    events.Raise(WindowEvent::FocusLost);
    events.Raise(WindowEvent::FocusGained);
    h.Frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace cadence
