#pragma once
// The two written forms of a ReplayData. JSON for tools and files:
//   {"version": 1, "seed": S, "tutorial": false, "stars": {"need": N, "onTiles": T},
//    "score": FINAL, "moves": [{"slot": 0, "x": 3, "y": 4}, {"continue": "coin"},
//    {"continue": "ad"}, {"recount": N}, {"newBlock": ROW}, ...]}
// and compact bytes (usually one per placement), written as base64url for links. Reading
// refuses anything malformed with a reason and never throws.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ReplayData.h"

class ReplayCodec {
  public:
    // Replays larger than this are refused unread, in either form.
    static constexpr size_t kMaxBytes = 256 * 1024;

    static std::string ToJson(const ReplayData& replay);
    static std::optional<ReplayData> FromJson(std::string_view json, std::string& why);

    static std::vector<uint8_t> ToBinary(const ReplayData& replay);
    static std::optional<ReplayData> FromBinary(std::string_view bytes, std::string& why);

    static std::string ToLink(const ReplayData& replay);  // base64url of the bytes, no padding
    static std::optional<ReplayData> FromLink(std::string_view text, std::string& why);

    static std::string Base64UrlEncode(const std::vector<uint8_t>& bytes);
    static std::optional<std::string> Base64UrlDecode(std::string_view text);
};
