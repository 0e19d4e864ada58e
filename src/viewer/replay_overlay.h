#pragma once
// The replay viewer's controls and readings, drawn in the round's own canvas in bands above and
// below the round's area (the view is widened to hold them at every window shape): which shot
// is showing, its recorded and recomputed points and the verifier's word on it, the verdict, a
// timeline with one mark per shot (a press on a mark goes to that shot), the buttons previous,
// pause/play, next, slower and faster, and marks on the board at a stop: the recorded landing
// cell in red, the nearest reachable cells in green.
//
// Keys: space pauses and resumes, "n" or "." goes to the next shot, "p" or "," to the previous
// one, "-" plays slower, "=" or "+" faster.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "src/replay/replay_verifier.h"

namespace engine {
class SceneObject;
}

namespace zintra {

class ReplayPlayback;
class RoundImage;
class RoundText;
class RoundButton;

class ReplayOverlay : public engine::Component {
public:
    // Adds the overlay to the playback's round scene.
    static ReplayOverlay* Attach(ReplayPlayback& playback, const VerifyResult& verdict);

    void Update() override;
    void LateUpdate() override;

    // A "Back" button at the top left that calls `onBack`: for a viewer opened from the game's
    // own screens, which it returns to. The command line's viewer has none (it closes its window).
    void AddBackButton(std::function<void()> onBack);

    // The texts as they show now (for tests and the export's log).
    RoundText* statusText = nullptr;
    RoundText* shotText = nullptr;
    RoundText* verdictText = nullptr;
    RoundButton* previousButton = nullptr;
    RoundButton* pauseButton = nullptr;
    RoundButton* nextButton = nullptr;
    RoundButton* slowerButton = nullptr;
    RoundButton* fasterButton = nullptr;
    std::vector<RoundButton*> shotMarkButtons;  // one per shot on the timeline
    RoundButton* backButton = nullptr;          // only once AddBackButton has run

private:
    void Build();
    void Fit();
    // Shows cell mark `slot` on `cell`, or hides it for -1.
    void PlaceCellMark(std::size_t slot, int cell);

    ReplayPlayback* playback_ = nullptr;
    VerifyResult verdict_;
    engine::SceneObject* root_ = nullptr;
    RoundText* pauseLabel_ = nullptr;
    std::vector<RoundImage*> shotMarks_;
    RoundImage* playhead_ = nullptr;
    float timelineWidth_ = 0.0f;
    std::vector<engine::SceneObject*> cellMarks_;  // [0] the landing cell, then reachable cells
};

}  // namespace zintra
