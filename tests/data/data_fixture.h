/*
 * Gives a test its own temporary data folder and empty caches, and removes the folder afterwards.
 * The constructor makes the folder and points DataFolder at it; the destructor undoes both. Raw
 * file access here goes around GameLoader, so a test can plant or inspect bytes without touching
 * its caches. The static helpers build skins in memory, with pictures told apart by name.
 */
#pragma once
// A fresh process with its own data folder, and small skin packs with named pictures.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/game_loader.h"
#include "platform/harness/harness.h"
#include "platform/io/data_folder.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace cadence::testing {

class DataTest : public ::testing::Test {
  protected:
    DataTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cadence-data-XXXXXX").string();
        // mkdtemp replaces the X's in the very string it is given, so pattern must be a writable
        // buffer and folder can be set only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        DataFolder::Set(folder);
    }
    ~DataTest() override {
        DataFolder::Reset();
        // Collects the error instead of throwing from a destructor, for instance when a test has
        // already deleted the folder.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path File(const std::string& name) const { return folder / name; }
    // A missing file gives "" as well, so a test that cares must check for existence separately.
    std::string Slurp(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Counts folders as well as files, without descending into them.
    int FileCount() const {
        int n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
        return n;
    }

    static std::shared_ptr<Sprite> Picture(const std::string& name) {
        auto sprite = Sprite::Create(Texture::Solid(4, 4, Color(0.5f, 0.2f, 0.9f), name));
        sprite->name = name;
        return sprite;
    }
    static SkinData Skin(int id, SkinClass skinClass, std::shared_ptr<Sprite> picture, bool purchased = false,
                         bool chosen = false, int cost = 100) {
        SkinData s;
        s.id = id;
        s.icone = PictureRef(std::move(picture));
        s.isPurchased = purchased;
        s.choiced = chosen;
        s.cost = cost;
        s.skinClass = skinClass;
        return s;
    }
    /// A pack of `squares` square and `aircraft` aircraft skins; skin 0 of each list owned and chosen.
    static std::shared_ptr<SkinPack> Pack(int squares, int aircraft, const std::string& prefix = "Skins/") {
        auto pack = std::make_shared<SkinPack>();
        for (int i = 0; i < squares; ++i)
            pack->skinArray.skins.push_back(
                Skin(i, SkinClass::Square, Picture(prefix + "Square" + std::to_string(i)), i == 0, i == 0));
        for (int i = 0; i < aircraft; ++i)
            pack->skinArray.airCraftSkins.push_back(
                Skin(i, SkinClass::AirCraft, Picture(prefix + "Air" + std::to_string(i)), i == 0, i == 0));
        return pack;
    }

    // Members are built before the constructor's body and destroyed after the destructor's, so the
    // harness is in place before the data folder is set and outlives its reset.
    Harness harness;  // a fresh process: empty caches
    std::filesystem::path folder;
};

}  // namespace cadence::testing
