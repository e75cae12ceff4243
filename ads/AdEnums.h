#pragma once
// The ad kinds and unit states shared by the ad policy and its network adapters. MAX counts
// the usable kinds and is never a kind itself.
#include <cstdint>
#include <string>

struct AdEnums {
    enum class BANNER_TYPE : int32_t { NORMAL = 0, MAX = 1 };
    enum class BANNER_STATE : int32_t { NONE = 0, LOADING = 1, LOAD_SUCCESS = 2, LOAD_FAIL = 3 };
    enum class INTERSTITIAL_TYPE : int32_t { NORMAL = 0, MAX = 1 };
    enum class INTERSTITIAL_STATE : int32_t {
        NONE = 0,
        LOADING = 1,
        LOAD_SUCCESS = 2,
        LOAD_FAIL = 3,
        PLAYING = 4
    };
    enum class REWARD_AD_TYPE : int32_t { NORMAL = 0, MAX = 1 };
    enum class REWARD_AD_STATE : int32_t {
        NONE = 0,
        LOADING = 1,
        LOAD_SUCCESS = 2,
        LOAD_FAIL = 3,
        PLAYING = 4
    };
    enum class NATIVE_TYPE : int32_t { NORMAL = 0, MAX = 1 };
    enum class NATIVE_STATE : int32_t {
        NONE = 0,
        LOADING = 1,
        LOAD_SUCCESS = 2,
        LOAD_FAIL = 3,
        LOAD_COMPLETE = 4
    };

    // The kind's enumeration name for the log lines ("NORMAL"); kinds past the named ones
    // (extra configured units) print their number.
    template <typename E>
    static std::string TypeName(E type) {
        const auto i = static_cast<int32_t>(type);
        return i == 0 ? std::string("NORMAL") : std::to_string(i);
    }
};
