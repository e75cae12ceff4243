#pragma once
// The board as eight text rows, the first row being y = 7: '.' empty, '1'-'3' the tile colour.
// For tools, scenario files and tests.
#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/ConstData.h"
#include "core/IngameData.h"

class BoardText {
  public:
    using Rows = std::array<std::string, ConstData::mapLength>;

    static Rows Write(const IngameData& ingame);
    // Sets the colours of every cell (coins and stars are left alone); false, and nothing
    // changed, when a row is not 8 of '.', '1', '2', '3' or there are not 8 rows.
    static bool Read(std::span<const std::string> rows, IngameData& ingame);
    static bool Read(std::initializer_list<std::string_view> rows, IngameData& ingame);
};
