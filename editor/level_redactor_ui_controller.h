#pragma once
// The level editor's controller: the palette of placeable objects in pages of 30, placing the
// chosen one on a half-unit grid where the pointer is released, the selection, the property
// window (position, rotation, scale, colour, borders) and the undo / redo buttons.
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_types.h"
#include "editor/marked_object.h"
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
// Complete types: copies (instantiation) copy the handles.
#include "platform/render/camera.h"
#include "platform/render/sprite_display.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_label.h"
#include "presentation/world_object.h"
#include "editor/icone_object.h"

namespace cadence {

class Camera;
class IconeObject;
class Image;
class Slider;
class SpriteDisplay;
class TextField;
class TextLabel;
class Toggle;
class WorldObject;

class LevelRedactor_UI_Controller : public ComponentBase<LevelRedactor_UI_Controller> {
  public:
    CADENCE_TYPE(LevelRedactor_UI_Controller);
    static constexpr int maxObjectsInLabel = 30;  ///< palette page size
    static constexpr float gridStep = 0.5f;       ///< units, both axes
    static constexpr float moveStep = 0.5f;       ///< units per step button press

    Ref<Transform> parent;  ///< placed objects are created under it
    Ref<Camera> cam;
    Ref<Transform> iconeObjectsContainer;
    TemplateRef iconeObjectTemplate;
    Tab currentTab = Tab::Blocks;
    std::vector<Ref<Image>> tabs;  ///< indexed by Tab value
    Ref<SceneObject> blockObjectWindow;
    Ref<Image> blockColor;
    Ref<TextLabel> rText, gText, bText, aText;
    Ref<Slider> rSlider, gSlider, bSlider, aSlider;  ///< 0..255
    Ref<TextField> xPos, yPos, zRot, xScale, yScale;
    Ref<Toggle> blockBorderTop, blockBorderLeft, blockBorderRight, blockBorderBottom;
    std::vector<Ref<Image>> pages;
    std::vector<Ref<SceneObject>> pagesObjs;

    void Start() override;
    /// Places the chosen palette object when the pointer is released off the interface.
    void Update() override;

    /// The selection, or nullptr.
    WorldObject* GetWorldObject() const;

    // ---- palette ------------------------------------------------------------------------------
    void LoadMarkedObjects();
    void UpdateIconeObjects();
    void UpdateTabs();
    void ShowTab(int tab);
    /// ShowTab, LoadMarkedObjects and UpdateIconeObjects: what the tab buttons do.
    void SwitchTab(int tab);
    void SelectObject(int index);
    /// Taps place nothing until a palette object is chosen again (Escape).
    void StopPlacing();
    void PageLeft();
    void PageRight();

    // ---- selection and objects ---------------------------------------------------------------
    /// Makes the object the selection (nothing for an empty or destroyed one); opens the property
    /// window while the Blocks tab is shown. Registers nothing.
    void SelectObject(WorldObject* worldObject);
    void DeselectObject();
    void DestroyWorldObject(WorldObject* worldObject);
    /// Destroys the selection without a history entry.
    void RemoveObject();
    /// Instantiates a template at the top level with an ObjectSelector pointing here.
    SceneObject* CreateSceneObject(const TemplateRef& objectTemplate);
    void Undo();
    void Redo();

    // ---- property window --------------------------------------------------------------------
    void OpenPage(int page);
    void MoveObjectX(int direction);
    void MoveObjectY(int direction);
    void EndSetPosition();
    void RotateRedactObject(float angle);
    void SetRotation();
    void EndSetRotation();
    void EndSetScale();
    void StartSetColor();
    void BlockSetRed();
    void BlockSetGreen();
    void BlockSetBlue();
    void BlockSetAlpha();
    void SetColor();
    void EndSetColor();
    void SetBorder(int dir);

    /// Places the chosen palette object at a world point (snapped); what a release does.
    WorldObject* CreateObjectAt(Vec2 world);
    /// Places a template at a world point without the palette (loading a saved level).
    WorldObject* PlaceTemplate(const TemplateRef& objectTemplate, Vec2 world);

    /// Nearest multiple of step per axis; halfway values go to the even multiple.
    static Vec2 ToGridPos(Vec2 pos, float stepX, float stepY);

    // Read access for tests, the desktop input and the level file.
    const std::vector<std::shared_ptr<MarkedObject>>& allMarkedObjects() const { return allMarkedObjects_; }
    int startIndex() const { return startIndex_; }
    int endIndex() const { return endIndex_; }
    bool isRedact() const { return isRedact_; }
    int currentIconeObject() const { return currentIconeObject_; }
    const std::vector<Ref<IconeObject>>& iconeObjects() const { return iconeObjects_; }
    Color lastColor() const { return lastColor_; }

  private:
    void OpenBlockObjectWindow();
    /// Picking, and the template the object came from (saving, export).
    void AttachSelector(SceneObject& placed, const TemplateRef& objectTemplate);
    void UpdatePosition();
    void ClearSelection();
    void UpdateColorLabels();
    Color SliderColor() const;
    bool ReadTypedPair(TextField* a, TextField* b, Vec2& out);
    void ApplyTypedRotation(bool writeBackEmpty);

    int startIndex_ = 0;
    int endIndex_ = -1;
    bool isRedact_ = false;
    std::vector<Ref<IconeObject>> iconeObjects_;
    int currentIconeObject_ = 0;
    std::vector<std::shared_ptr<MarkedObject>> allMarkedObjects_;
    Ref<WorldObject> redactWorldObject_;
    Ref<SceneObject> redactObject_;
    Ref<SpriteDisplay> redactObjectSpriteRenderer_;
    Ref<Transform> redactObjectTransform_;
    Color lastColor_{1, 1, 1, 1};
};

}  // namespace cadence
