#pragma once
// Record arrays as JSON text through a one-key envelope ({"Items": [...]}), plus a thin front
// to the general reader and writer. Nothing here throws to the caller: malformed text answers
// nothing (or an empty array) and says why in the parse result.
#include <cstdint>
#include <limits>
#include <list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Util {

// Insertion-ordered, so records are written with their fields in declaration order.
using JsonValue = nlohmann::ordered_json;

// A field of the wrong type or out of its range; the row that holds it is unsound.
class JsonFieldError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads `key` into `out` when present; an absent or null key leaves `out` as it is.
template <typename T>
void JsonField(const JsonValue& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    const JsonValue& v = *it;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean() && !v.is_number_integer())
            throw JsonFieldError(std::string("field '") + key + "' is not a bool");
        out = v.is_boolean() ? v.template get<bool>() : v.template get<int64_t>() != 0;
    } else if constexpr (std::is_integral_v<T>) {
        if (!v.is_number_integer())
            throw JsonFieldError(std::string("field '") + key + "' is not an integer");
        if (v.is_number_unsigned()) {
            uint64_t u = v.template get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                throw JsonFieldError(std::string("field '") + key + "' is out of range");
            out = static_cast<T>(u);
        } else {
            int64_t s = v.template get<int64_t>();
            if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                s > static_cast<int64_t>(std::numeric_limits<T>::max()))
                throw JsonFieldError(std::string("field '") + key + "' is out of range");
            out = static_cast<T>(s);
        }
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        JsonField(j, key, raw);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number())
            throw JsonFieldError(std::string("field '") + key + "' is not a number");
        out = v.template get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string())
            throw JsonFieldError(std::string("field '") + key + "' is not a string");
        out = v.template get<std::string>();
    } else {
        if (!v.is_array() && !v.is_object())
            throw JsonFieldError(std::string("field '") + key + "' has the wrong shape");
        try {
            out = v.template get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw JsonFieldError(std::string("field '") + key + "': " + e.what());
        }
    }
}

// One row that could not be read, by its position in the array.
struct JsonRowError {
    size_t row = 0;
    std::string reason;
};

template <typename T>
struct JsonArrayResult {
    bool valid = false;   // the text was a JSON array
    std::string error;    // why not, when it was not
    std::vector<T> rows;  // the rows that could be read, in order
    std::vector<JsonRowError> rowErrors;
};

class Json {
  public:
    // One T from an object text; nothing when the text is not an object of T.
    template <typename T>
    static std::optional<T> FromJson(std::string_view json) {
        JsonValue j = JsonValue::parse(json.begin(), json.end(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) return std::nullopt;
        try {
            return j.template get<T>();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // Every readable row of an array text, through the {"Items": ...} envelope. Rows that
    // cannot be read are left out and listed.
    template <typename T>
    static JsonArrayResult<T> ParseArray(std::string_view json) {
        JsonArrayResult<T> result;
        std::string wrapped = "{\"Items\": ";
        wrapped.append(json);
        wrapped += "}";
        JsonValue j = JsonValue::parse(wrapped, nullptr, false);
        if (j.is_discarded()) {
            result.error = "invalid JSON";
            return result;
        }
        auto it = j.find("Items");
        if (it == j.end() || !it->is_array()) {
            result.error = "top level is not an array";
            return result;
        }
        result.valid = true;
        result.rows.reserve(it->size());
        size_t i = 0;
        for (const auto& item : *it) {
            try {
                if (!item.is_object()) throw JsonFieldError("row is not an object");
                result.rows.push_back(item.template get<T>());
            } catch (const std::exception& e) {
                result.rowErrors.push_back({i, e.what()});
            }
            ++i;
        }
        return result;
    }

    template <typename T>
    static std::vector<T> FromJsonArray(std::string_view json) {
        return ParseArray<T>(json).rows;
    }
    template <typename T>
    static std::list<T> FromJsonList(std::string_view json) {
        auto rows = ParseArray<T>(json).rows;
        return std::list<T>(std::make_move_iterator(rows.begin()),
                            std::make_move_iterator(rows.end()));
    }

    template <typename T>
    static std::string ToJson(const T& t, bool prettyPrint = false) {
        JsonValue j = t;
        return prettyPrint ? j.dump(4) : j.dump();
    }
    template <typename T>
    static std::string ToJson(const std::vector<T>& items, bool prettyPrint = false) {
        return Unwrap(Wrap(items), prettyPrint);
    }
    template <typename T>
    static std::string ToJson(const std::list<T>& items, bool prettyPrint = false) {
        return Unwrap(Wrap(items), prettyPrint);
    }

  private:
    template <typename C>
    static JsonValue Wrap(const C& items) {
        JsonValue arr = JsonValue::array();
        for (const auto& t : items) arr.push_back(JsonValue(t));
        JsonValue w = JsonValue::object();
        w["Items"] = std::move(arr);
        return w;
    }
    // The envelope's value: after its first ':' up to, not including, its last '}'.
    static std::string Unwrap(const JsonValue& wrapper, bool prettyPrint);
};

// A thin front to the general JSON reader and writer.
class JsonFull {
  public:
    // A generic value; a discarded value when the text is not JSON.
    static nlohmann::json DeserializeObject(std::string_view json);
    template <typename T>
    static std::optional<T> DeserializeObject(std::string_view json) {
        nlohmann::json j = DeserializeObject(json);
        if (j.is_discarded()) return std::nullopt;
        try {
            return j.template get<T>();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    template <typename T>
    static std::string SerializeObject(const T& value) {
        return nlohmann::json(value).dump();
    }
};

}  // namespace Util
