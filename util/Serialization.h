#pragma once
// Records as compact bytes of our own layout, and those bytes as Base64 text (the stored
// object value), or as files "{persistent}/data/{name}.data".
//
// Layout: one format-version byte, one record-type byte, then the record's fields,
// little-endian and fixed width (bool one byte 0/1, int32, int64, float as IEEE bits), every
// array preceded by a 32-bit length. Each record type supplies a Serializer<T> with its tag
// and its bounds; reading refuses anything malformed (bad Base64, short or surplus bytes,
// another version or type, lengths beyond the record's bounds, out-of-range values) and never
// allocates more than those bounds allow.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Util {

class BinaryWriter {
  public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void I32(int32_t v) { PutLE(static_cast<uint32_t>(v), 4); }
    void U32(uint32_t v) { PutLE(v, 4); }
    void I64(int64_t v) { PutLE(static_cast<uint64_t>(v), 8); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        PutLE(bits, 4);
    }
    void Length(size_t n) { U32(static_cast<uint32_t>(n)); }
    template <typename E>
    void Enum(E v) {
        I32(static_cast<int32_t>(v));
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

  private:
    void PutLE(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> m_bytes;
};

// Every read answers false once anything was malformed; later reads keep failing.
class BinaryReader {
  public:
    explicit BinaryReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool U8(uint8_t& v) {
        if (!Need(1)) return false;
        v = m_bytes[m_pos++];
        return true;
    }
    bool Bool(bool& v) {
        uint8_t b = 0;
        if (!U8(b)) return false;
        if (b > 1) return Fail();
        v = b == 1;
        return true;
    }
    bool U32(uint32_t& v) {
        uint64_t t = 0;
        if (!GetLE(t, 4)) return false;
        v = static_cast<uint32_t>(t);
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t t = 0;
        if (!U32(t)) return false;
        v = static_cast<int32_t>(t);
        return true;
    }
    bool I64(int64_t& v) {
        uint64_t t = 0;
        if (!GetLE(t, 8)) return false;
        v = static_cast<int64_t>(t);
        return true;
    }
    // Refuses NaN and infinities: no stored record holds them.
    bool F32(float& v) {
        uint32_t bits = 0;
        if (!U32(bits)) return false;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) return Fail();
        return true;
    }
    // An int32 that must lie in [lo, hi].
    bool I32In(int32_t& v, int32_t lo, int32_t hi) {
        if (!I32(v)) return false;
        if (v < lo || v > hi) return Fail();
        return true;
    }
    template <typename E>
    bool Enum(E& v, int32_t lo, int32_t hi) {
        int32_t raw = 0;
        if (!I32In(raw, lo, hi)) return false;
        v = static_cast<E>(raw);
        return true;
    }
    // An array length within [minCount, maxCount] whose elements, each at least
    // minElementBytes long, can all still be present.
    bool Length(uint32_t& n, uint32_t minCount, uint32_t maxCount, size_t minElementBytes) {
        if (!U32(n)) return false;
        if (n < minCount || n > maxCount) return Fail();
        if (minElementBytes > 0 && n > remaining() / minElementBytes) return Fail();
        return true;
    }

    bool Fail() {
        m_ok = false;
        return false;
    }
    bool ok() const { return m_ok; }
    size_t remaining() const { return m_bytes.size() - m_pos; }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

  private:
    bool Need(size_t n) {
        if (!m_ok || remaining() < n) return Fail();
        return true;
    }
    bool GetLE(uint64_t& v, int n) {
        if (!Need(static_cast<size_t>(n))) return false;
        v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(m_bytes[m_pos + i]) << (8 * i);
        m_pos += static_cast<size_t>(n);
        return true;
    }
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_ok = true;
};

// Specialise per stored record type:
//   static constexpr uint8_t kTag;                       // distinct per type
//   static void Write(BinaryWriter&, const T&);
//   static bool Read(BinaryReader&, T& out);             // out starts as a fresh T
// and, for a record whose layout grew, the tag and reader of the layout before:
//   static constexpr uint8_t kPreviousTag;
//   static bool ReadPrevious(BinaryReader&, T& out);
template <typename T>
struct Serializer;

class Serialization {
  public:
    static constexpr uint8_t kFormatVersion = 1;
    // Stored texts longer than this are not decoded (full constellation progress, the
    // largest record, stays below it).
    static constexpr size_t kMaxTextLength = 4 << 20;

    template <typename T>
    static std::vector<uint8_t> GetSerialize(const T& o) {
        BinaryWriter w;
        w.U8(kFormatVersion);
        w.U8(Serializer<T>::kTag);
        Serializer<T>::Write(w, o);
        return w.Take();
    }

    template <typename T>
    static std::string GetSerializeToString(const T& o) {
        auto bytes = GetSerialize(o);
        return ToBase64(bytes);
    }

    // Reads a record into `fresh` (a newly made T). With allowTail, bytes after the record
    // are ignored (files overwritten in place keep an old tail); otherwise they are malformed.
    template <typename T>
    static bool ReadBytes(std::span<const uint8_t> bytes, T& fresh, bool allowTail = false) {
        BinaryReader r(bytes);
        uint8_t version = 0, tag = 0;
        if (!r.U8(version) || version != kFormatVersion) return false;
        if (!r.U8(tag)) return false;
        bool read = false;
        if (tag == Serializer<T>::kTag) {
            read = Serializer<T>::Read(r, fresh);
        } else if constexpr (requires { Serializer<T>::kPreviousTag; }) {
            // A record stored by the build before its layout grew.
            if (tag != Serializer<T>::kPreviousTag) return false;
            read = Serializer<T>::ReadPrevious(r, fresh);
        } else {
            return false;
        }
        if (!read || !r.ok()) return false;
        return allowTail || r.AtEnd();
    }

    // Decodes a stored object value into `fresh`; false for empty or malformed text (then
    // `fresh` holds an unspecified mix and the caller starts from a new record).
    template <typename T>
    static bool GetDeserializeInto(std::string_view text, T& fresh) {
        if (text.empty() || text.size() > kMaxTextLength) return false;
        auto bytes = FromBase64(text);
        if (!bytes) return false;
        return ReadBytes(std::span<const uint8_t>(*bytes), fresh);
    }

    template <typename T>
    static std::optional<T> GetDeserialize(std::string_view text) {
        T value{};
        if (!GetDeserializeInto(text, value)) return std::nullopt;
        return value;
    }

    // Standard alphabet with padding. Decoding is strict: length a multiple of four, padding
    // only at the end, no other characters, unused bits zero.
    static std::string ToBase64(std::span<const uint8_t> bytes);
    static std::optional<std::vector<uint8_t>> FromBase64(std::string_view text);

    // The folder below which "data/{name}.data" files live; defaults to the user's data
    // folder for the game.
    static void SetPersistentDataPath(std::string path);
    static const std::string& persistentDataPath();
    static std::string DataFilePath(std::string_view fileName);

    // Writes `o` over the start of "{persistent}/data/{fileName}.data" (created if missing).
    template <typename T>
    static bool WirteData(std::string_view fileName, const T& o) {
        return WriteOver(DataFilePath(fileName), GetSerialize(o));
    }
    // One record from that file; nothing when it is missing, empty or unreadable.
    template <typename T>
    static std::optional<T> ReadData(std::string_view fileName) {
        auto bytes = ReadOrCreate(DataFilePath(fileName));
        if (!bytes || bytes->empty()) return std::nullopt;
        T value{};
        if (!ReadBytes(std::span<const uint8_t>(*bytes), value, true)) return std::nullopt;
        return value;
    }

    // File helpers shared with Util::FileInOut: write over the start of a file (created with
    // its folder when missing, not emptied first), and read a whole file, creating it empty
    // with its folder when missing. Reads larger than kMaxFileBytes are refused.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    // Replaces the file whole and atomically (a temporary beside it, flushed to disk, then
    // renamed over it); false, logged, with the old file untouched when anything fails.
    static bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes);
    static bool WriteOver(const std::string& path, std::span<const uint8_t> bytes);
    static std::optional<std::vector<uint8_t>> ReadOrCreate(const std::string& path);
    static std::optional<std::vector<uint8_t>> ReadExisting(const std::string& path);
};

}  // namespace Util
