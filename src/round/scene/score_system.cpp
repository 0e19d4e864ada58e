#include "src/round/scene/score_system.h"

#include <charconv>

#include "engine/prefs/preference_store.h"
#include "src/round/scene/round_ui.h"

namespace zintra {

thread_local ScoreSystem* ScoreSystem::instance = nullptr;

std::string FormatN0(long long value) {
    const bool negative = value < 0;
    const unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Digits into a buffer, then one string of the right length: the label is set on every point
    // scored.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    const int n = static_cast<int>(end - digits);
    std::string out;
    out.reserve(static_cast<std::size_t>(n + (n - 1) / 3 + (negative ? 1 : 0)));
    if (negative) out += '-';
    const int lead = n % 3;
    for (int i = 0; i < n; ++i) {
        if (i != 0 && (i - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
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
