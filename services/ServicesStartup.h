#pragma once
// The platform services' steps of the start-up sequence, each a plain call for the start-up
// scene to make in its order.
namespace ServicesStartup {

// The analytics platform's dependency check; answers on a later frame and switches collection
// on when it passes, else logs "Could not resolve all Firebase dependencies: {0}".
void InitFirebase();
// Starts the game service; signs in silently when "ORRIVALE_IS_LOGIN" is not 0.
void InitGameService();
// Starts the analytics back ends.
void InitAnalytics();
// Starts the device bridge (the network flag).
void InitNative();

}  // namespace ServicesStartup
