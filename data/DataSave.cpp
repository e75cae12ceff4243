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

std::optional<bool> DataSaveBool::Read() const {
    return PlayerPrefs::GetInt(name, defaultValue ? 1 : 0) != 0;
}
void DataSaveBool::Write(bool v) const {
    PlayerPrefs::SetInt(name, v ? 1 : 0);
}

std::optional<int32_t> DataSaveInt::Read() const {
    int32_t v = PlayerPrefs::GetInt(name, defaultValue);
    if (v < minValue) {
        LogUnreadable();
        return defaultValue;
    }
    return v;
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

std::optional<int64_t> DataSaveLong::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<int64_t> DataSaveLong::Read() const {
    std::string text = PlayerPrefs::GetString(name, std::to_string(defaultValue));
    if (auto v = Parse(text)) return v;
    LogUnreadable();
    return defaultValue;
}
void DataSaveLong::Write(int64_t v) const {
    PlayerPrefs::SetString(name, std::to_string(v));
}

std::optional<std::string> DataSaveString::Read() const {
    return PlayerPrefs::GetString(name, defaultValue);
}
void DataSaveString::Write(const std::string& v) const {
    PlayerPrefs::SetString(name, v);
}

std::string ReadStoredText(std::string_view key) {
    return PlayerPrefs::GetString(key, "");
}
void WriteStoredText(std::string_view key, const std::string& text) {
    PlayerPrefs::SetString(key, text);
}
