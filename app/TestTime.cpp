/*
 * Builds a small overlay in code and ties its button to two read-outs of the live data, a JSON
 * dump of the constellation table and a line of star counts. Both are computed at the click, so
 * the label keeps its numbers until the next one. The click handler is attached on enabling and
 * taken off on disabling, with the overlay itself as the key.
 */
#include "app/TestTime.h"

#include <fmt/format.h>

#include <algorithm>

#include "constellation/ConstellationData.h"
#include "constellation/ConstellationStarData.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/Table.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/SceneManager.h"
#include "engine/UIButton.h"
#include "engine/UIText.h"
#include "util/FileInOut.h"
#include "util/Json.h"

TestTime::TestTime() : Canvas("TestTime") {
    sortingOrder = kSortingOrder;
    // Screen corner, bottom left: the button at (0, 0), the label above it.
    m_btnStart = AddChild<UIButton>("BtnStart");
    m_btnStart->SetAnchor({0, 0});
    m_btnStart->SetSize({50, 50});
    m_btnStart->SetAnchoredPosition({0, 0});
    m_btnStart->color = {0.2f, 0.25f, 0.4f, 0.85f};
    auto* start = m_btnStart->AddChild<UIText>("Text");
    start->Stretch();
    start->SetFontSize(16);
    start->alignment = TextAnchor::MiddleCenter;
    start->SetText("Start");
    m_textLabel = AddChild<UIText>("TextLabel");
    m_textLabel->SetAnchor({0, 0});
    m_textLabel->SetSize({200, 100});
    m_textLabel->SetAnchoredPosition({0, 50});
    m_textLabel->SetFontSize(18);
    m_textLabel->alignment = TextAnchor::LowerLeft;
}

TestTime* TestTime::Install() {
    // The persistent root owns the overlay; the returned pointer is only borrowed.
    auto* overlay = SceneManager::persistentRoot()->AddChild<TestTime>();
    return overlay;
}

void TestTime::OnEnable() {
    Canvas::OnEnable();
    // Passing this as the owner lets OnDisable remove exactly this handler, so enabling again does
    // not leave two of them.
    m_btnStart->onClick.Add([this] { OnClickStart(); }, this);
}

void TestTime::OnDisable() {
    m_btnStart->onClick.Remove(this);
    Canvas::OnDisable();
}

std::string TestTime::ConstellationTableJson() {
    // Sorts a copy, which leaves the order of the live table alone. Rows with equal index keep
    // their table order, so the written file is repeatable.
    std::vector<ConstellationMapTableData> rows = DataManager::table().constellationMapTables;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.index < b.index; });
    Util::JsonValue j = rows;
    return j.dump();
}

std::string TestTime::StarCounts() {
    const Data& data = DataManager::data();
    int32_t need = 0;
    if (data.currentConstellationData)
        for (const auto& star : data.currentConstellationData->starDatas) {
            // A star without save data counts as having none. The shortfall is cut off at zero so
            // that a surplus cannot hide another star's need: needs of 5 and 3 with 2 and 4
            // collected give 3 + 0 = 3, not 2.
            const int32_t got = star->saveData ? star->saveData->star : 0;
            need += std::max(0, star->GetNeedStar() - got);
        }
    const IngameData& game = DataManager::ingame();
    int32_t tray = 0;
    for (const auto& slot : game.slotData)
        if (slot && slot->blockData)
            for (const TileData& t : slot->blockData->tiles) tray += t.isStar ? 1 : 0;
    int32_t board = 0;
    for (const auto& column : game.mapDatas)
        for (const TileData& t : column) board += t.isStar ? 1 : 0;
    return fmt::format("{0} / {1} / {2}", need, tray, board);
}

void TestTime::OnClickStart() {
    // The folder is joined as given: it takes its own separator.
    std::string dir = Application::persistentDataPath();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // A failed write is only logged; the counts are still shown.
    if (!Util::FileInOut::WriteFile(dir, "test.json", ConstellationTableJson()))
        Debug::LogError("TestTime: test.json could not be written");
    m_textLabel->SetText(StarCounts());
}
