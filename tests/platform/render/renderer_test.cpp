/*
 * Checks the renderer by drawing small scenes and reading single pixels back, and by journalling
 * the visibility notices that components receive. Pixel tests change a display, material or camera
 * and take a new shot, since a bitmap shows only the state at the time it was drawn. Notice tests
 * move objects and then run harness frames, because the notices are expected from a frame and not
 * from the move itself. Watcher components write to a journal owned by the test, so the order of
 * notices can be compared as well as their number.
 */
#include <gtest/gtest.h>

#include <functional>

#include <SDL2/SDL.h>

#include "platform/core/log.h"
#include "platform/render/material.h"
#include "render_fixture.h"

namespace cadence {
namespace {

using testing::kBackground;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::Near;

class RendererScene : public testing::SceneFixture {};

// ---- sorting ------------------------------------------------------------------------------

struct SortCase {
    // Also becomes part of the test's name, see the end of the instantiation.
    const char* name;
    // first is made first, second after it; both cover the centre of the view
    const char* firstLayer;
    int firstOrder;
    float firstZ;
    const char* secondLayer;
    int secondOrder;
    float secondZ;
    // True expects red, the first square, at the overlap; false expects blue, the second.
    bool firstOnTop;
};

class Sorting : public testing::SceneFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(Sorting, TheDisplayDrawnLastShowsAtTheOverlap) {
    const SortCase& c = GetParam();
    SpriteDisplay* first = Square("first", {0, 0}, kRed, {2, 2});
    // The first square covers -1 to 1 on both axes and the second -0.5 to 1.5. They overlap from
    // -0.5 to 1, which holds the probe at 0.25, while -0.75 lies only in the first and 1.25 only
    // in the second.
    SpriteDisplay* second = Square("second", {0.5f, 0.5f}, kBlue, {2, 2});
    first->sortingLayer = c.firstLayer;
    first->sortingOrder = c.firstOrder;
    first->transform().SetPosition({0, 0, c.firstZ});
    second->sortingLayer = c.secondLayer;
    second->sortingOrder = c.secondOrder;
    second->transform().SetPosition({0.5f, 0.5f, c.secondZ});
    Bitmap shot = Shot();
    EXPECT_TRUE(Near(PixelAt(shot, {0.25f, 0.25f}), c.firstOnTop ? kRed : kBlue));
    // Where only one of them stands, that one shows.
    EXPECT_TRUE(Near(PixelAt(shot, {-0.75f, -0.75f}), kRed));
    EXPECT_TRUE(Near(PixelAt(shot, {1.25f, 1.25f}), kBlue));
}

// The cases go from the strongest rule to the weakest: layer before order, order before z, and
// creation order when all three are equal. A smaller z is nearer to the camera at z -10, so -1
// covers 2. The lambda at the end supplies the test names, which gtest requires to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Render, Sorting,
    ::testing::Values(SortCase{"higherOrderOnTop", "Default", 5, 0, "Default", 2, 0, true},
                      SortCase{"lowerOrderBelow", "Default", -1, 0, "Default", 0, 0, false},
                      SortCase{"layerBeatsOrder", "Foreground", -100, 0, "Default", 100, 0, true},
                      SortCase{"backgroundBelowDefault", "Background", 50, 0, "Default", 0, 0, false},
                      SortCase{"nearerZOnTop", "Default", 0, -1, "Default", 0, 2, true},
                      SortCase{"tieKeepsCreationOrder", "Default", 0, 0, "Default", 0, 0, false},
                      SortCase{"unknownLayerSortsAsDefault", "NoSuchLayer", 1, 0, "Default", 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererScene, UnknownSortingLayerIsReportedOnce) {
    SortingLayers::Set({"Background", "Default"});  // forget earlier reports
    Log::Clear();
    // Two shots meet the same unknown name, so a report for each drawing would make the count 2.
    Square("a", {0, 0}, kRed)->sortingLayer = "Nowhere";
    Shot();
    Shot();
    int reports = 0;
    // The comparison adds 1 for each log line that mentions the layer and 0 for the others.
    for (const auto& line : Log::Lines()) reports += line.find("Nowhere") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// ---- shared materials ---------------------------------------------------------------------

TEST_F(RendererScene, OneMaterialWriteRecoloursEveryDisplayUsingIt) {
    auto shared = Material::Create(MaterialKind::TintedSprite, "scenery");
    shared->SetColor("_Color", kRed);
    const Vec2 spots[] = {{-5, 0}, {0, 2}, {5, -3}};
    // White displays leave the material's colour as it is, because the two are multiplied.
    for (Vec2 p : spots) Square("block", p, Color::White())->material = shared;
    Square("other", {3, 3}, Color::White())->material = Material::Create();

    Bitmap before = Shot();
    for (Vec2 p : spots) EXPECT_TRUE(Near(PixelAt(before, p), kRed));
    EXPECT_TRUE(Near(PixelAt(before, {3, 3}), Color::White()));

    // Only the material is written here; the displays are not touched, so the new colour can reach
    // them only through the shared object.
    shared->SetColor("_Color", kGreen);
    Bitmap after = Shot();
    for (Vec2 p : spots) EXPECT_TRUE(Near(PixelAt(after, p), kGreen));
    EXPECT_TRUE(Near(PixelAt(after, {3, 3}), Color::White()));  // its own material is untouched
    EXPECT_TRUE(Near(PixelAt(after, {-2, -3}), kBackground));
}

TEST_F(RendererScene, DisplayColourAndMaterialColourMultiply) {
    auto m = Material::Create();
    m->SetColor("_Color", {1, 0.5f, 1, 1});
    SpriteDisplay* d = Square("s", {0, 0}, {0.5f, 1, 0, 1});
    d->material = m;
    // Channel by channel: 0.5 * 1, 1 * 0.5 and 0 * 1 give 0.5, 0.5 and 0.
    EXPECT_TRUE(Near(PixelAt(Shot(), {0, 0}), {0.5f, 0.5f, 0, 1}));
}

TEST_F(RendererScene, AlphaGoesThroughTheVertexColour) {
    Square("half", {0, 0}, {1, 1, 1, 0.5f});
    // For red that is 0.5 * 1 + 0.5 * 0.2 = 0.6. Half alpha has no exact value in 8 bits, hence
    // the slightly wider tolerance of 3.
    const Color want{0.6f, 0.7f, 0.8f, 1};  // halfway between the background and white
    EXPECT_TRUE(Near(PixelAt(Shot(), {0, 0}), want, 3));
}

// A texture whose left half is red and right half blue.
std::shared_ptr<Texture> SplitTexture(Color left, Color right) {
    Bitmap b(4, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            Color32 c = Color32::From(x < 2 ? left : right);
            // Four bytes per pixel, row after row: x 3, y 1 starts at byte (1 * 4 + 3) * 4 = 28.
            uint8_t* p = &b.pixels[(y * 4 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    auto t = Texture::FromBitmap(b, "split");
    // Without nearest filtering the two colours would mix around the middle edge.
    t->filter = TextureFilter::Nearest;
    return t;
}

TEST_F(RendererScene, FlipXMirrorsThePicture) {
    SpriteDisplay* d = Square("s", {0, 0}, Color::White(), {1, 1});
    // One pixel per unit makes the sprite reach from x -2 to 2, so the probes at -1 and 1 fall in
    // different halves.
    d->sprite = Sprite::Create(SplitTexture(kRed, kBlue), 1);  // 4 x 2 units
    Bitmap plain = Shot();
    EXPECT_TRUE(Near(PixelAt(plain, {-1, 0}), kRed));
    EXPECT_TRUE(Near(PixelAt(plain, {1, 0}), kBlue));
    d->flipX = true;
    Bitmap flipped = Shot();
    EXPECT_TRUE(Near(PixelAt(flipped, {-1, 0}), kBlue));
    EXPECT_TRUE(Near(PixelAt(flipped, {1, 0}), kRed));
}

TEST_F(RendererScene, PivotPlacesThePictureAroundThePosition) {
    SpriteDisplay* d = Square("s", {0, 0}, kRed);
    // With this pivot the square covers 0 to 1 on both axes. A centred one would cover -0.5 to 0.5
    // and not reach much beyond the first probe.
    d->sprite = Sprite::Create(WhiteTexture(), 10, {0, 0});  // bottom-left corner at the position
    Bitmap shot = Shot();
    EXPECT_TRUE(Near(PixelAt(shot, {0.5f, 0.5f}), kRed));
    EXPECT_TRUE(Near(PixelAt(shot, {-0.5f, -0.5f}), kBackground));
}

TEST_F(RendererScene, BackgroundOffsetScrollsAndBlendCrossFades) {
    auto bg = Material::Create(MaterialKind::Background, "backdrop");
    bg->SetTexture("_FirstTex", SplitTexture(kRed, kBlue));
    SpriteDisplay* d = Square("backdrop", {0, 0}, Color::White());
    // Without a sprite there is no picture to take the measurements from, so the size is given
    // directly.
    d->sprite = nullptr;
    d->size = {8, 4};  // units; the texture stretches once across
    d->material = bg;

    Bitmap still = Shot();
    EXPECT_TRUE(Near(PixelAt(still, {-2, 0}), kRed));
    EXPECT_TRUE(Near(PixelAt(still, {2, 0}), kBlue));

    // Half a texture of offset: the picture slides left by half and repeats.
    bg->SetTextureOffset("_FirstTex", {0.5f, 0});
    Bitmap scrolled = Shot();
    // The display spans x -4 to 4. World x -2 samples at (-2 + 4) / 8 = 0.25, and the offset moves
    // that to 0.75, in the blue half. World x 2 goes from 0.75 to 1.25, which wraps round to 0.25
    // and shows red.
    EXPECT_TRUE(Near(PixelAt(scrolled, {-2, 0}), kBlue));
    EXPECT_TRUE(Near(PixelAt(scrolled, {2, 0}), kRed));

    // A second texture fades in over the first with "_Blend".
    bg->SetTextureOffset("_FirstTex", {0, 0});
    bg->SetTexture("_SecondTex", Texture::Solid(2, 2, kGreen));
    // Setting the second texture must not change the picture while the blend is 0; at 1 only the
    // second texture shows, and at 0.5 each gives half, so red and green become (0.5, 0.5, 0).
    bg->SetFloat("_Blend", 0);
    EXPECT_TRUE(Near(PixelAt(Shot(), {-2, 0}), kRed));
    bg->SetFloat("_Blend", 1);
    EXPECT_TRUE(Near(PixelAt(Shot(), {-2, 0}), kGreen));
    bg->SetFloat("_Blend", 0.5f);
    EXPECT_TRUE(Near(PixelAt(Shot(), {-2, 0}), {0.5f, 0.5f, 0, 1}, 3));
}

// ---- registry: only enabled displays on active objects ------------------------------------

TEST_F(RendererScene, OnlyEnabledDisplaysOnActiveObjectsAreKnown) {
    Renderer& r = Renderer::Get();
    SpriteDisplay* a = Square("a", {0, 0}, kRed);
    SpriteDisplay* b = Square("b", {2, 0}, kBlue);
    EXPECT_EQ(r.displays().size(), 2u);
    // The two ways of leaving the registry are tried together: an inactive object for one display,
    // a disabled component for the other.
    a->gameObject().SetActive(false);
    b->SetEnabled(false);
    EXPECT_TRUE(r.displays().empty());
    Bitmap shot = Shot();
    EXPECT_TRUE(Near(PixelAt(shot, {0, 0}), kBackground));
    EXPECT_TRUE(Near(PixelAt(shot, {2, 0}), kBackground));
    a->gameObject().SetActive(true);
    EXPECT_EQ(r.displays().size(), 1u);
    EXPECT_TRUE(Near(PixelAt(Shot(), {0, 0}), kRed));
    // The list is checked only after a frame has run following Destroy. The other display is still
    // disabled, so nothing is left.
    h.engine().Destroy(&a->gameObject());
    h.Frame();
    EXPECT_TRUE(r.displays().empty());
}

TEST_F(RendererScene, ChildrenFollowTheirParentsTransform) {
    SceneObject* parent = h.engine().CreateObject("parent");
    parent->transform().SetPosition({3, 1, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    SpriteDisplay* d = Square("child", {0, 0}, kRed);
    d->transform().SetParent(&parent->transform(), false);
    // The parent's scale doubles the local offset, 3 + 2 * 1 = 5, and also the child's size, so it
    // covers x 4 to 6 and y 0 to 2.
    d->transform().SetLocalPosition({1, 0, 0});  // world (5, 1), 2 x 2 units
    Bitmap shot = Shot();
    EXPECT_TRUE(Near(PixelAt(shot, {5.8f, 1.8f}), kRed));
    EXPECT_TRUE(Near(PixelAt(shot, {1, 0}), kBackground));
    // The child swings around the parent to about (4.41, 2.41) and becomes a diamond whose corners
    // are 1.41 from its centre. The probe is 1.49 away in x and 0.51 in y, 2.0 in sum, and so
    // outside it.
    parent->transform().SetLocalEulerAngles({0, 0, 45});
    Bitmap turned = Shot();
    // Turned by 45 degrees the child's corner region moves: its old top-right corner is empty now.
    EXPECT_TRUE(Near(PixelAt(turned, {5.9f, 1.9f}), kBackground));
}

// ---- visibility notices -------------------------------------------------------------------

class Watcher : public ComponentBase<Watcher> {
  public:
    // Must be set before the first notice arrives, since the handlers use it unchecked; Watch does
    // this right after adding the component.
    std::vector<std::string>* journal = nullptr;
    std::string id;
    std::function<void()> onInvisible;
    void OnBecameVisible() override { journal->push_back(id + " visible"); }
    void OnBecameInvisible() override {
        // The entry is written before the callback runs, so the journal keeps the notice even if
        // the callback switches the object off.
        journal->push_back(id + " invisible");
        if (onInvisible) onInvisible();
    }
};

// Returns the component so that a test can disable it or give it a callback.
Watcher* Watch(SceneObject* o, std::vector<std::string>& journal, std::string id) {
    auto* w = o->AddComponent<Watcher>();
    w->journal = &journal;
    w->id = std::move(id);
    return w;
}

TEST_F(RendererScene, NoticesWhenADisplayEntersAndLeavesTheView) {
    std::vector<std::string> journal;
    SpriteDisplay* d = Square("mover", {20, 0}, kRed);  // the view reaches x = 8.9
    Watch(&d->gameObject(), journal, "a");
    Watch(&d->gameObject(), journal, "b")->SetEnabled(false);  // disabled components hear it too

    // A display that starts out of view sends no invisible notice, because nothing has changed for
    // it.
    h.Frames(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(d->isVisible());

    d->transform().SetPosition({9.3f, 0, 0});  // its left edge (8.8) pokes into the view
    h.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a visible", "b visible"}));
    EXPECT_TRUE(d->isVisible());
    h.Frames(3);
    EXPECT_EQ(journal.size(), 2u);  // once, not every frame

    // The jump across the whole view happens between two frames. Both frames find the display in
    // view, so there is no notice.
    d->transform().SetPosition({-9.35f, 0, 0});  // right edge at -8.85: still in view on the other side
    h.Frame();
    EXPECT_EQ(journal.size(), 2u);
    d->transform().SetPosition({-9.6f, 0, 0});  // right edge at -9.1: gone
    h.Frame();
    // Components on one object hear a notice in the order in which they were added.
    EXPECT_EQ(journal, (std::vector<std::string>{"a visible", "b visible", "a invisible", "b invisible"}));
    EXPECT_FALSE(d->isVisible());
}

TEST_F(RendererScene, VisibleToSomeCameraIsVisible) {
    std::vector<std::string> journal;
    SceneObject* second = h.engine().CreateObject("second camera");
    second->transform().SetPosition({100, 0, -10});
    second->AddComponent<Camera>();
    // Far outside the main camera's view, so the first notice can come only from the second
    // camera.
    SpriteDisplay* d = Square("s", {100, 0}, kRed);
    Watch(&d->gameObject(), journal, "s");
    h.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"s visible"}));
    // Moving from the second camera's view into the first's keeps it visible throughout.
    d->transform().SetPosition({0, 0, 0});
    h.Frame();
    EXPECT_EQ(journal.size(), 1u);
    // Out of both views.
    d->transform().SetPosition({50, 0, 0});
    h.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"s visible", "s invisible"}));
    // A camera that is switched off sees nothing.
    d->transform().SetPosition({100, 0, 0});
    // The display is back where this camera stood, but was last unseen, so a camera that still
    // counted would add a third entry.
    second->SetActive(false);
    h.Frame();
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(RendererScene, ASwitchedOffDisplayLeavesQuietlyAndStartsUnseen) {
    std::vector<std::string> journal;
    SpriteDisplay* d = Square("s", {0, 0}, kRed);
    Watch(&d->gameObject(), journal, "s");
    h.Frame();
    ASSERT_EQ(journal.size(), 1u);
    // Disabling clears the visible state without an invisible notice. Enabling therefore starts
    // from unseen, and the next frame sends a second visible notice although the display never
    // moved.
    d->SetEnabled(false);
    h.Frames(2);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_FALSE(d->isVisible());
    d->SetEnabled(true);
    h.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"s visible", "s visible"}));
}

TEST_F(RendererScene, AHandlerMaySwitchItsOwnObjectOff) {
    // The decoration pattern: seen, then switched off for good once it leaves the view.
    std::vector<std::string> journal;
    SpriteDisplay* d = Square("deco", {0, 0}, kRed);
    SpriteDisplay* other = Square("other", {0, 0}, kBlue);
    // Added before the second watcher, so its callback runs first and the object is already off
    // when the second one's turn comes.
    Watcher* w = Watch(&d->gameObject(), journal, "deco");
    Watch(&d->gameObject(), journal, "second");
    Watch(&other->gameObject(), journal, "other");
    SceneObject* obj = &d->gameObject();
    // The registry loses a display while notices are still being delivered, so the renderer's
    // delivery has to cope with its list changing underneath it.
    w->onInvisible = [obj] { obj->SetActive(false); };
    h.Frame();
    d->transform().SetPosition({30, 0, 0});
    other->transform().SetPosition({30, 0, 0});
    h.Frame();
    EXPECT_FALSE(obj->activeInHierarchy());
    // Only the other display is left; deactivating the object has unregistered its own.
    EXPECT_TRUE(Renderer::Get().displays().size() == 1u);
    // The switched-off object's second component hears nothing more; other objects still do.
    EXPECT_EQ(journal, (std::vector<std::string>{"deco visible", "second visible", "other visible",
                                                 "deco invisible", "other invisible"}));
}

TEST_F(RendererScene, CullingMaskHidesLayersFromACamera) {
    std::vector<std::string> journal;
    SpriteDisplay* d = Square("s", {0, 0}, kRed);
    d->gameObject().layer = 5;
    Watch(&d->gameObject(), journal, "s");
    // Clears bit 5 alone, so this camera skips layer 5 and keeps the rest. The mask governs both
    // drawing and visibility.
    camera->cullingMask = ~(1 << 5);
    h.Frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(Near(PixelAt(Shot(), {0, 0}), kBackground));
    // All bits set again: the unmoved display now enters the view and gets its first notice.
    camera->cullingMask = ~0;
    h.Frame();
    EXPECT_EQ(journal.size(), 1u);
}

// ---- overlays -----------------------------------------------------------------------------

TEST_F(RendererScene, OverlaysDrawAfterTheWorldInOrder) {
    Square("s", {0, 0}, kRed, {4, 4});
    std::vector<int> calls;
    auto fill = [&calls](int tag, Color c) {
        // The tag and colour are copied because they are parameters of the outer lambda and end
        // when it returns. The call list is held by reference, so it has to outlive the overlay.
        return [&calls, tag, c](const OverlayTarget& t) {
            calls.push_back(tag);
            Color32 k = Color32::From(c);
            SDL_SetRenderDrawColor(t.renderer, k.r, k.g, k.b, k.a);
            // An 8 x 8 pixel square in the middle, less than one unit wide, so the probe at (1.5,
            // 1.5) still sees the red square.
            SDL_Rect rect{t.width / 2 - 4, t.height / 2 - 4, 8, 8};
            SDL_RenderFillRect(t.renderer, &rect);
        };
    };
    Renderer& r = Renderer::Get();
    // The overlay with the higher order is added first, so the expected calls 1, 2 show that the
    // order value decides and not the order of adding.
    const int late = r.AddOverlay(fill(2, kBlue), 10);
    const int early = r.AddOverlay(fill(1, kGreen), -5);
    Bitmap shot = Shot();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_TRUE(Near(shot.At(kW / 2, kH / 2), kBlue));     // the later overlay is on top
    EXPECT_TRUE(Near(PixelAt(shot, {1.5f, 1.5f}), kRed));  // the world around is untouched
    r.RemoveOverlay(late);
    // Each shot runs the overlays again, so the list is emptied to hold only the calls of the next
    // one.
    calls.clear();
    EXPECT_TRUE(Near(Shot().At(kW / 2, kH / 2), kGreen));
    EXPECT_EQ(calls, (std::vector<int>{1}));
    r.RemoveOverlay(early);
    EXPECT_TRUE(Near(Shot().At(kW / 2, kH / 2), kRed));
}

TEST_F(RendererScene, NoCameraDrawsBlack) {
    Square("s", {0, 0}, kRed);
    // The square is still active, yet without a camera neither it nor the camera's background
    // colour is drawn.
    camObject->SetActive(false);
    EXPECT_TRUE(Near(Shot().At(kW / 2, kH / 2), Color::Black()));
}

}  // namespace
}  // namespace cadence
