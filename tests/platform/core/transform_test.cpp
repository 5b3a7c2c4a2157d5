/*
 * Checks how a child's local position, rotation and scale combine with its parent's into world
 * values, and what reparenting keeps, changes or refuses. The tests build small parent and child
 * pairs through a harness's engine, set local values and compare the results with figures worked
 * out by hand. The last test needs no engine: it only sends angles through Quat and back.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/harness/harness.h"

namespace cadence {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPlacementThroughRotatedScaledParent) {
    Harness h;
    auto* p = h.engine().CreateObject("p");
    p->transform().SetLocalPosition({2, 3, 0});
    p->transform().SetLocalEulerAngles({0, 0, 90});
    p->transform().SetLocalScale({2, 1, 1});
    auto* c = h.engine().CreateObject("c", &p->transform());
    // Worked through: (1, 0) scaled by (2, 1) is (2, 0), turned by 90 degrees it is (0, 2), and
    // the parent's (2, 3) added gives (2, 5).
    c->transform().SetLocalPosition({1, 0, 0});
    // Local x is scaled by 2, then turned 90 degrees: it points along world +y.
    ExpectNear(c->transform().position(), {2, 5, 0});
    ExpectNear(c->transform().InverseTransformPoint(c->transform().position()), {0, 0, 0});
}

struct ParentCase {
    const char* name;
    bool worldStays;
};

class SetParent : public ::testing::TestWithParam<ParentCase> {};

TEST_P(SetParent, KeepsWorldOrLocalAsAsked) {
    Harness h;
    auto* p = h.engine().CreateObject("p");
    p->transform().SetLocalPosition({5, -1, 0});
    p->transform().SetLocalEulerAngles({0, 0, 30});
    p->transform().SetLocalScale({2, 0.5f, 1});
    auto* c = h.engine().CreateObject("c");
    c->transform().SetLocalPosition({1, 2, 0});
    c->transform().SetLocalEulerAngles({0, 0, 45});
    c->transform().SetLocalScale({1, 1, 1});

    c->transform().SetParent(&p->transform(), GetParam().worldStays);
    if (GetParam().worldStays) {
        ExpectNear(c->transform().position(), {1, 2, 0});
        EXPECT_NEAR(c->transform().eulerAngles().z, 45, 1e-3);
        EXPECT_NEAR(c->transform().localEulerAngles().z, 15, 1e-3);
        // The child's scale of 1 is divided by the parent's on each axis, 1 / 2 and 1 / 0.5, with
        // no correction for the 15 degrees between them.
        ExpectNear(c->transform().localScale(), {0.5f, 2, 1});
    } else {
        ExpectNear(c->transform().localPosition(), {1, 2, 0});
        // The kept local 45 degrees now add to the parent's 30.
        EXPECT_NEAR(c->transform().eulerAngles().z, 75, 1e-3);
        ExpectNear(c->transform().position(), p->transform().TransformPoint({1, 2, 0}));
    }
    EXPECT_EQ(c->transform().parent(), &p->transform());
    c->transform().SetParent(nullptr, true);
    EXPECT_EQ(p->transform().childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Core, SetParent,
                         ::testing::Values(ParentCase{"WorldStays", true}, ParentCase{"LocalStays", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Transform, ParentingUnderInactiveParentDeactivates) {
    Harness h;
    auto* p = h.engine().CreateObject("p");
    p->SetActive(false);
    auto* c = h.engine().CreateObject("c");
    c->transform().SetParent(&p->transform());
    // The child itself was never switched off, so this can only come from its parent.
    EXPECT_FALSE(c->activeInHierarchy());
    c->transform().SetParent(&c->transform());  // refused: no cycles
    EXPECT_EQ(c->transform().parent(), &p->transform());
}

TEST(Quat, EulerRoundTrip) {
    for (float z : {0.0f, 44.0f, 90.0f, 180.0f, 270.0f, 330.0f}) {
        Vec3 e = Quat::FromEuler({0, 0, z}).ToEuler();
        EXPECT_NEAR(e.z, z, 1e-3) << z;
    }
    // Angles come back in the range from 0 up to 360, so -30 reads as 330.
    Vec3 e = Quat::FromEuler({0, 0, -30}).ToEuler();
    EXPECT_NEAR(e.z, 330, 1e-3);
}

}  // namespace
}  // namespace cadence
