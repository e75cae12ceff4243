#pragma once
// Test scaffolding for the data layer: a private resource root with table files written by
// the test, a fresh preference store, and all static state reset around each test.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "constellation/ConstellationManager.h"
#include "constellation/EventManager.h"
#include "data/DataManager.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "util/TextCrypt.h"

class DataTestFixture : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (auto& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        m_dir = std::filesystem::temp_directory_path() /
                ("orrivale-data-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "res" / "Table");
        m_oldRoot = Resources::root();
        ResetStatics();
        PlayerPrefs::OpenInMemory();
    }
    void TearDown() override {
        ResetStatics();
        PlayerPrefs::Close();
        Resources::SetRoot(m_oldRoot);
        std::filesystem::remove_all(m_dir);
    }
    static void ResetStatics() {
        ConstellationManager::ResetForTests();
        EventManager::ResetForTests();
        DataManager::ResetForTests();
        TextCrypt::ResetForTests();
    }

    // Switches to the private resource root, starting from a copy of the shipped tables.
    void UsePrivateTables(bool copyShipped = true) {
        namespace fs = std::filesystem;
        if (copyShipped)
            for (const auto& e : fs::directory_iterator(fs::path(m_oldRoot) / "Table"))
                fs::copy_file(e.path(), m_dir / "res" / "Table" / e.path().filename(),
                              fs::copy_options::overwrite_existing);
        Resources::SetRoot((m_dir / "res").string());
    }
    void WriteTable(const std::string& name, const std::string& text) {
        std::ofstream(m_dir / "res" / "Table" / (name + ".json"), std::ios::binary) << text;
    }
    void RemoveTable(const std::string& name) {
        std::filesystem::remove(m_dir / "res" / "Table" / (name + ".json"));
    }
    // A store on disk, as the game uses it.
    std::string StoreFolder() const { return (m_dir / "store").string(); }

    std::filesystem::path m_dir;
    std::string m_oldRoot;
};
