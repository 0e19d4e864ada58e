/*
 * Checks the pieces that carry calls and messages between engine and host: the queue that many
 * threads post to, the registry that finds a plugin by class name, and the scripted plugin that
 * stands in for a real host. Messages leave a plugin through its outbox, which TakeAll drains in
 * one batch.
 */
#include "engine/host/host_plugin.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/host/host_actions.h"
#include "engine/host/scripted/scripted_host_plugin.h"

namespace engine {
namespace {

// Four threads post 500 messages each, worded "thread:index", so that both loss and reordering can
// be read from the text.
TEST(HostMessageQueue, KeepsEveryMessageFromEveryThreadInPostOrder) {
    HostMessageQueue queue;
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&queue, t] {
            for (int i = 0; i < kEach; ++i) queue.Post(std::to_string(t) + ":" + std::to_string(i));
        });
    std::vector<std::string> seen;
    // Draining runs while the threads still post, which is the overlap under test. The loop ends
    // once 4 * 500 = 2000 messages are in, so a lost one shows as a hang.
    while (seen.size() < kThreads * kEach) {
        auto batch = queue.TakeAll();
        seen.insert(seen.end(), batch.begin(), batch.end());
    }
    for (auto& p : posters) p.join();
    EXPECT_TRUE(queue.empty());

    // Threads may interleave freely, but each one's own indexes must rise by one: after "2:7", the
    // next message from thread 2 has to be "2:8".
    std::vector<int> next(kThreads, 0);
    for (const auto& m : seen) {
        const int t = std::stoi(m.substr(0, m.find(':')));
        const int i = std::stoi(m.substr(m.find(':') + 1));
        EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
        next[t] = i + 1;
    }
}

// Registrations are static and outlast the test, so the name is removed at the end; the first
// check relies on nobody else having registered it.
TEST(HostPlugins, FindsByClassNameAndReplacesOnRegister) {
    const std::string name = "com.example.TestBridge";
    EXPECT_EQ(HostPlugins::Find(name), nullptr);
    auto first = std::make_shared<ScriptedHostPlugin>();
    auto second = std::make_shared<ScriptedHostPlugin>();
    HostPlugins::Register(name, first);
    EXPECT_EQ(HostPlugins::Find(name), first);
    EXPECT_EQ(HostPlugins::Find("com.example.Other"), nullptr);
    HostPlugins::Register(name, second);
    EXPECT_EQ(HostPlugins::Find(name), second);
    HostPlugins::Unregister(name);
    EXPECT_EQ(HostPlugins::Find(name), nullptr);
    HostPlugins::Unregister(name);  // twice is harmless
}

TEST(ScriptedHostPlugin, AnswersFromItsTableAndSendsWellFormedMessages) {
    ScriptedHostPlugin plugin;
    plugin.Answer(host_action::GetLanguage, "fr_FR");
    EXPECT_EQ(plugin.CallRetstrAction(host_action::GetLanguage, ""), "fr_FR");
    // An action with no prepared answer gives an empty string.
    EXPECT_EQ(plugin.CallRetstrAction(host_action::GetTimeZone, ""), "");
    plugin.CallVoidAction(host_action::Vibrate, "30");
    EXPECT_EQ(plugin.CallsOf(host_action::Vibrate),
              (std::vector<ScriptedHostPlugin::Call>{{ScriptedHostPlugin::CallKind::Void, 2, "30"}}));

    // Send appends "#$#" and the action number and leaves a "#" in the payload as it is; SendRaw
    // posts the text unchanged.
    plugin.Send("x#y", host_action::BackLocation);
    plugin.SendRaw("raw");
    EXPECT_EQ(plugin.outbox().TakeAll(), (std::vector<std::string>{"x#y#$#10008", "raw"}));
}

}  // namespace
}  // namespace engine
