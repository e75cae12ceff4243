#pragma once
// The device as the game asks about it: network state, language and country.
#include <cstdint>
#include <functional>
#include <string>

class INative {
  public:
    using NetworkSubscriber = std::function<void(bool)>;
    using Token = uint64_t;

    virtual ~INative() = default;
    virtual void Init() = 0;
    virtual bool GetIsEnableNetwork() const = 0;
    virtual Token AddEventChangeNetwork(NetworkSubscriber subscriber) = 0;
    virtual void RemoveEventChangeNetwork(Token subscriber) = 0;
    virtual std::string GetLanguageCode() const = 0;
    virtual std::string GetCountryCode() const = 0;
};
