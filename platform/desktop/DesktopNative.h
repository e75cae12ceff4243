#pragma once
// The desktop's answers: the language and country the player set (--lang, --country), else
// the system's preferred locale (SDL), else the environment's locale variables; the network
// counts as up once started. Network changes are not watched.
#include <string>

#include "engine/Event.h"
#include "services/INative.h"

class DesktopNative : public INative {
  public:
    void Init() override { isEnableNetwork = true; }
    bool GetIsEnableNetwork() const override { return isEnableNetwork; }
    Token AddEventChangeNetwork(NetworkSubscriber subscriber) override {
        return m_eventChangeNetworkState.Add(std::move(subscriber));
    }
    void RemoveEventChangeNetwork(Token subscriber) override {
        m_eventChangeNetworkState.Remove(subscriber);
    }
    std::string GetLanguageCode() const override;
    std::string GetCountryCode() const override;

    // Language and country of a POSIX locale name ("pt_BR.UTF-8@euro" -> "pt", "BR"); empty
    // parts for "C", "POSIX" or nothing.
    static void ParsePosixLocale(const std::string& name, std::string& language,
                                 std::string& country);

    bool isEnableNetwork = false;

  protected:
    // For a platform that watches the network: sets the flag, telling subscribers of a change.
    void SetNetwork(bool connected) {
        if (connected == isEnableNetwork) return;
        isEnableNetwork = connected;
        m_eventChangeNetworkState.Invoke(connected);
    }

  private:
    // The first of SDL's preferred locales, then LC_ALL, LC_MESSAGES, LANG.
    static void SystemLocale(std::string& language, std::string& country);
    Event<bool> m_eventChangeNetworkState;
};
