/*
 * Builds a screen that shows the interface controls in different states and returns pointers to
 * the ones a caller wants to drive or check. Builder supplies the shared sprites and small factory
 * methods; each creates an object under a given parent and returns its component for further
 * wiring. BuildControlsScreen makes the camera and the canvas first, then fills the left panel and
 * the right half. Everything is created in the engine that is current at the call, so one has to
 * be running beforehand.
 */
#include "tests/platform/ui/controls_screen.h"

#include <string>

#include "art/pictures.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_art.h"
#include "platform/content/registry.h"

namespace cadence::test {

namespace {

constexpr Color kInk{0.12f, 0.14f, 0.22f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Lives only while the screen is built. Its sprites are made once and handed to many images as
// shared pointers, so they stay alive after the builder is gone.
struct Builder {
    std::shared_ptr<Sprite> panel = ui_art::RoundedPanel(24, 2);
    std::shared_ptr<Sprite> pill = ui_art::RoundedPanel(16);
    std::shared_ptr<Sprite> disc = ui_art::Disc(128);
    std::shared_ptr<Sprite> check = ui_art::CheckMark(64);

    RectTransform* Rect(const std::string& name, Transform& parent, Vec2 pos, Vec2 size) {
        SceneObject* o = Engine::Current().CreateObject(name, &parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    // A radius above 0 turns the image into a sliced one, whose border keeps the corners from
    // stretching with the rectangle. The radius is not read from the sprite; the caller has to
    // pass it. With 0 the image keeps its default type, as the discs and icons do.
    Image* Img(const std::string& name, Transform& parent, Vec2 pos, Vec2 size, Color color,
               std::shared_ptr<Sprite> sprite = nullptr, int radius = 0) {
        Image* img = Rect(name, parent, pos, size)->gameObject().AddComponent<Image>();
        img->color = color;
        img->sprite = std::move(sprite);
        if (radius > 0) {
            img->type = ImageType::Sliced;
            img->border = ui_art::RoundedBorder(radius);
        }
        return img;
    }
    TextLabel* Label(const std::string& name, Transform& parent, Vec2 pos, Vec2 size, const std::string& text,
                     int fontSize, Color color, TextAnchor align = TextAnchor::MiddleLeft,
                     bool bold = false) {
        TextLabel* l = Rect(name, parent, pos, size)->gameObject().AddComponent<TextLabel>();
        l->text = text;
        l->fontSize = fontSize;
        l->color = color;
        l->alignment = align;
        l->bold = bold;
        return l;
    }
    // Takes no position: the button is created at {0, 0} and the layout group of its parent row
    // places it.
    Button* MakeButton(const std::string& name, Transform& parent, Vec2 size, Color color, art::IconKind icon,
                       const std::string& text) {
        Image* back = Img(name, parent, {0, 0}, size, color, pill, 16);
        auto* b = back->gameObject().AddComponent<Button>();
        b->targetGraphic = back;
        Img(name + " icon", back->transform(), {-size.x * 0.5f + 40, 0}, {48, 48}, kWhite,
            ui_art::SpriteFromImage(art::Icon(icon, 48), "ui/icon"));
        // Icon and label share the width without overlap. In a button 240 wide the icon is centred
        // at -80 and covers -104 to -56; the label is 160 wide around 24 and covers -56 to 104.
        Label(name + " label", back->transform(), {24, 0}, {size.x - 80, size.y}, text, 30, kWhite,
              TextAnchor::MiddleCenter, true);
        return b;
    }
    Toggle* MakeToggle(const std::string& name, Transform& parent, Vec2 pos, bool on,
                       const std::string& text) {
        RectTransform* row = Rect(name, parent, pos, {560, 64});
        // Within the 560-wide row, which runs from -280 to 280, the box covers -276 to -220. The
        // caption below starts at -190 and ends at 270, which leaves a gap of 30 after the box.
        Image* box = Img(name + " box", row->transform(), {-248, 0}, {56, 56}, kWhite, pill, 16);
        // The toggle sits on the box and not on the row, so the check mark is among its children
        // but the caption is not.
        auto* t = box->gameObject().AddComponent<Toggle>();
        t->targetGraphic = box;
        Image* mark =
            Img(name + " check", box->transform(), {0, 0}, {44, 44}, Color{0.15f, 0.62f, 0.36f, 1}, check);
        t->graphic = mark;
        // Sets the starting state without raising onValueChanged.
        t->SetIsOnWithoutNotify(on);
        Label(name + " label", row->transform(), {40, 0}, {460, 64}, text, 32, kInk);
        return t;
    }
};

}  // namespace

ControlsScreen BuildControlsScreen() {
    ControlsScreen s;
    Builder b;
    Engine& e = Engine::Current();

    SceneObject* camObject = e.CreateObject("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().SetPosition({0, 0, -10});
    camObject->AddComponent<Camera>()->backgroundColor = {0.10f, 0.13f, 0.24f, 1};

    SceneObject* root = e.CreateObject("Canvas");
    s.canvas = root->AddComponent<Canvas>();
    Transform& top = root->transform();

    b.Label("title", top, {0, 480}, {1800, 80}, "Interface controls", 56, kWhite, TextAnchor::MiddleCenter,
            true);

    // ---- left: a sliced panel with buttons, toggles, a slider and a text field -----------
    Image* panel = b.Img("panel", top, {-500, -30}, {820, 880}, Color{0.93f, 0.95f, 0.98f, 1}, b.panel, 24);
    Transform& p = panel->transform();

    // Three buttons of 240 and two gaps of 20 make 760, exactly the width of the row. A wider
    // button or another one needs a wider row.
    RectTransform* row = b.Rect("buttons", p, {0, 330}, {760, 100});
    auto* rowLayout = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    rowLayout->spacing = 20;
    rowLayout->childAlignment = TextAnchor::MiddleCenter;
    s.playButton = b.MakeButton("Play", row->transform(), {240, 90}, {0.18f, 0.66f, 0.38f, 1},
                                art::IconKind::Play, "Play");
    s.retryButton = b.MakeButton("Retry", row->transform(), {240, 90}, {0.22f, 0.45f, 0.85f, 1},
                                 art::IconKind::Retry, "Retry");
    s.disabledButton = b.MakeButton("Locked", row->transform(), {240, 90}, {0.85f, 0.3f, 0.3f, 1},
                                    art::IconKind::Lock, "Locked");
    s.disabledButton->interactable = false;

    s.toggleOn = b.MakeToggle("autoRetry", p, {-60, 200}, true, "Automatic retry");
    s.toggleOff = b.MakeToggle("skinTrail", p, {-60, 120}, false, "Skin trail");

    b.Label("volumeCaption", p, {-130, 30}, {500, 50}, "Music volume", 32, kInk);
    Image* track = b.Img("volume", p, {-60, -30}, {560, 20}, Color{0.75f, 0.78f, 0.84f, 1}, b.pill, 8);
    s.slider = track->gameObject().AddComponent<Slider>();
    s.slider->targetGraphic = track;
    // The fill and the handle each get an area stretched over the track, so their anchors are
    // fractions of the track's width: at 7 of 10 the fill ends at 0.7. That is why the fill itself
    // is created with size {0, 0}.
    RectTransform* fillArea = b.Rect("fillArea", track->transform(), {0, 0}, {0, 0});
    fillArea->StretchToParent();
    Image* fill =
        b.Img("fill", fillArea->transform(), {0, 0}, {0, 0}, Color{0.96f, 0.62f, 0.16f, 1}, b.pill, 8);
    s.slider->fillRect = fill->rectTransform();
    RectTransform* handleArea = b.Rect("handleArea", track->transform(), {0, 0}, {0, 0});
    handleArea->StretchToParent();
    Image* knob = b.Img("handle", handleArea->transform(), {0, 0}, {56, 36}, kWhite, b.disc);
    // The handle's rectangle is 56 by 36, and keeping the aspect makes the disc appear round
    // inside it.
    knob->preserveAspect = true;
    s.slider->handleRect = knob->rectTransform();
    // The range comes before the value, because a value is clamped to the range in force when it
    // is set.
    s.slider->maxValue = 10;
    s.slider->wholeNumbers = true;
    s.slider->SetValueWithoutNotify(7);
    // The "7" is written by hand to match the slider, since the quiet setter above raises no event
    // that could fill it in. Change both together.
    TextLabel* valueLabel =
        b.Label("volumeValue", p, {300, -30}, {80, 50}, "7", 32, kInk, TextAnchor::MiddleRight, true);
    // The listener holds a plain pointer to the label, so the label has to exist for as long as
    // the slider can change.
    s.slider->onValueChanged.AddListener(
        [valueLabel](float v) { valueLabel->text = std::to_string(static_cast<int>(v)); });

    b.Label("fieldCaption", p, {-130, -120}, {500, 50}, "Position x", 32, kInk);
    Image* fieldBack = b.Img("xPos", p, {-60, -190}, {560, 72}, kWhite, b.panel, 24);
    s.field = fieldBack->gameObject().AddComponent<TextField>();
    s.field->targetGraphic = fieldBack;
    s.field->contentType = ContentType::DecimalNumber;
    RectTransform* fieldText = b.Rect("Text", fieldBack->transform(), {0, 0}, {0, 0});
    fieldText->StretchToParent();
    // On a stretched rectangle the size is relative to the parent: -40 makes the text 520 wide in
    // the 560-wide field, 20 less on either side.
    fieldText->SetSizeDelta({-40, 0});
    TextLabel* fieldLabel = fieldText->gameObject().AddComponent<TextLabel>();
    fieldLabel->fontSize = 36;
    fieldLabel->color = kInk;
    fieldLabel->alignment = TextAnchor::MiddleLeft;
    s.field->textComponent = fieldLabel;

    b.Label("paragraph", p, {0, -330}, {720, 160},
            "Labels wrap inside their rectangle and keep their alignment; this one is centred.", 30,
            Color{0.35f, 0.38f, 0.48f, 1}, TextAnchor::MiddleCenter);

    // ---- right: scroll view strip, a grid of level tiles, texts and radial fills ---------
    b.Label("stripCaption", top, {420, 370}, {900, 50}, "Scroll view (clipped to its viewport)", 30, kWhite);
    Image* strip = b.Img("strip", top, {420, 260}, {900, 160}, Color{1, 1, 1, 0.12f}, b.pill, 16);
    strip->gameObject().AddComponent<RectMask>();
    s.scroll = strip->gameObject().AddComponent<ScrollView>();
    s.scroll->movementType = MovementType::Unrestricted;
    // The content is wider than its view and starts shifted by 100, so it runs from -650 to 850
    // while the view shows -450 to 450. Parts of it lie outside at both ends, which gives the mask
    // something to clip.
    RectTransform* content = b.Rect("content", strip->transform(), {100, 0}, {1500, 160});
    s.scroll->content = content;
    auto* contentRow = content->gameObject().AddComponent<HorizontalLayoutGroup>();
    contentRow->spacing = 24;
    contentRow->padding = {12, 12, 0, 0};
    contentRow->childAlignment = TextAnchor::MiddleLeft;
    for (int i = 0; i < art::kSquareSkinCount; ++i) {
        auto skinPicture = art::SquareSkin(i, 128);
        auto sprite =
            Sprite::Create(Texture::FromPixels(skinPicture.width, skinPicture.height, skinPicture.pixels));
        b.Img("skin" + std::to_string(i), content->transform(), {0, 0}, {128, 128}, kWhite, sprite);
    }

    b.Label("gridCaption", top, {420, 130}, {900, 50}, "Grid layout", 30, kWhite);
    RectTransform* grid = b.Rect("levels", top, {200, 10}, {460, 170});
    auto* gridLayout = grid->gameObject().AddComponent<GridLayoutGroup>();
    // Three columns of 140 with two gaps of 20 make 460, and two rows of 75 with one gap make 170,
    // the size of the grid's rectangle. The six tiles below fill it exactly.
    gridLayout->cellSize = {140, 75};
    gridLayout->spacing = {20, 20};
    gridLayout->constraint = GridConstraint::FixedColumnCount;
    gridLayout->constraintCount = 3;
    for (int i = 0; i < 6; ++i) {
        // `i` counts from 0 and the names from 1, so the locked tiles are level5 and level6.
        const bool locked = i >= 4;
        // The size {1, 1} is only a placeholder, as the grid gives each tile its cellSize.
        Image* tile = b.Img("level" + std::to_string(i + 1), grid->transform(), {0, 0}, {1, 1},
                            locked ? Color{0.4f, 0.42f, 0.5f, 1} : Color{0.55f, 0.36f, 0.9f, 1}, b.pill, 16);
        if (locked) {
            b.Img("lock", tile->transform(), {0, 0}, {48, 48}, kWhite,
                  ui_art::SpriteFromImage(art::Icon(art::IconKind::Lock, 48), "ui/icon"));
        } else {
            // The label repeats the cell size by hand, because the grid sizes the tiles and not
            // what is inside them. A new cellSize has to be copied here.
            b.Label("n", tile->transform(), {0, 0}, {140, 75}, std::to_string(i + 1), 40, kWhite,
                    TextAnchor::MiddleCenter, true);
        }
    }

    s.cyrillic = b.Label("russian", top, {420, -130}, {900, 60}, "Попытка 12 — Настройки", 44, kWhite,
                         TextAnchor::MiddleLeft, true);
    b.Label("german", top, {420, -190}, {900, 50}, "Versuch 3 · Einstellungen · Lautstärke", 32,
            Color{0.8f, 0.85f, 1, 1});

    b.Label("fillCaption", top, {420, -260}, {900, 50},
            "Radial fill: 0.25 from the bottom; a wheel of 50/25/25", 28, Color{0.8f, 0.85f, 1, 1});
    // A faint full disc at the same place and of the same size as the quarter, so the unfilled
    // part stays visible.
    Image* quarterBack = b.Img("quarterBack", top, {130, -380}, {170, 170}, Color{1, 1, 1, 0.15f}, b.disc);
    (void)quarterBack;
    s.quarterFill = b.Img("quarter", top, {130, -380}, {170, 170}, Color{0.98f, 0.8f, 0.2f, 1}, b.disc);
    s.quarterFill->type = ImageType::Filled;
    s.quarterFill->fillMethod = FillMethod::Radial360;
    s.quarterFill->fillAmount = 0.25f;

    const Color cells[3] = {{0.92f, 0.3f, 0.35f, 1}, {0.25f, 0.7f, 0.95f, 1}, {0.55f, 0.85f, 0.3f, 1}};
    const float amounts[3] = {0.5f, 0.25f, 0.25f};
    // Each cell is turned by the share of the cells before it: the second by 0.5 of 360, which is
    // 180, and the third by 0.75, which is 270. The angles are negative because the fill runs
    // clockwise. New amounts need new turns, and the amounts have to add up to 1 for a closed
    // wheel.
    const float turns[3] = {0, -180, -270};
    for (int i = 0; i < 3; ++i) {
        // The three cells share one centre and size; only their fill and their turn keep them
        // apart.
        Image* cell = b.Img("cell" + std::to_string(i), top, {420, -380}, {170, 170}, cells[i], b.disc);
        cell->type = ImageType::Filled;
        cell->fillOrigin = static_cast<int>(FillOrigin360::Top);
        cell->fillAmount = amounts[i];
        cell->transform().SetLocalEulerAngles({0, 0, turns[i]});
        s.wheel[i] = cell;
    }
    return s;
}

}  // namespace cadence::test
