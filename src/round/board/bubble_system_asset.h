#pragma once
// The board's settings, as the designers set them. The code never writes them.
namespace zintra {

struct BubbleSystemAsset {
    int bubbleTypeAmount = 5;
    int maxRowCount = 15;
    float halfCircleProbability = 0.0f;
    float boomBallProbability = 0.0f;
    float rainbowBallProbability = 0.0f;
    int lifeNum = 4;
    float timeCountdownMaxNum = 120.0f;
};

}  // namespace zintra
