/*
 * Runs the editor's palette, placing, selection and property window. The current tab's records
 * load into allMarkedObjects_, the inclusive range startIndex_ to endIndex_ is the visible page,
 * and icons are built for that range. Choosing an icon turns on placing mode, in which a pointer
 * release off the interface creates an object, records it for undo and selects it. The four redact
 * references describe one selection and change together; the property handlers work on it and
 * record committed edits through UndoRegistrator. LoadMarkedObjects must run before
 * UpdateIconeObjects, which relies on the range it sets.
 */
#include "editor/level_redactor_ui_controller.h"

#include <algorithm>
#include <cmath>

#include "editor/block.h"
#include "editor/commands.h"
#include "editor/icone_object.h"
#include "editor/object_selector.h"
#include "editor/ui_raycaster.h"
#include "editor/undo_registrator.h"
#include "platform/content/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_display.h"
#include "platform/services/culture.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_label.h"
#include "presentation/world_object.h"
#include "platform/content/registry.h"

namespace cadence {
using namespace culture;

CADENCE_COMPONENT(LevelRedactor_UI_Controller, "LevelRedactor_UI_Controller", Component) {
    using C = LevelRedactor_UI_Controller;
    t.Field("parent", &C::parent);
    t.Field("cam", &C::cam);
    t.Field("iconeObjectsContainer", &C::iconeObjectsContainer);
    t.Field("iconeObjectTemplate", &C::iconeObjectTemplate);
    t.Field("currentTab", &C::currentTab);
    t.Field("tabs", &C::tabs);
    t.Field("blockObjectWindow", &C::blockObjectWindow);
    t.Field("blockColor", &C::blockColor);
    t.Field("rText", &C::rText);
    t.Field("gText", &C::gText);
    t.Field("bText", &C::bText);
    t.Field("aText", &C::aText);
    t.Field("rSlider", &C::rSlider);
    t.Field("gSlider", &C::gSlider);
    t.Field("bSlider", &C::bSlider);
    t.Field("aSlider", &C::aSlider);
    t.Field("xPos", &C::xPos);
    t.Field("yPos", &C::yPos);
    t.Field("zRot", &C::zRot);
    t.Field("xScale", &C::xScale);
    t.Field("yScale", &C::yScale);
    t.Field("blockBorderTop", &C::blockBorderTop);
    t.Field("blockBorderLeft", &C::blockBorderLeft);
    t.Field("blockBorderRight", &C::blockBorderRight);
    t.Field("blockBorderBottom", &C::blockBorderBottom);
    t.Field("pages", &C::pages);
    t.Field("pagesObjs", &C::pagesObjs);
    t.Operation("LoadMarkedObjects", &C::LoadMarkedObjects);
    t.Operation("UpdateIconeObjects", &C::UpdateIconeObjects);
    t.Operation("UpdateTabs", &C::UpdateTabs);
    t.Operation("ShowTab", &C::ShowTab);
    t.Operation("SwitchTab", &C::SwitchTab);
    // SelectObject is overloaded for an icon index and a WorldObject; the cast picks the index
    // version.
    t.Operation("SelectObject", static_cast<void (C::*)(int)>(&C::SelectObject));
    t.Operation("StopPlacing", &C::StopPlacing);
    t.Operation("PageLeft", &C::PageLeft);
    t.Operation("PageRight", &C::PageRight);
    t.Operation("DeselectObject", &C::DeselectObject);
    t.Operation("RemoveObject", &C::RemoveObject);
    t.Operation("Undo", &C::Undo);
    t.Operation("Redo", &C::Redo);
    t.Operation("OpenPage", &C::OpenPage);
    t.Operation("MoveObjectX", &C::MoveObjectX);
    t.Operation("MoveObjectY", &C::MoveObjectY);
    t.Operation("EndSetPosition", &C::EndSetPosition);
    t.Operation("RotateRedactObject", &C::RotateRedactObject);
    t.Operation("SetRotation", &C::SetRotation);
    t.Operation("EndSetRotation", &C::EndSetRotation);
    t.Operation("EndSetScale", &C::EndSetScale);
    t.Operation("StartSetColor", &C::StartSetColor);
    t.Operation("BlockSetRed", &C::BlockSetRed);
    t.Operation("BlockSetGreen", &C::BlockSetGreen);
    t.Operation("BlockSetBlue", &C::BlockSetBlue);
    t.Operation("BlockSetAlpha", &C::BlockSetAlpha);
    t.Operation("SetColor", &C::SetColor);
    t.Operation("EndSetColor", &C::EndSetColor);
    t.Operation("SetBorder", &C::SetBorder);
}

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Halfway values go to the even integer, as every rounding of the editor does.
float Nearest(float v) { return std::nearbyint(v); }

// Turns a 0 to 1 colour part into the 0 to 255 scale of the sliders: 1 gives 255, and 0.5 gives
// 127.5, which rounds to the even 128.
int Channel(float c) { return static_cast<int>(Nearest(c * 255.0f)); }

// An empty field reads as "0" and a decimal point becomes a comma; both are written back.
std::string NormalisedNumberText(TextField& field) {
    std::string text = field.text;
    if (text.empty()) {
        text = "0";
        field.SetTextWithoutNotify(text);
    } else if (text.find('.') != std::string::npos) {
        // "1.5" becomes "1,5", the form ReadTypedPair parses. Writing back without notifying keeps
        // the field's own handlers from running again.
        std::replace(text.begin(), text.end(), '.', ',');
        field.SetTextWithoutNotify(text);
    }
    return text;
}

}  // namespace

// The records come first, since the icons are built from them and from the page range they set.
void LevelRedactor_UI_Controller::Start() {
    LoadMarkedObjects();
    UpdateTabs();
    UpdateIconeObjects();
}

void LevelRedactor_UI_Controller::Update() {
    // Placing mode stays on after a placement, so each further release off the interface puts down
    // another copy.
    if (!Input::GetPointerUp() || UI_Raycaster::IsPointerOverUserInterface() || !isRedact_) return;
    Camera* camera = cam.get();
    if (!camera) return;
    const Vec2 screen = Input::pointerPosition();
    const Vec3 world = camera->ScreenToWorldPoint(Vec3{screen.x, screen.y, 0});
    CreateObjectAt(Vec2{world.x, world.y});
}

WorldObject* LevelRedactor_UI_Controller::GetWorldObject() const { return redactWorldObject_.get(); }

// ---- palette ----------------------------------------------------------------------------------

void LevelRedactor_UI_Controller::LoadMarkedObjects() {
    // Reloads the records of the current tab and goes back to the first page. The icons on screen
    // stay as they are until UpdateIconeObjects runs.
    const bool blocks = currentTab == Tab::Blocks;
    std::vector<std::shared_ptr<MarkedObject>> loaded;
    try {
        loaded = Assets::LoadAll<MarkedObject>(blocks ? kMarkedBlocksFolder : kMarkedObjectsFolder, !blocks);
    } catch (const std::exception& e) {
        // A failed load leaves the list empty, so the palette shows no icons instead of stopping
        // the editor.
        Log::Error(std::string("editor palette: ") + e.what());
    }
    std::vector<std::shared_ptr<MarkedObject>> kept;
    for (auto& record : loaded) {
        if (record->tab == currentTab) kept.push_back(record);
    }
    // Selection sort, as the palette has always ordered equal ids.
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        // This sort is not stable, so a library sort could reorder equal ids. Ids 2a, 2b, 1 come
        // out as 1, 2b, 2a, because 2a swaps places with the 1.
        size_t smallest = i;
        for (size_t j = i + 1; j < kept.size(); ++j) {
            if (kept[j]->id < kept[smallest]->id) smallest = j;
        }
        std::swap(kept[i], kept[smallest]);
    }
    allMarkedObjects_ = std::move(kept);
    const int n = static_cast<int>(allMarkedObjects_.size());
    startIndex_ = 0;
    // The end is inclusive. With a page size of 8, 20 records give 0 to 7 and 5 records give 0 to
    // 4; no records give 0 to -1, which the loops treat as empty.
    endIndex_ = n >= maxObjectsInLabel ? maxObjectsInLabel - 1 : n - 1;
}

// Rebuilds the icons of the visible page from scratch. Paging, tab switching and Start all end
// here.
void LevelRedactor_UI_Controller::UpdateIconeObjects() {
    Engine& engine = Engine::Current();
    if (Transform* container = iconeObjectsContainer.get()) {
        // Goes from the last child down, so a removal cannot shift the children still to be
        // visited.
        for (int i = container->childCount() - 1; i >= 0; --i) engine.Destroy(&container->GetChild(i)->gameObject());
    }
    // One slot per visible record: a page of 8 to 15 gives 8 slots, and the empty range 0 to -1
    // gives none. Slots are made even without an icon template, so lookups by place stay within
    // bounds.
    iconeObjects_.assign(static_cast<size_t>(std::max(0, endIndex_ - startIndex_ + 1)), Ref<IconeObject>{});
    SceneObject* iconTemplate = iconeObjectTemplate.get();
    if (!iconTemplate) return;
    for (int k = startIndex_; k <= endIndex_; ++k) {
        SceneObject* icon = engine.Instantiate(*iconTemplate, iconeObjectsContainer.get());
        auto* component = icon->GetComponent<IconeObject>();
        if (!component) continue;
        // The icon receives its index among all records, not its place on the page, because
        // SelectObject expects the former.
        component->InitIcone(this, allMarkedObjects_[static_cast<size_t>(k)], k);
        // InitIcone leaves the frame grey, so the chosen icon is lit again after it. This keeps
        // the choice visible when its page is opened again.
        if (isRedact_ && k == currentIconeObject_) component->Activate();
        iconeObjects_[static_cast<size_t>(k - startIndex_)] = component;
    }
}

// The tab images must stand in the order of the Tab enum: Blocks at 0, Spikes at 1.
void LevelRedactor_UI_Controller::UpdateTabs() {
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (Image* image = tabs[i].get()) image->color = static_cast<int>(i) == static_cast<int>(currentTab) ? kWhite : kGrey;
    }
}

// Changes the tab and its highlight only. The palette keeps the old records until they are
// reloaded, which SwitchTab does as well.
void LevelRedactor_UI_Controller::ShowTab(int tab) {
    currentTab = static_cast<Tab>(tab);
    UpdateTabs();
}

void LevelRedactor_UI_Controller::SwitchTab(int tab) {
    ShowTab(tab);
    // Needs currentTab already changed, since it selects both the folder and the records to keep.
    LoadMarkedObjects();
    UpdateIconeObjects();
}

void LevelRedactor_UI_Controller::SelectObject(int index) {
    auto iconAt = [this](int recordIndex) -> IconeObject* {
        // Converts a record index to a place on the page: on a page starting at 8, record 10 is
        // place 2. A record on another page has no icon, and the lookup gives null.
        const int place = recordIndex - startIndex_;
        if (place < 0 || place >= static_cast<int>(iconeObjects_.size())) return nullptr;
        return iconeObjects_[static_cast<size_t>(place)].get();
    };
    // The old icon is dimmed before the new one is lit, so choosing the same icon twice leaves it
    // lit.
    if (IconeObject* previous = iconAt(currentIconeObject_)) previous->Deactivate();
    if (IconeObject* chosen = iconAt(index)) chosen->Activate();
    isRedact_ = true;
    currentIconeObject_ = index;
}

// Leaves placing mode but keeps currentIconeObject_. The selected object is untouched too, which
// lets EditorSession::Back drop it in a separate step.
void LevelRedactor_UI_Controller::StopPlacing() {
    const int place = currentIconeObject_ - startIndex_;
    if (place >= 0 && place < static_cast<int>(iconeObjects_.size())) {
        if (IconeObject* icon = iconeObjects_[static_cast<size_t>(place)].get()) icon->Deactivate();
    }
    isRedact_ = false;
}

// Steps one page on and wraps after the last. With a page size of 8 and 20 records the pages run 0
// to 7, 8 to 15, 16 to 19, then 0 to 7 again.
void LevelRedactor_UI_Controller::PageRight() {
    const int n = static_cast<int>(allMarkedObjects_.size());
    if (endIndex_ == n - 1) {
        // When the records do not fill one page they are all visible already, and the range stays
        // as it is.
        if (n >= maxObjectsInLabel) {
            startIndex_ = 0;
            endIndex_ = maxObjectsInLabel - 1;
        }
    } else {
        startIndex_ = std::min(startIndex_ + maxObjectsInLabel, n - 1);
        endIndex_ = std::min(endIndex_ + maxObjectsInLabel, n - 1);
    }
    UpdateIconeObjects();
}

// Steps one page back. From the start it wraps to a full last page, so pages can differ from those
// of PageRight: with a page size of 8 and 20 records they run 12 to 19, 4 to 11, then 0 to 7.
void LevelRedactor_UI_Controller::PageLeft() {
    const int n = static_cast<int>(allMarkedObjects_.size());
    if (startIndex_ == 0) {
        startIndex_ = std::max(0, n - maxObjectsInLabel);
        endIndex_ = n - 1;
    } else {
        // The start stops at 0 and the end is computed from it, so the page stays full where there
        // are enough records.
        startIndex_ = std::max(0, startIndex_ - maxObjectsInLabel);
        endIndex_ = std::min(startIndex_ + maxObjectsInLabel - 1, n - 1);
    }
    UpdateIconeObjects();
}

// ---- placing ----------------------------------------------------------------------------------

Vec2 LevelRedactor_UI_Controller::ToGridPos(Vec2 pos, float stepX, float stepY) {
    // Rounds to the nearest multiple of the step, which must not be zero. With a step of 0.5, 1.3
    // becomes 1.5, while 1.25 is exactly halfway at 2.5 steps and goes to the even 2, giving 1.
    return Vec2{Nearest(pos.x / stepX) * stepX, Nearest(pos.y / stepY) * stepY};
}

// Puts a copy of a template under parent, snapped to the grid, without touching the selection or
// the undo history. Both fresh placements and a restored level use it. Null when the template
// cannot be found.
WorldObject* LevelRedactor_UI_Controller::PlaceTemplate(const TemplateRef& objectTemplate, Vec2 world) {
    SceneObject* original = objectTemplate.get();
    Transform* under = parent.get();
    if (!original) return nullptr;
    // Counted before the copy joins the parent, so the first one is number 0. Numbers can repeat
    // after deletions, so the name is no key.
    const std::string name = "WorldObject_" + FormatInt(under ? under->childCount() : 0);
    SceneObject* made = Engine::Current().Instantiate(*original, under);
    made->name = name;
    const Vec2 snapped = ToGridPos(world, gridStep, gridStep);
    made->transform().SetPosition(Vec3{snapped.x, snapped.y, 0});
    AttachSelector(*made, objectTemplate);
    return made->GetComponent<WorldObject>();
}

// Places the chosen record, records it and selects it. Does nothing outside placing mode.
WorldObject* LevelRedactor_UI_Controller::CreateObjectAt(Vec2 world) {
    // The chosen index survives a tab switch, while the new tab may hold fewer records, so it is
    // checked against the current list.
    if (!isRedact_ || currentIconeObject_ < 0 || currentIconeObject_ >= static_cast<int>(allMarkedObjects_.size()))
        return nullptr;
    const TemplateRef& objectTemplate = allMarkedObjects_[static_cast<size_t>(currentIconeObject_)]->gameObject;
    WorldObject* placed = PlaceTemplate(objectTemplate, world);
    if (!placed) return nullptr;
    // Creation is recorded before selection, the order in which they happen, because the selection
    // depends on the object existing.
    UndoRegistrator::RegisterCreateObject(placed, objectTemplate, this);
    // Needs the previous selection, so it must run before the references below are replaced.
    UndoRegistrator::RegisterSelectObject(placed, redactWorldObject_.get(), this);
    redactObject_ = &placed->Object();
    redactObjectTransform_ = &placed->Place();
    redactWorldObject_ = placed;
    redactObjectSpriteRenderer_ = placed->Sprite();
    UpdatePosition();
    // The window opens only on the Blocks tab; on the Spikes tab just the position fields are
    // updated.
    if (currentTab == Tab::Blocks) OpenBlockObjectWindow();
    return placed;
}

void LevelRedactor_UI_Controller::AttachSelector(SceneObject& placed, const TemplateRef& objectTemplate) {
    auto* selector = placed.AddComponent<ObjectSelector>();
    selector->Initialize(this);
    // EditorSession::Capture stores this path and leaves out objects without one, so an object
    // that is to be saved needs it.
    selector->templatePath = objectTemplate.path();
}

// Makes a copy with its selector but, unlike PlaceTemplate, gives it no parent, name or grid
// position. Those are left to the caller.
SceneObject* LevelRedactor_UI_Controller::CreateSceneObject(const TemplateRef& objectTemplate) {
    SceneObject* original = objectTemplate.get();
    if (!original) return nullptr;
    SceneObject* made = Engine::Current().Instantiate(*original);
    AttachSelector(*made, objectTemplate);
    return made;
}

// ---- selection --------------------------------------------------------------------------------

void LevelRedactor_UI_Controller::SelectObject(WorldObject* worldObject) {
    // An object waiting to be destroyed still exists for the moment but counts as gone here, so it
    // cannot become the selection.
    if (!worldObject || !worldObject->IsAlive() || worldObject->Object().destroyPending()) return;
    redactObject_ = &worldObject->Object();
    redactObjectTransform_ = &worldObject->Place();
    redactWorldObject_ = worldObject;
    redactObjectSpriteRenderer_ = worldObject->Sprite();
    if (currentTab == Tab::Blocks) OpenBlockObjectWindow();
}

// Resets the four references together so that no handler sees half a selection. The window is left
// alone; DeselectObject closes it.
void LevelRedactor_UI_Controller::ClearSelection() {
    redactObject_ = nullptr;
    redactObjectTransform_ = nullptr;
    redactWorldObject_ = nullptr;
    redactObjectSpriteRenderer_ = nullptr;
}

void LevelRedactor_UI_Controller::DeselectObject() {
    ClearSelection();
    if (SceneObject* window = blockObjectWindow.get()) window->SetActive(false);
}

void LevelRedactor_UI_Controller::DestroyWorldObject(WorldObject* worldObject) {
    if (!worldObject) return;
    // Compared before the destruction, while the reference still leads to the object.
    const bool wasSelected = worldObject == redactWorldObject_.get();
    worldObject->DestroyObject();
    if (wasSelected) ClearSelection();
    // Tests for any remaining selection, so destroying an unselected object leaves the window open
    // for the selected one.
    if (!redactWorldObject_.get()) {
        if (SceneObject* window = blockObjectWindow.get()) window->SetActive(false);
    }
}

void LevelRedactor_UI_Controller::RemoveObject() {
    WorldObject* selected = redactWorldObject_.get();
    if (!selected) return;
    selected->DestroyObject();
    ClearSelection();
}

void LevelRedactor_UI_Controller::Undo() { UndoRegistrator::Undo(); }
void LevelRedactor_UI_Controller::Redo() { UndoRegistrator::Redo(); }

// ---- property window --------------------------------------------------------------------------

void LevelRedactor_UI_Controller::OpenBlockObjectWindow() {
    WorldObject* selected = redactWorldObject_.get();
    if (!selected) return;
    if (SceneObject* window = blockObjectWindow.get()) window->SetActive(true);
    Transform& tr = selected->Place();
    const Vec3 position = tr.position();
    const Vec3 scale = tr.localScale();
    // Position and scale show the exact values here, whereas UpdatePosition rounds to one decimal.
    if (xPos) xPos->SetTextWithoutNotify(FormatFloat(position.x));
    if (yPos) yPos->SetTextWithoutNotify(FormatFloat(position.y));
    if (zRot) zRot->SetTextWithoutNotify(FormatFloat(tr.eulerAngles().z));
    if (xScale) xScale->SetTextWithoutNotify(FormatFloat(scale.x));
    if (yScale) yScale->SetTextWithoutNotify(FormatFloat(scale.y));
    // An object without a sprite shows as white, which puts all four sliders at 255.
    const Color color = redactObjectSpriteRenderer_ ? redactObjectSpriteRenderer_->color : kWhite;
    if (blockColor) blockColor->color = color;
    // Without notification: opening the window must not register or apply anything.
    if (rSlider) rSlider->SetValueWithoutNotify(static_cast<float>(Channel(color.r)));
    if (gSlider) gSlider->SetValueWithoutNotify(static_cast<float>(Channel(color.g)));
    if (bSlider) bSlider->SetValueWithoutNotify(static_cast<float>(Channel(color.b)));
    if (aSlider) aSlider->SetValueWithoutNotify(static_cast<float>(Channel(color.a)));
    if (rText) rText->text = "R: " + FormatInt(Channel(color.r));
    if (gText) gText->text = "G: " + FormatInt(Channel(color.g));
    if (bText) bText->text = "B: " + FormatInt(Channel(color.b));
    if (aText) aText->text = "A: " + FormatInt(Channel(color.a));
    // Matches objects whose exact class is Block, which makes the static_cast below valid. For
    // other classes the toggles keep their previous state.
    if (typeid(*selected) == typeid(Block)) {
        auto* block = static_cast<Block*>(selected);
        if (blockBorderTop) blockBorderTop->SetIsOnWithoutNotify(block->Top());
        if (blockBorderLeft) blockBorderLeft->SetIsOnWithoutNotify(block->Left());
        if (blockBorderRight) blockBorderRight->SetIsOnWithoutNotify(block->Right());
        if (blockBorderBottom) blockBorderBottom->SetIsOnWithoutNotify(block->Bottom());
    }
    OpenPage(0);
}

// Lights one page button and shows the page with the same index, so both lists must be in the same
// order. An index outside them hides all pages.
void LevelRedactor_UI_Controller::OpenPage(int page) {
    for (size_t i = 0; i < pages.size(); ++i) {
        if (Image* image = pages[i].get()) image->color = static_cast<int>(i) == page ? kWhite : kGrey;
    }
    for (size_t i = 0; i < pagesObjs.size(); ++i) {
        if (SceneObject* object = pagesObjs[i].get()) object->SetActive(static_cast<int>(i) == page);
    }
}

void LevelRedactor_UI_Controller::UpdatePosition() {
    WorldObject* selected = redactWorldObject_.get();
    if (!selected) return;
    const Vec3 p = selected->Place().position();
    // Rounds only the shown text: 1.26 becomes 12.6, then 13, and reads as 1.3, while the object
    // keeps 1.26.
    if (xPos) xPos->SetTextWithoutNotify(FormatFloat(Nearest(p.x * 10) / 10));
    if (yPos) yPos->SetTextWithoutNotify(FormatFloat(Nearest(p.y * 10) / 10));
}

void LevelRedactor_UI_Controller::MoveObjectX(int direction) {
    WorldObject* selected = redactWorldObject_.get();
    if (!selected) return;
    const Vec3 p = selected->Place().position();
    // Takes the new position first and the old one second. It runs before the move, while p is
    // still where the object stands. A direction of -1 records x minus moveStep.
    UndoRegistrator::RegisterSetPosition(this, Vec2{p.x + static_cast<float>(direction) * moveStep, p.y}, Vec2{p.x, p.y});
    selected->MoveX(direction, moveStep);
    UpdatePosition();
}

void LevelRedactor_UI_Controller::MoveObjectY(int direction) {
    WorldObject* selected = redactWorldObject_.get();
    if (!selected) return;
    const Vec3 p = selected->Place().position();
    // As for x, the entry is made before the move, and the x value is the same on both sides.
    UndoRegistrator::RegisterSetPosition(this, Vec2{p.x, p.y + static_cast<float>(direction) * moveStep}, Vec2{p.x, p.y});
    selected->MoveY(direction, moveStep);
    UpdatePosition();
}

// Reads two fields as one value. out is written only when both parse, so a bad y also holds back a
// good x.
bool LevelRedactor_UI_Controller::ReadTypedPair(TextField* a, TextField* b, Vec2& out) {
    if (!a || !b) return false;
    const std::string ta = NormalisedNumberText(*a);
    const std::string tb = NormalisedNumberText(*b);
    // Russian culture uses the decimal comma that NormalisedNumberText puts in.
    auto x = ParseFloat(ta, Culture::Russian);
    auto y = ParseFloat(tb, Culture::Russian);
    if (!x || !y) return false;
    out = Vec2{*x, *y};
    return true;
}

void LevelRedactor_UI_Controller::EndSetPosition() {
    WorldObject* selected = redactWorldObject_.get();
    if (!selected) return;
    Vec2 typed;
    if (!ReadTypedPair(xPos.get(), yPos.get(), typed)) return;
    const Vec3 p = selected->Place().position();
    UndoRegistrator::RegisterSetPosition(this, typed, Vec2{p.x, p.y});
    // A typed position is applied as entered, without the grid snapping used for placing.
    selected->SetPosition(typed.x, typed.y);
}

void LevelRedactor_UI_Controller::EndSetScale() {
    WorldObject* selected = redactWorldObject_.get();
    if (!selected) return;
    Vec2 typed;
    if (!ReadTypedPair(xScale.get(), yScale.get(), typed)) return;
    const Vec3 s = selected->Place().localScale();
    // The old scale is read beforehand and stored in the command, since the next line overwrites
    // it.
    UndoRegistrator::Register(std::make_unique<SetScaleCommand>(typed, Vec2{s.x, s.y}, this));
    selected->SetScale(typed.x, typed.y);
}

void LevelRedactor_UI_Controller::RotateRedactObject(float angle) {
    WorldObject* selected = redactWorldObject_.get();
    if (!selected) return;
    const float before = selected->Place().eulerAngles().z;
    selected->Rotate(angle);
    // Read back after the turn instead of computed as before plus angle, so the entry holds the
    // angle the transform really reports.
    const float after = selected->Place().eulerAngles().z;
    UndoRegistrator::RegisterSetRotation(this, after, before);
    if (zRot) zRot->SetTextWithoutNotify(FormatInt(static_cast<long long>(Nearest(after))));
}

// Shared by both rotation handlers; text that does not parse changes nothing and records nothing.
void LevelRedactor_UI_Controller::ApplyTypedRotation(bool writeBackEmpty) {
    WorldObject* selected = redactWorldObject_.get();
    if (!selected || !zRot) return;
    std::string text = zRot->text;
    if (text.empty()) {
        text = "0";
        // SetRotation leaves an empty field empty, though it counts as 0; EndSetRotation writes
        // the "0" into it.
        if (writeBackEmpty) zRot->SetTextWithoutNotify(text);
    }
    // Invariant culture takes a point as the decimal mark, unlike ReadTypedPair with its comma.
    auto angle = ParseFloat(text, Culture::Invariant, NumberStyles::FloatWithThousands);
    if (!angle) return;
    UndoRegistrator::RegisterSetRotation(this, *angle, selected->Place().eulerAngles().z);
    selected->SetRotation(*angle);
}

void LevelRedactor_UI_Controller::SetRotation() { ApplyTypedRotation(false); }
void LevelRedactor_UI_Controller::EndSetRotation() { ApplyTypedRotation(true); }

// Must run before the sliders move. The BlockSet handlers overwrite the sprite's colour as they
// go, so this is the last chance to note the one an undo should return to.
void LevelRedactor_UI_Controller::StartSetColor() {
    if (!redactWorldObject_.get()) return;
    if (SpriteDisplay* sprite = redactObjectSpriteRenderer_.get()) lastColor_ = sprite->color;
}

Color LevelRedactor_UI_Controller::SliderColor() const {
    // Sliders run from 0 to 255: 51 gives 0.2 and 255 gives 1. A missing slider counts as 1, so
    // without an alpha slider the colour is opaque.
    auto v = [](const Ref<Slider>& s) { return s ? s->value / 255.0f : 1.0f; };
    return Color{v(rSlider), v(gSlider), v(bSlider), v(aSlider)};
}

void LevelRedactor_UI_Controller::UpdateColorLabels() {
    if (rText && rSlider) rText->text = "R: " + FormatFloat(rSlider->value);
    if (gText && gSlider) gText->text = "G: " + FormatFloat(gSlider->value);
    if (bText && bSlider) bText->text = "B: " + FormatFloat(bSlider->value);
    if (aText && aSlider) aText->text = "A: " + FormatFloat(aSlider->value);
}

namespace {
void Preview(const Ref<TextLabel>& label, const Ref<Slider>& slider, const char* prefix) {
    if (label && slider) label->text = prefix + FormatFloat(slider->value);
}
}  // namespace

// Live preview for the red slider. Only the red label changes, but the colour is rebuilt from all
// four sliders. It records no undo entry; that is left to EndSetColor.
void LevelRedactor_UI_Controller::BlockSetRed() {
    if (!redactWorldObject_.get()) return;
    Preview(rText, rSlider, "R: ");
    const Color c = SliderColor();
    if (blockColor) blockColor->color = c;
    if (SpriteDisplay* sprite = redactObjectSpriteRenderer_.get()) sprite->color = c;
}

void LevelRedactor_UI_Controller::BlockSetGreen() {
    if (!redactWorldObject_.get()) return;
    Preview(gText, gSlider, "G: ");
    const Color c = SliderColor();
    if (blockColor) blockColor->color = c;
    if (SpriteDisplay* sprite = redactObjectSpriteRenderer_.get()) sprite->color = c;
}

void LevelRedactor_UI_Controller::BlockSetBlue() {
    if (!redactWorldObject_.get()) return;
    Preview(bText, bSlider, "B: ");
    const Color c = SliderColor();
    if (blockColor) blockColor->color = c;
    if (SpriteDisplay* sprite = redactObjectSpriteRenderer_.get()) sprite->color = c;
}

void LevelRedactor_UI_Controller::BlockSetAlpha() {
    if (!redactWorldObject_.get()) return;
    Preview(aText, aSlider, "A: ");
    const Color c = SliderColor();
    if (blockColor) blockColor->color = c;
    if (SpriteDisplay* sprite = redactObjectSpriteRenderer_.get()) sprite->color = c;
}

// Applies the colour of the sliders and refreshes all the labels, without recording it.
void LevelRedactor_UI_Controller::SetColor() {
    WorldObject* selected = redactWorldObject_.get();
    if (!selected) return;
    UpdateColorLabels();
    const Color c = SliderColor();
    if (blockColor) blockColor->color = c;
    // The qualified call uses WorldObject's version whatever the object's class.
    selected->WorldObject::SetColor(c);
}

void LevelRedactor_UI_Controller::EndSetColor() {
    if (!redactWorldObject_.get()) return;
    SetColor();
    // Pairs the final colour with the one StartSetColor noted, so a whole drag makes a single
    // entry.
    UndoRegistrator::RegisterSetColor(this, SliderColor(), lastColor_);
}

// dir follows the Border enum: 0 top, 1 left, 2 right, 3 bottom. It copies the state of that
// side's toggle onto the block, so the toggle must already have changed.
void LevelRedactor_UI_Controller::SetBorder(int dir) {
    Log::Info("SET BORDER");
    WorldObject* selected = redactWorldObject_.get();
    if (!selected || currentTab != Tab::Blocks) return;
    Block* block = selected->Object().GetComponent<Block>();
    if (!block) return;
    // The order must match the enum, since dir indexes both this array and the sides below.
    const Ref<Toggle>* toggles[] = {&blockBorderTop, &blockBorderLeft, &blockBorderRight, &blockBorderBottom};
    if (dir < 0 || dir > 3) return;
    Toggle* toggle = toggles[dir]->get();
    if (!toggle) return;
    const bool on = toggle->isOn;
    bool sides[4] = {block->Top(), block->Left(), block->Right(), block->Bottom()};
    // Only the chosen side changes. With dir 2 switched on, a block with just a top border is
    // recorded as top and right.
    sides[dir] = on;
    // Recorded before EnableBorder, while the block still has its old sides.
    UndoRegistrator::RegisterSetBorder(selected, sides[0], sides[1], sides[2], sides[3], this);
    block->EnableBorder(static_cast<Border>(dir), on);
}

}  // namespace cadence
