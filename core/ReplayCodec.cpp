/*
 * Turns a replay record into JSON text or compact bytes and back, refusing malformed input with a
 * reason in `why`. A link is the byte form passed through base64url, so FromLink only decodes the
 * text and hands the bytes to the binary reader. Both readers check the version first, then the
 * header, then the moves one at a time, and set isComplete only after the last check has passed.
 * The binary form has no field names, so its reader must take the fields in exactly the order the
 * writer put them out.
 */
#include "core/ReplayCodec.h"

#include "core/ConstData.h"

#include <fmt/format.h>

#include <array>
#include <nlohmann/json.hpp>

namespace {

using ojson = nlohmann::ordered_json;
using KIND = ReplayMove::KIND;

// Wider than any board move: the binary form keeps anchors in -64..63 and values in 32 bits.
constexpr int32_t kMaxCoordinate = 63;
// Slots run from 0 to 2, so a packed placement cannot have both top bits set. That leaves the
// pattern 11 free to mark the other moves, with an ESCAPE code in the low six bits.
constexpr uint8_t kEscape = 0xC0;  // slot bits 11: not a packed placement
// These numbers are part of the written bytes: renumbering one changes what existing records mean.
// A new code has to stay below 64 to fit beside kEscape.
enum ESCAPE : uint8_t {
    CONTINUE_COIN = 0,
    CONTINUE_AD = 1,
    RECOUNT = 2,
    NEW_BLOCK = 3,
    WIDE_PUT = 4,  // slot, x, y as separate numbers, for anchors off the board's 0..7
};
constexpr uint8_t kFlagTutorial = 1;

// Writes seven bits per byte, lowest group first, with the top bit set while more bytes follow:
// 300 becomes 0xAC 0x02. Zero still takes one byte.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

// Moves the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2 are
// written as 0, 1, 2, 3.
void PutSigned(std::vector<uint8_t>& out, int64_t v) {
    PutVarint(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

// A forward-only cursor over bytes it does not own, so their storage must outlive it. A read past
// the end returns false. A failed read does not give back the bytes it took, so callers stop at
// the first failure.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}
    bool Byte(uint8_t& b) {
        if (m_pos >= m_bytes.size()) return false;
        b = static_cast<uint8_t>(m_bytes[m_pos++]);
        return true;
    }
    bool Varint(uint64_t& v) {
        v = 0;
        // Shifts 0, 7, ... 63 allow ten bytes: nine carry 63 bits and the tenth the last one.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = 0;
            if (!Byte(b)) return false;
            // The tenth byte may carry only the top bit.
            if (shift == 63 && b > 1) return false;
            v |= uint64_t{b & 0x7Fu} << shift;
            // Only the shortest form: a padded number (0x80 0x00 for 0) would write back
            // shorter, and the same record must always read and write the same bytes.
            if ((b & 0x80) == 0) return b != 0 || shift == 0;
        }
        return false;
    }
    // Undoes PutSigned: the lowest bit becomes a mask of all zeros or all ones, so 3 gives 1 ^ -1,
    // which is -2.
    bool Signed(int64_t& v) {
        uint64_t u = 0;
        if (!Varint(u)) return false;
        v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
        return true;
    }
    // Leaves `v` alone on failure. A number that reads well but does not fit 32 bits fails just
    // like a truncated one.
    bool Int32(int32_t& v) {
        int64_t w = 0;
        if (!Signed(w) || w < INT32_MIN || w > INT32_MAX) return false;
        v = static_cast<int32_t>(w);
        return true;
    }
    bool AtEnd() const { return m_pos == m_bytes.size(); }
    size_t remaining() const { return m_bytes.size() - m_pos; }

  private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

// Reads an integer member within [lo, hi]; false with a reason otherwise.
template <typename T>
bool Member(const ojson& obj, const char* key, int64_t lo, int64_t hi, T& out, std::string& why) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        why = fmt::format("\"{}\" is missing", key);
        return false;
    }
    if (!it->is_number_integer()) {
        why = fmt::format("\"{}\" is not an integer", key);
        return false;
    }
    // An unsigned value above INT64_MAX would turn negative in the conversion and might then land
    // inside a range that allows negatives: 18446744073709551615 would read as -1. It is caught
    // before it is converted.
    bool huge = it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX);
    int64_t v = huge ? 0 : it->get<int64_t>();
    if (huge || v < lo || v > hi) {
        why = fmt::format("\"{}\" is out of range", key);
        return false;
    }
    out = static_cast<T>(v);
    return true;
}

// The key present decides the kind. The member count must match exactly, so an extra key refuses
// the move. `why` must be empty on entry, because the placement branch uses it to tell which check
// failed.
std::optional<ReplayMove> MoveFromJson(const ojson& m, std::string& why) {
    if (!m.is_object()) {
        why = "not an object";
        return std::nullopt;
    }
    ReplayMove move;
    if (m.contains("slot")) {
        move.kind = KIND::PUT;
        if (m.size() != 3 || !Member<int32_t>(m, "slot", 0, 2, move.slot, why) ||
            !Member<int32_t>(m, "x", -kMaxCoordinate, kMaxCoordinate, move.x, why) ||
            !Member<int32_t>(m, "y", -kMaxCoordinate, kMaxCoordinate, move.y, why)) {
            // Member has already given its reason if it failed; an empty `why` means the member
            // count was wrong.
            if (why.empty()) why = "a placement holds exactly \"slot\", \"x\" and \"y\"";
            return std::nullopt;
        }
        return move;
    }
    if (m.size() != 1) {
        why = "unknown move";
        return std::nullopt;
    }
    if (auto c = m.find("continue"); c != m.end()) {
        if (*c == "coin")
            move.kind = KIND::CONTINUE_COIN;
        else if (*c == "ad")
            move.kind = KIND::CONTINUE_AD;
        else {
            why = "\"continue\" is neither \"coin\" nor \"ad\"";
            return std::nullopt;
        }
        return move;
    }
    if (m.contains("recount")) {
        move.kind = KIND::RECOUNT;
        if (!Member<int32_t>(m, "recount", INT32_MIN, INT32_MAX, move.value, why))
            return std::nullopt;
        return move;
    }
    if (m.contains("newBlock")) {
        move.kind = KIND::NEW_BLOCK;
        if (!Member<int32_t>(m, "newBlock", 0, INT32_MAX, move.value, why)) return std::nullopt;
        return move;
    }
    why = "unknown move";
    return std::nullopt;
}

// A character's place is its six-bit value, for the encoder and for the decoder's reverse table
// alike, so the order is part of the link format. `-` and `_` need no escaping in a URL.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

// The ordered JSON type keeps members in the order they are set here, so equal records give equal
// text. isRecording and isComplete are not written.
std::string ReplayCodec::ToJson(const ReplayData& r) {
    ojson j;
    j["version"] = r.version;
    j["seed"] = r.seed;
    j["tutorial"] = r.tutorial;
    j["stars"] = {{"need", r.starNeed}, {"onTiles", r.starOnTiles}};
    j["combo"] = r.combo;
    j["score"] = r.score;
    ojson moves = ojson::array();
    for (const ReplayMove& m : r.moves) {
        switch (m.kind) {
            case KIND::PUT:
                moves.push_back({{"slot", m.slot}, {"x", m.x}, {"y", m.y}});
                break;
            case KIND::CONTINUE_COIN:
                moves.push_back({{"continue", "coin"}});
                break;
            case KIND::CONTINUE_AD:
                moves.push_back({{"continue", "ad"}});
                break;
            case KIND::RECOUNT:
                moves.push_back({{"recount", m.value}});
                break;
            case KIND::NEW_BLOCK:
                moves.push_back({{"newBlock", m.value}});
                break;
        }
    }
    j["moves"] = std::move(moves);
    return j.dump();
}

std::optional<ReplayData> ReplayCodec::FromJson(std::string_view json, std::string& why) {
    if (json.size() > kMaxBytes) {
        why = fmt::format("larger than {} bytes", kMaxBytes);
        return std::nullopt;
    }
    // The last argument turns off exceptions: a parse error gives a discarded value, tested next.
    ojson j = ojson::parse(json.begin(), json.end(), nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    ReplayData r;
    // The version is settled before the other fields, so a record with another layout is refused
    // for its version and not for a field it lacks.
    if (!Member<int32_t>(j, "version", INT32_MIN, INT32_MAX, r.version, why)) return std::nullopt;
    if (r.version != ReplayData::kVersion) {
        why = fmt::format("unknown version {}", r.version);
        return std::nullopt;
    }
    // Any of these may be the end iterator; each is compared with end() before it is used.
    auto tutorial = j.find("tutorial");
    auto stars = j.find("stars");
    auto moves = j.find("moves");
    if (!Member<uint64_t>(j, "seed", 0, int64_t(ReplayData::kSeedMask), r.seed, why) ||
        !Member<int32_t>(j, "combo", 0, ConstData::maxCombo, r.combo, why) ||
        !Member<int64_t>(j, "score", 0, INT64_MAX, r.score, why))
        return std::nullopt;
    if (tutorial == j.end() || !tutorial->is_boolean()) {
        why = "\"tutorial\" is not true or false";
        return std::nullopt;
    }
    r.tutorial = tutorial->get<bool>();
    if (stars == j.end() || !stars->is_object()) {
        why = "\"stars\" is missing";
        return std::nullopt;
    }
    if (!Member<int32_t>(*stars, "need", INT32_MIN, INT32_MAX, r.starNeed, why) ||
        !Member<int32_t>(*stars, "onTiles", INT32_MIN, INT32_MAX, r.starOnTiles, why))
        return std::nullopt;
    if (moves == j.end() || !moves->is_array()) {
        why = "\"moves\" is not a list";
        return std::nullopt;
    }
    r.moves.reserve(moves->size());
    for (size_t i = 0; i < moves->size(); ++i) {
        // A fresh string for each move, since MoveFromJson expects an empty one. The index added
        // below counts from 0.
        std::string bad;
        auto m = MoveFromJson((*moves)[i], bad);
        if (!m) {
            why = fmt::format("move {}: {}", i, bad);
            return std::nullopt;
        }
        r.moves.push_back(*m);
    }
    r.isComplete = true;
    return r;
}

// Layout: version, seed, score, one flag byte, the two star counters, combo, the number of moves,
// then the moves. Changing this order means changing FromBinary with it.
std::vector<uint8_t> ReplayCodec::ToBinary(const ReplayData& r) {
    std::vector<uint8_t> out;
    out.reserve(16 + r.moves.size());
    PutVarint(out, static_cast<uint64_t>(r.version));
    PutVarint(out, r.seed);
    PutVarint(out, static_cast<uint64_t>(r.score));
    out.push_back(r.tutorial ? kFlagTutorial : 0);
    PutSigned(out, r.starNeed);
    PutSigned(out, r.starOnTiles);
    PutSigned(out, r.combo);
    PutVarint(out, r.moves.size());
    for (const ReplayMove& m : r.moves) {
        switch (m.kind) {
            case KIND::PUT:
                // Three bits hold 0 to 7, so slot 2 at (3, 4) packs to 128 + 24 + 4 = 0x9C. A
                // coordinate outside that range would spill into its neighbour's bits, so it takes
                // the longer form.
                if (m.slot >= 0 && m.slot <= 2 && m.x >= 0 && m.x <= 7 && m.y >= 0 && m.y <= 7) {
                    out.push_back(static_cast<uint8_t>(m.slot << 6 | m.x << 3 | m.y));
                } else {
                    out.push_back(kEscape | WIDE_PUT);
                    PutSigned(out, m.slot);
                    PutSigned(out, m.x);
                    PutSigned(out, m.y);
                }
                break;
            case KIND::CONTINUE_COIN:
                out.push_back(kEscape | CONTINUE_COIN);
                break;
            case KIND::CONTINUE_AD:
                out.push_back(kEscape | CONTINUE_AD);
                break;
            case KIND::RECOUNT:
                out.push_back(kEscape | RECOUNT);
                PutSigned(out, m.value);
                break;
            case KIND::NEW_BLOCK:
                out.push_back(kEscape | NEW_BLOCK);
                PutSigned(out, m.value);
                break;
        }
    }
    return out;
}

std::optional<ReplayData> ReplayCodec::FromBinary(std::string_view bytes, std::string& why) {
    if (bytes.size() > kMaxBytes) {
        why = fmt::format("larger than {} bytes", kMaxBytes);
        return std::nullopt;
    }
    ByteReader in(bytes);
    ReplayData r;
    uint64_t version = 0, score = 0, count = 0;
    uint8_t flags = 0;
    if (!in.Varint(version)) {
        why = "truncated";
        return std::nullopt;
    }
    if (version != ReplayData::kVersion) {
        why = fmt::format("unknown version {}", version);
        return std::nullopt;
    }
    r.version = ReplayData::kVersion;
    // Same order as ToBinary. The chain stops at the first read that fails, so nothing is read
    // from a broken position.
    if (!in.Varint(r.seed) || !in.Varint(score) || !in.Byte(flags) || !in.Int32(r.starNeed) ||
        !in.Int32(r.starOnTiles) || !in.Int32(r.combo) || !in.Varint(count)) {
        why = "truncated";
        return std::nullopt;
    }
    // The seed, score and combo limits match those in FromJson. An unknown flag bit is refused
    // because ReplayData has no place to keep it.
    if (r.seed > ReplayData::kSeedMask || score > uint64_t(INT64_MAX) || (flags & ~kFlagTutorial) ||
        r.combo < 0 || r.combo > ConstData::maxCombo) {
        why = "bad header";
        return std::nullopt;
    }
    // Every move takes at least one byte: a count beyond what is left is a lie.
    if (count > in.remaining()) {
        why = "truncated";
        return std::nullopt;
    }
    r.score = static_cast<int64_t>(score);
    r.tutorial = flags & kFlagTutorial;
    // The check above bounds `count` by the bytes left, so a short input cannot ask for a huge
    // allocation.
    r.moves.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t b = 0;
        if (!in.Byte(b)) {
            why = fmt::format("move {}: truncated", i);
            return std::nullopt;
        }
        ReplayMove m;
        bool ok = true;
        // Slot bits 0 to 2 make a placement: 0x9C unpacks to slot 2, x 3, y 4.
        if ((b & kEscape) != kEscape) {
            m = {KIND::PUT, b >> 6, (b >> 3) & 7, b & 7, 0};
        } else {
            switch (b & ~kEscape) {
                case CONTINUE_COIN:
                    m.kind = KIND::CONTINUE_COIN;
                    break;
                case CONTINUE_AD:
                    m.kind = KIND::CONTINUE_AD;
                    break;
                case RECOUNT:
                    m.kind = KIND::RECOUNT;
                    ok = in.Int32(m.value);
                    break;
                case NEW_BLOCK:
                    m.kind = KIND::NEW_BLOCK;
                    ok = in.Int32(m.value) && m.value >= 0;
                    break;
                case WIDE_PUT:
                    m.kind = KIND::PUT;
                    // The three numbers lie back to back, so all are read before any is tested for
                    // range.
                    ok = in.Int32(m.slot) && in.Int32(m.x) && in.Int32(m.y) && m.slot >= 0 &&
                         m.slot <= 2 && m.x >= -kMaxCoordinate && m.x <= kMaxCoordinate &&
                         m.y >= -kMaxCoordinate && m.y <= kMaxCoordinate;
                    break;
                default:
                    why = fmt::format("move {}: unknown move", i);
                    return std::nullopt;
            }
        }
        if (!ok) {
            why = fmt::format("move {}: truncated or out of range", i);
            return std::nullopt;
        }
        r.moves.push_back(m);
    }
    // Spare bytes mean the count and the moves disagree, so the whole record is refused.
    if (!in.AtEnd()) {
        why = "bytes after the last move";
        return std::nullopt;
    }
    r.isComplete = true;
    return r;
}

std::string ReplayCodec::ToLink(const ReplayData& replay) {
    return Base64UrlEncode(ToBinary(replay));
}

std::optional<ReplayData> ReplayCodec::FromLink(std::string_view text, std::string& why) {
    // Four characters carry three bytes, so the byte limit is scaled by 4/3, with room for one
    // more group. This stops oversized text before it is decoded; FromBinary then applies the
    // exact limit.
    if (text.size() > kMaxBytes / 3 * 4 + 4) {
        why = fmt::format("larger than {} bytes", kMaxBytes);
        return std::nullopt;
    }
    auto bytes = Base64UrlDecode(text);
    if (!bytes) {
        why = "not base64url";
        return std::nullopt;
    }
    return FromBinary(*bytes, why);
}

// Each three bytes become four characters; one or two bytes left over become two or three, without
// padding.
std::string ReplayCodec::Base64UrlEncode(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Bytes 1, 2, 3 form 0x010203, which splits into 0, 16, 8, 3 and is written as AQID.
        uint32_t v = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        // Two characters hold 12 bits but one byte fills 8, so the last four are zero, as the
        // decoder demands: 0xFF becomes _w.
        uint32_t v = uint32_t{bytes[i]} << 16;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
    } else if (rest == 2) {
        uint32_t v = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
    }
    return out;
}

std::optional<std::string> ReplayCodec::Base64UrlDecode(std::string_view text) {
    // Built from kAlphabet on the first call; -1 marks characters outside it. The casts to uint8_t
    // keep a negative char from indexing before the table.
    static const std::array<int8_t, 256> kValue = [] {
        std::array<int8_t, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
        return t;
    }();
    // Padding is optional; a lone last character cannot carry a whole byte.
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int8_t v = kValue[static_cast<uint8_t>(c)];
        if (v < 0) return std::nullopt;
        // `acc` is not cleared: only its low `bits` bits are still waiting, and older ones are
        // masked off below or shifted out at the top.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // Leftover bits must be zero, so each text has one reading.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}
