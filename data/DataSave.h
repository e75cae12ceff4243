#pragma once
// Descriptors of stored members: the preference key and the default. A stored value that
// cannot be read (of another kind, out of range, malformed) falls back to the default with one
// log line naming the key; an absent key gives the default silently.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/Serialization.h"

// The store's text under `key` (empty when absent), and writing it.
std::string ReadStoredText(std::string_view key);
void WriteStoredText(std::string_view key, const std::string& text);
// The one log line for a stored value that cannot be read.
void LogUnreadableStoredValue(std::string_view key);

class DataSave {
  public:
    explicit DataSave(std::string_view name_) : name(name_) {}
    std::string_view name;  // the preference key

  protected:
    void LogUnreadable() const;
};

class DataSaveBool : public DataSave {
  public:
    using Value = bool;
    DataSaveBool(std::string_view n, bool def) : DataSave(n), defaultValue(def) {}
    bool defaultValue;
    std::optional<bool> Read() const;
    void Write(bool v) const;
};

class DataSaveInt : public DataSave {
  public:
    using Value = int32_t;
    // Stored values below minValue are garbage (a balance is never negative).
    DataSaveInt(std::string_view n, int32_t def, int32_t minValue_ = INT32_MIN)
        : DataSave(n), defaultValue(def), minValue(minValue_) {}
    int32_t defaultValue;
    int32_t minValue;
    std::optional<int32_t> Read() const;
    void Write(int32_t v) const;
};

class DataSaveFloat : public DataSave {
  public:
    using Value = float;
    DataSaveFloat(std::string_view n, float def) : DataSave(n), defaultValue(def) {}
    float defaultValue;
    std::optional<float> Read() const;
    void Write(float v) const;
};

// Kept as decimal text so values beyond 32 bits survive the integer store.
class DataSaveLong : public DataSave {
  public:
    using Value = int64_t;
    // Stored values below minValue are garbage (a best score is never negative).
    DataSaveLong(std::string_view n, int64_t def, int64_t minValue_ = INT64_MIN)
        : DataSave(n), defaultValue(def), minValue(minValue_) {}
    int64_t defaultValue;
    int64_t minValue;
    std::optional<int64_t> Read() const;
    void Write(int64_t v) const;
    // Strict decimal: optional '-', digits only, within int64.
    static std::optional<int64_t> Parse(std::string_view text);
};

class DataSaveString : public DataSave {
  public:
    using Value = std::string;
    DataSaveString(std::string_view n, std::string def)
        : DataSave(n), defaultValue(std::move(def)) {}
    std::string defaultValue;
    std::optional<std::string> Read() const;
    void Write(const std::string& v) const;
};

// A record stored as a stored object value; T's fresh instance is the default.
template <typename T>
class DataSaveObject : public DataSave {
  public:
    using Value = T;
    using type = T;
    explicit DataSaveObject(std::string_view n) : DataSave(n) {}
    std::optional<T> Read() const {
        std::string text = ReadText();
        if (text.empty()) return T{};
        T value{};
        if (Util::Serialization::GetDeserializeInto(text, value)) return value;
        LogUnreadable();
        return T{};
    }
    void Write(const T& v) const { WriteText(Util::Serialization::GetSerializeToString(v)); }

  private:
    std::string ReadText() const { return ReadStoredText(name); }
    void WriteText(const std::string& text) const { WriteStoredText(name, text); }
};
