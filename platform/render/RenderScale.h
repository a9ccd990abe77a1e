#pragma once

#include <vector>

namespace platform::render {

// How large the 3D scene is drawn, as a fraction of the frame's width and height, chosen from
// how long the frames drawn at the current scale took. A scene's cost goes with its pixels,
// so the scale is lowered at once to what should fit the budget and raised a step at a time
// while the frames would still fit. At full scale it stays exactly 1 as long as frames keep up.
class RenderScale {
public:
    struct Tuning {
        float budgetMs = 14.5f;  // a frame's work that leaves a 60 Hz slot some slack
        float lowest = 0.5f;     // below this the scene turns to mush
        float step = 0.0625f;    // scales are multiples of this
        int judged = 30;         // frames judged together (half a second at 60)
    };

    RenderScale() : RenderScale(Tuning{}) {}
    explicit RenderScale(Tuning tuning);

    float scale() const { return scale_; }
    // The work of a frame drawn at scale() (drawing and presenting it, not waiting for the
    // display); returns the scale for the frames to come.
    float frameTook(float ms);
    // Back to full scale with nothing judged (the window changed size, a new scene).
    void reset();

private:
    // The slowest frame of the judged ones once a tenth of them are left out: one hitch (a
    // texture's first use) does not cost the scene its sharpness.
    float slowFrame();

    Tuning tuning_;
    float scale_ = 1.0f;
    std::vector<float> frames_;
};

}  // namespace platform::render
