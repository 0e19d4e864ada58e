/*
 * Draws the viewer's readings and controls into the round's canvas and passes presses and keys to
 * the playback. Attach builds the objects once; from then on LateUpdate reads the playback anew
 * each frame and rewrites texts, colours, playhead and cell marks, so a seek or a stop needs no
 * notice to the overlay. Control runs the other way through the playback's methods: pause and
 * speed are plain calls, while steps and timeline presses are requests carried out between frames.
 * The playback must outlive the overlay, which keeps a bare pointer to it.
 */
#include "src/viewer/replay_overlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/base/screen.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/round_ui.h"
#include "src/viewer/replay_playback.h"

namespace zintra {

namespace {

// The round's area is 1200 × 1980 layout units around the canvas centre (see the round scene);
// the bands add this much above and below it.
constexpr float kRoundHalfWidth = 600.0f;
constexpr float kRoundHalfHeight = 990.0f;
constexpr float kBand = 250.0f;
// One landing cell plus the three reachable cells the playback looks for (kReachableMarks there).
// Raising that number alone shows no more marks, as cells without a slot are passed over.
constexpr std::size_t kCellMarks = 4;

const Rgba kPanel{16, 20, 43, 230};
const Rgba kTextColour{235, 238, 255, 255};
const Rgba kAlarm{255, 110, 100, 255};
const Rgba kButtonColour{60, 72, 130, 255};
const Rgba kLandingMark{255, 70, 70, 255};
const Rgba kReachableMark{80, 230, 120, 255};

// A flagged shot keeps its check's colour whether or not it has been played; `resolved` matters
// for accepted shots alone, green once done and grey-blue before.
Rgba MarkColour(ShotCheck check, bool resolved) {
    switch (check) {
        case ShotCheck::Rejected: return {240, 60, 60, 255};
        case ShotCheck::Unreachable: return {250, 200, 40, 255};
        case ShotCheck::NarrowAim: return {250, 150, 40, 255};
        case ShotCheck::Unchecked: return {90, 90, 100, 255};
        case ShotCheck::Accepted: break;
    }
    return resolved ? Rgba{120, 230, 140, 255} : Rgba{150, 160, 190, 255};
}

engine::SceneObject* Rect(engine::World& w, engine::SceneObject* parent, const char* name, engine::Vec2 at,
                          engine::Vec2 size) {
    engine::SceneObject* o = w.CreateObject(name, parent);
    o->transform().sizeDelta = size;
    o->transform().SetAnchoredPosition(at);
    return o;
}

RoundImage* Box(engine::World& w, engine::SceneObject* parent, const char* name, engine::Vec2 at, engine::Vec2 size,
                Rgba colour) {
    auto* image = Rect(w, parent, name, at, size)->AddComponent<RoundImage>();
    image->color = colour;
    return image;
}

RoundText* Label(engine::World& w, engine::SceneObject* parent, const char* name, engine::Vec2 at, engine::Vec2 size,
                 int fontSize, Rgba colour) {
    auto* text = Rect(w, parent, name, at, size)->AddComponent<RoundText>();
    text->fontSize = fontSize;
    text->color = colour;
    return text;
}

// The caption object must keep the name "Label": AddBackButton finds it by that name to narrow it.
// `labelOut` hands the text back where the caption changes later, as for Pause.
RoundButton* Button(engine::World& w, engine::SceneObject* parent, const char* name, engine::Vec2 at,
                    const char* caption, RoundText** labelOut = nullptr) {
    RoundImage* face = Box(w, parent, name, at, {200, 84}, kButtonColour);
    face->raycastTarget = true;
    auto* button = face->sceneObject().AddComponent<RoundButton>();
    RoundText* label = Label(w, &face->sceneObject(), "Label", {0, 0}, {200, 84}, 40, kTextColour);
    label->text = caption;
    if (labelOut) *labelOut = label;
    return button;
}

// Two significant digits below 1 and whole numbers from there on: 0.25 gives "0.25×" and 4 gives
// "4×".
std::string SpeedText(float speed) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, speed < 1.0f ? "%.2g×" : "%.0f×", static_cast<double>(speed));
    return buffer;
}

}  // namespace

// The playback and verdict must be set before Build, which reads the record for the timeline. The
// closing LateUpdate fills the texts and mark colours, so that they are right before the first
// frame runs.
ReplayOverlay* ReplayOverlay::Attach(ReplayPlayback& playback, const VerifyResult& verdict) {
    auto* overlay = playback.scene().root->AddComponent<ReplayOverlay>();
    overlay->playback_ = &playback;
    overlay->verdict_ = verdict;
    overlay->Build();
    overlay->Fit();
    overlay->LateUpdate();
    return overlay;
}

void ReplayOverlay::Build() {
    engine::World& w = world();
    engine::SceneObject* canvas = playback_->scene().root->Find("GameCanvas");
    engine::SceneObject* root = w.CreateObject("ReplayOverlay", canvas);
    root_ = root;

    // Above the round: what is showing.
    const float top = kRoundHalfHeight + kBand / 2.0f;
    Box(w, root, "TopBand", {0, top}, {2.0f * kRoundHalfWidth, kBand}, kPanel);
    statusText = Label(w, root, "Status", {0, top + 80}, {1160, 60}, 44, kTextColour);
    shotText = Label(w, root, "Shot", {0, top + 10}, {1160, 60}, 38, kTextColour);
    verdictText = Label(w, root, "Verdict", {0, top - 75}, {1160, 90}, 32, kTextColour);
    // A reason from the verifier is appended here and can be longer than one line holds.
    verdictText->horizontalOverflow = engine::HorizontalWrapMode::Wrap;

    // Below the round: the timeline and the buttons.
    const float bottom = -kRoundHalfHeight - kBand / 2.0f;
    Box(w, root, "BottomBand", {0, bottom}, {2.0f * kRoundHalfWidth, kBand}, kPanel);
    timelineWidth_ = 1100.0f;
    // With the band's centre at -1115 the line lies at -1045 and the buttons below at -1170, so
    // both stay inside the band's -1240 to -990.
    const float lineY = bottom + 70.0f;
    Box(w, root, "Timeline", {0, lineY}, {timelineWidth_, 10}, {90, 100, 140, 255});
    const auto& actions = playback_->record().actions;
    // At least 1, since the shot positions are divided by it.
    const float frames = static_cast<float>(std::max(playback_->roundFrames(), 1));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Maps the shot's frame onto the line, which is centred on x = 0: frame 1800 of 7200 is a
        // quarter, so -550 + 275 = -275. The clamp keeps a shot recorded past the round's end on
        // the line.
        const float x = -timelineWidth_ / 2.0f +
                        timelineWidth_ * std::clamp(static_cast<float>(actions[i].elapsedFrames) / frames, 0.0f, 1.0f);
        RoundImage* mark = Box(w, root, "ShotMark", {x, lineY}, {12, 48}, {});
        mark->raycastTarget = true;
        auto* button = mark->sceneObject().AddComponent<RoundButton>();
        // A seek counts resolved shots, so i + 1 shows the board just after shot i. It is only
        // noted here, because seeking runs frames of its own and this press comes inside one.
        button->onClick.push_back([this, i] { playback_->RequestSeek(i + 1); });
        shotMarks_.push_back(mark);
        shotMarkButtons.push_back(button);
    }
    playhead_ = Box(w, root, "Playhead", {-timelineWidth_ / 2.0f, lineY}, {6, 70}, {255, 255, 255, 255});

    const float buttonsY = bottom - 55.0f;
    previousButton = Button(w, root, "Previous", {-460, buttonsY}, "Prev");
    pauseButton = Button(w, root, "Pause", {-230, buttonsY}, "Pause", &pauseLabel_);
    nextButton = Button(w, root, "Next", {0, buttonsY}, "Next");
    slowerButton = Button(w, root, "Slower", {230, buttonsY}, "Slower");
    fasterButton = Button(w, root, "Faster", {460, buttonsY}, "Faster");
    previousButton->onClick.push_back([this] { playback_->RequestStep(-1); });
    pauseButton->onClick.push_back([this] { playback_->TogglePause(); });
    nextButton->onClick.push_back([this] { playback_->RequestStep(1); });
    slowerButton->onClick.push_back([this] { playback_->Slower(); });
    fasterButton->onClick.push_back([this] { playback_->Faster(); });

    // Cell marks sit with the bubbles, in the board's own coordinates, drawn above them.
    engine::SceneObject* content = canvas->Find("Content");
    engine::SceneObject* marks = w.CreateObject("ReplayCellMarks", content);
    for (std::size_t i = 0; i < kCellMarks; ++i) {
        engine::SceneObject* frame = w.CreateObject("CellMark", marks);
        const Rgba colour = i == 0 ? kLandingMark : kReachableMark;
        // A square outline one bubble across.
        Box(w, frame, "Top", {0, 52}, {112, 8}, colour);
        // Bars 8 thick with centres 52 out reach 56 from the middle, which makes the outline 112
        // across.
        Box(w, frame, "Bottom", {0, -52}, {112, 8}, colour);
        Box(w, frame, "Left", {-52, 0}, {8, 112}, colour);
        Box(w, frame, "Right", {52, 0}, {8, 112}, colour);
        // Hidden until PlaceCellMark gives the slot a cell.
        frame->SetActive(false);
        cellMarks_.push_back(frame);
    }
}

void ReplayOverlay::AddBackButton(std::function<void()> onBack) {
    // A second call changes nothing: the first button and its callback stay.
    if (backButton) return;
    // Six buttons share the row the five had: Back first, each a little narrower.
    RoundButton* row[] = {nullptr, previousButton, pauseButton, nextButton, slowerButton, fasterButton};
    const float y = previousButton->sceneObject().transform().anchoredPosition().y;
    // The x of 0 is a placeholder on top of Next; the loop below spreads the whole row.
    backButton = Button(world(), root_, "Back", {0, y}, "Back");
    backButton->onClick.push_back(std::move(onBack));
    row[0] = backButton;
    for (std::size_t i = 0; i < std::size(row); ++i) {
        engine::SceneObject& face = row[i]->sceneObject();
        face.transform().sizeDelta = {170, 84};
        // Centres run from -500 to 500 in steps of 200; at 170 wide that leaves gaps of 30 and
        // ends at 585, inside the 600 half width.
        face.transform().SetAnchoredPosition({-500.0f + 200.0f * static_cast<float>(i), y});
        // The label has a size of its own and does not shrink with the face.
        if (engine::SceneObject* label = face.Find("Label")) label->transform().sizeDelta = {170, 84};
    }
}

void ReplayOverlay::Fit() {
    // Runs after the round's own fit each frame: the camera shows the round and both bands,
    // and the canvas is told the same height so that its units stay layout units.
    const RoundScene& scene = playback_->scene();
    auto* canvas = scene.root->Find("GameCanvas")->GetComponent<RoundCanvas>();
    if (!scene.camera || !canvas) return;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // Half the visible height: 1240 holds the round and both bands, and a narrow window needs more
    // so that the width fits too. At 1080 × 1920 the width asks for about 1067, so 1240 stands; at
    // 1000 × 2400 it asks for 1440, which wins.
    const float size = std::max(kRoundHalfHeight + kBand, kRoundHalfWidth * h / std::max(w, 1.0f));
    scene.camera->orthographicSize = size;
    canvas->referenceResolution = {0.001f, 2.0f * size};
}

// Cells are numbered row by row, so dividing by the column count gives the row and the remainder
// the column.
void ReplayOverlay::PlaceCellMark(std::size_t slot, int cell) {
    if (slot >= cellMarks_.size()) return;
    engine::SceneObject* mark = cellMarks_[slot];
    const BubbleSystem* board = playback_->scene().board;
    mark->SetActive(cell >= 0);
    if (cell >= 0)
        mark->transform().SetAnchoredPosition(
            board->GetAnchoredPosition({cell / BubbleSystem::kColumnCount, cell % BubbleSystem::kColumnCount}));
}

void ReplayOverlay::Update() {
    const engine::Input& input = world().input;
    if (input.GetKeyDown(engine::KeyCode::Space)) playback_->TogglePause();
    // Steps pressed before the seek is carried out add up, since RequestStep counts on from the
    // one already waiting.
    if (input.GetKeyDown('n') || input.GetKeyDown('.')) playback_->RequestStep(1);
    if (input.GetKeyDown('p') || input.GetKeyDown(',')) playback_->RequestStep(-1);
    if (input.GetKeyDown('-')) playback_->Slower();
    if (input.GetKeyDown('=') || input.GetKeyDown('+')) playback_->Faster();
}

void ReplayOverlay::LateUpdate() {
    Fit();
    const ReplayPlayback& p = *playback_;
    const auto& actions = p.record().actions;
    const std::size_t n = actions.size();
    const auto& verdicts = p.verdicts();

    // The order matters: arriving at a stop also sets paused, so the stop has to be asked about
    // first, and a finished round goes before both.
    std::string state = p.ended() ? "round over" : p.atStop() ? "stopped for review" : p.paused() ? "paused" : "playing";
    statusText->text = "Shot " + std::to_string(p.shotsDone()) + " of " + std::to_string(n) + "  ·  " +
                       SpeedText(p.speed()) + "  ·  " + state;
    pauseLabel_->text = p.paused() || p.atStop() ? "Play" : "Pause";

    // The shot to read about: the one playback stopped before, else the last one resolved.
    const bool atStop = p.atStop();
    const std::size_t shown = atStop ? p.stopShot() : p.shotsDone();
    if (atStop || shown > 0) {
        // A stop names the shot itself, while shotsDone is a count: stopped before index 4 shows
        // "Shot 5", and four shots resolved show index 3 as "Shot 4".
        const std::size_t i = atStop ? shown : shown - 1;
        // Empty for a shot that has not resolved since the last restart, such as the one playback
        // has stopped before.
        const std::optional<int> computed = p.computedPoints(i);
        shotText->text = "Shot " + std::to_string(i + 1) + ": " + std::to_string(actions[i].points) +
                         " points recorded, " + (computed ? std::to_string(*computed) + " recomputed" : "not played") +
                         "  ·  " + ShotCheckName(verdicts[i].check);
        shotText->color = verdicts[i].check == ShotCheck::Accepted ? kTextColour : kAlarm;
    } else {
        shotText->text = "No shot yet";
        shotText->color = kTextColour;
    }
    std::string verdict = std::string("Verdict: ") + VerdictName(verdict_.verdict);
    // At a stop the shot's own reason takes the place of the overall one; without it the overall
    // reason is shown, if there is one.
    if (atStop && !verdicts[p.stopShot()].reason.empty()) verdict += "  ·  " + verdicts[p.stopShot()].reason;
    else if (!verdict_.reason.empty()) verdict += "  ·  " + verdict_.reason;
    verdictText->text = verdict;
    verdictText->color = verdict_.verdict == Verdict::Valid ? kTextColour : kAlarm;

    // Marks, actions and verdicts share one index, and the playback sizes its verdicts to the
    // actions. Colours are set each frame because a shot that cannot be fired turns Rejected
    // during play.
    for (std::size_t i = 0; i < shotMarks_.size(); ++i) shotMarks_[i]->color = MarkColour(verdicts[i].check, i < p.shotsDone());
    const float frames = static_cast<float>(std::max(p.roundFrames(), 1));
    // Same mapping as the shot marks in Build, so the playhead stands on a mark when playback
    // reaches that shot's frame. The two must change together.
    playhead_->sceneObject().transform().SetAnchoredPosition(
        {-timelineWidth_ / 2.0f + timelineWidth_ * std::clamp(static_cast<float>(p.playFrames()) / frames, 0.0f, 1.0f),
         playhead_->sceneObject().transform().anchoredPosition().y});

    // The playback holds -1 here away from a stop, which hides the mark.
    PlaceCellMark(0, p.markedCell());
    const auto& reachable = p.reachableCells();
    // Slot 0 is the landing cell, so slot 1 takes reachable cell 0. With two cells found, slots 1
    // and 2 show and slot 3 gets -1, which clears what an earlier stop left there.
    for (std::size_t slot = 1; slot < cellMarks_.size(); ++slot)
        PlaceCellMark(slot, slot - 1 < reachable.size() ? reachable[slot - 1] : -1);
}

}  // namespace zintra
