#pragma once
// The one checked way the round's components reach each other. BuildRoundScene makes one context
// per round, puts the round's components in it and links each of them (and every bubble) to it;
// a component asks its link for a peer. The context is shared by everything linked to it, so it
// lives as long as any of them, and each component takes itself out when it is destroyed.
//
// A peer that is not there is a wiring fault, never a state of the round: development builds stop
// with the peer's name; release builds answer null and the caller skips the call, as a round
// without that part would. The static `instance` fields stay, for the scripts; C++ code reaches
// peers only through here, so two rounds on one thread never reach into each other.
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {
class SceneObject;
}  // namespace engine

namespace zintra {

class BubbleSystem;
class ShottingLine;
class ChangeShotBtn;
class GameCountdown;
class ScoreSystem;
class FlyTxt;
class FlyParticle;

struct RoundContext {
    BubbleSystem* board = nullptr;
    ShottingLine* shooter = nullptr;
    ChangeShotBtn* changeShotBtn = nullptr;
    GameCountdown* countdown = nullptr;
    ScoreSystem* score = nullptr;
    FlyTxt* flyTxt = nullptr;
    FlyParticle* flyParticle = nullptr;
    engine::SceneObject* bubbleBg = nullptr;  // the board background, where aiming is allowed
};

class RoundLink {
public:
    void Join(std::shared_ptr<RoundContext> context) { context_ = std::move(context); }
    const std::shared_ptr<RoundContext>& context() const { return context_; }
    bool linked() const { return context_ != nullptr; }

    BubbleSystem* board() const { return Peer(&RoundContext::board, "BubbleSystem"); }
    ShottingLine* shooter() const { return Peer(&RoundContext::shooter, "ShottingLine"); }
    ChangeShotBtn* changeShotBtn() const { return Peer(&RoundContext::changeShotBtn, "ChangeShotBtn"); }
    GameCountdown* countdown() const { return Peer(&RoundContext::countdown, "GameCountdown"); }
    ScoreSystem* score() const { return Peer(&RoundContext::score, "ScoreSystem"); }
    FlyTxt* flyTxt() const { return Peer(&RoundContext::flyTxt, "FlyTxt"); }
    FlyParticle* flyParticle() const { return Peer(&RoundContext::flyParticle, "FlyParticle"); }
    engine::SceneObject* bubbleBg() const { return Peer(&RoundContext::bubbleBg, "BubbleBg"); }

    // A component going away empties its own place, so that nobody reaches a destroyed peer.
    template <class T>
    void Leave(T* RoundContext::*slot, const T* self) {
        if (context_ && (*context_).*slot == self) (*context_).*slot = nullptr;
    }

private:
    template <class T>
    T* Peer(T* RoundContext::*slot, const char* name) const {
        T* peer = context_ ? (*context_).*slot : nullptr;
#ifndef NDEBUG
        if (!peer) {
            std::fprintf(stderr, "round: %s asked for but not linked (%s)\n", name,
                         context_ ? "destroyed or never added" : "component not built by BuildRoundScene");
            std::abort();
        }
#else
        (void)name;
#endif
        return peer;
    }

    std::shared_ptr<RoundContext> context_;
};

}  // namespace zintra
