/*
 * Gives the preference keys one shared spelling as compile-time constants. They view string
 * literals, which live as long as the program, so a descriptor such as DataSave can hold the view
 * without copying the text. The text itself is what finds a stored value: change it and the old
 * value is no longer found.
 */
#pragma once
// Every key of the stored preferences. All begin with "ORRIVALE_".
#include <string_view>

struct SaveKeyString {
    static constexpr std::string_view IS_SHOW_TERM_KR = "ORRIVALE_IS_SHOW_TERM_KR";
    static constexpr std::string_view ACCEPT_EU_CLAUSE = "ORRIVALE_ACCEPT_EU_CLAUSE";
    static constexpr std::string_view IS_SHOW_REVIEWPOPUP = "ORRIVALE_IS_SHOW_REVIEWPOPUP";
    static constexpr std::string_view IS_BGM_ON = "ORRIVALE_IS_BGM_ON";
    static constexpr std::string_view IS_SFX_ON = "ORRIVALE_IS_SFX_ON";
    static constexpr std::string_view BEST_SCORE = "ORRIVALE_BEST_SCORE";
    static constexpr std::string_view IS_REMOVE_AD = "ORRIVALE_IS_REMOVE_AD";
    static constexpr std::string_view COIN = "ORRIVALE_COIN";
    // The spelling is part of the stored key, so correcting the text would make a value saved
    // under it read as absent.
    static constexpr std::string_view DAILY_BONUSE = "ORRIVALE_DAILY_BONUSE";
    static constexpr std::string_view CONSTELLATION = "ORRIVALE_CONSTELLATION";
    static constexpr std::string_view INGAME = "ORRIVALE_INGAME";
    // ProgressSave reads this as an integer: while it is 0 or absent and the live game is in its
    // tutorial state, Flush stores nothing.
    static constexpr std::string_view TUTORIAL = "ORRIVALE_TUTORIAL";
    static constexpr std::string_view IS_LOGIN = "ORRIVALE_IS_LOGIN";
    // The latest wall-clock time the game has seen (decimal seconds since 1970, UTC).
    static constexpr std::string_view LATEST_TIME = "ORRIVALE_LATEST_TIME";

    // Filled by hand: a constant added above does not appear here by itself.
    static constexpr std::string_view kAll[] = {IS_SHOW_TERM_KR,
                                                ACCEPT_EU_CLAUSE,
                                                IS_SHOW_REVIEWPOPUP,
                                                IS_BGM_ON,
                                                IS_SFX_ON,
                                                BEST_SCORE,
                                                IS_REMOVE_AD,
                                                COIN,
                                                DAILY_BONUSE,
                                                CONSTELLATION,
                                                INGAME,
                                                TUTORIAL,
                                                IS_LOGIN,
                                                LATEST_TIME};
};
