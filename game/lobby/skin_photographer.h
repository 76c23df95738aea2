#pragma once
// Takes the menu picture of every skin of the catalogue: dresses the scene's hero in each look in
// turn, lets a few frames pass, and keeps a square around the hero from the rendered frame as the
// skin's `skinSprite` PNG under the generated pictures (or `outputFolder`). The build runs it once
// in the scene "SkinPhotos", so menus show the real looks without pictures kept in the sources.

#include <string>

#include "engine/core/describe.h"
#include "engine/render/image.h"

class SkinPhotographer : public silk::Component {
public:
    int pictureSize = 256;          // pixels, square
    silk::Vector2 frameCenter{0.5f, 0.5f};  // of the frame, as fractions, where the picture is centred
    float frameSize = 1.0f;         // the picture's side as a fraction of the frame's shorter side
    int settleFrames = 3;           // frames between dressing the hero and taking the picture
    std::string outputFolder;       // empty: the folder the UI finds generated pictures in
    bool quitWhenDone = true;

    static void describe(silk::Describe<SkinPhotographer>& d);

    void onStart() override;

    bool finished() const { return finished_; }
    int picturesWritten() const { return written_; }

    // The square of `frame` centred at `center` (fractions) with a side of `size` times the shorter
    // side, scaled to `pixels` square by averaging.
    static silk::Image framePicture(const silk::Image& frame, silk::Vector2 center, float size, int pixels);

private:
    silk::Sequence photograph();
    void finish();

    bool finished_ = false;
    int written_ = 0;
};
