#pragma once
// The main menu: starts the background music and the interstitial timer, opens the other
// screens and quits.
#include <string>

#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

class Menu_UI_Controller : public ComponentBase<Menu_UI_Controller> {
  public:
    CADENCE_TYPE(Menu_UI_Controller);

    void Start() override;
    /// The click sound, then the named scene (the buttons give the name); a name the build has
    /// no scene for is logged and the menu stays.
    void LoadScene(std::string sceneName);
    /// Quits the application.
    void Exit();
};

}  // namespace cadence
