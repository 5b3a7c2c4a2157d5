#pragma once
// The start-up scene's component: frame rate, the character's skin material, the saved records
// (made on the first run, loaded afterwards), the launch counter, the ad service, the two
// launch reports and, three seconds after creation, the menu.
#include <memory>

#include "data/records.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

class Material;
struct SkinPack;

class LogoScript : public ComponentBase<LogoScript> {
  public:
    CADENCE_TYPE(LogoScript);
    std::shared_ptr<Material> skinMaterial;    ///< handed to the character's appearance
    std::shared_ptr<const SkinPack> skinPack;  ///< the default skins
    Settings startSettings;                    ///< a new installation's settings (language set here)
    PlayerData startPlayerData;                ///< a new installation's player record

    /// Seconds from creation to the menu.
    static constexpr float kMenuDelaySeconds = 3;
    /// The launch counter's key in the key-value store.
    static constexpr const char* kOpenCountKey = "OpenCount";

    void Awake() override;
    void Start() override;

    /// "RU" for a Russian device, "DE" for a German one, "EN" for anything else.
    static std::string LanguageForDevice(const std::string& deviceLanguage);

  private:
    void FirstOpen();
    void LoadAll();
    /// Skin lists for an installation whose skin file was lost.
    SkinArray RebuiltSkins() const;
    Sequence LoadMenu();
    static void ReportFirstOpen();
    static void ReportOpenCount(int count);
};

}  // namespace cadence
