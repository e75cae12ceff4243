#pragma once
// Bearer tokens: 256 random bits, handed to the player once and kept by the server only as
// their SHA-256, so a copy of the database signs nobody in.
#include <string>
#include <string_view>

class PlayerToken {
  public:
    // 64 hex digits from the system's random source.
    static std::string Generate();
    // Hex SHA-256 of the token.
    static std::string Hash(std::string_view token);
    // Equal in time independent of where the texts differ.
    static bool SameHash(std::string_view a, std::string_view b);
    // The token of an "Authorization: Bearer ..." value ("" when it is not one).
    static std::string FromAuthorization(std::string_view header);
};
