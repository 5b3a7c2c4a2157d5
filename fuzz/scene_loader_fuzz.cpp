// Feeds arbitrary bytes to the scene and template loaders. Besides "no crash, no sanitizer
// report", whatever loads must save, load again and save to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/content/content.h"
#include "tests/support/test_components.h"

using namespace cadence;

namespace {

void Check(bool ok, const char* what, const std::string& detail) {
    if (ok) return;
    std::fprintf(stderr, "round trip broken: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void SceneRoundTrip(std::string_view text) {
    std::vector<SceneObject*> roots;
    try {
        roots = Content::LoadSceneText(text, "fuzz.json");
    } catch (const ContentError&) {
        return;
    }
    std::string saved;
    try {
        saved = Content::SaveSceneText(roots);
    } catch (const ContentError& e) {
        Check(false, "a loaded scene cannot be saved", e.what());
    }
    for (SceneObject* o : roots) Engine::Current().DestroyImmediate(o);
    try {
        roots = Content::LoadSceneText(saved, "saved.json");
    } catch (const ContentError& e) {
        Check(false, "a saved scene does not load", std::string(e.what()) + "\n" + saved);
    }
    std::string again = Content::SaveSceneText(roots);
    Check(again == saved, "saving the reloaded scene gives another text", saved + "\n----\n" + again);
    for (SceneObject* o : roots) Engine::Current().DestroyImmediate(o);
}

void TemplateRoundTrip(std::string_view text) {
    SceneObject* root = nullptr;
    try {
        root = Content::BuildTemplateText(text, "fuzz.json");
    } catch (const ContentError&) {
        return;
    }
    std::string saved = Content::SaveTemplateText(*root);
    Engine::Current().DestroyImmediate(root);
    try {
        root = Content::BuildTemplateText(saved, "saved.json");
    } catch (const ContentError& e) {
        Check(false, "a saved template does not load", std::string(e.what()) + "\n" + saved);
    }
    Check(Content::SaveTemplateText(*root) == saved, "saving the rebuilt template gives another text", saved);
    Engine::Current().DestroyImmediate(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every input starts from a fresh process state and leaves none behind (engine lists, the
    // loader's instance marks, loaded assets), so the leak check stays on for the whole run.
    Content::SetRoot(std::string(CADENCE_SOURCE_DIR) + "/fuzz/content");
    testing::RegisterTestAssets();
    Content::Install(testing::TestRegistry());
    std::string_view text(reinterpret_cast<const char*>(data), size);
    SceneRoundTrip(text);
    TemplateRoundTrip(text);
    ResetProcess();
    return 0;
}
