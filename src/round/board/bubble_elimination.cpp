// Matching and elimination: what a landed shot bursts, the chain of waves 0.1 s apart and their
// points, the shot that bursts nothing and the lives it costs.
#include <algorithm>

#include "engine/core/scene_object.h"
#include "src/round/board/board_sounds.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/single_bubble.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

int BubbleSystem::ChainPoints(int n, bool isBoomShot) {
    int p = n <= 3 ? 10 : n <= 11 ? 10 * (n - 2) : 100;
    return isBoomShot ? p + p / 10 : p;
}

void BubbleSystem::DetectIsCommissionClear() {
    isAllCleared = true;
    if (round.countdown() && round.countdown()->countdownIsStarted)
        round.countdown()->StopCountdown();
}

namespace {
// Row 0 is covered when every bubble in it belongs to the marked set (an empty row counts).
bool RowZeroCovered(const BubbleSystem& board, const std::vector<SingleBubble*>& marked) {
    if (board.allSingleBubbles.empty()) return true;
    for (SingleBubble* b : board.allSingleBubbles[0])
        if (b && std::find(marked.begin(), marked.end(), b) == marked.end()) return false;
    return true;
}
}  // namespace

BubbleSystem::ChainWave BubbleSystem::TakeWave() {
    if (spareWaves_.empty()) return {};
    ChainWave wave = std::move(spareWaves_.back());
    spareWaves_.pop_back();
    return wave;
}

void BubbleSystem::KeepWave(ChainWave&& wave) {
    // A chain has one wave waiting at a time: a few spares serve every chain.
    if (spareWaves_.size() >= 4) return;
    wave.bubbles.clear();
    wave.kind.clear();
    spareWaves_.push_back(std::move(wave));
}

engine::Task BubbleSystem::WaveAfter(float delay, ChainWave wave, int count, bool isSecondBoom) {
    co_await engine::WaitForSeconds{delay};
    EliminateBubbles(wave.bubbles, wave.kind, count, isSecondBoom);
    KeepWave(std::move(wave));
}

bool BubbleSystem::DetectCanEliminate(SingleBubble* S, float delayTime) {
    if (!S) return false;
    auto startChain = [this, S, delayTime] {
        // The kind is taken now: the chain matches against the shot as it landed.
        ChainWave wave = TakeWave();
        wave.bubbles.push_back(S);
        wave.kind.assign(S->typeArray.begin(), S->typeArray.end());
        StartTask(WaveAfter(delayTime, std::move(wave), 0, false));
    };
    std::vector<SingleBubble*>& group = group_;
    group.clear();

    if (ToInt(S->firstType()) >= 100) {
        // Rainbow or bomb: no minimum group; S and its neighbours, clockwise, no kind test.
        std::vector<SingleBubble*>& marked = group;
        marked.push_back(S);
        S->detectNum = -1;
        const auto nb = Neighbours(S->location[0], S->location[1]);
        for (int i : {0, 1, 3, 5, 4, 2}) {
            auto [r, c] = nb[static_cast<std::size_t>(i)];
            if (DetectIsLegal(r, c)) {
                allSingleBubbles[r][c]->detectNum = -1;
                marked.push_back(allSingleBubbles[r][c]);
            }
        }
        bool cleared = RowZeroCovered(*this, marked);
        for (SingleBubble* b : marked) b->detectNum = 0;
        if (cleared) DetectIsCommissionClear();
        startChain();
        return true;
    }

    // Colour shot: flood fill, every candidate compared with S itself.
    group.push_back(S);
    S->detectNum = -1;
    std::size_t from = 0;
    while (from < group.size()) {
        std::size_t to = group.size();
        for (std::size_t i = from; i < to; ++i) {
            SingleBubble* g = group[i];
            g->detectNum = -1;
            for (auto [r, c] : Neighbours(g->location[0], g->location[1]))
                if (DetectIsLegal(r, c) && DetectTypeIsSame(allSingleBubbles[r][c]->typeArray, S->typeArray)) {
                    allSingleBubbles[r][c]->detectNum = -1;
                    group.push_back(allSingleBubbles[r][c]);
                }
        }
        from = to;
    }
    bool cleared = RowZeroCovered(*this, group);
    for (SingleBubble* b : group) b->detectNum = 0;

    if (group.size() >= 3) {
        if (cleared) DetectIsCommissionClear();
        startChain();
        return true;
    }

    // Nothing bursts: a life is lost, the shot is recorded with no points.
    --lifeNum;
    SetLifeDot(lifeNum);
    gameVideo.AddActions({RoundFrames(), bulletIndex_S, shotBubbleLocation, 0});
    if (lifeNum <= 0) {
        lifeNum = 4;
        SetLifeDot(lifeNum);
        DelayAction(0.2f, [this] {
            GenerateSingleLine_Server();
            if (auto* peer = round.shooter()) peer->isShotting = false;
            DetectEndOfShot();
        });
    } else if (round.shooter()) {
        round.shooter()->isShotting = false;
    }
    DetectEndOfShot();
    DetectIsOutLine();
    return false;
}

void BubbleSystem::EliminateBubbles(const std::vector<SingleBubble*>& list, const BubbleTypeArray& kind, int count,
                                    bool isSecondBoom) {
    for (SingleBubble* b : list) b->detectNum = -1;
    const int c0 = list.empty() ? -1 : ToInt(list.front()->firstType());
    const bool boomShot = round.shooter() && round.shooter()->isLastBubbleBoom;
    ChainWave next = TakeWave();
    for (SingleBubble* B : list) {
        const int r = B->location[0], k = B->location[1];
        if (!InGrid(r, k)) continue;
        if (allSingleBubbles[r][k]) {
            ++count;
            int p = ChainPoints(count, boomShot);
            B->BoobleBoom(p);
            RoundFx::StartVibrate(VibrationKind::Tick);
            RoundFx::PlaySound(kBurstSounds[random.Range(1, 4) - 1]);
            if (auto* peer = round.score()) peer->AddScore(p);
            thisTimeScore += p;
        }
        allSingleBubbles[r][k] = nullptr;
        for (auto [nr, nc] : Neighbours(r, k))
            if (DetectIsLegal(nr, nc) && (c0 == 200 || DetectTypeIsSame(allSingleBubbles[nr][nc]->typeArray, kind)))
                next.bubbles.push_back(allSingleBubbles[nr][nc]);
    }
    if (next.bubbles.empty() || isSecondBoom) {
        KeepWave(std::move(next));
        DetectDropBubble();
        return;
    }
    next.kind.assign(kind.begin(), kind.end());
    StartTask(WaveAfter(0.1f, std::move(next), count, c0 == 200));
}

}  // namespace zintra
