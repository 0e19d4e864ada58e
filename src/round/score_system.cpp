/*
 * Keeps the round's running score, shows it with grouped digits and stores the latest amount added
 * as a preference. AddScore, SetScore and ResetAllScore refresh the label themselves; code that
 * writes the score field directly does not.
 */
#include "src/round/score_system.h"

#include "engine/prefs/preference_store.h"
#include "src/round/round_ui.h"

namespace zintra {

thread_local ScoreSystem* ScoreSystem::instance = nullptr;

std::string FormatN0(long long value) {
    bool negative = value < 0;
    // Negating in unsigned arithmetic gives the right magnitude even for the lowest long long,
    // whose positive value does not fit the signed type.
    unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(v);
    std::string out;
    int lead = static_cast<int>(digits.size()) % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 1234567, lead is 1, so commas go before indexes 1 and 4: 1,234,567. With 123456 lead
        // is 0, and the test on i prevents a leading comma.
        if (i != 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

void ScoreSystem::Awake() { instance = this; }

void ScoreSystem::Start() {
    // A scene that keeps no saved score (the verifier's, on any thread) leaves the store alone.
    if (isSavedScoreStored && !engine::Prefs().HasKey(kSavedScoreKey)) engine::Prefs().SetInt(kSavedScoreKey, 0);
}

void ScoreSystem::UpdateLabel() {
    if (scoreTxtPro) scoreTxtPro->text = FormatN0(score);
}

void ScoreSystem::AddScore(int theScore) {
    score += theScore;
    if (isSavedScoreStored) SetSavedScore(theScore);
    UpdateLabel();
}

void ScoreSystem::SetScore(int theScore) {
    score = theScore;
    UpdateLabel();
}

void ScoreSystem::ResetAllScore() {
    score = gameScore = clearBoardScore = timeBonusScore = 0;
    UpdateLabel();
    if (isSavedScoreStored) SetSavedScore(0);
}

void ScoreSystem::SetSavedScore(int theScore) { engine::Prefs().SetInt(kSavedScoreKey, theScore); }
int ScoreSystem::GetSavedScore() const { return engine::Prefs().GetInt(kSavedScoreKey, 0); }

}  // namespace zintra
