/*
 * Moves single values between the preference store and the typed descriptors. The integer, long
 * and text readers separate three outcomes: an absent key gives the default silently, a usable
 * value is returned, and anything else is logged before the default is used. Bool and int share
 * one checked integer reader, while stored objects use the plain text helpers at the end.
 */
#include "data/DataSave.h"

#include <charconv>

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

void LogUnreadableStoredValue(std::string_view key) {
    Debug::LogError(fmt::format("Stored value {} is unreadable; using its default", key));
}

void DataSave::LogUnreadable() const {
    LogUnreadableStoredValue(name);
}

namespace {
// The stored integer; nothing (after the one line) for a value of another kind, beyond 32
// bits or below minValue. Absent keys answer the default without a line.
std::optional<int32_t> ReadInt(std::string_view key, int32_t defaultValue, int32_t minValue) {
    // An empty result means the value was bad and has been logged; the callers then put in the
    // default themselves.
    int32_t v = defaultValue;
    PlayerPrefs::Lookup found = PlayerPrefs::TryGetInt(key, v);
    if (found == PlayerPrefs::Lookup::Absent) return defaultValue;
    if (found == PlayerPrefs::Lookup::Found && v >= minValue) return v;
    LogUnreadableStoredValue(key);
    return std::nullopt;
}
}  // namespace

std::optional<bool> DataSaveBool::Read() const {
    // INT32_MIN switches the range check off, so any stored integer is accepted: 0 reads as false,
    // and 1, 2 or -1 as true.
    return ReadInt(name, defaultValue ? 1 : 0, INT32_MIN).value_or(defaultValue ? 1 : 0) != 0;
}
void DataSaveBool::Write(bool v) const {
    PlayerPrefs::SetInt(name, v ? 1 : 0);
}

std::optional<int32_t> DataSaveInt::Read() const {
    return ReadInt(name, defaultValue, minValue).value_or(defaultValue);
}
void DataSaveInt::Write(int32_t v) const {
    PlayerPrefs::SetInt(name, v);
}

std::optional<float> DataSaveFloat::Read() const {
    return PlayerPrefs::GetFloat(name, defaultValue);
}
void DataSaveFloat::Write(float v) const {
    PlayerPrefs::SetFloat(name, v);
}

// The whole text must be one number: "-12" gives -12, while "12x", "+5", " 5" and
// 9223372036854775808 (one above the int64 maximum) give nothing.
std::optional<int64_t> DataSaveLong::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    // Parsing stops quietly at the first character that is not a digit, so the end position must
    // be checked as well as the error code.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<int64_t> DataSaveLong::Read() const {
    std::string text;
    PlayerPrefs::Lookup found = PlayerPrefs::TryGetString(name, text);
    if (found == PlayerPrefs::Lookup::Absent) return defaultValue;
    if (found == PlayerPrefs::Lookup::Found)
        if (auto v = Parse(text); v && *v >= minValue) return v;
    // Reached by a value of another kind, by malformed text and by a number below minValue.
    LogUnreadable();
    return defaultValue;
}
void DataSaveLong::Write(int64_t v) const {
    PlayerPrefs::SetString(name, std::to_string(v));
}

std::optional<std::string> DataSaveString::Read() const {
    std::string text;
    PlayerPrefs::Lookup found = PlayerPrefs::TryGetString(name, text);
    if (found == PlayerPrefs::Lookup::Found) return text;
    if (found != PlayerPrefs::Lookup::Absent) LogUnreadable();
    return defaultValue;
}
void DataSaveString::Write(const std::string& v) const {
    PlayerPrefs::SetString(name, v);
}

// An empty answer can mean absent, unreadable or stored as empty; callers treat them alike and
// start from a fresh record.
std::string ReadStoredText(std::string_view key) {
    std::string text;
    PlayerPrefs::Lookup found = PlayerPrefs::TryGetString(key, text);
    if (found == PlayerPrefs::Lookup::Found) return text;
    if (found != PlayerPrefs::Lookup::Absent) LogUnreadableStoredValue(key);
    return {};
}
void WriteStoredText(std::string_view key, const std::string& text) {
    PlayerPrefs::SetString(key, text);
}
