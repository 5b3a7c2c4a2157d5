// Toggle, slider, scroll view and text field behaviour under injected pointer and keyboard input.
#include <SDL2/SDL.h>

#include <cmath>

#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "tests/platform/ui/ui_fixture.h"
#include "platform/content/registry.h"

namespace cadence::test {
namespace {

// ---- toggle -----------------------------------------------------------------------------

using ToggleTest = UiFixture;

TEST_F(ToggleTest, AClickFlipsItAndReportsTheNewStateButQuietSetsDoNot) {
    Image* box = Panel("toggle", {0, 0}, {60, 60});
    auto* toggle = box->gameObject().AddComponent<Toggle>();
    toggle->targetGraphic = box;
    Image* check = Panel("check", {0, 0}, {40, 40}, &box->transform());
    toggle->graphic = check;
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

    Click({0, 0});
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FLOAT_EQ(check->tint().a, 0) << "the check mark hides while off";
    Click({10, 10});  // a click on the check mark reaches the toggle above it
    EXPECT_TRUE(toggle->isOn);
    Frame();
    EXPECT_FLOAT_EQ(check->tint().a, 1);
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOn(false);  // no change, no event
    toggle->SetIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
}

// ---- slider -----------------------------------------------------------------------------

class SliderTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        Image* back = Panel("slider", {0, 0}, {1000, 40});
        slider = back->gameObject().AddComponent<Slider>();
        slider->targetGraphic = back;
        RectTransform* fillArea = Rect("fillArea", {0, 0}, {0, 0}, &back->transform());
        fillArea->StretchToParent();
        fill = Panel("fill", {0, 0}, {0, 0}, &fillArea->transform())->rectTransform();
        slider->fillRect = fill;
        RectTransform* handleArea = Rect("handleArea", {0, 0}, {0, 0}, &back->transform());
        handleArea->StretchToParent();
        handle = Panel("handle", {0, 0}, {40, 40}, &handleArea->transform())->rectTransform();
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
        slider->onPointerDown.AddListener([this] { ++downs; });
        slider->onPointerUp.AddListener([this] { ++ups; });
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> values;
    int downs = 0, ups = 0;
};

TEST_F(SliderTest, PressingAndDraggingSetsWholeNumberValuesAcrossTheTrack) {
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValueWithoutNotify(10);
    Frame();  // the handle stands at the right end now, out of the way of the presses below

    struct Step {
        float x;  // canvas x of the pointer; the track runs from -500 to 500
        float want;
    };
    // 2.5 and 3.5 land on the even neighbours; beyond the ends the value stays clamped.
    const Step steps[] = {{-250, 2}, {-150, 4}, {-260, 2}, {0, 5}, {440, 9}, {600, 10}, {-700, 0}};
    Down({steps[0].x, 0});
    EXPECT_EQ(downs, 1);
    EXPECT_FLOAT_EQ(slider->value, steps[0].want);
    for (size_t i = 1; i < std::size(steps); ++i) {
        Move({steps[i].x, 5});
        EXPECT_FLOAT_EQ(slider->value, steps[i].want) << "pointer at " << steps[i].x;
    }
    Up({-700, 5});
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(values, (std::vector<float>{2, 4, 2, 5, 9, 10, 0}));

    // The fill stretches to the value, the handle stands at it.
    slider->SetValue(7);
    Frame();
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.7f);
    EXPECT_NEAR(handle->transform().localPosition().x, -500 + 700, 1e-3f);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotJumpTheValue) {
    slider->maxValue = 100;
    slider->wholeNumbers = true;
    slider->SetValueWithoutNotify(50);
    Frame();
    Down({12, 0});  // on the handle (centre 0, 40 wide), 12 right of its centre
    EXPECT_FLOAT_EQ(slider->value, 50);
    Move({112, 0});  // 100 units = 10 % of the track
    EXPECT_FLOAT_EQ(slider->value, 60);
    Up({112, 0});
    EXPECT_EQ(values, (std::vector<float>{60}));
}

TEST_F(SliderTest, ValuesAreClampedAndChangeEventsOnlyComeWithChanges) {
    slider->minValue = -1;
    slider->maxValue = 1;
    slider->SetValue(3);
    EXPECT_FLOAT_EQ(slider->value, 1);
    slider->SetValue(1);
    slider->SetValueWithoutNotify(-0.5f);
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->value, 0);
    EXPECT_EQ(values, (std::vector<float>{1, 0}));
    slider->interactable = false;
    Click({300, 0});
    EXPECT_FLOAT_EQ(slider->value, 0) << "a slider that is not interactable ignores the pointer";
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ups, 0);
}

// ---- scroll view ------------------------------------------------------------------------

class ScrollTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        Image* view = Panel("strip", {0, 0}, {800, 200});
        view->gameObject().AddComponent<RectMask>();
        scroll = view->gameObject().AddComponent<ScrollView>();
        content = Rect("content", {0, 0}, {2000, 200}, &view->transform());
        scroll->content = content;
        scroll->movementType = MovementType::Unrestricted;
        scroll->onBeginDrag.AddListener([this] { ++begins; });
        scroll->onEndDrag.AddListener([this] { ++ends; });
    }
    /// Drags from x0 by `step` canvas units per 1/60 s frame for `frames` frames; returns the
    /// velocity of the last dragged frame. The pointer stays down.
    float Fling(float x0, float step, int frames) {
        Down({x0, 0});
        for (int i = 1; i <= frames; ++i) Move({x0 + step * i, 0});
        return scroll->velocity().x;
    }
    ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;
    int begins = 0, ends = 0;
};

TEST_F(ScrollTest, AFlingCoastsWithDeceleratingVelocityAndComesToRest) {
    const float dragged = Fling(-300, 20, 30);  // 1200 canvas units per second
    EXPECT_NEAR(dragged, 1200, 1200 * 0.02f) << "velocity follows the drag speed";
    EXPECT_GT(dragged, 600) << "the shop leaves a fling this fast to the view";
    EXPECT_EQ(begins, 1);
    const float atRelease = content->anchoredPosition.x;
    // The content followed the pointer from where the drag began (one step after the press).
    EXPECT_NEAR(atRelease, 20 * 29, 1e-2f);
    Up({-300 + 600, 0});
    EXPECT_EQ(ends, 1);

    const float v0 = scroll->velocity().x;
    h.RunSeconds(1);
    EXPECT_NEAR(scroll->velocity().x, v0 * 0.135f, v0 * 0.135f * 0.03f) << "decelerationRate per second";
    EXPECT_GT(content->anchoredPosition.x, atRelease + 300);
    h.RunSeconds(5);
    EXPECT_EQ(scroll->velocity().x, 0) << "velocity reads exactly zero once it is below 1";
    EXPECT_EQ(scroll->velocity().y, 0);
    const float rest = content->anchoredPosition.x;
    Frame();
    EXPECT_EQ(content->anchoredPosition.x, rest);
    // Coasting from v0 covers about v0 / ln(1 / 0.135).
    EXPECT_NEAR(rest - atRelease, v0 / std::log(1 / 0.135f), 0.05f * v0 / std::log(1 / 0.135f));
}

TEST_F(ScrollTest, SwitchingInertiaOffStopsTheContentAtOnceAsTheShopDoes) {
    Fling(0, -25, 20);
    Up({-500, 0});
    // The shop's step: once slower than 600 and not dragged, inertia goes off.
    int frames = 0;
    while (std::fabs(scroll->velocity().x) >= 600 && frames < 600) {
        Frame();
        ++frames;
    }
    ASSERT_LT(frames, 600);
    EXPECT_LT(scroll->velocity().x, 0) << "dragged left: negative velocity";
    scroll->inertia = false;
    Frame();
    EXPECT_EQ(scroll->velocity().x, 0);
    const float x = content->anchoredPosition.x;
    Frame();
    EXPECT_EQ(content->anchoredPosition.x, x);

    // The next drag start switches inertia on again (the shop's Scrolling(true)); a press alone
    // stops any motion.
    scroll->inertia = true;
    scroll->SetVelocity({900, 0});
    Down({0, 0});
    EXPECT_EQ(scroll->velocity().x, 0);
    Up({0, 0});
}

TEST_F(ScrollTest, ADragStartingOnAButtonInTheContentScrollsAndDoesNotClick) {
    Button* tile = MakeButton("tile", {0, 0}, {150, 150}, &content->transform());
    int clicks = 0;
    tile->onClick.AddListener([&] { ++clicks; });
    auto* receiver = Panel("badge", {200, 0}, {100, 100}, &content->transform())
                         ->gameObject()
                         .AddComponent<PointerEventReceiver>();
    int badgeClicks = 0;
    receiver->AddListener(PointerEventType::PointerClick, [&] { ++badgeClicks; });

    Fling(0, 10, 10);
    EXPECT_FALSE(tile->isPointerDown()) << "the drag took the press from the button";
    Up({100, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(begins, 1);
    EXPECT_GT(content->anchoredPosition.x, 50);

    // A receiver that only wants clicks does not take the drag from the view either.
    scroll->StopMovement();
    const float before = content->anchoredPosition.x;
    const float badgeX = before + 200;
    Fling(badgeX, -10, 10);
    Up({badgeX - 100, 0});
    EXPECT_EQ(begins, 2);
    EXPECT_LT(content->anchoredPosition.x, before - 50);
    EXPECT_EQ(badgeClicks, 0);

    // A tap that does not move is a click.
    scroll->inertia = false;
    Frame();
    Click({content->anchoredPosition.x, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, ElasticAndClampedContentStaysInsideTheView) {
    // Content 2000 wide in an 800 view: its left edge may go no further right than the view's
    // (anchored x = 600).
    scroll->movementType = MovementType::Elastic;
    Fling(-300, 40, 25);  // a 1000-unit pull to the right
    EXPECT_GT(content->anchoredPosition.x, 600);
    EXPECT_LT(content->anchoredPosition.x, 600 + 400) << "over-pulling stretches less than the pointer moves";
    Up({700, 0});
    h.RunSeconds(2);
    EXPECT_NEAR(content->anchoredPosition.x, 600, 1);
    EXPECT_EQ(scroll->velocity().x, 0);

    scroll->movementType = MovementType::Clamped;
    Fling(-300, -40, 40);  // far to the left
    EXPECT_NEAR(content->anchoredPosition.x, -600, 1e-2f);
    Up({-1900, 0});
    h.RunSeconds(1);
    EXPECT_NEAR(content->anchoredPosition.x, -600, 1e-2f);
}

// ---- text field -------------------------------------------------------------------------

class TextFieldTest : public UiFixture {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        UiFixture::SetUp();
        Image* back = Panel("xPos", {0, 0}, {400, 60});
        field = back->gameObject().AddComponent<TextField>();
        field->targetGraphic = back;
        RectTransform* textRect = Rect("Text", {0, 0}, {0, 0}, &back->transform());
        textRect->StretchToParent();
        label = textRect->gameObject().AddComponent<TextLabel>();
        label->fontSize = 30;
        label->alignment = TextAnchor::MiddleLeft;
        field->textComponent = label;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        Image* away = Panel("elsewhere", {0, -300}, {200, 100});
        (void)away;
    }
    void TearDown() override {
        // The field ends its edit when the engine goes; the recording vectors go before that.
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void Type(const std::string& s) {
        Input::InjectText(s);
        Frame();
    }
    void Press(Key k) {
        Input::InjectKey(k, true);
        Frame();
        Input::InjectKey(k, false);
        Frame();
    }
    bool videoUp = false;
    TextField* field = nullptr;
    TextLabel* label = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(TextFieldTest, TypingEditsAtTheCaretAndReturnEndsTheEdit) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text, "");
    Click({150, 0});
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(UI::selected(), &field->gameObject());
    if (videoUp) {
        EXPECT_TRUE(SDL_IsTextInputActive());
    }
    Rect2 caret;
    EXPECT_TRUE(field->CaretRect(caret)) << "the caret shows as soon as the field has the focus";

    Type("1.5");
    Press(Key::Backspace);
    Type("25");
    Press(Key::Left);
    Press(Key::Left);
    Type("-");  // Standard text takes anything printable
    EXPECT_EQ(field->text, "1.-25");
    EXPECT_EQ(label->text, "1.-25");
    EXPECT_EQ(field->caretPosition(), 3u);
    Press(Key::Delete);
    EXPECT_EQ(field->text, "1.-5");
    Press(Key::Return);
    EXPECT_FALSE(field->isFocused());
    if (videoUp) {
        EXPECT_FALSE(SDL_IsTextInputActive());
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"1.5", "1.", "1.25", "1.-25", "1.-5"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"1.-5"}));
    Type("9");
    EXPECT_EQ(field->text, "1.-5") << "no typing once the edit ended";
}

TEST_F(TextFieldTest, APressElsewhereEndsTheEditAndEscapeRestoresTheText) {
    field->SetTextWithoutNotify("12,5");
    Click({0, 0});
    Type("0");
    Click({0, -300});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"12,50"}));

    Click({0, 0});
    Type("77");
    Press(Key::Escape);
    EXPECT_EQ(field->text, "12,50");
    EXPECT_EQ(ends.back(), "12,50");
    EXPECT_EQ(changes, (std::vector<std::string>{"12,50", "12,5077", "12,50"}));

    // Pressing nowhere (the world) ends an edit too.
    Click({0, 0});
    Click({800, 400});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 3u);
}

TEST_F(TextFieldTest, CyrillicIsEditedByCharacterAndNumberFieldsFilterWhatIsTyped) {
    Click({0, 0});
    Type("Дом");
    Press(Key::Backspace);
    EXPECT_EQ(field->text, "До");
    Press(Key::Return);

    field->SetTextWithoutNotify("");
    field->contentType = ContentType::DecimalNumber;
    Click({0, 0});
    Type("a-1,2.3-");
    EXPECT_EQ(field->text, "-1,23");
    Press(Key::Return);

    field->SetTextWithoutNotify("");
    field->contentType = ContentType::Standard;
    field->characterLimit = 3;
    Click({0, 0});
    Type("Привет");
    EXPECT_EQ(field->text, "При");
}

TEST_F(TextFieldTest, ThePressPutsTheCaretAtTheNearestCharacter) {
    field->SetTextWithoutNotify("12345");
    Click({-199, 0});  // the label's left edge
    EXPECT_EQ(field->caretPosition(), 0u);
    Click({190, 0});  // past the end of the text
    EXPECT_EQ(field->caretPosition(), 5u);
    const float twoDigits = label->PrefixWidth(2);
    Click({-200 + twoDigits + 1, 0});
    EXPECT_EQ(field->caretPosition(), 2u);
    Type("x");
    EXPECT_EQ(field->text, "12x345");
}

}  // namespace
}  // namespace cadence::test
