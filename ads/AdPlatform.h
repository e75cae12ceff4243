#pragma once
// Where the adapters find the ad network and the consent library of this platform. The
// platform installs a factory once (Platform::Install); the pair is made on first use, so a
// network configured from the content is made after the content is there. Tests install a
// pair of their own. With nothing installed the adapters get AdNetworkNone and ConsentNone:
// consent answers an error, so the ad network never starts, and the game goes on without ads.
#include <functional>
#include <memory>

class IAdNetwork;
class IConsentService;

namespace AdPlatform {

struct Pair {
    std::unique_ptr<IAdNetwork> network;
    std::unique_ptr<IConsentService> consent;
};
using Factory = std::function<Pair()>;

IAdNetwork& Network();
IConsentService& Consent();
// This platform's pair, made on the next use (null: none). Kept across ResetForTests.
void SetPlatformFactory(Factory factory);
// Uses this pair until the next reset (tests).
void Install(std::unique_ptr<IAdNetwork> network, std::unique_ptr<IConsentService> consent);
// Drops both (the next use makes the platform's pair again).
void ResetForTests();

}  // namespace AdPlatform
