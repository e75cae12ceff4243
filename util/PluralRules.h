#pragma once
// Which plural form a count takes in each language of the game (the Unicode CLDR rules for
// whole numbers), and the choice among a text's forms written "one:…|few:…|other:…".
#include <cstdint>
#include <string_view>

class PluralRules {
  public:
    enum class Form { Zero, One, Two, Few, Many, Other };
    static Form Of(int64_t n, std::string_view language);
    static std::string_view Name(Form form);
    // The text of n's form among "form:text" alternatives separated by '|'; without that
    // form the "other" one; a text without forms is answered whole.
    static std::string_view Select(std::string_view forms, int64_t n, std::string_view language);
};
