// The network state's reports: only changes reach the subscribers, and a "false" while the
// engine still sees a route out keeps the device connected.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "services/NetworkState.h"

namespace {

// Feeds text reports to a NetworkState and checks what its subscribers hear and which state it
// ends in. Each table row pairs a report with the engine's reachability at that moment; the
// parameterised test copies this into a local flag, which the state reads through the callback it
// was built with, and then delivers the report. The two plain tests cover a state built without
// such a callback and a subscriber that has been removed.
struct ReportCase {
    const char* name;
    // Each report with the engine's reachability at that moment.
    std::vector<std::pair<std::string, bool>> reports;
    // The changes in the order they are heard. A new state counts as disconnected, so a single
    // unreachable "false" gives an empty list.
    std::vector<bool> heard;
    bool finallyConnected;
};

void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class NetworkReports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(NetworkReports, SubscribersHearEachChangeOnce) {
    bool reachable = false;
    NetworkState state([&] { return reachable; });
    std::vector<bool> heard;
    state.AddEventChangeNetwork([&](bool on) { heard.push_back(on); });
    for (const auto& [report, engineReachable] : GetParam().reports) {
        // Set before the report is delivered, because the lambda answers with whatever the flag
        // holds when the state asks.
        reachable = engineReachable;
        state.CallbackNetworkState(report);
    }
    EXPECT_EQ(heard, GetParam().heard);
    EXPECT_EQ(state.GetIsEnableNetwork(), GetParam().finallyConnected);
}

// In OtherTextsAreNotConnected, "TRUE" after "true" is heard as a disconnect; the empty text and
// "1" then change nothing, which leaves {true, false}.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkReports,
    ::testing::Values(
        ReportCase{"TwoTruesNotifyOnce", {{"true", false}, {"true", false}}, {true}, true},
        ReportCase{
            "FalseWhileReachableStaysConnected", {{"true", false}, {"false", true}}, {true}, true},
        ReportCase{"FalseWhileReachableConnectsFromCold", {{"false", true}}, {true}, true},
        ReportCase{"FalseWhenUnreachableDisconnects",
                   {{"true", false}, {"false", false}, {"false", false}},
                   {true, false},
                   false},
        ReportCase{"FirstFalseIsNoChange", {{"false", false}}, {}, false},
        ReportCase{"OtherTextsAreNotConnected",
                   {{"true", false}, {"TRUE", false}, {"", false}, {"1", false}},
                   {true, false},
                   false},
        ReportCase{"ReconnectIsHeard",
                   {{"true", false}, {"false", false}, {"true", false}},
                   {true, false, true},
                   true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(NetworkState, WithoutAnEngineReachabilityOnlyTheReportCounts) {
    NetworkState state;
    state.CallbackNetworkState("true");
    // Comes after a "true" because on a fresh state it would prove nothing.
    state.CallbackNetworkState("false");
    EXPECT_FALSE(state.GetIsEnableNetwork());
}

TEST(NetworkState, ARemovedSubscriberHearsNothing) {
    NetworkState state;
    int calls = 0;
    INative::Token t = state.AddEventChangeNetwork([&](bool) { ++calls; });
    state.RemoveEventChangeNetwork(t);
    state.CallbackNetworkState("true");
    EXPECT_EQ(calls, 0);
    // The state still follows the report when nobody listens.
    EXPECT_TRUE(state.GetIsEnableNetwork());
}

}  // namespace
