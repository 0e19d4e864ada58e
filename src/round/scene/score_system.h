#pragma once
// The round's score and its display, the bonus figures of the round's end, and the "SavedScore"
// preference (the amount added last). One live instance, published in `instance`.
#include <string>

#include "engine/core/component.h"
#include "src/round/scene/round_context.h"

namespace zintra {

class RoundText;

class ScoreSystem : public engine::Component {
public:
    static thread_local ScoreSystem* instance;
    RoundLink round;  // its peers in the round (see round_context.h)
    // Also when it never woke (an object that stayed inactive): its place must not outlive it.
    ~ScoreSystem() override { round.Leave(&RoundContext::score, this); }
    static constexpr const char* kSavedScoreKey = "SavedScore";

    int score = 0;
    int gameScore = 0;
    int clearBoardScore = 0;
    int timeBonusScore = 0;
    RoundText* scoreTxtPro = nullptr;
    // Whether Start, AddScore and ResetAllScore touch "SavedScore". A headless replay check turns
    // it off, so that it never overwrites the player's stored value and runs on any thread.
    bool isSavedScoreStored = true;

    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
        round.Leave(&RoundContext::score, this);
    }
    void Start() override;

    void AddScore(int theScore);
    void SetScore(int theScore);
    void ResetAllScore();
    void SetSavedScore(int theScore);
    int GetSavedScore() const;

private:
    void UpdateLabel();
};

// The "N0" number format: digit groups of three separated by commas, no decimals (-1,234).
std::string FormatN0(long long value);

}  // namespace zintra
